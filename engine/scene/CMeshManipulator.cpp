// Mesh manipulator: flipping triangles, vertex colours, deep copies and polygon counts.
#include "CMeshManipulator.h"

#include "CMeshBuffer.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"

namespace krx {
namespace scene {

namespace {

// Calls f on the standard part (position, normal, colour, coordinates) of every vertex of
// every buffer; every vertex format begins with those fields.
template <class F> void forEachVertex(IMesh* mesh, F f) {
    if (!mesh)
        return;
    const u32 bufferCount = mesh->getMeshBufferCount();
    for (u32 b = 0; b < bufferCount; ++b) {
        IMeshBuffer* buffer = mesh->getMeshBuffer(b);
        const u32 pitch = video::getVertexPitchFromType(buffer->getVertexType());
        // A format without a known size cannot be stepped through, so its buffer is left as it is
        // and not marked changed.
        if (pitch == 0)
            continue;
        u8* bytes = static_cast<u8*>(buffer->getVertices());
        const u32 count = buffer->getVertexCount();
        // Steps by the buffer's own pitch, not by sizeof(S3DVertex): vertex 2 starts at 2 * pitch,
        // which is right for the larger formats too.
        for (u32 i = 0; i < count; ++i)
            f(*reinterpret_cast<video::S3DVertex*>(bytes + static_cast<size_t>(i) * pitch));
        buffer->setDirty(EBT_VERTEX);
    }
}

// T must be the format reported by source->getVertexType(), since the cast below is unchecked.
// Mapping hints and change counters are not copied, so the new buffer starts with its defaults.
template <class T> IMeshBuffer* copyBuffer(const IMeshBuffer* source) {
    auto* copy = new CMeshBuffer<T>();
    copy->Material = source->getMaterial();
    const T* vertices = static_cast<const T*>(source->getVertices());
    const u32 vertexCount = source->getVertexCount();
    copy->Vertices.reallocate(vertexCount);
    for (u32 i = 0; i < vertexCount; ++i)
        copy->Vertices.push_back(vertices[i]);
    const u16* indices = source->getIndices();
    const u32 indexCount = source->getIndexCount();
    copy->Indices.reallocate(indexCount);
    for (u32 i = 0; i < indexCount; ++i)
        copy->Indices.push_back(indices[i]);
    copy->BoundingBox = source->getBoundingBox();
    return copy;
}

} // namespace

void CMeshManipulator::flipSurfaces(IMesh* mesh) const {
    if (!mesh)
        return;
    const u32 bufferCount = mesh->getMeshBufferCount();
    for (u32 b = 0; b < bufferCount; ++b) {
        IMeshBuffer* buffer = mesh->getMeshBuffer(b);
        u16* indices = buffer->getIndices();
        // Rounds down to whole triangles: 8 indices give 6, so the last two stay untouched and i +
        // 2 stays in range.
        const u32 triangleEnd = buffer->getIndexCount() / 3 * 3;
        for (u32 i = 0; i < triangleEnd; i += 3) {
            // Swapping two corners reverses the winding: 0, 1, 2 becomes 0, 2, 1. Vertex normals
            // are not changed.
            const u16 second = indices[i + 1];
            indices[i + 1] = indices[i + 2];
            indices[i + 2] = second;
        }
        // Only the index data changed, so the vertex counter is left alone.
        buffer->setDirty(EBT_INDEX);
    }
}

void CMeshManipulator::setVertexColorAlpha(IMesh* mesh, s32 alpha) const {
    // The alpha is converted to unsigned without clamping, so callers should pass 0 to 255.
    forEachVertex(mesh, [alpha](video::S3DVertex& v) { v.Color.setAlpha(static_cast<u32>(alpha)); });
}

void CMeshManipulator::setVertexColors(IMesh* mesh, video::SColor color) const {
    forEachVertex(mesh, [color](video::S3DVertex& v) { v.Color = color; });
}

// The result shares no buffers with the source and belongs to the caller; a null mesh gives null.
SMesh* CMeshManipulator::createMeshCopy(IMesh* mesh) const {
    if (!mesh)
        return nullptr;
    auto* copy = new SMesh();
    const u32 bufferCount = mesh->getMeshBufferCount();
    for (u32 b = 0; b < bufferCount; ++b) {
        const IMeshBuffer* source = mesh->getMeshBuffer(b);
        IMeshBuffer* buffer = nullptr;
        // The format picks the template instance, so the extra fields of the larger formats are
        // copied too. Any other value leaves buffer null and that buffer is skipped, which moves
        // later buffers to lower indices in the copy.
        switch (source->getVertexType()) {
        case video::EVT_STANDARD: buffer = copyBuffer<video::S3DVertex>(source); break;
        case video::EVT_2TCOORDS: buffer = copyBuffer<video::S3DVertex2TCoords>(source); break;
        case video::EVT_TANGENTS: buffer = copyBuffer<video::S3DVertexTangents>(source); break;
        }
        if (buffer) {
            copy->addMeshBuffer(buffer);
            // Drops the creation reference, leaving the new mesh as the buffer's holder.
            buffer->releaseReference();
        }
    }
    // Copied from the source, not recomputed, so a box that was set by hand is preserved.
    copy->BoundingBox = mesh->getBoundingBox();
    return copy;
}

s32 CMeshManipulator::getPolyCount(IAnimatedMesh* mesh) const {
    if (!mesh || mesh->getFrameCount() == 0)
        return 0;
    // Frame 0 stands for the whole animation; frames with other counts are not considered.
    return getPolyCount(mesh->getMesh(0, 255, -1, -1));
}

s32 CMeshManipulator::getPolyCount(IMesh* mesh) const {
    if (!mesh)
        return 0;
    s32 count = 0;
    const u32 bufferCount = mesh->getMeshBufferCount();
    // Dividing per buffer ignores each buffer's incomplete triangle: 7 and 5 indices give 2 + 1 =
    // 3, whereas dividing the total of 12 would give 4.
    for (u32 b = 0; b < bufferCount; ++b)
        count += static_cast<s32>(mesh->getMeshBuffer(b)->getIndexCount() / 3);
    return count;
}

// The caller owns the returned wrapper.
IAnimatedMesh* CMeshManipulator::createAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type) const {
    return new SAnimatedMesh(mesh, type);
}

IMeshManipulator* createMeshManipulator() { return new CMeshManipulator(); }

} // namespace scene
} // namespace krx
