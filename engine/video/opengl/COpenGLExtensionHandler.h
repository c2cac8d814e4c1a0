// COpenGLExtensionHandler: what the current OpenGL implementation offers (version, limits,
// extension flags) and the extension entry points, fetched by name through the context's
// presenter. A missing entry point stays null and every call through it is skipped.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include "EDriverFeatures.h"
#include "krxTypes.h"

namespace krx {
namespace video {

// Keeps one record of what the current OpenGL context can do and puts a thin wrapper in front of
// each extension function pointer. The object starts out describing a minimal implementation, with
// null pointers and low limits, and initExtensions replaces that picture, so it has to run with
// the context current before the queries or wrappers are of use. Because a wrapper without its
// pointer does nothing and reports nothing, callers ask for the capability first and choose
// another path when it is absent. The material renderers do this with hasMultiTextureExtension
// before they call extGlActiveTexture.
class IContextPresenter;

// The extensions whose presence changes what the driver does, in alphabetical order of
// their names ("GL_" dropped). More may be added; the order must stay alphabetical.
enum EOpenGLFeatures {
    // The values index both FeatureAvailable and OpenGLFeatureStrings, hence the start at 0.
    // Inserting an entry shifts all later ones, so its name must go into the string table at the
    // same position.
    KRX_ARB_fragment_program = 0,
    KRX_ARB_multisample,
    KRX_ARB_multitexture,
    KRX_ARB_point_sprite,
    KRX_ARB_shading_language_100,
    KRX_ARB_texture_border_clamp,
    KRX_ARB_texture_compression,
    KRX_ARB_texture_mirrored_repeat,
    KRX_ARB_texture_non_power_of_two,
    KRX_ARB_vertex_buffer_object,
    KRX_ARB_vertex_program,
    KRX_EXT_framebuffer_object,
    KRX_EXT_packed_depth_stencil,
    KRX_EXT_separate_specular_color,
    KRX_EXT_texture_filter_anisotropic,
    KRX_MESA_pack_invert,
    KRX_SGIS_generate_mipmap,
    // Border clamping has an ARB flag and this SGIS flag. They are stored separately, so testing
    // one says nothing about the other.
    KRX_SGIS_texture_border_clamp,
    KRX_SGIS_texture_edge_clamp,
    // Must stay last, because it sizes both arrays. With the entries above it is 19.
    KRX_OpenGL_Feature_Count
};

// The extension names of EOpenGLFeatures, in the same order.
extern const c8* const OpenGLFeatureStrings[KRX_OpenGL_Feature_Count];

// The state is protected, so a derived class can read limits that have no public getter here, such
// as MaxLights or MaxAnisotropy.
class COpenGLExtensionHandler {
public:
    COpenGLExtensionHandler();

    // Reads version, extension string and limits of the current context and loads the entry
    // points through presenter (may be null: then every entry point stays null). stencilBuffer
    // is whether the context has a stencil buffer.
    void initExtensions(IContextPresenter* presenter, bool stencilBuffer);

    // Whether the driver feature is offered by this implementation.
    bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const;
    // The index is not checked, so feature must be below KRX_OpenGL_Feature_Count.
    bool queryOpenGLFeature(EOpenGLFeatures feature) const { return FeatureAvailable[feature]; }
    // Forces a flag (tests simulate smaller implementations with it).
    void setOpenGLFeature(EOpenGLFeatures feature, bool available) { FeatureAvailable[feature] = available; }

    // Reads a bool of its own, not FeatureAvailable. Clearing KRX_ARB_multitexture through
    // setOpenGLFeature therefore does not change this answer.
    bool hasMultiTextureExtension() const { return MultiTextureExtension; }

    // Version as major * 100 + minor (1.2 -> 102).
    u16 getOpenGLVersion() const { return Version; }
    u16 getShaderLanguageVersion() const { return ShaderLanguageVersion; }

    // ---- entry points; each call is skipped when the entry point is missing ----
    void extGlActiveTexture(GLenum texture);
    // Chooses the unit for texture coordinate arrays. That selection is separate from the one made
    // by extGlActiveTexture, so code that sets up both must switch both.
    void extGlClientActiveTexture(GLenum texture);

