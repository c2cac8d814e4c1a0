// Position settings of the move and camera-target actions.
#include "SQSPositionSettings.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "IAttributes.h"
#include "ISceneNode.h"

namespace krx {
namespace scene {

namespace {
// Computes a target position from a start position and keeps the settings for it in two forms, a
// binary payload and editor attributes. An index into this table is the PositionType that
// computeTarget switches on, so the order of the names is part of the stored format. The payload
// has no field names: write and read must go through the same fields in the same order.
const c8* const POSITION_TYPES[] = {"Set fixed 3D Position", "Move by a vector", "Set relative to a scene node",
                                    nullptr};
}

// With start (1,2,3) and Vector (0,5,0), type 0 gives (0,5,0) and type 1 gives (1,7,3); type 2
// with a relative node at (10,0,0) gives (10,5,0).
bool SQSPositionSettings::computeTarget(const core::vector3df& start, ISceneNode* current, ISceneManager* manager,
                                        core::vector3df& result) const {
    switch (PositionType) {
    case 0: result = Vector; return true;
    case 1: result = start + Vector; return true;
    case 2:
        if (ISceneNode* relative = Relative.resolve(current, manager))
            result = relative->getPosition() + Vector;
        else
            result = start;
        // Also true when no relative node was found: the caller then gets start back as the
        // target, not a failure.
        return true;
    default: return false;
    }
}

void SQSPositionSettings::write(COrvelSerializer* writer) const {
    writer->writeInt(PositionType);
    writer->writeInt(Target.NodeId);
    writer->writeBool(Target.UseCurrentNode);
    writer->writeVector3(Vector);
    // For the relative node the flag comes before the id, the reverse of Target above.
    writer->writeBool(Relative.UseCurrentNode);
    writer->writeInt(Relative.NodeId);
    writer->writeInt(MoveAnimated ? 1 : 0);
    if (MoveAnimated)
        writer->writeInt(TimeToMove);
}

void SQSPositionSettings::read(COrvelDeserializer* reader) {
    PositionType = reader->readInt();
    Target.NodeId = reader->readInt();
    Target.UseCurrentNode = reader->readBool();
    Vector = reader->readVector3();
    Relative.UseCurrentNode = reader->readBool();
    Relative.NodeId = reader->readInt();
    // Only the lowest bit counts, so 1 and 3 mean animated, 0 and 2 do not. When it is clear no
    // time follows, and TimeToMove keeps its earlier value.
    MoveAnimated = (reader->readInt() & 1) != 0;
    if (MoveAnimated)
        TimeToMove = reader->readInt();
}

void SQSPositionSettings::writeAttributes(io::IAttributes* out, ISceneManager* manager, const c8* targetName,
                                          bool targetFirst) const {
    if (!out)
        return;
    if (targetFirst)
        Target.writeAttribute(out, targetName, manager);
    out->addEnum("Set position type", PositionType, POSITION_TYPES);
    if (!targetFirst)
        Target.writeAttribute(out, targetName, manager);
    // The same field appears under a name that suits the type, which is why readAttributes looks
    // for both names.
    out->addVector3d(PositionType == 1 ? "Vector" : "Position", Vector);
    if (PositionType == 2)
        Relative.writeAttribute(out, "Relative to which SceneNode", manager);
    out->addBool("Move Animated", MoveAnimated);
    if (MoveAnimated)
        out->addInt("Time to move (ms)", TimeToMove);
}

void SQSPositionSettings::readAttributes(io::IAttributes* in, ISceneManager* manager, const c8* targetName) {
    if (!in)
        return;
    if (in->existsAttribute("Set position type"))
        PositionType = in->getAsEnumeration("Set position type", POSITION_TYPES);
    Target.readAttribute(in, targetName, manager);
    if (in->existsAttribute("Vector"))
        Vector = in->getAsVector3d("Vector");
    else if (in->existsAttribute("Position"))
        Vector = in->getAsVector3d("Position");
    Relative.readAttribute(in, "Relative to which SceneNode", manager);
    if (in->existsAttribute("Move Animated"))
        MoveAnimated = in->getAsBool("Move Animated");
    if (in->existsAttribute("Time to move (ms)")) {
        const s32 time = in->getAsInt("Time to move (ms)");
        // A negative time becomes 0, which isAnimated treats as not animated.
        TimeToMove = time < 0 ? 0 : time;
    }
}

} // namespace scene
} // namespace krx
