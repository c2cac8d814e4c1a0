// IMesh: a list of mesh buffers with an overall bounding box.
#pragma once

#include "IMeshBuffer.h"
#include "SMaterial.h"
#include "aabbox3d.h"

namespace krx {
namespace scene {

class IMesh : public virtual IReferenceCounted {
public:
    virtual u32 getMeshBufferCount() const = 0;
    // The last buffer whose material equals material, or null.
    virtual IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const = 0;
    // The buffer at index, or null beyond the count.
    virtual IMeshBuffer* getMeshBuffer(u32 index) const = 0;
    virtual const core::aabbox3df& getBoundingBox() const = 0;
    virtual void setBoundingBox(const core::aabbox3df& box) = 0;
    // Sets a material flag on every buffer's material.
    virtual void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value) = 0;
    // Sets the hardware mapping hint of every buffer.
    virtual void setMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE kind = EBT_VERTEX_AND_INDEX) = 0;
    // Marks every buffer's data as changed.
    virtual void setDirty(E_BUFFER_TYPE kind = EBT_VERTEX_AND_INDEX) = 0;
};

} // namespace scene
} // namespace krx
