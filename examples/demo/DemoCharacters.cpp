// The demo's characters part, in the Hall. A jointed figure ("Walker", hips, head, arms and legs
// on joints, written as an animated mesh record) walks a closed track around the room with a
// walk cycle. A second figure ("Guard") patrols near the small cube, notices the walker when it
// passes, turns to it and fires slow projectiles at it. Space or the left mouse button shoots
// along the camera's view: two hits and the guard plays its death animation and lies still.
#include "DemoKit.h"

#include "COrvelAnimatedMeshSceneNode.h"
#include "COrvelAnimatorFollowPath.h"
#include "COrvelAnimatorGameAI.h"
#include "COrvelAnimatorOnKeyPress.h"
#include "COrvelPathSceneNode.h"
#include "COrvelScene.h"
#include "CQSActionHandler.h"
#include "CQSActionShoot.h"
#include "CSkinnedMesh.h"
#include "ISceneManager.h"
#include "RefPtr.h"
#include "SEvent.h"

using namespace krx;
using namespace krx::scene;

namespace {

// A box from low to high with one colour, its vertices weighted fully to joint.
void addBox(CSkinnedMesh* mesh, ISkinnedMesh::SJoint* joint, const core::vector3df& low,
            const core::vector3df& high, core::SColor colour) {
    static const f32 NORMALS[6][3] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    SSkinMeshBuffer* buffer = mesh->getSkinBuffer(0);
    const core::vector3df centre = (low + high) * 0.5f;
    const core::vector3df half = (high - low) * 0.5f;
    for (u32 f = 0; f < 6; ++f) {
        const core::vector3df n(NORMALS[f][0], NORMALS[f][1], NORMALS[f][2]);
        const core::vector3df u(n.Y, n.Z, n.X);
        const core::vector3df v = n.crossProduct(u);
        const core::vector3df corners[4] = {n - u - v, n - u + v, n + u + v, n + u - v};
        const u16 base = static_cast<u16>(buffer->Vertices_Standard.size());
        for (const core::vector3df& corner : corners) {
            buffer->Vertices_Standard.push_back(
                video::S3DVertex(centre + corner * half, n, colour, core::vector2df(0, 0)));
            ISkinnedMesh::SWeight* weight = mesh->createWeight(joint);
            weight->BufferIndex = 0;
            weight->VertexIndex = buffer->Vertices_Standard.size() - 1;
            weight->Strength = 1.f;
        }
        for (u16 i : {0, 2, 1, 0, 3, 2})
            buffer->Indices.push_back(static_cast<u16>(base + i));
    }
}

ISkinnedMesh::SJoint* addJoint(CSkinnedMesh* mesh, ISkinnedMesh::SJoint* parent, const c8* name,
                               const core::vector3df& local, const core::vector3df& global) {
    ISkinnedMesh::SJoint* joint = mesh->createJoint(parent);
    joint->Name = name;
    joint->LocalMatrix.setTranslation(local);
    joint->BindInverseMatrix.setTranslation(-global);
    return joint;
}

// A rotation key whose matrix is the node-style Euler rotation degrees.
void rotationKey(CSkinnedMesh* mesh, ISkinnedMesh::SJoint* joint, f32 frame, const core::vector3df& degrees) {
    core::matrix4 m;
    m.setEulerDegrees(degrees);
    *mesh->createRotationKey(joint) = {frame, CSkinnedMesh::rotationOf(m)};
}

// A figure about 15 units tall facing +Z with the ranges "stand" 0-20, "walk" 20-40 (30 frames
// a second), "attack" 40-50 and "die" 50-70.
CSkinnedMesh* makeFigure(core::SColor body, core::SColor limbs) {
    auto* mesh = new CSkinnedMesh();
    SSkinMeshBuffer* buffer = mesh->createBuffer();
    buffer->Material.Lighting = false;
    buffer->Material.BackfaceCulling = false;
    const core::vector3df hipsAt(0, 6, 0);
    ISkinnedMesh::SJoint* hips = addJoint(mesh, nullptr, "hips", hipsAt, hipsAt);
    ISkinnedMesh::SJoint* head = addJoint(mesh, hips, "head", {0, 6.5f, 0}, {0, 12.5f, 0});
    ISkinnedMesh::SJoint* leftArm = addJoint(mesh, hips, "leftArm", {-3.2f, 5.5f, 0}, {-3.2f, 11.5f, 0});
    ISkinnedMesh::SJoint* rightArm = addJoint(mesh, hips, "rightArm", {3.2f, 5.5f, 0}, {3.2f, 11.5f, 0});
    ISkinnedMesh::SJoint* leftLeg = addJoint(mesh, hips, "leftLeg", {-1.3f, 0, 0}, {-1.3f, 6, 0});
    ISkinnedMesh::SJoint* rightLeg = addJoint(mesh, hips, "rightLeg", {1.3f, 0, 0}, {1.3f, 6, 0});
    addBox(mesh, hips, {-2.5f, 6, -1.5f}, {2.5f, 12, 1.5f}, body);
    addBox(mesh, head, {-1.5f, 12.5f, -1.5f}, {1.5f, 15.5f, 1.5f}, core::SColor(0xFFF0C8A0));
    addBox(mesh, leftArm, {-4.0f, 6.5f, -0.8f}, {-2.6f, 11.8f, 0.8f}, limbs);
    addBox(mesh, rightArm, {2.6f, 6.5f, -0.8f}, {4.0f, 11.8f, 0.8f}, limbs);
    addBox(mesh, leftLeg, {-2.3f, 0, -1}, {-0.4f, 6, 1}, limbs);
    addBox(mesh, rightLeg, {0.4f, 0, -1}, {2.3f, 6, 1}, limbs);

    // stand: a slow nod.
    rotationKey(mesh, head, 0, {0, 0, 0});
    rotationKey(mesh, head, 10, {8, 0, 0});
    rotationKey(mesh, head, 20, {0, 0, 0});
    // walk: legs and arms swing in opposition, the hips bob.
    const f32 swing[5] = {30, 0, -30, 0, 30};
    for (int i = 0; i < 5; ++i) {
        const f32 frame = 20.f + 5.f * static_cast<f32>(i);
        rotationKey(mesh, leftLeg, frame, {swing[i], 0, 0});
        rotationKey(mesh, rightLeg, frame, {-swing[i], 0, 0});
        rotationKey(mesh, leftArm, frame, {-swing[i] * 0.7f, 0, 0});
        rotationKey(mesh, rightArm, frame, {swing[i] * 0.7f, 0, 0});
        *mesh->createPositionKey(hips) = {frame, core::vector3df(0, i % 2 ? 6.6f : 6.f, 0)};
    }
    // attack: the right arm points forward and drops again.
    rotationKey(mesh, rightArm, 40, {0, 0, 0});
    rotationKey(mesh, rightArm, 45, {-90, 0, 0});
    rotationKey(mesh, rightArm, 50, {0, 0, 0});
    // die: the figure topples backwards and lies on the floor.
    rotationKey(mesh, hips, 50, {0, 0, 0});
    rotationKey(mesh, hips, 60, {-60, 0, 0});
    rotationKey(mesh, hips, 70, {-90, 0, 0});
    *mesh->createPositionKey(hips) = {50.f, hipsAt};
    *mesh->createPositionKey(hips) = {70.f, core::vector3df(0, 1.6f, 0)};
    for (ISkinnedMesh::SJoint* joint : {leftLeg, rightLeg, leftArm, rightArm})
        rotationKey(mesh, joint, 70, {0, 0, 0});

    mesh->addNamedAnimationRange({"stand", 0, 20, 0});
    mesh->addNamedAnimationRange({"walk", 20, 40, 30});
    mesh->addNamedAnimationRange({"attack", 40, 50, 0});
    mesh->addNamedAnimationRange({"die", 50, 70, 0});
    mesh->setAnimationSpeed(20.f);
    mesh->finalize();
    return mesh;
}

COrvelAnimatedMeshSceneNode* addFigure(ISceneManager* m, const c8* name, s32 id, CSkinnedMesh* mesh,
                                        const core::vector3df& position) {
    auto* node = new COrvelAnimatedMeshSceneNode(mesh, m->getRootSceneNode(), m, id, position);
    node->setName(name);
    node->releaseReference();
    return node;
}

RefPtr<CQSActionHandler> shootList(s32 mode, s32 damage, f32 range, s32 bulletId, f32 speed) {
    auto list = adoptRef(new CQSActionHandler(nullptr, nullptr));
    auto shoot = adoptRef(new CQSActionShoot());
    shoot->BulletMode = mode;
    shoot->Damage = damage;
    shoot->WeaponRange = range;
    shoot->BulletNodeId = bulletId;
    shoot->BulletSpeed = speed;
    list->addAction(shoot.get());
    return list;
}

// A trigger on node that shoots along the camera's view when key goes down.
void addShootKey(ISceneManager* m, ISceneNode* node, s32 key) {
    auto trigger = adoptRef(new COrvelAnimatorOnKeyPress(m));
    trigger->Key = key;
    trigger->KeyEvent = 0;
    trigger->OnlyIfCameraActive = false;
    trigger->setActions(shootList(0, 50, 300.f, -1, 0.f).get());
    node->addAnimator(trigger.get());
}

} // namespace

