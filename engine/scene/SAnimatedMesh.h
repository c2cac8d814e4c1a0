// SAnimatedMesh: an animated mesh made of one owned mesh per frame. Buffer queries answer from
// the first frame; flag, hint and dirty changes reach every frame.
#pragma once

#include "IAnimatedMesh.h"
#include "krxArray.h"

namespace krx {
namespace scene {

class SAnimatedMesh : public IAnimatedMesh {
public:
    // An animated mesh holding mesh (if not null) as its only frame.
    explicit SAnimatedMesh(IMesh* mesh = nullptr, E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN) : Type(type) {
        addMesh(mesh);
        if (mesh)
            BoundingBox = mesh->getBoundingBox();
    }
    SAnimatedMesh(const SAnimatedMesh&) = delete;
    SAnimatedMesh& operator=(const SAnimatedMesh&) = delete;

    ~SAnimatedMesh() override {
        for (u32 i = 0; i < Meshes.size(); ++i)
            Meshes[i]->releaseReference();
    }

    u32 getFrameCount() const override { return Meshes.size(); }

    IMesh* getMesh(s32 frame, s32 /*detailLevel*/ = 255, s32 /*startFrameLoop*/ = -1,
                   s32 /*endFrameLoop*/ = -1) override {
        if (frame < 0 || static_cast<u32>(frame) >= Meshes.size())
            return nullptr;
        return Meshes[static_cast<u32>(frame)];
    }

    E_ANIMATED_MESH_TYPE getMeshType() const override { return Type; }

    u32 getMeshBufferCount() const override { return Meshes.empty() ? 0 : Meshes[0]->getMeshBufferCount(); }

    IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override {
        return Meshes.empty() ? nullptr : Meshes[0]->getMeshBuffer(material);
    }

    IMeshBuffer* getMeshBuffer(u32 index) const override {
        return Meshes.empty() ? nullptr : Meshes[0]->getMeshBuffer(index);
    }

    const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
    void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }

    void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value) override {
        for (u32 i = 0; i < Meshes.size(); ++i)
            Meshes[i]->setMaterialFlag(flag, value);
    }

    void setMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE kind = EBT_VERTEX_AND_INDEX) override {
        for (u32 i = 0; i < Meshes.size(); ++i)
            Meshes[i]->setMappingHint(hint, kind);
    }

    void setDirty(E_BUFFER_TYPE kind = EBT_VERTEX_AND_INDEX) override {
        for (u32 i = 0; i < Meshes.size(); ++i)
            Meshes[i]->setDirty(kind);
    }

    // Keeps a reference to mesh and appends it as the next frame; null is ignored.
    void addMesh(IMesh* mesh) {
        if (!mesh)
            return;
        mesh->addReference();
        Meshes.push_back(mesh);
    }

    core::aabbox3df BoundingBox;
    core::array<IMesh*> Meshes;
    E_ANIMATED_MESH_TYPE Type;
};

} // namespace scene
} // namespace krx
