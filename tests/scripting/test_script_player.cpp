// Scripts in the player (null driver, in process): the document's script and -script:FILE run
// at start, the key, mouse and frame handlers receive input and frames, and the player-side qsb
// functions act on the current scene, also when given wrong arguments.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include "COrvelAnimatorCollisionResponse.h"
#include "CPlayer.h"
#include "CSquirrelScriptEngine.h"
#include "ICameraSceneNode.h"
#include "ICursorControl.h"
#include "IGUIListBox.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "ITriangleSelector.h"
#include "KrellixDevice.h"
#include "SEvent.h"
#include "ScriptTestDocument.h"

using namespace krx;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh object of this class, calls start to build a player, then drives it with
// send, drawFrame or eval and reads results back with global. Members are destroyed in reverse
// order of declaration, so Player goes before the Area and Bytes it was started from; keep that
// order when adding fields.
class ScriptPlayer : public ::testing::Test {
protected:
    // The final 1 overwrites an existing value, so a test that points the variable elsewhere does
    // not affect the next one in the same process.
    void SetUp() override { setenv("SONVALE_ALSA_DEVICE", "null", 1); }
    void TearDown() override {
        // The player goes first, so no player is alive when the script file it was given is
        // deleted.
        Player.reset();
        if (!ScriptFile.empty())
            fs::remove(ScriptFile);
    }

    // Starts a player on the test document carrying script; scriptFile names a -script: file.
    void start(const std::string& script, const char* scriptFile = nullptr, bool debug = false) {
        // Bytes and Area are replaced before the new Player is assigned, so a test that starts
        // twice calls Player.reset() first; otherwise the old player would still be alive while
        // its document changes. The ASSERT macros need a void function, and a failure here leaves
        // start, not the calling test.
        Bytes = script_test::makeScriptDocument(script);
        ASSERT_FALSE(Bytes.empty());
        Area = RefPtr<io::IReadFile>::adopt(
            io::openMemoryFile(Bytes.data(), static_cast<long>(Bytes.size()), "script.qsd", false));
        qs::SPlayerStartup startup;
        startup.DriverType = video::EDT_NULL;
        startup.DocumentArea = Area.get();
        startup.ScriptFileName = scriptFile;
        startup.Debug = debug;
        startup.EchoScriptOutput = false;
        Player = std::make_unique<qs::CPlayer>(startup);
        ASSERT_TRUE(Player->getScriptEngine());
    }

    // The text form of a root-table value of the script.
    std::string global(const char* name) {
        HSQUIRRELVM vm = Player->getScriptEngine()->getVM();
        // The stack height is saved here and restored at the end, so both the found and the
        // missing path leave the VM's stack as it was.
        const SQInteger top = sq_gettop(vm);
        sq_pushroottable(vm);
        sq_pushstring(vm, name, -1);
        std::string text = "<missing>";
        // Index -2 is the root table, below the key just pushed. On success the key is replaced by
        // the value; on failure text stays "<missing>", which tells an undefined slot from one
        // that holds something.
        if (SQ_SUCCEEDED(sq_get(vm, -2))) {
            // sq_tostring pushes a new string above the value, so numbers and booleans can be read
            // too: 2 becomes "2" and true becomes "true". The characters belong to the VM, hence
            // the copy into text before the stack is cut back.
            sq_tostring(vm, -1);
            const SQChar* s = "";
            sq_getstring(vm, -1, &s);
            text = s;
        }
        sq_settop(vm, top);
        return text;
    }

    // Runs text in the player's script engine and returns global "r".
    std::string eval(const std::string& expression) {
        // The expression is pasted after "r <- ", so in a text with several statements only the
        // first one sets r and the rest just run. A null result is turned into the word "null" to
        // give it a fixed text to compare with. An expression that throws leaves r with the value
        // of an earlier eval.
        Player->getScriptEngine()->executeText(("r <- " + expression + "; if (r == null) r = \"null\";").c_str());
        return global("r");
    }

