// COrvelAnimatorFlyCircle (behaviour 102): moves its node around a circle of Radius about Center
// in the plane whose normal is Direction, Speed radians per millisecond.
#pragma once

#include "COrvelAnimatorBase.h"
#include "vector3d.h"

namespace krx {
namespace scene {

struct SOrvelBehaviourType;

class COrvelAnimatorFlyCircle : public COrvelAnimatorBase<> {
public:
    COrvelAnimatorFlyCircle(u32 startTime, const core::vector3df& center = core::vector3df(0, 0, 0),
                            f32 radius = 10.0f, f32 speed = 0.001f,
                            const core::vector3df& direction = core::vector3df(0, 1, 0));

    void animateNode(ISceneNode* node, u32 timeMs) override;
    // Copies every setting including StartTime.
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    s32 getType() const override { return EOBT_FLY_CIRCLE; }

    // "Center" vector, "Radius" float, "Speed" float, "Direction" vector. Reading restarts the
    // circle (StartTime 0), turns a zero Direction into (0, 1, 0) and derives the plane.
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: vector3 Center, vector3 Direction, f32 Radius, f32 Speed.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // The circle as 16 line segments.
    void drawAnimationPath(video::IVideoDriver* driver, ISceneNode* node, core::SColor colour) override;

    // The position at timeMs (not checked for finiteness).
    core::vector3df getPositionAt(u32 timeMs) const;

    const core::vector3df& getCenter() const { return Center; }
    const core::vector3df& getDirection() const { return Direction; }
    f32 getRadius() const { return Radius; }
    f32 getSpeed() const { return Speed; }
    u32 getStartTime() const { return StartTime; }

    // Type 102: centre (0,0,0), radius 10, 0.001 rad/ms about (0,1,0), starting now.
    static SOrvelBehaviourType getBehaviourType();

private:
    // Normalises Direction and derives VecU, VecV.
    void init();

    core::vector3df Center;
    core::vector3df Direction;
    core::vector3df VecU;
    core::vector3df VecV;
    f32 Radius;
    f32 Speed;
    u32 StartTime;
};

} // namespace scene
} // namespace krx
