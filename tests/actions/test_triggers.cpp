// Triggers on the trigger document: clicks on and beside a node, keys, the mouse coming and
// going, proximity and timers at the times they are due, the editor switch, clones with their
// own lists, and documents with triggers written back byte for byte and shown by the dump.
#include <gtest/gtest.h>

#include "ActionTestKit.h"
#include "COrvelDocumentDump.h"
#include "CQSActionSwitchToScene.h"
#include "ICameraSceneNode.h"
#include "IAttributes.h"
#include "SEvent.h"
#include "krxTriggerSupport.h"

using namespace krx;
using namespace qs_test;

namespace {

// Takes node id Id out of the scene when run, as a script run by an action may.
class CDetachNodeAction : public scene::IQSAction {
public:
    explicit CDetachNodeAction(s32 id) : Id(id) {}
    s32 getType() const override { return scene::EQSAT_EXECUTE_JAVASCRIPT; }
    scene::IQSAction* duplicate() override { return new CDetachNodeAction(Id); }
    void run(scene::ISceneNode*, scene::ISceneManager* manager) override {
        if (scene::ISceneNode* node = manager ? manager->findNodeById(Id) : nullptr)
            node->detach();
    }
    void writeAttributes(io::IAttributes*, scene::ISceneManager*) override {}
    void readAttributes(io::IAttributes*, scene::ISceneManager*) override {}
    void writeToDocument(scene::COrvelSerializer*) override {}
    void readFromDocument(scene::COrvelDeserializer*) override {}
    s32 Id;
};

struct STriggerScene {
    SMotionEngine Engine;
    SActionServices Services;
    RefPtr<scene::COrvelDocument> Doc;
    scene::ISceneManager* M = nullptr;

    STriggerScene() {
        TestTriggerTime = 0;
        Engine.Timer->Now = 0;
        Doc = loadTriggerDocument(Engine);
        M = sceneManagerOf(*Doc);
        M->setActiveCamera(static_cast<scene::ICameraSceneNode*>(M->findNodeById(1)));
        frame(0); // the input triggers register with their first step
    }
    scene::ISceneNode* node(s32 id) { return M->findNodeById(id); }
    // One frame at trigger time t (and virtual time t).
    void frame(u32 t) {
        TestTriggerTime = t;
        Engine.Timer->Now = t;
        M->drawScene();
    }
    void key(EKEY_CODE code, bool down) {
        SEvent event{};
        event.EventType = EET_KEY_INPUT_EVENT;
        event.KeyInput.Key = code;
        event.KeyInput.PressedDown = down;
        M->postInputEvent(event);
    }
    void click(s32 x, s32 y) {
        SEvent event{};
        event.EventType = EET_MOUSE_INPUT_EVENT;
        event.MouseInput.X = x;
        event.MouseInput.Y = y;
        event.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
        M->postInputEvent(event);
        event.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
        M->postInputEvent(event);
    }
};

} // namespace

TEST(Triggers, ClickOnTheObjectFiresAndBesideItDoesNot) {
    STriggerScene s;
    scene::ISceneNode* button = s.node(10);
    s.click(320, 240); // at time 0: acted on in a frame at time 0
    s.frame(0);
    EXPECT_FALSE(button->isVisible());
    button->setVisible(true);
    s.click(20, 20);
    s.frame(100);
    EXPECT_TRUE(button->isVisible());
    s.click(320, 240);
    s.frame(200);
    EXPECT_FALSE(button->isVisible());
    // An invisible node cannot be clicked; a click older than 1500 ms is never acted on.
    s.click(320, 240);
    s.frame(300);
    EXPECT_FALSE(button->isVisible());
    button->setVisible(true);
    s.click(320, 240);
    s.frame(300 + 1500);
    EXPECT_TRUE(button->isVisible());
}

