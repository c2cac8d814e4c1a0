// COrvelAnimatorFlyStraight (behaviour 101): moves its node (or a camera's target) along the line
// Start-End in TimeForWay milliseconds, once or looping. At the end of a single pass it can queue
// the node for deletion and remove itself. In projectile mode it asks the installed projectile
// hit test after every move whether the node hit a game actor; a hit ends the flight.
#pragma once

#include "COrvelAnimatorBase.h"
#include "vector3d.h"

namespace krx {
namespace scene {

struct SOrvelBehaviourType;
class COrvelAnimatorFlyStraight;

// Projectile hit test: true when projectile (the flying node) hit a game actor other than the
// flight's shooter, which has then taken the flight's damage. Installed once by the game actors.
using OrvelProjectileHitTest = bool (*)(COrvelAnimatorFlyStraight& flight, ISceneNode* projectile);

class COrvelAnimatorFlyStraight : public COrvelAnimatorBase<> {
public:
    // deletionManager is not owned; null: the node is never deleted.
    COrvelAnimatorFlyStraight(const core::vector3df& start, const core::vector3df& end, u32 timeForWay, bool loop,
                              u32 startTime, bool removeWhenDone = false, bool moveCameraTarget = false,
                              bool deleteNodeWhenDone = true, ISceneManager* deletionManager = nullptr);

    void animateNode(ISceneNode* node, u32 timeMs) override;
    // Copies every setting and StartTime; DeleteNodeWhenDone set, no deletion manager, not a
    // projectile.
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    s32 getType() const override { return EOBT_FLY_STRAIGHT; }

    // "Start", "End" vectors, "TimeForWay" int, "Loop" bool; reading derives the line.
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: vector3 Start, vector3 End, i32 TimeForWay, bool8 Loop.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // One line Start-End.
    void drawAnimationPath(video::IVideoDriver* driver, ISceneNode* node, core::SColor colour) override;

    // Projectile mode: test for hits every frame; shooter (not owned) is never hit.
    void setProjectile(ISceneNode* shooter, s32 damage);
    bool isHitTestActive() const { return HitTestActive; }
    ISceneNode* getShooter() const { return Shooter; }
    s32 getDamage() const { return Damage; }
    ISceneManager* getDeletionManager() const { return DeletionManager; }

    // Installs the process-wide projectile hit test (null: projectiles never hit anything).
    static void setProjectileHitTest(OrvelProjectileHitTest test);
    static OrvelProjectileHitTest getProjectileHitTest();

    const core::vector3df& getStart() const { return Start; }
    const core::vector3df& getEnd() const { return End; }
    u32 getTimeForWay() const { return TimeForWay; }
    bool getLoop() const { return Loop; }
    u32 getStartTime() const { return StartTime; }
    bool getRemoveWhenDone() const { return RemoveWhenDone; }
    bool getMoveCameraTarget() const { return MoveCameraTarget; }
    bool getDeleteNodeWhenDone() const { return DeleteNodeWhenDone; }

    // Type 101: (0,0,0) to (100,100,100) in 10000 ms, looping, starting now, deleting the node
    // when done but without a deletion manager.
    static SOrvelBehaviourType getBehaviourType();

private:
    // Vector, WayLength and TimeFactor from Start, End and TimeForWay.
    void recalculate();

    core::vector3df Start;
    core::vector3df End;
    core::vector3df Vector;
    f32 WayLength = 0.0f;
    f32 TimeFactor = 0.0f;
    u32 StartTime;
    u32 TimeForWay;
    bool Loop;
    bool RemoveWhenDone;
    bool MoveCameraTarget;
    bool DeleteNodeWhenDone;
    ISceneManager* DeletionManager;
    bool HitTestActive = false;
    ISceneNode* Shooter = nullptr;
    s32 Damage = 0;
};

} // namespace scene
} // namespace krx
