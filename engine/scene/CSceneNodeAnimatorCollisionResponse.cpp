// CSceneNodeAnimatorCollisionResponse: the per-step collision response, attaching to a node,
// jumping, the world and the attribute set.
#include "CSceneNodeAnimatorCollisionResponse.h"

#include <cmath>

#include "CSceneManager.h"
#include "ICameraSceneNode.h"
#include "IAttributes.h"
#include "ISceneCollisionManager.h"
#include "ITimer.h"

namespace krx {
namespace scene {

namespace {

// Works by comparing positions: whatever moved the node since the last step counts as its wanted
// movement, which is then replayed from the last accepted position through the collision manager
// together with the accumulated fall. LastPosition, LastTime and FallingVelocity carry the state
// from step to step. A node has to be attached before it can be moved, because attaching sets the
// position and time that the next step measures from. Non-finite vectors are caught before they
// can reach that state through the fall or the collision result.
bool isFinite(const core::vector3df& v) { return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z); }

} // namespace

// During construction the attach call uses this class's own isCameraNode, even when a derived
// class overrides it.
CSceneNodeAnimatorCollisionResponse::CSceneNodeAnimatorCollisionResponse(
    ISceneManager* manager, ITriangleSelector* world, ISceneNode* node, const core::vector3df& radius,
    const core::vector3df& gravity, const core::vector3df& translation, f32 slidingSpeed)
    : Radius(radius), Gravity(gravity), Translation(translation), World(RefPtr<ITriangleSelector>::grab(world)),
      Manager(manager), SlidingSpeed(slidingSpeed) {
    attach(node);
}

CSceneNodeAnimatorCollisionResponse::~CSceneNodeAnimatorCollisionResponse() = default;

u32 CSceneNodeAnimatorCollisionResponse::now() const {
    auto* engineManager = dynamic_cast<CSceneManager*>(Manager);
    return engineManager && engineManager->getTimer() ? engineManager->getTimer()->getTime() : 0;
}

bool CSceneNodeAnimatorCollisionResponse::isCameraNode(const ISceneNode* node) const {
    return node && node->getType() == ESNT_CAMERA;
}

bool CSceneNodeAnimatorCollisionResponse::keepsViewDirection(const ISceneNode*) const { return true; }

void CSceneNodeAnimatorCollisionResponse::attach(ISceneNode* node) {
    Object = node;
    if (node) {
        LastPosition = node->getPosition();
        ObjectIsCamera = isCameraNode(node);
    }
    LastTime = now();
}

void CSceneNodeAnimatorCollisionResponse::animateNode(ISceneNode* node, u32 timeMs) {
    // A new node has no earlier position to compare with, so this step only records one.
    // resetTiming relies on this branch by clearing Object.
    if (node != Object) {
        attach(node);
        return;
    }
    if (!node || !World)
        return;

    const f32 dt = static_cast<f32>(timeMs - LastTime);
    LastTime = timeMs;

    const core::vector3df position = node->getPosition();
    const core::vector3df velocity = position - LastPosition;
    auto* camera = ObjectIsCamera ? dynamic_cast<ICameraSceneNode*>(node) : nullptr;
    // The view offset is taken before the node is pushed, so that it can be put back around the
    // final position below.
    const core::vector3df look = camera ? camera->getTarget() - position : core::vector3df(0.0f, 0.0f, 0.0f);

    // Gravity is per second and dt is in milliseconds. With gravity -10 and steps of 20 ms, each
    // step adds -0.2 to the fall, giving -0.6 after three steps without support.
    FallingVelocity += Gravity * dt * 0.001f;
    // A non-finite gravity or movement would carry NaN into the node for good.
    if (!isFinite(FallingVelocity))
        FallingVelocity.set(0.0f, 0.0f, 0.0f);

    // The sum only decides whether there is anything to do; the slide receives both parts
    // separately. Under gravity a resting node normally still gets tested, which is how it notices
    // that its support has gone.
    const core::vector3df force = velocity + FallingVelocity;
    ISceneCollisionManager* collision = Manager ? Manager->getCollisionManager() : nullptr;
    if (collision && !force.equals(core::vector3df(0.0f, 0.0f, 0.0f))) {
        core::triangle3df triangle;
        bool falling = false;
        // The slide starts at LastPosition because the node itself already stands at the wanted,
        // untested place. Translation separates node and ellipsoid centre: with a Y offset of 30,
        // a node at 100 is tested at 70, and a result of 65 puts the node at 95.
        const core::vector3df result = collision->slideEllipsoid(World.get(), LastPosition - Translation, Radius,
                                                                 velocity, triangle, falling, SlidingSpeed,
                                                                 FallingVelocity);
        if (isFinite(result))
            node->setPosition(result + Translation);
        if (falling) {
            Falling = true;
        } else {
            Falling = false;
            // Landing drops the collected speed; otherwise it would keep growing while the node
            // stands.
            FallingVelocity.set(0.0f, 0.0f, 0.0f);
        }
    }

    if (camera && keepsViewDirection(node))
        camera->setTarget(node->getPosition() + look);
    // Read after the correction, so that the push from the collision is not taken for movement in
    // the next step.
    LastPosition = node->getPosition();
}

ISceneNodeAnimator* CSceneNodeAnimatorCollisionResponse::duplicate(ISceneNode*, ISceneManager* newManager) {
    return new CSceneNodeAnimatorCollisionResponse(newManager ? newManager : Manager, World.get(), Object, Radius,
                                                   Gravity, Translation, SlidingSpeed);
}

// Useful after placing a node directly: the next step attaches again and the change of place is
// not slid through the world as movement.
void CSceneNodeAnimatorCollisionResponse::resetTiming() {
    Object = nullptr;
    LastTime = now();
}

// Pushes against the direction of gravity, whatever its strength. The copy is needed because
// normalize changes the vector in place. With gravity (0, -10, 0) and a speed of 3, the falling
// velocity gains +3 in Y, which steps of 20 ms use up after 15 steps.
void CSceneNodeAnimatorCollisionResponse::jump(f32 jumpSpeed) {
    core::vector3df direction = Gravity;
    FallingVelocity -= direction.normalize() * jumpSpeed;
    Falling = true;
}

// The clock restarts because steps without a world return before updating LastTime; the first step
// in the new world would otherwise apply gravity for the whole time in between.
void CSceneNodeAnimatorCollisionResponse::setWorld(ITriangleSelector* world) {
    Falling = false;
    LastTime = now();
    World.resetGrab(world);
}

void CSceneNodeAnimatorCollisionResponse::writeAttributes(io::IAttributes* out,
                                                          const io::SAttributeReadWriteOptions*) const {
    if (!out)
        return;
    out->addVector3d("Radius", Radius);
    out->addVector3d("Gravity", Gravity);
    out->addVector3d("Translation", Translation);
    out->addFloat("SlidingSpeed", SlidingSpeed);
}

// Attributes that are absent leave the current value alone, so a partial set is accepted. The
// names must match those in writeAttributes; the world and the node are not part of the set.
void CSceneNodeAnimatorCollisionResponse::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*) {
    if (!in)
        return;
    if (in->existsAttribute("Radius"))
        Radius = in->getAsVector3d("Radius");
    if (in->existsAttribute("Gravity"))
        Gravity = in->getAsVector3d("Gravity");
    if (in->existsAttribute("Translation"))
        Translation = in->getAsVector3d("Translation");
    if (in->existsAttribute("SlidingSpeed"))
        SlidingSpeed = in->getAsFloat("SlidingSpeed");
}

} // namespace scene
} // namespace krx
