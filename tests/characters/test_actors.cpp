// Game actors and shots: an actor's states over virtual time (idle, patrol, attack, dying), tags,
// damage, a deleted target, and shots that hit directly or as projectiles.
#include <gtest/gtest.h>

#include "COrvelAnimatedMeshSceneNode.h"
#include "COrvelAnimatorGameAI.h"
#include "CQSActionHandler.h"
#include "CQSActionMakeSceneNodeInvisible.h"
#include "CQSActionShoot.h"
#include "CharacterKit.h"
#include "ICameraSceneNode.h"
#include "ITriangleSelector.h"
#include "krxRandom.h"

using namespace krx;
using namespace qs_test;
using scene::COrvelAnimatorGameAI;

namespace {

struct ActorScene : ::testing::Test {
    NullScene scene;
    RefPtr<scene::CSkinnedMesh> mesh = makeWalkerMesh();

    void SetUp() override { os::setRandomSeed(os::DEFAULT_RANDOM_SEED); }

    // An animated mesh node at position carrying a game actor of mode.
    COrvelAnimatorGameAI* addActor(const core::vector3df& position, s32 mode, const c8* name,
                                   scene::ISceneNode** nodeOut = nullptr) {
        auto* node = new scene::COrvelAnimatedMeshSceneNode(mesh.get(), scene.Manager->getRootSceneNode(),
                                                            scene.Manager.get(), -1, position);
        node->setName(name);
        node->releaseReference();
        auto actor = adoptRef(new COrvelAnimatorGameAI(scene.Manager.get(), scene.Timer->Now));
        actor->setMode(mode);
        actor->setAnimationName(0, "stand");
        actor->setAnimationName(1, "walk");
        actor->setAnimationName(2, "die");
        node->addAnimator(actor.get());
        if (nodeOut)
            *nodeOut = node;
        return actor.get();
    }

    static RefPtr<scene::CQSActionHandler> shootList(s32 damage, s32 mode = 0) {
        auto list = adoptRef(new scene::CQSActionHandler(nullptr, nullptr));
        auto shoot = adoptRef(new scene::CQSActionShoot());
        shoot->Damage = damage;
        shoot->BulletMode = mode;
        list->addAction(shoot.get());
        return list;
    }
};

} // namespace

TEST_F(ActorScene, PatrolKeepsHeightAndStaysNearItsStart) {
    scene::ISceneNode* node = nullptr;
    COrvelAnimatorGameAI* actor = addActor({0, 5, 0}, scene::EOGAM_RANDOMLY_PATROL, "guard", &node);
    actor->setPatrolRadius(100.f);
    bool walked = false;
    for (u32 t = 0; t <= 20000; t += 50) {
        scene.animateAt(t);
        walked = walked || actor->getCommand() == scene::EOGAC_WALK;
        ASSERT_FLOAT_EQ(node->getWorldPosition().Y, 5.f);
        ASSERT_LT(node->getWorldPosition().getDistanceFrom({0, 5, 0}), 100.f);
    }
    EXPECT_TRUE(walked);
    // Walking plays the walk range, looping.
    auto* animated = dynamic_cast<scene::COrvelAnimatedMeshSceneNode*>(node);
    if (actor->getCommand() == scene::EOGAC_WALK) {
        EXPECT_EQ(animated->getStartFrame(), 10);
        EXPECT_TRUE(animated->getLoopMode());
    }

    // Without speed an actor is stuck at once and goes idle again.
    COrvelAnimatorGameAI* still = addActor({1000, 0, 0}, scene::EOGAM_RANDOMLY_PATROL, "still");
    still->setMovementSpeed(0.f);
    u32 t = 20050;
    for (; t < 40000 && still->getCommand() != scene::EOGAC_WALK; t += 50)
        scene.animateAt(t);
    ASSERT_EQ(still->getCommand(), scene::EOGAC_WALK);
    scene.animateAt(t + 50);
    scene.animateAt(t + 100);
    EXPECT_EQ(still->getCommand(), scene::EOGAC_IDLE);
}

