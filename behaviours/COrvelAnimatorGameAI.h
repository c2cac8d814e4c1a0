// COrvelAnimatorGameAI (behaviour 113): turns its node into a game actor with health and tags. It
// stands still or patrols around its start position, looks for actors whose tags it attacks,
// walks to them, attacks them (running an action list, typically a shoot action), can be hit
// and can die, playing the node's named stand, walk, attack and die animations.
#pragma once

#include "COrvelAnimatorBase.h"
#include "RefPtr.h"
#include "krxString.h"
#include "line3d.h"
#include "vector3d.h"

namespace krx {
namespace scene {

class COrvelAnimatorFlyStraight;
class CQSActionHandler;
class ITriangleSelector;
struct SOrvelBehaviourType;

// The actor's modes and commands.
enum EOrvelGameAIMode : s32 { EOGAM_PLAYER = 0, EOGAM_STAND_STILL = 1, EOGAM_RANDOMLY_PATROL = 2 };
enum EOrvelGameAICommand : s32 { EOGAC_IDLE = 0, EOGAC_WALK = 1, EOGAC_ATTACK = 2, EOGAC_DIE = 3 };

class COrvelAnimatorGameAI : public COrvelAnimatorBase<> {
public:
    COrvelAnimatorGameAI(ISceneManager* manager, u32 now);
    ~COrvelAnimatorGameAI() override;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    s32 getType() const override { return EOBT_GAME_AI; }

    // Forgets the attached node and restarts the clock at the manager's virtual time.
    void resetTiming() override;
    // The scene's world selector (grabbed) for line-of-sight tests; the clock restarts at now.
    void setWorld(ITriangleSelector* world, u32 now);
    ITriangleSelector* getWorld() const { return World.get(); }

    bool isAlive() const { return Health > 0; }
    // Subtracts damage (not below 0); at 0 runs ActionOnDie and starts dying, otherwise runs
    // ActionOnHit. Nothing for a dead actor.
    void takeDamage(s32 damage, ISceneNode* node);
    // True only while ActionOnAttack runs.
    bool isInAttack() const { return InAttack; }
    // The centres of the attacker's and the target's boxes when the attack began.
    core::line3df getShotLine() const { return core::line3df(ShotFrom, ShotTo); }
    // The range of the first shoot action in ActionOnAttack, otherwise 1000.
    f32 getAttackRange() const;

    // ---- settings ------------------------------------------------------------------------------
    s32 getMode() const { return Mode; }
    void setMode(s32 mode) { Mode = mode; }
    f32 getMovementSpeed() const { return MovementSpeed; }
    void setMovementSpeed(f32 speed) { MovementSpeed = speed; }
    f32 getActivationRadius() const { return ActivationRadius; }
    void setActivationRadius(f32 radius) { ActivationRadius = radius; }
    bool getCanFly() const { return CanFly; }
    void setCanFly(bool canFly) { CanFly = canFly; }
    s32 getHealth() const { return Health; }
    void setHealth(s32 health) { Health = health; }
    const core::stringc& getTags() const { return Tags; }
    void setTags(const core::stringc& tags) { Tags = tags; }
    const core::stringc& getAttacksActorsWithTags() const { return AttacksActorsWithTags; }
    void setAttacksActorsWithTags(const core::stringc& tags) { AttacksActorsWithTags = tags; }
    f32 getPatrolRadius() const { return PatrolRadius; }
    void setPatrolRadius(f32 radius) { PatrolRadius = radius; }
    void setTurnTime(s32 ms) { TurnTime = ms; }
    void setAdditionalRotationForLooking(const core::vector3df& r) { AdditionalRotationForLooking = r; }
    // Animation names: 0 stand, 1 walk, 2 die, 3 attack.
    void setAnimationName(u32 kind, const core::stringc& name);
    const core::stringc& getAnimationName(u32 kind) const;
    // Action lists: 0 on attack, 1 on activate, 2 on hit, 3 on die (grabbed; null: none).
    void setActions(u32 slot, CQSActionHandler* actions);
    CQSActionHandler* getActions(u32 slot) const;
    s32 getCommand() const { return Command; }
    const core::vector3df& getCommandTarget() const { return CommandTarget; }
    const core::vector3df& getStartPosition() const { return StartPosition; }
    u32 getNextSearch() const { return NextSearch; }
    // The node attacked last (identity only; it may be gone).
    const ISceneNode* getAttackTarget() const { return AttackTarget; }

    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // The game actor behaviour of node, or null.
    static COrvelAnimatorGameAI* getActorOf(ISceneNode* node);
    // Projectile hit test of flying bullets: the first living actor below the deletion
    // manager's root (other than the shooter) whose box meets the projectile's takes the damage.
    static bool projectileHitTest(COrvelAnimatorFlyStraight& flight, ISceneNode* projectile);

    // Type 113 with its defaults; installs the projectile hit test.
    static SOrvelBehaviourType getBehaviourType();

private:
    void attach(ISceneNode* node, u32 now);
    // Plays animation kind (0 stand, 1 walk, 2 die, 3 attack) on the attached node; its length
    // in milliseconds or 0.
    s32 playAnimation(u32 kind);
    void walk(const core::vector3df& target, u32 now);
    void attack(ISceneNode* target, u32 now);
    void die(const core::vector3df& position);
    ISceneNode* searchTarget(const core::vector3df& pos, u32 now);
    bool isLineOfSightClear(ISceneNode* target) const;
    void turnTowards(const core::vector3df& direction, u32 now, s32 turnTime);
    void runActions(u32 slot, ISceneNode* node);
    bool isEditing() const;

    s32 Mode = EOGAM_RANDOMLY_PATROL;
    f32 MovementSpeed = 50.f;
    f32 ActivationRadius = 200.f;
    bool CanFly = false;
    s32 Health = 100;
    core::stringc Tags = "anyactor";
    core::stringc AttacksActorsWithTags = "anyactor";
    f32 PatrolRadius = 150.f;
    s32 TurnTime = 500;
    core::vector3df AdditionalRotationForLooking;
    core::stringc Animations[4];
    RefPtr<CQSActionHandler> Actions[4];
    s32 Command = EOGAC_IDLE;
    core::vector3df CommandTarget;
    u32 CommandStart = 0;
    s32 CommandTime = 0;
    s32 AttackDuration = 500;
    core::vector3df CommandOrigin;
    const ISceneNode* AttackTarget = nullptr;
    bool AttackActionDone = false;
    bool Activated = false;
    bool InAttack = false;
    core::vector3df ShotFrom;
    core::vector3df ShotTo = core::vector3df(1, 1, 1);
    u32 NextSearch = 0;
    u32 LastPatrol = 0;
    RefPtr<ITriangleSelector> World;
    ISceneNode* AttachedNode = nullptr;
    ISceneManager* Manager;
    u32 LastTime = 0;
    core::vector3df StartPosition;
};

} // namespace scene
} // namespace krx
