// Helpers for the video tests: a logger that captures messages and a simple mesh buffer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ILogger.h"
#include "IMeshBuffer.h"
#include "krxLog.h"

namespace krx {
namespace test {

// Captures every message (text and hint joined by ": ") while installed as the engine's logger.
class CCapturingLogger : public ILogger {
public:
    // Constructing one installs it and destroying it clears the engine's logger. An earlier logger
    // is not put back: with two nested captures, the outer one stops receiving messages for good
    // once the inner one is created.
    CCapturingLogger() { os::setLogger(this); }
    ~CCapturingLogger() override {
        // A logger installed after this one stays in place; without the test its registration
        // would be wiped.
        if (os::getLogger() == this)
            os::setLogger(nullptr);
    }
    // The level is fixed at 0 and setLogLevel is ignored, so a test that changes the level still
    // captures everything passed to log.
    s32 getLogLevel() const override { return 0; }
    void setLogLevel(s32) override {}
    // Wide text is not converted. Only its level is kept, under a placeholder, so has() cannot
    // find the real words.
    void log(const wchar_t*, s32 level) override { Messages.emplace_back("(wide)", level); }
    void log(const wchar_t*, const wchar_t*, s32 level) override { Messages.emplace_back("(wide)", level); }
    // The separator is added even when one side is null: "a" with a null hint is stored as "a: ".
    void log(const c8* text, const c8* hint, s32 level) override {
        Messages.emplace_back(std::string(text ? text : "") + ": " + (hint ? hint : ""), level);
    }
    void log(const c8* text, s32 level) override { Messages.emplace_back(text ? text : "", level); }

    // True when a message containing part was logged at level.
    bool has(const std::string& part, s32 level) const {
        // The level must match exactly, while the text may match anywhere in the message. An empty
        // part matches the first message at that level.
        for (const auto& m : Messages)
            if (m.second == level && m.first.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::pair<std::string, s32>> Messages;
};

// A mesh buffer of standard vertices backed by vectors.
class CTestMeshBuffer : public scene::IMeshBuffer {
public:
    // Elements are value-initialised, so the indices start at 0 and every triangle is degenerate
    // until the test fills them in.
    CTestMeshBuffer(u32 vertexCount, u32 indexCount) : Vertices(vertexCount), Indices(indexCount) {}

    video::SMaterial& getMaterial() override { return Material; }
    const video::SMaterial& getMaterial() const override { return Material; }
    video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_STANDARD; }
    void* getVertices() override { return Vertices.data(); }
    const void* getVertices() const override { return Vertices.data(); }
    // The counts follow the public vectors, so resizing those changes the reported size and may
    // invalidate pointers handed out earlier.
    u32 getVertexCount() const override { return static_cast<u32>(Vertices.size()); }
    scene::E_INDEX_TYPE getIndexType() const override { return scene::EIT_16BIT; }
    u16* getIndices() override { return Indices.data(); }
    const u16* getIndices() const override { return Indices.data(); }
    u32 getIndexCount() const override { return static_cast<u32>(Indices.size()); }
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    void setBoundingBox(const core::aabbox3df& box) override { Box = box; }
    void recomputeBoundingBox() override {}
    // The element accessors do not check i, which must be below getVertexCount().
    core::vector3df& getPosition(u32 i) override { return Vertices[i].Pos; }
    const core::vector3df& getPosition(u32 i) const override { return Vertices[i].Pos; }
    core::vector3df& getNormal(u32 i) override { return Vertices[i].Normal; }
    const core::vector3df& getNormal(u32 i) const override { return Vertices[i].Normal; }
    core::vector2df& getTCoords(u32 i) override { return Vertices[i].TCoords; }
    const core::vector2df& getTCoords(u32 i) const override { return Vertices[i].TCoords; }
    void appendBuffer(const IMeshBuffer*) override {}
    void append(const void*, u32, const u16*, u32) override {}
    scene::E_HARDWARE_MAPPING getVertexMappingHint() const override { return VertexHint; }
    scene::E_HARDWARE_MAPPING getIndexMappingHint() const override { return IndexHint; }
    void setMappingHint(scene::E_HARDWARE_MAPPING hint, scene::E_BUFFER_TYPE kind) override {
        // The buffer type is tested bit by bit, so a value with both bits set changes both hints.
        if (kind & scene::EBT_VERTEX)
            VertexHint = hint;
        if (kind & scene::EBT_INDEX)
            IndexHint = hint;
    }
    void setDirty(scene::E_BUFFER_TYPE) override {}
    // The change counts stay at 1 whatever is edited or marked dirty, so code that compares them
    // sees an unchanged buffer.
    u32 getVertexChangeCount() const override { return 1; }
    u32 getIndexChangeCount() const override { return 1; }

    video::SMaterial Material;
    std::vector<video::S3DVertex> Vertices;
    std::vector<u16> Indices;
    core::aabbox3df Box;
    scene::E_HARDWARE_MAPPING VertexHint = scene::EHM_NEVER;
    scene::E_HARDWARE_MAPPING IndexHint = scene::EHM_NEVER;
};

} // namespace test
} // namespace krx