    void send(const SEvent& event) { Player->handleEvent(event); }

    // The empty braces zero the whole event, so fields not set here, such as modifier keys, read
    // as not pressed.
    static SEvent key(EKEY_CODE code, bool down) {
        SEvent e{};
        e.EventType = EET_KEY_INPUT_EVENT;
        e.KeyInput.Key = code;
        e.KeyInput.PressedDown = down;
        return e;
    }

    static SEvent mouse(s32 kind) {
        SEvent e{};
        e.EventType = EET_MOUSE_INPUT_EVENT;
        e.MouseInput.Event = kind;
        return e;
    }

    // Holds the document's bytes that Area is opened on, so it must not be resized or reassigned
    // while a player is using them.
    std::vector<u8> Bytes;
    RefPtr<io::IReadFile> Area;
    std::unique_ptr<qs::CPlayer> Player;
    // Stays empty unless a test writes a script file; TearDown deletes whatever path is stored
    // here.
    fs::path ScriptFile;
};

// Each handler appends a prefix and its argument, so the log records both the kind and the order
// of events: key code 65 pressed gives "d65". Handlers are registered by name, and joined puts a
// space after every entry, including the last.
const char* HANDLER_SCRIPT = R"(
log <- [];
inFrame <- "";
function down(k) { log.append("d" + k); }
function up(k) { log.append("u" + k); }
function mdown(b) { log.append("md" + b); }
function mup(b) { log.append("mu" + b); }
function frame() { frames++; }
frames <- 0;
function joined() { local s = ""; foreach (e in log) s += e + " "; return s; }
qsbRegisterKeyDownEvent("down");
qsbRegisterKeyUpEvent("up");
qsbRegisterMouseDownEvent("mdown");
qsbRegisterMouseUpEvent("mup");
qsbRegisterOnFrameEvent("frame");
)";

} // namespace

TEST_F(ScriptPlayer, HandlersReceiveKeysButtonsAndFrames) {
    start(HANDLER_SCRIPT);
    EXPECT_EQ(std::string(Player->KeyDownHandler.charData()), "down");
    send(key(KEY_KEY_A, true));
    send(key(KEY_KEY_A, false));
    send(mouse(EMIE_RMOUSE_PRESSED_DOWN));
    send(mouse(EMIE_RMOUSE_LEFT_UP));
    send(mouse(EMIE_LMOUSE_LEFT_UP));
    send(mouse(EMIE_MMOUSE_PRESSED_DOWN));
    send(mouse(EMIE_MOUSE_MOVED));
    send(mouse(EMIE_MOUSE_WHEEL));
    // Buttons are numbered left 0, right 1, middle 2. The move and the wheel event add no entry,
    // so six of the eight events sent show up, in the order they were sent.
    EXPECT_EQ(eval("joined()"), "d65 u65 md1 mu1 mu0 md2 ");
    ASSERT_TRUE(Player->drawFrame());
    ASSERT_TRUE(Player->drawFrame());
    // One call per drawFrame; starting the player alone has not run the handler.
    EXPECT_EQ(global("frames"), "2");

    // With close-on-Escape on, Escape closes and reaches no handler; switched off, it is a key.
    EXPECT_EQ(eval("(qsbSetCloseOnEscapePressed(false), 0)"), "0");
    EXPECT_EQ(std::wstring(Player->getCaption().charData()), L"Script Scene");
    // Escape has key code 27, so the key-down handler logs "d27".
    send(key(KEY_ESCAPE, true));
    EXPECT_EQ(eval("log.top()"), "d27");
    // run() would return false had Escape closed the device.
    EXPECT_TRUE(Player->getDevice()->run());
    // The comma expression yields 0 whatever the function returns. Since r still holds "d27" from
    // before, reading "0" also shows that the call did not throw.
    EXPECT_EQ(eval("(qsbSetCloseOnEscapePressed(true), 0)"), "0");
    EXPECT_EQ(std::wstring(Player->getCaption().charData()), L"Script Scene - Testing. Press ESCAPE to close");
}

