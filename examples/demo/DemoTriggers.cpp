// The demo's triggers part: the Hall becomes a small game. Clicking the small cube makes it grow
// and turn; key O opens the door (it slides up), key G goes to the Garden and key H comes back;
// a lamp blinks on a timer; walking onto the golden pad makes a trophy appear above it; key Q
// quits.
#include "DemoKit.h"

#include <initializer_list>

#include "COrvelAnimatorOnClick.h"
#include "COrvelAnimatorOnCollide.h"
#include "COrvelAnimatorOnKeyPress.h"
#include "COrvelAnimatorTimer.h"
#include "COrvelScene.h"
#include "CQSActionChangeSceneNodePosition.h"
#include "CQSActionChangeSceneNodeRotation.h"
#include "CQSActionChangeSceneNodeScale.h"
#include "CQSActionHandler.h"
#include "CQSActionMakeSceneNodeInvisible.h"
#include "CQSActionSwitchToScene.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "RefPtr.h"

using namespace krx;
using namespace krx::scene;

namespace {

// Node ids of this part.
constexpr s32 DOOR_ID = 40;
constexpr s32 LAMP_ID = 41;
constexpr s32 PAD_ID = 42;
constexpr s32 TROPHY_ID = 43;
constexpr s32 CAMERA_ID = 100;

RefPtr<CQSActionHandler> actions(std::initializer_list<IQSAction*> list) {
    RefPtr<CQSActionHandler> handler = adoptRef(new CQSActionHandler(nullptr, nullptr));
    for (IQSAction* action : list) {
        handler->addAction(action);
        action->releaseReference();
    }
    return handler;
}

IQSAction* showAction(s32 change, s32 nodeId) {
    auto* action = new CQSActionMakeSceneNodeInvisible();
    action->VisibilityChangeType = change;
    action->Target.NodeId = nodeId;
    return action;
}

IQSAction* switchAction(const c8* scene) {
    auto* action = new CQSActionSwitchToScene();
    action->SceneName = scene;
    return action;
}

// A key trigger on node running list.
void onKey(ISceneManager* m, ISceneNode* node, s32 key, const RefPtr<CQSActionHandler>& list) {
    if (!node)
        return;
    auto* trigger = new COrvelAnimatorOnKeyPress(m);
    trigger->Key = key;
    trigger->setActions(list.get());
    node->addAnimator(trigger);
    trigger->releaseReference();
}

} // namespace

void addDemoTriggers(SDemo& demo) {
    ISceneManager* m = demo.Hall->getSceneManager();
    ISceneNode* camera = m->findNodeById(CAMERA_ID);
    const core::SColor wood[6] = {core::SColor(0xFF8B5A2B), core::SColor(0xFF8B5A2B), core::SColor(0xFF7A4A20),
                                  core::SColor(0xFF7A4A20), core::SColor(0xFF9C6B3C), core::SColor(0xFF9C6B3C)};
    const core::SColor gold[6] = {core::SColor(0xFFFFD700), core::SColor(0xFFFFD700), core::SColor(0xFFE6C200),
                                  core::SColor(0xFFE6C200), core::SColor(0xFFFFE45C), core::SColor(0xFFFFE45C)};
    const core::SColor lamp[6] = {core::SColor(0xFFFFFFA0), core::SColor(0xFFFFFFA0), core::SColor(0xFFFFFF80),
                                  core::SColor(0xFFFFFF80), core::SColor(0xFFFFFFC0), core::SColor(0xFFFFFFC0)};

    // Clicking the small cube makes it half as big again and turns it by 45 degrees.
    if (ISceneNode* cube = m->findNodeByName("Small cube")) {
        auto* grow = new CQSActionChangeSceneNodeScale();
        grow->Target.UseCurrentNode = true;
        grow->ScaleType = 1;
        grow->Vector = core::vector3df(1.5f, 1.5f, 1.5f);
        auto* turn = new CQSActionChangeSceneNodeRotation();
        turn->Target.UseCurrentNode = true;
        turn->RotationType = 1;
        turn->Vector = core::vector3df(0, 45, 0);
        auto* click = new COrvelAnimatorOnClick(m);
        click->setActions(actions({grow, turn}).get());
        cube->addAnimator(click);
        click->releaseReference();
    }

    // The door: key O slides it up over a second.
    addMesh(m, "Door", DOOR_ID, makeCube(8, wood), core::vector3df(0, 8, 50));
    auto* open = new CQSActionChangeSceneNodePosition();
    open->Settings.PositionType = 1;
    open->Settings.Target.NodeId = DOOR_ID;
    open->Settings.Vector = core::vector3df(0, 18, 0);
    open->Settings.MoveAnimated = true;
    open->Settings.TimeToMove = 1000;
    onKey(m, camera, 'O', actions({open}));

    // Scene switches and quitting.
    onKey(m, camera, 'G', actions({switchAction("Garden")}));
    onKey(demo.Garden->getSceneManager(), demo.Garden->getSceneManager()->findNodeById(CAMERA_ID), 'H',
          actions({switchAction("Hall")}));
    RefPtr<CQSActionHandler> quit = adoptRef(new CQSActionHandler(nullptr, nullptr));
    RefPtr<IQSAction> quitAction = adoptRef(quit->createAction(EQSAT_QUIT_APPLICATION));
    quit->addAction(quitAction.get());
    onKey(m, camera, 'Q', quit);

    // The lamp blinks: a timer on the camera toggles it every 1500 ms.
    addMesh(m, "Lamp", LAMP_ID, makeCube(2, lamp), core::vector3df(-30, 22, 20));
    if (camera) {
        auto* blink = new COrvelAnimatorTimer(m);
        blink->IntervalMS = 1500;
        blink->setActions(actions({showAction(2, LAMP_ID)}).get());
        camera->addAnimator(blink);
        blink->releaseReference();
    }

    // Walking onto the golden pad shows the trophy above it; walking away hides it again.
    addMesh(m, "Pad", PAD_ID, makeCube(5, gold), core::vector3df(30, 0.5f, 25));
    addMesh(m, "Trophy", TROPHY_ID, makeCube(3, gold), core::vector3df(30, 14, 25), core::vector3df(0, 45, 0));
    if (ISceneNode* trophy = m->findNodeById(TROPHY_ID))
        trophy->setVisible(false);
    if (ISceneNode* pad = m->findNodeById(PAD_ID)) {
        auto* reach = new COrvelAnimatorOnCollide(0, m);
        reach->Distance = 20.0f;
        reach->setActions(actions({showAction(1, TROPHY_ID)}).get());
        pad->addAnimator(reach);
        reach->releaseReference();
        auto* away = new COrvelAnimatorOnCollide(0, m);
        away->Distance = 20.0f;
        away->TriggeredWhen = 1;
        away->setActions(actions({showAction(0, TROPHY_ID)}).get());
        pad->addAnimator(away);
        away->releaseReference();
    }
}
