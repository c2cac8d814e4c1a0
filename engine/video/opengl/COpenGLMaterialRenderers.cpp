// The fixed-function material renderers and the registration of all built-in renderers.
#include "COpenGLMaterialRenderers.h"

#include "COpenGLDriver.h"
#include "COpenGLNormalMapRenderer.h"
#include "COpenGLParallaxMapRenderer.h"
#include "RefPtr.h"

namespace krx {
namespace video {

namespace {

// Translates a material into fixed-function OpenGL state. Each applyMaterial first binds its
// layers and applies the basic states, then sends combiner, blend and alpha-test state, which most
// renderers skip while the material type stays the same. unapplyMaterial undoes what would leak
// into the next renderer, since all of them share the state of one context. Texture environment
// calls go to the active unit, so code that moves to unit 1 must return to unit 0 before it ends.
// addOpenGLMaterialRenderers hands the renderers to the driver in an order that decides their type
// numbers.
void setCombine(GLenum combineRGB, GLenum source0, GLenum source1) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, combineRGB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, source0);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, source1);
}

// In this mode the unit ignores its combiner settings, but they stay stored and take effect again
// at the next GL_COMBINE_ARB. That is why colour scales are reset separately.
void setModulate() {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// Affects only the active unit, so callers select it first. While on, the generated S and T
// replace the texture coordinates of the mesh.
void setSphereMapGeneration(bool on) {
    if (on) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
}

// The OpenGL blend factor of a packed one-texture-blend factor.
GLenum blendFactor(u32 factor) {
    // Codes above 10 fall back to GL_ZERO, so an unpacked byte of any value gives a valid factor.
    switch (factor) {
    case 0: return GL_ZERO;
    case 1: return GL_ONE;
    case 2: return GL_DST_COLOR;
    case 3: return GL_ONE_MINUS_DST_COLOR;
    case 4: return GL_SRC_COLOR;
    case 5: return GL_ONE_MINUS_SRC_COLOR;
    case 6: return GL_SRC_ALPHA;
    case 7: return GL_ONE_MINUS_SRC_ALPHA;
    case 8: return GL_DST_ALPHA;
    case 9: return GL_ONE_MINUS_DST_ALPHA;
    case 10: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ZERO;
    }
}

} // namespace

// ---- base ----

void COpenGLMaterialRenderer::bindTexturesAndStates(const SMaterial& material, const SMaterial& lastMaterial,
                                                    bool reset, u32 unitCount) const {
    // Units left over from a material with more layers are switched off first, otherwise their
    // textures would still colour this one.
    Driver->disableTextures(unitCount);
    // Counts down so that unit 0 is handled last. For unitCount 2 it visits 1, then 0; the test
    // before the decrement keeps the unsigned index from wrapping into the loop.
    for (u32 i = unitCount; i-- > 0;)
        Driver->setActiveTexture(i, material.getTexture(i));
    // Runs on each apply, even for an unchanged type, because two materials of one type can differ
    // in their basic states.
    Driver->setBasicRenderStates(material, lastMaterial, reset);
}

bool COpenGLMaterialRenderer::selectUnit1() const {
    // On false no unit was switched, so the caller must skip its unit 1 setup and has nothing to
    // switch back.
    if (!Driver->hasMultiTextureExtension())
        return false;
    Driver->extGlActiveTexture(GL_TEXTURE1_ARB);
    return true;
}

// Has to follow each successful selectUnit1. Otherwise later environment calls, which assume unit
// 0, would change unit 1.
void COpenGLMaterialRenderer::selectUnit0() const {
    Driver->extGlActiveTexture(GL_TEXTURE0_ARB);
}

// ---- solid ----

void COpenGLMaterialRenderer_SOLID::applyMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                  bool resetAllRenderstates, IMaterialRendererServices*) {
    // There is no unapplyMaterial for this type, because plain modulation is the state that other
    // renderers return unit 0 to.
    bindTexturesAndStates(material, lastMaterial, resetAllRenderstates, 1);
    if (typeChanged(material, lastMaterial, resetAllRenderstates))
        setModulate();
}

// ---- solid 2 layer ----

