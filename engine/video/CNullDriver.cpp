// CNullDriver: construction, frames, texture cache, images, lights, material renderers,
// hardware-buffer bookkeeping and the generic drawing helpers. Colour keys, normal maps and
// material attributes are in CNullDriverTextures.cpp and CNullDriverMaterials.cpp.
#include "CNullDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "CImage.h"
#include "CSoftwareTexture.h"
#include "IFileSystem.h"
#include "IImageLoader.h"
#include "IImageWriter.h"
#include "IMaterialRenderer.h"
#include "IMeshBuffer.h"
#include "IReadFile.h"
#include "IWriteFile.h"
#include "krxImageCodecs.h"
#include "krxLog.h"

namespace krx {
namespace video {

namespace {

// Orders cache entries by name.
bool textureNameLess(const RefPtr<ITexture>& a, const RefPtr<ITexture>& b) { return a->getName() < b->getName(); }

// Turning on one of these through setTextureOption turns off the other three; flags outside the
// mask are independent.
constexpr u32 EXCLUSIVE_TEXTURE_FLAGS =
    ETCF_ALWAYS_16_BIT | ETCF_ALWAYS_32_BIT | ETCF_OPTIMIZED_FOR_QUALITY | ETCF_OPTIMIZED_FOR_SPEED;

// A material renderer that sets no state (the null driver's built-in types).
class CNullMaterialRenderer : public IMaterialRenderer {};

} // namespace

// The link holds a reference because HWBufferMap is keyed by the raw pointer. The mesh buffer
// therefore cannot be destroyed while its link exists.
CNullDriver::SHWBufferLink::SHWBufferLink(const scene::IMeshBuffer* meshBuffer) : MeshBuffer(meshBuffer) {
    if (MeshBuffer)
        MeshBuffer->addReference();
}

CNullDriver::SHWBufferLink::~SHWBufferLink() {
    if (MeshBuffer)
        MeshBuffer->releaseReference();
}

CNullDriver::CNullDriver(io::IFileSystem* fileSystem, const core::dimension2d<s32>& screenSize)
    : FileSystem(RefPtr<io::IFileSystem>::grab(fileSystem)),
      ViewPort(0, 0, screenSize.Width, screenSize.Height),
      ScreenSize(screenSize) {
    setDebugName("CNullDriver");
    for (bool& enabled : FeatureEnabled)
        enabled = true;
    setTextureOption(ETCF_ALWAYS_32_BIT, true);
    setTextureOption(ETCF_CREATE_MIP_MAPS, true);
    // The created loaders and writers already carry a reference, so they are adopted rather than
    // grabbed. Their order in the lists is the order in which they are tried.
    for (IImageLoader* loader : createBuiltInImageLoaders())
        SurfaceLoader.push_back(RefPtr<IImageLoader>::adopt(loader));
    for (IImageWriter* writer : createBuiltInImageWriters())
        SurfaceWriter.push_back(RefPtr<IImageWriter>::adopt(writer));
    FPSCounter.start(getRealTime());
}

// Calls made from here reach this class's versions even in a derived driver, whose own part is
// already gone. Device objects of such a driver have to be released in its own destructor.
CNullDriver::~CNullDriver() {
    removeAllHardwareBuffers();
    removeAllTextures();
}

// ---- Frames ----

bool CNullDriver::beginScene(bool, bool, SColor, void*, core::rect<s32>*) {
    // The count covers one frame: it restarts here, grows in drawPrimitives and is handed to
    // FPSCounter in endScene.
    PrimitivesDrawn = 0;
    return true;
}

bool CNullDriver::endScene() {
    FPSCounter.registerFrame(getRealTime(), PrimitivesDrawn);
    // Ages the hardware buffers by one step per frame, which makes endScene the clock for dropping
    // unused ones.
    updateAllHardwareBuffers();
    return true;
}

u32 CNullDriver::getRealTime() const {
    if (RealTimeSource)
        return RealTimeSource();
    using namespace std::chrono;
    // Uses the steady clock, so changes to the system time have no effect. The cast keeps 32 bits
    // of milliseconds, which wrap after about 49.7 days.
    return static_cast<u32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CNullDriver::setRealTimeSource(std::function<u32()> source) {
    RealTimeSource = std::move(source);
    // The new source may count from a different origin, so the counter is restarted instead of
    // measuring across two clocks.
    FPSCounter.start(getRealTime());
}

// A count equal to the limit passes. The method only reports, and leaves it to the caller to skip
// the draw.
bool CNullDriver::checkPrimitiveCount(u32 primitiveCount) const {
    const u32 limit = getMaxPrimitiveCount();
    if (primitiveCount <= limit)
        return true;
    char text[128];
    std::snprintf(text, sizeof(text), "Could not draw triangles, too many primitives(%u), maxium is %u.",
                  primitiveCount, limit);
    os::log(text, ELL_ERROR);
    return false;
}

// Answers false for each feature, whatever disableFeature has stored in FeatureEnabled.
bool CNullDriver::queryFeature(E_VIDEO_DRIVER_FEATURE) const { return false; }

void CNullDriver::disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag) {
    // feature serves as an array index, so values outside the enumeration are ignored. Note the
    // inversion below: a flag of true stores false.
    if (feature >= 0 && feature < EVDF_COUNT)
        FeatureEnabled[feature] = !flag;
}

void CNullDriver::setTransform(E_TRANSFORMATION_STATE, const core::matrix4&) {}

// One matrix answers for every state, since setTransform stores nothing.
const core::matrix4& CNullDriver::getTransform(E_TRANSFORMATION_STATE) const { return TransformationMatrix; }

void CNullDriver::setMaterial(const SMaterial&) {}

u32 CNullDriver::getPrimitivesDrawn(u32 param) const {
    switch (param) {
    case 0: return FPSCounter.getPrimitive();
    case 1: return FPSCounter.getPrimitiveAverage();
    case 2: return FPSCounter.getPrimitiveTotal();
    default: return 0;
    }
}

// ---- Texture cache ----

void CNullDriver::sortTextureCache() {
    if (!TexturesSorted) {
        // Stable sorting keeps textures of equal name in their earlier order, so findTexture
        // continues to return the same one after a later addition.
        std::stable_sort(Textures.begin(), Textures.end(), textureNameLess);
        TexturesSorted = true;
    }
}

void CNullDriver::addToTextureCache(ITexture* texture) {
    if (!texture)
        return;
    // The cache takes its own reference; the caller keeps the one it had.
    Textures.push_back(RefPtr<ITexture>::grab(texture));
    TexturesSorted = false;
    sortTextureCache();
}

ITexture* CNullDriver::findTexture(const c8* fileName) {
    // Only the search key is folded to lower case; cached names are compared as they are stored. A
    // null name searches for the empty string.
    core::stringc key(fileName ? fileName : "");
    key.toLowerCase();
    sortTextureCache();
    // The binary search depends on the order by name, hence the sort just before it.
    const auto it = std::lower_bound(Textures.begin(), Textures.end(), key,
                                     [](const RefPtr<ITexture>& t, const core::stringc& k) { return t->getName() < k; });
    // lower_bound yields the first name not less than the key, which may be a different one, so
    // equality still has to be tested.
    if (it != Textures.end() && (*it)->getName() == key)
        return it->get();
    return nullptr;
}

ITexture* CNullDriver::getTexture(const core::stringc& fileName) { return getTexture(fileName.charData()); }

// Looks in the cache under the absolute path, then under the name as given, and loads the file
// only if both miss. The result is borrowed: the cache owns the reference, so a caller that keeps
// the texture must add its own.
ITexture* CNullDriver::getTexture(const c8* fileName) {
    if (!fileName)
        return nullptr;
    const core::stringc absolutePath = FileSystem ? FileSystem->getAbsolutePath(fileName) : core::stringc(fileName);
    if (!absolutePath.empty())
        if (ITexture* texture = findTexture(absolutePath.charData()))
            return texture;
    if (ITexture* texture = findTexture(fileName))
        return texture;

    RefPtr<io::IReadFile> file;
    if (FileSystem) {
        if (!absolutePath.empty())
            file.resetAdopt(FileSystem->openFileForReading(absolutePath.charData()));
        // The name as given is a second chance when the absolute path is empty or cannot be
        // opened.
        if (!file)
            file.resetAdopt(FileSystem->openFileForReading(fileName));
    } else {
        file.resetAdopt(io::createReadFile(fileName));
    }
    if (!file) {
        os::log("Could not open file of texture", fileName, ELL_WARNING);
        return nullptr;
    }
    // The loaded texture arrives with one reference. Adopting it here and letting the cache grab
    // another leaves the cache's reference alone once this method returns.
    RefPtr<ITexture> texture = RefPtr<ITexture>::adopt(loadTextureFromFile(file.get()));
    file.reset();
    if (!texture) {
        os::log("Could not load texture", fileName, ELL_ERROR);
        return nullptr;
    }
    addToTextureCache(texture.get());
    return texture.get();
}

ITexture* CNullDriver::getTexture(io::IReadFile* file) {
    if (!file)
        return nullptr;
    // The file's name is the cache key, so a texture already cached under it is returned without
    // reading the file. The file itself remains the caller's.
    if (ITexture* texture = findTexture(file->getFileName()))
        return texture;
    RefPtr<ITexture> texture = RefPtr<ITexture>::adopt(loadTextureFromFile(file));
    if (!texture) {
        os::log("Could not load texture", file->getFileName(), ELL_WARNING);
        return nullptr;
    }
    addToTextureCache(texture.get());
    return texture.get();
}

// The decoded image is needed only while the texture is created and is released on return. The
// caller owns the texture, which is not in the cache yet.
ITexture* CNullDriver::loadTextureFromFile(io::IReadFile* file) {
    RefPtr<IImage> image = RefPtr<IImage>::adopt(createImageFromFile(file));
    if (!image)
        return nullptr;
    ITexture* texture = createDeviceDependentTexture(image.get(), file->getFileName());
    if (texture)
        os::log("Loaded texture", file->getFileName(), ELL_INFORMATION);
    return texture;
}

// Indices follow the order by name, so adding, renaming or removing a texture can shift them.
ITexture* CNullDriver::getTextureByIndex(u32 index) {
    sortTextureCache();
    return index < Textures.size() ? Textures[index].get() : nullptr;
}

u32 CNullDriver::getTextureCount() const { return static_cast<u32>(Textures.size()); }

void CNullDriver::renameTexture(ITexture* texture, const c8* newName) {
    if (!texture)
        return;
    texture->Name = newName ? newName : "";
    // The new name may belong elsewhere in the order, and a stale order would mislead the binary
    // search in findTexture.
    TexturesSorted = false;
    sortTextureCache();
}

ITexture* CNullDriver::addTexture(const c8* name, IImage* image) {
    if (!name || !image)
        return nullptr;
    // createDeviceDependentTexture may return null; the cache ignores that and null is returned.
    // No search for an existing texture of this name is made, so duplicates can coexist.
    RefPtr<ITexture> texture = RefPtr<ITexture>::adopt(createDeviceDependentTexture(image, name));
    addToTextureCache(texture.get());
    return texture.get();
}

ITexture* CNullDriver::addTexture(const core::dimension2d<s32>& size, const c8* name, ECOLOR_FORMAT format) {
    if (!name)
        return nullptr;
    // The format is checked before a CImage is constructed with it.
    if (!CImage::isKnownFormat(format)) {
        os::log("Unsupported colour format for texture", name, ELL_ERROR);
        return nullptr;
    }
    RefPtr<IImage> image = RefPtr<IImage>::adopt(new CImage(format, size));
    RefPtr<ITexture> texture = RefPtr<ITexture>::adopt(createDeviceDependentTexture(image.get(), name));
    image.reset();
    addToTextureCache(texture.get());
    return texture.get();
}

ITexture* CNullDriver::addRenderTargetTexture(const core::dimension2d<s32>&, const c8*) { return nullptr; }

ITexture* CNullDriver::createRenderTargetTexture(const core::dimension2d<s32>& size) {
    os::log("createRenderTargetTexture is deprecated, use addRenderTargetTexture instead", ELL_INFORMATION);
    // The added reference belongs to the caller, who must release it, unlike the borrowed result
    // of addRenderTargetTexture. This class returns null there, and so here as well.
    ITexture* texture = addRenderTargetTexture(size);
    if (texture)
        texture->addReference();
    return texture;
}

void CNullDriver::removeTexture(ITexture* texture) {
    if (!texture)
        return;
    // Hold the texture while the cache lets go, so its name stays readable to the end.
    RefPtr<ITexture> keep = RefPtr<ITexture>::grab(texture);
    // Matches by pointer, so another texture of the same name stays. remove_if keeps the remaining
    // order, which is why TexturesSorted needs no change.
    Textures.erase(std::remove_if(Textures.begin(), Textures.end(),
                                  [texture](const RefPtr<ITexture>& t) { return t.get() == texture; }),
                   Textures.end());
}

void CNullDriver::removeAllTextures() {
    Textures.clear();
    // An empty list counts as sorted. Textures that are still referenced elsewhere survive the
    // clearing.
    TexturesSorted = true;
}

ITexture* CNullDriver::createDeviceDependentTexture(IImage* image, const c8* name) {
    return new CSoftwareTexture(image, name);
}

// ---- View port, render targets ----

bool CNullDriver::setRenderTarget(ITexture*, bool, bool, SColor) { return false; }

void CNullDriver::setViewPort(const core::rect<s32>&) {}

const core::rect<s32>& CNullDriver::getViewPort() const { return ViewPort; }

void CNullDriver::handleResize(const core::dimension2d<s32>& size) {
    // The view port follows the window only if it covered the whole old screen: at 800x600 a full
    // view port grows to 1024x768, while a smaller one stays put. The test needs the old
    // ScreenSize, so that is replaced last.
    if (ViewPort == core::rect<s32>(0, 0, ScreenSize.Width, ScreenSize.Height))
        ViewPort = core::rect<s32>(0, 0, size.Width, size.Height);
    ScreenSize = size;
}

// ---- Drawing ----

void CNullDriver::drawPrimitives(const void*, u32, const void*, u32 primitiveCount, E_VERTEX_TYPE, E_PRIMITIVE_TYPE,
                                 E_INDEX_TYPE) {
    // Nothing is drawn; the count alone feeds the statistics. The typed triangle calls below all
    // come through here with their vertex type filled in.
    PrimitivesDrawn += primitiveCount;
}

void CNullDriver::drawTriangleList(const S3DVertexTangents* vertices, u32 vertexCount, const u16* indices,
                                   u32 triangleCount) {
    drawPrimitives(vertices, vertexCount, indices, triangleCount, EVT_TANGENTS, EPT_TRIANGLES, EIT_16BIT);
}

void CNullDriver::drawTriangleList(const S3DVertex2TCoords* vertices, u32 vertexCount, const u16* indices,
                                   u32 triangleCount) {
    drawPrimitives(vertices, vertexCount, indices, triangleCount, EVT_2TCOORDS, EPT_TRIANGLES, EIT_16BIT);
}

void CNullDriver::drawTriangleList(const S3DVertex* vertices, u32 vertexCount, const u16* indices,
                                   u32 triangleCount) {
    drawPrimitives(vertices, vertexCount, indices, triangleCount, EVT_STANDARD, EPT_TRIANGLES, EIT_16BIT);
}

// Differs from the list version in the primitive type alone; the count is still in triangles.
void CNullDriver::drawTriangleFan(const S3DVertex2TCoords* vertices, u32 vertexCount, const u16* indices,
                                  u32 triangleCount) {
    drawPrimitives(vertices, vertexCount, indices, triangleCount, EVT_2TCOORDS, EPT_TRIANGLE_FAN, EIT_16BIT);
}

void CNullDriver::drawTriangleFan(const S3DVertex* vertices, u32 vertexCount, const u16* indices,
                                  u32 triangleCount) {
    drawPrimitives(vertices, vertexCount, indices, triangleCount, EVT_STANDARD, EPT_TRIANGLE_FAN, EIT_16BIT);
}

void CNullDriver::draw3DLine(const core::vector3df&, const core::vector3df&, SColor) {}

// Draws the outline only, as three lines that close on the first point.
void CNullDriver::draw3DTriangle(const core::triangle3df& triangle, SColor color) {
    draw3DLine(triangle.pointA, triangle.pointB, color);
    draw3DLine(triangle.pointB, triangle.pointC, color);
    draw3DLine(triangle.pointC, triangle.pointA, color);
}

void CNullDriver::draw3DBox(const core::aabbox3df& box, SColor color) {
    const core::vector3df& a = box.MinEdge;
    const core::vector3df& b = box.MaxEdge;
    // Corners 0 to 3 go round the face at the smallest Z, and 4 to 7 repeat them in the same order
    // at the largest, so corner i + 4 lies opposite corner i.
    const core::vector3df c[8] = {{a.X, a.Y, a.Z}, {b.X, a.Y, a.Z}, {b.X, b.Y, a.Z}, {a.X, b.Y, a.Z},
                                  {a.X, a.Y, b.Z}, {b.X, a.Y, b.Z}, {b.X, b.Y, b.Z}, {a.X, b.Y, b.Z}};
    // Four edges for the near face, four for the far one and four joining i to i + 4. Reordering
    // the corners would break this table.
    static constexpr u32 edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                         {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges)
        draw3DLine(c[e[0]], c[e[1]], color);
}

void CNullDriver::draw2DImage(const ITexture*, const core::rect<s32>&, const core::rect<s32>&,
                              const core::rect<s32>*, const SColor*, bool) {}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2di& pos,
                              const core::array<core::rect<s32>>& sourceRects, const core::array<s32>& indices,
                              s32 kerningWidth, const core::rect<s32>* clipRect, SColor color,
                              bool useAlphaChannelOfTexture) {
    core::position2di target(pos);
    for (u32 i = 0; i < indices.size(); ++i) {
        const s32 index = indices[i];
        // An index without a rectangle is skipped and does not move the target, so the next
        // picture takes its place.
        if (index < 0 || static_cast<u32>(index) >= sourceRects.size())
            continue;
        const core::rect<s32>& source = sourceRects[static_cast<u32>(index)];
        draw2DImage(texture, target, source, clipRect, color, useAlphaChannelOfTexture);
        // Advances by the width of the source plus the kerning: from X 100, a rectangle 10 wide
        // with kerning 1 puts the next one at 111. A negative kerning lets them overlap.
        target.X += source.getWidth() + kerningWidth;
    }
}

void CNullDriver::draw2DImage(const ITexture*, const core::position2di&, const core::rect<s32>&,
                              const core::rect<s32>*, SColor, bool) {}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2di& destPos) {
    if (!texture)
        return;
    // Draws the picture at its original size, unclipped, with white as a neutral colour and
    // without its alpha channel.
    const core::dimension2d<s32>& size = texture->getOriginalSize();
    draw2DImage(texture, destPos, core::rect<s32>(0, 0, size.Width, size.Height), nullptr,
                SColor(255, 255, 255, 255), false);
}