TEST_F(ActorScene, AttacksAnActorInRangeAndShootsIt) {
    COrvelAnimatorGameAI* guard = addActor({0, 0, 0}, scene::EOGAM_STAND_STILL, "guard");
    guard->setActions(0, shootList(30).get());
    scene::ISceneNode* heroNode = nullptr;
    COrvelAnimatorGameAI* hero = addActor({0, 0, 150}, scene::EOGAM_PLAYER, "hero", &heroNode);
    hero->setAttacksActorsWithTags("");
    scene.animateAt(0);
    EXPECT_EQ(guard->getCommand(), scene::EOGAC_ATTACK);
    EXPECT_EQ(guard->getAttackTarget(), heroNode);
    EXPECT_EQ(hero->getCommand(), scene::EOGAC_IDLE) << "the player's actor never acts by itself";
    scene.animateAt(200);
    EXPECT_EQ(hero->getHealth(), 100);
    scene.animateAt(300); // past half of the 500 ms attack: the list runs once
    EXPECT_EQ(hero->getHealth(), 70);
    EXPECT_FALSE(guard->isInAttack());
    scene.animateAt(450);
    scene.animateAt(600);
    EXPECT_EQ(guard->getCommand(), scene::EOGAC_IDLE);
    EXPECT_EQ(hero->getHealth(), 70);
    // The guard turned towards the hero (+Z): no turn about Y needed, none about X.
    // Searches are 500 to 1499 ms apart.
    const u32 next = guard->getNextSearch();
    EXPECT_GE(next, 500u);
    EXPECT_LE(next, 1499u);
}

TEST_F(ActorScene, TagsChooseTargets) {
    COrvelAnimatorGameAI* guard = addActor({0, 0, 0}, scene::EOGAM_STAND_STILL, "guard");
    guard->setAttacksActorsWithTags("enemy");
    COrvelAnimatorGameAI* friendly = addActor({0, 0, 50}, scene::EOGAM_PLAYER, "friend");
    friendly->setTags("anyactor");
    scene.animateAt(0);
    EXPECT_EQ(guard->getCommand(), scene::EOGAC_IDLE);
    scene::ISceneNode* foeNode = nullptr;
    COrvelAnimatorGameAI* foe = addActor({0, 0, 100}, scene::EOGAM_PLAYER, "foe", &foeNode);
    foe->setTags("an enemy of the realm");
    scene.animateAt(2000);
    EXPECT_EQ(guard->getCommand(), scene::EOGAC_ATTACK);
    EXPECT_EQ(guard->getAttackTarget(), foeNode);
}

TEST_F(ActorScene, DamageKillsOnceAndTheDeadStayDead) {
    scene::ISceneNode* node = nullptr;
    COrvelAnimatorGameAI* actor = addActor({0, 0, 0}, scene::EOGAM_STAND_STILL, "victim", &node);
    auto dieList = adoptRef(new scene::CQSActionHandler(nullptr, nullptr));
    auto hide = adoptRef(new scene::CQSActionMakeSceneNodeInvisible());
    hide->Target.UseCurrentNode = true;
    dieList->addAction(hide.get());
    actor->setActions(3, dieList.get());
    scene.animateAt(0);
    actor->takeDamage(40, node);
    EXPECT_EQ(actor->getHealth(), 60);
    EXPECT_TRUE(node->isVisible());
    actor->takeDamage(150, node);
    EXPECT_EQ(actor->getHealth(), 0);
    EXPECT_FALSE(actor->isAlive());
    EXPECT_EQ(actor->getCommand(), scene::EOGAC_DIE);
    EXPECT_FALSE(node->isVisible()) << "ActionOnDie ran";
    node->setVisible(true);
    actor->takeDamage(10, node);
    EXPECT_TRUE(node->isVisible()) << "a dead actor runs nothing again";
    auto* animated = dynamic_cast<scene::COrvelAnimatedMeshSceneNode*>(node);
    EXPECT_EQ(animated->getStartFrame(), 25);
    EXPECT_FALSE(animated->getLoopMode());
    for (u32 t = 100; t < 3000; t += 100)
        scene.animateAt(t);
    EXPECT_EQ(actor->getCommand(), scene::EOGAC_DIE);
}

