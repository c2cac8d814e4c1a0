// COpenGLDriver: the video driver that draws through OpenGL into the context a device made
// for its window. The context comes with an IContextPresenter that makes it current, presents
// frames and finds extension entry points. The driver caches render state between draws and
// implements transforms, lights, fog, vertex arrays, vertex buffer objects, 2D drawing,
// render targets, screenshots and the shader programming services; its material renderers
// set the per-material-type state.
#pragma once

#include <vector>

#include "CNullDriver.h"
#include "COpenGLExtensionHandler.h"
#include "IContextPresenter.h"
#include "IMaterialRendererServices.h"
#include "RefPtr.h"

namespace krx {
namespace video {

class COpenGLTexture;
class COpenGLFBODepthTexture;
class COpenGLSLMaterialRenderer;

// What the driver is created with (filled by the device from its creation parameters).
struct SOpenGLDriverParameters {
    core::dimension2d<s32> WindowSize = core::dimension2d<s32>(640, 480);
    u8 Bits = 16;
    u8 ZBufferBits = 16;
    bool Stencilbuffer = false;
    bool Vsync = false;
    bool AntiAlias = false;
};

class COpenGLDriver : public CNullDriver, public IMaterialRendererServices, public COpenGLExtensionHandler {
public:
    // presenter (grabbed) belongs to a context that is current on this thread.
    COpenGLDriver(const SOpenGLDriverParameters& parameters, io::IFileSystem* fileSystem,
                  IContextPresenter* presenter);
    ~COpenGLDriver() override;

    // Reads what the context offers and sets up its initial state; false (logged) on failure.
    bool initDriver();

