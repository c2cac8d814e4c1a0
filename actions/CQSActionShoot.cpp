// Action 13: the shoot action's settings, attributes and payload, and the shot: an instant hit on
// the nearest living game actor along the line (walls of the world stop it) or a projectile.
#include "CQSActionShoot.h"

#include <cstdlib>
#include <string>

#include <cmath>
#include <vector>

#include "COrvelAnimatorFlyStraight.h"
#include "COrvelAnimatorGameAI.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "IAttributes.h"
#include "ICameraSceneNode.h"
#include "IMeshSceneNode.h"
#include "ISceneCollisionManager.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ITriangleSelector.h"
#include "RefPtr.h"
#include "krxActionSupport.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

namespace {

// Fires a shot along a line that starts at an attacking actor or at the active camera. The line is
// first cut to the weapon range and then to the nearest wall, and both kinds of shot use this
// shortened line. A direct hit picks one living actor and damages it at once. A projectile is a
// clone of a template node that flies along the line and carries the damage with it. The remaining
// methods move the settings to and from attributes and documents.
const c8* const BULLET_MODES[] = {"Directly hit, no bullet", "Use a scene node clone as bullet", nullptr};
constexpr f32 NO_WORLD_HIT = 1e12f;

// Every node below root (root included) that carries a game actor, depth first in child order.
void collectActors(ISceneNode* root, std::vector<ISceneNode*>& out) {
    // An explicit stack replaces recursion, so a deep scene tree does not use up the call stack.
    std::vector<ISceneNode*> stack{root};
    while (!stack.empty()) {
        ISceneNode* node = stack.back();
        stack.pop_back();
        if (COrvelAnimatorGameAI::getActorOf(node))
            out.push_back(node);
        const core::array<ISceneNode*>& children = node->getChildren();
        // Children are pushed last to first because the stack hands back the newest: A, B, C go in
        // as C, B, A and come out as A, B, C.
        for (u32 i = children.size(); i > 0; --i)
            stack.push_back(children[i - 1]);
    }
}

// Distance from the line's start to its first hit with world's front faces; 1e12 without one.
f32 worldDistance(ISceneManager* manager, const core::line3df& line, ITriangleSelector* world) {
    ISceneCollisionManager* collision = manager->getCollisionManager();
    core::vector3df point;
    core::triangle3df triangle;
    if (!collision || !collision->getCollisionPoint(line, world, point, triangle, true))
        return NO_WORLD_HIT;
    return point.getDistanceFrom(line.start);
}

// Whether line passes through node: its box in its own space, and for static meshes their
// triangles.
bool pickTest(ISceneManager* manager, ISceneNode* node, const core::line3df& line) {
    core::matrix4 inverse;
    // A transformation without an inverse, such as a scale of 0, counts as not hit.
    if (!node->getAbsoluteTransformation().computeInverse(inverse))
        return false;
    // The box is in the node's own space, so the line is brought there; this way a rotated node is
    // tested against its real box and not a larger upright one.
    const core::line3df local(inverse.transformPoint(line.start), inverse.transformPoint(line.end));
    if (!node->getBoundingBox().intersectsWithLine(local))
        return false;
    ISceneCollisionManager* collision = manager->getCollisionManager();
    auto* meshNode = dynamic_cast<IMeshSceneNode*>(node);
    // For nodes other than static meshes, or without a mesh or collision manager, crossing the box
    // is enough for a hit.
    if (node->getType() != ESNT_ORVEL_MESH || !collision || !meshNode || !meshNode->getMesh())
        return true;
    ITriangleSelector* selector = node->getTriangleSelector();
    if (!selector) {
        // Made once and kept by the node, as the click triggers do.
        RefPtr<ITriangleSelector> created = adoptRef(manager->createTriangleSelector(meshNode->getMesh(), node));
        node->setTriangleSelector(created.get());
        selector = created.get();
    }
    core::vector3df point;
    core::triangle3df triangle;
    // The triangle test takes the original line, not the local one used for the box. Without a
    // selector the box hit stands.
    return !selector || collision->getCollisionPoint(line, selector, point, triangle, true);
}

} // namespace

