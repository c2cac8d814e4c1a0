// A small game of triggers and actions, built with our own writer for the action tests, the
// player tests and the document fuzz seeds. Scene "Triggers" (camera at (0,0,-100) looking at
// the origin, lights off so every box shows its vertex colour):
//   10 "Button" red box at (0,0,0): a click hides it; the mouse over it scales it by 1.5.
//   11 "Door" blue box at (30,0,0): key D (down) hides it.
//   1 "Camera": key S (up) switches to "Second", key Q (down) quits; a timer that makes "Flag"
//     visible every 1000 ms, and a timer that never fires, holding one action of every kind.
//   13 "Flag" yellow box at (0,25,0), hidden at the start.
//   15 "Runner" white box flying (-60,-30,0) to (60,-30,0) in 1200 ms, once.
//   14 "Goal" green box at (0,-30,0): "Runner" coming within 10 units hides "Goal".
// Scene "Second": a green wall filling the view; key Q quits here too.
#pragma once

#include "COrvelAnimatorFlyStraight.h"
#include "COrvelAnimatorOnClick.h"
#include "COrvelAnimatorOnCollide.h"
#include "COrvelAnimatorOnKeyPress.h"
#include "COrvelAnimatorOnMouseMove.h"
#include "COrvelAnimatorTimer.h"
#include "CQSActionChangeSceneNodePosition.h"
#include "CQSActionChangeSceneNodeRotation.h"
#include "CQSActionChangeSceneNodeScale.h"
#include "CQSActionChangeSceneNodeTexture.h"
#include "CQSActionExecuteJavaScript.h"
#include "CQSActionHandler.h"
#include "CQSActionMakeSceneNodeInvisible.h"
#include "CQSActionOpenWebpage.h"
#include "CQSActionPlaySound.h"
#include "CQSActionSetActiveCamera.h"
#include "CQSActionSetCameraTarget.h"
#include "CQSActionSetOverlayText.h"
#include "CQSActionSetSceneNodeAnimation.h"
#include "CQSActionShoot.h"
#include "CQSActionSwitchToScene.h"
#include "OrvelSampleDocument.h"