    // ---- IVideoDriver ----
    bool beginScene(bool backBuffer = true, bool zBuffer = true, SColor color = SColor(255, 0, 0, 0),
                    void* windowId = nullptr, core::rect<s32>* sourceRect = nullptr) override;
    bool endScene() override;
    bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const override;
    void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) override;
    const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override;
    void setMaterial(const SMaterial& material) override;
    ITexture* addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name = nullptr) override;
    bool setRenderTarget(ITexture* texture, bool clearBackBuffer = true, bool clearZBuffer = true,
                         SColor color = SColor(0, 0, 0, 0)) override;
    void setViewPort(const core::rect<s32>& area) override;
    void drawPrimitives(const void* vertices, u32 vertexCount, const void* indices, u32 primitiveCount,
                        E_VERTEX_TYPE vertexType, E_PRIMITIVE_TYPE primitiveType, E_INDEX_TYPE indexType) override;
    void draw3DLine(const core::vector3df& start, const core::vector3df& end,
                    SColor color = SColor(255, 255, 255, 255)) override;
    void draw2DImage(const ITexture* texture, const core::rect<s32>& destRect, const core::rect<s32>& sourceRect,
                     const core::rect<s32>* clipRect = nullptr, const SColor* colors = nullptr,
                     bool useAlphaChannelOfTexture = false) override;
    void draw2DImage(const ITexture* texture, const core::position2di& pos,
                     const core::array<core::rect<s32>>& sourceRects, const core::array<s32>& indices,
                     s32 kerningWidth = 0, const core::rect<s32>* clipRect = nullptr,
                     SColor color = SColor(255, 255, 255, 255), bool useAlphaChannelOfTexture = false) override;
    void draw2DImage(const ITexture* texture, const core::position2di& destPos, const core::rect<s32>& sourceRect,
                     const core::rect<s32>* clipRect = nullptr, SColor color = SColor(255, 255, 255, 255),
                     bool useAlphaChannelOfTexture = false) override;
    void draw2DImage(const ITexture* texture, const core::position2di& destPos) override {
        CNullDriver::draw2DImage(texture, destPos);
    }
    void draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp, SColor colorRightUp, SColor colorLeftDown,
                         SColor colorRightDown, const core::rect<s32>* clip = nullptr) override;
    void draw2DRectangle(SColor color, const core::rect<s32>& pos, const core::rect<s32>* clip = nullptr) override;
    void draw2DLine(const core::position2di& start, const core::position2di& end,
                    SColor color = SColor(255, 255, 255, 255)) override;
    void drawPixel(u32 x, u32 y, const SColor& color) override;
    void drawShadowVolume(const core::vector3df* triangles, s32 count, bool zfail = true) override;
    void drawShadowOverlay(bool clearStencilBuffer = true, SColor leftUpEdge = SColor(255, 0, 0, 0),
                           SColor rightUpEdge = SColor(255, 0, 0, 0), SColor leftDownEdge = SColor(255, 0, 0, 0),
                           SColor rightDownEdge = SColor(255, 0, 0, 0)) override;
    void setFog(SColor color = SColor(0, 255, 255, 255), bool linearFog = true, f32 start = 50.0f, f32 end = 100.0f,
                f32 density = 0.01f, bool pixelFog = false, bool rangeFog = false) override;
    ECOLOR_FORMAT getColorFormat() const override { return ColorFormat; }
    const core::dimension2d<s32>& getCurrentRenderTargetSize() const override;
    void deleteAllDynamicLights() override;
    void addDynamicLight(const SLight& light) override;
    u32 getMaxDynamicLights() const override { return static_cast<u32>(MaxLights); }
    const wchar_t* getName() const override { return Name.charData(); }
    u32 getMaxPrimitiveCount() const override { return 0x7FFFFFFFu; }
    void handleResize(const core::dimension2d<s32>& size) override;
    E_DRIVER_TYPE getDriverType() const override { return EDT_OPENGL; }
    IGPUProgrammingServices* getShaderServices() override { return this; }
    void clearZBuffer() override;
    // The picture drawn so far when called inside a frame, else the screen; null when it
    // cannot be read back.
    IImage* captureScreen() override;
    bool setClipPlane(u32 index, const core::plane3df& plane, bool enable = false) override;
    void enableClipPlane(u32 index, bool enable) override;
    core::stringc getVendorInfo() override { return VendorName; }
    void setAmbientLight(const SColorf& color) override;

    // ---- hardware buffers ----
    bool updateHardwareBuffer(SHWBufferLink* link) override;
    SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* meshBuffer) override;
    void drawHardwareBuffer(SHWBufferLink* link) override;
    void deleteHardwareBuffer(SHWBufferLink* link) override;

    ITexture* createDeviceDependentTexture(IImage* image, const c8* name) override;
    void removeTexture(ITexture* texture) override;
    void removeAllTextures() override;

    // ---- IGPUProgrammingServices ----
    s32 addHighLevelShaderMaterial(const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName,
                                   E_VERTEX_SHADER_TYPE vsCompileTarget, const c8* pixelShaderProgram,
                                   const c8* pixelShaderEntryPointName, E_PIXEL_SHADER_TYPE psCompileTarget,
                                   IShaderConstantSetCallBack* callback = nullptr,
                                   E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) override;
    s32 addShaderMaterial(const c8* vertexShaderProgram = nullptr, const c8* pixelShaderProgram = nullptr,
                          IShaderConstantSetCallBack* callback = nullptr, E_MATERIAL_TYPE baseMaterial = EMT_SOLID,
                          s32 userData = 0) override;

    // ---- IMaterialRendererServices ----
    void setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
                              bool resetAllRenderstates) override;
    bool setVertexShaderConstant(const c8* name, const f32* floats, s32 count) override;
    // Sets ARB vertex program local parameters startRegister.. (four floats each).
    void setVertexShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) override;
    bool setPixelShaderConstant(const c8* name, const f32* floats, s32 count) override;
    // Sets ARB fragment program local parameters startRegister.. (four floats each).
    void setPixelShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) override;
    IVideoDriver* getVideoDriver() override { return this; }

    // ---- for the material renderers and textures ----

    // Binds texture (may be null: texturing off) on stage; false for a stage beyond the
    // texture units or a texture of another driver.
    bool setActiveTexture(u32 stage, const ITexture* texture);
    // Unbinds every texture unit from fromStage on; false when one could not be unbound.
    bool disableTextures(u32 fromStage = 0);
    u32 getMaxTextureUnits() const { return MaxTextureUnits; }
    f32 getMaxAnisotropy() const { return MaxAnisotropy; }
    // A depth texture that is being deleted leaves the list that render targets share.
    void removeDepthTexture(ITexture* texture);

    // ---- additions of this engine ----

    // Depth textures shared by frame-buffer render targets (one per size in use).
    u32 getDepthTextureCount() const { return static_cast<u32>(DepthTextures.size()); }
    // The render target being drawn into, or null for the screen.
    ITexture* getRenderTarget() const { return RenderTargetTexture.get(); }
    // Whether the driver offers frame-buffer objects (after disableFeature).
    bool usesFrameBufferObjects() const { return queryFeature(EVDF_FRAMEBUFFER_OBJECT); }

