// Fly straight behaviour: the timed line flight, its end (deletion, self-removal), projectile
// hits, payload and attributes.
#include "COrvelAnimatorFlyStraight.h"

#include <cmath>

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

namespace {
// Flies a node, or a camera's target, along a line by elapsed time rather than by steps.
// recalculate derives direction and speed, so it must follow each change to Start, End or
// TimeForWay. animateNode then picks the position, applies it, asks the hit test and finally
// handles the end of the flight, in that order. This pointer is shared by all flights in the
// process, while shooter and damage belong to each flight.
OrvelProjectileHitTest projectileHitTest = nullptr;
} // namespace

COrvelAnimatorFlyStraight::COrvelAnimatorFlyStraight(const core::vector3df& start, const core::vector3df& end,
                                                     u32 timeForWay, bool loop, u32 startTime, bool removeWhenDone,
                                                     bool moveCameraTarget, bool deleteNodeWhenDone,
                                                     ISceneManager* deletionManager)
    : Start(start), End(end), StartTime(startTime), TimeForWay(timeForWay), Loop(loop), RemoveWhenDone(removeWhenDone),
      MoveCameraTarget(moveCameraTarget), DeleteNodeWhenDone(deleteNodeWhenDone), DeletionManager(deletionManager) {
    recalculate();
}

void COrvelAnimatorFlyStraight::recalculate() {
    Vector = End - Start;
    // Taken before normalize, which reduces Vector to unit length.
    WayLength = static_cast<f32>(Vector.getLength());
    Vector.normalize();
    // Units per millisecond: (0, 0, 0) to (100, 100, 100) in 10000 ms is 173.2 long, so about
    // 0.0173. With TimeForWay 0 the result is not finite, and animateNode takes a branch that does
    // not use it.
    TimeFactor = WayLength / static_cast<f32>(TimeForWay);
}

void COrvelAnimatorFlyStraight::setProjectileHitTest(OrvelProjectileHitTest test) { projectileHitTest = test; }

OrvelProjectileHitTest COrvelAnimatorFlyStraight::getProjectileHitTest() { return projectileHitTest; }

void COrvelAnimatorFlyStraight::setProjectile(ISceneNode* shooter, s32 damage) {
    // Nothing in this class switches the mode off again. The shooter is kept as a plain pointer,
    // without a reference.
    HitTestActive = true;
    Shooter = shooter;
    Damage = damage;
}

void COrvelAnimatorFlyStraight::animateNode(ISceneNode* node, u32 timeMs) {
    if (!node)
        return;
    const u32 elapsed = timeMs - StartTime;
    // End is the default, so a finished flight leaves its node there, not at the last point
    // computed before it.
    core::vector3df position = End;
    bool finished = false;
    if (TimeForWay == 0) {
        // A flight without duration is at its end at once; a looping one stays there.
        finished = !Loop;
    } else if (Loop || elapsed < TimeForWay) {
        // Wraps a looping flight: 25000 ms into a 10000 ms way gives p = 5000, half the line. A
        // single pass is below TimeForWay here and stays unchanged.
        const f32 p = std::fmod(static_cast<f32>(elapsed), static_cast<f32>(TimeForWay));
        position = Start + Vector * (p * TimeFactor);
    } else {
        finished = true;
    }

    if (!MoveCameraTarget) {
        setFinitePosition(node, position);
    } else if (isAnyCamera(node) && isFiniteVector(position)) {
        if (auto* camera = dynamic_cast<ICameraSceneNode*>(node))
            camera->setTarget(position);
    }

    // Runs after the move, so the test sees this frame's position. A hit ends looping flights too.
    if (HitTestActive && projectileHitTest && projectileHitTest(*this, node))
        finished = true;

    if (!finished)
        return;
    // Must precede removeAnimator, after which this object's members may be gone.
    if (DeleteNodeWhenDone && DeletionManager)
        DeletionManager->queueForDeletion(node);
    if (RemoveWhenDone)
        node->removeAnimator(this); // may release this behaviour: nothing follows
}

ISceneNodeAnimator* COrvelAnimatorFlyStraight::duplicate(ISceneNode*, ISceneManager*) {
    // The kept StartTime puts the copy in step with this flight. The constructor derives the line
    // anew.
    return new COrvelAnimatorFlyStraight(Start, End, TimeForWay, Loop, StartTime, RemoveWhenDone, MoveCameraTarget,
                                         true, nullptr);
}

void COrvelAnimatorFlyStraight::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions*) const {
    if (!out)
        return;
    out->addVector3d("Start", Start);
    out->addVector3d("End", End);
    out->addInt("TimeForWay", static_cast<s32>(TimeForWay));
    out->addBool("Loop", Loop);
}

void COrvelAnimatorFlyStraight::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*) {
    readAttribute(in, "Start", Start);
    readAttribute(in, "End", End);
    s32 timeForWay = static_cast<s32>(TimeForWay);
    // Stored only when the read succeeds; the signed local is needed because the attribute is an
    // int.
    if (readAttribute(in, "TimeForWay", timeForWay))
        TimeForWay = static_cast<u32>(timeForWay);
    readAttribute(in, "Loop", Loop);
    recalculate();
}

void COrvelAnimatorFlyStraight::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writer->writeVector3(Start);
    writer->writeVector3(End);
    writer->writeInt(static_cast<s32>(TimeForWay));
    writer->writeBool(Loop);
}

void COrvelAnimatorFlyStraight::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    Start = reader->readVector3();
    End = reader->readVector3();
    TimeForWay = static_cast<u32>(reader->readInt());
    Loop = reader->readBool();
    recalculate();
}

void COrvelAnimatorFlyStraight::drawAnimationPath(video::IVideoDriver* driver, ISceneNode*, core::SColor colour) {
    if (driver)
        driver->draw3DLine(Start, End, colour);
}

SOrvelBehaviourType COrvelAnimatorFlyStraight::getBehaviourType() {
    SOrvelBehaviourType type;
    type.Type = EOBT_FLY_STRAIGHT;
    type.ClassName = "COrvelAnimatorFlyStraight";
    type.Create = [](ISceneManager* manager, gui::ICursorControl*) -> ISceneNodeAnimator* {
        // Looping and without projectile mode, so time alone does not finish this flight.
        return new COrvelAnimatorFlyStraight(core::vector3df(0, 0, 0), core::vector3df(100, 100, 100), 10000, true,
                                             getBehaviourTime(manager), false, false, true, nullptr);
    };
    return type;
}

} // namespace scene
} // namespace krx