void CNullDriver::draw2DRectangle(const core::rect<s32>&, SColor, SColor, SColor, SColor, const core::rect<s32>*) {}

void CNullDriver::draw2DRectangle(SColor color, const core::rect<s32>& pos, const core::rect<s32>* clip) {
    // The single colour is passed for all four corners, so one overload handles plain and graded
    // rectangles.
    draw2DRectangle(pos, color, color, color, color, clip);
}

void CNullDriver::draw2DLine(const core::position2di&, const core::position2di&, SColor) {}

void CNullDriver::drawPixel(u32, u32, const SColor&) {}

void CNullDriver::draw2DPolygon(core::position2di center, f32 radius, SColor color, s32 vertexCount) {
    // Fewer than two corners give no line, and the test also keeps zero out of the division below.
    if (vertexCount < 2)
        return;
    const f64 twoPi = 2.0 * core::PI64;
    auto corner = [&](s32 i) {
        // Corner 0 lies at center.Y + radius. With 4 corners, radius 10 and the centre at the
        // origin, the corners are (0, 10), (10, 0), (0, -10) and (-10, 0); fractions are cut
        // towards zero.
        const f64 angle = twoPi * f64(i) / f64(vertexCount);
        return core::position2di(static_cast<s32>(center.X + std::sin(angle) * radius),
                                 static_cast<s32>(center.Y + std::cos(angle) * radius));
    };
    const core::position2di first = corner(0);
    core::position2di previous = first;
    for (s32 i = 1; i < vertexCount; ++i) {
        const core::position2di current = corner(i);
        draw2DLine(previous, current, color);
        previous = current;
    }
    // Closes the outline, since the loop ends at the last corner. With two corners the same line
    // is drawn forth and back.
    draw2DLine(previous, first, color);
}

