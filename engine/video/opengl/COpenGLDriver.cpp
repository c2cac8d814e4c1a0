// The OpenGL driver: initialisation, frames, transforms, materials and the cached render
// states, texture binding, lights, fog, view port, clip planes. Drawing is in
// COpenGLDriverDraw.cpp, render targets and screenshots in COpenGLDriverTargets.cpp.
#include "COpenGLDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "COpenGLMaterialRenderers.h"
#include "COpenGLTexture.h"
#include "krxLog.h"

namespace krx {
namespace video {

namespace {

// A 2D texture transform: rotation r (radians) about centre, then translation and scale.
core::matrix4 buildTextureTransform(f32 r, const core::vector2df& center, const core::vector2df& translate,
                                    const core::vector2df& scale) {
    const f32 c = std::cos(r);
    const f32 s = std::sin(r);
    core::matrix4 m;
    f32* M = m.pointer();
    for (u32 i = 0; i < 16; ++i)
        M[i] = 0.0f;
    M[0] = c * scale.X;
    M[1] = s * scale.Y;
    M[4] = -s * scale.X;
    M[5] = c * scale.Y;
    // The translation goes into M[8] and M[9], not into M[12] and M[13], which stay zero.
    // loadMatrix relies on this when it is told that the matrix is a texture matrix.
    M[8] = c * scale.X * center.X - s * center.Y + translate.X;
    M[9] = s * scale.Y * center.X + c * center.Y + translate.Y;
    M[10] = 1.0f;
    M[15] = 1.0f;
    return m;
}

// Scales each 0..255 channel to 0..1 in the order red, green, blue, alpha that GL expects: 255
// gives 1.0 and 51 gives 0.2.
void toGLColor(SColor color, GLfloat out[4]) {
    const f32 inv = 1.0f / 255.0f;
    out[0] = static_cast<f32>(color.getRed()) * inv;
    out[1] = static_cast<f32>(color.getGreen()) * inv;
    out[2] = static_cast<f32>(color.getBlue()) * inv;
    out[3] = static_cast<f32>(color.getAlpha()) * inv;
}

// The four types for which setBasicRenderStates holds back depth writes unless
// AllowZWriteOnTransparent is set. EMT_TRANSPARENT_ALPHA_CHANNEL_REF is not among them, so with
// ZWriteEnable set it does write depth.
bool isTransparentForDepthWrites(s32 type) {
    return type == EMT_TRANSPARENT_ADD_COLOR || type == EMT_TRANSPARENT_ALPHA_CHANNEL ||
           type == EMT_TRANSPARENT_VERTEX_ALPHA || type == EMT_TRANSPARENT_REFLECTION_2_LAYER;
}

} // namespace

// The body makes no GL call, because the context need not be current yet; initDriver does the GL
// set-up. The driver holds its own reference to the presenter, so the context outlives the GL
// objects released in the destructor.
COpenGLDriver::COpenGLDriver(const SOpenGLDriverParameters& parameters, io::IFileSystem* fileSystem,
                             IContextPresenter* presenter)
    : CNullDriver(fileSystem, parameters.WindowSize), Parameters(parameters),
      Presenter(RefPtr<IContextPresenter>::grab(presenter)), Name(L"OpenGL"), AntiAlias(parameters.AntiAlias) {
    setDebugName("COpenGLDriver");
    // With angle 0, scale (1, -1) and translation (0, 1) this maps v to 1 - v, so 0.25 becomes
    // 0.75. setTextureTransform applies it to render target textures.
    TextureFlipMatrix = buildTextureTransform(0.0f, core::vector2df(0.0f, 0.0f), core::vector2df(0.0f, 1.0f),
                                              core::vector2df(1.0f, -1.0f));
}

COpenGLDriver::~COpenGLDriver() {
    // GL objects can be deleted only while their context is current, so this comes before the
    // releases below.
    if (Presenter)
        Presenter->makeCurrent();
    RenderTargetTexture.reset();
    removeAllHardwareBuffers();
    removeAllTextures();
    MaterialRenderers.clear();
}

// ---- initialisation ----

bool COpenGLDriver::initDriver() {
    if (!Presenter || !Presenter->makeCurrent()) {
        os::log("Cannot activate GL rendering context", ELL_ERROR);
        return false;
    }

    // The colour format follows from the bits the context really has: 8 red bits with alpha give
    // ECF_A8R8G8B8, 5 red bits without alpha give ECF_R5G6B5.
    GLint redBits = 0;
    GLint alphaBits = 0;
    glGetIntegerv(GL_RED_BITS, &redBits);
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    if (alphaBits > 0)
        ColorFormat = redBits >= 8 ? ECF_A8R8G8B8 : ECF_A1R5G5B5;
    else
        ColorFormat = redBits >= 8 ? ECF_R8G8B8 : ECF_R5G6B5;

    // Needs the context made current above, since it reads GL strings and limits.
    genericDriverInit();
    Presenter->setSwapInterval(Parameters.Vsync ? 1 : 0);
    return true;
}

// The order of the steps matters. The limits found in step 2 give the number of clip planes in
// step 6, and the renderers added in step 7 are the ones that setRenderStates3DMode looks up in
// step 8.
void COpenGLDriver::genericDriverInit() {
    // 1. Name, renderer and vendor.
    core::stringc name = "OpenGL ";
    if (const c8* version = reinterpret_cast<const c8*>(glGetString(GL_VERSION)))
        name += version;
    // The prefix "OpenGL " is 7 characters long, so the search starts at the version text and cuts
    // whatever follows its first blank: "OpenGL 4.6.0 Vendor" becomes "OpenGL 4.6.0". Without a
    // blank the whole text stays.
    const s32 blank = name.findNext(' ', 7);
    if (blank > 0)
        name = name.substring(0, blank);
    Name = name;
    core::stringc message = "Using renderer: ";
    message += name;
    os::log(message.charData(), ELL_INFORMATION);
    const c8* renderer = reinterpret_cast<const c8*>(glGetString(GL_RENDERER));
    const c8* vendor = reinterpret_cast<const c8*>(glGetString(GL_VENDOR));
    os::log(renderer ? renderer : "", vendor ? vendor : "", ELL_INFORMATION);
    VendorName = vendor ? vendor : "";

    // 2. Extensions and limits.
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    // Stencil is reported as present only if it was asked for and the context has stencil bits.
    initExtensions(Presenter.get(), Parameters.Stencilbuffer && stencilBits > 0);

    // 3. Shading language.
    if (queryFeature(EVDF_ARB_GLSL)) {
        c8 text[32];
        // The version is held as major times 100 plus minor, so 330 is printed as 3.30.
        std::snprintf(text, sizeof(text), "%u.%u", ShaderLanguageVersion / 100u, ShaderLanguageVersion % 100u);
        os::log("GLSL version", text, ELL_INFORMATION);
    } else {
        os::log("GLSL not available.", ELL_INFORMATION);
    }

    // 4. Fixed state.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glViewport(0, 0, ScreenSize.Width, ScreenSize.Height);
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    if (FeatureAvailable[KRX_EXT_separate_specular_color])
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glClearDepth(1.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glDepthFunc(GL_LEQUAL);
    // Clockwise triangles are front faces, the reverse of the GL default. The culling modes in
    // setBasicRenderStates depend on this setting.
    glFrontFace(GL_CW);

    // 5. Anti-aliasing.
    if (AntiAlias) {
        if (MultiSamplingExtension)
            glEnable(GL_MULTISAMPLE_ARB);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        glEnable(GL_LINE_SMOOTH);
    }

    // 6. User clip planes, all off.
    UserClipPlanes.assign(MaxUserClipPlanes, core::plane3df(core::vector3df(0.0f, 1.0f, 0.0f), 0.0f));
    // The size of these two arrays is also the limit against which setClipPlane and
    // enableClipPlane check an index.
    UserClipPlaneEnabled.assign(MaxUserClipPlanes, false);

    // 7. Material renderers.
    addOpenGLMaterialRenderers(this);

    // 8. Initial render states and fog.
    setRenderStates3DMode();
    glAlphaFunc(GL_GREATER, 0.0f);
    applyFog();
}

// ---- frames ----

void COpenGLDriver::clearBuffers(bool backBuffer, bool zBuffer, SColor color) {
    // Collects the buffers to clear so that one glClear handles them together; with neither asked
    // for, nothing is cleared.
    GLbitfield mask = 0;
    if (backBuffer) {
        GLfloat c[4];
        toGLColor(color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    // Clearing needs depth writing on; the last material's depth-write state is put back after,
    // so that the state cache stays true to it (a transparent material whose ZWriteEnable is set
    // still writes no depth).
    GLboolean depthWrites = GL_TRUE;
    if (zBuffer) {
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask)
        glClear(mask);
    if (zBuffer)
        glDepthMask(depthWrites);
}

bool COpenGLDriver::beginScene(bool backBuffer, bool zBuffer, SColor color, void* windowId,
                               core::rect<s32>* sourceRect) {
    // The frame goes on even when the context cannot be made current: that is only logged, and the
    // result is true in every case.
    CNullDriver::beginScene(backBuffer, zBuffer, color, windowId, sourceRect);
    InsideFrame = true;
    if (windowId) {
        // Drawing into other windows is not offered; the device's own context is made current.
        if (!Presenter || !Presenter->makeCurrent())
            os::log("Could not resize", ELL_INFORMATION);
        else if (!RenderTargetTexture)
            glViewport(0, 0, ScreenSize.Width, ScreenSize.Height);
    }
    clearBuffers(backBuffer, zBuffer, color);
    return true;
}

// Returns false when there is no presenter or the swap fails; the frame is closed and the commands
// are flushed in either case.
bool COpenGLDriver::endScene() {
    CNullDriver::endScene();
    InsideFrame = false;
    glFlush();
    return Presenter && Presenter->swapBuffers();
}

// A feature counts only if it is both left enabled in the driver and supported by the GL context.
bool COpenGLDriver::queryFeature(E_VIDEO_DRIVER_FEATURE feature) const {
    return isFeatureEnabled(feature) && COpenGLExtensionHandler::queryFeature(feature);
}

// ---- transforms ----

void COpenGLDriver::loadMatrix(const core::matrix4& matrix, bool isTexture) {
    if (!isTexture) {
        glLoadMatrixf(matrix.pointer());
        return;
    }
    // GL expands a texture coordinate pair to (s, t, 0, 1), so an offset takes effect only in
    // elements 12 and 13. The engine keeps it in M[8] and M[9], and it is moved here. For the flip
    // matrix, M[5] = -1 and M[9] = 1 give t' = 1 - t.
    const f32* M = matrix.pointer();
    GLfloat gl[16] = {M[0], M[1], 0.0f, 0.0f, M[4], M[5], 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, M[8], M[9], 0.0f, 1.0f};
    glLoadMatrixf(gl);
}

void COpenGLDriver::loadModelView() {
    glMatrixMode(GL_MODELVIEW);
    // The world matrix is applied to a vertex first, then the view matrix. GL has a single matrix
    // for both, so a change of either one reloads the product.
    loadMatrix(Matrices[ETS_VIEW] * Matrices[ETS_WORLD]);
}

void COpenGLDriver::loadProjection() {
    glMatrixMode(GL_PROJECTION);
    // The sign of element 12 is changed in a copy, so getTransform still returns the matrix as the
    // caller set it.
    core::matrix4 projection = Matrices[ETS_PROJECTION];
    projection[12] = -projection[12];
    loadMatrix(projection);
}

void COpenGLDriver::setTextureTransform(u32 unit, const core::matrix4& matrix, bool renderTarget) {
    if (unit >= MaxTextureUnits || (unit > 0 && !MultiTextureExtension))
        return;
    // A render target needs the flip even when its own matrix is the identity, so it never takes
    // the short way. Other matrices are sent again on each call; only a repeated identity is
    // skipped.
    const bool identity = !renderTarget && matrix.isIdentityMatrix();
    if (identity && TextureMatrixIsIdentity[unit])
        return;
    // GL keeps a separate texture matrix for each unit and changes that of the active one, so the
    // unit is selected first.
    if (MultiTextureExtension)
        extGlActiveTexture(GL_TEXTURE0_ARB + unit);
    glMatrixMode(GL_TEXTURE);
    if (identity)
        glLoadIdentity();
    else
        loadMatrix(renderTarget ? TextureFlipMatrix * matrix : matrix, true);
    // Must match what was just loaded, or a later identity would be skipped while another matrix
    // is still in place.
    TextureMatrixIsIdentity[unit] = identity;
}

void COpenGLDriver::setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) {
    if (state < 0 || state >= ETS_COUNT)
        return;
    Matrices[state] = matrix;
    Transformation3DChanged = true;
    switch (state) {
    case ETS_VIEW:
    case ETS_WORLD:
        loadModelView();
        // GL converts a clip plane to eye space with the model-view matrix current at the time of
        // the call. Enabled planes are therefore sent again after each change; disabled ones are
        // sent when they are switched on.
        for (u32 i = 0; i < UserClipPlanes.size(); ++i)
            if (UserClipPlaneEnabled[i])
                uploadClipPlane(i);
        break;
    case ETS_PROJECTION: loadProjection(); break;
    default: {
        // The states left over are the texture matrices, numbered from ETS_TEXTURE_0. A unit
        // beyond the material's layers is treated as having no texture bound, which also keeps the
        // index into CurrentTexture in range.
        const u32 unit = static_cast<u32>(state - ETS_TEXTURE_0);
        const ITexture* bound = unit < MATERIAL_MAX_TEXTURES ? CurrentTexture[unit] : nullptr;
        setTextureTransform(unit, matrix, bound && bound->isRenderTarget());
        break;
    }
    }
}

// The result refers to the driver's own matrix, so it changes with the next setTransform of that
// state; copy it to restore it later.
const core::matrix4& COpenGLDriver::getTransform(E_TRANSFORMATION_STATE state) const {
    if (state < 0 || state >= ETS_COUNT)
        return TransformationMatrix;
    return Matrices[state];
}

// ---- materials and render states ----

void COpenGLDriver::setMaterial(const SMaterial& material) {
    // Only the texture matrices are sent at once. The other states wait until
    // setRenderStates3DMode compares Material with LastMaterial, so setting several materials
    // without drawing costs few GL calls.
    Material = material;
    for (s32 i = static_cast<s32>(MaxTextureUnits) - 1; i >= 0; --i) {
        const u32 unit = static_cast<u32>(i);
        const ITexture* texture = material.getTexture(unit);
        setTextureTransform(unit, material.getTextureMatrix(unit), texture && texture->isRenderTarget());
    }
}

// The material type is the index into MaterialRenderers. A negative or too large type gives null,
// which the callers check: type 24 is valid only after a renderer has been added to the 24
// built-in ones.
IMaterialRenderer* COpenGLDriver::rendererFor(s32 type) {
    return type >= 0 && static_cast<u32>(type) < MaterialRenderers.size()
               ? MaterialRenderers[static_cast<u32>(type)].Renderer.get()
               : nullptr;
}

void COpenGLDriver::setRenderStates3DMode() {
    // Coming from another mode, the matrices and blend states in GL are not those of 3D drawing.
    // They are put back, and the reset flag makes the material be sent in full even if it equals
    // the last one.
    if (CurrentRenderMode != ERenderMode::Mode3D) {
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        loadModelView();
        loadProjection();
        // 2D drawing left an identity texture matrix on the first unit.
        const ITexture* texture = Material.getTexture(0);
        setTextureTransform(0, Material.getTextureMatrix(0), texture && texture->isRenderTarget());
        ResetRenderStates = true;
    }

    if (ResetRenderStates || LastMaterial != Material) {
        // The old renderer undoes its states before the new one sets its own. It is left alone
        // when only other fields of the material differ.
        if (LastMaterial.MaterialType != Material.MaterialType)
            if (IMaterialRenderer* last = rendererFor(LastMaterial.MaterialType))
                last->unapplyMaterial();
        if (IMaterialRenderer* current = rendererFor(Material.MaterialType))
            current->applyMaterial(Material, LastMaterial, ResetRenderStates, this);
        // Stored after applyMaterial, which needs the previous material to find out what changed.
        LastMaterial = Material;
        ResetRenderStates = false;
    }

    // Runs on every call, even when the material was unchanged and nothing was applied above.
    if (IMaterialRenderer* current = rendererFor(Material.MaterialType))
        current->prepareDraw(this, EVT_STANDARD);
    CurrentRenderMode = ERenderMode::Mode3D;
}

// Changes the texture bound to the active unit, so the caller selects the unit first. Version
// holds major times 100 plus minor (104 is 1.4). A mode that the context lacks falls back to
// GL_CLAMP or, for mirroring, to GL_REPEAT; unknown values also repeat.
void COpenGLDriver::setWrapMode(s32 wrap) {
    GLint mode = GL_REPEAT;
    switch (wrap) {
    case ETC_CLAMP: mode = GL_CLAMP; break;
    case ETC_CLAMP_TO_EDGE:
        mode = (Version >= 102 || FeatureAvailable[KRX_SGIS_texture_edge_clamp]) ? GL_CLAMP_TO_EDGE : GL_CLAMP;
        break;
    case ETC_CLAMP_TO_BORDER:
        mode = (Version > 102 || FeatureAvailable[KRX_ARB_texture_border_clamp] ||
                FeatureAvailable[KRX_SGIS_texture_border_clamp])
                   ? GL_CLAMP_TO_BORDER
                   : GL_CLAMP;
        break;
    case ETC_MIRROR:
        mode = (Version >= 104 || FeatureAvailable[KRX_ARB_texture_mirrored_repeat]) ? GL_MIRRORED_REPEAT : GL_REPEAT;
        break;
    default: break;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

// Sends the states in which material differs from last; reset sends them all, for when GL may not
// match last. Textures must be bound before the call, as the filter loop passes over units that
// hold another texture.
void COpenGLDriver::setBasicRenderStates(const SMaterial& material, const SMaterial& last, bool reset) {
    if (reset || last.AmbientColor != material.AmbientColor || last.DiffuseColor != material.DiffuseColor ||
        last.SpecularColor != material.SpecularColor || last.EmissiveColor != material.EmissiveColor ||
        last.Shininess != material.Shininess) {
        GLfloat color[4];
        toGLColor(material.AmbientColor, color);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, color);
        toGLColor(material.DiffuseColor, color);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, color);
        toGLColor(material.EmissiveColor, color);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, color);
        // Zero shininess means no highlight: specular is set to black and the separate specular
        // colour is switched off. Otherwise the exponent is clamped to the range GL accepts, so
        // 200 becomes 128.
        if (material.Shininess != 0.0f) {
            toGLColor(material.SpecularColor, color);
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, color);
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(std::max(material.Shininess, 0.0f), 128.0f));
            if (FeatureAvailable[KRX_EXT_separate_specular_color])
                glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
        } else {
            const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
            if (FeatureAvailable[KRX_EXT_separate_specular_color])
                glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
        }
    }

