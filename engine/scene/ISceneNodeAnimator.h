// ISceneNodeAnimator: a behaviour attached to a scene node. The node owns it and runs it once
// per frame in the animation pass; animators may also receive input, either through the active
// camera (acceptsCameraInput) or through the scene manager's receiver list.
#pragma once

#include "IAttributeExchangingObject.h"
#include "IEventReceiver.h"

namespace krx {
namespace scene {

class ISceneNode;
class ISceneManager;

// Animator type codes: the engine's own kinds; document behaviours use 100 to 113.
enum ESCENE_NODE_ANIMATOR_TYPE : s32 {
    ESNAT_ROTATION = 0,
    ESNAT_FLY_CIRCLE = 1,
    ESNAT_FLY_STRAIGHT = 2,
    ESNAT_FOLLOW_SPLINE = 3,
    ESNAT_TEXTURE = 4,
    ESNAT_DELETION = 5,
    ESNAT_COLLISION_RESPONSE = 6,
    ESNAT_CAMERA_FPS = 7,
    ESNAT_CAMERA_MAYA = 8,
    ESNAT_UNKNOWN = 9
};

class ISceneNodeAnimator : public virtual io::IAttributeExchangingObject, public IEventReceiver {
public:
    // The per-frame step; timeMs is the virtual time in milliseconds.
    virtual void animateNode(ISceneNode* node, u32 timeMs) = 0;

    // A copy for node (reference count 1, owned by the caller), or null when the kind cannot
    // be copied.
    virtual ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) {
        (void)node;
        (void)newManager;
        return nullptr;
    }

    // True when the active camera should offer its input events to this animator.
    virtual bool acceptsCameraInput() const { return false; }

    virtual s32 getType() const { return ESNAT_UNKNOWN; }

    // Restarts the animator's own clock where it keeps one.
    virtual void resetTiming() {}

    bool handleEvent(const SEvent& event) override {
        (void)event;
        return false;
    }
};

} // namespace scene
} // namespace krx