void CNullDriver::drawShadowVolume(const core::vector3df*, s32, bool) {}

void CNullDriver::drawShadowOverlay(bool, SColor, SColor, SColor, SColor) {}

void CNullDriver::drawMeshBuffer(const scene::IMeshBuffer* meshBuffer) {
    if (!meshBuffer)
        return;
    // A hardware link takes precedence; without one the vertices and indices are passed on
    // directly. The index count is divided by 3 because the buffer is drawn as a triangle list.
    if (SHWBufferLink* link = getBufferLink(meshBuffer)) {
        drawHardwareBuffer(link);
        return;
    }
    drawPrimitives(meshBuffer->getVertices(), meshBuffer->getVertexCount(), meshBuffer->getIndices(),
                   meshBuffer->getIndexCount() / 3, meshBuffer->getVertexType(), EPT_TRIANGLES,
                   meshBuffer->getIndexType());
}

bool CNullDriver::setClipPlane(u32, const core::plane3df&, bool) { return false; }

void CNullDriver::enableClipPlane(u32, bool) {}

void CNullDriver::setAmbientLight(const SColorf&) {}

// ---- Fog ----

void CNullDriver::setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density, bool pixelFog,
                         bool rangeFog) {
    // The values are only stored here for getFog to return; nothing is applied to a device.
    FogColor = color;
    LinearFog = linearFog;
    FogStart = start;
    FogEnd = end;
    FogDensity = density;
    PixelFog = pixelFog;
    RangeFog = rangeFog;
}

