// Parallax-map renderer: the normal-map lighting with texture coordinates shifted along the
// tangent-space eye vector by the height in the normal map's alpha; built-in ARB programs.
#include "COpenGLParallaxMapRenderer.h"

#include "COpenGLDriver.h"
#include "COpenGLNormalMapRenderer.h"

namespace krx {
namespace video {

namespace {

// As the normal-map vertex program, plus the tangent-space eye vector as coordinate 3 (its
// second and third components negated, mapped to 0..1) with 0.5 / |E|^2 + 0.5 in w.
const c8 ParallaxMapVertexProgram[] =
    "!!ARBvp1.0\n"
    "ATTRIB inPos = vertex.position;\n"
    "ATTRIB inColor = vertex.color;\n"
    "ATTRIB inNormal = vertex.normal;\n"
    "ATTRIB inTex = vertex.texcoord[0];\n"
    "ATTRIB inTangent = vertex.texcoord[1];\n"
    "ATTRIB inBinormal = vertex.texcoord[2];\n"
    "PARAM mvp[4] = { state.matrix.mvp };\n"
    "PARAM world[4] = { program.local[0..3] };\n"
    "PARAM light1Pos = program.local[12];\n"
    "PARAM light1Color = program.local[13];\n"
    "PARAM light2Pos = program.local[14];\n"
    "PARAM light2Color = program.local[15];\n"
    "PARAM eyePos = program.local[16];\n"
    "PARAM half = { 0.5, 0.5, 0.5, 0.5 };\n"
    "PARAM flip = { 1.0, -1.0, -1.0, 1.0 };\n"
    "PARAM one = { 1.0, 1.0, 1.0, 1.0 };\n"
    "TEMP P, N, T, B, L, TL, D, C, E;\n"
    "DP4 result.position.x, mvp[0], inPos;\n"
    "DP4 result.position.y, mvp[1], inPos;\n"
    "DP4 result.position.z, mvp[2], inPos;\n"
    "DP4 result.position.w, mvp[3], inPos;\n"
    "DP3 N.x, world[0], inNormal;\n"
    "DP3 N.y, world[1], inNormal;\n"
    "DP3 N.z, world[2], inNormal;\n"
    "DP3 T.x, world[0], inTangent;\n"
    "DP3 T.y, world[1], inTangent;\n"
    "DP3 T.z, world[2], inTangent;\n"
    "DP3 B.x, world[0], inBinormal;\n"
    "DP3 B.y, world[1], inBinormal;\n"
    "DP3 B.z, world[2], inBinormal;\n"
    "DP4 P.x, world[0], inPos;\n"
    "DP4 P.y, world[1], inPos;\n"
    "DP4 P.z, world[2], inPos;\n"
    "MOV P.w, one.x;\n"
    // first light
    "SUB L, light1Pos, P;\n"
    "DP3 TL.x, T, L;\n"
    "DP3 TL.y, B, L;\n"
    "DP3 TL.z, N, L;\n"
    "DP3 TL.w, TL, TL;\n"
    "RSQ TL.w, TL.w;\n"
    "MUL TL.xyz, TL, TL.w;\n"
    "MAD result.texcoord[1].xyz, TL, half, half;\n"
    "MOV result.texcoord[1].w, one.x;\n"
    "DP3 D.x, L, L;\n"
    "MUL D.x, D.x, light1Color.w;\n"
    "RSQ D.x, D.x;\n"
    "MUL C, light1Color, D.x;\n"
    "MOV C.w, inColor.w;\n"
    "MOV result.color.primary, C;\n"
    // second light
    "SUB L, light2Pos, P;\n"
    "DP3 TL.x, T, L;\n"
    "DP3 TL.y, B, L;\n"
    "DP3 TL.z, N, L;\n"
    "DP3 TL.w, TL, TL;\n"
    "RSQ TL.w, TL.w;\n"
    "MUL TL.xyz, TL, TL.w;\n"
    "MAD result.texcoord[2].xyz, TL, half, half;\n"
    "MOV result.texcoord[2].w, one.x;\n"
    "DP3 D.x, L, L;\n"
    "MUL D.x, D.x, light2Color.w;\n"
    "RSQ D.x, D.x;\n"
    "MUL result.color.secondary, light2Color, D.x;\n"
    // eye vector
    "SUB L, eyePos, P;\n"
    "DP3 E.x, T, L;\n"
    "DP3 E.y, B, L;\n"
    "DP3 E.z, N, L;\n"
    "DP3 D.x, E, E;\n"
    "RSQ D.y, D.x;\n"
    "MUL E.xyz, E, D.y;\n"
    "MUL E.xyz, E, flip;\n"
    "MAD result.texcoord[3].xyz, E, half, half;\n"
    "RCP D.z, D.x;\n"
    "MAD result.texcoord[3].w, D.z, half.x, half.x;\n"
    "MOV result.texcoord[0], inTex;\n"
    "END\n";

// Height from the normal map's alpha (scaled by local parameter 0) shifts the coordinate
// along the eye vector; colour and normal are read there and lit as in the normal map.
const c8 ParallaxMapFragmentProgram[] =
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
    "TXP N, TC, texture[1], 2D;\n"
    "MAD N, N, two, minusOne;\n"
    "MAD L1, fragment.texcoord[1], two, minusOne;\n"
    "MAD L2, fragment.texcoord[2], two, minusOne;\n"
    "DP3_SAT D.x, N, L1;\n"
    "DP3_SAT D.y, N, L2;\n"
    "MUL R, fragment.color.primary, D.x;\n"
    "MAD R, fragment.color.secondary, D.y, R;\n"
    "MUL R, R, C;\n"
    "MOV R.w, fragment.color.primary.w;\n"
    "MOV result.color, R;\n"
    "END\n";

} // namespace

COpenGLParallaxMapRenderer::COpenGLParallaxMapRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr,
                                                       IMaterialRenderer* baseMaterial)
    : COpenGLShaderMaterialRenderer(driver, this, baseMaterial, 0) {
    setDebugName("COpenGLParallaxMapRenderer");
    COpenGLShaderMaterialRenderer* family = nullptr;
    if (driver && driver->getMaterialRendererCount() > EMT_PARALLAX_MAP_SOLID)
        family = dynamic_cast<COpenGLParallaxMapRenderer*>(driver->getMaterialRenderer(EMT_PARALLAX_MAP_SOLID));
    initBuiltIn(outMaterialTypeNr, family, ParallaxMapVertexProgram, ParallaxMapFragmentProgram);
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