TEST_F(ScriptPlayer, EmptyHandlerNamesAndBrokenHandlersAreHarmless) {
    start("function up(k) { released <- k; } qsbRegisterKeyUpEvent(\"up\");"
          "function frame() { throw \"frame broke\"; } qsbRegisterOnFrameEvent(\"frame\");"
          "qsbRegisterMouseDownEvent(\"missingFunction\");");
    // No key-down handler is registered, so the press must do nothing; the slot "released" comes
    // into being only when up runs.
    send(key(KEY_SPACE, true));
    EXPECT_EQ(global("released"), "<missing>");
    send(key(KEY_SPACE, false));
    EXPECT_EQ(global("released"), "32");
    // The registered name has no function behind it, so the lookup fails when the button is
    // pressed and not at registration.
    send(mouse(EMIE_LMOUSE_PRESSED_DOWN));
    EXPECT_TRUE(Player->drawFrame());
    EXPECT_TRUE(Player->drawFrame());
    // The flag has to be cleared on the error path too, as the handler throws in every frame.
    EXPECT_FALSE(Player->isInFrameHandler());
}

TEST_F(ScriptPlayer, ScriptFileReplacesTheDocumentScript) {
    // The process id keeps test processes running at the same time from sharing one file.
    ScriptFile = fs::temp_directory_path() / ("qs_script_test_" + std::to_string(::getpid()) + ".nut");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // start opens the file.
    std::ofstream(ScriptFile) << "from <- \"file\";";
    start("from <- \"document\";", ScriptFile.c_str());
    EXPECT_EQ(global("from"), "file");
    Player.reset();

    // Opening with trunc leaves a file of zero bytes, which counts as no script, so the document's
    // own script runs.
    std::ofstream(ScriptFile, std::ios::trunc).flush();
    start("from <- \"document\";", ScriptFile.c_str());
    EXPECT_EQ(global("from"), "document");
    Player.reset();

    // A file too large to be a script (sparse, 65 MiB) is not read: the document's script runs.
    fs::resize_file(ScriptFile, 65u << 20);
    start("from <- \"document\";", ScriptFile.c_str());
    EXPECT_EQ(global("from"), "document");
    Player.reset();

    // Debug is on because the warning is looked for in the debug console's list. ScriptFile still
    // names the temporary file, so TearDown removes that one.
    start("from <- \"document\";", "/no/such/script.nut", true);
    EXPECT_EQ(global("from"), "document");
    gui::IGUIListBox* console = Player->getDebugConsole();
    ASSERT_TRUE(console);
    bool warned = false;
    for (u32 i = 0; i < console->getItemCount(); ++i)
        warned |= std::wstring(console->getListItem(i)) == L"Warning: could not open script file /no/such/script.nut";
    EXPECT_TRUE(warned);
}

TEST_F(ScriptPlayer, ErrorsInTheDocumentScriptLeaveThePlayerRunning) {
    // A script is compiled as a whole before any of it runs, so a syntax error at the end means
    // that even the function before it is never defined.
    start("function kept() { return 1; } this is not squirrel");
    EXPECT_EQ(global("kept"), "<missing>");
    EXPECT_TRUE(Player->drawFrame());
    Player.reset();
    // This one compiles and fails only while running, so what was defined before the throw remains
    // usable.
    start("function kept() { return 1; } throw \"late\";");
    EXPECT_EQ(eval("kept()"), "1");
    EXPECT_TRUE(Player->drawFrame());
}

