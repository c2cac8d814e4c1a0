// CMeshBuffer<T>: a mesh buffer of one vertex format (S3DVertex, S3DVertex2TCoords or
// S3DVertexTangents) with 16-bit triangle indices, a material, a bounding box, hardware
// mapping hints and change counters.
#pragma once

#include "IMeshBuffer.h"
#include "krxArray.h"

namespace krx {
namespace scene {

// Stores vertices and indices in two public arrays and hands them out as raw pointers, together
// with the type tags needed to read them. Content arrives through append or by writing to the
// arrays directly. The bounding box and the change counters are kept apart from the arrays: after
// direct edits the caller runs recomputeBoundingBox, and after any edit, append included, setDirty
// announces the change.
template <class T> class CMeshBuffer : public IMeshBuffer {
public:
    CMeshBuffer() = default;
    CMeshBuffer(const CMeshBuffer&) = delete;
    CMeshBuffer& operator=(const CMeshBuffer&) = delete;

    video::SMaterial& getMaterial() override { return Material; }
    const video::SMaterial& getMaterial() const override { return Material; }

    // The format comes from T alone, so it is fixed for the life of the buffer and tells callers
    // what to cast getVertices to.
    video::E_VERTEX_TYPE getVertexType() const override { return T::getType(); }

    const void* getVertices() const override { return Vertices.constPointer(); }
    void* getVertices() override { return Vertices.pointer(); }
    u32 getVertexCount() const override { return Vertices.size(); }

    E_INDEX_TYPE getIndexType() const override { return EIT_16BIT; }
    // Sixteen bits per index limit a buffer to vertices 0 to 65535.
    const u16* getIndices() const override { return Indices.constPointer(); }
    u16* getIndices() override { return Indices.pointer(); }
    u32 getIndexCount() const override { return Indices.size(); }

    const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
    void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }

    // The box of all vertex positions; (0, 0, 0)-(0, 0, 0) without vertices.
    void recomputeBoundingBox() override {
        if (Vertices.empty()) {
            BoundingBox.reset(core::vector3df(0, 0, 0));
            return;
        }
        // Starting from the first vertex keeps the origin out of the box: positions (2,0,0) and
        // (5,1,0) give (2,0,0)-(5,1,0), not a box stretched back to zero.
        BoundingBox.reset(Vertices[0].Pos);
        for (u32 i = 1; i < Vertices.size(); ++i)
            BoundingBox.addInternalPoint(Vertices[i].Pos);
    }

    // Vertex attributes by index; an index beyond the count yields a scratch value.
    const core::vector3df& getPosition(u32 i) const override { return i < Vertices.size() ? Vertices[i].Pos : scratch3(); }
    // Writing through this reference changes the stored vertex but neither the box nor the change
    // counter.
    core::vector3df& getPosition(u32 i) override { return i < Vertices.size() ? Vertices[i].Pos : scratch3(); }
    const core::vector3df& getNormal(u32 i) const override { return i < Vertices.size() ? Vertices[i].Normal : scratch3(); }
    core::vector3df& getNormal(u32 i) override { return i < Vertices.size() ? Vertices[i].Normal : scratch3(); }
    const core::vector2df& getTCoords(u32 i) const override { return i < Vertices.size() ? Vertices[i].TCoords : scratch2(); }
    core::vector2df& getTCoords(u32 i) override { return i < Vertices.size() ? Vertices[i].TCoords : scratch2(); }

    // Appends vertices (of this buffer's format) growing the box, and indices shifted by the
    // vertex count before the call. Appending the buffer's own vertex array is ignored.
    void append(const void* vertices, u32 numVertices, const u16* indices, u32 numIndices) override {
        // Growing the array may move its storage, which would leave a source pointer to that same
        // storage dangling.
        if (vertices == getVertices())
            return;
        // Must be read before the loop below, since each push_back changes the size.
        const u32 base = Vertices.size();
        const T* const source = static_cast<const T*>(vertices);
        if (source && numVertices) {
            Vertices.reallocate(base + numVertices);
            for (u32 i = 0; i < numVertices; ++i) {
                Vertices.push_back(source[i]);
                BoundingBox.addInternalPoint(source[i].Pos);
            }
        }
        if (indices && numIndices) {
            Indices.reallocate(Indices.size() + numIndices);
            // With 4 vertices already present, indices 0, 1, 2 are stored as 4, 5, 6. The sum is
            // cut to 16 bits, so the combined vertex count must not exceed 65536: base 65535 plus
            // index 2 would be stored as 1.
            for (u32 i = 0; i < numIndices; ++i)
                Indices.push_back(static_cast<u16>(indices[i] + base));
        }
    }

    // Appending another buffer is not supported; nothing happens.
    void appendBuffer(const IMeshBuffer* /*other*/) override {}

    E_HARDWARE_MAPPING getVertexMappingHint() const override { return VertexMappingHint; }
    E_HARDWARE_MAPPING getIndexMappingHint() const override { return IndexMappingHint; }

    void setMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE kind = EBT_VERTEX_AND_INDEX) override {
        // The combined kind passes both tests, so it sets both hints; a single kind leaves the
        // other hint alone.
        if (kind == EBT_VERTEX || kind == EBT_VERTEX_AND_INDEX)
            VertexMappingHint = hint;
        if (kind == EBT_INDEX || kind == EBT_VERTEX_AND_INDEX)
            IndexMappingHint = hint;
    }

    // Counts changes instead of raising a flag, so a reader can compare the count with the one it
    // last saw and nothing has to be reset.
    void setDirty(E_BUFFER_TYPE kind = EBT_VERTEX_AND_INDEX) override {
        if (kind == EBT_VERTEX || kind == EBT_VERTEX_AND_INDEX)
            ++VertexChangeCount;
        if (kind == EBT_INDEX || kind == EBT_VERTEX_AND_INDEX)
            ++IndexChangeCount;
    }

    u32 getVertexChangeCount() const override { return VertexChangeCount; }
    u32 getIndexChangeCount() const override { return IndexChangeCount; }

    // Starting at 1 lets a reader whose remembered count is 0 see a new buffer as changed.
    u32 VertexChangeCount = 1;
    u32 IndexChangeCount = 1;
    E_HARDWARE_MAPPING VertexMappingHint = EHM_NEVER;
    E_HARDWARE_MAPPING IndexMappingHint = EHM_NEVER;
    video::SMaterial Material;
    core::array<T> Vertices;
    core::array<u16> Indices;
    core::aabbox3df BoundingBox;

private:
    // One value per vertex format, cleared on each call: a write through an out-of-range index
    // never reaches the vertices, and two such references name the same object.
    static core::vector3df& scratch3() {
        static core::vector3df value;
        value = core::vector3df();
        return value;
    }
    static core::vector2df& scratch2() {
        static core::vector2df value;
        value = core::vector2df();
        return value;
    }
};

using SMeshBuffer = CMeshBuffer<video::S3DVertex>;
using SMeshBufferLightMap = CMeshBuffer<video::S3DVertex2TCoords>;
using SMeshBufferTangents = CMeshBuffer<video::S3DVertexTangents>;

} // namespace scene
} // namespace krx
