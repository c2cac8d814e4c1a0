// Game AI behaviour: actor state machine (idle, walking, attacking, dying), target search over
// the scene, line of sight through the world selector, turning, patrolling, damage, animations,
// payload and attributes; and the projectile hit test of flying bullets.
#include "COrvelAnimatorGameAI.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "COrvelAnimatorFlyStraight.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "CQSActionHandler.h"
#include "CQSActionShoot.h"
#include "krxTriggerSupport.h"
#include "IAnimatedMeshSceneNode.h"
#include "ISceneCollisionManager.h"
#include "ISceneManager.h"
#include "ISkinnedMesh.h"
#include "ITriangleSelector.h"
#include "krxBehaviourSupport.h"
#include "krxRandom.h"
#include "quaternion.h"

namespace krx {
namespace scene {

namespace {

// Drives a node as a game actor: each animateNode call either advances the running command or,
// when the actor is idle, picks a new one. An idle actor searches the scene for a target first,
// then attacks it if it is in range and in sight, walks towards it otherwise, and patrols when the
// search returns nothing. Walking and attacking end by returning to idle, while dying ends the
// decision making. Damage arrives from outside the step through takeDamage, for instance from
// projectileHitTest, which bullets call through a hook set in getBehaviourType. CommandStart,
// CommandTime and CommandOrigin are shared by the commands and get a new meaning with each one.
const c8* const MODE_NAMES[] = {"This is the Player", "Stand Still", "Randomly Patrol", nullptr};
// Indexed by the ANIM_ values below, so the order here must match them and the Animations array.
const c8* const ANIMATION_ATTRIBUTES[] = {"StandAnimation", "WalkAnimation", "DieAnimation", "AttackAnimation"};
// Indexed by the ACT_ values below; the same index selects the list in Actions.
const c8* const ACTION_ATTRIBUTES[] = {"ActionOnAttack", "ActionOnActivate", "ActionOnHit", "ActionOnDie"};
enum : u32 { ANIM_STAND = 0, ANIM_WALK = 1, ANIM_DIE = 2, ANIM_ATTACK = 3 };
enum : u32 { ACT_ATTACK = 0, ACT_ACTIVATE = 1, ACT_HIT = 2, ACT_DIE = 3 };
// Multiplied by 64 in searchTarget, so it bounds the pending nodes at 262144 and not the depth of
// the tree.
constexpr u32 SEARCH_DEPTH_LIMIT = 4096;

// Reach of a node: the XZ diagonal of its world box; 10 without a node.
f32 reachOf(const ISceneNode* node) {
    if (!node)
        return 10.f;
    const core::vector3df extent = node->getWorldBoundingBox().getExtent();
    // Height is left out: a box 3 wide and 4 deep gives 5 however tall it is. The walk uses this
    // as its arrival distance.
    return std::sqrt(extent.X * extent.X + extent.Z * extent.Z);
}

core::vector3df centreOf(const ISceneNode* node) { return node->getWorldBoundingBox().getCenter(); }

// Turns a direction into pitch (X) and yaw (Y) in degrees, leaving roll at 0. Yaw is measured from
// +Z towards +X, so (1, 0, 0) gives 90. Pitch is 0 on the level, 270 straight up and 90 straight
// down.
core::vector3df horizontalAngle(const core::vector3df& v) {
    core::vector3df angle;
    f64 y = std::atan2(static_cast<f64>(v.X), static_cast<f64>(v.Z)) * core::RADTODEG64;
    if (y < 0)
        y += 360;
    // Adding 360 to a tiny negative angle can round to exactly 360, which this brings back to 0.
    if (y >= 360)
        y -= 360;
    const f64 z1 = std::sqrt(static_cast<f64>(v.X) * v.X + static_cast<f64>(v.Z) * v.Z);
    // The angle is taken from the vertical axis, hence the 90 subtracted: a level direction has 90
    // from the vertical and ends at 0.
    f64 x = std::atan2(z1, static_cast<f64>(v.Y)) * core::RADTODEG64 - 90.0;
    if (x < 0)
        x += 360;
    if (x >= 360)
        x -= 360;
    angle.X = static_cast<f32>(x);
    angle.Y = static_cast<f32>(y);
    return angle;
}

// The quaternion constructor expects radians, while node rotations are kept in degrees.
core::quaternion quaternionOfDegrees(const core::vector3df& degrees) {
    return core::quaternion(degrees.X * core::DEGTORAD, degrees.Y * core::DEGTORAD, degrees.Z * core::DEGTORAD);
}


} // namespace

COrvelAnimatorGameAI::COrvelAnimatorGameAI(ISceneManager* manager, u32 now) : Manager(manager), LastTime(now) {}

COrvelAnimatorGameAI::~COrvelAnimatorGameAI() = default;

// Null for a null node as well as for a node without this behaviour, so callers need one check.
COrvelAnimatorGameAI* COrvelAnimatorGameAI::getActorOf(ISceneNode* node) {
    return node ? dynamic_cast<COrvelAnimatorGameAI*>(node->findAnimatorByType(EOBT_GAME_AI)) : nullptr;
}

// Without a manager or parameters the answer is false, which means the actor is treated as being
// in a running game.
bool COrvelAnimatorGameAI::isEditing() const {
    const io::IAttributes* parameters = Manager ? Manager->getParameters() : nullptr;
    return parameters && parameters->getAsBool("KRX_Editor");
}

void COrvelAnimatorGameAI::resetTiming() {
    // With no node remembered, the next animateNode call attaches again and takes the node's
    // position at that moment as the new start position.
    AttachedNode = nullptr;
    LastTime = getBehaviourTime(Manager);
}

void COrvelAnimatorGameAI::setWorld(ITriangleSelector* world, u32 now) {
    LastTime = now;
    // A null selector is allowed; isLineOfSightClear then reports a clear view.
    World.resetGrab(world);
}

void COrvelAnimatorGameAI::setAnimationName(u32 kind, const core::stringc& name) {
    if (kind < 4)
        Animations[kind] = name;
}

// An index out of range falls back to the stand animation, because a reference has to refer to
// something. The setter ignores such an index instead.
const core::stringc& COrvelAnimatorGameAI::getAnimationName(u32 kind) const { return Animations[kind < 4 ? kind : 0]; }

void COrvelAnimatorGameAI::setActions(u32 slot, CQSActionHandler* actions) {
    if (slot < 4)
        Actions[slot].resetGrab(actions);
}

CQSActionHandler* COrvelAnimatorGameAI::getActions(u32 slot) const { return slot < 4 ? Actions[slot].get() : nullptr; }

void COrvelAnimatorGameAI::runActions(u32 slot, ISceneNode* node) {
    // The list stays alive while it runs even when an action replaces it.
    RefPtr<CQSActionHandler> actions = Actions[slot];
    if (actions)
        actions->runActions(node, Manager);
}

f32 COrvelAnimatorGameAI::getAttackRange() const {
    const CQSActionHandler* actions = Actions[ACT_ATTACK].get();
    // A missing list and a list without a shoot action both end as a null pointer here and so
    // share the default range of 1000.
    const auto* shoot = dynamic_cast<const CQSActionShoot*>(actions ? actions->findActionByType(EQSAT_SHOOT) : nullptr);
    return shoot ? shoot->WeaponRange : 1000.f;
}

// ---- attaching and animations ------------------------------------------------------------------------

void COrvelAnimatorGameAI::attach(ISceneNode* node, u32 now) {
    AttachedNode = node;
    LastTime = now;
    if (!node)
        return;
    // The world position is read next and would otherwise be the one from the last transform
    // update.
    node->updateWorldTransform();
    StartPosition = node->getWorldPosition();
    // Names are picked from the mesh in the editor alone; in a running game the stored names stay
    // as they are.
    if (!isEditing())
        return;
    auto* animated = dynamic_cast<IAnimatedMeshSceneNode*>(node);
    IAnimatedMesh* mesh = animated ? animated->getMesh() : nullptr;
    const ISkinnedMesh* skinned = mesh && mesh->getMeshType() == EAMT_SKINNED ? dynamic_cast<ISkinnedMesh*>(mesh) : nullptr;
    if (!skinned)
        return;
    for (u32 i = 0; i < skinned->getNamedAnimationRangeCount(); ++i) {
        core::stringc name = skinned->getNamedAnimationRange(i)->Name;
        core::stringc lower = name;
        lower.toLowerCase();
        // Substring tests on the lower-case name, while the name is stored in its own spelling.
        // The tests are independent, so "RunAndShoot" fills both walk and attack, and among
        // several matching ranges the last one wins.
        if (lower.find("stand") >= 0)
            Animations[ANIM_STAND] = name;
        if (lower.find("walk") >= 0 || lower.find("run") >= 0)
            Animations[ANIM_WALK] = name;
        if (lower.find("die") >= 0)
            Animations[ANIM_DIE] = name;
        if (lower.find("attack") >= 0 || lower.find("shoot") >= 0)
            Animations[ANIM_ATTACK] = name;
    }
}

// Returns 0 whenever no usable length exists, and attack() relies on that to keep its default
// duration.
s32 COrvelAnimatorGameAI::playAnimation(u32 kind) {
    ISceneNode* node = AttachedNode;
    if (!node || (node->getType() != ESNT_ANIMATED_MESH && node->getType() != ESNT_ORVEL_ANIMATED_MESH))
        return 0;
    auto* animated = dynamic_cast<IAnimatedMeshSceneNode*>(node);
    IAnimatedMesh* mesh = animated ? animated->getMesh() : nullptr;
    const ISkinnedMesh* skinned = mesh && mesh->getMeshType() == EAMT_SKINNED ? dynamic_cast<ISkinnedMesh*>(mesh) : nullptr;
    if (!skinned)
        return 0;
    const bool looping = kind == ANIM_STAND || kind == ANIM_WALK;
    const s32 index = skinned->findNamedAnimationRange(Animations[kind].charData());
    // An unknown name freezes the mesh on frame 0, so the previous animation does not go on
    // running under the new command.
    if (index < 0) {
        animated->setFrameRange(0, 0);
        animated->setLoopMode(false);
        return 0;
    }
    const ISkinnedMesh::SNamedAnimationRange* range = skinned->getNamedAnimationRange(static_cast<u32>(index));
    animated->setAnimation(range->Name.charData());
    animated->setLoopMode(looping);
    // Length in milliseconds: frames over frames per millisecond.
    const f32 framesPerMs = animated->getAnimationSpeed();
    // For example, 30 frames at 0.025 frames per millisecond last 1200 ms.
    const f32 frames = static_cast<f32>(animated->getEndFrame() - animated->getStartFrame());
    // Written as a negated comparison so that NaN is rejected along with 0. The sign is dropped
    // because an animation can run backwards.
    if (!(std::fabs(framesPerMs) > 0.f))
        return 0;
    const f32 length = frames / std::fabs(framesPerMs);
    // The bounds keep the conversion to s32 defined; lengths under 1 ms count as none, and NaN
    // fails the comparisons too.
    return length >= 1.f && length < 1.0e9f ? static_cast<s32>(length) : 0;
}

// ---- commands ------------------------------------------------------------------------------------------

void COrvelAnimatorGameAI::walk(const core::vector3df& target, u32 now) {
    Command = EOGAC_WALK;
    // The destination is a fixed point. A walk towards another actor heads for where it stood at
    // this moment and does not follow it.
    CommandTarget = target;
    CommandStart = now;
    // The step compares the distance covered from here with the time spent, to notice an actor
    // that is stuck.
    CommandOrigin = AttachedNode ? AttachedNode->getWorldPosition() : core::vector3df();
    CommandTime = 0;
    playAnimation(ANIM_WALK);
}

void COrvelAnimatorGameAI::attack(ISceneNode* target, u32 now) {
    Command = EOGAC_ATTACK;
    // The attacker keeps turning towards this position even if the target moves on during the
    // attack.
    CommandTarget = target->getWorldPosition();
    AttackTarget = target;
    CommandStart = now;
    CommandOrigin = AttachedNode ? AttachedNode->getWorldPosition() : core::vector3df();
    CommandTime = 0;
    AttackActionDone = false;
    // Set before the animation is started, so that an attack without a playable animation still
    // lasts 500 ms.
    AttackDuration = 500;
    const s32 length = playAnimation(ANIM_ATTACK);
    if (length != 0)
        AttackDuration = length;
}

void COrvelAnimatorGameAI::die(const core::vector3df& position) {
    // animateNode returns at once for this command, so the actor no longer moves, turns or
    // searches.
    Command = EOGAC_DIE;
    CommandOrigin = position;
    CommandTime = 0;
    AttackDuration = 500;
    playAnimation(ANIM_DIE);
}

void COrvelAnimatorGameAI::takeDamage(s32 damage, ISceneNode* node) {
    // Health is already 0 when ActionOnDie runs, so damage dealt from within that list ends here
    // and death is not handled twice.
    if (Health <= 0)
        return;
    // Computed in 64 bits so that extreme values cannot overflow. Health 100 with damage 130 gives
    // -30, clamped to 0; negative damage raises health, up to the s32 maximum.
    const s64 left = static_cast<s64>(Health) - damage;
    Health = static_cast<s32>(std::clamp<s64>(left, 0, 0x7FFFFFFF));
    // The actor stays alive while its lists run, even if one removes it from its node.
    const RefPtr<COrvelAnimatorGameAI> self = RefPtr<COrvelAnimatorGameAI>::grab(this);
    if (Health == 0) {
        runActions(ACT_DIE, node);
        // Without a node the origin of the last command stands in for the place of death.
        die(node ? node->getWorldPosition() : CommandOrigin);
    } else {
        runActions(ACT_HIT, node);
    }
}

// ---- perception ------------------------------------------------------------------------------------------

ISceneNode* COrvelAnimatorGameAI::searchTarget(const core::vector3df& pos, u32 now) {
    // The negated comparison also turns the search off for a NaN radius. An empty tag string must
    // stop here, since it would otherwise be looked up as a substring in the tags of others.
    if (!(ActivationRadius > 0.f) || !AttachedNode || AttacksActorsWithTags.empty() || !Manager)
        return nullptr;
    // 0 means that no search has run yet. While the pause lasts the caller gets null just as if
    // nobody were near, so a patrolling actor may set off on a patrol in the meantime.
    if (NextSearch != 0 && NextSearch >= now)
        return nullptr;
    ISceneNode* best = nullptr;
    // Starts as the radius and shrinks with each match, so the nearest actor wins. The comparison
    // is strict: an actor exactly on the radius is not found, and of two at equal distance the
    // first visited stays.
    f32 bestDistance = ActivationRadius;
    std::vector<ISceneNode*> stack;
    if (ISceneNode* root = Manager->getRootSceneNode())
        stack.push_back(root);
    while (!stack.empty()) {
        ISceneNode* node = stack.back();
        stack.pop_back();
        // Skips the whole subtree, so actors below an invisible node are not found either.
        if (!node->isVisible())
            continue;
        const f32 distance = node->getWorldPosition().getDistanceFrom(pos);
        if (distance < bestDistance) {
            COrvelAnimatorGameAI* actor = getActorOf(node);
            // The attack string is searched as one piece inside the other actor's tags: "red"
            // matches "red,tank" and also "infrared". The actor itself is excluded because its own
            // tags may match, as they do with the defaults.
            if (actor && actor != this && actor->isAlive() && actor->Tags.find(AttacksActorsWithTags.charData()) >= 0) {
                best = node;
                bestDistance = distance;
            }
        }
        const core::array<ISceneNode*>& children = node->getChildren();
        // Past the limit the children are dropped, but the node itself has been examined already.
        if (stack.size() + children.size() > SEARCH_DEPTH_LIMIT * 64)
            continue;
        // Pushed in reverse, so the first child is popped first and the tree is visited in its
        // natural order.
        for (u32 i = children.size(); i > 0; --i)
            stack.push_back(children[i - 1]);
    }
    // The next search comes 500 to 1499 ms later: one at 10000 sets a value from 10500 to 11499.
    // The random part lets actors that searched in the same frame drift apart.
    NextSearch = now + 500 + static_cast<u32>(os::rand() % 1000);
    return best;
}

bool COrvelAnimatorGameAI::isLineOfSightClear(ISceneNode* target) const {
    // Whatever cannot be tested counts as clear, so a scene without a world selector still lets
    // actors attack.
    if (!World || !Manager || !AttachedNode || !target)
        return true;
    ISceneCollisionManager* collision = Manager->getCollisionManager();
    if (!collision)
        return true;
    // Runs between the box centres and not the node positions, which often lie at the feet, where
    // the ground would get in the way.
    const core::line3df line(centreOf(AttachedNode), centreOf(target));
    core::vector3df point;
    core::triangle3df triangle;
    return !collision->getCollisionPoint(line, World.get(), point, triangle, true);
}

void COrvelAnimatorGameAI::turnTowards(const core::vector3df& direction, u32 now, s32 turnTime) {
    ISceneNode* node = AttachedNode;
    if (!node || isDocumentCamera(node))
        return;
    core::vector3df d = direction;
    // Grounded actors turn about the vertical axis and do not tilt towards higher or lower
    // targets.
    if (!CanFly)
        d.Y = 0;
    // A zero vector has no direction, for example when a grounded actor stands right below its
    // target; the rotation is then left alone.
    if (d.getLengthSQ() == 0.f || !isFiniteVector(d))
        return;
    core::matrix4 look;
    look.setEulerDegrees(horizontalAngle(d));
    core::matrix4 extra;
    extra.setEulerDegrees(AdditionalRotationForLooking);
    // The additional rotation is for models whose front does not point along +Z.
    const core::vector3df target = (look * extra).getEulerDegrees();
    const f32 elapsed = static_cast<f32>(now - CommandStart);
    // The share of the turn time that has passed since the command began; a turn time of 0 or less
    // turns at once.
    f32 h = turnTime > 0 ? std::min(elapsed, static_cast<f32>(turnTime)) / static_cast<f32>(turnTime) : 1.f;
    h = core::clamp(h, 0.f, 1.f);
    core::quaternion q;
    // Interpolates from the present rotation, not from the one at the start of the command. With
    // 250 of 500 ms gone a step covers half of what is left, and from 500 ms on the target
    // rotation is reached directly.
    q.slerp(quaternionOfDegrees(node->getRotation()), quaternionOfDegrees(target), h);
    q.normalize();
    core::vector3df radians;
    q.toEulerRadians(radians);
    setFiniteRotation(node, radians * core::RADTODEG);
}

// ---- the step --------------------------------------------------------------------------------------------

void COrvelAnimatorGameAI::animateNode(ISceneNode* node, u32 timeMs) {
    // Comes before the editor check, because attach fills in the animation names there.
    if (node != AttachedNode)
        attach(node, timeMs);
    if (!Manager || isEditing() || !node)
        return;
    // An action list run below may remove this behaviour from its node; the reference keeps the
    // object valid until the step returns.
    const RefPtr<COrvelAnimatorGameAI> self = RefPtr<COrvelAnimatorGameAI>::grab(this);
    const s64 elapsed = static_cast<s64>(timeMs) - static_cast<s64>(LastTime);
    // A clock that went backwards gives 0, and a pause of 3000 ms counts as 500, so the actor does
    // not leap after a stall.
    const s32 dt = static_cast<s32>(std::clamp<s64>(elapsed, 0, 500));
    LastTime = timeMs;
    node->updateWorldTransform();
    const core::vector3df pos = node->getWorldPosition();

    switch (Command) {
    case EOGAC_DIE: return;
    case EOGAC_ATTACK:
        CommandTime += dt;
        // The attack list runs once, in the first step past the half: with 500 ms, once
        // CommandTime exceeds 250. It stands before the end check so that a single long step
        // cannot finish the attack without running it.
        if (!AttackActionDone && AttackDuration / 2 < CommandTime) {
            InAttack = true;
            runActions(ACT_ATTACK, node);
            InAttack = false;
            AttackActionDone = true;
        }
        if (CommandTime > AttackDuration) {
            Command = EOGAC_IDLE;
            return;
        }
        // Limited by the attack's length, so the turn is not planned to outlast the attack.
        turnTowards(CommandTarget - pos, timeMs, std::min(TurnTime, AttackDuration));
        return;
    case EOGAC_WALK: {
        const f32 distance = pos.getDistanceFrom(CommandTarget);
        // Arrival is judged by the actor's own size. Targets are looked for in the idle state, so
        // a walk is not interrupted by someone coming near.
        if (distance < reachOf(node)) {
            Command = EOGAC_IDLE;
            playAnimation(ANIM_STAND);
            return;
        }
        // Gives up when less than or exactly half the expected distance was covered. At speed 50
        // and 1000 ms the expected way is 50, so 25 or less counts as stuck. The time check lets
        // the first step through, when nothing has been covered yet.
        if (CommandTime > 2 && 2.f * pos.getDistanceFrom(CommandOrigin) <= MovementSpeed / 1000.f * static_cast<f32>(CommandTime)) {
            Command = EOGAC_IDLE;
        } else {
            CommandTime += dt;
            core::vector3df step = CommandTarget - pos;
            // Speed is in units per second: 20 ms at speed 50 make a step of 1 unit.
            step.setLength(static_cast<f32>(dt) * MovementSpeed / 1000.f);
            setFinitePosition(node, node->getPosition() + step);
        }
        turnTowards(CommandTarget - pos, timeMs, TurnTime);
        return;
    }
    default: break;
    }

    // In other modes, the player's included, the actor starts nothing by itself.
    if (Mode != EOGAM_STAND_STILL && Mode != EOGAM_RANDOMLY_PATROL)
        return;
    if (ISceneNode* target = searchTarget(pos, timeMs)) {
        // The flag is not cleared again, so ActionOnActivate runs for the first target found and
        // not for later ones.
        if (!Activated) {
            Activated = true;
            runActions(ACT_ACTIVATE, node);
        }
        const core::vector3df targetPos = target->getWorldPosition();
        if (targetPos.getDistanceFrom(pos) <= getAttackRange() && isLineOfSightClear(target)) {
            // Recorded before the attack begins, because the list runs at half time and
            // getShotLine must still give the line from the start.
            ShotFrom = centreOf(node);
            ShotTo = centreOf(target);
            attack(target, timeMs);
        } else {
            walk(targetPos, timeMs);
        }
        return;
    }
    if (Mode != EOGAM_RANDOMLY_PATROL)
        return;
    f32 interval = 10000.f;
    // The time needed to walk the patrol radius: 150 units at speed 50 take 3000 ms. A speed of 0
    // keeps the 10 seconds and avoids the division.
    if (MovementSpeed != 0.f)
        interval = PatrolRadius / (MovementSpeed / 1000.f);
    // Negative or non-finite results become 0, and the cap keeps the conversion within u32.
    const u32 intervalMs = (std::isfinite(interval) && interval > 0.f) ? static_cast<u32>(std::min(interval, 4.0e9f)) : 0;
    // 0 stands for no patrol yet. The sum is made in 64 bits because a long interval could wrap
    // around in 32.
    if (LastPatrol != 0 && static_cast<u64>(timeMs) <= static_cast<u64>(LastPatrol) + intervalMs)
        return;
    LastPatrol = timeMs;
    core::vector3df destination = StartPosition;
    // The factor runs from -0.5 to 0.499, so a radius of 150 moves the destination by -75 to 74.85
    // on an axis. Offsets start from StartPosition and not from the present place, which keeps the
    // actor from wandering off over time.
    destination.Z += (static_cast<f32>(os::rand() % 1000) / 1000.f - 0.5f) * PatrolRadius;
    destination.Y += (static_cast<f32>(os::rand() % 1000) / 1000.f - 0.5f) * PatrolRadius;
    destination.X += (static_cast<f32>(os::rand() % 1000) / 1000.f - 0.5f) * PatrolRadius;
    if (!CanFly)
        destination.Y = StartPosition.Y;
    // So near a destination would count as reached in the next step. LastPatrol is already set, so
    // the next try waits for the full interval.
    if (destination.getDistanceFrom(pos) < reachOf(node))
        return;
    walk(destination, timeMs);
}

// The copy begins idle, with no search or patrol behind it; command state is not carried over. The
// caller owns the returned reference.
ISceneNodeAnimator* COrvelAnimatorGameAI::duplicate(ISceneNode*, ISceneManager* newManager) {
    auto* copy = new COrvelAnimatorGameAI(newManager ? newManager : Manager, LastTime);
    copy->World = World;
    // When the copy is animated on another node, the mismatch makes animateNode attach it there
    // and take a new start position.
    copy->AttachedNode = AttachedNode;
    copy->StartPosition = StartPosition;
    copy->Mode = Mode;
    copy->MovementSpeed = MovementSpeed;
    copy->ActivationRadius = ActivationRadius;
    copy->CanFly = CanFly;
    copy->Health = Health;
    copy->Tags = Tags;
    copy->AttacksActorsWithTags = AttacksActorsWithTags;
    copy->PatrolRadius = PatrolRadius;
    copy->AdditionalRotationForLooking = AdditionalRotationForLooking;
    for (u32 i = 0; i < 4; ++i) {
        copy->Animations[i] = Animations[i];
        // Lists are duplicated, unlike the shared world selector, so changing one actor's list
        // leaves the other's alone. adoptRef takes over the reference that duplicate() returns.
        if (Actions[i])
            copy->Actions[i] = adoptRef(static_cast<CQSActionHandler*>(Actions[i]->duplicate()));
    }
    return copy;
}

// ---- projectiles ----------------------------------------------------------------------------------------

bool COrvelAnimatorGameAI::projectileHitTest(COrvelAnimatorFlyStraight& flight, ISceneNode* projectile) {
    ISceneManager* manager = flight.getDeletionManager();
    if (!projectile || !manager || !manager->getRootSceneNode())
        return false;
    // The projectile has just moved, so its box must be brought up to date before the comparison.
    projectile->updateWorldTransform();
    const core::aabbox3df box = projectile->getWorldBoundingBox();
    std::vector<ISceneNode*> stack{manager->getRootSceneNode()};
    while (!stack.empty()) {
        ISceneNode* node = stack.back();
        stack.pop_back();
        // Children are queued before the node is judged, so actors below the shooter or below a
        // dead actor can still be hit. Visibility plays no part here, unlike in searchTarget.
        const core::array<ISceneNode*>& children = node->getChildren();
        for (u32 i = children.size(); i > 0; --i)
            stack.push_back(children[i - 1]);
        if (node == flight.getShooter() || node == projectile)
            continue;
        COrvelAnimatorGameAI* actor = getActorOf(node);
        if (!actor || !actor->isAlive())
            continue;
        if (!node->getWorldBoundingBox().intersectsWithBox(box))
            continue;
        actor->takeDamage(flight.getDamage(), node);
        // One projectile hurts one actor. Leaving at once also matters because the lists run by
        // takeDamage may change the scene, and the stack holds plain pointers into it.
        return true;
    }
    return false;
}

// ---- attributes and payload -------------------------------------------------------------------------------

void COrvelAnimatorGameAI::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions*) const {
    if (!out)
        return;
    out->addEnum("Mode", Mode, MODE_NAMES);
    if (Mode == EOGAM_RANDOMLY_PATROL)
        out->addFloat("PatrolRadius", PatrolRadius);
    out->addInt("Health", Health);
    out->addFloat("MovementSpeed", MovementSpeed);
    out->addString("Tags", Tags.charData());
    out->addString("AttacksActorsWithTags", AttacksActorsWithTags.charData());
    out->addBool("CanFly", CanFly);
    out->addFloat("ActivationRadius", ActivationRadius);
    std::vector<const c8*> choices;
    auto* animated = dynamic_cast<IAnimatedMeshSceneNode*>(AttachedNode);
    IAnimatedMesh* mesh = animated ? animated->getMesh() : nullptr;
    if (const ISkinnedMesh* skinned = mesh && mesh->getMeshType() == EAMT_SKINNED ? dynamic_cast<ISkinnedMesh*>(mesh) : nullptr)
        for (u32 i = 0; i < skinned->getNamedAnimationRangeCount(); ++i)
            choices.push_back(skinned->getNamedAnimationRange(i)->Name.charData());
    for (u32 kind = 0; kind < 4; ++kind) {
        std::vector<const c8*> literals = choices;
        // The current name is offered even if the mesh has no such range; otherwise the enum could
        // not represent the stored value.
        if (std::none_of(literals.begin(), literals.end(), [&](const c8* c) { return Animations[kind] == c; }))
            literals.push_back(Animations[kind].charData());
        // The literal list is ended by a null pointer, as in MODE_NAMES.
        literals.push_back(nullptr);
        out->addEnum(ANIMATION_ATTRIBUTES[kind], Animations[kind].charData(), literals.data());
    }
    for (u32 slot = 0; slot < 4; ++slot)
        writeActionAttribute(out, ACTION_ATTRIBUTES[slot], Actions[slot].get(), Manager);
    out->addVector3d("AdditionalRotationForLooking", AdditionalRotationForLooking);
}

void COrvelAnimatorGameAI::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*) {
    if (!in)
        return;
    readEnumAttribute(in, "Mode", MODE_NAMES, Mode);
    readAttribute(in, "PatrolRadius", PatrolRadius);
    readAttribute(in, "Health", Health);
    readAttribute(in, "MovementSpeed", MovementSpeed);
    readAttribute(in, "Tags", Tags);
    // searchTarget looks for this string as a substring, so a stray blank at the end would prevent
    // matches. Text made of blanks alone becomes empty and turns the search off.
    if (readAttribute(in, "AttacksActorsWithTags", AttacksActorsWithTags))
        AttacksActorsWithTags.trim(" \t\n\r");
    readAttribute(in, "CanFly", CanFly);
    readAttribute(in, "ActivationRadius", ActivationRadius);
    for (u32 kind = 0; kind < 4; ++kind)
        readAttribute(in, ANIMATION_ATTRIBUTES[kind], Animations[kind]);
    readAttribute(in, "AdditionalRotationForLooking", AdditionalRotationForLooking);
    for (u32 slot = 0; slot < 4; ++slot)
        readActionAttribute(in, ACTION_ATTRIBUTES[slot], Actions[slot]);
}