void CNullDriver::getFog(SColor& color, bool& linearFog, f32& start, f32& end, f32& density, bool& pixelFog,
                         bool& rangeFog) const {
    color = FogColor;
    linearFog = LinearFog;
    start = FogStart;
    end = FogEnd;
    density = FogDensity;
    pixelFog = PixelFog;
    rangeFog = RangeFog;
}

// ---- Lights ----

void CNullDriver::deleteAllDynamicLights() { Lights.clear(); }

void CNullDriver::addDynamicLight(const SLight& light) { Lights.push_back(light); }

// The pointer refers to an element of Lights and must not be kept beyond deleteAllDynamicLights.
// An index past the end gives null.
const SLight* CNullDriver::getDynamicLight(u32 index) const { return index < Lights.size() ? &Lights[index] : nullptr; }

// ---- Images ----

void CNullDriver::addImageLoader(IImageLoader* loader) {
    if (loader)
        SurfaceLoader.push_back(RefPtr<IImageLoader>::grab(loader));
}

void CNullDriver::addImageWriter(IImageWriter* writer) {
    if (writer)
        SurfaceWriter.push_back(RefPtr<IImageWriter>::grab(writer));
}

void CNullDriver::setTextureOption(E_TEXTURE_CREATION_FLAG flag, bool enabled) {
    // Clears the rest of the group before the flag is set: with ETCF_ALWAYS_32_BIT on, enabling
    // ETCF_ALWAYS_16_BIT leaves only the latter. Disabling a flag clears just its own bit, so the
    // whole group may be off.
    if (enabled && (flag & EXCLUSIVE_TEXTURE_FLAGS))
        TextureCreationFlags &= ~(EXCLUSIVE_TEXTURE_FLAGS & ~static_cast<u32>(flag));
    if (enabled)
        TextureCreationFlags |= flag;
    else
        TextureCreationFlags &= ~static_cast<u32>(flag);
}