TEST_F(ScriptPlayer, ScenesCamerasAndNodes) {
    start("");
    scene::ISceneManager* startScene = Player->getCurrentSceneManager();
    EXPECT_EQ(eval("qsbGetSceneNodeChildCount(qsbGetRootSceneNode())"), "3");  // Floor, Box, camera
    // Besides returning a childless copy, this call adds the copy to the root, which is why the
    // next count is 4 instead of 3.
    EXPECT_EQ(eval("qsbGetSceneNodeChildCount(qsbCloneSceneNode(qsbGetSceneNodeFromName(\"Box\")))"), "0");
    EXPECT_EQ(eval("qsbGetSceneNodeChildCount(qsbGetRootSceneNode())"), "4");
    EXPECT_EQ(eval("qsbCloneSceneNode(qsbGetRootSceneNode())"), "null");

    // Child indices start at 0, so the camera is number 2; the copy made above comes after it and
    // does not shift it.
    EXPECT_EQ(eval("qsbGetActiveCamera() == qsbGetChildSceneNode(qsbGetRootSceneNode(), 2)"), "true");
    EXPECT_EQ(eval("qsbGetSceneNodeType(qsbGetActiveCamera())"), "camera");
    // Only cameras become active.
    eval("qsbSetActiveCamera(qsbGetSceneNodeFromName(\"Floor\"))");
    EXPECT_EQ(startScene->getActiveCamera()->getType(), static_cast<u32>(scene::ESNT_CAMERA));

    // A node kept from the start scene is invalid in the second one.
    eval("box <- qsbGetSceneNodeFromName(\"Box\")");
    // The variable box lives in the root table, which outlasts the switch, so the script still
    // holds the node while another scene is current.
    eval("qsbSwitchToScene(\"second\")");
    EXPECT_NE(Player->getCurrentSceneManager(), startScene);
    EXPECT_EQ(eval("qsbGetSceneNodeFromName(\"Other\") != null"), "true");
    EXPECT_EQ(eval("qsbGetSceneNodeFromName(\"Box\")"), "null");
    // For a node that is not in the current scene the property getter answers false, while cloning
    // answers null.
    EXPECT_EQ(eval("qsbGetSceneNodeProperty(box, \"Name\")"), "false");
    EXPECT_EQ(eval("qsbCloneSceneNode(box)"), "null");
    eval("qsbSwitchToScene(\"nowhere\")");
    // An unknown scene name is ignored, so the second scene stays current.
    EXPECT_NE(Player->getCurrentSceneManager(), startScene);
    eval("qsbSwitchToScene(\"start\")");
    EXPECT_EQ(Player->getCurrentSceneManager(), startScene);
    // The same variable works again once its scene is back: validity is judged against the current
    // scene at each call.
    EXPECT_EQ(eval("qsbGetSceneNodeProperty(box, \"Name\")"), "Box");
}

