// COpenGLExtensionHandler: reads the version, extension string and limits of the current
// OpenGL context and fetches the extension entry points by name; calls through a missing
// entry point are skipped.
#include "COpenGLExtensionHandler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "IContextPresenter.h"
#include "krxLog.h"

namespace krx {
namespace video {

// The entries must stay in strcmp order, because findFeature does a binary search. They must also
// line up with the KRX_ feature constants, since the position found here is used as the index into
// FeatureAvailable. A new extension therefore needs its place in both.
const c8* const OpenGLFeatureStrings[KRX_OpenGL_Feature_Count] = {
    "GL_ARB_fragment_program",
    "GL_ARB_multisample",
    "GL_ARB_multitexture",
    "GL_ARB_point_sprite",
    "GL_ARB_shading_language_100",
    "GL_ARB_texture_border_clamp",
    "GL_ARB_texture_compression",
    "GL_ARB_texture_mirrored_repeat",
    "GL_ARB_texture_non_power_of_two",
    "GL_ARB_vertex_buffer_object",
    "GL_ARB_vertex_program",
    "GL_EXT_framebuffer_object",
    "GL_EXT_packed_depth_stencil",
    "GL_EXT_separate_specular_color",
    "GL_EXT_texture_filter_anisotropic",
    "GL_MESA_pack_invert",
    "GL_SGIS_generate_mipmap",
    "GL_SGIS_texture_border_clamp",
    "GL_SGIS_texture_edge_clamp",
};

namespace {

// "major.minor..." as major * 100 + the first digit of minor; 0 for text without a number.
u16 parseVersion(const c8* text) {
    // glGetString returns null when it fails, for instance without a current context, and that
    // ends up as version 0.
    if (!text)
        return 0;
    // Skips any leading words, so "OpenGL ES 2.0" is read from the 2 onwards.
    while (*text && (*text < '0' || *text > '9'))
        ++text;
    if (!*text)
        return 0;
    u32 major = 0;
    // The limit stops the number growing once it has four digits, which keeps the multiplication
    // by 100 below well inside u32.
    while (*text >= '0' && *text <= '9' && major < 1000)
        major = major * 10 + static_cast<u32>(*text++ - '0');
    u32 minor = 0;
    // One digit of the minor number is used: "2.1.2" gives 201 and "1.20" gives 102. Without a dot
    // and a digit the minor part is 0.
    if (*text == '.' && text[1] >= '0' && text[1] <= '9')
        minor = static_cast<u32>(text[1] - '0');
    const u32 version = major * 100 + minor;
    // Capped so that an absurdly large major number cannot wrap around in u16 and look like an old
    // version.
    return static_cast<u16>(std::min<u32>(version, 0xFFFFu));
}

// The index of an extension name in OpenGLFeatureStrings, or -1.
s32 findFeature(const c8* name, size_t length) {
    // The name is a slice of the extension string and is not null-terminated, so comparisons are
    // bounded by length.
    const c8* const* begin = OpenGLFeatureStrings;
    const c8* const* end = OpenGLFeatureStrings + KRX_OpenGL_Feature_Count;
    const c8* const* it = std::lower_bound(begin, end, name, [length](const c8* entry, const c8* key) {
        const int c = std::strncmp(entry, key, length);
        return c < 0 || (c == 0 && std::strlen(entry) < length);
    });
    // The search may stop at an entry that merely begins with the name: "GL_ARB_texture" lands on
    // "GL_ARB_texture_border_clamp". The length check rejects such a prefix match.
    if (it != end && std::strlen(*it) == length && std::strncmp(*it, name, length) == 0)
        return static_cast<s32>(it - begin);
    return -1;
}

// F is deduced from the member pointer, so the untyped address is cast to the right signature.
// Without a presenter the pointer becomes null and the wrappers below turn into no-ops or return a
// fallback.
template <class F> void load(IContextPresenter* presenter, F& pointer, const c8* name) {
    pointer = presenter ? reinterpret_cast<F>(presenter->getProcAddress(name)) : nullptr;
}

} // namespace

// Until initExtensions has run, the features that depend on FeatureAvailable are reported as
// missing.
COpenGLExtensionHandler::COpenGLExtensionHandler() {
    for (bool& available : FeatureAvailable)
        available = false;
}

// The OpenGL context must already be current, since the strings and limits are read from it. The
// steps build on each other: version and extension flags first, then entry points, then limits,
// and finally the corrections to multitexturing.
void COpenGLExtensionHandler::initExtensions(IContextPresenter* presenter, bool stencilBuffer) {
    Version = parseVersion(reinterpret_cast<const c8*>(glGetString(GL_VERSION)));
    if (Version >= 102)
        os::log("OpenGL driver version is 1.2 or better.", ELL_INFORMATION);
    else
        os::log("OpenGL driver version is not 1.2 or better.", ELL_WARNING);

    // Cleared again so that a repeated call, perhaps for another context, keeps no flags from the
    // previous one.
    for (bool& available : FeatureAvailable)
        available = false;
    // A null string, which core profile contexts return for this query, leaves the flags false.
    if (const c8* extensions = reinterpret_cast<const c8*>(glGetString(GL_EXTENSIONS))) {
        const c8* p = extensions;
        while (*p) {
            // Names are separated by spaces. Extra or trailing spaces produce an empty slice,
            // which the p > start test ignores.
            while (*p == ' ')
                ++p;
            const c8* start = p;
            while (*p && *p != ' ')
                ++p;
            if (p > start) {
                const s32 index = findFeature(start, static_cast<size_t>(p - start));
                // Extensions missing from the table are skipped, as the list normally holds many
                // more than are tracked here.
                if (index >= 0)
                    FeatureAvailable[index] = true;
            }
        }
    }

    // The caller says whether a stencil buffer exists; it is not queried from OpenGL here.
    StencilBuffer = stencilBuffer;
    // These members start as copies of the flags. MultiTextureExtension may still be switched off
    // at the end, while its FeatureAvailable entry keeps what the driver reported.
    MultiTextureExtension = FeatureAvailable[KRX_ARB_multitexture];
    MultiSamplingExtension = FeatureAvailable[KRX_ARB_multisample];
    AnisotropyExtension = FeatureAvailable[KRX_EXT_texture_filter_anisotropic];
    TextureCompressionExtension = FeatureAvailable[KRX_ARB_texture_compression];

    // An address alone is no proof of support, since GLX may return one for a function the driver
    // lacks. Feature queries therefore rest on the extension flags and version, and the null
    // checks in the wrappers cover entry points that were not found.
    load(presenter, pGlActiveTextureARB, "glActiveTextureARB");
    load(presenter, pGlClientActiveTextureARB, "glClientActiveTextureARB");
    load(presenter, pGlGenProgramsARB, "glGenProgramsARB");
    load(presenter, pGlBindProgramARB, "glBindProgramARB");
    load(presenter, pGlProgramStringARB, "glProgramStringARB");
    load(presenter, pGlDeleteProgramsARB, "glDeleteProgramsARB");
    load(presenter, pGlProgramLocalParameter4fvARB, "glProgramLocalParameter4fvARB");
    load(presenter, pGlCreateShaderObjectARB, "glCreateShaderObjectARB");
    load(presenter, pGlShaderSourceARB, "glShaderSourceARB");
    load(presenter, pGlCompileShaderARB, "glCompileShaderARB");
    load(presenter, pGlCreateProgramObjectARB, "glCreateProgramObjectARB");
    load(presenter, pGlAttachObjectARB, "glAttachObjectARB");
    load(presenter, pGlLinkProgramARB, "glLinkProgramARB");
    load(presenter, pGlUseProgramObjectARB, "glUseProgramObjectARB");
    load(presenter, pGlDeleteObjectARB, "glDeleteObjectARB");
    load(presenter, pGlGetInfoLogARB, "glGetInfoLogARB");
    load(presenter, pGlGetObjectParameterivARB, "glGetObjectParameterivARB");
    load(presenter, pGlGetUniformLocationARB, "glGetUniformLocationARB");
    load(presenter, pGlUniform1ivARB, "glUniform1ivARB");
    load(presenter, pGlUniform1fvARB, "glUniform1fvARB");
    load(presenter, pGlUniform2fvARB, "glUniform2fvARB");
    load(presenter, pGlUniform3fvARB, "glUniform3fvARB");
    load(presenter, pGlUniform4fvARB, "glUniform4fvARB");
    load(presenter, pGlUniformMatrix2fvARB, "glUniformMatrix2fvARB");
    load(presenter, pGlUniformMatrix3fvARB, "glUniformMatrix3fvARB");
    load(presenter, pGlUniformMatrix4fvARB, "glUniformMatrix4fvARB");
    load(presenter, pGlGetActiveUniformARB, "glGetActiveUniformARB");
    load(presenter, pGlPointParameterfARB, "glPointParameterfARB");
    load(presenter, pGlPointParameterfvARB, "glPointParameterfvARB");
    load(presenter, pGlStencilFuncSeparate, "glStencilFuncSeparate");
    load(presenter, pGlStencilOpSeparate, "glStencilOpSeparate");
    load(presenter, pGlCompressedTexImage2D, "glCompressedTexImage2D");
    load(presenter, pGlBindFramebufferEXT, "glBindFramebufferEXT");
    load(presenter, pGlDeleteFramebuffersEXT, "glDeleteFramebuffersEXT");
    load(presenter, pGlGenFramebuffersEXT, "glGenFramebuffersEXT");
    load(presenter, pGlCheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT");
    load(presenter, pGlFramebufferTexture2DEXT, "glFramebufferTexture2DEXT");
    load(presenter, pGlBindRenderbufferEXT, "glBindRenderbufferEXT");
    load(presenter, pGlDeleteRenderbuffersEXT, "glDeleteRenderbuffersEXT");
    load(presenter, pGlGenRenderbuffersEXT, "glGenRenderbuffersEXT");
    load(presenter, pGlRenderbufferStorageEXT, "glRenderbufferStorageEXT");
    load(presenter, pGlFramebufferRenderbufferEXT, "glFramebufferRenderbufferEXT");
    load(presenter, pGlGenBuffersARB, "glGenBuffersARB");
    load(presenter, pGlBindBufferARB, "glBindBufferARB");
    load(presenter, pGlBufferDataARB, "glBufferDataARB");
    load(presenter, pGlDeleteBuffersARB, "glDeleteBuffersARB");
    load(presenter, pGlBufferSubDataARB, "glBufferSubDataARB");
    load(presenter, pGlGetBufferSubDataARB, "glGetBufferSubDataARB");
    load(presenter, pGlMapBufferARB, "glMapBufferARB");
    load(presenter, pGlUnmapBufferARB, "glUnmapBufferARB");
    load(presenter, pGlIsBufferARB, "glIsBufferARB");
    load(presenter, pGlGetBufferParameterivARB, "glGetBufferParameterivARB");
    load(presenter, pGlGetBufferPointervARB, "glGetBufferPointervARB");

    // A failed query leaves its output untouched, so value is set to 0 before each use; otherwise
    // one limit could pass for the next.
    GLint value = 0;
    // Multitexturing is part of OpenGL from 1.3 on, so either the version or the extension makes
    // this query valid. A result of zero or less counts as one unit.
    if (Version >= 103 || MultiTextureExtension) {
        glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &value);
        MaxTextureUnits = value > 0 ? static_cast<u32>(value) : 1;
    }
    value = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &value);
    MaxLights = value;
    if (AnisotropyExtension) {
        // Starts at 1, which means no anisotropic filtering, in case the query writes nothing.
        GLfloat anisotropy = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        MaxAnisotropy = anisotropy;
    }
    // This limit exists since OpenGL 1.2; on older versions MaxIndices keeps its earlier value.
    if (Version >= 102) {
        value = 0;
        glGetIntegerv(GL_MAX_ELEMENTS_INDICES, &value);
        MaxIndices = value;
    }
    value = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &value);
    // A negative answer becomes 0, because the cast to u32 would turn it into a huge count.
    MaxUserClipPlanes = value > 0 ? static_cast<u32>(value) : 0;