private:
    enum class ERenderMode { None, Mode2D, Mode3D };

    // Vertex buffer objects of one mesh buffer.
    struct SHWBufferLinkGL : public SHWBufferLink {
        explicit SHWBufferLinkGL(const scene::IMeshBuffer* meshBuffer) : SHWBufferLink(meshBuffer) {}
        GLuint VertexBuffer = 0;
        GLuint IndexBuffer = 0;
        u32 VertexBufferSize = 0;
        u32 IndexBufferSize = 0;
    };

    void genericDriverInit();
    void setRenderStates3DMode();
    void setRenderStates2DMode(bool alpha, bool texture, bool alphaChannel);
    // Loads matrix as the current OpenGL matrix (a texture matrix when isTexture).
    void loadMatrix(const core::matrix4& matrix, bool isTexture = false);
    void loadProjection();
    void loadModelView();
    // Loads matrix as the texture matrix of unit (flipped for render-target textures).
    void setTextureTransform(u32 unit, const core::matrix4& matrix, bool renderTarget);
    IMaterialRenderer* rendererFor(s32 type);
    // The renderer of the current material when it is a shading-language one.
    COpenGLSLMaterialRenderer* currentHighLevelRenderer();
    // Unbinds every unit so that the cached bindings match OpenGL again (after texture
    // creation or removal, which change bindings behind the cache).
    void invalidateTextureBindings();
    void uploadClipPlane(u32 index);
    void applyFog();
    void clearBuffers(bool backBuffer, bool zBuffer, SColor color);
    // Converts colours of vertexCount vertices (pitch bytes apart, colour at byte 24) to RGBA.
    void convertColors(const void* vertices, u32 vertexCount, u32 pitch, u8* out) const;
    const COpenGLTexture* toOpenGLTexture(const ITexture* texture) const;
    // A depth texture of size (one reference for the caller), shared when one exists.
    ITexture* getDepthTexture(const core::dimension2d<s32>& size);
    bool uploadVertices(SHWBufferLinkGL* link);
    bool uploadIndices(SHWBufferLinkGL* link);
    void setWrapMode(s32 wrap);
    // Draws one textured quad of the 2D image forms (destination already clipped).
    void emit2DQuad(const core::rect<s32>& dest, const core::rect<f32>& tcoords, const SColor* colors);
    // Clips a destination and its source rectangle; false when nothing remains.
    bool clip2DImage(core::rect<s32>& dest, core::rect<f32>& source, const core::rect<s32>* clipRect) const;

    SOpenGLDriverParameters Parameters;
    RefPtr<IContextPresenter> Presenter;
    core::stringw Name;
    core::stringc VendorName;
    ECOLOR_FORMAT ColorFormat = ECF_R8G8B8;

    core::matrix4 Matrices[ETS_COUNT];
    core::matrix4 TextureFlipMatrix;
    std::vector<u8> ColorBuffer;
    std::vector<u8> HardwareUploadBuffer;
    ERenderMode CurrentRenderMode = ERenderMode::None;
    bool ResetRenderStates = true;
    // Between beginScene and endScene: captureScreen reads the back buffer.
    bool InsideFrame = false;
    bool Transformation3DChanged = true;
    bool AntiAlias = false;
    SMaterial Material;
    SMaterial LastMaterial;
    RefPtr<ITexture> RenderTargetTexture;
    const ITexture* CurrentTexture[MATERIAL_MAX_TEXTURES] = {nullptr, nullptr, nullptr, nullptr};
    bool TextureMatrixIsIdentity[MATERIAL_MAX_TEXTURES] = {true, true, true, true};
    s32 LastSetLight = -1;
    std::vector<core::plane3df> UserClipPlanes;
    std::vector<bool> UserClipPlaneEnabled;
    core::dimension2d<s32> CurrentRendertargetSize;
    std::vector<COpenGLFBODepthTexture*> DepthTextures;
    // Array and buffer bindings currently sent, so that unchanged ones are not sent again.
    GLuint BoundArrayBuffer = 0;
    GLuint BoundElementBuffer = 0;
};

// A new OpenGL driver (owned by the caller) on presenter's current context, or null when it
// cannot be initialised.
IVideoDriver* createOpenGLDriver(const SOpenGLDriverParameters& parameters, io::IFileSystem* fileSystem,
                                 IContextPresenter* presenter);

} // namespace video
} // namespace krx
