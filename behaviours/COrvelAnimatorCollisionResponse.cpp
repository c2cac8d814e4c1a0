// Collision response behaviour: construction defaults, clone, attributes and payload; the step
// itself is the engine's collision response.
#include "COrvelAnimatorCollisionResponse.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "ISceneNode.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

// Sets up, copies and stores a collision response, and answers two questions about cameras for it.
// The constructor fills in every setting before it attaches the node, and duplicate goes through
// the same constructor. Attributes hold the three editable vectors, while the payload also keeps
// the falling velocity and sliding speed. Neither form stores the world selector or the node.
COrvelAnimatorCollisionResponse::COrvelAnimatorCollisionResponse(ISceneManager* manager, ITriangleSelector* world,
                                                                 ISceneNode* node, const core::vector3df& radius,
                                                                 const core::vector3df& gravity,
                                                                 const core::vector3df& translation,
                                                                 f32 slidingSpeed) {
    Manager = manager;
    World.resetGrab(world);
    Radius = radius;
    Gravity = gravity;
    Translation = translation;
    SlidingSpeed = slidingSpeed;
    attach(node);
}

// The same test that the camera behaviours use to decide whether they act on a node.
bool COrvelAnimatorCollisionResponse::isCameraNode(const ISceneNode* node) const { return isDocumentCamera(node); }

bool COrvelAnimatorCollisionResponse::keepsViewDirection(const ISceneNode* camera) const {
    // A model viewer camera orbits a fixed target, so moving that target along with the camera
    // would shift the centre of the orbit. A null camera gives false.
    return camera && !camera->findAnimatorByType(EOBT_CAMERA_MODEL_VIEWER);
}

ISceneNodeAnimator* COrvelAnimatorCollisionResponse::duplicate(ISceneNode*, ISceneManager* newManager) {
    // The node argument is ignored: the clone is bound to the same Object and shares the world
    // selector. A null newManager falls back to this one's manager. The falling velocity is not
    // passed on.
    return new COrvelAnimatorCollisionResponse(newManager ? newManager : Manager, World.get(), Object, Radius,
                                               Gravity, Translation, SlidingSpeed);
}

void COrvelAnimatorCollisionResponse::writeAttributes(io::IAttributes* out,
                                                      const io::SAttributeReadWriteOptions*) const {
    if (!out)
        return;
    // Radius is stored under the name "Size" and Translation under "RelativePosition";
    // readAttributes must use the same names.
    out->addVector3d("Size", Radius);
    out->addVector3d("Gravity", Gravity);
    out->addVector3d("RelativePosition", Translation);
}

void COrvelAnimatorCollisionResponse::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*) {
    readAttribute(in, "Size", Radius);
    readAttribute(in, "Gravity", Gravity);
    readAttribute(in, "RelativePosition", Translation);
}

void COrvelAnimatorCollisionResponse::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writer->writeVector3(Radius);
    writer->writeVector3(Gravity);
    writer->writeVector3(Translation);
    // Saving the current velocity lets an object stored in mid-fall go on falling at the same
    // speed when loaded.
    writer->writeVector3(FallingVelocity);
    writer->writeFloat(SlidingSpeed);
}

void COrvelAnimatorCollisionResponse::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    // Read by position, four vectors and then a float, in the order writeToDocument uses.
    Radius = reader->readVector3();
    Gravity = reader->readVector3();
    Translation = reader->readVector3();
    FallingVelocity = reader->readVector3();
    SlidingSpeed = reader->readFloat();
}

SOrvelBehaviourType COrvelAnimatorCollisionResponse::getBehaviourType() {
    SOrvelBehaviourType type;
    type.Type = EOBT_COLLISION_RESPONSE;
    type.ClassName = "COrvelAnimatorCollisionResponse";
    // The cursor parameter is there only to fit the factory signature shared with the camera
    // behaviours.
    type.Create = [](ISceneManager* manager, gui::ICursorControl*) -> ISceneNodeAnimator* {
        return new COrvelAnimatorCollisionResponse(manager);
    };
    return type;
}

} // namespace scene
} // namespace krx
