// Bone scene node: one joint of a skinned mesh as a node of the scene graph.
#include "CBoneSceneNode.h"

#include "IAttributes.h"
#include "ISceneNodeAnimator.h"
#include "RefPtr.h"

#include <vector>

namespace krx {
namespace scene {

CBoneSceneNode::CBoneSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id, u32 boneIndex,
                               const c8* boneName)
    : IBoneSceneNode(parent, manager, id), BoneIndex(boneIndex) {
    setName(boneName ? boneName : "");
    // A bone node mirrors its joint while the scene plays: it is no content of a saved scene
    // and no target of node picking.
    setIsDebugObject(true);
}

void CBoneSceneNode::animate(u32 timeMs) {
    if (!IsVisible)
        return;
    const RefPtr<ISceneNode> self = RefPtr<ISceneNode>::grab(this);
    runAnimators(timeMs);
    animateChildren(timeMs);
}

namespace {

// Updates node's absolute transformation, then that of every descendant, parents first.
void updateSubtree(ISceneNode* node) {
    std::vector<ISceneNode*> stack{node};
    while (!stack.empty()) {
        ISceneNode* next = stack.back();
        stack.pop_back();
        next->updateWorldTransform();
        const core::array<ISceneNode*>& children = next->getChildren();
        for (u32 i = children.size(); i > 0; --i)
            stack.push_back(children[i - 1]);
    }
}

} // namespace

void CBoneSceneNode::updateAbsolutePositionOfAllChildren() { updateSubtree(this); }

void CBoneSceneNode::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    if (!out)
        return;
    ISceneNode::writeAttributes(out, options);
    out->addInt("BoneIndex", static_cast<s32>(BoneIndex));
    out->addEnum("AnimationMode", static_cast<s32>(AnimationMode), BoneAnimationModeNames);
}

void CBoneSceneNode::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    if (!in)
        return;
    if (in->existsAttribute("BoneIndex"))
        BoneIndex = static_cast<u32>(in->getAsInt("BoneIndex"));
    if (in->existsAttribute("AnimationMode")) {
        const s32 mode = in->getAsEnumeration("AnimationMode", BoneAnimationModeNames);
        if (mode >= 0)
            AnimationMode = static_cast<E_BONE_ANIMATION_MODE>(mode);
    }
    if (in->existsAttribute("BoneName"))
        setName(in->getAsString("BoneName"));
    ISceneNode::readAttributes(in, options);
}

} // namespace scene
} // namespace krx