void COpenGLMaterialRenderer_SOLID_2_LAYER::applyMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                          bool resetAllRenderstates, IMaterialRendererServices*) {
    bindTexturesAndStates(material, lastMaterial, resetAllRenderstates, 2);
    // Textures and basic states are already up to date here; only the combiner setup below can be
    // reused from the last material.
    if (!typeChanged(material, lastMaterial, resetAllRenderstates))
        return;
    if (selectUnit1()) {
        // Interpolates by the vertex alpha a: result = layer 0 * a + layer 1 * (1 - a). With a = 1
        // only the first layer shows, with a = 0 only the second, and a = 0.25 mixes 25% of the
        // first with 75% of the second.
        setCombine(GL_INTERPOLATE_ARB, GL_PREVIOUS_ARB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_ARB, GL_PRIMARY_COLOR_ARB);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, GL_SRC_ALPHA);
        // The outgoing alpha is the plain vertex alpha, so the alpha channels of the textures have
        // no influence on it.
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_PRIMARY_COLOR_ARB);
        selectUnit0();
    }
}

void COpenGLMaterialRenderer_SOLID_2_LAYER::unapplyMaterial() {
    if (selectUnit1()) {
        setModulate();
        // Neither setModulate nor setCombine writes operand 2, so it is handled here explicitly.
        // applyMaterial sets it to GL_SRC_ALPHA again whenever it needs the interpolation.
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, GL_SRC_COLOR);
        selectUnit0();
    }
}

// ---- lightmaps ----

void COpenGLMaterialRenderer_LIGHTMAP::applyMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                     bool resetAllRenderstates, IMaterialRendererServices*) {
    bindTexturesAndStates(material, lastMaterial, resetAllRenderstates, 2);
    if (!typeChanged(material, lastMaterial, resetAllRenderstates))
        return;
    const s32 type = material.MaterialType;
    const bool lit = type == EMT_LIGHTMAP_LIGHTING || type == EMT_LIGHTMAP_LIGHTING_M2 ||
                     type == EMT_LIGHTMAP_LIGHTING_M4;
    // The lit types multiply the base texture by the vertex colour, which carries the lighting.
    // The others replace that colour, so lights do not affect them.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, lit ? GL_MODULATE : GL_REPLACE);
    if (selectUnit1()) {
        // Multiplying can only darken before the scale is applied. The signed add computes base +
        // lightmap - 0.5, so a lightmap value of 0.5 leaves the base as it is and brighter values
        // lift it.
        setCombine(type == EMT_LIGHTMAP_ADD ? GL_ADD_SIGNED_ARB : GL_MODULATE, GL_PREVIOUS_ARB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_PREVIOUS_ARB);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, GL_PREVIOUS_ARB);
        GLfloat scale = 1.0f;
        // The scale multiplies the combined colour, which is then clamped to 1. With M2, base 0.8
        // and lightmap 0.5 give 0.8 * 0.5 * 2 = 0.8, so 0.5 is neutral; with M4 the neutral value
        // is 0.25.
        if (type == EMT_LIGHTMAP_M2 || type == EMT_LIGHTMAP_LIGHTING_M2)
            scale = 2.0f;
        else if (type == EMT_LIGHTMAP_M4 || type == EMT_LIGHTMAP_LIGHTING_M4)
            scale = 4.0f;
        // Sent even when it is 1, so that a change from an M4 type to a plain one does not keep
        // the scale of 4.
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, scale);
        selectUnit0();
    }
}

void COpenGLMaterialRenderer_LIGHTMAP::unapplyMaterial() {
    if (selectUnit1()) {
        // The scale outlives the change of mode and setCombine does not touch it. Left at 4, it
        // would brighten the next renderer that uses the combiner on unit 1, such as the detail
        // map.
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 1.0f);
        setModulate();
        selectUnit0();
    }
    // Stands outside the condition because applyMaterial changes unit 0 with or without
    // multitexturing. It runs after selectUnit0, so it reaches the right unit.
    setModulate();
}

// ---- detail map ----

void COpenGLMaterialRenderer_DETAIL_MAP::applyMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                       bool resetAllRenderstates, IMaterialRendererServices*) {
    bindTexturesAndStates(material, lastMaterial, resetAllRenderstates, 2);
    if (!typeChanged(material, lastMaterial, resetAllRenderstates))
        return;
    if (selectUnit1()) {
        // Computes base + detail - 0.5, so mid-grey detail changes nothing: detail 0.7 brightens
        // by 0.2 and 0.3 darkens by 0.2.
        setCombine(GL_ADD_SIGNED_ARB, GL_PREVIOUS_ARB, GL_TEXTURE);
        selectUnit0();
    }
}