TEST_F(ScriptPlayer, PickingAndProjection) {
    start("");
    scene::ICameraSceneNode* camera = Player->getCurrentSceneManager()->getActiveCamera();
    ASSERT_TRUE(camera);
    camera->setPosition(core::vector3df(2, 10, 2));
    // The small offset in Z keeps the view from being exactly vertical, where it would be parallel
    // to an upright up vector and leave the camera's orientation undefined.
    camera->setTarget(core::vector3df(2, 0, 2.001f));
    camera->updateWorldTransform();
    Player->drawFrame();
    ASSERT_TRUE(Player->getWorldSelector());
    EXPECT_GT(Player->getWorldSelector()->getTriangleCount(), 0);

    // Straight down from above the floor: the world hit lies on it; from below, front faces
    // only, nothing.
    EXPECT_EQ(eval("qsbGetCollisionPointOfWorldWithLine(1.5, 5, 1.5, 1.5, -5, 1.5)"), "(1.5, 0, 1.5)");
    EXPECT_EQ(eval("qsbGetCollisionPointOfWorldWithLine(1.5, -5, 1.5, 1.5, 5, 1.5)"), "null");
    // Three numbers instead of six give null, as does the next line's 0.0/0.0, which is not a
    // number.
    EXPECT_EQ(eval("qsbGetCollisionPointOfWorldWithLine(1.5, 5, 1.5)"), "null");
    EXPECT_EQ(eval("qsbGetCollisionPointOfWorldWithLine(0.0/0.0, 5, 1.5, 1.5, -5, 1.5)"), "null");

    // The line at x = 12 passes through the box and the one at x = 0 misses it. A null node gives
    // null, not false, so a bad argument can be told from a miss.
    EXPECT_EQ(eval("qsbDoesLineCollideWithBoundingBoxOfSceneNode(qsbGetSceneNodeFromName(\"Box\"), 12, 10, 2, 12, -10, 2)"),
              "true");
    EXPECT_EQ(eval("qsbDoesLineCollideWithBoundingBoxOfSceneNode(qsbGetSceneNodeFromName(\"Box\"), 0, 10, 2, 0, -10, 2)"),
              "false");
    EXPECT_EQ(eval("qsbDoesLineCollideWithBoundingBoxOfSceneNode(null, 0, 10, 2, 0, -10, 2)"), "null");

    // The camera looks at (2, 0, 2): that point is seen in the middle of the screen, and the
    // pick ray through the middle ends far below.
    const std::string middle = eval("qsbGet2DPosFrom3DPos(2, 0, 2.001)");
    // Half of 640 by 480.
    EXPECT_EQ(middle, "(320, 240, 0)");
    // The point at height 20 is behind the camera, which is at height 10 looking down; -10000
    // marks a position that cannot be shown.
    EXPECT_EQ(eval("qsbGet2DPosFrom3DPos(2, 20, 2)"), "(-10000, -10000, 0)");
    EXPECT_EQ(eval("qsbGet3DPosFrom2DPos(320, 240).y < -100"), "true");
    EXPECT_EQ(eval("qsbGet3DPosFrom2DPos(320)"), "null");
    EXPECT_EQ(eval("typeof qsbGetMousePosX() + typeof qsbGetMousePosY()"), "integerinteger");
    // A surplus argument is refused just like a missing one.
    EXPECT_EQ(eval("qsbGetMousePosX(1)"), "null");
}

TEST_F(ScriptPlayer, RemovedNodesLeaveTheCollisionWorld) {
    // The world's selectors point at their nodes without a reference: a removed (and freed)
    // floor must not be asked for its triangles, neither by the script nor by a collision
    // response in the next frames.
    start("");
    scene::ISceneManager* manager = Player->getCurrentSceneManager();
    scene::ICameraSceneNode* camera = manager->getActiveCamera();
    ASSERT_TRUE(camera);
    camera->setPosition(core::vector3df(1.5f, 5, 1.5f));
    auto* response = new scene::COrvelAnimatorCollisionResponse(manager, Player->getWorldSelector(), nullptr,
                                                                core::vector3df(0.5f, 0.5f, 0.5f),
                                                                core::vector3df(0, -1, 0), core::vector3df(0, 0, 0));
    camera->addAnimator(response);
    // The creator's reference is given up only after the camera has taken its own, so the animator
    // lives exactly as long as the camera keeps it.
    response->releaseReference();
    Player->drawFrame();
    const s32 triangles = Player->getWorldSelector()->getTriangleCount();
    // The root cannot be removed: the world stays whole.
    eval("qsbRemoveSceneNode(qsbGetRootSceneNode())");
    EXPECT_EQ(Player->getWorldSelector()->getTriangleCount(), triangles);
    EXPECT_EQ(eval("qsbGetCollisionPointOfWorldWithLine(1.5, 5, 1.5, 1.5, -5, 1.5)"), "(1.5, 0, 1.5)");
    // The function wrapper turns several statements into one expression for eval. Removing and
    // picking happen in one script call with no frame between, so the floor must be out of the
    // collision world at once.
    EXPECT_EQ(eval("(function() { local box = qsbGetSceneNodeFromName(\"Box\"); "
                   "qsbRemoveSceneNode(qsbCloneSceneNode(box)); qsbRemoveSceneNode(qsbGetSceneNodeFromName(\"Floor\")); "
                   "return qsbGetCollisionPointOfWorldWithLine(1.5, 5, 1.5, 1.5, -5, 1.5); })()"),
              "null");
    EXPECT_LT(Player->getWorldSelector()->getTriangleCount(), triangles);
    EXPECT_GT(Player->getWorldSelector()->getTriangleCount(), 0);
    // The box still collides.
    EXPECT_EQ(eval("qsbGetCollisionPointOfWorldWithLine(11.5, 5, 1.5, 11.5, -5, 1.5)"), "(11.5, 2, 1.5)");
    // These frames run the camera's collision response against a world whose floor is gone.
    for (int i = 0; i < 3; ++i)
        Player->drawFrame();

    // A copy of the box, moved away, whose source is then removed: the triangles of the copy's
    // selector (the one hit tests use) are the copy's own, where the copy is.
    eval("copy <- qsbCloneSceneNode(qsbGetSceneNodeFromName(\"Box\")); "
         "qsbSetSceneNodeProperty(copy, \"Position\", 30, 2, 0); qsbRemoveSceneNode(qsbGetSceneNodeFromName(\"Box\"))");
    // A copy keeps its source's name, and the source is removed, so the name now finds the copy.
    scene::ISceneNode* copy = manager->findNodeByName("Box");
    ASSERT_TRUE(copy);
    copy->updateWorldTransform();
    if (scene::ITriangleSelector* selector = copy->getTriangleSelector()) {
        std::vector<core::triangle3df> found(static_cast<size_t>(selector->getTriangleCount()));
        s32 count = 0;
        // count receives the number of triangles actually written, and the loop goes by it rather
        // than by the size of the vector.
        selector->getTriangles(found.data(), static_cast<s32>(found.size()), count);
        for (s32 i = 0; i < count; ++i)
            EXPECT_GE(found[static_cast<size_t>(i)].pointA.X, 29.0f);
    }
}

