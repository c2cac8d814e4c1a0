// IBoneSceneNode: a scene node that mirrors one joint of a skinned mesh, so that other nodes can
// be attached to a joint or a joint can be moved by hand. It remembers the joint's key hints.
#pragma once

#include "ISceneNode.h"

namespace krx {
namespace scene {

enum E_BONE_ANIMATION_MODE : s32 { EBAM_AUTOMATIC = 0, EBAM_ANIMATED = 1, EBAM_UNANIMATED = 2 };
enum E_BONE_SKINNING_SPACE : s32 { EBSS_LOCAL = 0, EBSS_GLOBAL = 1 };

// Literal names of E_BONE_ANIMATION_MODE, null-terminated.
inline const c8* const BoneAnimationModeNames[] = {"automatic", "animated", "unanimated", nullptr};

class IBoneSceneNode : public ISceneNode {
public:
    IBoneSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1) : ISceneNode(parent, manager, id) {}

    // The joint's name (the node's name).
    virtual const c8* getBoneName() const = 0;
    // The joint's index in the mesh's joint list.
    virtual u32 getBoneIndex() const = 0;
    // Stores the mode (nothing acts on it); true.
    virtual bool setAnimationMode(E_BONE_ANIMATION_MODE mode) = 0;
    virtual E_BONE_ANIMATION_MODE getAnimationMode() const = 0;
    virtual void setSkinningSpace(E_BONE_SKINNING_SPACE space) = 0;
    virtual E_BONE_SKINNING_SPACE getSkinningSpace() const = 0;
    // Updates the absolute transformation of this node and then of every descendant.
    virtual void updateAbsolutePositionOfAllChildren() = 0;

    s32 PositionKeyHint = -1;
    s32 ScaleKeyHint = -1;
    s32 RotationKeyHint = -1;
};

} // namespace scene
} // namespace krx