TEST(Triggers, KeysFireOnTheirEdgeWithinASecond) {
    STriggerScene s;
    scene::ISceneNode* door = s.node(11);
    s.key(KEY_KEY_D, true); // at time 0, the first frame of a stepped run: acted on at once
    s.frame(0);
    EXPECT_FALSE(door->isVisible());
    door->setVisible(true);
    s.key(KEY_KEY_D, false); // released: the trigger waits for a press
    s.frame(100);
    EXPECT_TRUE(door->isVisible());
    s.key(KEY_KEY_S, true); // "S" fires on release
    s.frame(150);
    EXPECT_TRUE(s.Services.Control.Calls.empty());
    s.key(KEY_KEY_S, false);
    s.key(KEY_KEY_D, true); // two triggers firing in one frame
    s.frame(200);
    EXPECT_FALSE(door->isVisible());
    EXPECT_EQ(s.Services.Control.Calls, std::vector<std::string>{"scene Second"});
    door->setVisible(true);
    s.key(KEY_KEY_D, true);
    s.frame(200 + 1000); // too late
    EXPECT_TRUE(door->isVisible());
}

TEST(Triggers, ANodeRemovedByItsOwnActionsWhileAnotherTriggerFires) {
    STriggerScene s;
    // Key K on the goal: an action that takes the goal out of the scene, then a toggle of the
    // (now detached) current node and a scene switch; key D opens the door in the same frame.
    scene::ISceneNode* goal = s.node(14);
    auto* script = new CDetachNodeAction(14);
    auto* leave = new scene::CQSActionSwitchToScene();
    leave->SceneName = "Second";
    auto* removeKey = new scene::COrvelAnimatorOnKeyPress(s.M);
    removeKey->Key = KEY_KEY_K;
    removeKey->setActions(qs_samples::actionList({script, qs_samples::visibilityAction(2, -1, true), leave}).get());
    goal->addAnimator(removeKey);
    removeKey->releaseReference();
    s.frame(10); // the new trigger registers
    s.key(KEY_KEY_K, true);
    s.key(KEY_KEY_D, true);
    s.frame(20);
    EXPECT_EQ(s.node(14), nullptr);
    EXPECT_FALSE(s.node(11)->isVisible());
    EXPECT_EQ(s.Services.Control.Calls, std::vector<std::string>{"scene Second"});
    // The removed node's triggers still hear input but have nothing left to run on.
    s.key(KEY_KEY_K, true);
    s.click(320, 240);
    s.frame(30);
    EXPECT_EQ(s.Services.Control.Calls.size(), 1u);
    EXPECT_FALSE(s.node(10)->isVisible()); // the rest of the scene plays on
}

TEST(Triggers, MouseComingAndGoingRunsTheEnterAndLeaveLists) {
    STriggerScene s;
    scene::ISceneNode* button = s.node(10);
    s.Engine.Cursor->Pos = core::position2df(0.05f, 0.05f);
    s.frame(1000); // the first test only takes the state
    EXPECT_EQ(button->getScale(), core::vector3df(1, 1, 1));
    s.Engine.Cursor->Pos = core::position2df(0.5f, 0.5f);
    s.frame(1100); // within 200 ms of the last test: not tested
    EXPECT_EQ(button->getScale(), core::vector3df(1, 1, 1));
    s.frame(1201);
    EXPECT_EQ(button->getScale(), core::vector3df(1.5f, 1.5f, 1.5f));
    s.Engine.Cursor->Pos = core::position2df(0.9f, 0.9f);
    s.frame(1402);
    EXPECT_EQ(button->getScale(), core::vector3df(1, 1, 1));
}

