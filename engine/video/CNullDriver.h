// CNullDriver: the device-independent part of every video driver: texture cache, image
// loaders and writers, dynamic lights, material renderer table, fog settings, hardware-buffer
// bookkeeping, frame statistics, colour keys, normal maps and material attributes. It draws
// nothing itself; as a driver of its own it is the null driver.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "CFPSCounter.h"
#include "EHardwareBufferFlags.h"
#include "IFileSystem.h"
#include "IGPUProgrammingServices.h"
#include "IImageLoader.h"
#include "IImageWriter.h"
#include "IMaterialRenderer.h"
#include "IMeshManipulator.h"
#include "IVideoDriver.h"
#include "RefPtr.h"

namespace krx {
namespace video {

class CNullDriver : public IVideoDriver, public IGPUProgrammingServices {
public:
    // A mesh buffer's copy in video memory. Concrete drivers derive their own links from it.
    struct SHWBufferLink {
        explicit SHWBufferLink(const scene::IMeshBuffer* meshBuffer);
        virtual ~SHWBufferLink();
        SHWBufferLink(const SHWBufferLink&) = delete;
        SHWBufferLink& operator=(const SHWBufferLink&) = delete;

        // The buffer (a reference is held while the link exists).
        const scene::IMeshBuffer* MeshBuffer;
        // The buffer's change counters at the last upload.
        u32 VertexChangeCount = 0;
        u32 IndexChangeCount = 0;
        // Frames since the link was last drawn.
        u32 LastUsed = 0;
        scene::E_HARDWARE_MAPPING VertexMapping = scene::EHM_NEVER;
        scene::E_HARDWARE_MAPPING IndexMapping = scene::EHM_NEVER;
    };

    // Frames a link may stay undrawn before it is deleted.
    static constexpr u32 HARDWARE_BUFFER_MAX_UNUSED_FRAMES = 20000;
    // Mesh buffers with fewer vertices are drawn from memory.
    static constexpr u32 HARDWARE_BUFFER_MIN_VERTICES = 500;

    // fileSystem (grabbed, may be null) opens texture and image files.
    CNullDriver(io::IFileSystem* fileSystem, const core::dimension2d<s32>& screenSize);
    // Concrete drivers must call removeAllHardwareBuffers() in their own destructor so that
    // their deleteHardwareBuffer override frees the API objects.
    ~CNullDriver() override;

    CNullDriver(const CNullDriver&) = delete;
    CNullDriver& operator=(const CNullDriver&) = delete;

