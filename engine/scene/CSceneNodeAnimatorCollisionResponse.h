// CSceneNodeAnimatorCollisionResponse: the engine's collision response. Each step takes the
// movement others gave the node since the previous step, adds gravity and lets the scene's
// collision manager slide an ellipsoid around the node through the world; the node ends where
// the ellipsoid stops. A camera keeps its view direction while it is pushed. The document's
// collision response behaviour builds on this class.
#pragma once

#include "ISceneNodeAnimatorCollisionResponse.h"
#include "RefPtr.h"
#include "ITriangleSelector.h"

namespace krx {
namespace scene {

class ISceneManager;

class CSceneNodeAnimatorCollisionResponse : public ISceneNodeAnimatorCollisionResponse {
public:
    // manager and node are borrowed; world is referenced; each may be null. Attaches to node.
    CSceneNodeAnimatorCollisionResponse(ISceneManager* manager, ITriangleSelector* world, ISceneNode* node,
                                        const core::vector3df& radius, const core::vector3df& gravity,
                                        const core::vector3df& translation, f32 slidingSpeed);
    ~CSceneNodeAnimatorCollisionResponse() override;

    CSceneNodeAnimatorCollisionResponse(const CSceneNodeAnimatorCollisionResponse&) = delete;
    CSceneNodeAnimatorCollisionResponse& operator=(const CSceneNodeAnimatorCollisionResponse&) = delete;

    // The first step on a node only attaches to it; later steps move it (without a world the
    // node is only tracked).
    void animateNode(ISceneNode* node, u32 timeMs) override;
    // Same manager (or newManager), world, settings; attaches to its own node on its first step.
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    s32 getType() const override { return ESNAT_COLLISION_RESPONSE; }
    // Forgets the node, so the next step re-attaches at its current position.
    void resetTiming() override;

    // "Radius", "Gravity", "Translation" (vectors) and "SlidingSpeed" (float).
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    bool isFalling() const override { return Falling; }
    void setEllipsoidSize(const core::vector3df& size) override { Radius = size; }
    core::vector3df getEllipsoidSize() const override { return Radius; }
    void setGravity(const core::vector3df& gravity) override { Gravity = gravity; }
    core::vector3df getGravity() const override { return Gravity; }
    void jump(f32 jumpSpeed) override;
    void setEllipsoidOffset(const core::vector3df& offset) override { Translation = offset; }
    core::vector3df getEllipsoidOffset() const override { return Translation; }
    void setWorld(ITriangleSelector* world) override;
    ITriangleSelector* getWorld() const override { return World.get(); }
    void setSlidingSpeed(f32 slidingSpeed) override { SlidingSpeed = slidingSpeed; }
    f32 getSlidingSpeed() const override { return SlidingSpeed; }

    const core::vector3df& getFallingVelocity() const { return FallingVelocity; }
    ISceneNode* getAttachedNode() const { return Object; }
    ISceneManager* getManager() const { return Manager; }

protected:
    // No world, no node, no manager; ellipsoid (30, 60, 30), gravity (0, -10, 0) per second, no
    // offset, sliding distance 0.0005. For kinds that set their fields themselves.
    CSceneNodeAnimatorCollisionResponse() = default;

    // True when node is a camera whose target should follow it (an engine camera here).
    virtual bool isCameraNode(const ISceneNode* node) const;
    // True when camera's view direction is kept as it moves (always here).
    virtual bool keepsViewDirection(const ISceneNode* camera) const;
    // Makes node the attached node: its position, whether it is a camera, and the step clock.
    void attach(ISceneNode* node);
    // The virtual time of Manager's timer; 0 without one.
    u32 now() const;

    core::vector3df Radius = core::vector3df(30.0f, 60.0f, 30.0f);
    core::vector3df Gravity = core::vector3df(0.0f, -10.0f, 0.0f);
    core::vector3df Translation;
    core::vector3df FallingVelocity;
    core::vector3df LastPosition;
    RefPtr<ITriangleSelector> World;
    ISceneNode* Object = nullptr;
    ISceneManager* Manager = nullptr;
    bool ObjectIsCamera = false;
    u32 LastTime = 0;
    f32 SlidingSpeed = 0.0005f;
    bool Falling = false;
};

} // namespace scene
} // namespace krx
