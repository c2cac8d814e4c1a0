// Fly circle behaviour: the plane basis, the circular motion, payload and attributes.
#include "COrvelAnimatorFlyCircle.h"

#include <cmath>

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "ISceneNode.h"
#include "IVideoDriver.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

// Places a node on a circle computed from absolute time, so skipped frames cause no drift. init
// turns Direction into two perpendicular unit vectors, VecU and VecV, that span the circle's
// plane; getPositionAt and drawAnimationPath both build their points from them. Whatever changes
// Direction must call init afterwards, as the constructor and both read methods do.
COrvelAnimatorFlyCircle::COrvelAnimatorFlyCircle(u32 startTime, const core::vector3df& center, f32 radius, f32 speed,
                                                 const core::vector3df& direction)
    : Center(center), Direction(direction), Radius(radius), Speed(speed), StartTime(startTime) {
    init();
}

void COrvelAnimatorFlyCircle::init() {
    Direction.normalize();
    // The helper axis must not be parallel to Direction, or the cross product vanishes: X serves
    // while Direction has a Y part, Y otherwise. For (0, 1, 0) this gives VecV (0, 0, 1) and VecU
    // (-1, 0, 0).
    if (Direction.Y != 0.0f)
        VecV = core::vector3df(50, 0, 0).crossProduct(Direction);
    else
        VecV = core::vector3df(0, 50, 0).crossProduct(Direction);
    VecV.normalize();
    VecU = VecV.crossProduct(Direction);
    VecU.normalize();
}

core::vector3df COrvelAnimatorFlyCircle::getPositionAt(u32 timeMs) const {
    // The unsigned difference stays right when the clock wraps. With Speed 0.001 a lap takes about
    // 6283 ms; with radius 10 around the origin and normal (0, 1, 0) the node starts at (-10, 0,
    // 0) and is near (0, 0, 10) after 1571 ms.
    const f32 t = Speed * static_cast<f32>(timeMs - StartTime);
    return Center + (VecU * std::cos(t) + VecV * std::sin(t)) * Radius;
}

void COrvelAnimatorFlyCircle::animateNode(ISceneNode* node, u32 timeMs) {
    if (node)
        setFinitePosition(node, getPositionAt(timeMs));
}

ISceneNodeAnimator* COrvelAnimatorFlyCircle::duplicate(ISceneNode*, ISceneManager*) {
    return new COrvelAnimatorFlyCircle(StartTime, Center, Radius, Speed, Direction);
}

void COrvelAnimatorFlyCircle::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions*) const {
    if (!out)
        return;
    out->addVector3d("Center", Center);
    out->addFloat("Radius", Radius);
    out->addFloat("Speed", Speed);
    out->addVector3d("Direction", Direction);
}

void COrvelAnimatorFlyCircle::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*) {
    readAttribute(in, "Center", Center);
    readAttribute(in, "Radius", Radius);
    readAttribute(in, "Speed", Speed);
    readAttribute(in, "Direction", Direction);
    StartTime = 0;
    // Tested before init, since a zero vector has no direction to normalise and would give no
    // plane.
    if (Direction.equals(core::vector3df(0, 0, 0), 1e-6f))
        Direction = core::vector3df(0, 1, 0);
    init();
}

void COrvelAnimatorFlyCircle::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writer->writeVector3(Center);
    writer->writeVector3(Direction);
    writer->writeFloat(Radius);
    writer->writeFloat(Speed);
}

void COrvelAnimatorFlyCircle::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    // Same order as writeToDocument. StartTime is not in the payload and keeps its value.
    Center = reader->readVector3();
    Direction = reader->readVector3();
    Radius = reader->readFloat();
    Speed = reader->readFloat();
    init();
}

void COrvelAnimatorFlyCircle::drawAnimationPath(video::IVideoDriver* driver, ISceneNode*, core::SColor colour) {
    if (!driver)
        return;
    constexpr u32 segments = 16;
    core::vector3df previous = Center + VecU * Radius;
    for (u32 i = 1; i <= segments; ++i) {
        // Steps of 22.5 degrees; the last, i = 16, reaches a full turn and closes the ring.
        const f32 angle = static_cast<f32>(i) * 2.0f * core::PI / static_cast<f32>(segments);
        const core::vector3df next = Center + (VecU * std::cos(angle) + VecV * std::sin(angle)) * Radius;
        driver->draw3DLine(previous, next, colour);
        previous = next;
    }
}

SOrvelBehaviourType COrvelAnimatorFlyCircle::getBehaviourType() {
    SOrvelBehaviourType type;
    type.Type = EOBT_FLY_CIRCLE;
    type.ClassName = "COrvelAnimatorFlyCircle";
    type.Create = [](ISceneManager* manager, gui::ICursorControl*) -> ISceneNodeAnimator* {
        return new COrvelAnimatorFlyCircle(getBehaviourTime(manager));
    };
    return type;
}

} // namespace scene
} // namespace krx