    // Filters and wrap modes belong to the bound textures, so they are sent every time.
    const u32 units = MultiTextureExtension ? MaxTextureUnits : 1;
    for (u32 i = 0; i < units; ++i) {
        const ITexture* texture = material.getTexture(i);
        // glTexParameter changes whatever texture is bound, so a unit that does not hold this
        // material's texture is skipped; otherwise the settings would end up on a different
        // texture.
        if (!texture || CurrentTexture[i] != texture)
            continue;
        if (MultiTextureExtension)
            extGlActiveTexture(GL_TEXTURE0_ARB + i);
        const SMaterialLayer& layer = material.TextureLayer[i];
        const bool linear = layer.BilinearFilter || layer.TrilinearFilter;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
        // Mipmap filters are used only if the texture has mipmaps, because GL treats a texture
        // without them as incomplete under such a filter. Trilinear wins over bilinear when both
        // are set.
        if (texture->hasMipMaps())
            minFilter = layer.TrilinearFilter ? GL_LINEAR_MIPMAP_LINEAR
                        : layer.BilinearFilter ? GL_LINEAR_MIPMAP_NEAREST
                                               : GL_NEAREST_MIPMAP_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        // The value stays with the texture object, so it is set back to 1 when the layer does not
        // ask for anisotropic filtering.
        if (AnisotropyExtension)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, layer.AnisotropicFilter ? MaxAnisotropy : 1.0f);
        setWrapMode(layer.TextureWrap);
    }

