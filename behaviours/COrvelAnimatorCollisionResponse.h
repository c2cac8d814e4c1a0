// COrvelAnimatorCollisionResponse (behaviour 103): makes its node (typically the player's camera)
// collide with the scene's collision world: the movement other behaviours gave the node, plus
// gravity, slides an ellipsoid around the node through the world's triangles. A document camera
// keeps its view direction while pushed, unless a model viewer controls its target.
#pragma once

#include "COrvelAnimatorBase.h"
#include "CSceneNodeAnimatorCollisionResponse.h"

namespace krx {
namespace scene {

struct SOrvelBehaviourType;

class COrvelAnimatorCollisionResponse : public COrvelAnimatorBase<CSceneNodeAnimatorCollisionResponse> {
public:
    // manager (not owned) gives the collision manager and the clock; world is referenced; node is
    // attached at once when given. Each may be null.
    explicit COrvelAnimatorCollisionResponse(ISceneManager* manager, ITriangleSelector* world = nullptr,
                                             ISceneNode* node = nullptr,
                                             const core::vector3df& radius = core::vector3df(6.0f, 12.0f, 6.0f),
                                             const core::vector3df& gravity = core::vector3df(0.0f, -1.0f, 0.0f),
                                             const core::vector3df& translation = core::vector3df(0.0f, 3.0f, 0.0f),
                                             f32 slidingSpeed = 0.0005f);

    // Same manager (or newManager), world, node and settings; re-attaches on its first step.
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    s32 getType() const override { return EOBT_COLLISION_RESPONSE; }

    // "Size" (Radius), "Gravity" and "RelativePosition" (Translation), all vectors.
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: vector3 Radius, Gravity, Translation, FallingVelocity; f32 SlidingSpeed.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // Type 103: the manager, no world, ellipsoid (6, 12, 6), gravity (0, -1, 0), offset (0, 3, 0),
    // sliding distance 0.0005.
    static SOrvelBehaviourType getBehaviourType();

protected:
    // A document camera ("fcam").
    bool isCameraNode(const ISceneNode* node) const override;
    // Unless a model viewer behaviour holds the camera's target.
    bool keepsViewDirection(const ISceneNode* camera) const override;
};

} // namespace scene
} // namespace krx