    // GLSL is part of OpenGL from 2.0 on, so the extension need not be listed. queryFeature uses
    // the same condition for EVDF_ARB_GLSL.
    if (FeatureAvailable[KRX_ARB_shading_language_100] || Version >= 200) {
        const c8* text = reinterpret_cast<const c8*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
        ShaderLanguageVersion = text ? parseVersion(text) : 0;
        // If the version cannot be read although GLSL is present, 1.00 is assumed. A string such
        // as "1.20" is stored as 102.
        if (glGetError() != GL_NO_ERROR || ShaderLanguageVersion == 0)
            ShaderLanguageVersion = 100;
    }

    // Multitexturing needs both functions, one to select the unit for texture state and one for
    // texture coordinate arrays, so a single missing one disables it. This has to follow the
    // loading and the unit query, whose results it tests.
    if (!pGlActiveTextureARB || !pGlClientActiveTextureARB) {
        MultiTextureExtension = false;
        os::log("Failed to load OpenGL's multitexture extension, proceeding without.", ELL_WARNING);
    } else if (MaxTextureUnits < 2) {
        MultiTextureExtension = false;
        os::log("Warning: OpenGL device only has one texture unit. Disabling multitexturing.", ELL_WARNING);
    }
    // At most four units are used even when the hardware offers more: 8 becomes 4, while 1 stays
    // 1.
    MaxTextureUnits = std::min<u32>(MaxTextureUnits, 4u);
}

