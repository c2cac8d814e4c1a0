// CEmptySceneNode: a node that draws nothing; it groups and moves its children.
#pragma once

#include "ISceneNode.h"

namespace krx {
namespace scene {

class CEmptySceneNode : public ISceneNode {
public:
    CEmptySceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1);

    void render() override {}
    // An empty box at the node's origin.
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    u32 getType() const override { return ESNT_EMPTY; }
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;

private:
    core::aabbox3df Box = core::aabbox3df(core::vector3df(0, 0, 0));
};

} // namespace scene
} // namespace krx
