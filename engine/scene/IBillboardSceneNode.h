// IBillboardSceneNode: a textured rectangle that always faces the active camera, with a size and
// a colour shading from its top edge to its bottom edge.
#pragma once

#include "ISceneNode.h"
#include "SColor.h"
#include "dimension2d.h"

namespace krx {
namespace scene {

class IBillboardSceneNode : public ISceneNode {
public:
    IBillboardSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                        const core::vector3df& position = core::vector3df(0, 0, 0))
        : ISceneNode(parent, manager, id, position) {}

    // Width and height in world units; a zero edge becomes 1.
    virtual void setSize(const core::dimension2d<f32>& size) = 0;
    virtual const core::dimension2d<f32>& getSize() const = 0;
    // The top edge's and the bottom edge's colour.
    virtual void setColor(const core::SColor& top, const core::SColor& bottom) = 0;
    // One colour for all four corners.
    virtual void setColor(const core::SColor& all) = 0;
    virtual void getColor(core::SColor& top, core::SColor& bottom) const = 0;
};

} // namespace scene
} // namespace krx
