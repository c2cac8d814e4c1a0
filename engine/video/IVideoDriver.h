// IVideoDriver: the one interface through which the engine draws: frames, transforms and
// materials, mesh buffers and primitives, 2D images and shapes, the texture cache, dynamic
// lights, fog, images and material renderers. CNullDriver implements it without output;
// concrete drivers derive from CNullDriver.
#pragma once

#include "EDriverFeatures.h"
#include "EDriverTypes.h"
#include "IImage.h"
#include "IReferenceCounted.h"
#include "ITexture.h"
#include "S3DVertex.h"
#include "SExposedVideoData.h"
#include "SLight.h"
#include "SMaterial.h"
#include "SVertexIndex.h"
#include "CMatrix4.h"
#include "aabbox3d.h"
#include "krxArray.h"
#include "krxString.h"
#include "plane3d.h"
#include "rect.h"
#include "triangle3d.h"

namespace krx {
namespace io {
class IReadFile;
class IWriteFile;
class IAttributes;
} // namespace io
namespace scene {
class IMeshBuffer;
class IMeshManipulator;
} // namespace scene

namespace video {

class IGPUProgrammingServices;
class IImageLoader;
class IImageWriter;
class IMaterialRenderer;

// The matrices a driver keeps.
enum E_TRANSFORMATION_STATE : s32 {
    ETS_VIEW = 0,
    ETS_WORLD = 1,
    ETS_PROJECTION = 2,
    ETS_TEXTURE_0 = 3,
    ETS_TEXTURE_1 = 4,
    ETS_TEXTURE_2 = 5,
    ETS_TEXTURE_3 = 6,
    ETS_COUNT = 7
};

// Texture creation options (bits). The first four exclude each other.
enum E_TEXTURE_CREATION_FLAG : u32 {
    ETCF_ALWAYS_16_BIT = 1,
    ETCF_ALWAYS_32_BIT = 2,
    ETCF_OPTIMIZED_FOR_QUALITY = 4,
    ETCF_OPTIMIZED_FOR_SPEED = 8,
    ETCF_CREATE_MIP_MAPS = 16,
    ETCF_NO_ALPHA_CHANNEL = 32
};

// How drawPrimitives joins vertices (the OpenGL numbering).
enum E_PRIMITIVE_TYPE : s32 {
    EPT_POINTS = 0,
    EPT_LINE_STRIP = 1,
    EPT_LINE_LOOP = 2,
    EPT_LINES = 3,
    EPT_TRIANGLE_STRIP = 4,
    EPT_TRIANGLE_FAN = 5,
    EPT_TRIANGLES = 6,
    EPT_QUAD_STRIP = 7,
    EPT_QUADS = 8,
    EPT_POLYGON = 9,
    EPT_POINT_SPRITES = 10
};

class IVideoDriver : public virtual IReferenceCounted {
public:
    // ---- Frames ----

    // Starts a frame, clearing the requested buffers to color. windowId and sourceRect
    // (may be null) choose another target window and the part of the frame to show.
    virtual bool beginScene(bool backBuffer = true, bool zBuffer = true, SColor color = SColor(255, 0, 0, 0),
                            void* windowId = nullptr, core::rect<s32>* sourceRect = nullptr) = 0;
    // Ends and presents the frame; counts it for the frame statistics.
    virtual bool endScene() = 0;

    // True when the driver supports feature and it has not been disabled.
    virtual bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const = 0;
    // Switches a feature off (flag true) or back on.
    virtual void disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag = true) = 0;
    // True when the device was lost and resources must be recreated.
    virtual bool checkDriverReset() = 0;

    virtual void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) = 0;
    virtual const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const = 0;
    // The material for the following draw calls.
    virtual void setMaterial(const SMaterial& material) = 0;

    // ---- Textures (the cache owns them; results are borrowed) ----

