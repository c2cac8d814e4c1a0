// CEmptySceneNode: construction and copying of the grouping node.
#include "CEmptySceneNode.h"

namespace krx {
namespace scene {

// Creates the grouping node with culling off, and clones it by constructing a new node, then
// copying the base members and the box.
CEmptySceneNode::CEmptySceneNode(ISceneNode* parent, ISceneManager* manager, s32 id)
    : ISceneNode(parent, manager, id) {
    AutomaticCulling = EAC_OFF;
}

ISceneNode* CEmptySceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    ISceneManager* manager = newManager ? newManager : SceneManager;
    auto* copy = new CEmptySceneNode(newParent, manager, ID);
    copy->copyMembersFrom(this, newManager);
    copy->Box = Box;
    // Only a copy without a new parent keeps its creation reference, which the caller then holds.
    if (newParent)
        copy->releaseReference();
    return copy;
}

} // namespace scene
} // namespace krx