TEST(Triggers, TimerAndProximityFireWhenDue) {
    STriggerScene s;
    scene::ISceneNode* flag = s.node(13);
    scene::ISceneNode* goal = s.node(14);
    const struct {
        u32 Time;
        bool Flag;
        bool Goal;
    } steps[] = {
        {500, false, true},  // the runner is 10 units from the goal: not yet within
        {600, false, false}, // within: the goal is hidden
        {1000, false, false},
        {1001, true, false}, // the timer's interval has passed
    };
    for (const auto& step : steps) {
        s.frame(step.Time);
        EXPECT_EQ(flag->isVisible(), step.Flag) << step.Time;
        EXPECT_EQ(goal->isVisible(), step.Goal) << step.Time;
    }
}

TEST(Triggers, NothingFiresInTheEditor) {
    STriggerScene s;
    s.M->getParameters()->addBool("KRX_Editor", true);
    s.key(KEY_KEY_D, true);
    s.frame(5000);
    EXPECT_TRUE(s.node(11)->isVisible());
    EXPECT_FALSE(s.node(13)->isVisible());
    EXPECT_TRUE(s.node(14)->isVisible());
}

TEST(Triggers, ClonesRunTheirOwnCopiesOfTheLists) {
    STriggerScene s;
    scene::ISceneNode* door = s.node(11);
    RefPtr<scene::ISceneNode> copy = RefPtr<scene::ISceneNode>::grab(door->clone(s.M->getRootSceneNode()));
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->getAnimators().size(), door->getAnimators().size());
    auto* original = dynamic_cast<scene::COrvelAnimatorOnKeyPress*>(door->getAnimators()[0]);
    auto* cloned = dynamic_cast<scene::COrvelAnimatorOnKeyPress*>(copy->getAnimators()[0]);
    ASSERT_TRUE(original && cloned);
    EXPECT_NE(original->getActions(), cloned->getActions());
    EXPECT_EQ(listBytes(*original->getActions()), listBytes(*cloned->getActions()));
    s.key(KEY_KEY_D, true);
    s.frame(100);
    EXPECT_FALSE(door->isVisible());
    EXPECT_FALSE(copy->isVisible());
}

TEST(Triggers, DocumentsWithTriggersResaveByteForByteAndDump) {
    STriggerScene s;
    Bytes saved;
    RefPtr<scene::COrvelDocument> doc = loadTriggerDocument(s.Engine, &saved);
    EXPECT_EQ(qs_samples::save(*doc), saved);

    scene::SOrvelDumpInput input;
    input.Document = doc.get();
    const std::string tree = scene::dumpDocumentTree(input);
    for (const c8* expected : {"Action (userPointerRefCounted)", "CQSActionSwitchToScene", "Scene (", "Second",
                               "CQSActionSetOverlayText", "Text (string): Score: 1", "IntervalMS (int): 1000",
                               "ActionOnEnterMouse", "Key (enum): D"})
        EXPECT_NE(tree.find(expected), std::string::npos) << expected;
    const std::string json = scene::dumpDocumentJson(input);
    EXPECT_NE(json.find("[\"Type\",\"int\",\"10\"]"), std::string::npos);
}

TEST(Triggers, CorpusDocumentsPlayAndResaveWithoutHarm) {
    const std::string corpus = std::string(QS_SOURCE_DIR) + "/fuzz/document/corpus";
    for (const c8* name : {"trigger_document", "trigger_document_damaged", "trigger_document_cut"}) {
        SCOPED_TRACE(name);
        STriggerScene s;
        RefPtr<io::IReadFile> file = adoptRef(io::createReadFile((corpus + "/" + name).c_str()));
        ASSERT_TRUE(file);
        RefPtr<scene::COrvelDocument> doc = s.Engine.newDocument();
        doc->load(file.get());
        for (s32 i = 0; i < doc->getSceneCount(); ++i) {
            scene::ISceneManager* m = sceneManagerOf(*doc, i);
            for (u32 t = 0; t < 3000; t += 500) {
                TestTriggerTime = t;
                s.Engine.Timer->Now = t;
                s.click(320, 240);
                m->drawScene();
            }
        }
        qs_samples::save(*doc);
    }
}
