// GLSL shader materials: compilation, linking, the table of active uniforms and setting
// uniforms by name.
#include "COpenGLSLMaterialRenderer.h"

#include <cstring>
#include <string>

#include "COpenGLDriver.h"
#include "krxLog.h"

namespace krx {
namespace video {

namespace {

// The object's information log (may be empty).
std::string infoLog(COpenGLDriver* driver, GLhandleARB object) {
    // Starts at 0 so that a query that writes nothing yields an empty log. The reported length
    // includes the terminating null, which is why a length of 1 also means there is no text.
    GLint length = 0;
    driver->extGlGetObjectParameteriv(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length <= 1)
        return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    driver->extGlGetInfoLog(object, length, &written, &text[0]);
    // The written count leaves out the terminator: a length of 20 normally comes with 19 written,
    // and the string shrinks to those 19 characters. A count outside the buffer is discarded and
    // gives an empty string.
    text.resize(written > 0 && written < length ? static_cast<size_t>(written) : 0);
    return text;
}

} // namespace

// Runs feature check, program object, shaders, link and registration in that order, and gives up
// at the first failure. A failed object still exists but is not registered; the destructor deletes
// whatever program object it had created.
COpenGLSLMaterialRenderer::COpenGLSLMaterialRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr,
                                                     const c8* vertexShaderProgram, const c8*, E_VERTEX_SHADER_TYPE,
                                                     const c8* pixelShaderProgram, const c8*, E_PIXEL_SHADER_TYPE,
                                                     IShaderConstantSetCallBack* callback,
                                                     IMaterialRenderer* baseMaterial, s32 userData)
    : Driver(driver), CallBack(grabRef(callback)), BaseMaterial(grabRef(baseMaterial)), UserData(userData) {
    setDebugName("COpenGLSLMaterialRenderer");
    // Set before the first early return, so that each failure path reports -1 without further
    // work.
    outMaterialTypeNr = -1;
    if (!Driver)
        return;
    if (!Driver->queryFeature(EVDF_ARB_GLSL)) {
        os::log("GLSL shader failed to compile", "the OpenGL implementation offers no shading language", ELL_ERROR);
        return;
    }
    Program = Driver->extGlCreateProgramObject();
    if (!Program)
        return;
    // A null text skips its stage, which leaves that stage to the fixed-function pipeline.
    if (vertexShaderProgram && !createShader(GL_VERTEX_SHADER_ARB, vertexShaderProgram))
        return;
    if (pixelShaderProgram && !createShader(GL_FRAGMENT_SHADER_ARB, pixelShaderProgram))
        return;
    if (!linkProgram())
        return;
    // Registration comes last, so the driver receives the renderer only once the program is linked
    // and the uniform table is filled.
    outMaterialTypeNr = Driver->addMaterialRenderer(this);
}

COpenGLSLMaterialRenderer::~COpenGLSLMaterialRenderer() {
    if (Program && Driver)
        Driver->extGlDeleteObject(Program);
}

// Compiles one stage and attaches it to Program, which must already exist. On failure the shader
// object is deleted here and the log explains why.
bool COpenGLSLMaterialRenderer::createShader(GLenum shaderType, const c8* text) {
    GLhandleARB shader = Driver->extGlCreateShaderObject(shaderType);
    if (!shader) {
        os::log("GLSL shader failed to compile", ELL_ERROR);
        return false;
    }
    // The null length array tells OpenGL that the text is null-terminated.
    Driver->extGlShaderSource(shader, 1, &text, nullptr);
    Driver->extGlCompileShader(shader);
    GLint status = 0;
    Driver->extGlGetObjectParameteriv(shader, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    if (!status) {
        os::log("GLSL shader failed to compile", ELL_ERROR);
        // The log belongs to the shader object, so it has to be read before the object is deleted.
        const std::string text = infoLog(Driver, shader);
        if (!text.empty())
            os::log(text.c_str(), ELL_ERROR);
        Driver->extGlDeleteObject(shader);
        return false;
    }
    Driver->extGlAttachObject(Program, shader);
    // The program keeps the attached shader; it goes with the program.
    Driver->extGlDeleteObject(shader);
    return true;
}

// Links the attached shaders, then records name, type and location of each active uniform.
// Locations are assigned by the link, so the table can't be built earlier, and another link would
// make it stale.
bool COpenGLSLMaterialRenderer::linkProgram() {
    Driver->extGlLinkProgram(Program);
    GLint status = 0;
    Driver->extGlGetObjectParameteriv(Program, GL_OBJECT_LINK_STATUS_ARB, &status);
    if (!status) {
        os::log("GLSL shader program failed to link", ELL_ERROR);
        const std::string text = infoLog(Driver, Program);
        if (!text.empty())
            os::log(text.c_str(), ELL_ERROR);
        return false;
    }

    // A program without active uniforms is valid: it succeeds with an empty table, and setting a
    // uniform by name then returns false.
    GLint count = 0;
    Driver->extGlGetObjectParameteriv(Program, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &count);
    if (count <= 0)
        return true;
    GLint maxLength = 0;
    Driver->extGlGetObjectParameteriv(Program, GL_OBJECT_ACTIVE_UNIFORM_MAX_LENGTH_ARB, &maxLength);
    if (maxLength <= 0) {
        os::log("GLSL: failed to retrieve uniform information", ELL_ERROR);
        return false;
    }
    std::vector<GLcharARB> name(static_cast<size_t>(maxLength) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLsizei length = 0;
        Driver->extGlGetActiveUniform(Program, static_cast<GLuint>(i), maxLength, &length, &size, &type, name.data());
        // Terminates the name at the reported length; a length outside the buffer turns it into an
        // empty name instead of writing out of bounds.
        name[static_cast<size_t>(length >= 0 && length < maxLength ? length : 0)] = '\0';
        // Arrays are reported as "name[0]"; they are set by their plain name.
        if (c8* bracket = std::strchr(name.data(), '['))
            *bracket = '\0';
        SUniformInfo info;
        info.Name = name.data();
        info.Type = type;
        // Asked with the shortened name, so the array reported as "weights[0]" is looked up as
        // "weights". Built-in gl_ uniforms may be listed as active but have location -1, which the
        // setter rejects.
        info.Location = Driver->extGlGetUniformLocation(Program, name.data());
        UniformInfo.push_back(info);
    }
    return true;
}

void COpenGLSLMaterialRenderer::applyMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                              bool resetAllRenderstates, IMaterialRendererServices* services) {
    // The program is bound only when the material type changes or a full reset is asked for. The
    // base renderer gets the same material as current and last, with the reset flag true, so it
    // can't skip states on the grounds that nothing changed.
    if (material.MaterialType != lastMaterial.MaterialType || resetAllRenderstates) {
        Driver->extGlUseProgramObject(Program);
        if (BaseMaterial)
            BaseMaterial->applyMaterial(material, material, true, this);
    }
    (void)services;
    // Textures and basic states are set on every call, since two materials of the same type can
    // still differ in them. They follow the base renderer so that this material's own textures
    // have the last word.
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        Driver->setActiveTexture(i, material.getTexture(i));
    Driver->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
}

// The callback receives this object as its services, so its calls by name arrive at the setters
// below. Uniform calls act on the program in use, so applyMaterial has to have run first.
bool COpenGLSLMaterialRenderer::prepareDraw(IMaterialRendererServices*, E_VERTEX_TYPE) {
    if (CallBack && Program)
        CallBack->onSetConstants(this, UserData);
    return true;
}

// Handle 0 returns to the fixed-function pipeline before the base renderer undoes its own states.
void COpenGLSLMaterialRenderer::unapplyMaterial() {
    Driver->extGlUseProgramObject(0);
    if (BaseMaterial)
        BaseMaterial->unapplyMaterial();
}

bool COpenGLSLMaterialRenderer::isTransparent() const {
    return BaseMaterial ? BaseMaterial->isTransparent() : false;
}

s32 COpenGLSLMaterialRenderer::getRenderCapability() const {
    return Driver && Driver->queryFeature(EVDF_ARB_GLSL) ? 0 : 1;
}

void COpenGLSLMaterialRenderer::setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
                                                     bool resetAllRenderstates) {
    Driver->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
}

