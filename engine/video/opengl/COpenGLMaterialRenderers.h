// The fixed-function material renderers of the OpenGL driver: one class per built-in material
// type (one for the whole lightmap family), each turning a material into texture-unit
// bindings, texture-environment combiners, blending and alpha testing.
#pragma once

#include "IMaterialRenderer.h"

namespace krx {
namespace video {

class COpenGLDriver;

// Registers every built-in material renderer, in material-type order (24 of them).
void addOpenGLMaterialRenderers(COpenGLDriver* driver);

// Base of the fixed-function renderers: binds the layers' textures on the units a renderer
// uses, unbinds the others and applies the basic render states.
class COpenGLMaterialRenderer : public IMaterialRenderer {
public:
    explicit COpenGLMaterialRenderer(COpenGLDriver* driver) : Driver(driver) {}

protected:
    // Units from unitCount on are unbound, layer i bound on unit i below it (the highest first),
    // then the basic render states of material are applied.
    void bindTexturesAndStates(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                               u32 unitCount) const;
    // Whether the texture environment has to be sent again.
    static bool typeChanged(const SMaterial& material, const SMaterial& lastMaterial, bool reset) {
        return reset || material.MaterialType != lastMaterial.MaterialType;
    }
    // Selects unit 1 (true) when multitexturing is available; selectUnit0 goes back.
    bool selectUnit1() const;
    void selectUnit0() const;

    COpenGLDriver* Driver;
};

class COpenGLMaterialRenderer_SOLID : public COpenGLMaterialRenderer {
public:
    using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
};

class COpenGLMaterialRenderer_SOLID_2_LAYER : public COpenGLMaterialRenderer {
public:
    using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
    void unapplyMaterial() override;
};

// All seven lightmap types; the type picks replace or modulate on unit 0, add-signed or
// modulate on unit 1 and the colour scale.
class COpenGLMaterialRenderer_LIGHTMAP : public COpenGLMaterialRenderer {
public:
    using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
    void unapplyMaterial() override;
};

class COpenGLMaterialRenderer_DETAIL_MAP : public COpenGLMaterialRenderer {
public:
    using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
};

class COpenGLMaterialRenderer_SPHERE_MAP : public COpenGLMaterialRenderer {
public:
    using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
    void unapplyMaterial() override;
};

class COpenGLMaterialRenderer_REFLECTION_2_LAYER : public COpenGLMaterialRenderer {
public:
    using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
    void unapplyMaterial() override;
};

class COpenGLMaterialRenderer_TRANSPARENT_ADD_COLOR : public COpenGLMaterialRenderer {
public:
    using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
    void unapplyMaterial() override;
    bool isTransparent() const override { return true; }
};

// Blends by the texture's alpha; fragments whose alpha is not above MaterialTypeParam are dropped.
class COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL : public COpenGLMaterialRenderer {
public:
    using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
    void unapplyMaterial() override;
    bool isTransparent() const override { return true; }
};

class COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF : public COpenGLMaterialRenderer {
public:
    using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
    void unapplyMaterial() override;
};

class COpenGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA : public COpenGLMaterialRenderer {
public:
    using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
    void unapplyMaterial() override;
    bool isTransparent() const override { return true; }
};

class COpenGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER : public COpenGLMaterialRenderer {
public:
    using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
    void unapplyMaterial() override;
    bool isTransparent() const override { return true; }
};

// MaterialTypeParam packs (modulate << 16) | (source factor << 8) | destination factor.
class COpenGLMaterialRenderer_ONETEXTURE_BLEND : public COpenGLMaterialRenderer {
public:
    using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
    void unapplyMaterial() override;
};

} // namespace video
} // namespace krx