    // Wireframe wins when both switches are set.
    if (reset || last.Wireframe != material.Wireframe || last.PointCloud != material.PointCloud)
        glPolygonMode(GL_FRONT_AND_BACK, material.Wireframe ? GL_LINE : material.PointCloud ? GL_POINT : GL_FILL);

    if (reset || last.GouraudShading != material.GouraudShading)
        glShadeModel(material.GouraudShading ? GL_SMOOTH : GL_FLAT);

    if (reset || last.Lighting != material.Lighting) {
        if (material.Lighting)
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
    }

    if (reset || last.ZBuffer != material.ZBuffer) {
        // 0 switches the test off, 2 passes only equal depth, and any other value, such as the
        // default 1, passes nearer or equal depth.
        switch (material.ZBuffer) {
        case 0: glDisable(GL_DEPTH_TEST); break;
        case 2:
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_EQUAL);
            break;
        default:
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            break;
        }
    }

    // Sent on every call without a comparison, since the result also depends on
    // AllowZWriteOnTransparent, which is not part of the material and can change while the
    // material stays the same.
    const bool depthWrite = material.ZWriteEnable &&
                            (AllowZWriteOnTransparent || !isTransparentForDepthWrites(material.MaterialType));
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);

    if (reset || last.BackfaceCulling != material.BackfaceCulling ||
        last.FrontfaceCulling != material.FrontfaceCulling) {
        // With both switches set GL drops all polygons, but still draws lines and points.
        if (material.BackfaceCulling && material.FrontfaceCulling) {
            glCullFace(GL_FRONT_AND_BACK);
            glEnable(GL_CULL_FACE);
        } else if (material.BackfaceCulling) {
            glCullFace(GL_BACK);
            glEnable(GL_CULL_FACE);
        } else if (material.FrontfaceCulling) {
            glCullFace(GL_FRONT);
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }

    if (reset || last.FogEnable != material.FogEnable) {
        if (material.FogEnable)
            glEnable(GL_FOG);
        else
            glDisable(GL_FOG);
    }

    if (reset || last.NormalizeNormals != material.NormalizeNormals) {
        if (material.NormalizeNormals)
            glEnable(GL_NORMALIZE);
        else
            glDisable(GL_NORMALIZE);
    }

    if (reset || last.Thickness != material.Thickness) {
        // GL rejects a size or width of zero or less, so such values are replaced by 1.
        const f32 thickness = material.Thickness > 0.0f ? material.Thickness : 1.0f;
        glPointSize(thickness);
        glLineWidth(thickness);
    }

    // Leaves unit 0 active for code that does not select a unit itself.
    if (MultiTextureExtension)
        extGlActiveTexture(GL_TEXTURE0_ARB);
}

