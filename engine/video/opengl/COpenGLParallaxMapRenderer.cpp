// Parallax-map renderer: the normal-map lighting with texture coordinates shifted along the
// tangent-space eye vector by the height in the normal map's alpha; built-in ARB programs.
#include "COpenGLParallaxMapRenderer.h"

#include "COpenGLDriver.h"
#include "COpenGLNormalMapRenderer.h"

namespace krx {
namespace video {

namespace {

// Height from the normal map's alpha (scaled by local parameter 0) shifts the coordinate
// along the eye vector; colour and normal are read there and lit as in the normal map.
const c8 ParallaxMapFragmentHead[] =
    "!!ARBfp1.0\n"
    "PARAM factor = program.local[0];\n"
    "PARAM two = { 2.0, 2.0, 2.0, 2.0 };\n"
    "PARAM minusOne = { -1.0, -1.0, -1.0, -1.0 };\n"
    "TEMP H, E, TC, C, N, L1, L2, D, R;\n"
    "TXP H, fragment.texcoord[0], texture[1], 2D;\n"
    "MAD H, H, two, minusOne;\n"
    "MUL H, H, factor;\n"
    "MAD E, fragment.texcoord[3], two, minusOne;\n"
    "MAD TC, E, H.w, fragment.texcoord[0];\n"
    "TXP C, TC, texture[0], 2D;\n"
    "TXP N, TC, texture[1], 2D;\n";

} // namespace

COpenGLParallaxMapRenderer::COpenGLParallaxMapRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr,
                                                       IMaterialRenderer* baseMaterial)
    : COpenGLShaderMaterialRenderer(driver, this, baseMaterial, 0) {
    setDebugName("COpenGLParallaxMapRenderer");
    COpenGLShaderMaterialRenderer* family = nullptr;
    if (driver && driver->getMaterialRendererCount() > EMT_PARALLAX_MAP_SOLID)
        family = dynamic_cast<COpenGLParallaxMapRenderer*>(driver->getMaterialRenderer(EMT_PARALLAX_MAP_SOLID));
    static const std::string fragmentProgram = makeTangentSpaceFragmentProgram(ParallaxMapFragmentHead);
    initBuiltIn(outMaterialTypeNr, family, getTangentSpaceVertexProgram(true), fragmentProgram.c_str());
}

void COpenGLParallaxMapRenderer::applyMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                               bool resetAllRenderstates, IMaterialRendererServices* services) {
    CurrentScale = material.MaterialTypeParam;
    COpenGLShaderMaterialRenderer::applyMaterial(material, lastMaterial, resetAllRenderstates, services);
}

void COpenGLParallaxMapRenderer::onSetConstants(IMaterialRendererServices* services, s32) {
    setNormalMapVertexConstants(services);

    core::matrix4 inverseView;
    const core::matrix4& view = services->getVideoDriver()->getTransform(ETS_VIEW);
    if (!view.computeInverse(inverseView))
        inverseView.makeIdentity();
    const f32 origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    f32 eye[4];
    inverseView.transformVector4(origin, eye);
    services->setVertexShaderConstant(eye, 16, 1);

    const f32 height = CurrentScale == 0.0f ? 0.02f : CurrentScale;
    const f32 factor[4] = {height, height, height, height};
    services->setPixelShaderConstant(factor, 0, 1);
}

} // namespace video
} // namespace krx