bool CNullDriver::getTextureOption(E_TEXTURE_CREATION_FLAG flag) const { return (TextureCreationFlags & flag) != 0; }

IImage* CNullDriver::createImageFromFile(io::IReadFile* file) {
    if (!file)
        return nullptr;
    // First the loaders that know the name, then those that recognise the contents.
    for (const RefPtr<IImageLoader>& loader : SurfaceLoader) {
        if (loader->acceptsExtension(file->getFileName())) {
            // An earlier loader may have moved the read position, so each attempt starts at the
            // beginning. A failed decode does not end the search; a TGA with its signature footer
            // but named ".png" can still be found by content in the second pass.
            file->seek(0);
            if (IImage* image = loader->loadImage(file))
                return image;
        }
    }
    for (const RefPtr<IImageLoader>& loader : SurfaceLoader) {
        file->seek(0);
        if (loader->acceptsContent(file)) {
            // acceptsContent moves the position too, as the TGA check does by reading the end of
            // the file, so a second rewind is needed before decoding.
            file->seek(0);
            if (IImage* image = loader->loadImage(file))
                return image;
        }
    }
    return nullptr;
}

IImage* CNullDriver::createImageFromFile(const c8* fileName) {
    if (!fileName)
        return nullptr;
    RefPtr<io::IReadFile> file =
        RefPtr<io::IReadFile>::adopt(FileSystem ? FileSystem->openFileForReading(fileName) : io::createReadFile(fileName));
    if (!file) {
        os::log("Could not open file of image", fileName, ELL_WARNING);
        return nullptr;
    }
    // The RefPtr releases the file on return; the image belongs to the caller.
    return createImageFromFile(file.get());
}

