// IMeshSceneNode: a node that draws a static mesh with its materials, registering for the
// solid and the transparent pass according to those materials.
#pragma once

#include "ISceneNode.h"

namespace krx {
namespace scene {

class IMesh;

class IMeshSceneNode : public ISceneNode {
public:
    IMeshSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                   const core::vector3df& position = core::vector3df(0, 0, 0),
                   const core::vector3df& rotation = core::vector3df(0, 0, 0),
                   const core::vector3df& scale = core::vector3df(1, 1, 1))
        : ISceneNode(parent, manager, id, position, rotation, scale) {}

    // Replaces the drawn mesh (null is ignored); the node keeps a reference.
    virtual void setMesh(IMesh* mesh) = 0;
    virtual IMesh* getMesh() = 0;
    // With read-only materials the node draws the mesh buffers' own materials instead of
    // copies of its own.
    virtual void setReadOnlyMaterials(bool readonly) = 0;
    virtual bool isReadOnlyMaterials() const = 0;
};

} // namespace scene
} // namespace krx