// ---- textures ----

const COpenGLTexture* COpenGLDriver::toOpenGLTexture(const ITexture* texture) const {
    // Null for a missing texture, one of another driver type or one of another class;
    // setActiveTexture refuses the last two with an error.
    if (!texture || texture->getDriverType() != EDT_OPENGL)
        return nullptr;
    return dynamic_cast<const COpenGLTexture*>(texture);
}

bool COpenGLDriver::setActiveTexture(u32 stage, const ITexture* texture) {
    if (stage >= MaxTextureUnits || (stage > 0 && !MultiTextureExtension))
        return false;
    // CurrentTexture mirrors what GL has bound, so binding the same texture again costs nothing.
    // Code that changes bindings directly must call invalidateTextureBindings, or this test will
    // skip a bind that is needed.
    if (CurrentTexture[stage] == texture)
        return true;
    if (MultiTextureExtension)
        extGlActiveTexture(GL_TEXTURE0_ARB + stage);
    if (!texture) {
        CurrentTexture[stage] = nullptr;
        glDisable(GL_TEXTURE_2D);
        return true;
    }
    const COpenGLTexture* glTexture = toOpenGLTexture(texture);
    // The unit is switched off and the cache entry cleared, so the cache still agrees with GL
    // after the failure.
    if (!glTexture) {
        CurrentTexture[stage] = nullptr;
        glDisable(GL_TEXTURE_2D);
        os::log("Fatal Error: Tried to set a texture not owned by this driver.", ELL_ERROR);
        return false;
    }
    CurrentTexture[stage] = texture;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, glTexture->getOpenGLTextureName());
    return true;
}