// Uniforms belong to the linked program and not to one stage, so both named setters share one
// implementation.
bool COpenGLSLMaterialRenderer::setVertexShaderConstant(const c8* name, const f32* floats, s32 count) {
    return setPixelShaderConstant(name, floats, count);
}

void COpenGLSLMaterialRenderer::setVertexShaderConstant(const f32*, s32, s32) {
    os::log("Cannot set constant, please use high level shader call instead.", ELL_WARNING);
}

// Takes the number of floats, not of array elements. The result tells whether a uniform of that
// name with a valid location was found; OpenGL errors from the upload are not reflected in it.
bool COpenGLSLMaterialRenderer::setPixelShaderConstant(const c8* name, const f32* floats, s32 count) {
    if (!name || !floats || count <= 0)
        return false;
    const SUniformInfo* info = nullptr;
    for (const SUniformInfo& u : UniformInfo)
        if (u.Name == name) {
            info = &u;
            break;
        }
    if (!info || info->Location < 0)
        return false;
    // The recorded type selects the call and the divisor that turns floats into elements: 6 floats
    // for a vec3 make 2 elements, 32 for a mat4 make 2 matrices. Division rounds down, so 7 floats
    // for a vec4 upload one element. Matrices are passed untransposed, in column order.
    switch (info->Type) {
    case GL_FLOAT: Driver->extGlUniform1fv(info->Location, count, floats); break;
    case GL_FLOAT_VEC2_ARB: Driver->extGlUniform2fv(info->Location, count / 2, floats); break;
    case GL_FLOAT_VEC3_ARB: Driver->extGlUniform3fv(info->Location, count / 3, floats); break;
    case GL_FLOAT_VEC4_ARB: Driver->extGlUniform4fv(info->Location, count / 4, floats); break;
    case GL_FLOAT_MAT2_ARB: Driver->extGlUniformMatrix2fv(info->Location, count / 4, GL_FALSE, floats); break;
    case GL_FLOAT_MAT3_ARB: Driver->extGlUniformMatrix3fv(info->Location, count / 9, GL_FALSE, floats); break;
    case GL_FLOAT_MAT4_ARB: Driver->extGlUniformMatrix4fv(info->Location, count / 16, GL_FALSE, floats); break;
    default: {
        // Integers, booleans and samplers take whole numbers.
        std::vector<GLint> ints(static_cast<size_t>(count));
        // The cast drops the fraction: 1.0 selects texture unit 1 for a sampler, and 2.9 becomes
        // 2.
        for (s32 i = 0; i < count; ++i)
            ints[static_cast<size_t>(i)] = static_cast<GLint>(floats[i]);
        Driver->extGlUniform1iv(info->Location, count, ints.data());
        break;
    }
    }
    return true;
}

void COpenGLSLMaterialRenderer::setPixelShaderConstant(const f32*, s32, s32) {
    os::log("Cannot set constant, please use high level shader call instead.", ELL_WARNING);
}

IVideoDriver* COpenGLSLMaterialRenderer::getVideoDriver() {
    return Driver;
}

} // namespace video
} // namespace krx