bool CNullDriver::writeImageToFile(IImage* image, io::IWriteFile* file, u32 param) {
    if (!image || !file)
        return false;
    for (const RefPtr<IImageWriter>& writer : SurfaceWriter)
        if (writer->acceptsExtension(file->getFileName()) && writer->writeImage(file, image, param))
            return true;
    return false;
}

bool CNullDriver::writeImageToFile(IImage* image, const c8* fileName, u32 param) {
    if (!image || !fileName)
        return false;
    for (const RefPtr<IImageWriter>& writer : SurfaceWriter) {
        // The extension is tested before the file is opened, so a name that no writer accepts
        // never creates or alters a file.
        if (!writer->acceptsExtension(fileName))
            continue;
        RefPtr<io::IWriteFile> file = RefPtr<io::IWriteFile>::adopt(
            FileSystem ? FileSystem->openFileForWriting(fileName, false) : io::createWriteFile(fileName, false));
        if (file && writer->writeImage(file.get(), image, param))
            return true;
    }
    return false;
}

IImage* CNullDriver::createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data,
                                         bool ownForeignMemory, bool deleteMemoryWhenDropped) {
    // The two ownership flags go to CImage unchanged and decide what happens to data, so the
    // caller must choose them to suit how that memory was allocated.
    return new CImage(format, size, data, ownForeignMemory, deleteMemoryWhenDropped);
}