bool COpenGLDriver::disableTextures(u32 fromStage) {
    // The units are all visited even after a failure. A unit above 0 that is refused for lack of
    // multitexturing does not count as one, because it could not hold a texture anyway.
    bool result = true;
    for (u32 i = fromStage; i < MaxTextureUnits; ++i)
        result &= setActiveTexture(i, nullptr) || (i > 0 && !MultiTextureExtension);
    return result;
}

// Brings GL and the cache to a known empty state. Without clearing the pointers, a new texture
// allocated at the address of a deleted one would look as if it were already bound.
void COpenGLDriver::invalidateTextureBindings() {
    const u32 units = MultiTextureExtension ? MaxTextureUnits : 1;
    for (u32 i = 0; i < units; ++i) {
        if (MultiTextureExtension)
            extGlActiveTexture(GL_TEXTURE0_ARB + i);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        CurrentTexture[i] = nullptr;
    }
    if (MultiTextureExtension)
        extGlActiveTexture(GL_TEXTURE0_ARB);
    ResetRenderStates = true;
}

ITexture* COpenGLDriver::createDeviceDependentTexture(IImage* image, const c8* name) {
    // Work on a new texture can change GL bindings without the cache knowing, so the cache is
    // emptied afterwards. The caller receives the newly created object.
    ITexture* texture = new COpenGLTexture(image, name, this);
    invalidateTextureBindings();
    return texture;
}