IQSAction* CQSActionShoot::duplicate() {
    auto* copy = new CQSActionShoot();
    copy->BulletMode = BulletMode;
    copy->Damage = Damage;
    copy->BulletSpeed = BulletSpeed;
    copy->BulletNodeId = BulletNodeId;
    return copy;
}

void CQSActionShoot::run(ISceneNode* node, ISceneManager* manager) {
    if (!node || !manager || !manager->getRootSceneNode())
        return;
    // Installed before a projectile can be launched below; setting it again on each run changes
    // nothing.
    COrvelAnimatorFlyStraight::setProjectileHitTest(&COrvelAnimatorGameAI::projectileHitTest);

    // The shot line: the actor's own during its attack, otherwise the active camera's view.
    core::line3df line;
    COrvelAnimatorGameAI* shooter = COrvelAnimatorGameAI::getActorOf(node);
    if (shooter && shooter->isInAttack()) {
        line = shooter->getShotLine();
    } else {
        ICameraSceneNode* camera = manager->getActiveCamera();
        if (!camera)
            return;
        // The camera's target only gives the direction, because the length is replaced by the
        // weapon range further down.
        line = core::line3df(camera->getWorldPosition(), camera->getTarget());
    }
    core::vector3df direction = line.end - line.start;
    // A line without direction (or with numbers that are not finite) aims at nothing.
    if (!isFiniteVector(line.start) || !isFiniteVector(direction) || direction.getLengthSQ() == 0.f ||
        !std::isfinite(WeaponRange))
        return;
    direction.normalize();
    // From (0, 0, 0) towards (0, 0, 10) with a range of 1000, the line ends at (0, 0, 1000). A
    // wall at 250 then sets length to 250 and the end to (0, 0, 250).
    line.end = line.start + direction * WeaponRange;
    f32 length = WeaponRange;

    std::vector<ISceneNode*> actors;
    collectActors(manager->getRootSceneNode(), actors);
    if (!actors.empty()) {
        // The walls come from the first actor found and are used for the whole shot. In a scene
        // without actors nothing shortens the line.
        if (ITriangleSelector* world = COrvelAnimatorGameAI::getActorOf(actors[0])->getWorld()) {
            const f32 wall = worldDistance(manager, line, world);
            if (wall < WeaponRange) {
                length = wall;
                line.end = line.start + direction * wall;
            }
        }
    }

    if (BulletMode == 0) {
        ISceneNode* target = nullptr;
        f32 best = WeaponRange;
        for (ISceneNode* candidate : actors) {
            // The node that shoots cannot hit itself, and dead actors do not shield those behind
            // them.
            if (candidate == node || !COrvelAnimatorGameAI::getActorOf(candidate)->isAlive())
                continue;
            if (!pickTest(manager, candidate, line))
                continue;
            // Candidates are ranked by the distance to their box centre, not to the point where
            // the line enters. With centres at 300 and 120 the second is hit, and a centre at or
            // beyond the weapon range does not count.
            const f32 distance = candidate->getWorldBoundingBox().getCenter().getDistanceFrom(line.start);
            if (distance < best) {
                best = distance;
                target = candidate;
            }
        }
        if (target)
            COrvelAnimatorGameAI::getActorOf(target)->takeDamage(Damage, target);
        return;
    }
    // Other modes, or a projectile shot without a template node, do nothing.
    if (BulletMode != 1 || BulletNodeId == -1)
        return;
    ISceneNode* bullet = manager->findNodeById(BulletNodeId);
    if (!bullet)
        return;
    // The clone hangs directly under the root, so the position set below is meant in the root's
    // space.
    ISceneNode* projectile = bullet->clone(manager->getRootSceneNode(), manager);
    if (!projectile)
        return;
    dropTriangleSelectors(projectile);
    projectile->setPosition(line.start);
    projectile->updateWorldTransform();
    // The template may be hidden in the scene, so the clone is shown explicitly.
    projectile->setVisible(true);
    // The clone gives up its id so that a search for BulletNodeId goes on finding the template and
    // not a bullet in flight.
    projectile->setId(-1);
    projectile->setName("");
    // The sign of the speed is dropped, and a speed near 0 or not finite becomes 1, so the
    // division below is well defined.
    f32 speed = std::fabs(BulletSpeed);
    if (speed < 1e-6f || !std::isfinite(speed))
        speed = 1.f;
    const f32 time = length / speed;
    // A length of 250 at speed 0.5 gives a time of 500. The cap of 4.0e9 lies just below the
    // largest u32, since converting a larger float would be undefined; anything not above 0 gives
    // 0.
    const u32 timeForWay = time > 0.f ? static_cast<u32>(std::min(time, 4.0e9f)) : 0u;
    auto flight = adoptRef(new COrvelAnimatorFlyStraight(line.start, line.end, timeForWay, false,
                                                         getBehaviourTime(manager), true, false, true, manager));
    // The shooter and the damage are set before the animator is attached to the clone.
    flight->setProjectile(node, Damage);
    projectile->addAnimator(flight.get());
}

