// CDummyTransformationSceneNode: construction and copying of the matrix grouping node.
#include "CDummyTransformationSceneNode.h"

namespace krx {
namespace scene {

// Builds the grouping node with culling switched off and duplicates it: clone constructs a fresh
// node, then copies the base members, the matrix and the box.
CDummyTransformationSceneNode::CDummyTransformationSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id)
    : IDummyTransformationSceneNode(parent, manager, id) {
    AutomaticCulling = EAC_OFF;
}

ISceneNode* CDummyTransformationSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    // Without a newManager the copy stays with this node's manager.
    ISceneManager* manager = newManager ? newManager : SceneManager;
    auto* copy = new CDummyTransformationSceneNode(newParent, manager, ID);
    copy->copyMembersFrom(this, newManager);
    copy->RelativeTransformationMatrix = RelativeTransformationMatrix;
    copy->Box = Box;
    // Parentless copies keep their creation reference for the caller.
    if (newParent)
        copy->releaseReference();
    return copy;
}

} // namespace scene
} // namespace krx