void COpenGLDriver::removeTexture(ITexture* texture) {
    CNullDriver::removeTexture(texture);
    invalidateTextureBindings();
}

void COpenGLDriver::removeAllTextures() {
    CNullDriver::removeAllTextures();
    invalidateTextureBindings();
}

// ---- lights ----

void COpenGLDriver::deleteAllDynamicLights() {
    // LastSetLight is the highest GL light in use, -1 for none: with 2, lights 0 to 2 are switched
    // off; with -1 the loop does not run.
    for (s32 i = 0; i <= LastSetLight; ++i)
        glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
    LastSetLight = -1;
    CNullDriver::deleteAllDynamicLights();
}

void COpenGLDriver::addDynamicLight(const SLight& light) {
    // A light beyond the number GL offers is dropped without a message and is not stored either.
    if (static_cast<s32>(Lights.size()) >= MaxLights || LastSetLight + 1 >= MaxLights)
        return;

    // GL transforms a light's position and direction by the model-view matrix current at the call.
    // With an identity world matrix, world space values are right. The view must therefore be set
    // before lights are added, and callers must set their world matrix again afterwards.
    setTransform(ETS_WORLD, core::matrix4());
    ++LastSetLight;
    CNullDriver::addDynamicLight(light);
    const GLenum id = GL_LIGHT0 + static_cast<GLenum>(LastSetLight);

    GLfloat data[4];
    switch (light.Type) {
    case ELT_SPOT:
        data[0] = light.Direction.X;
        data[1] = light.Direction.Y;
        data[2] = light.Direction.Z;
        data[3] = 0.0f;
        glLightfv(id, GL_SPOT_DIRECTION, data);
        data[0] = light.Position.X;
        data[1] = light.Position.Y;
        data[2] = light.Position.Z;
        // A fourth component of 1 makes this a position; 0, as for directional lights below, makes
        // it a direction.
        data[3] = 1.0f;
        glLightfv(id, GL_POSITION, data);
        glLightf(id, GL_SPOT_EXPONENT, std::min(std::max(light.Falloff, 0.0f), 128.0f));
        // GL accepts a cut-off of 0 to 90 degrees, measured from the axis to the edge of the cone,
        // or the special value 180 for no cone, which the other light types use.
        glLightf(id, GL_SPOT_CUTOFF, std::min(std::max(light.OuterCone, 0.0f), 90.0f));
        break;
    case ELT_DIRECTIONAL:
        // GL wants the direction towards the light, the engine stores the direction in which it
        // shines: (0, 0, 1) is sent as (0, 0, -1).
        data[0] = -light.Direction.X;
        data[1] = -light.Direction.Y;
        data[2] = -light.Direction.Z;
        data[3] = 0.0f;
        glLightfv(id, GL_POSITION, data);
        glLightf(id, GL_SPOT_EXPONENT, 0.0f);
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        break;
    // Any type other than spot or directional is treated as a point light.
    default:
        data[0] = light.Position.X;
        data[1] = light.Position.Y;
        data[2] = light.Position.Z;
        data[3] = 1.0f;
        glLightfv(id, GL_POSITION, data);
        glLightf(id, GL_SPOT_EXPONENT, 0.0f);
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        break;
    }

    auto color = [](const SColorf& c, GLfloat out[4]) {
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
    };
    color(light.DiffuseColor, data);
    glLightfv(id, GL_DIFFUSE, data);
    color(light.SpecularColor, data);
    glLightfv(id, GL_SPECULAR, data);
    color(light.AmbientColor, data);
    glLightfv(id, GL_AMBIENT, data);
    // GL divides the light by X + Y * d + Z * d * d at distance d and rejects negative factors.
    // The default (1, 0, 0) gives no fall-off; Radius is not sent to GL here.
    glLightf(id, GL_CONSTANT_ATTENUATION, std::max(light.Attenuation.X, 0.0f));
    glLightf(id, GL_LINEAR_ATTENUATION, std::max(light.Attenuation.Y, 0.0f));
    glLightf(id, GL_QUADRATIC_ATTENUATION, std::max(light.Attenuation.Z, 0.0f));
    glEnable(id);
}

