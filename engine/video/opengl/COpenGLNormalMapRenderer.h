// COpenGLNormalMapRenderer: per-pixel lighting by two dynamic lights from a normal map (layer 1)
// over a colour map (layer 0), with built-in ARB programs; its own constant-setting callback.
#pragma once

#include <string>

#include "COpenGLShaderMaterialRenderer.h"

namespace krx {
namespace video {

class COpenGLNormalMapRenderer : public COpenGLShaderMaterialRenderer, public IShaderConstantSetCallBack {
public:
    // Registers the renderer with driver (outMaterialTypeNr = its type); baseMaterial (grabbed)
    // sets the fixed-function state and draws alone when programs are unavailable.
    COpenGLNormalMapRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr, IMaterialRenderer* baseMaterial);

    // World matrix, world-view-projection and the first two lights as program constants.
    void onSetConstants(IMaterialRendererServices* services, s32 userData) override;
};

// The ARB vertex program of both families: tangent-space light vectors and attenuated colours of
// two lights; withEyeVector adds the parallax family's tangent-space eye vector (coordinate 3).
const c8* getTangentSpaceVertexProgram(bool withEyeVector);
// The ARB fragment program of a family: its own start (declarations of two, minusOne, C, N, L1, L2,
// D, R and the fetch of colour C and normal N), then the lighting both families share.
std::string makeTangentSpaceFragmentProgram(const c8* fetchColourAndNormal);

// Sets the constants both program families share: registers 0-3 world, 8-11 world-view-
// projection (transposed), 12-15 position and colour of two lights.
void setNormalMapVertexConstants(IMaterialRendererServices* services);

} // namespace video
} // namespace krx