// ---- sphere map ----

void COpenGLMaterialRenderer_SPHERE_MAP::applyMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                       bool resetAllRenderstates, IMaterialRendererServices*) {
    // Only coordinate generation is set up below. The environment of unit 0 is left alone, so this
    // type relies on the unit still modulating.
    bindTexturesAndStates(material, lastMaterial, resetAllRenderstates, 1);
    if (typeChanged(material, lastMaterial, resetAllRenderstates))
        setSphereMapGeneration(true);
}

void COpenGLMaterialRenderer_SPHERE_MAP::unapplyMaterial() {
    // Without this the next material on unit 0 would be drawn with generated coordinates instead
    // of its own.
    setSphereMapGeneration(false);
}

// ---- reflection 2 layer ----

namespace {

// Shared by the opaque and the transparent reflection renderer. With multitexturing the second
// layer is the sphere-mapped reflection, multiplied onto the first; without it the generation
// lands on the only unit, so the first layer is sphere-mapped.
void applyReflection(COpenGLDriver* driver) {
    const bool multi = driver->hasMultiTextureExtension();
    if (multi) {
        driver->extGlActiveTexture(GL_TEXTURE1_ARB);
        setCombine(GL_MODULATE, GL_PREVIOUS_ARB, GL_TEXTURE);
    }
    // Must come after the unit switch, because coordinate generation is kept per unit.
    setSphereMapGeneration(true);
    if (multi)
        driver->extGlActiveTexture(GL_TEXTURE0_ARB);
}

// Mirrors applyReflection and finds the unit by the same query. The answer must not change between
// the two calls, or generation would stay enabled on the unit that was set up.
void unapplyReflection(COpenGLDriver* driver) {
    const bool multi = driver->hasMultiTextureExtension();
    if (multi) {
        driver->extGlActiveTexture(GL_TEXTURE1_ARB);
        setModulate();
    }
    setSphereMapGeneration(false);
    if (multi)
        driver->extGlActiveTexture(GL_TEXTURE0_ARB);
}

} // namespace

void COpenGLMaterialRenderer_REFLECTION_2_LAYER::applyMaterial(const SMaterial& material,
                                                               const SMaterial& lastMaterial,
                                                               bool resetAllRenderstates, IMaterialRendererServices*) {
    bindTexturesAndStates(material, lastMaterial, resetAllRenderstates, 2);
    if (typeChanged(material, lastMaterial, resetAllRenderstates))
        applyReflection(Driver);
}

void COpenGLMaterialRenderer_REFLECTION_2_LAYER::unapplyMaterial() {
    unapplyReflection(Driver);
}

// ---- transparent add colour ----

void COpenGLMaterialRenderer_TRANSPARENT_ADD_COLOR::applyMaterial(const SMaterial& material,
                                                                  const SMaterial& lastMaterial,
                                                                  bool resetAllRenderstates,
                                                                  IMaterialRendererServices*) {
    bindTexturesAndStates(material, lastMaterial, resetAllRenderstates, 1);
    if (!typeChanged(material, lastMaterial, resetAllRenderstates))
        return;
    // Gives source + background * (1 - source). A source of 0.5 over 0.4 yields 0.5 + 0.2 = 0.7,
    // black leaves the background untouched, and the sum does not exceed 1.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    setModulate();
    glEnable(GL_BLEND);
}

void COpenGLMaterialRenderer_TRANSPARENT_ADD_COLOR::unapplyMaterial() {
    // The blend function may stay as it is, since each renderer here that enables blending also
    // sets its own factors.
    glDisable(GL_BLEND);
}

// ---- transparent alpha channel ----

void COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL::applyMaterial(const SMaterial& material,
                                                                      const SMaterial& lastMaterial,
                                                                      bool resetAllRenderstates,
                                                                      IMaterialRendererServices*) {
    bindTexturesAndStates(material, lastMaterial, resetAllRenderstates, 1);
    // The parameter is compared too because it is the alpha threshold. Two materials of this type
    // with thresholds 0.1 and 0.5 need the state sent again although the type is the same.
    if (!typeChanged(material, lastMaterial, resetAllRenderstates) &&
        material.MaterialTypeParam == lastMaterial.MaterialTypeParam)
        return;
    setCombine(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS_ARB);
    // Alpha comes from the texture alone, so vertex alpha cannot fade these surfaces.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_TEXTURE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    // The comparison is strict: with a threshold of 0.5, alpha 0.5 is dropped. A threshold of 0
    // drops only fully transparent fragments.
    glAlphaFunc(GL_GREATER, material.MaterialTypeParam);
}

void COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL::unapplyMaterial() {
    // Renderers that leave unit 0 alone expect it to modulate again.
    setModulate();
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
}

// ---- transparent alpha channel reference ----

void COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF::applyMaterial(const SMaterial& material,
                                                                          const SMaterial& lastMaterial,
                                                                          bool resetAllRenderstates,
                                                                          IMaterialRendererServices*) {
    bindTexturesAndStates(material, lastMaterial, resetAllRenderstates, 1);
    // The type check is enough here, because the threshold below is fixed and MaterialTypeParam is
    // not read.
    if (!typeChanged(material, lastMaterial, resetAllRenderstates))
        return;
    // Each fragment is either written whole or dropped. No blending is involved, so the result
    // does not depend on what was drawn behind it.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    // The texture replaces the incoming colour, so vertex colours and lighting do not show on this
    // type.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

void COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF::unapplyMaterial() {
    setModulate();
    glDisable(GL_ALPHA_TEST);
}

// ---- transparent vertex alpha ----

void COpenGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA::applyMaterial(const SMaterial& material,
                                                                     const SMaterial& lastMaterial,
                                                                     bool resetAllRenderstates,
                                                                     IMaterialRendererServices*) {
    bindTexturesAndStates(material, lastMaterial, resetAllRenderstates, 1);
    if (!typeChanged(material, lastMaterial, resetAllRenderstates))
        return;
    setCombine(GL_MODULATE, GL_PRIMARY_COLOR_ARB, GL_TEXTURE);
    // Only the vertex alpha reaches the blend stage; the alpha of the texture is ignored.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_PRIMARY_COLOR_ARB);
    // The source colour is added in full and vertex alpha only weakens the background. Source 0.5
    // with alpha 0.25 over 0.4 gives 0.5 + 0.4 * 0.75 = 0.8; alpha 0 is purely additive and alpha
    // 1 hides the background.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
}

void COpenGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA::unapplyMaterial() {
    // Leaves the unit in combiner mode but with texture * previous for colour and alpha. On unit 0
    // the previous value is the vertex colour, so this acts like plain modulation.
    setCombine(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, GL_PREVIOUS_ARB);
    glDisable(GL_BLEND);
}

// ---- transparent reflection 2 layer ----

void COpenGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER::applyMaterial(const SMaterial& material,
                                                                           const SMaterial& lastMaterial,
                                                                           bool resetAllRenderstates,
                                                                           IMaterialRendererServices*) {
    bindTexturesAndStates(material, lastMaterial, resetAllRenderstates, 2);
    if (!typeChanged(material, lastMaterial, resetAllRenderstates))
        return;
    // Sets the combiners and returns to unit 0. The blend state that follows belongs to the whole
    // context, not to a unit.
    applyReflection(Driver);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_BLEND);
}

void COpenGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER::unapplyMaterial() {
    unapplyReflection(Driver);
    glDisable(GL_BLEND);
}

// ---- one texture blend ----

