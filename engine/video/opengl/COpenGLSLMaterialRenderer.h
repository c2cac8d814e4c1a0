// COpenGLSLMaterialRenderer: a shader material from OpenGL shading-language program texts. It
// offers itself as the renderer services to its callback, which sets uniforms by name.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "IGPUProgrammingServices.h"
#include "IMaterialRenderer.h"
#include "IMaterialRendererServices.h"
#include "IShaderConstantSetCallBack.h"
#include "RefPtr.h"
#include "krxString.h"

namespace krx {
namespace video {

class COpenGLDriver;

class COpenGLSLMaterialRenderer : public IMaterialRenderer, public IMaterialRendererServices {
public:
    // Compiles and links the programs (either may be null) and registers the renderer with
    // driver; outMaterialTypeNr is its type, or -1 (logged, not registered) on failure. The
    // entry point names and compile targets are not used by OpenGL. callback and baseMaterial
    // are grabbed.
    COpenGLSLMaterialRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr, const c8* vertexShaderProgram,
                              const c8* vertexShaderEntryPointName, E_VERTEX_SHADER_TYPE vsCompileTarget,
                              const c8* pixelShaderProgram, const c8* pixelShaderEntryPointName,
                              E_PIXEL_SHADER_TYPE psCompileTarget, IShaderConstantSetCallBack* callback,
                              IMaterialRenderer* baseMaterial, s32 userData);
    ~COpenGLSLMaterialRenderer() override;

    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
    bool prepareDraw(IMaterialRendererServices* services, E_VERTEX_TYPE vertexType) override;
    void unapplyMaterial() override;
    bool isTransparent() const override;
    // 0 when the shading language is available, 1 otherwise.
    s32 getRenderCapability() const override;

    // ---- IMaterialRendererServices ----
    void setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
                              bool resetAllRenderstates) override;
    // Sets the uniform name from count floats (ints and samplers converted); false when the
    // program has no such uniform.
    bool setVertexShaderConstant(const c8* name, const f32* floats, s32 count) override;
    // Register constants do not exist here; logged.
    void setVertexShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) override;
    bool setPixelShaderConstant(const c8* name, const f32* floats, s32 count) override;
    void setPixelShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) override;
    IVideoDriver* getVideoDriver() override;

private:
    struct SUniformInfo {
        core::stringc Name;
        GLenum Type = 0;
        GLint Location = -1;
    };

    bool createShader(GLenum shaderType, const c8* text);
    bool linkProgram();

    COpenGLDriver* Driver;
    RefPtr<IShaderConstantSetCallBack> CallBack;
    RefPtr<IMaterialRenderer> BaseMaterial;
    GLhandleARB Program = 0;
    std::vector<SUniformInfo> UniformInfo;
    s32 UserData = 0;
};

} // namespace video
} // namespace krx