void COpenGLDriver::setAmbientLight(const SColorf& color) {
    const GLfloat data[4] = {color.r, color.g, color.b, color.a};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, data);
}

// ---- fog ----

void COpenGLDriver::applyFog() {
    // Linear fog uses start and end, exponential fog uses the density, so only the values of the
    // chosen mode are sent below. Whether fog is drawn at all is decided by each material's
    // FogEnable.
    glFogi(GL_FOG_MODE, LinearFog ? GL_LINEAR : GL_EXP);
    if (Version >= 104)
        glFogi(GL_FOG_COORDINATE_SOURCE, GL_FRAGMENT_DEPTH);
    if (LinearFog) {
        glFogf(GL_FOG_START, FogStart);
        glFogf(GL_FOG_END, FogEnd);
    } else {
        glFogf(GL_FOG_DENSITY, std::max(FogDensity, 0.0f));
    }
    glHint(GL_FOG_HINT, PixelFog ? GL_NICEST : GL_FASTEST);
    GLfloat color[4];
    toGLColor(FogColor, color);
    glFogfv(GL_FOG_COLOR, color);
}

void COpenGLDriver::setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density, bool pixelFog,
                           bool rangeFog) {
    // The base class takes the values first, because applyFog has no parameters and reads them
    // from the driver's fields.
    CNullDriver::setFog(color, linearFog, start, end, density, pixelFog, rangeFog);
    applyFog();
}

