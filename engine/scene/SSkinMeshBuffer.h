// SSkinMeshBuffer: the mesh buffer of skinned meshes. It holds one vertex array per vertex format
// and reports the one its vertex type selects, so a reader can set the format after creation;
// 16-bit indices, a material, a box, a transformation (the attached joint's pose) and hints.
#pragma once

#include "CMatrix4.h"
#include "IMeshBuffer.h"
#include "krxArray.h"

namespace krx {
namespace scene {

class SSkinMeshBuffer : public IMeshBuffer {
public:
    SSkinMeshBuffer() = default;
    SSkinMeshBuffer(const SSkinMeshBuffer&) = delete;
    SSkinMeshBuffer& operator=(const SSkinMeshBuffer&) = delete;

    video::SMaterial& getMaterial() override { return Material; }
    const video::SMaterial& getMaterial() const override { return Material; }
    video::E_VERTEX_TYPE getVertexType() const override { return VertexType; }
    // Selects which of the three vertex arrays the buffer uses.
    void setVertexType(video::E_VERTEX_TYPE type) { VertexType = type; }

    const void* getVertices() const override { return const_cast<SSkinMeshBuffer*>(this)->getVertices(); }
    void* getVertices() override {
        switch (VertexType) {
        case video::EVT_2TCOORDS: return Vertices_2TCoords.pointer();
        case video::EVT_TANGENTS: return Vertices_Tangents.pointer();
        default: return Vertices_Standard.pointer();
        }
    }
    u32 getVertexCount() const override {
        switch (VertexType) {
        case video::EVT_2TCOORDS: return Vertices_2TCoords.size();
        case video::EVT_TANGENTS: return Vertices_Tangents.size();
        default: return Vertices_Standard.size();
        }
    }
    // The vertex at i as its standard part (i below getVertexCount).
    video::S3DVertex& vertex(u32 i) {
        switch (VertexType) {
        case video::EVT_2TCOORDS: return Vertices_2TCoords[i];
        case video::EVT_TANGENTS: return Vertices_Tangents[i];
        default: return Vertices_Standard[i];
        }
    }
    const video::S3DVertex& vertex(u32 i) const { return const_cast<SSkinMeshBuffer*>(this)->vertex(i); }
    // Size of one vertex of the current format in bytes.
    u32 getVertexSize() const {
        switch (VertexType) {
        case video::EVT_2TCOORDS: return sizeof(video::S3DVertex2TCoords);
        case video::EVT_TANGENTS: return sizeof(video::S3DVertexTangents);
        default: return sizeof(video::S3DVertex);
        }
    }

    E_INDEX_TYPE getIndexType() const override { return EIT_16BIT; }
    const u16* getIndices() const override { return Indices.constPointer(); }
    u16* getIndices() override { return Indices.pointer(); }
    u32 getIndexCount() const override { return Indices.size(); }

    const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
    void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }
    void recomputeBoundingBox() override {
        const u32 count = getVertexCount();
        if (count == 0) {
            BoundingBox.reset(core::vector3df(0, 0, 0));
            return;
        }
        BoundingBox.reset(vertex(0).Pos);
        for (u32 i = 1; i < count; ++i)
            BoundingBox.addInternalPoint(vertex(i).Pos);
    }

    // Vertex attributes by index; an index beyond the count yields a scratch value.
    core::vector3df& getPosition(u32 i) override { return i < getVertexCount() ? vertex(i).Pos : scratch3(); }
    const core::vector3df& getPosition(u32 i) const override {
        return i < getVertexCount() ? vertex(i).Pos : scratch3();
    }
    core::vector3df& getNormal(u32 i) override { return i < getVertexCount() ? vertex(i).Normal : scratch3(); }
    const core::vector3df& getNormal(u32 i) const override {
        return i < getVertexCount() ? vertex(i).Normal : scratch3();
    }
    core::vector2df& getTCoords(u32 i) override { return i < getVertexCount() ? vertex(i).TCoords : scratch2(); }
    const core::vector2df& getTCoords(u32 i) const override {
        return i < getVertexCount() ? vertex(i).TCoords : scratch2();
    }

    // Appending geometry is not supported by skinned buffers; nothing happens.
    void appendBuffer(const IMeshBuffer* /*other*/) override {}
    void append(const void* /*vertices*/, u32 /*vertexCount*/, const u16* /*indices*/, u32 /*indexCount*/) override {}

    E_HARDWARE_MAPPING getVertexMappingHint() const override { return VertexMappingHint; }
    E_HARDWARE_MAPPING getIndexMappingHint() const override { return IndexMappingHint; }
    void setMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE kind = EBT_VERTEX_AND_INDEX) override {
        if (kind == EBT_VERTEX || kind == EBT_VERTEX_AND_INDEX)
            VertexMappingHint = hint;
        if (kind == EBT_INDEX || kind == EBT_VERTEX_AND_INDEX)
            IndexMappingHint = hint;
    }
    void setDirty(E_BUFFER_TYPE kind = EBT_VERTEX_AND_INDEX) override {
        if (kind == EBT_VERTEX || kind == EBT_VERTEX_AND_INDEX)
            ++VertexChangeCount;
        if (kind == EBT_INDEX || kind == EBT_VERTEX_AND_INDEX)
            ++IndexChangeCount;
    }
    u32 getVertexChangeCount() const override { return VertexChangeCount; }
    u32 getIndexChangeCount() const override { return IndexChangeCount; }

    video::SMaterial Material;
    video::E_VERTEX_TYPE VertexType = video::EVT_STANDARD;
    core::array<video::S3DVertex> Vertices_Standard;
    core::array<video::S3DVertex2TCoords> Vertices_2TCoords;
    core::array<video::S3DVertexTangents> Vertices_Tangents;
    core::array<u16> Indices;
    core::aabbox3df BoundingBox;
    // The pose of the joint the buffer is attached to.
    core::matrix4 Transformation;
    u32 VertexChangeCount = 1;
    u32 IndexChangeCount = 1;
    E_HARDWARE_MAPPING VertexMappingHint = EHM_NEVER;
    E_HARDWARE_MAPPING IndexMappingHint = EHM_NEVER;

private:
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

} // namespace scene
} // namespace krx