void addDemoCharacters(SDemo& demo) {
    ISceneManager* m = demo.Hall->getSceneManager();

    // The walker's track: a loop around the room, walked in 24 s facing where it goes.
    auto* track = new COrvelPathSceneNode(m->getRootSceneNode(), m, 300);
    track->setName("Walker track");
    track->getPoints().clear();
    for (const core::vector3df& p : {core::vector3df(-38, 0, -38), core::vector3df(38, 0, -38),
                                     core::vector3df(38, 0, 38), core::vector3df(-38, 0, 38)})
        track->getPoints().push_back(p);
    track->setClosedCircle(true);
    track->recalculateBox();
    track->releaseReference();

    RefPtr<CSkinnedMesh> walkerMesh = adoptRef(makeFigure(core::SColor(0xFF3060D0), core::SColor(0xFF203060)));
    COrvelAnimatedMeshSceneNode* walker = addFigure(m, "Walker", 301, walkerMesh.get(), {-38, 0, -38});
    walker->setAnimation("walk");
    auto follow = adoptRef(new COrvelAnimatorFollowPath(m));
    follow->setPathToFollow("Walker track");
    follow->setTimeNeeded(24000);
    follow->setLookIntoMovementDirection(true);
    walker->addAnimator(follow.get());
    // The walker is a target for the guard (the player's side): it never acts and never falls.
    auto hero = adoptRef(new COrvelAnimatorGameAI(m, 0));
    hero->setMode(EOGAM_PLAYER);
    hero->setTags("hero");
    hero->setAttacksActorsWithTags("");
    hero->setHealth(1000000);
    walker->addAnimator(hero.get());

    // The guard's bullet: a small hidden figure cloned for every shot.
    RefPtr<CSkinnedMesh> bulletMesh = adoptRef(makeFigure(core::SColor(0xFFFFD020), core::SColor(0xFFFF8000)));
    COrvelAnimatedMeshSceneNode* bullet = addFigure(m, "Bullet", 302, bulletMesh.get(), {0, -50, 0});
    bullet->setScale(core::vector3df(0.15f, 0.15f, 0.15f));
    bullet->setAnimation("None");
    bullet->setVisible(false);

    RefPtr<CSkinnedMesh> guardMesh = adoptRef(makeFigure(core::SColor(0xFFC03030), core::SColor(0xFF602020)));
    COrvelAnimatedMeshSceneNode* guard = addFigure(m, "Guard", 303, guardMesh.get(), {26, 0, 18});
    guard->setAnimation("stand");
    auto actor = adoptRef(new COrvelAnimatorGameAI(m, 0));
    actor->setMode(EOGAM_RANDOMLY_PATROL);
    actor->setTags("guard");
    actor->setAttacksActorsWithTags("hero");
    actor->setActivationRadius(40.f);
    actor->setPatrolRadius(30.f);
    actor->setMovementSpeed(12.f);
    actor->setAnimationName(0, "stand");
    actor->setAnimationName(1, "walk");
    actor->setAnimationName(2, "die");
    actor->setAnimationName(3, "attack");
    actor->setActions(0, shootList(1, 1, 60.f, 302, 0.06f).get());
    guard->addAnimator(actor.get());

    // The player's gun, carried by the camera (a shot never hits the node that fires it):
    // space or the left mouse button.
    if (ISceneNode* camera = m->findNodeByName("Camera")) {
        addShootKey(m, camera, KEY_SPACE);
        addShootKey(m, camera, 1);
    }
}