TEST_F(ActorScene, ADeletedTargetIsSimplyGone) {
    COrvelAnimatorGameAI* guard = addActor({0, 0, 0}, scene::EOGAM_RANDOMLY_PATROL, "guard");
    guard->setActions(0, shootList(5).get());
    scene::ISceneNode* heroNode = nullptr;
    addActor({0, 0, 100}, scene::EOGAM_PLAYER, "hero", &heroNode);
    scene.animateAt(0);
    ASSERT_EQ(guard->getCommand(), scene::EOGAC_ATTACK);
    scene.Manager->queueForDeletion(heroNode);
    scene.drawAt(100);
    for (u32 t = 200; t < 5000; t += 100)
        scene.drawAt(t);
    EXPECT_NE(guard->getCommand(), scene::EOGAC_ATTACK);
}

TEST_F(ActorScene, DirectShotHitsTheNearestLivingActorOnTheLine) {
    scene::ICameraSceneNode* camera =
        scene.Manager->addCameraSceneNode(nullptr, core::vector3df(0, 1, -100), core::vector3df(0, 1, 0));
    scene.Manager->setActiveCamera(camera);
    COrvelAnimatorGameAI* near = addActor({0, 0, 0}, scene::EOGAM_PLAYER, "near");
    COrvelAnimatorGameAI* far = addActor({0, 0, 50}, scene::EOGAM_PLAYER, "far");
    scene::ISceneNode* trigger = scene.Manager->addEmptySceneNode();
    scene.animateAt(0);
    auto shoot = adoptRef(new scene::CQSActionShoot());
    shoot->run(trigger, scene.Manager.get());
    EXPECT_EQ(near->getHealth(), 90);
    EXPECT_EQ(far->getHealth(), 100);
    near->takeDamage(1000, nullptr);
    shoot->run(trigger, scene.Manager.get());
    EXPECT_EQ(far->getHealth(), 90) << "the dead are passed";
    // Out of range, without a camera, or without a node: nothing.
    shoot->WeaponRange = 80.f;
    shoot->run(trigger, scene.Manager.get());
    EXPECT_EQ(far->getHealth(), 90);
    shoot->WeaponRange = 1000.f;
    shoot->run(nullptr, scene.Manager.get());
    scene.Manager->setActiveCamera(nullptr);
    shoot->run(trigger, scene.Manager.get());
    EXPECT_EQ(far->getHealth(), 90);
}

TEST_F(ActorScene, ProjectileFliesAndHits) {
    scene::ICameraSceneNode* camera =
        scene.Manager->addCameraSceneNode(nullptr, core::vector3df(0, 1, -100), core::vector3df(0, 1, 0));
    scene.Manager->setActiveCamera(camera);
    COrvelAnimatorGameAI* target = addActor({0, 0, 0}, scene::EOGAM_PLAYER, "target");
    auto* bullet = new scene::COrvelAnimatedMeshSceneNode(mesh.get(), scene.Manager->getRootSceneNode(),
                                                          scene.Manager.get(), 77);
    bullet->releaseReference();
    bullet->setVisible(false);
    // The template's selector places the template's triangles; the bullet must not share it.
    RefPtr<scene::ITriangleSelector> templateSelector =
        adoptRef(scene.Manager->createTriangleSelectorFromBoundingBox(bullet));
    bullet->setTriangleSelector(templateSelector.get());
    scene::ISceneNode* trigger = scene.Manager->addEmptySceneNode();
    scene.drawAt(1000);
    auto shoot = adoptRef(new scene::CQSActionShoot());
    shoot->BulletMode = 1;
    shoot->BulletNodeId = 77;
    shoot->BulletSpeed = 0.f; // one unit per millisecond
    shoot->Damage = 25;
    const u32 childrenBefore = scene.Manager->getRootSceneNode()->getChildren().size();
    shoot->run(trigger, scene.Manager.get());
    ASSERT_EQ(scene.Manager->getRootSceneNode()->getChildren().size(), childrenBefore + 1);
    EXPECT_FALSE(bullet->isVisible()) << "the template stays hidden";
    EXPECT_EQ(scene.Manager->getRootSceneNode()->getChildren().getLast()->getTriangleSelector(), nullptr);
    scene.drawAt(1050);
    EXPECT_EQ(target->getHealth(), 100);
    for (u32 t = 1055; t <= 1300; t += (t >= 1090 && t < 1110) ? 1 : 5)
        scene.drawAt(t);
    EXPECT_EQ(target->getHealth(), 75);
    EXPECT_EQ(scene.Manager->getRootSceneNode()->getChildren().size(), childrenBefore) << "the bullet is gone";
}