void CQSActionShoot::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    if (!out)
        return;
    out->addEnum("Bullet", BulletMode, BULLET_MODES);
    // The template and the speed are offered only in projectile mode, as a direct hit uses
    // neither.
    if (BulletMode == 1) {
        std::string name;
        bool named = false;
        if (BulletNodeId != -1) {
            if (!manager) {
                name = std::to_string(BulletNodeId);
                named = true;
            } else if (ISceneNode* bullet = manager->findNodeById(BulletNodeId)) {
                name = bullet->getName();
                named = true;
            }
        }
        // The third entry is null without a name and so ends the list; name must live until
        // addEnum has returned.
        const c8* literals[] = {"", "<select>", named ? name.c_str() : nullptr, nullptr};
        out->addEnum("Which SceneNode as Bullet", named ? name.c_str() : "", literals);
        out->addFloat("BulletSpeed", BulletSpeed);
    }
    out->addInt("Damage", Damage);
    out->addFloat("WeaponRange", WeaponRange);
}

void CQSActionShoot::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    if (!in)
        return;
    // Read before the bullet node, because the check of its name below depends on the new mode.
    if (in->existsAttribute("Bullet"))
        BulletMode = in->getAsEnumeration("Bullet", BULLET_MODES);
    if (in->existsAttribute("Which SceneNode as Bullet")) {
        const core::stringc text = in->getAsString("Which SceneNode as Bullet");
        // atoi gives 0 for text that does not start with a number, so ordinary node names go to
        // the branch below.
        const s32 value = std::atoi(text.charData());
        if (value >= QS_FIRST_NODE_ID_IN_TEXT) {
            BulletNodeId = value;
        } else {
            ISceneNode* bullet = (manager && BulletNodeId != -1) ? manager->findNodeById(BulletNodeId) : nullptr;
            // A name can only confirm the bullet already chosen; another name, a missing node or
            // another mode resets the id to -1.
            if (BulletMode != 1 || !bullet || text != bullet->getName())
                BulletNodeId = -1;
        }
    }
    if (in->existsAttribute("BulletSpeed"))
        BulletSpeed = in->getAsFloat("BulletSpeed");
    if (in->existsAttribute("Damage"))
        Damage = in->getAsInt("Damage");
    if (in->existsAttribute("WeaponRange"))
        WeaponRange = in->getAsFloat("WeaponRange");
}

void CQSActionShoot::writeToDocument(COrvelSerializer* writer) {
    writer->writeInt(BulletMode);
    writer->writeInt(Damage);
    writer->writeFloat(BulletSpeed);
    writer->writeInt(BulletNodeId);
    writer->writeFloat(WeaponRange);
    writer->writeInt(0);
}

void CQSActionShoot::readFromDocument(COrvelDeserializer* reader) {
    // The fields come back in exactly the order they were written, and the last number is read and
    // dropped.
    BulletMode = reader->readInt();
    Damage = reader->readInt();
    BulletSpeed = reader->readFloat();
    BulletNodeId = reader->readInt();
    WeaponRange = reader->readFloat();
    reader->readInt();
}

} // namespace scene
} // namespace krx