void COpenGLMaterialRenderer_ONETEXTURE_BLEND::applyMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                             bool resetAllRenderstates, IMaterialRendererServices*) {
    bindTexturesAndStates(material, lastMaterial, resetAllRenderstates, 1);

    const f32 param = material.MaterialTypeParam;
    // A float holds whole numbers exactly up to 2^24, enough for three packed bytes. The value
    // 67079 is (1 << 16) | (6 << 8) | 7: scale 1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA. Zero,
    // negative, too large and NaN parameters all become 0, which selects GL_ZERO for both factors.
    const u32 packed = param > 0.0f && param < 16777216.0f ? static_cast<u32>(param) : 0u;
    const u32 modulate = (packed >> 16) & 0xFFu;
    const u32 sourceFactor = (packed >> 8) & 0xFFu;
    const u32 destFactor = packed & 0xFFu;
    // OpenGL accepts colour scales of 1, 2 and 4 only.
    const GLfloat scale = modulate == 2 ? 2.0f : modulate == 4 ? 4.0f : 1.0f;

    // Sent on each call without a type check, since the factors and the scale can differ between
    // two materials of this type.
    setCombine(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS_ARB);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, scale);
    glBlendFunc(blendFactor(sourceFactor), blendFactor(destFactor));
    glEnable(GL_ALPHA_TEST);
    // Fully transparent fragments are dropped whatever the factors are, so they do not write depth
    // either.
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_BLEND);

    // Codes 6 to 10 are the factors that read an alpha value, of the source or of the destination.
    const auto usesAlpha = [](u32 factor) { return factor >= 6 && factor <= 10; };
    if (usesAlpha(sourceFactor) || usesAlpha(destFactor)) {
        // When alpha drives the blending it is taken from the texture alone. Otherwise the other
        // branch multiplies it by the vertex alpha, where it matters only for the alpha test and
        // the stored alpha.
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GL_PRIMARY_COLOR_ARB);
    } else {
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, GL_PREVIOUS_ARB);
    }
}

void COpenGLMaterialRenderer_ONETEXTURE_BLEND::unapplyMaterial() {
    setModulate();
    // Reset by hand because neither setModulate nor setCombine touches the scale; a leftover 2 or
    // 4 would brighten the next combiner user on unit 0.
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 1.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GL_PREVIOUS_ARB);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}

// ---- registration ----

void addOpenGLMaterialRenderers(COpenGLDriver* driver) {
    if (!driver)
        return;
    // The local reference takes over the one from new and ends with the lambda, so the renderer
    // lives on through the reference held by the driver.
    const auto add = [driver](IMaterialRenderer* renderer) {
        RefPtr<IMaterialRenderer> owned = adoptRef(renderer);
        driver->addMaterialRenderer(owned.get());
    };
    // The position in this sequence is the material type number, starting at 0. Adding or moving a
    // line shifts all later types away from their E_MATERIAL_TYPE values.
    add(new COpenGLMaterialRenderer_SOLID(driver));
    add(new COpenGLMaterialRenderer_SOLID_2_LAYER(driver));
    // One object fills the seven lightmap slots, 2 to 8, and tells the types apart by MaterialType
    // when it is applied.
    RefPtr<IMaterialRenderer> lightmap = adoptRef<IMaterialRenderer>(new COpenGLMaterialRenderer_LIGHTMAP(driver));
    for (int i = 0; i < 7; ++i)
        driver->addMaterialRenderer(lightmap.get());
    add(new COpenGLMaterialRenderer_DETAIL_MAP(driver));
    add(new COpenGLMaterialRenderer_SPHERE_MAP(driver));
    add(new COpenGLMaterialRenderer_REFLECTION_2_LAYER(driver));
    add(new COpenGLMaterialRenderer_TRANSPARENT_ADD_COLOR(driver));
    add(new COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL(driver));
    add(new COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF(driver));
    add(new COpenGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA(driver));
    add(new COpenGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER(driver));

    // Each program renderer registers itself (its type number is written to the s32).
    const E_MATERIAL_TYPE bases[3] = {EMT_SOLID, EMT_TRANSPARENT_ADD_COLOR, EMT_TRANSPARENT_VERTEX_ALPHA};
    // The base renderers are looked up by type, so these loops must come after the registrations
    // above. The normal map types take slots 17 to 19, one for each base.
    for (E_MATERIAL_TYPE base : bases) {
        s32 type = -1;
        // The result of adoptRef is dropped at once, which releases the reference from new; the
        // registration made in the constructor has to keep the renderer alive.
        adoptRef(new COpenGLNormalMapRenderer(driver, type, driver->getMaterialRenderer(base)));
    }
    // Same order of bases as above, filling slots 20 to 22.
    for (E_MATERIAL_TYPE base : bases) {
        s32 type = -1;
        adoptRef(new COpenGLParallaxMapRenderer(driver, type, driver->getMaterialRenderer(base)));
    }
    // Takes the last slot, 23, so it has to stay behind the program renderers.
    add(new COpenGLMaterialRenderer_ONETEXTURE_BLEND(driver));
}

} // namespace video
} // namespace krx
