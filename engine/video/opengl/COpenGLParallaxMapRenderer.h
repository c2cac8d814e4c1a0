// COpenGLParallaxMapRenderer: normal-map lighting with texture coordinates shifted by the
// height in the normal map's alpha towards the eye; built-in ARB programs.
#pragma once

#include "COpenGLShaderMaterialRenderer.h"

namespace krx {
namespace video {

class COpenGLParallaxMapRenderer : public COpenGLShaderMaterialRenderer, public IShaderConstantSetCallBack {
public:
    // Registers the renderer with driver (outMaterialTypeNr = its type) over baseMaterial.
    COpenGLParallaxMapRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr, IMaterialRenderer* baseMaterial);

    // Remembers MaterialTypeParam (the height factor; 0 means 0.02).
    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
    void onSetConstants(IMaterialRendererServices* services, s32 userData) override;

private:
    f32 CurrentScale = 0.0f;
};

} // namespace video
} // namespace krx