IImage* CNullDriver::createImage(IImage* imageToCopy, const core::position2di& pos,
                                 const core::dimension2d<s32>& size) {
    if (!imageToCopy)
        return nullptr;
    return new CImage(imageToCopy, pos, size);
}

IImage* CNullDriver::createImage(ECOLOR_FORMAT format, IImage* imageToCopy) {
    if (!imageToCopy)
        return nullptr;
    return new CImage(format, imageToCopy);
}

IImage* CNullDriver::createImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size) {
    return new CImage(format, size);
}

// ---- Material renderers ----

s32 CNullDriver::addMaterialRenderer(IMaterialRenderer* renderer, const c8* name) {
    if (!renderer)
        return -1;
    // The position in the list is the material type. An unnamed renderer takes the built-in name
    // of the slot it is about to fill, so the size must be read before the push. Beyond the
    // built-in types the name stays empty.
    SMaterialRendererEntry entry;
    if (name)
        entry.Name = name;
    else if (MaterialRenderers.size() < EMT_BUILT_IN_COUNT)
        entry.Name = sBuiltInMaterialTypeNames[MaterialRenderers.size()];
    entry.Renderer = RefPtr<IMaterialRenderer>::grab(renderer);
    MaterialRenderers.push_back(std::move(entry));
    return static_cast<s32>(MaterialRenderers.size() - 1);
}

IMaterialRenderer* CNullDriver::getMaterialRenderer(u32 index) {
    return index < MaterialRenderers.size() ? MaterialRenderers[index].Renderer.get() : nullptr;
}

const c8* CNullDriver::getMaterialRendererName(u32 index) const {
    return index < MaterialRenderers.size() ? MaterialRenderers[index].Name.charData() : nullptr;
}

void CNullDriver::setMaterialRendererName(s32 index, const c8* name) {
    // Built-in names are fixed. The first comparison also rejects negative indices, which makes
    // the cast to unsigned in the second one valid.
    if (index < EMT_BUILT_IN_COUNT || static_cast<u32>(index) >= MaterialRenderers.size() || !name)
        return;
    MaterialRenderers[static_cast<u32>(index)].Name = name;
}

