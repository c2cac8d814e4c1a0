// SQSPositionSettings: the settings the move action (1) and the camera-target action (12) share:
// how the new position is found (fixed, moved by a vector, relative to a node), which node is
// changed, and whether the change is animated over a time.
#pragma once

#include "krxActionSupport.h"
#include "vector3d.h"

namespace krx {
namespace scene {

class COrvelDeserializer;
class COrvelSerializer;

struct SQSPositionSettings {
    // 0 "Set fixed 3D Position", 1 "Move by a vector", 2 "Set relative to a scene node".
    s32 PositionType = 0;
    SQSNodeSelection Target;
    core::vector3df Vector = core::vector3df(0, 0, 0);
    SQSNodeSelection Relative;
    bool MoveAnimated = false;
    s32 TimeToMove = 1000;

    // The position that start becomes: Vector, start + Vector, or the relative node's position
    // + Vector (start when there is no relative node). False for an unknown PositionType.
    bool computeTarget(const core::vector3df& start, ISceneNode* current, ISceneManager* manager,
                       core::vector3df& result) const;

    // True when the change is to be animated (MoveAnimated with at least 1 ms).
    bool isAnimated() const { return MoveAnimated && TimeToMove >= 1; }

    // Payload: i32 PositionType, i32 NodeId, bool8 UseCurrentNode, vector3 Vector, bool8
    // RelativeToCurrentNode, i32 RelativeNodeId, i32 MoveAnimated, [i32 TimeToMove].
    void write(COrvelSerializer* writer) const;
    void read(COrvelDeserializer* reader);

    // The attributes after the node choice named targetName (written first by the camera action).
    void writeAttributes(io::IAttributes* out, ISceneManager* manager, const c8* targetName, bool targetFirst) const;
    void readAttributes(io::IAttributes* in, ISceneManager* manager, const c8* targetName);
};

// Moves node (or, with moveCameraTarget, a camera's target) from start to end over timeMs with a
// fly straight behaviour that removes itself when done.
void addMoveBehaviour(ISceneNode* node, ISceneManager* manager, const core::vector3df& start,
                      const core::vector3df& end, u32 timeMs, bool moveCameraTarget);

} // namespace scene
} // namespace krx