// Answers from values stored by initExtensions and makes no OpenGL call, so it is cheap and needs
// no current context.
bool COpenGLExtensionHandler::queryFeature(E_VIDEO_DRIVER_FEATURE feature) const {
    switch (feature) {
    case EVDF_RENDER_TO_TARGET:
    case EVDF_BILINEAR_FILTER:
    case EVDF_MIP_MAP:
    // These are reported as present without looking at the context.
    case EVDF_TEXTURE_NSQUARE: return true;
    // Uses the corrected member, not the raw flag, so it is false when an entry point is missing
    // or there is just one texture unit.
    case EVDF_MULTITEXTURE: return MultiTextureExtension;
    case EVDF_MIP_MAP_AUTO_UPDATE: return FeatureAvailable[KRX_SGIS_generate_mipmap];
    case EVDF_STENCIL_BUFFER: return StencilBuffer;
    case EVDF_ARB_VERTEX_PROGRAM_1: return FeatureAvailable[KRX_ARB_vertex_program];
    case EVDF_ARB_FRAGMENT_PROGRAM_1: return FeatureAvailable[KRX_ARB_fragment_program];
    case EVDF_ARB_GLSL: return FeatureAvailable[KRX_ARB_shading_language_100] || Version >= 200;
    case EVDF_TEXTURE_NPOT: return FeatureAvailable[KRX_ARB_texture_non_power_of_two];
    case EVDF_FRAMEBUFFER_OBJECT: return FeatureAvailable[KRX_EXT_framebuffer_object];
    case EVDF_VERTEX_BUFFER_OBJECT: return FeatureAvailable[KRX_ARB_vertex_buffer_object];
    // Features without a case of their own count as unsupported.
    default: return false;
    }
}