    void extGlGenPrograms(GLsizei n, GLuint* programs);
    void extGlBindProgram(GLenum target, GLuint program);
    // Loads the source into whichever program is bound to target, so extGlBindProgram comes first.
    // len gives the length, so string needs no terminating zero.
    void extGlProgramString(GLenum target, GLenum format, GLsizei len, const GLvoid* string);
    void extGlDeletePrograms(GLsizei n, const GLuint* programs);
    // Reads four floats from params and stores them in the program currently bound to target.
    void extGlProgramLocalParameter4fv(GLenum target, GLuint index, const GLfloat* params);

    // The shader calls build on each other: create, source and compile each shader, attach it to a
    // program object, link, then use the program.
    GLhandleARB extGlCreateShaderObject(GLenum shaderType);
    // A null length means that each of the count strings ends with a zero.
    void extGlShaderSource(GLhandleARB shader, GLsizei count, const GLcharARB** string, const GLint* length);
    void extGlCompileShader(GLhandleARB shader);
    GLhandleARB extGlCreateProgramObject();
    void extGlAttachObject(GLhandleARB program, GLhandleARB shader);
    void extGlLinkProgram(GLhandleARB program);
    void extGlUseProgramObject(GLhandleARB program);
    // Takes shader and program objects alike. A shader still attached to a program is only marked,
    // and goes away once it is detached.
    void extGlDeleteObject(GLhandleARB object);
    void extGlGetInfoLog(GLhandleARB object, GLsizei maxLength, GLsizei* length, GLcharARB* infoLog);
    void extGlGetObjectParameteriv(GLhandleARB object, GLenum type, GLint* param);
    // OpenGL answers -1 for a name that is not an active uniform, and uniform calls with location
    // -1 are silently ignored.
    GLint extGlGetUniformLocation(GLhandleARB program, const GLcharARB* name);
    // The uniform setters act on the program in use, so extGlUseProgramObject comes first. count
    // is in array elements, not numbers: extGlUniform3fv with count 4 reads 12 floats.
    void extGlUniform1iv(GLint location, GLsizei count, const GLint* v);
    void extGlUniform1fv(GLint location, GLsizei count, const GLfloat* v);
    void extGlUniform2fv(GLint location, GLsizei count, const GLfloat* v);
    void extGlUniform3fv(GLint location, GLsizei count, const GLfloat* v);
    void extGlUniform4fv(GLint location, GLsizei count, const GLfloat* v);
    // With transpose false the matrices are read column by column. count is in matrices, so two
    // 4x4 matrices take 32 floats.
    void extGlUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* v);
    void extGlUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* v);
    void extGlUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* v);
    void extGlGetActiveUniform(GLhandleARB program, GLuint index, GLsizei maxLength, GLsizei* length,
                               GLint* size, GLenum* type, GLcharARB* name);

    void extGlPointParameterf(GLenum pname, GLfloat param);
    void extGlPointParameterfv(GLenum pname, const GLfloat* params);
    void extGlStencilFuncSeparate(GLenum frontfunc, GLenum backfunc, GLint ref, GLuint mask);
    void extGlStencilOpSeparate(GLenum face, GLenum fail, GLenum zfail, GLenum zpass);
    // imageSize is in bytes and must fit the format and dimensions. With 8 bytes per 4x4 block, a
    // 64x64 image has 16 * 16 blocks and needs 2048 bytes.
    void extGlCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                   GLsizei height, GLint border, GLsizei imageSize, const void* data);

    // Binding 0 returns drawing to the framebuffer of the window.
    void extGlBindFramebuffer(GLenum target, GLuint framebuffer);
    void extGlDeleteFramebuffers(GLsizei n, const GLuint* framebuffers);
    void extGlGenFramebuffers(GLsizei n, GLuint* framebuffers);
    // GL_FRAMEBUFFER_UNSUPPORTED_EXT when the entry point is missing.
    GLenum extGlCheckFramebufferStatus(GLenum target);
    void extGlFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                   GLint level);
    void extGlBindRenderbuffer(GLenum target, GLuint renderbuffer);
    void extGlDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers);
    void extGlGenRenderbuffers(GLsizei n, GLuint* renderbuffers);
    // Allocates storage for the renderbuffer bound at that moment, so extGlBindRenderbuffer comes
    // first.
    void extGlRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height);
    void extGlFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                      GLuint renderbuffer);

    void extGlGenBuffers(GLsizei n, GLuint* buffers);
    void extGlBindBuffer(GLenum target, GLuint buffer);
    // Replaces the whole storage of the buffer bound to target. A null data reserves size bytes
    // with undefined contents, to be filled later by extGlBufferSubData or a mapping.
    void extGlBufferData(GLenum target, GLsizeiptrARB size, const GLvoid* data, GLenum usage);
    void extGlDeleteBuffers(GLsizei n, const GLuint* buffers);
    // offset + size must stay within the size last given to extGlBufferData, since this call
    // cannot grow the buffer.
    void extGlBufferSubData(GLenum target, GLintptrARB offset, GLsizeiptrARB size, const GLvoid* data);
    void extGlGetBufferSubData(GLenum target, GLintptrARB offset, GLsizeiptrARB size, GLvoid* data);
    // The pointer is valid only until extGlUnmapBuffer, and OpenGL returns null when mapping
    // fails.
    void* extGlMapBuffer(GLenum target, GLenum access);
    // OpenGL returns GL_FALSE when the contents were lost while mapped; the data must then be
    // uploaded again.
    GLboolean extGlUnmapBuffer(GLenum target);
    GLboolean extGlIsBuffer(GLuint buffer);
    void extGlGetBufferParameteriv(GLenum target, GLenum value, GLint* data);
    void extGlGetBufferPointerv(GLenum target, GLenum pname, GLvoid** params);