// ---- Hardware buffers ----

bool CNullDriver::isHardwareBufferRecommended(const scene::IMeshBuffer* meshBuffer) {
    if (!meshBuffer)
        return false;
    // Both hints must be EHM_NEVER to rule out a hardware buffer; one other hint is enough to go
    // on to the size test.
    if (meshBuffer->getVertexMappingHint() == scene::EHM_NEVER && meshBuffer->getIndexMappingHint() == scene::EHM_NEVER)
        return false;
    return meshBuffer->getVertexCount() >= HARDWARE_BUFFER_MIN_VERTICES;
}

CNullDriver::SHWBufferLink* CNullDriver::getBufferLink(const scene::IMeshBuffer* meshBuffer) {
    // The recommendation is checked on each call, so a mesh buffer that no longer qualifies gets
    // null even if it still has a link.
    if (!meshBuffer || !isHardwareBufferRecommended(meshBuffer))
        return nullptr;
    const auto it = HWBufferMap.find(meshBuffer);
    if (it != HWBufferMap.end())
        return it->second;
    // Only a successful link is stored. After a null result, creation is attempted again on the
    // next request.
    SHWBufferLink* link = createHardwareBuffer(meshBuffer);
    if (link)
        HWBufferMap[meshBuffer] = link;
    return link;
}

bool CNullDriver::updateHardwareBuffer(SHWBufferLink*) { return false; }

// Returning null makes drawMeshBuffer use drawPrimitives. A driver with real buffers must build
// the link with the same mesh buffer it was given, because deleteHardwareBuffer finds the map
// entry through it.
CNullDriver::SHWBufferLink* CNullDriver::createHardwareBuffer(const scene::IMeshBuffer*) { return nullptr; }

void CNullDriver::drawHardwareBuffer(SHWBufferLink*) {}

void CNullDriver::updateAllHardwareBuffers() {
    // Expired links are collected first, because deleteHardwareBuffer erases from HWBufferMap and
    // would invalidate the iterator of the running loop.
    std::vector<SHWBufferLink*> expired;
    for (auto& entry : HWBufferMap)
        if (++entry.second->LastUsed > HARDWARE_BUFFER_MAX_UNUSED_FRAMES)
            expired.push_back(entry.second);
    for (SHWBufferLink* link : expired)
        deleteHardwareBuffer(link);
}

void CNullDriver::deleteHardwareBuffer(SHWBufferLink* link) {
    if (!link)
        return;
    // The entry goes before the link is deleted, since the link's destructor may release the last
    // reference to the mesh buffer that serves as key. The second test spares an entry that
    // belongs to a different link.
    const auto it = HWBufferMap.find(link->MeshBuffer);
    if (it != HWBufferMap.end() && it->second == link)
        HWBufferMap.erase(it);
    delete link;
}

void CNullDriver::removeHardwareBuffer(const scene::IMeshBuffer* meshBuffer) {
    const auto it = HWBufferMap.find(meshBuffer);
    if (it != HWBufferMap.end())
        deleteHardwareBuffer(it->second);
}

void CNullDriver::removeAllHardwareBuffers() {
    // Takes the first entry afresh each time, as the call erases it. The loop ends only because
    // each link is stored under its own MeshBuffer.
    while (!HWBufferMap.empty())
        deleteHardwareBuffer(HWBufferMap.begin()->second);
}

// ---- Additions ----

void CNullDriver::setMeshManipulator(scene::IMeshManipulator* manipulator) {
    MeshManipulator = RefPtr<scene::IMeshManipulator>::grab(manipulator);
}

IVideoDriver* createNullDriver(io::IFileSystem* fileSystem, const core::dimension2d<s32>& screenSize) {
    CNullDriver* driver = new CNullDriver(fileSystem, screenSize);
    // One renderer is added per built-in type, in order and without a name, so that index and name
    // match the material type. They must come before any custom renderer. The driver grabs its own
    // reference and the local one is dropped each round.
    for (u32 i = 0; i < EMT_BUILT_IN_COUNT; ++i) {
        RefPtr<IMaterialRenderer> renderer = RefPtr<IMaterialRenderer>::adopt(new CNullMaterialRenderer());
        driver->addMaterialRenderer(renderer.get());
    }
    return driver;
}

} // namespace video
} // namespace krx