void COrvelAnimatorGameAI::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    // The order and types of these values are the format: readFromDocument must read the same
    // sequence, so a change here needs the same change there.
    writer->writeInt(Mode);
    writer->writeFloat(MovementSpeed);
    writer->writeFloat(ActivationRadius);
    writer->writeBool(CanFly);
    writer->writeInt(Health);
    writer->writeString(Tags);
    writer->writeString(AttacksActorsWithTags);
    writer->writeFloat(PatrolRadius);
    writer->writeInt(TurnTime);
    writer->writeVector3(AdditionalRotationForLooking);
    writer->writeString(Animations[ANIM_STAND]);
    writer->writeString(Animations[ANIM_WALK]);
    writer->writeString(Animations[ANIM_DIE]);
    writer->writeString(Animations[ANIM_ATTACK]);
    writer->writeInt(0);
    for (u32 slot = 0; slot < 4; ++slot)
        writeActionSlot(writer, Actions[slot].get());
}

void COrvelAnimatorGameAI::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    Mode = reader->readInt();
    MovementSpeed = reader->readFloat();
    ActivationRadius = reader->readFloat();
    CanFly = reader->readBool();
    Health = reader->readInt();
    reader->readString(Tags);
    reader->readString(AttacksActorsWithTags);
    PatrolRadius = reader->readFloat();
    TurnTime = reader->readInt();
    AdditionalRotationForLooking = reader->readVector3();
    reader->readString(Animations[ANIM_STAND]);
    reader->readString(Animations[ANIM_WALK]);
    reader->readString(Animations[ANIM_DIE]);
    reader->readString(Animations[ANIM_ATTACK]);
    // Consumes the integer written as 0 before the action lists; without this read the lists would
    // start at the wrong place.
    reader->readInt();
    for (u32 slot = 0; slot < 4; ++slot)
        Actions[slot] = readActionSlot(reader);
    // Numbers that are not finite would move the node to nowhere.
    if (!std::isfinite(MovementSpeed))
        MovementSpeed = 0.f;
    // A radius of 0 switches searchTarget off.
    if (!std::isfinite(ActivationRadius))
        ActivationRadius = 0.f;
    // With 0 the patrol destination is the start position itself.
    if (!std::isfinite(PatrolRadius))
        PatrolRadius = 0.f;
    if (!isFiniteVector(AdditionalRotationForLooking))
        AdditionalRotationForLooking = core::vector3df();
}

SOrvelBehaviourType COrvelAnimatorGameAI::getBehaviourType() {
    // Setting the hook again stores the same function, so repeated calls do no harm.
    COrvelAnimatorFlyStraight::setProjectileHitTest(&COrvelAnimatorGameAI::projectileHitTest);
    SOrvelBehaviourType type;
    type.Type = EOBT_GAME_AI;
    type.ClassName = "COrvelAnimatorGameAI";
    // The clock starts at the manager's present time rather than at 0.
    type.Create = [](ISceneManager* manager, gui::ICursorControl*) -> ISceneNodeAnimator* {
        return new COrvelAnimatorGameAI(manager, getBehaviourTime(manager));
    };
    return type;
}

} // namespace scene
} // namespace krx