TEST_F(ScriptPlayer, CursorEndProgramAndDrawingOutsideTheFrame) {
    // These drawing calls run while the script starts, outside a frame handler; start's own checks
    // show that the player comes up regardless.
    start("qsbDrawColoredRectangle(0xFFFF0000, 0, 0, 10, 10); qsbDrawTextureRectangle(\"x.png\", 0, 0, 1, 1);");
    gui::ICursorControl* cursor = Player->getDevice()->getCursorControl();
    eval("qsbSetCursorVisible(true)");
    EXPECT_TRUE(cursor->isVisible());
    eval("qsbSetCursorVisible(false)");
    EXPECT_FALSE(cursor->isVisible());
    // Without its argument the call changes nothing, so the cursor stays hidden from the call
    // before.
    eval("qsbSetCursorVisible()");
    EXPECT_FALSE(cursor->isVisible());
    EXPECT_TRUE(Player->getDevice()->run());
    // With an unexpected argument the program goes on; only the plain call below makes run()
    // return false.
    eval("qsbEndProgram(1)");
    EXPECT_TRUE(Player->getDevice()->run());
    eval("qsbEndProgram()");
    EXPECT_FALSE(Player->getDevice()->run());
}

TEST_F(ScriptPlayer, SandboxLeavesOutSystemAndFileWriting) {
    // The third probe stores either true or the text of the exception, so one variable tells
    // whether the file was opened and why not.
    const std::string probe = "hasSystem <- (\"system\" in getroottable());"
                              "hasWriter <- (\"writeclosuretofile\" in getroottable());"
                              "try { file(\"/tmp/qs_sandbox_probe\", \"w\"); opened <- true; }"
                              "catch (e) { opened <- e; }";
    start(probe);
    EXPECT_EQ(global("hasSystem"), "true");
    EXPECT_EQ(global("hasWriter"), "true");
    EXPECT_EQ(global("opened"), "true");
    // Removed here so that the check at the end can only find a file made by the second player.
    fs::remove("/tmp/qs_sandbox_probe");
    Player.reset();

    // start has no sandbox switch, so its steps are repeated by hand. The added line opens a file
    // for reading, which must still work. QS_SOURCE_DIR has to be a string literal, as it is
    // joined to its neighbours at compile time.
    Bytes = script_test::makeScriptDocument(probe + "reading <- file(\"" QS_SOURCE_DIR "/README.md\", \"r\").len() > 0;");
    Area = RefPtr<io::IReadFile>::adopt(io::openMemoryFile(Bytes.data(), static_cast<long>(Bytes.size()), "s.qsd", false));
    qs::SPlayerStartup startup;
    startup.DriverType = video::EDT_NULL;
    startup.DocumentArea = Area.get();
    startup.Sandbox = true;
    startup.EchoScriptOutput = false;
    Player = std::make_unique<qs::CPlayer>(startup);
    EXPECT_EQ(global("hasSystem"), "false");
    EXPECT_EQ(global("hasWriter"), "false");
    EXPECT_EQ(global("opened"), "file writing is disabled (mode 'w')");
    EXPECT_EQ(global("reading"), "true");
    EXPECT_FALSE(fs::exists("/tmp/qs_sandbox_probe"));
}

