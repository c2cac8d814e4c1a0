// Actions: every kind's payload and attributes round-trip, copies keep their settings, damaged
// lists are read as far as they go, and every kind does what it is for to a real scene.
#include <gtest/gtest.h>

#include "ActionTestKit.h"
#include "CAttributes.h"
#include "COrvel2DOverlaySceneNode.h"
#include "COrvelAnimatedMeshSceneNode.h"
#include "CQSActionSetSceneNodeAnimation.h"
#include "CSkinnedMesh.h"
#include "CQSActionQuitApplication.h"
#include "CQSActionStopSound.h"
#include "ICameraSceneNode.h"
#include "ISoundEngine.h"
#include "KrellixDevice.h"
#include "SDeviceParameters.h"
#include "krxActionSupport.h"
#include "krxTriggerSupport.h"

using namespace krx;
using namespace qs_test;

namespace {

// Builds the trigger document over the null driver, runs single actions or whole lists with a
// chosen current node, and compares the nodes, the recorded control calls or the written bytes
// with what is expected. The members are built in the order they stand, so the engine and the
// services exist before the document is loaded, and M is a plain pointer obtained from that
// document. Node 10 is the usual current node, 11 the door and 1 the camera. A test that needs a
// scene makes its own, so changes carry over between the steps of one test but not between tests.
struct SActionScene {
    SMotionEngine Engine;
    SActionServices Services;
    RefPtr<scene::COrvelDocument> Doc = loadTriggerDocument(Engine);
    scene::ISceneManager* M = sceneManagerOf(*Doc);
    scene::ISceneNode* node(s32 id) { return M->findNodeById(id); }
};

// Runs action once with node as the current node.
void runOn(scene::IQSAction* action, scene::ISceneNode* node, scene::ISceneManager* m) {
    // Takes over the caller's reference, so the action may be gone when this returns; a test that
    // runs an action twice holds its own RefPtr and calls run itself.
    RefPtr<scene::IQSAction> keep = adoptRef(action);
    keep->run(node, m);
}

} // namespace

TEST(Actions, EveryKindRoundTripsThroughPayloadAttributesAndCopies) {
    SActionScene s;
    // The catalogue holds one action of each kind in type order, so the loop can use the type
    // number as the list index.
    RefPtr<scene::CQSActionHandler> list = qs_samples::catalogueList(nullptr);
    ASSERT_EQ(list->getActionCount(), scene::EQSAT_COUNT);
    const Bytes bytes = listBytes(*list);
    RefPtr<scene::CQSActionHandler> read = readList(bytes);
    ASSERT_EQ(read->getActionCount(), scene::EQSAT_COUNT);
    // Writing the list read back must give the same bytes, so a field lost on the way shows up
    // without being named here.
    EXPECT_EQ(listBytes(*read), bytes);

    RefPtr<scene::CQSActionHandler> copy = adoptRef(static_cast<scene::CQSActionHandler*>(list->duplicate()));
    for (s32 type = 0; type < scene::EQSAT_COUNT; ++type) {
        scene::IQSAction* original = list->getAction(type);
        ASSERT_EQ(original->getType(), type);
        EXPECT_NE(copy->getAction(type), original);
        // The shoot action is not compared by bytes, here or after its attributes are read; its
        // copy is checked by WeaponRange alone.
        if (type == scene::EQSAT_SHOOT) {
            EXPECT_EQ(static_cast<scene::CQSActionShoot*>(copy->getAction(type))->WeaponRange, 1000.0f);
        } else {
            EXPECT_EQ(actionBytes(*copy->getAction(type)), actionBytes(*original)) << "copy of " << type;
        }

        // Attributes read back into a copy (node choices by name keep the id they name) and,
        // for kinds without node choices, into a new action.
        RefPtr<io::CAttributes> attributes = adoptRef(new io::CAttributes(s.Engine.Driver.get()));
        original->writeAttributes(attributes.get(), s.M);
        // A duplicate already has the right values, so equal bytes show that reading the
        // attributes changes none of them.
        RefPtr<scene::IQSAction> same = adoptRef(original->duplicate());
        same->readAttributes(attributes.get(), s.M);
        if (type != scene::EQSAT_SHOOT) {
            EXPECT_EQ(actionBytes(*same), actionBytes(*original)) << "attributes of " << type;
        }
        // A fresh action starts from its defaults, so here the attributes alone must bring the
        // payload across.
        if (type == scene::EQSAT_EXECUTE_JAVASCRIPT || type == scene::EQSAT_OPEN_WEBPAGE ||
            type == scene::EQSAT_SWITCH_TO_SCENE) {
            RefPtr<scene::IQSAction> fresh = adoptRef(list->createAction(type));
            fresh->readAttributes(attributes.get(), s.M);
            EXPECT_EQ(actionBytes(*fresh), actionBytes(*original)) << "attributes of " << type;
        }
    }
    EXPECT_EQ(list->createAction(16), nullptr);
    EXPECT_EQ(list->createAction(-1), nullptr);
}

