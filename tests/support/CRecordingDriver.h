// CRecordingDriver: a null driver for tests that records the drawing and state calls it
// receives, one text per call ("setTransform world", "drawMeshBuffer 12 triangles", ...),
// keeps one matrix per transformation state and the last material set.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "CNullDriver.h"
#include "IMeshBuffer.h"

namespace krx {
namespace video {

// Turns driver calls into text that tests can search. An override first adds a line to Calls and
// then, in most cases, passes the call on to the null driver, so the base class keeps its own
// state up to date; transformations, materials and 3D and 2D lines stop here. Because recording
// comes first, an entry stands ahead of anything the base call records in turn. Calls grows until
// clearCalls, and tests look entries up by prefix, which makes the wording of each text part of
// what they depend on.
class CRecordingDriver : public CNullDriver {
public:
    explicit CRecordingDriver(io::IFileSystem* fileSystem = nullptr,
                              const core::dimension2d<s32>& screenSize = core::dimension2d<s32>(640, 480))
        : CNullDriver(fileSystem, screenSize) {}

    // Builds a recording driver with the 24 built-in material types registered; owned by the caller.
    static CRecordingDriver* create(io::IFileSystem* fileSystem = nullptr,
                                    const core::dimension2d<s32>& screenSize = core::dimension2d<s32>(640, 480)) {
        // A driver made directly with the constructor skips the registration below and has just
        // what the null driver sets up.
        CRecordingDriver* driver = new CRecordingDriver(fileSystem, screenSize);
        for (u32 i = 0; i < EMT_BUILT_IN_COUNT; ++i) {
            IMaterialRenderer* renderer = new IMaterialRenderer();
            driver->addMaterialRenderer(renderer);
            // Gives up the creator's reference once the driver has been handed the renderer;
            // releasing it earlier would destroy the renderer before it is registered.
            renderer->releaseReference();
        }
        return driver;
    }

    static const char* stateName(E_TRANSFORMATION_STATE state) {
        // Indexed by the state's value, so the names must stay in the order of the enumeration,
        // with one for each value below ETS_COUNT.
        static const char* const names[] = {"view", "world", "projection", "texture0", "texture1", "texture2",
                                            "texture3"};
        return state >= 0 && state < ETS_COUNT ? names[state] : "unknown";
    }