    // ---- IVideoDriver ----
    bool beginScene(bool backBuffer = true, bool zBuffer = true, SColor color = SColor(255, 0, 0, 0),
                    void* windowId = nullptr, core::rect<s32>* sourceRect = nullptr) override;
    bool endScene() override;
    bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const override;
    void disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag = true) override;
    bool checkDriverReset() override { return false; }
    void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) override;
    const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override;
    void setMaterial(const SMaterial& material) override;
    ITexture* getTexture(io::IReadFile* file) override;
    ITexture* getTexture(const core::stringc& fileName) override;
    ITexture* getTexture(const c8* fileName) override;
    ITexture* getTextureByIndex(u32 index) override;
    u32 getTextureCount() const override;
    void renameTexture(ITexture* texture, const c8* newName) override;
    ITexture* addTexture(const c8* name, IImage* image) override;
    ITexture* addTexture(const core::dimension2d<s32>& size, const c8* name,
                         ECOLOR_FORMAT format = ECF_A8R8G8B8) override;
    ITexture* addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name = nullptr) override;
    ITexture* createRenderTargetTexture(const core::dimension2d<s32>& size) override;
    void removeTexture(ITexture* texture) override;
    void removeAllTextures() override;
    void removeHardwareBuffer(const scene::IMeshBuffer* meshBuffer) override;
    void removeAllHardwareBuffers() override;
    void applyColorKey(ITexture* texture, core::position2di pixelPosition) override;
    void applyColorKey(ITexture* texture, SColor color) override;
    void convertToNormalMap(ITexture* texture, f32 amplitude = 1.0f) override;
    bool setRenderTarget(ITexture* texture, bool clearBackBuffer = true, bool clearZBuffer = true,
                         SColor color = SColor(0, 0, 0, 0)) override;
    void setViewPort(const core::rect<s32>& area) override;
    const core::rect<s32>& getViewPort() const override;
    void drawPrimitives(const void* vertices, u32 vertexCount, const void* indices, u32 primitiveCount,
                        E_VERTEX_TYPE vertexType, E_PRIMITIVE_TYPE primitiveType, E_INDEX_TYPE indexType) override;
    void drawTriangleList(const S3DVertexTangents* vertices, u32 vertexCount, const u16* indices,
                          u32 triangleCount) override;
    void drawTriangleList(const S3DVertex2TCoords* vertices, u32 vertexCount, const u16* indices,
                          u32 triangleCount) override;
    void drawTriangleList(const S3DVertex* vertices, u32 vertexCount, const u16* indices,
                          u32 triangleCount) override;
    void drawTriangleFan(const S3DVertex2TCoords* vertices, u32 vertexCount, const u16* indices,
                         u32 triangleCount) override;
    void drawTriangleFan(const S3DVertex* vertices, u32 vertexCount, const u16* indices,
                         u32 triangleCount) override;
    void draw3DLine(const core::vector3df& start, const core::vector3df& end,
                    SColor color = SColor(255, 255, 255, 255)) override;
    void draw3DTriangle(const core::triangle3df& triangle, SColor color = SColor(255, 255, 255, 255)) override;
    void draw3DBox(const core::aabbox3df& box, SColor color = SColor(255, 255, 255, 255)) override;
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
    void draw2DImage(const ITexture* texture, const core::position2di& destPos) override;
    void draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp, SColor colorRightUp, SColor colorLeftDown,
                         SColor colorRightDown, const core::rect<s32>* clip = nullptr) override;
    void draw2DRectangle(SColor color, const core::rect<s32>& pos, const core::rect<s32>* clip = nullptr) override;
    void draw2DLine(const core::position2di& start, const core::position2di& end,
                    SColor color = SColor(255, 255, 255, 255)) override;
    void drawPixel(u32 x, u32 y, const SColor& color) override;
    void draw2DPolygon(core::position2di center, f32 radius, SColor color = SColor(100, 255, 255, 255),
                       s32 vertexCount = 10) override;
    void drawShadowVolume(const core::vector3df* triangles, s32 count, bool zfail = true) override;
    void drawShadowOverlay(bool clearStencilBuffer = true, SColor leftUpEdge = SColor(255, 0, 0, 0),
                           SColor rightUpEdge = SColor(255, 0, 0, 0), SColor leftDownEdge = SColor(255, 0, 0, 0),
                           SColor rightDownEdge = SColor(255, 0, 0, 0)) override;
    void drawMeshBuffer(const scene::IMeshBuffer* meshBuffer) override;
    void setFog(SColor color = SColor(0, 255, 255, 255), bool linearFog = true, f32 start = 50.0f, f32 end = 100.0f,
                f32 density = 0.01f, bool pixelFog = false, bool rangeFog = false) override;
    ECOLOR_FORMAT getColorFormat() const override { return ECF_R5G6B5; }
    const core::dimension2d<s32>& getScreenSize() const override { return ScreenSize; }
    const core::dimension2d<s32>& getCurrentRenderTargetSize() const override { return ScreenSize; }
    s32 getFPS() const override { return FPSCounter.getFPS(); }
    u32 getPrimitivesDrawn(u32 param = 0) const override;
    void deleteAllDynamicLights() override;
    void addDynamicLight(const SLight& light) override;
    u32 getMaxDynamicLights() const override { return 0; }
    u32 getDynamicLightCount() const override { return static_cast<u32>(Lights.size()); }
    const SLight* getDynamicLight(u32 index) const override;
    const wchar_t* getName() const override { return L"Krellix NullDevice"; }
    void addImageLoader(IImageLoader* loader) override;
    void addImageWriter(IImageWriter* writer) override;
    u32 getMaxPrimitiveCount() const override { return 0xFFFFFFFFu; }
    void setTextureOption(E_TEXTURE_CREATION_FLAG flag, bool enabled = true) override;
    bool getTextureOption(E_TEXTURE_CREATION_FLAG flag) const override;
    IImage* createImageFromFile(io::IReadFile* file) override;
    IImage* createImageFromFile(const c8* fileName) override;
    bool writeImageToFile(IImage* image, io::IWriteFile* file, u32 param = 0) override;
    bool writeImageToFile(IImage* image, const c8* fileName, u32 param = 0) override;
    IImage* createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data,
                                bool ownForeignMemory = false, bool deleteMemoryWhenDropped = true) override;
    IImage* createImage(IImage* imageToCopy, const core::position2di& pos,
                        const core::dimension2d<s32>& size) override;
    IImage* createImage(ECOLOR_FORMAT format, IImage* imageToCopy) override;
    IImage* createImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size) override;
    void handleResize(const core::dimension2d<s32>& size) override;
    s32 addMaterialRenderer(IMaterialRenderer* renderer, const c8* name = nullptr) override;
    IMaterialRenderer* getMaterialRenderer(u32 index) override;
    u32 getMaterialRendererCount() const override { return static_cast<u32>(MaterialRenderers.size()); }
    const c8* getMaterialRendererName(u32 index) const override;
    void setMaterialRendererName(s32 index, const c8* name) override;
    io::IAttributes* materialToAttributes(const SMaterial& material) override;
    void materialFromAttributes(SMaterial& material, io::IAttributes* attributes) override;
    const SExposedVideoData& getNativeHandles() override { return ExposedData; }
    E_DRIVER_TYPE getDriverType() const override { return EDT_NULL; }
    IGPUProgrammingServices* getShaderServices() override { return nullptr; }
    scene::IMeshManipulator* getMeshManipulator() override { return MeshManipulator.get(); }
    void clearZBuffer() override {}
    IImage* captureScreen() override { return nullptr; }
    ITexture* findTexture(const c8* fileName) override;
    bool setClipPlane(u32 index, const core::plane3df& plane, bool enable = false) override;
    void enableClipPlane(u32 index, bool enable) override;
    core::stringc getVendorInfo() override { return "Not available on this driver."; }
    void setAmbientLight(const SColorf& color) override;
    void setAllowZWriteOnTransparent(bool flag) override { AllowZWriteOnTransparent = flag; }
    void setText2DMode(bool enabled) override { Text2DMode = enabled; }
    void setTextureBaseDirectory(const c8* directory) override { TextureBaseDirectory = directory ? directory : ""; }
    const core::stringc& getTextureBaseDirectory() const override { return TextureBaseDirectory; }

    // ---- IGPUProgrammingServices: no shaders here; every add logs and returns -1 ----
    s32 addHighLevelShaderMaterial(const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName,
                                   E_VERTEX_SHADER_TYPE vsCompileTarget, const c8* pixelShaderProgram,
                                   const c8* pixelShaderEntryPointName, E_PIXEL_SHADER_TYPE psCompileTarget,
                                   IShaderConstantSetCallBack* callback = nullptr,
                                   E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) override;
    s32 addHighLevelShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
                                            const c8* vertexShaderEntryPointName,
                                            E_VERTEX_SHADER_TYPE vsCompileTarget,
                                            const c8* pixelShaderProgramFileName,
                                            const c8* pixelShaderEntryPointName,
                                            E_PIXEL_SHADER_TYPE psCompileTarget,
                                            IShaderConstantSetCallBack* callback = nullptr,
                                            E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) override;
    s32 addHighLevelShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram, const c8* vertexShaderEntryPointName,
                                            E_VERTEX_SHADER_TYPE vsCompileTarget, io::IReadFile* pixelShaderProgram,
                                            const c8* pixelShaderEntryPointName,
                                            E_PIXEL_SHADER_TYPE psCompileTarget,
                                            IShaderConstantSetCallBack* callback = nullptr,
                                            E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) override;
    s32 addShaderMaterial(const c8* vertexShaderProgram = nullptr, const c8* pixelShaderProgram = nullptr,
                          IShaderConstantSetCallBack* callback = nullptr, E_MATERIAL_TYPE baseMaterial = EMT_SOLID,
                          s32 userData = 0) override;
    s32 addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram, io::IReadFile* pixelShaderProgram,
                                   IShaderConstantSetCallBack* callback = nullptr,
                                   E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) override;
    s32 addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName, const c8* pixelShaderProgramFileName,
                                   IShaderConstantSetCallBack* callback = nullptr,
                                   E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) override;

    // ---- Hardware buffers (concrete drivers override the API parts) ----

    // The link of a mesh buffer, made on first use; null for a null buffer, one for which a
    // hardware copy is not recommended, or when the driver makes no links.
    SHWBufferLink* getBufferLink(const scene::IMeshBuffer* meshBuffer);
    // Uploads changed data; false when nothing could be uploaded.
    virtual bool updateHardwareBuffer(SHWBufferLink* link);
    // A new link (owned by the driver once getBufferLink stores it) or null.
    virtual SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* meshBuffer);
    // Draws a link; implementations reset its LastUsed counter.
    virtual void drawHardwareBuffer(SHWBufferLink* link);
    // Ages every link by one frame and deletes those unused for too long.
    void updateAllHardwareBuffers();
    // Removes link from the map and deletes it.
    virtual void deleteHardwareBuffer(SHWBufferLink* link);
    // True for buffers with a mapping hint other than "never" and at least 500 vertices.
    virtual bool isHardwareBufferRecommended(const scene::IMeshBuffer* meshBuffer);
    u32 getHardwareBufferCount() const { return static_cast<u32>(HWBufferMap.size()); }

    // A new texture (owned by the caller) made from image; here a software texture.
    virtual ITexture* createDeviceDependentTexture(IImage* image, const c8* name);

    // ---- Additions of this engine ----

    // Installs the mesh manipulator (grabbed) that getMeshManipulator returns.
    void setMeshManipulator(scene::IMeshManipulator* manipulator);
    // Replaces the clock of the frame statistics (milliseconds, monotonic) and starts a new
    // measuring period on it.
    void setRealTimeSource(std::function<u32()> source);
    // The stored fog values.
    void getFog(SColor& color, bool& linearFog, f32& start, f32& end, f32& density, bool& pixelFog,
                bool& rangeFog) const;
    bool getAllowZWriteOnTransparent() const { return AllowZWriteOnTransparent; }
    bool getText2DMode() const { return Text2DMode; }
    io::IFileSystem* getFileSystem() const { return FileSystem.get(); }

