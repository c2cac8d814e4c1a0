// SMesh: the plain mesh: an owned list of mesh buffers and a bounding box.
#pragma once

#include "IMesh.h"
#include "krxArray.h"

namespace krx {
namespace scene {

// Holds one counted reference per list entry: adding a buffer takes it, and clearing or destroying
// the mesh gives it back. The box is stored separately and does not follow the list, so call
// recomputeBoundingBox after adding, clearing or changing buffers.
class SMesh : public IMesh {
public:
    SMesh() = default;
    // A memberwise copy would share the pointers without taking references, and both destructors
    // would release them.
    SMesh(const SMesh&) = delete;
    SMesh& operator=(const SMesh&) = delete;

    ~SMesh() override { clear(); }

    u32 getMeshBufferCount() const override { return MeshBuffers.size(); }

    IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override {
        // Searches backwards, so the last added match wins: if entries 0 and 2 match, entry 2 is
        // returned. The unsigned counter stays one above the index so the loop can end at zero.
        for (u32 i = MeshBuffers.size(); i > 0; --i)
            if (material == MeshBuffers[i - 1]->getMaterial())
                return MeshBuffers[i - 1];
        return nullptr;
    }

    IMeshBuffer* getMeshBuffer(u32 index) const override {
        return index < MeshBuffers.size() ? MeshBuffers[index] : nullptr;
    }

    const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
    void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }

    void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value) override {
        for (u32 i = 0; i < MeshBuffers.size(); ++i)
            MeshBuffers[i]->getMaterial().setFlag(flag, value);
    }

    void setMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE kind = EBT_VERTEX_AND_INDEX) override {
        for (u32 i = 0; i < MeshBuffers.size(); ++i)
            MeshBuffers[i]->setMappingHint(hint, kind);
    }

    void setDirty(E_BUFFER_TYPE kind = EBT_VERTEX_AND_INDEX) override {
        for (u32 i = 0; i < MeshBuffers.size(); ++i)
            MeshBuffers[i]->setDirty(kind);
    }

    // Keeps a reference to buffer and appends it; null is ignored.
    void addMeshBuffer(IMeshBuffer* buffer) {
        if (!buffer)
            return;
        buffer->addReference();
        MeshBuffers.push_back(buffer);
    }

    // The union of the buffers' boxes; (0, 0, 0)-(0, 0, 0) without buffers.
    void recomputeBoundingBox() {
        if (MeshBuffers.empty()) {
            BoundingBox.reset(core::vector3df(0, 0, 0));
            return;
        }
        // Starts from a real box, not the origin: x ranges 2..3 and 5..6 give 2..6, not 0..6.
        BoundingBox = MeshBuffers[0]->getBoundingBox();
        for (u32 i = 1; i < MeshBuffers.size(); ++i)
            BoundingBox.addInternalBox(MeshBuffers[i]->getBoundingBox());
    }

    // Releases every buffer.
    void clear() {
        for (u32 i = 0; i < MeshBuffers.size(); ++i)
            MeshBuffers[i]->releaseReference();
        // Emptying the list keeps the destructor from releasing the same buffers again after an
        // explicit clear.
        MeshBuffers.clear();
    }

    core::array<IMeshBuffer*> MeshBuffers;
    core::aabbox3df BoundingBox;
};

} // namespace scene
} // namespace krx