// ---- view port, depth buffer, clip planes, resizing ----

void COpenGLDriver::setViewPort(const core::rect<s32>& area) {
    core::rect<s32> viewPort = area;
    const core::dimension2d<s32>& target = getCurrentRenderTargetSize();
    viewPort.clipAgainst(core::rect<s32>(0, 0, target.Width, target.Height));
    // GL counts y from the bottom, the engine from the top: with a target height of 600 and a
    // lower edge at 200, the view port starts at y = 400. An area that is empty after clipping
    // leaves the GL view port as it was, though ViewPort still records it.
    if (viewPort.getWidth() > 0 && viewPort.getHeight() > 0)
        glViewport(viewPort.UpperLeftCorner.X, target.Height - viewPort.LowerRightCorner.Y, viewPort.getWidth(),
                   viewPort.getHeight());
    ViewPort = viewPort;
}

void COpenGLDriver::clearZBuffer() {
    // glClear leaves the depth buffer untouched while depth writing is off, so writing is switched
    // on for the clear and the former state is put back.
    GLboolean enabled = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &enabled);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthMask(enabled);
}

// GL keeps the points where Normal * p + D is not negative: normal (0, 1, 0) with D = -5 keeps y
// >= 5. The plane is read in the space of the model-view matrix current at the call.
void COpenGLDriver::uploadClipPlane(u32 index) {
    const core::plane3df& plane = UserClipPlanes[index];
    const GLdouble equation[4] = {plane.Normal.X, plane.Normal.Y, plane.Normal.Z, plane.D};
    glClipPlane(GL_CLIP_PLANE0 + index, equation);
}

bool COpenGLDriver::setClipPlane(u32 index, const core::plane3df& plane, bool enable) {
    if (index >= UserClipPlanes.size())
        return false;
    UserClipPlanes[index] = plane;
    // enableClipPlane uploads a plane only when it goes from off to on, so new values for a plane
    // that is already on have to be sent here.
    if (enable && UserClipPlaneEnabled[index])
        uploadClipPlane(index);
    enableClipPlane(index, enable);
    return true;
}

void COpenGLDriver::enableClipPlane(u32 index, bool enable) {
    if (index >= UserClipPlanes.size())
        return;
    if (!enable) {
        glDisable(GL_CLIP_PLANE0 + index);
    } else if (!UserClipPlaneEnabled[index]) {
        // Sent on enabling because the plane or the matrices may have changed while it was off and
        // no upload took place.
        uploadClipPlane(index);
        glEnable(GL_CLIP_PLANE0 + index);
    }
    UserClipPlaneEnabled[index] = enable;
}

void COpenGLDriver::handleResize(const core::dimension2d<s32>& size) {
    CNullDriver::handleResize(size);
    glViewport(0, 0, size.Width, size.Height);
    Transformation3DChanged = true;
}

const core::dimension2d<s32>& COpenGLDriver::getCurrentRenderTargetSize() const {
    // A width of 0 means that no render target is set, so the window size applies.
    return CurrentRendertargetSize.Width == 0 ? ScreenSize : CurrentRendertargetSize;
}

} // namespace video
} // namespace krx
