// CMeshSceneNode: the engine's static mesh node. It keeps copies of the mesh buffers' materials
// (or uses the buffers' own with read-only materials), registers for the solid pass when one of
// them is solid and for the transparent pass when one is transparent, and in each pass draws
// only the buffers whose transparency matches that pass.
#pragma once

#include "IMeshSceneNode.h"

namespace krx {
namespace scene {

class CMeshSceneNode : public IMeshSceneNode {
public:
    CMeshSceneNode(IMesh* mesh, ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                   const core::vector3df& position = core::vector3df(0, 0, 0),
                   const core::vector3df& rotation = core::vector3df(0, 0, 0),
                   const core::vector3df& scale = core::vector3df(1, 1, 1));
    ~CMeshSceneNode() override;

    void registerForRendering() override;
    void render() override;
    // The mesh's box, or (-1,-1,-1)-(1,1,1) without a mesh.
    const core::aabbox3df& getBoundingBox() const override;

    // Material i: a copy of buffer i's material with read-only materials (changes are lost),
    // otherwise the node's own; the base's shared default beyond the count.
    video::SMaterial& getMaterial(u32 index) override;
    u32 getMaterialCount() const override;

    void setMesh(IMesh* mesh) override;
    IMesh* getMesh() override { return Mesh; }
    void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
    bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }

    u32 getType() const override { return ESNT_MESH; }
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;

    // The node's engine set, then "Mesh" (the mesh's name in the mesh cache) and
    // "ReadOnlyMaterials"; reading takes the base set and "ReadOnlyMaterials".
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    // The material buffer i is drawn with.
    const video::SMaterial& drawMaterial(u32 index) const;

    core::array<video::SMaterial> Materials;
    core::aabbox3df Box;
    video::SMaterial ReadOnlyMaterialCopy;
    IMesh* Mesh = nullptr;
    s32 PassCount = 0;
    bool ReadOnlyMaterials = false;
};

} // namespace scene
} // namespace krx
