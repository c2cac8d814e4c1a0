// CBoneSceneNode: the bone node of one joint. It draws nothing and has a fixed unit box; its
// animation pass runs animators and children but leaves its own absolute transformation to the
// animated mesh node that reads the joints.
#pragma once

#include "IBoneSceneNode.h"

namespace krx {
namespace scene {

class CBoneSceneNode : public IBoneSceneNode {
public:
    // A bone node at the origin named boneName for joint boneIndex.
    CBoneSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1, u32 boneIndex = 0,
                   const c8* boneName = nullptr);

    const c8* getBoneName() const override { return getName(); }
    u32 getBoneIndex() const override { return BoneIndex; }
    bool setAnimationMode(E_BONE_ANIMATION_MODE mode) override {
        AnimationMode = mode;
        return true;
    }
    E_BONE_ANIMATION_MODE getAnimationMode() const override { return AnimationMode; }
    void setSkinningSpace(E_BONE_SKINNING_SPACE space) override { SkinningSpace = space; }
    E_BONE_SKINNING_SPACE getSkinningSpace() const override { return SkinningSpace; }
    void updateAbsolutePositionOfAllChildren() override;

    // When visible: animators, then the children; the own transformation is not updated.
    void animate(u32 timeMs) override;
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    u32 getType() const override { return ESNT_UNKNOWN; }

    // The engine node set, then "BoneIndex" and "AnimationMode"; reading also takes "BoneName".
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    u32 BoneIndex;
    core::aabbox3df Box;
    E_BONE_ANIMATION_MODE AnimationMode = EBAM_AUTOMATIC;
    E_BONE_SKINNING_SPACE SkinningSpace = EBSS_LOCAL;
};

} // namespace scene
} // namespace krx