namespace qs_samples {

// Adds behaviour to node and drops the creation reference.
inline void attachBehaviour(scene::ISceneNode* node, scene::ISceneNodeAnimator* behaviour) {
    // The node takes its own reference here. Releasing first would drop the only one and destroy
    // the behaviour before it was added.
    node->addAnimator(behaviour);
    behaviour->releaseReference();
}

// A list of the given actions (each added and its creation reference dropped).
inline RefPtr<scene::CQSActionHandler> actionList(std::initializer_list<scene::IQSAction*> actions) {
    RefPtr<scene::CQSActionHandler> list = adoptRef(new scene::CQSActionHandler(nullptr, nullptr));
    for (scene::IQSAction* action : actions) {
        // The caller hands over its creation reference with each pointer, so afterwards the list
        // alone keeps the action alive, and the caller must not release it again.
        list->addAction(action);
        action->releaseReference();
    }
    return list;
}

// In this document a change of 0 hides the target and 1 shows it. When current is true the target
// is the node the trigger passes on, and callers give -1 as nodeId. The result carries a creation
// reference that actionList drops.
inline scene::IQSAction* visibilityAction(s32 change, s32 nodeId, bool current) {
    auto* action = new scene::CQSActionMakeSceneNodeInvisible();
    action->VisibilityChangeType = change;
    action->Target.NodeId = nodeId;
    action->Target.UseCurrentNode = current;
    return action;
}

// The factor goes on all three axes and ScaleType keeps its default. The hover trigger uses a pair
// of these, 1.5 on entering and 1.0 on leaving, to enlarge the box and bring it back.
inline scene::IQSAction* scaleAction(f32 scale) {
    auto* action = new scene::CQSActionChangeSceneNodeScale();
    action->Target.UseCurrentNode = true;
    action->Vector = core::vector3df(scale, scale, scale);
    return action;
}

// The scene is stored by name, not by pointer, so the action can be built before that scene
// exists. The text must match the name given to addScene.
inline scene::IQSAction* switchAction(const c8* sceneName) {
    auto* action = new scene::CQSActionSwitchToScene();
    action->SceneName = sceneName;
    return action;
}

// One action of every kind, with settings off their defaults.
inline RefPtr<scene::CQSActionHandler> catalogueList(video::ITexture* texture) {
    RefPtr<scene::CQSActionHandler> list = adoptRef(new scene::CQSActionHandler(nullptr, nullptr));
    // Adding the types in ascending order from 0 puts each action at the index equal to its type
    // number. The unchecked casts below depend on this: an action skipped or inserted here would
    // make them treat an object as the wrong class. Types 6 and 14 keep the settings they were
    // created with.
    for (s32 type = 0; type < scene::EQSAT_COUNT; ++type) {
        RefPtr<scene::IQSAction> action = adoptRef(list->createAction(type));
        list->addAction(action.get());
    }
    static_cast<scene::CQSActionMakeSceneNodeInvisible*>(list->getAction(0))->VisibilityChangeType = 1;
    auto* move = static_cast<scene::CQSActionChangeSceneNodePosition*>(list->getAction(1));
    move->Settings.PositionType = 2;
    // The node ids in this list (1, 10, 11 and 13) are those buildTriggerDocument gives to the
    // camera, "Button", "Door" and "Flag", so renumbering a node there means changing it here too.
    move->Settings.Target.NodeId = 10;
    move->Settings.Relative.UseCurrentNode = true;
    move->Settings.Vector = core::vector3df(1, 2, 3);
    move->Settings.MoveAnimated = true;
    move->Settings.TimeToMove = 250;
    static_cast<scene::CQSActionChangeSceneNodeRotation*>(list->getAction(2))->Vector = core::vector3df(0, 90, 0);
    static_cast<scene::CQSActionChangeSceneNodeScale*>(list->getAction(3))->ScaleType = 1;
    auto* textureAction = static_cast<scene::CQSActionChangeSceneNodeTexture*>(list->getAction(4));
    textureAction->Target.UseCurrentNode = true;
    textureAction->setTexture(texture);
    auto* sound = static_cast<scene::CQSActionPlaySound*>(list->getAction(5));
    sound->SoundFileName = "sounds/ping.wav";
    sound->PlayAs2D = false;
    sound->Volume = 0.5f;
    sound->RelativeNodeId = 11;
    static_cast<scene::CQSActionExecuteJavaScript*>(list->getAction(7))->Script = "print(\"from an action\");";
    static_cast<scene::CQSActionOpenWebpage*>(list->getAction(8))->Url = "https://example.org/";
    auto* animation = static_cast<scene::CQSActionSetSceneNodeAnimation*>(list->getAction(9));
    animation->AnimationName = "walk";
    animation->Loop = false;
    static_cast<scene::CQSActionSwitchToScene*>(list->getAction(10))->SceneName = "Second";
    static_cast<scene::CQSActionSetActiveCamera*>(list->getAction(11))->CameraNodeId = 1;
    auto* target = static_cast<scene::CQSActionSetCameraTarget*>(list->getAction(12));
    target->Settings.PositionType = 1;
    target->Settings.Target.NodeId = 1;
    target->Settings.Vector = core::vector3df(0, 5, 0);
    auto* shoot = static_cast<scene::CQSActionShoot*>(list->getAction(13));
    shoot->BulletMode = 1;
    shoot->BulletNodeId = 13;
    shoot->WeaponRange = 300.0f;
    auto* text = static_cast<scene::CQSActionSetOverlayText*>(list->getAction(15));
    text->Target.NodeId = 10;
    text->Text = "Score: 1";
    return list;
}

// The box is modelled around its own origin and moved by the node position, so a halfSize of 10 at
// (30,0,0) spans x from 20 to 40. The returned pointer is not owned by the caller: the scene's
// root node keeps the box alive.
inline scene::COrvelMeshSceneNode* unlitBox(scene::ISceneManager* m, s32 id, const c8* name, f32 halfSize,
                                            core::SColor color, const core::vector3df& at) {
    scene::COrvelMeshSceneNode* node = addMeshNode(
        m, m->getRootSceneNode(), id, name, makeBoxBuffer<video::S3DVertex>(halfSize, core::vector3df(0, 0, 0), color),
        at);
    node->setMaterialFlag(video::EMF_LIGHTING, false);
    return node;
}

inline scene::ISceneNode* addCamera(scene::ISceneManager* m, s32 id) {
    auto* camera = new scene::COrvelCameraSceneNode(m->getRootSceneNode(), m, id, core::vector3df(0, 0, -100),
                                                    core::vector3df(0, 0, 0));
    camera->setName("Camera");
    camera->setActive(true);
    // The root node, given as parent, still holds the camera after this, which is why the plain
    // pointer can be returned.
    camera->releaseReference();
    return camera;
}

// Key Q (down) on node quits the player.
inline void addQuitKey(scene::ISceneManager* m, scene::ISceneNode* node) {
    auto* quit = new scene::COrvelAnimatorOnKeyPress(m);
    quit->Key = 'Q';
    RefPtr<scene::CQSActionHandler> quitList = adoptRef(new scene::CQSActionHandler(nullptr, nullptr));
    // createAction returns a new reference, which adoptRef takes over; the list adds its own on
    // the next line. Both local references end with this function, leaving the list to the
    // behaviour and the action to the list.
    RefPtr<scene::IQSAction> quitAction = adoptRef(quitList->createAction(scene::EQSAT_QUIT_APPLICATION));
    quitList->addAction(quitAction.get());
    quit->setActions(quitList.get());
    attachBehaviour(node, quit);
}

inline void buildTriggerDocument(scene::COrvelDocument& doc, video::IVideoDriver* driver) {
    doc.getSettings().Title = "Triggers";
    // Index 0 is the first scene added, so "Triggers" has to be added before "Second" and doc must
    // hold no scenes on entry.
    doc.setStartSceneIndex(0);
    // A 2 by 2 image lies inside a single cell of makeBmp's pattern, so its four pixels are equal:
    // the odd seed 3 gives blue 40 * 3 = 120, green 255 - 90 = 165 and red 90.
    video::ITexture* checker = embedTexture(doc, driver, "textures/checker.bmp", makeBmp(2, 2, 3));

    scene::COrvelScene* scene = doc.addScene(scene::EOSK_3D, "Triggers");
    scene::ISceneManager* m = scene->getSceneManager();
    m->setBackgroundColor(core::SColor(0xFF000000));
    scene::ISceneNode* camera = addCamera(m, 1);

    scene::ISceneNode* button = unlitBox(m, 10, "Button", 10, core::SColor(0xFFFF0000), core::vector3df(0, 0, 0));
    auto* click = new scene::COrvelAnimatorOnClick(m);
    // The temporary list lives only to the end of this statement, so the behaviour has to hold its
    // own reference to it.
    click->setActions(actionList({visibilityAction(0, -1, true)}).get());
    attachBehaviour(button, click);
    auto* hover = new scene::COrvelAnimatorOnMouseMove(m, nullptr, nullptr);
    hover->setEnterActions(actionList({scaleAction(1.5f)}).get());
    hover->setLeaveActions(actionList({scaleAction(1.0f)}).get());
    attachBehaviour(button, hover);

    scene::ISceneNode* door = unlitBox(m, 11, "Door", 5, core::SColor(0xFF0000FF), core::vector3df(30, 0, 0));
    auto* openDoor = new scene::COrvelAnimatorOnKeyPress(m);
    openDoor->Key = 'D';
    openDoor->setActions(actionList({visibilityAction(0, -1, true)}).get());
    attachBehaviour(door, openDoor);
    auto* leave = new scene::COrvelAnimatorOnKeyPress(m);
    leave->Key = 'S';
    // The value 1 selects the release of the key; the other key triggers leave KeyEvent at its
    // default, the press.
    leave->KeyEvent = 1;
    leave->setActions(actionList({switchAction("Second")}).get());
    attachBehaviour(camera, leave);
    addQuitKey(m, camera);

    auto* timer = new scene::COrvelAnimatorTimer(m);
    timer->IntervalMS = 1000;
    // The timer sits on the camera, so "Flag" must be named by its id. That node is created only
    // further down, which works because the action stores just the number 13.
    timer->setActions(actionList({visibilityAction(1, 13, false)}).get());
    attachBehaviour(camera, timer);

    scene::ISceneNode* flag = unlitBox(m, 13, "Flag", 5, core::SColor(0xFFFFFF00), core::vector3df(0, 25, 0));
    flag->setVisible(false);

    scene::ISceneNode* runner = unlitBox(m, 15, "Runner", 3, core::SColor(0xFFFFFFFF), core::vector3df(-60, -30, 0));
    // The path starts at the node's own position, so there is no jump at the start. It covers 120
    // units in 1200 ms, or 0.1 per ms: the runner is at x = -10, 10 units from "Goal", after 500
    // ms and passes its centre after 600 ms.
    attachBehaviour(runner, new scene::COrvelAnimatorFlyStraight(core::vector3df(-60, -30, 0), core::vector3df(60, -30, 0),
                                                        1200, false, 0));
    scene::ISceneNode* goal = unlitBox(m, 14, "Goal", 5, core::SColor(0xFF00FF00), core::vector3df(0, -30, 0));
    auto* reach = new scene::COrvelAnimatorOnCollide(0, m);
    // The value 1 makes the trigger watch the one node given by NearNodeId, here "Runner".
    reach->NearToWhat = 1;
    reach->NearNodeId = 15;
    reach->Distance = 10.0f;
    // "Goal" is given by id rather than as the current node, so it is the one hidden whichever
    // node the trigger passes on.
    reach->setActions(actionList({visibilityAction(0, 14, false)}).get());
    attachBehaviour(goal, reach);

    auto* never = new scene::COrvelAnimatorTimer(m);
    // The zero interval keeps the catalogue from running. With a positive one, its actions would
    // take effect during play, quitting and switching scene among them.
    never->IntervalMS = 0;
    never->setActions(catalogueList(checker).get());
    attachBehaviour(camera, never);

    scene::COrvelScene* second = doc.addScene(scene::EOSK_3D, "Second");
    scene::ISceneManager* s = second->getSceneManager();
    // Ids start again at 1 here, so a node id identifies a node only within its own scene.
    addQuitKey(s, addCamera(s, 1));
    // The near face is at z = -60, 40 units from the camera at z = -100, and reaches 60 units to
    // each side. It therefore covers about 56 degrees either way from the view axis.
    unlitBox(s, 20, "Wall", 60, core::SColor(0xFF00FF00), core::vector3df(0, 0, 0));
}

} // namespace qs_samples