protected:
    // The only member here without an initializer, so its first values cannot be read from this
    // declaration.
    bool FeatureAvailable[KRX_OpenGL_Feature_Count];
    bool StencilBuffer = false;
    bool MultiTextureExtension = false;
    bool MultiSamplingExtension = false;
    bool AnisotropyExtension = false;
    bool TextureCompressionExtension = false;
    // At most 4.
    u32 MaxTextureUnits = 1;
    // Eight is the least that fixed-function OpenGL guarantees.
    s32 MaxLights = 8;
    s32 MaxIndices = 65535;
    // A value of 1 means no anisotropic filtering.
    f32 MaxAnisotropy = 1.0f;
    u32 MaxUserClipPlanes = 0;
    // Stands for 1.0 in the encoding of getOpenGLVersion; version 2.1 would be 201.
    u16 Version = 100;
    u16 ShaderLanguageVersion = 0;

    // Each pointer type must match the signature of the function it is loaded with, because the
    // lookup by name cannot check it. On Windows such pointers belong to the context they were
    // fetched in, so a new context calls for loading them again.
    PFNGLACTIVETEXTUREARBPROC pGlActiveTextureARB = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC pGlClientActiveTextureARB = nullptr;
    PFNGLGENPROGRAMSARBPROC pGlGenProgramsARB = nullptr;
    PFNGLBINDPROGRAMARBPROC pGlBindProgramARB = nullptr;
    PFNGLPROGRAMSTRINGARBPROC pGlProgramStringARB = nullptr;
    PFNGLDELETEPROGRAMSARBPROC pGlDeleteProgramsARB = nullptr;
    PFNGLPROGRAMLOCALPARAMETER4FVARBPROC pGlProgramLocalParameter4fvARB = nullptr;
    PFNGLCREATESHADEROBJECTARBPROC pGlCreateShaderObjectARB = nullptr;
    PFNGLSHADERSOURCEARBPROC pGlShaderSourceARB = nullptr;
    PFNGLCOMPILESHADERARBPROC pGlCompileShaderARB = nullptr;
    PFNGLCREATEPROGRAMOBJECTARBPROC pGlCreateProgramObjectARB = nullptr;
    PFNGLATTACHOBJECTARBPROC pGlAttachObjectARB = nullptr;
    PFNGLLINKPROGRAMARBPROC pGlLinkProgramARB = nullptr;
    PFNGLUSEPROGRAMOBJECTARBPROC pGlUseProgramObjectARB = nullptr;
    PFNGLDELETEOBJECTARBPROC pGlDeleteObjectARB = nullptr;
    PFNGLGETINFOLOGARBPROC pGlGetInfoLogARB = nullptr;
    PFNGLGETOBJECTPARAMETERIVARBPROC pGlGetObjectParameterivARB = nullptr;
    PFNGLGETUNIFORMLOCATIONARBPROC pGlGetUniformLocationARB = nullptr;
    PFNGLUNIFORM1IVARBPROC pGlUniform1ivARB = nullptr;
    PFNGLUNIFORM1FVARBPROC pGlUniform1fvARB = nullptr;
    PFNGLUNIFORM2FVARBPROC pGlUniform2fvARB = nullptr;
    PFNGLUNIFORM3FVARBPROC pGlUniform3fvARB = nullptr;
    PFNGLUNIFORM4FVARBPROC pGlUniform4fvARB = nullptr;
    PFNGLUNIFORMMATRIX2FVARBPROC pGlUniformMatrix2fvARB = nullptr;
    PFNGLUNIFORMMATRIX3FVARBPROC pGlUniformMatrix3fvARB = nullptr;
    PFNGLUNIFORMMATRIX4FVARBPROC pGlUniformMatrix4fvARB = nullptr;
    PFNGLGETACTIVEUNIFORMARBPROC pGlGetActiveUniformARB = nullptr;
    PFNGLPOINTPARAMETERFARBPROC pGlPointParameterfARB = nullptr;
    PFNGLPOINTPARAMETERFVARBPROC pGlPointParameterfvARB = nullptr;
    // This one and the next two carry core OpenGL names, without the ARB or EXT suffix of the
    // others.
    PFNGLSTENCILFUNCSEPARATEPROC pGlStencilFuncSeparate = nullptr;
    PFNGLSTENCILOPSEPARATEPROC pGlStencilOpSeparate = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DPROC pGlCompressedTexImage2D = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC pGlBindFramebufferEXT = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC pGlDeleteFramebuffersEXT = nullptr;
    PFNGLGENFRAMEBUFFERSEXTPROC pGlGenFramebuffersEXT = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC pGlCheckFramebufferStatusEXT = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC pGlFramebufferTexture2DEXT = nullptr;
    PFNGLBINDRENDERBUFFEREXTPROC pGlBindRenderbufferEXT = nullptr;
    PFNGLDELETERENDERBUFFERSEXTPROC pGlDeleteRenderbuffersEXT = nullptr;
    PFNGLGENRENDERBUFFERSEXTPROC pGlGenRenderbuffersEXT = nullptr;
    PFNGLRENDERBUFFERSTORAGEEXTPROC pGlRenderbufferStorageEXT = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC pGlFramebufferRenderbufferEXT = nullptr;
    PFNGLGENBUFFERSARBPROC pGlGenBuffersARB = nullptr;
    PFNGLBINDBUFFERARBPROC pGlBindBufferARB = nullptr;
    PFNGLBUFFERDATAARBPROC pGlBufferDataARB = nullptr;
    PFNGLDELETEBUFFERSARBPROC pGlDeleteBuffersARB = nullptr;
    PFNGLBUFFERSUBDATAARBPROC pGlBufferSubDataARB = nullptr;
    PFNGLGETBUFFERSUBDATAARBPROC pGlGetBufferSubDataARB = nullptr;
    PFNGLMAPBUFFERARBPROC pGlMapBufferARB = nullptr;
    PFNGLUNMAPBUFFERARBPROC pGlUnmapBufferARB = nullptr;
    PFNGLISBUFFERARBPROC pGlIsBufferARB = nullptr;
    PFNGLGETBUFFERPARAMETERIVARBPROC pGlGetBufferParameterivARB = nullptr;
    PFNGLGETBUFFERPOINTERVARBPROC pGlGetBufferPointervARB = nullptr;
};

} // namespace video
} // namespace krx