protected:
    // Adds a texture to the cache (grabbing it) and keeps the cache sorted.
    void addToTextureCache(ITexture* texture);
    // Loads a texture from an open file, named after the file; null on failure.
    ITexture* loadTextureFromFile(io::IReadFile* file);
    // Sorts the cache by name when needed.
    void sortTextureCache();
    // False (with the logged error) when primitiveCount exceeds getMaxPrimitiveCount();
    // concrete drivers check this before drawing.
    bool checkPrimitiveCount(u32 primitiveCount) const;
    // True unless the feature was switched off with disableFeature.
    bool isFeatureEnabled(E_VIDEO_DRIVER_FEATURE feature) const {
        return feature >= 0 && feature < EVDF_COUNT && FeatureEnabled[feature];
    }
    // Milliseconds of the frame-statistics clock.
    u32 getRealTime() const;

    struct SMaterialRendererEntry {
        core::stringc Name;
        RefPtr<IMaterialRenderer> Renderer;
    };

    std::vector<RefPtr<ITexture>> Textures;
    bool TexturesSorted = true;
    std::vector<RefPtr<IImageLoader>> SurfaceLoader;
    std::vector<RefPtr<IImageWriter>> SurfaceWriter;
    std::vector<SLight> Lights;
    std::vector<SMaterialRendererEntry> MaterialRenderers;
    std::map<const scene::IMeshBuffer*, SHWBufferLink*> HWBufferMap;
    RefPtr<io::IFileSystem> FileSystem;
    RefPtr<scene::IMeshManipulator> MeshManipulator;
    core::rect<s32> ViewPort;
    core::dimension2d<s32> ScreenSize;
    core::matrix4 TransformationMatrix;
    CFPSCounter FPSCounter;
    u32 PrimitivesDrawn = 0;
    u32 TextureCreationFlags = 0;
    f32 FogStart = 50.0f;
    f32 FogEnd = 100.0f;
    f32 FogDensity = 0.01f;
    SColor FogColor = SColor(0x00FFFFFF);
    bool LinearFog = true;
    bool PixelFog = false;
    bool RangeFog = false;
    bool AllowZWriteOnTransparent = false;
    SExposedVideoData ExposedData;
    bool Text2DMode = false;
    core::stringc TextureBaseDirectory;
    bool FeatureEnabled[EVDF_COUNT];
    std::function<u32()> RealTimeSource;
};

// A null driver with the 24 built-in material types registered (as do-nothing renderers).
// Owned by the caller.
IVideoDriver* createNullDriver(io::IFileSystem* fileSystem, const core::dimension2d<s32>& screenSize);

} // namespace video
} // namespace krx