TEST(Actions, NodeChoicesReadBackByIdNameOrCurrentNode) {
    SActionScene s;
    struct SCase {
        const c8* Text;
        s32 IdBefore;
        s32 Id;
        bool Current;
    } cases[] = {
        {"11", -1, 11, false},                        // an id of 10 or more
        {"Door", 11, 11, false},                      // the name of the node the id names
        {"Button", 11, -1, false},                    // a name that is not the id's node
        {"[the current scene node]", 11, -1, true},   // the current node
        {"<select>", 11, -1, false},
        {"", 10, -1, false},
    };
    for (const SCase& c : cases) {
        // The result depends on the id held before: with 11 in place, Door keeps it and Button
        // gives -1. The cases that expect -1 start from 10 or 11, so a selection left untouched
        // would fail.
        scene::SQSNodeSelection selection{c.IdBefore, false};
        RefPtr<io::CAttributes> in = adoptRef(new io::CAttributes());
        in->addString("Change which SceneNode", c.Text);
        selection.readAttribute(in.get(), "Change which SceneNode", s.M);
        EXPECT_EQ(selection.NodeId, c.Id) << c.Text;
        EXPECT_EQ(selection.UseCurrentNode, c.Current) << c.Text;
    }
}

TEST(Actions, DamagedListsAreReadAsFarAsTheyGo) {
    MemoryWriter out;
    out->beginChunk(scene::EOC_ACTION_LIST);
    out->beginChunk(scene::EOC_ACTION); // unknown type: skipped with its chunk
    out->writeInt(99);
    out->writeInt(7);
    out->endChunk();
    out->beginChunk(77); // another chunk: skipped
    out->writeInt(1);
    out->endChunk();
    out->beginChunk(scene::EOC_ACTION);
    out->writeInt(scene::EQSAT_SWITCH_TO_SCENE);
    out->writeString("Second");
    out->writeInt(0);
    out->endChunk();
    out->endChunk();
    const Bytes good = out.bytes();
    RefPtr<scene::CQSActionHandler> list = readList(good);
    // Of the three chunks only the scene switch counts, and its name shows that the reader stood
    // at the right byte after two skips.
    ASSERT_EQ(list->getActionCount(), 1);
    EXPECT_EQ(static_cast<scene::CQSActionSwitchToScene*>(list->getAction(0))->SceneName, "Second");

    // Every cut of the list, and a string count far beyond the chunk, read without harm.
    for (size_t cut = 0; cut < good.size(); ++cut)
        readList(Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
    Bytes huge = good;
    // Counting from the end, the last int takes 4 bytes, the name Second 6 and its count 4, which
    // puts the first byte of the count at 14. The count 00 00 00 06 becomes FF 00 00 06, more than
    // four thousand million characters.
    huge[huge.size() - 14] = 0xFF; // the high byte of the scene name's count
    RefPtr<scene::CQSActionHandler> damaged = readList(huge);
    EXPECT_LE(damaged->getActionCount(), 1);

    // A chunk other than an action list is skipped whole.
    MemoryWriter other;
    other->beginChunk(scene::EOC_METADATA);
    other->writeInt(5);
    other->endChunk();
    EXPECT_EQ(readList(other.bytes())->getActionCount(), 0);
}

TEST(Actions, ListEditingAndRunningOrder) {
    SActionScene s;
    RefPtr<scene::CQSActionHandler> list = qs_samples::actionList(
        {qs_samples::switchAction("Second"), qs_samples::visibilityAction(2, 13, false)});
    list->addAction(nullptr);
    EXPECT_EQ(list->getActionCount(), 2);
    EXPECT_EQ(list->getAction(2), nullptr);
    EXPECT_EQ(list->findActionByType(scene::EQSAT_MAKE_SCENE_NODE_INVISIBLE), list->getAction(1));

    // A scene switch does not stop the actions after it.
    list->runActions(s.node(10), s.M);
    EXPECT_EQ(s.Services.Control.Calls, std::vector<std::string>{"scene Second"});
    // Mode 2 flips the visibility, so this relies on the trigger document holding node 13 hidden.
    EXPECT_TRUE(s.node(13)->isVisible());

    // Index 5 does not exist, so the count of 1 below comes from the second removal alone.
    list->removeActionAt(5);
    list->removeAction(list->getAction(0));
    EXPECT_EQ(list->getActionCount(), 1);
    list->removeActionAt(0);
    EXPECT_EQ(list->getActionCount(), 0);
    list->runActions(nullptr, nullptr);
}

TEST(Actions, VisibilityPositionRotationScaleAndCameraTarget) {
    SActionScene s;
    scene::ISceneNode* button = s.node(10);
    scene::ISceneNode* door = s.node(11);

    // Toggling twice leaves the node as it was; a missing target or manager does nothing.
    runOn(qs_samples::visibilityAction(2, -1, true), button, s.M);
    EXPECT_FALSE(button->isVisible());
    runOn(qs_samples::visibilityAction(2, -1, true), button, s.M);
    EXPECT_TRUE(button->isVisible());
    // Mode 0 would hide a node if it reached one: id 999 is not in the scene, and the next call
    // has no manager, so the button must stay visible.
    runOn(qs_samples::visibilityAction(0, 999, false), button, s.M);
    runOn(qs_samples::visibilityAction(0, -1, true), button, nullptr);
    EXPECT_TRUE(button->isVisible());
    runOn(qs_samples::visibilityAction(0, 11, false), button, s.M);
    EXPECT_FALSE(door->isVisible());

    // The moves build on each other: (1,2,3) plus (1,0,0) is (2,2,3), while the third starts from
    // the door and not from the button, so (30,0,0) plus (0,5,0) is (30,5,0).
    struct SMove {
        s32 Type;
        core::vector3df Vector;
        core::vector3df Expected;
    } moves[] = {
        {0, {1, 2, 3}, {1, 2, 3}},     // fixed
        {1, {1, 0, 0}, {2, 2, 3}},     // by a vector
        {2, {0, 5, 0}, {30, 5, 0}},    // relative to the door at (30,0,0)
    };
    for (const SMove& m : moves) {
        auto* move = new scene::CQSActionChangeSceneNodePosition();
        move->Settings.PositionType = m.Type;
        move->Settings.Target.UseCurrentNode = true;
        move->Settings.Relative.NodeId = 11;
        move->Settings.Vector = m.Vector;
        move->Settings.MoveAnimated = true;
        move->Settings.TimeToMove = 0; // at once
        runOn(move, button, s.M);
        EXPECT_EQ(button->getPosition(), m.Expected) << m.Type;
    }
    // An animator left behind by each of the three moves would give at least three here.
    EXPECT_TRUE(button->getAnimators().size() == 2u);

    // Animated: a fly straight behaviour that removes itself at the end.
    auto* glide = new scene::CQSActionChangeSceneNodePosition();
    glide->Settings.Target.NodeId = 11;
    glide->Settings.Vector = core::vector3df(30, 20, 0);
    glide->Settings.MoveAnimated = true;
    glide->Settings.TimeToMove = 500;
    // The flight takes its start time from this clock, so it has to be set before the action runs;
    // the flight then lasts from 1000 to 1500.
    s.Engine.Timer->Now = 1000;
    runOn(glide, button, s.M);
    ASSERT_EQ(door->getAnimators().size(), 2u);
    // At 1250 half of the 500 ms have passed, so y is 10 of 20. At 1600 the flight is over and the
    // animator takes itself off the node, so index 1 must not be used after that call.
    door->getAnimators()[1]->animateNode(door, 1250);
    EXPECT_EQ(door->getPosition(), core::vector3df(30, 10, 0));
    door->getAnimators()[1]->animateNode(door, 1600);
    EXPECT_EQ(door->getPosition(), core::vector3df(30, 20, 0));
    EXPECT_EQ(door->getAnimators().size(), 1u);

    auto* turn = new scene::CQSActionChangeSceneNodeRotation();
    turn->Target.UseCurrentNode = true;
    turn->RotationType = 1;
    turn->Vector = core::vector3df(0, 30, 0);
    // Type 1 adds to the rotation, so two runs of 30 degrees give 60; the reference is held here
    // because the action is used twice.
    RefPtr<scene::IQSAction> keepTurn = adoptRef<scene::IQSAction>(turn);
    turn->run(button, s.M);
    turn->run(button, s.M);
    EXPECT_EQ(button->getRotation(), core::vector3df(0, 60, 0));

    auto* grow = new scene::CQSActionChangeSceneNodeScale();
    grow->Target.UseCurrentNode = true;
    grow->ScaleType = 1;
    grow->Vector = core::vector3df(2, 3, 4);
    runOn(grow, button, s.M);
    EXPECT_EQ(button->getScale(), core::vector3df(2, 3, 4));

    // The camera target: only cameras are changed.
    auto* look = new scene::CQSActionSetCameraTarget();
    look->Settings.Target.NodeId = 1;
    look->Settings.PositionType = 1;
    look->Settings.Vector = core::vector3df(0, 10, 0);
    runOn(look, button, s.M);
    EXPECT_EQ(static_cast<scene::ICameraSceneNode*>(s.node(1))->getTarget(), core::vector3df(0, 10, 0));
    auto* notCamera = new scene::CQSActionSetCameraTarget();
    notCamera->Settings.Target.NodeId = 11;
    // The door's place is read now because the flight above has moved it.
    const core::vector3df doorAt = door->getPosition();
    runOn(notCamera, button, s.M);
    EXPECT_EQ(door->getPosition(), doorAt);
}

TEST(Actions, TextureGoesIntoTheFirstLayerOfEveryMaterial) {
    SActionScene s;
    scene::ISceneNode* button = s.node(10);
    const Bytes bmp = qs_samples::makeBmp(2, 2, 9);
    RefPtr<io::IReadFile> file = adoptRef(io::openMemoryFile(bmp.data(), static_cast<long>(bmp.size()), "t.bmp", false));
    video::ITexture* texture = s.Engine.Driver->getTexture(file.get());
    const Bytes mapBmp = qs_samples::makeBmp(2, 2, 4);
    RefPtr<io::IReadFile> mapFile =
        adoptRef(io::openMemoryFile(mapBmp.data(), static_cast<long>(mapBmp.size()), "lightmap.bmp", false));
    video::ITexture* lightmap = s.Engine.Driver->getTexture(mapFile.get());
    ASSERT_TRUE(texture && lightmap);
    // Without a material the loop below would pass without checking anything.
    ASSERT_GE(button->getMaterialCount(), 1u);
    // The lightmap goes into layer 1 first, so the check after the loop can show that painting
    // replaced layer 0 and left layer 1 alone.
    button->getMaterial(0).setTexture(1, lightmap);
    auto* paint = new scene::CQSActionChangeSceneNodeTexture();
    paint->Target.UseCurrentNode = true;
    paint->setTexture(texture);
    runOn(paint, button, s.M);
    for (u32 i = 0; i < button->getMaterialCount(); ++i)
        EXPECT_EQ(button->getMaterial(i).getTexture(0), texture);
    EXPECT_EQ(button->getMaterial(0).getTexture(1), lightmap);
    // A node without materials is left alone.
    runOn(new scene::CQSActionChangeSceneNodeTexture(), s.M->getRootSceneNode(), s.M);
}

TEST(Actions, AnimationsByNameTheWholeMeshOrNone) {
    SActionScene s;
    // 21 frames at 10 frames per second; "walk" is frames 5 to 10 at 20 frames per second.
    RefPtr<scene::CSkinnedMesh> mesh = adoptRef(new scene::CSkinnedMesh());
    scene::ISkinnedMesh::SJoint* joint = mesh->createJoint();
    joint->Name = "root";
    for (f32 frame : {0.0f, 20.0f})
        mesh->createPositionKey(joint)->frame = frame;
    mesh->addNamedAnimationRange({"walk", 5.f, 10.f, 20.f});
    mesh->setAnimationSpeed(10.f);
    mesh->finalize();
    auto* walker = new scene::COrvelAnimatedMeshSceneNode(mesh.get(), s.M->getRootSceneNode(), s.M, 50);
    RefPtr<scene::ISceneNode> keepWalker = adoptRef<scene::ISceneNode>(walker);
    const s32 last = static_cast<s32>(mesh->getFrameCount()) - 1;
    ASSERT_GE(last, 10);
    // This is 5 frames per second, a speed no case expects, so the 0.02 of the first one must come
    // from the action. Speeds are per second in the mesh and per millisecond in the node: 20
    // becomes 0.02 and 10 becomes 0.01.
    walker->setAnimationSpeed(0.005f);

    const struct {
        const c8* Name;
        bool Loop;
        s32 Start, End;
        f32 FramesPerMs;
        bool Looping;
    } cases[] = {
        {"walk", false, 5, 10, 0.02f, false},    // the range with its own speed
        {"unknown", true, 5, 10, 0.02f, false},  // a name the mesh lacks changes nothing
        {"None", true, 0, 0, 0.02f, true},       // frame 0 only
        {"All", false, 0, last, 0.01f, false},   // the whole mesh at the mesh's speed
    };
    // The cases share one walker and must run in this order: unknown expects what walk left, even
    // the looping flag although it asks for a loop, and None keeps the speed of 0.02.
    for (const auto& c : cases) {
        auto* animate = new scene::CQSActionSetSceneNodeAnimation();
        animate->Target.NodeId = 50;
        animate->AnimationName = c.Name;
        animate->Loop = c.Loop;
        runOn(animate, s.node(10), s.M);
        EXPECT_EQ(walker->getStartFrame(), c.Start) << c.Name;
        EXPECT_EQ(walker->getEndFrame(), c.End) << c.Name;
        EXPECT_FLOAT_EQ(walker->getAnimationSpeed(), c.FramesPerMs) << c.Name;
        EXPECT_EQ(walker->getLoopMode(), c.Looping) << c.Name;
    }
    // Not an animated mesh node: nothing.
    auto* wrongKind = new scene::CQSActionSetSceneNodeAnimation();
    wrongKind->Target.NodeId = 11;
    wrongKind->AnimationName = "None";
    runOn(wrongKind, s.node(10), s.M);
    // Had the action reached the walker, None would have set its end frame to 0.
    EXPECT_EQ(walker->getEndFrame(), last);
}

TEST(Actions, ScenesCamerasScriptsAndOverlayText) {
    SActionScene s;
    scene::ISceneNode* button = s.node(10);
    runOn(qs_samples::switchAction("Second"), button, s.M);
    auto* camera = new scene::CQSActionSetActiveCamera();
    camera->CameraNodeId = 1;
    runOn(camera, button, s.M);
    auto* notCamera = new scene::CQSActionSetActiveCamera();
    // Node 11 is no camera, so no call may follow; comparing the whole list of calls proves it.
    notCamera->CameraNodeId = 11;
    runOn(notCamera, button, s.M);
    EXPECT_EQ(s.Services.Control.Calls, (std::vector<std::string>{"scene Second", "camera Camera"}));

    // Browser script and web addresses are kept for the editor; running them does nothing.
    auto* script = new scene::CQSActionExecuteJavaScript();
    script->Script = "window.close();";
    runOn(script, button, s.M);
    EXPECT_EQ(s.Services.Control.Calls.size(), 2u);

    auto* web = new scene::CQSActionOpenWebpage();
    web->Url = "javascript:alert(1)";
    runOn(web, button, s.M);

    auto* overlay = new scene::COrvel2DOverlaySceneNode(s.M->getRootSceneNode(), s.M, 30, nullptr, nullptr);
    RefPtr<scene::ISceneNode> keepOverlay = adoptRef<scene::ISceneNode>(overlay);
    auto* text = new scene::CQSActionSetOverlayText();
    text->Target.NodeId = 30;
    text->Text = "Score: 7";
    RefPtr<scene::IQSAction> keepText = adoptRef<scene::IQSAction>(text);
    text->run(button, s.M);
    EXPECT_EQ(overlay->getText(), "Score: 7");
    text->Target.NodeId = 11; // not an overlay: nothing
    text->run(button, s.M);
    text->Target.NodeId = 30;
    text->Text = "ignored";
    // The target is valid again and the text differs, so only the missing current node can keep
    // the old text.
    text->run(nullptr, s.M); // the current node must exist even when an id is used
    EXPECT_EQ(overlay->getText(), "Score: 7");
}

TEST(Actions, SoundsPlayOnceAndStop) {
    SActionServices services;
    RefPtr<sonvale::ISoundEngine> engine = adoptRef(sonvale::createSoundDevice(sonvale::ESOD_NULL));
    ASSERT_TRUE(engine);
    SMotionEngine e;
    scene::ISceneNode* root = e.SceneManager->getRootSceneNode();
    RefPtr<scene::CQSActionHandler> list = adoptRef(new scene::CQSActionHandler(engine.get(), nullptr));
    RefPtr<scene::IQSAction> play = adoptRef(list->createAction(scene::EQSAT_PLAY_SOUND));
    auto* sound = static_cast<scene::CQSActionPlaySound*>(play.get());
    sound->SoundFileName = "/usr/share/sounds/alsa/Front_Center.wav";
    sound->Looped = true;
    list->addAction(play.get());
    // Loaded from a document, the action plays once even when "Looped" was ticked.
    RefPtr<scene::CQSActionHandler> loaded = readList(listBytes(*list));
    // readList builds its handler without a sound engine, so the payload is read again into an
    // action from a handler that has one and can play it.
    RefPtr<scene::CQSActionHandler> withEngine = adoptRef(new scene::CQSActionHandler(engine.get(), nullptr));
    RefPtr<scene::IQSAction> loadedPlay = adoptRef(withEngine->createAction(scene::EQSAT_PLAY_SOUND));
    {
        MemoryReader in(actionBytes(*loaded->getAction(0)));
        loadedPlay->readFromDocument(in.reader.get());
    }
    EXPECT_FALSE(static_cast<scene::CQSActionPlaySound*>(loadedPlay.get())->Looped);
    loadedPlay->run(root, e.SceneManager.get());
    EXPECT_TRUE(engine->isCurrentlyPlaying(sound->SoundFileName.charData()));

    // The stop action is given no sound name and still ends the sound that is playing.
    RefPtr<scene::IQSAction> stop = adoptRef(withEngine->createAction(scene::EQSAT_STOP_SOUND));
    stop->run(root, e.SceneManager.get());
    EXPECT_FALSE(engine->isCurrentlyPlaying(sound->SoundFileName.charData()));
}

TEST(Actions, QuitClosesTheDevice) {
    SDeviceParameters parameters;
    parameters.DriverType = video::EDT_NULL;
    RefPtr<KrellixDevice> device = adoptRef(createDevice(parameters));
    ASSERT_TRUE(device);
    // Nothing below names the services, yet they are the only object given the device, as the quit
    // action receives null pointers; they must outlive its run.
    RefPtr<krxedit::CKrxEditServices> services = adoptRef(new krxedit::CKrxEditServices(device.get(), static_cast<sonvale::ISoundEngine*>(nullptr)));
    scene::CQSActionQuitApplication quit(nullptr);
    // The device must still be running here, or the false below would prove nothing.
    EXPECT_TRUE(device->run());
    quit.run(nullptr, nullptr);
    EXPECT_FALSE(device->run());
}