    bool beginScene(bool backBuffer = true, bool zBuffer = true, SColor color = SColor(255, 0, 0, 0),
                    void* windowId = nullptr, core::rect<s32>* sourceRect = nullptr) override {
        record("beginScene");
        return CNullDriver::beginScene(backBuffer, zBuffer, color, windowId, sourceRect);
    }
    bool endScene() override {
        record("endScene");
        return CNullDriver::endScene();
    }
    // A state out of range stores nothing but is still recorded, as "setTransform unknown". The
    // base class is not told, so its own matrices don't follow.
    void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) override {
        if (state >= 0 && state < ETS_COUNT)
            Transforms[state] = matrix;
        record(std::string("setTransform ") + stateName(state));
    }
    // Refers to the stored matrix itself, so a later setTransform for the same state changes what
    // the caller sees.
    const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override {
        return state >= 0 && state < ETS_COUNT ? Transforms[state] : CNullDriver::getTransform(state);
    }
    // The text names the type alone; tests that need other properties read LastMaterial, a copy
    // that stays valid when the caller's material changes or goes away.
    void setMaterial(const SMaterial& material) override {
        LastMaterial = material;
        std::ostringstream s;
        s << "setMaterial type " << material.MaterialType;
        record(s.str());
    }
    void drawMeshBuffer(const scene::IMeshBuffer* meshBuffer) override {
        std::ostringstream s;
        // Takes the indices as a triangle list: 36 indices give "12 triangles", and a remainder is
        // dropped. A null buffer is recorded as 0 triangles.
        s << "drawMeshBuffer " << (meshBuffer ? meshBuffer->getIndexCount() / 3 : 0) << " triangles";
        record(s.str());
        CNullDriver::drawMeshBuffer(meshBuffer);
    }
    void drawPrimitives(const void* vertices, u32 vertexCount, const void* indices, u32 primitiveCount,
                        E_VERTEX_TYPE vertexType, E_PRIMITIVE_TYPE primitiveType, E_INDEX_TYPE indexType) override {
        std::ostringstream s;
        // The vertex, primitive and index types appear as plain enumeration numbers, so texts
        // change if those enumerations are reordered.
        s << "drawPrimitives " << vertexCount << " vertices " << primitiveCount << " primitives type "
          << vertexType << " primitive " << primitiveType << " index " << indexType;
        record(s.str());
        CNullDriver::drawPrimitives(vertices, vertexCount, indices, primitiveCount, vertexType, primitiveType,
                                    indexType);
    }
    void draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color) override {
        std::ostringstream s;
        // Coordinates are written before the switch to hexadecimal; the colour follows in lower
        // case without a 0x prefix.
        s << "draw3DLine (" << start.X << "," << start.Y << "," << start.Z << ")-(" << end.X << "," << end.Y << ","
          << end.Z << ") " << std::hex << color.color;
        record(s.str());
    }
    // This overload writes "dest" with a rectangle and the next one "at" with a point, so a test
    // can tell which was called. Clip rectangle, colours and alpha are left out of both texts.
    void draw2DImage(const ITexture* texture, const core::rect<s32>& destRect, const core::rect<s32>& sourceRect,
                     const core::rect<s32>* clipRect, const SColor* colors, bool useAlpha) override {
        std::ostringstream s;
        s << "draw2DImage " << (texture ? texture->getName().charData() : "null") << " dest "
          << rectText(destRect) << " source " << rectText(sourceRect);
        record(s.str());
        CNullDriver::draw2DImage(texture, destRect, sourceRect, clipRect, colors, useAlpha);
    }
    void draw2DImage(const ITexture* texture, const core::position2di& destPos, const core::rect<s32>& sourceRect,
                     const core::rect<s32>* clipRect, SColor color, bool useAlpha) override {
        std::ostringstream s;
        s << "draw2DImage " << (texture ? texture->getName().charData() : "null") << " at " << destPos.X << ","
          << destPos.Y << " source " << rectText(sourceRect);
        record(s.str());
        CNullDriver::draw2DImage(texture, destPos, sourceRect, clipRect, color, useAlpha);
    }
    using CNullDriver::draw2DImage;
    void draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp, SColor colorRightUp, SColor colorLeftDown,
                         SColor colorRightDown, const core::rect<s32>* clip) override {
        std::ostringstream s;
        // Of the four corner colours the upper left one alone is recorded, so a gradient looks the
        // same as a plain fill.
        s << "draw2DRectangle " << rectText(pos) << " " << std::hex << colorLeftUp.color;
        record(s.str());
        CNullDriver::draw2DRectangle(pos, colorLeftUp, colorRightUp, colorLeftDown, colorRightDown, clip);
    }
    using CNullDriver::draw2DRectangle;
    void draw2DLine(const core::position2di& start, const core::position2di& end, SColor color) override {
        std::ostringstream s;
        s << "draw2DLine " << start.X << "," << start.Y << "-" << end.X << "," << end.Y << " " << std::hex
          << color.color;
        record(s.str());
    }
    void deleteAllDynamicLights() override {
        record("deleteAllDynamicLights");
        CNullDriver::deleteAllDynamicLights();
    }
    void addDynamicLight(const SLight& light) override {
        std::ostringstream s;
        s << "addDynamicLight type " << light.Type;
        record(s.str());
        CNullDriver::addDynamicLight(light);
    }
    void setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density, bool pixelFog,
                bool rangeFog) override {
        // None of the fog values are in the text; a test can see that fog was set, but not how.
        record("setFog");
        CNullDriver::setFog(color, linearFog, start, end, density, pixelFog, rangeFog);
    }
    void drawShadowVolume(const core::vector3df* triangles, s32 count, bool zfail) override {
        std::ostringstream s;
        s << "drawShadowVolume " << count;
        record(s.str());
        CNullDriver::drawShadowVolume(triangles, count, zfail);
    }
    void drawShadowOverlay(bool clearStencilBuffer, SColor leftUpEdge, SColor rightUpEdge, SColor leftDownEdge,
                           SColor rightDownEdge) override {
        record("drawShadowOverlay");
        CNullDriver::drawShadowOverlay(clearStencilBuffer, leftUpEdge, rightUpEdge, leftDownEdge, rightDownEdge);
    }
    void setText2DMode(bool enabled) override {
        record(enabled ? "setText2DMode on" : "setText2DMode off");
        CNullDriver::setText2DMode(enabled);
    }

    // Lets the driver apply this many dynamic lights (the null driver applies none).
    u32 getMaxDynamicLights() const override { return MaxLights; }

    // Number of recorded calls whose text starts with prefix.
    size_t count(const std::string& prefix) const {
        // A call shorter than the prefix doesn't match. Prefixes also catch longer names:
        // "setTransform texture" counts all four texture states, and "draw2DImage" counts both
        // recorded overloads.
        size_t n = 0;
        for (const std::string& call : Calls)
            if (call.compare(0, prefix.size(), prefix) == 0)
                ++n;
        return n;
    }

    // The recorded calls whose text starts with prefix, in order.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> result;
        for (const std::string& call : Calls)
            if (call.compare(0, prefix.size(), prefix) == 0)
                result.push_back(call);
        return result;
    }

    // Forgets the texts but keeps Transforms and LastMaterial, so state set before the clearing
    // can still be checked.
    void clearCalls() { Calls.clear(); }

    std::vector<std::string> Calls;
    // One matrix per state, with the state's value as the index; setTransform and getTransform
    // check the range first.
    core::matrix4 Transforms[ETS_COUNT];
    SMaterial LastMaterial;
    u32 MaxLights = 8;

private:
    // Gives left, top, right, bottom, such as "0,0,640,480": the last two are the lower right
    // corner and not a width and height.
    static std::string rectText(const core::rect<s32>& r) {
        std::ostringstream s;
        s << r.UpperLeftCorner.X << "," << r.UpperLeftCorner.Y << "," << r.LowerRightCorner.X << ","
          << r.LowerRightCorner.Y;
        return s.str();
    }
    void record(const std::string& call) { Calls.push_back(call); }
};

} // namespace video
} // namespace krx