    // The cached texture of the file's name, or one loaded from the file; null on failure.
    virtual ITexture* getTexture(io::IReadFile* file) = 0;
    virtual ITexture* getTexture(const core::stringc& fileName) = 0;
    // The cached texture of that name (absolute or as given), or one loaded from the file.
    virtual ITexture* getTexture(const c8* fileName) = 0;
    // The cached texture at index (in name order), or null.
    virtual ITexture* getTextureByIndex(u32 index) = 0;
    virtual u32 getTextureCount() const = 0;
    // Gives a cached texture a new name (kept as given).
    virtual void renameTexture(ITexture* texture, const c8* newName) = 0;
    // A texture made from image and cached under name; null when either is null.
    virtual ITexture* addTexture(const c8* name, IImage* image) = 0;
    // An empty texture of size and format cached under name; null for a null name.
    virtual ITexture* addTexture(const core::dimension2d<s32>& size, const c8* name,
                                 ECOLOR_FORMAT format = ECF_A8R8G8B8) = 0;
    // A texture that can be rendered into, cached; null when unsupported.
    virtual ITexture* addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name = nullptr) = 0;
    // Old form of addRenderTargetTexture; the result carries an extra reference for the caller.
    virtual ITexture* createRenderTargetTexture(const core::dimension2d<s32>& size) = 0;
    // Removes texture from the cache, releasing the cache's reference.
    virtual void removeTexture(ITexture* texture) = 0;
    virtual void removeAllTextures() = 0;

    // ---- Hardware buffers ----

    // Forgets the hardware copy of a mesh buffer.
    virtual void removeHardwareBuffer(const scene::IMeshBuffer* meshBuffer) = 0;
    virtual void removeAllHardwareBuffers() = 0;

    // ---- Texture processing ----

    // Makes every pixel equal to the pixel at pixelPosition transparent, all others opaque.
    virtual void applyColorKey(ITexture* texture, core::position2di pixelPosition) = 0;
    // Makes every pixel of color transparent, all others opaque.
    virtual void applyColorKey(ITexture* texture, SColor color) = 0;
    // Turns a height map into a normal map (height kept in alpha).
    virtual void convertToNormalMap(ITexture* texture, f32 amplitude = 1.0f) = 0;

    // ---- Render target and view port ----

    // Renders into texture from now on (null: the frame buffer); false on failure.
    virtual bool setRenderTarget(ITexture* texture, bool clearBackBuffer = true, bool clearZBuffer = true,
                                 SColor color = SColor(0, 0, 0, 0)) = 0;
    virtual void setViewPort(const core::rect<s32>& area) = 0;
    virtual const core::rect<s32>& getViewPort() const = 0;

    // ---- 3D drawing ----

    // Draws primitiveCount primitives of vertices joined by indices.
    virtual void drawPrimitives(const void* vertices, u32 vertexCount, const void* indices, u32 primitiveCount,
                                E_VERTEX_TYPE vertexType, E_PRIMITIVE_TYPE primitiveType,
                                E_INDEX_TYPE indexType) = 0;
    virtual void drawTriangleList(const S3DVertexTangents* vertices, u32 vertexCount, const u16* indices,
                                  u32 triangleCount) = 0;
    virtual void drawTriangleList(const S3DVertex2TCoords* vertices, u32 vertexCount, const u16* indices,
                                  u32 triangleCount) = 0;
    virtual void drawTriangleList(const S3DVertex* vertices, u32 vertexCount, const u16* indices,
                                  u32 triangleCount) = 0;
    virtual void drawTriangleFan(const S3DVertex2TCoords* vertices, u32 vertexCount, const u16* indices,
                                 u32 triangleCount) = 0;
    virtual void drawTriangleFan(const S3DVertex* vertices, u32 vertexCount, const u16* indices,
                                 u32 triangleCount) = 0;
    // A line in world space with the current world transformation.
    virtual void draw3DLine(const core::vector3df& start, const core::vector3df& end,
                            SColor color = SColor(255, 255, 255, 255)) = 0;
    // The outline of a triangle.
    virtual void draw3DTriangle(const core::triangle3df& triangle, SColor color = SColor(255, 255, 255, 255)) = 0;
    // The twelve edges of a box.
    virtual void draw3DBox(const core::aabbox3df& box, SColor color = SColor(255, 255, 255, 255)) = 0;

    // ---- 2D drawing ----

    // sourceRect of texture stretched into destRect, with optional corner colours (four, or null).
    virtual void draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
                             const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect = nullptr,
                             const SColor* colors = nullptr, bool useAlphaChannelOfTexture = false) = 0;
    // The indexed source rectangles side by side from pos (text from a font sheet).
    virtual void draw2DImage(const ITexture* texture, const core::position2di& pos,
                             const core::array<core::rect<s32>>& sourceRects, const core::array<s32>& indices,
                             s32 kerningWidth = 0, const core::rect<s32>* clipRect = nullptr,
                             SColor color = SColor(255, 255, 255, 255), bool useAlphaChannelOfTexture = false) = 0;
    // sourceRect of texture unscaled at destPos.
    virtual void draw2DImage(const ITexture* texture, const core::position2di& destPos,
                             const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect = nullptr,
                             SColor color = SColor(255, 255, 255, 255), bool useAlphaChannelOfTexture = false) = 0;
    // The whole texture at destPos.
    virtual void draw2DImage(const ITexture* texture, const core::position2di& destPos) = 0;
    // A rectangle shaded between four corner colours.
    virtual void draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp, SColor colorRightUp,
                                 SColor colorLeftDown, SColor colorRightDown,
                                 const core::rect<s32>* clip = nullptr) = 0;
    // A rectangle of one colour.
    virtual void draw2DRectangle(SColor color, const core::rect<s32>& pos, const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw2DLine(const core::position2di& start, const core::position2di& end,
                            SColor color = SColor(255, 255, 255, 255)) = 0;
    // One pixel of the current render target (nothing outside it).
    virtual void drawPixel(u32 x, u32 y, const SColor& color) = 0;
    // The outline of a regular polygon with vertexCount corners.
    virtual void draw2DPolygon(core::position2di center, f32 radius, SColor color = SColor(100, 255, 255, 255),
                               s32 vertexCount = 10) = 0;

    // ---- Shadows ----

    // Draws count triangle corners of a shadow volume into the stencil buffer.
    virtual void drawShadowVolume(const core::vector3df* triangles, s32 count, bool zfail = true) = 0;
    // Darkens the stencilled area with a shaded rectangle over the whole screen.
    virtual void drawShadowOverlay(bool clearStencilBuffer = true, SColor leftUpEdge = SColor(255, 0, 0, 0),
                                   SColor rightUpEdge = SColor(255, 0, 0, 0),
                                   SColor leftDownEdge = SColor(255, 0, 0, 0),
                                   SColor rightDownEdge = SColor(255, 0, 0, 0)) = 0;

    // Draws a mesh buffer with the current material (through a hardware copy when it has one).
    virtual void drawMeshBuffer(const scene::IMeshBuffer* meshBuffer) = 0;

    // ---- Fog, formats, statistics ----

    virtual void setFog(SColor color = SColor(0, 255, 255, 255), bool linearFog = true, f32 start = 50.0f,
                        f32 end = 100.0f, f32 density = 0.01f, bool pixelFog = false, bool rangeFog = false) = 0;
    // The format of the frame buffer.
    virtual ECOLOR_FORMAT getColorFormat() const = 0;
    virtual const core::dimension2d<s32>& getScreenSize() const = 0;
    virtual const core::dimension2d<s32>& getCurrentRenderTargetSize() const = 0;
    // Frames per second, measured over periods of 1.5 seconds.
    virtual s32 getFPS() const = 0;
    // Primitives drawn: param 0 the last frame, 1 average per second, 2 total since start.
    virtual u32 getPrimitivesDrawn(u32 param = 0) const = 0;

    // ---- Dynamic lights ----

    virtual void deleteAllDynamicLights() = 0;
    virtual void addDynamicLight(const SLight& light) = 0;
    // How many lights the driver applies at most.
    virtual u32 getMaxDynamicLights() const = 0;
    virtual u32 getDynamicLightCount() const = 0;
    // The light at index, or null.
    virtual const SLight* getDynamicLight(u32 index) const = 0;

    // The driver's name, e.g. "Krellix NullDevice".
    virtual const wchar_t* getName() const = 0;

    // ---- Images ----

    // Adds a loader (grabbed) asked after the built-in ones.
    virtual void addImageLoader(IImageLoader* loader) = 0;
    // Adds a writer (grabbed).
    virtual void addImageWriter(IImageWriter* writer) = 0;
    // The most primitives one drawPrimitives call may draw.
    virtual u32 getMaxPrimitiveCount() const = 0;
    // Sets or clears a texture creation option (the exclusive ones clear each other).
    virtual void setTextureOption(E_TEXTURE_CREATION_FLAG flag, bool enabled = true) = 0;
    virtual bool getTextureOption(E_TEXTURE_CREATION_FLAG flag) const = 0;
    // A new image (owned by the caller) read by the first loader that can, or null.
    virtual IImage* createImageFromFile(io::IReadFile* file) = 0;
    virtual IImage* createImageFromFile(const c8* fileName) = 0;
    // Writes image with the first writer that accepts the file name; false when none did.
    virtual bool writeImageToFile(IImage* image, io::IWriteFile* file, u32 param = 0) = 0;
    virtual bool writeImageToFile(IImage* image, const c8* fileName, u32 param = 0) = 0;
    // A new image over (ownForeignMemory) or copied from data.
    virtual IImage* createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data,
                                        bool ownForeignMemory = false, bool deleteMemoryWhenDropped = true) = 0;
    // A copy of the part of imageToCopy at pos of the given size.
    virtual IImage* createImage(IImage* imageToCopy, const core::position2di& pos,
                                const core::dimension2d<s32>& size) = 0;
    // A copy of imageToCopy converted to format.
    virtual IImage* createImage(ECOLOR_FORMAT format, IImage* imageToCopy) = 0;
    // An empty image.
    virtual IImage* createImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size) = 0;

    // The window's client area changed size.
    virtual void handleResize(const core::dimension2d<s32>& size) = 0;

    // ---- Material renderers ----

    // Appends renderer (grabbed) under name; returns its material type, or -1 for null.
    virtual s32 addMaterialRenderer(IMaterialRenderer* renderer, const c8* name = nullptr) = 0;
    virtual IMaterialRenderer* getMaterialRenderer(u32 index) = 0;
    virtual u32 getMaterialRendererCount() const = 0;
    // Null when index is out of range.
    virtual const c8* getMaterialRendererName(u32 index) const = 0;
    // Renames an added renderer (the built-in names stay).
    virtual void setMaterialRendererName(s32 index, const c8* name) = 0;

    // A new attribute set (owned by the caller) describing material.
    virtual io::IAttributes* materialToAttributes(const SMaterial& material) = 0;
    // Reads the material attributes of attributes into material.
    virtual void materialFromAttributes(SMaterial& material, io::IAttributes* attributes) = 0;

    // ---- Miscellaneous ----

    virtual const SExposedVideoData& getNativeHandles() = 0;
    virtual E_DRIVER_TYPE getDriverType() const = 0;
    // Shader services, or null when the driver has none.
    virtual IGPUProgrammingServices* getShaderServices() = 0;
    // Borrowed; null until the scene layer has installed one.
    virtual scene::IMeshManipulator* getMeshManipulator() = 0;
    virtual void clearZBuffer() = 0;
    // A new image (owned by the caller) of the frame buffer, or null.
    virtual IImage* captureScreen() = 0;
    // The cached texture of that name (case ignored), or null; loads nothing.
    virtual ITexture* findTexture(const c8* fileName) = 0;
    // Sets a user clip plane; false when the index is not supported.
    virtual bool setClipPlane(u32 index, const core::plane3df& plane, bool enable = false) = 0;
    virtual void enableClipPlane(u32 index, bool enable) = 0;
    virtual core::stringc getVendorInfo() = 0;
    virtual void setAmbientLight(const SColorf& color) = 0;
    // Lets transparent materials write depth.
    virtual void setAllowZWriteOnTransparent(bool flag) = 0;
    // Marks the drawing of 2D text (used by drivers that need special text states).
    virtual void setText2DMode(bool enabled) = 0;
    // A directory that texture names may be relative to.
    virtual void setTextureBaseDirectory(const c8* directory) = 0;
    virtual const core::stringc& getTextureBaseDirectory() const = 0;
};

} // namespace video
} // namespace krx