TEST_F(ScriptPlayer, PlaySoundReachesTheOutput) {
    const char* wav = "/usr/share/sounds/alsa/Front_Center.wav";
    if (!fs::exists(wav))
        GTEST_SKIP() << "alsa-utils' sounds are not installed";
    const fs::path raw = fs::temp_directory_path() / ("qs_script_sound_" + std::to_string(::getpid()) + ".raw");
    // Replaces the null device from SetUp with one that writes the samples to a file; it must be
    // set before start creates the player.
    setenv("SONVALE_ALSA_DEVICE", ("file:FILE=" + raw.string() + ",FORMAT=raw").c_str(), 1);
    start(std::string("qsbPlaySound(\"") + wav + "\"); qsbPlaySound(\"/no/such.wav\"); qsbPlaySound(\"\");");
    // Twenty pauses of 20 ms give the sound about 400 ms to play.
    for (int i = 0; i < 20; ++i) {
        Player->drawFrame();
        Player->getDevice()->sleep(20);
    }
    // The player is destroyed before the file is read, so nothing is still writing to it.
    Player.reset();
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> samples((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(raw);
    size_t loud = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        // Two bytes form one signed 16-bit sample, low byte first. The casts to u8 prevent sign
        // extension from spoiling the other half: 0x18 and 0xFC give 0xFC18, which is -1000 and
        // just not loud.
        const int value = static_cast<int16_t>(static_cast<u8>(samples[i]) | (static_cast<u8>(samples[i + 1]) << 8));
        loud += value > 1000 || value < -1000;
    }
    // Asking for more than 100 loud samples rules out silence and a few stray values.
    EXPECT_GT(loud, 100u) << samples.size() << " bytes written";
}

TEST_F(ScriptPlayer, PositionWithoutCollisionPlacesACollidingCamera) {
    start("");
    scene::ISceneManager* manager = Player->getCurrentSceneManager();
    scene::ICameraSceneNode* camera = manager->getActiveCamera();
    ASSERT_TRUE(camera);
    camera->setPosition(core::vector3df(2, 5, 2));
    auto* response = new scene::COrvelAnimatorCollisionResponse(manager, Player->getWorldSelector(), nullptr,
                                                                core::vector3df(0.5f, 0.5f, 0.5f),
                                                                core::vector3df(0, 0, 0), core::vector3df(0, 0, 0));
    camera->addAnimator(response);
    response->releaseReference();
    // Frames are drawn first so that the collision response has seen the camera at its old place
    // above the floor.
    Player->drawFrame();
    Player->drawFrame();
    // Through the floor: a sweep from the old place would stop on it.
    eval("qsbSetSceneNodePositionWithoutCollision(qsbGetActiveCamera(), 2, -20, 2)");
    // A response still working from the old place would act in this frame and hold the camera near
    // the floor at height 0 instead of at -20.
    Player->drawFrame();
    EXPECT_EQ(camera->getPosition(), core::vector3df(2, -20, 2));
}