// ---- entry points ----

#define KRX_GL_CALL(pointer, ...)                                                                                     \
    do {                                                                                                              \
        if (pointer)                                                                                                  \
            pointer(__VA_ARGS__);                                                                                     \
    } while (false)

// The wrappers that return nothing go through KRX_GL_CALL, which silently does nothing when the
// pointer is null. Those that return a value supply their own fallback.
void COpenGLExtensionHandler::extGlActiveTexture(GLenum texture) { KRX_GL_CALL(pGlActiveTextureARB, texture); }
void COpenGLExtensionHandler::extGlClientActiveTexture(GLenum texture) {
    KRX_GL_CALL(pGlClientActiveTextureARB, texture);
}
// If the function is missing, programs is not written, so the caller should set the names to 0
// beforehand.
void COpenGLExtensionHandler::extGlGenPrograms(GLsizei n, GLuint* programs) {
    KRX_GL_CALL(pGlGenProgramsARB, n, programs);
}
void COpenGLExtensionHandler::extGlBindProgram(GLenum target, GLuint program) {
    KRX_GL_CALL(pGlBindProgramARB, target, program);
}
void COpenGLExtensionHandler::extGlProgramString(GLenum target, GLenum format, GLsizei len, const GLvoid* string) {
    KRX_GL_CALL(pGlProgramStringARB, target, format, len, string);
}
void COpenGLExtensionHandler::extGlDeletePrograms(GLsizei n, const GLuint* programs) {
    KRX_GL_CALL(pGlDeleteProgramsARB, n, programs);
}
// Reads four floats from params for one register; the driver's register-based constant setters
// call this in a loop.
void COpenGLExtensionHandler::extGlProgramLocalParameter4fv(GLenum target, GLuint index, const GLfloat* params) {
    KRX_GL_CALL(pGlProgramLocalParameter4fvARB, target, index, params);
}
// 0 is the handle OpenGL itself returns on failure, so callers can test for a missing function and
// a failed creation in the same way.
GLhandleARB COpenGLExtensionHandler::extGlCreateShaderObject(GLenum shaderType) {
    return pGlCreateShaderObjectARB ? pGlCreateShaderObjectARB(shaderType) : 0;
}
void COpenGLExtensionHandler::extGlShaderSource(GLhandleARB shader, GLsizei count, const GLcharARB** string,
                                                const GLint* length) {
    KRX_GL_CALL(pGlShaderSourceARB, shader, count, string, length);
}
void COpenGLExtensionHandler::extGlCompileShader(GLhandleARB shader) { KRX_GL_CALL(pGlCompileShaderARB, shader); }
// As with shader objects, 0 means that no program was created.
GLhandleARB COpenGLExtensionHandler::extGlCreateProgramObject() {
    return pGlCreateProgramObjectARB ? pGlCreateProgramObjectARB() : 0;
}
void COpenGLExtensionHandler::extGlAttachObject(GLhandleARB program, GLhandleARB shader) {
    KRX_GL_CALL(pGlAttachObjectARB, program, shader);
}
void COpenGLExtensionHandler::extGlLinkProgram(GLhandleARB program) { KRX_GL_CALL(pGlLinkProgramARB, program); }
void COpenGLExtensionHandler::extGlUseProgramObject(GLhandleARB program) {
    KRX_GL_CALL(pGlUseProgramObjectARB, program);
}
void COpenGLExtensionHandler::extGlDeleteObject(GLhandleARB object) { KRX_GL_CALL(pGlDeleteObjectARB, object); }
// Without the function, the log is made to look empty, so a caller can print infoLog without
// reading uninitialised memory.
void COpenGLExtensionHandler::extGlGetInfoLog(GLhandleARB object, GLsizei maxLength, GLsizei* length,
                                              GLcharARB* infoLog) {
    if (pGlGetInfoLogARB) {
        pGlGetInfoLogARB(object, maxLength, length, infoLog);
    } else {
        if (length)
            *length = 0;
        // The terminator is written only if the buffer has room for at least one character.
        if (infoLog && maxLength > 0)
            infoLog[0] = 0;
    }
}
// When the call is skipped, param keeps the caller's value. A status should start out as failure
// so that a missing function is not read as success.
void COpenGLExtensionHandler::extGlGetObjectParameteriv(GLhandleARB object, GLenum type, GLint* param) {
    KRX_GL_CALL(pGlGetObjectParameterivARB, object, type, param);
}
// -1 is OpenGL's own answer for an unknown uniform, and the glUniform calls ignore that location,
// so the result can be passed on unchecked.
GLint COpenGLExtensionHandler::extGlGetUniformLocation(GLhandleARB program, const GLcharARB* name) {
    return pGlGetUniformLocationARB ? pGlGetUniformLocationARB(program, name) : -1;
}
void COpenGLExtensionHandler::extGlUniform1iv(GLint location, GLsizei count, const GLint* v) {
    KRX_GL_CALL(pGlUniform1ivARB, location, count, v);
}
void COpenGLExtensionHandler::extGlUniform1fv(GLint location, GLsizei count, const GLfloat* v) {
    KRX_GL_CALL(pGlUniform1fvARB, location, count, v);
}
// In the vector variants count is the number of vectors, not floats: a count of 3 reads 6 floats
// here.
void COpenGLExtensionHandler::extGlUniform2fv(GLint location, GLsizei count, const GLfloat* v) {
    KRX_GL_CALL(pGlUniform2fvARB, location, count, v);
}
void COpenGLExtensionHandler::extGlUniform3fv(GLint location, GLsizei count, const GLfloat* v) {
    KRX_GL_CALL(pGlUniform3fvARB, location, count, v);
}
void COpenGLExtensionHandler::extGlUniform4fv(GLint location, GLsizei count, const GLfloat* v) {
    KRX_GL_CALL(pGlUniform4fvARB, location, count, v);
}
// For the matrix variants count is the number of matrices, so each one takes 4, 9 or 16 floats for
// sizes 2, 3 and 4.
void COpenGLExtensionHandler::extGlUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose,
                                                    const GLfloat* v) {
    KRX_GL_CALL(pGlUniformMatrix2fvARB, location, count, transpose, v);
}
void COpenGLExtensionHandler::extGlUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose,
                                                    const GLfloat* v) {
    KRX_GL_CALL(pGlUniformMatrix3fvARB, location, count, transpose, v);
}
void COpenGLExtensionHandler::extGlUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                                    const GLfloat* v) {
    KRX_GL_CALL(pGlUniformMatrix4fvARB, location, count, transpose, v);
}
// The outputs are not written when the function is missing, so they need initial values.
void COpenGLExtensionHandler::extGlGetActiveUniform(GLhandleARB program, GLuint index, GLsizei maxLength,
                                                    GLsizei* length, GLint* size, GLenum* type, GLcharARB* name) {
    KRX_GL_CALL(pGlGetActiveUniformARB, program, index, maxLength, length, size, type, name);
}
void COpenGLExtensionHandler::extGlPointParameterf(GLenum pname, GLfloat param) {
    KRX_GL_CALL(pGlPointParameterfARB, pname, param);
}
void COpenGLExtensionHandler::extGlPointParameterfv(GLenum pname, const GLfloat* params) {
    KRX_GL_CALL(pGlPointParameterfvARB, pname, params);
}
void COpenGLExtensionHandler::extGlStencilFuncSeparate(GLenum frontfunc, GLenum backfunc, GLint ref, GLuint mask) {
    KRX_GL_CALL(pGlStencilFuncSeparate, frontfunc, backfunc, ref, mask);
}
void COpenGLExtensionHandler::extGlStencilOpSeparate(GLenum face, GLenum fail, GLenum zfail, GLenum zpass) {
    KRX_GL_CALL(pGlStencilOpSeparate, face, fail, zfail, zpass);
}
void COpenGLExtensionHandler::extGlCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat,
                                                        GLsizei width, GLsizei height, GLint border,
                                                        GLsizei imageSize, const void* data) {
    KRX_GL_CALL(pGlCompressedTexImage2D, target, level, internalformat, width, height, border, imageSize, data);
}
// Framebuffer 0 selects the window's own frame buffer, as captureScreen does before reading the
// screen.
void COpenGLExtensionHandler::extGlBindFramebuffer(GLenum target, GLuint framebuffer) {
    KRX_GL_CALL(pGlBindFramebufferEXT, target, framebuffer);
}
void COpenGLExtensionHandler::extGlDeleteFramebuffers(GLsizei n, const GLuint* framebuffers) {
    KRX_GL_CALL(pGlDeleteFramebuffersEXT, n, framebuffers);
}
void COpenGLExtensionHandler::extGlGenFramebuffers(GLsizei n, GLuint* framebuffers) {
    KRX_GL_CALL(pGlGenFramebuffersEXT, n, framebuffers);
}
// Reports an unsupported configuration when the function is missing, so a completeness check fails
// instead of passing by accident.
GLenum COpenGLExtensionHandler::extGlCheckFramebufferStatus(GLenum target) {
    return pGlCheckFramebufferStatusEXT ? pGlCheckFramebufferStatusEXT(target) : GL_FRAMEBUFFER_UNSUPPORTED_EXT;
}
void COpenGLExtensionHandler::extGlFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget,
                                                        GLuint texture, GLint level) {
    KRX_GL_CALL(pGlFramebufferTexture2DEXT, target, attachment, textarget, texture, level);
}
void COpenGLExtensionHandler::extGlBindRenderbuffer(GLenum target, GLuint renderbuffer) {
    KRX_GL_CALL(pGlBindRenderbufferEXT, target, renderbuffer);
}
void COpenGLExtensionHandler::extGlDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) {
    KRX_GL_CALL(pGlDeleteRenderbuffersEXT, n, renderbuffers);
}
// As with the other generating calls, the names stay as they were if the function is missing.
void COpenGLExtensionHandler::extGlGenRenderbuffers(GLsizei n, GLuint* renderbuffers) {
    KRX_GL_CALL(pGlGenRenderbuffersEXT, n, renderbuffers);
}
void COpenGLExtensionHandler::extGlRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width,
                                                       GLsizei height) {
    KRX_GL_CALL(pGlRenderbufferStorageEXT, target, internalformat, width, height);
}
void COpenGLExtensionHandler::extGlFramebufferRenderbuffer(GLenum target, GLenum attachment,
                                                           GLenum renderbuffertarget, GLuint renderbuffer) {
    KRX_GL_CALL(pGlFramebufferRenderbufferEXT, target, attachment, renderbuffertarget, renderbuffer);
}
void COpenGLExtensionHandler::extGlGenBuffers(GLsizei n, GLuint* buffers) { KRX_GL_CALL(pGlGenBuffersARB, n, buffers); }
void COpenGLExtensionHandler::extGlBindBuffer(GLenum target, GLuint buffer) {
    KRX_GL_CALL(pGlBindBufferARB, target, buffer);
}
// A null data pointer is valid in OpenGL and reserves size bytes without filling them.
void COpenGLExtensionHandler::extGlBufferData(GLenum target, GLsizeiptrARB size, const GLvoid* data, GLenum usage) {
    KRX_GL_CALL(pGlBufferDataARB, target, size, data, usage);
}
void COpenGLExtensionHandler::extGlDeleteBuffers(GLsizei n, const GLuint* buffers) {
    KRX_GL_CALL(pGlDeleteBuffersARB, n, buffers);
}
// The offset and size are in bytes and must lie within the storage created by extGlBufferData.
void COpenGLExtensionHandler::extGlBufferSubData(GLenum target, GLintptrARB offset, GLsizeiptrARB size,
                                                 const GLvoid* data) {
    KRX_GL_CALL(pGlBufferSubDataARB, target, offset, size, data);
}
void COpenGLExtensionHandler::extGlGetBufferSubData(GLenum target, GLintptrARB offset, GLsizeiptrARB size,
                                                    GLvoid* data) {
    KRX_GL_CALL(pGlGetBufferSubDataARB, target, offset, size, data);
}
// Null means the buffer could not be mapped, whether the call failed or the function is missing,
// so test the result before writing.
void* COpenGLExtensionHandler::extGlMapBuffer(GLenum target, GLenum access) {
    return pGlMapBufferARB ? pGlMapBufferARB(target, access) : nullptr;
}
// OpenGL returns GL_FALSE when the buffer contents were lost while mapped, so the fallback also
// tells the caller not to rely on the data.
GLboolean COpenGLExtensionHandler::extGlUnmapBuffer(GLenum target) {
    return pGlUnmapBufferARB ? pGlUnmapBufferARB(target) : GL_FALSE;
}
GLboolean COpenGLExtensionHandler::extGlIsBuffer(GLuint buffer) {
    return pGlIsBufferARB ? pGlIsBufferARB(buffer) : GL_FALSE;
}
void COpenGLExtensionHandler::extGlGetBufferParameteriv(GLenum target, GLenum value, GLint* data) {
    KRX_GL_CALL(pGlGetBufferParameterivARB, target, value, data);
}
// If the call is skipped, params is left untouched and should hold null beforehand.
void COpenGLExtensionHandler::extGlGetBufferPointerv(GLenum target, GLenum pname, GLvoid** params) {
    KRX_GL_CALL(pGlGetBufferPointervARB, target, pname, params);
}

#undef KRX_GL_CALL

} // namespace video
} // namespace krx
