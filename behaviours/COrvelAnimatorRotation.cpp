// Rotation behaviour: a constant turn per 10 ms, its payload and attributes.
#include "COrvelAnimatorRotation.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "ISceneNode.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

COrvelAnimatorRotation::COrvelAnimatorRotation(u32 startTime, const core::vector3df& rotation)
    : Rotation(rotation), StartTime(startTime) {}

void COrvelAnimatorRotation::animateNode(ISceneNode* node, u32 timeMs) {
    if (!node || timeMs == StartTime)
        return;
    const f32 steps = static_cast<f32>(timeMs - StartTime) / 10.0f;
    StartTime = timeMs;
    setFiniteRotation(node, node->getRotation() + Rotation * steps);
}

ISceneNodeAnimator* COrvelAnimatorRotation::duplicate(ISceneNode*, ISceneManager*) {
    return new COrvelAnimatorRotation(StartTime, Rotation);
}

void COrvelAnimatorRotation::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions*) const {
    if (out)
        out->addVector3d("Rotation", Rotation);
}

void COrvelAnimatorRotation::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*) {
    readAttribute(in, "Rotation", Rotation);
}

void COrvelAnimatorRotation::writeToDocument(COrvelSerializer* writer) {
    if (writer)
        writer->writeVector3(Rotation);
}

void COrvelAnimatorRotation::readFromDocument(COrvelDeserializer* reader) {
    if (reader)
        Rotation = reader->readVector3();
}

SOrvelBehaviourType COrvelAnimatorRotation::getBehaviourType() {
    SOrvelBehaviourType type;
    type.Type = EOBT_ROTATION;
    type.ClassName = "COrvelAnimatorRotation";
    type.Create = [](ISceneManager* manager, gui::ICursorControl*) -> ISceneNodeAnimator* {
        return new COrvelAnimatorRotation(getBehaviourTime(manager));
    };
    return type;
}

} // namespace scene
} // namespace krx
