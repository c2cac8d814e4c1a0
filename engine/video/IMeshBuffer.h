// IMeshBuffer: one vertex array, one array of triangle indices, a material and a bounding box;
// the unit of geometry the video driver draws. Implemented by scene::CMeshBuffer<T>.
#pragma once

#include "EHardwareBufferFlags.h"
#include "IReferenceCounted.h"
#include "S3DVertex.h"
#include "SMaterial.h"
#include "SVertexIndex.h"
#include "aabbox3d.h"

namespace krx {
namespace scene {

using video::E_INDEX_TYPE;
using video::EIT_16BIT;
using video::EIT_32BIT;

class IMeshBuffer : public virtual IReferenceCounted {
public:
    virtual video::SMaterial& getMaterial() = 0;
    virtual const video::SMaterial& getMaterial() const = 0;

    // The format of the vertex array.
    virtual video::E_VERTEX_TYPE getVertexType() const = 0;

    // Start of the vertex array (vertices of getVertexType()).
    virtual void* getVertices() = 0;
    virtual const void* getVertices() const = 0;
    virtual u32 getVertexCount() const = 0;

    virtual E_INDEX_TYPE getIndexType() const = 0;
    // Start of the index array, three indices per triangle.
    virtual u16* getIndices() = 0;
    virtual const u16* getIndices() const = 0;
    virtual u32 getIndexCount() const = 0;

    virtual const core::aabbox3df& getBoundingBox() const = 0;
    virtual void setBoundingBox(const core::aabbox3df& box) = 0;
    // Makes the box enclose exactly the vertex positions ((0,0,0)-(0,0,0) without vertices).
    virtual void recomputeBoundingBox() = 0;

    // Attributes of vertex i.
    virtual core::vector3df& getPosition(u32 i) = 0;
    virtual const core::vector3df& getPosition(u32 i) const = 0;
    virtual core::vector3df& getNormal(u32 i) = 0;
    virtual const core::vector3df& getNormal(u32 i) const = 0;
    virtual core::vector2df& getTCoords(u32 i) = 0;
    virtual const core::vector2df& getTCoords(u32 i) const = 0;

    // Appends the geometry of another buffer.
    virtual void appendBuffer(const IMeshBuffer* other) = 0;
    // Appends vertices of this buffer's format and indices relative to them.
    virtual void append(const void* vertices, u32 vertexCount, const u16* indices, u32 indexCount) = 0;

    virtual E_HARDWARE_MAPPING getVertexMappingHint() const = 0;
    virtual E_HARDWARE_MAPPING getIndexMappingHint() const = 0;
    // Kind EBT_VERTEX or EBT_VERTEX_AND_INDEX sets the vertex hint, EBT_INDEX or
    // EBT_VERTEX_AND_INDEX the index hint.
    virtual void setMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE kind = EBT_VERTEX_AND_INDEX) = 0;

    // Marks vertex and/or index data as changed, so hardware copies are uploaded again.
    virtual void setDirty(E_BUFFER_TYPE kind = EBT_VERTEX_AND_INDEX) = 0;
    virtual u32 getVertexChangeCount() const = 0;
    virtual u32 getIndexChangeCount() const = 0;
};

} // namespace scene
} // namespace krx
