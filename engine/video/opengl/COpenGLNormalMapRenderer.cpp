// Normal-map renderer: built-in ARB programs lighting each pixel by two dynamic lights in
// tangent space, and the constants they read.
#include "COpenGLNormalMapRenderer.h"

#include <string>

#include "COpenGLDriver.h"
#include "SLight.h"

namespace krx {
namespace video {

namespace {

// Inputs: position, colour, normal, texture coordinate 0, tangent (coordinate 1) and binormal
// (coordinate 2). Light vectors leave in tangent space as coordinates 1 and 2 (mapped to 0..1),
// the attenuated light colours as primary and secondary colour.
const c8 VertexProgramHead[] =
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
    "PARAM half = { 0.5, 0.5, 0.5, 0.5 };\n"
    "PARAM one = { 1.0, 1.0, 1.0, 1.0 };\n"
    "TEMP P, N, T, B, L, TL, D, C;\n"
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
    "MUL result.color.secondary, light2Color, D.x;\n";

// The parallax family's tangent-space eye vector as coordinate 3 (its second and third
// components negated, mapped to 0..1) with 0.5 / |E|^2 + 0.5 in w.
const c8 VertexProgramEyeVector[] =
    "PARAM eyePos = program.local[16];\n"
    "PARAM flip = { 1.0, -1.0, -1.0, 1.0 };\n"
    "TEMP E;\n"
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
    "MAD result.texcoord[3].w, D.z, half.x, half.x;\n";

// Closes both variants of the vertex program, so it has to come last: END ends the program text.
// Coordinate 0 passes through unchanged.
const c8 VertexProgramTail[] =
    "MOV result.texcoord[0], inTex;\n"
    "END\n";

// Colour map on unit 0, normal map on unit 1; two diffuse terms, no ambient term.
const c8 NormalMapFragmentHead[] =
    "!!ARBfp1.0\n"
    "PARAM two = { 2.0, 2.0, 2.0, 2.0 };\n"
    "PARAM minusOne = { -1.0, -1.0, -1.0, -1.0 };\n"
    "TEMP C, N, L1, L2, D, R;\n"
    "TXP C, fragment.texcoord[0], texture[0], 2D;\n"
    "TXP N, fragment.texcoord[0], texture[1], 2D;\n";

// Lights colour C with normal N (both fetched): two diffuse terms, the vertex alpha.
const c8 FragmentLighting[] =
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

// Regroups the matrix from columns to rows, because the vertex program computes each output
// component as a dot product of one register with the input. Four consecutive registers from
// startRegister are overwritten.
void setTransposed(IMaterialRendererServices* services, const core::matrix4& m, s32 startRegister) {
    f32 t[16];
    const f32* M = m.pointer();
    // Element (r, c) of the result comes from M[c * 4 + r]. For r = 0 and c = 3 that is t[3] =
    // M[12], so the x translation ends up in the w component of the first register, where DP4
    // multiplies it by the position's w.
    for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 4; ++c)
            t[r * 4 + c] = M[c * 4 + r];
    services->setVertexShaderConstant(t, startRegister, 4);
}

} // namespace

// Both texts are assembled once, on the first call, and live in function statics, so the returned
// pointers stay valid after the call. The eye-vector part has to sit between head and tail because
// it reuses P, T, B, N, L, D and half from the head.
const c8* getTangentSpaceVertexProgram(bool withEyeVector) {
    static const std::string lightsOnly = std::string(VertexProgramHead) + VertexProgramTail;
    static const std::string withEye = std::string(VertexProgramHead) + VertexProgramEyeVector + VertexProgramTail;
    return withEyeVector ? withEye.c_str() : lightsOnly.c_str();
}

// The caller's part must open with the !!ARBfp1.0 line and leave the raw, still 0..1 normal in N,
// since the lighting part expands N to -1..1 itself and then ends the program.
std::string makeTangentSpaceFragmentProgram(const c8* fetchColourAndNormal) {
    return std::string(fetchColourAndNormal) + FragmentLighting;
}

// Called from the onSetConstants of both families, so the transforms and lights are read afresh
// each time a callback runs. The register numbers here must match the program.local indices in the
// vertex program text.
void setNormalMapVertexConstants(IMaterialRendererServices* services) {
    IVideoDriver* driver = services->getVideoDriver();
    const core::matrix4& world = driver->getTransform(ETS_WORLD);
    setTransposed(services, world, 0);
    const core::matrix4 worldViewProj =
        driver->getTransform(ETS_PROJECTION) * driver->getTransform(ETS_VIEW) * world;
    setTransposed(services, worldViewProj, 8);

    // Both light slots are written even when fewer lights exist; otherwise a slot would keep the
    // values of an earlier draw. With one light, the second slot gets black and adds nothing to
    // the pixel.
    const u32 lightCount = driver->getDynamicLightCount();
    for (u32 j = 0; j < 2; ++j) {
        f32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        f32 color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // The index is checked against the count before the driver is asked, and a null light is
        // treated like a missing one.
        const SLight* light = j < lightCount ? driver->getDynamicLight(j) : nullptr;
        if (light) {
            position[0] = light->Position.X;
            position[1] = light->Position.Y;
            position[2] = light->Position.Z;
            color[0] = light->DiffuseColor.r;
            color[1] = light->DiffuseColor.g;
            color[2] = light->DiffuseColor.b;
            // The w component carries 1 / radius², from which the vertex program computes 1 /
            // sqrt(distance² * w), that is radius / distance. With radius 100, w is 0.0001; at
            // distance 200 the product is 4 and the colour is scaled by 0.5. A zero radius would
            // divide by zero, so it uses 1 instead.
            const f32 radius = light->Radius;
            color[3] = radius != 0.0f ? 1.0f / (radius * radius) : 1.0f;
        }
        // Position and colour registers alternate: light 0 uses 12 and 13, light 1 uses 14 and 15.
        services->setVertexShaderConstant(position, static_cast<s32>(12 + 2 * j), 1);
        services->setVertexShaderConstant(color, static_cast<s32>(13 + 2 * j), 1);
    }
}

// Hands itself to the base class as the callback. The callback base is constructed after the
// shader renderer base, so that constructor may store the pointer but must not call through it.
COpenGLNormalMapRenderer::COpenGLNormalMapRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr,
                                                   IMaterialRenderer* baseMaterial)
    : COpenGLShaderMaterialRenderer(driver, this, baseMaterial, 0) {
    setDebugName("COpenGLNormalMapRenderer");
    // Looks for an already registered solid variant whose compiled programs can be shared. The
    // count check keeps the lookup within the registered renderers, and the cast gives null if
    // another kind of renderer holds that slot; with null, this instance compiles its own
    // programs.
    COpenGLShaderMaterialRenderer* family = nullptr;
    if (driver && driver->getMaterialRendererCount() > EMT_NORMAL_MAP_SOLID)
        family = dynamic_cast<COpenGLNormalMapRenderer*>(driver->getMaterialRenderer(EMT_NORMAL_MAP_SOLID));
    static const std::string fragmentProgram = makeTangentSpaceFragmentProgram(NormalMapFragmentHead);
    // Done in this constructor's body rather than in the base constructor, because it registers
    // the object with the driver and both bases are complete by now.
    initBuiltIn(outMaterialTypeNr, family, getTangentSpaceVertexProgram(false), fragmentProgram.c_str());
}

// Reached through the base class's prepareDraw. The user data is ignored; the constructor passed 0
// for it.
void COpenGLNormalMapRenderer::onSetConstants(IMaterialRendererServices* services, s32) {
    setNormalMapVertexConstants(services);
}

} // namespace video
} // namespace krx
