// CPlayer over a device with the null driver (and, for real input, the OpenGL driver under
// SDL's offscreen video driver): driver fallback, caption, console, scene switching with
// world selectors, cameras, cursor hiding and pending cameras, input routing, frame limits and
// statistics.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "COrvelCameraSceneNode.h"
#include "COrvelDocument.h"
#include "COrvelMeshSceneNode.h"
#include "COrvelScene.h"
#include "CPlayer.h"
#include "ICameraSceneNode.h"
#include "ICursorControl.h"
#include "IGUIListBox.h"
#include "IMetaTriangleSelector.h"
#include "ISceneManager.h"
#include "ISceneNodeAnimator.h"
#include "KrellixDevice.h"
#include "ITimer.h"
#include "SEvent.h"
#include "SelectorTestKit.h"

using namespace krx;
using namespace qs;
using namespace cplayer_test;

namespace {

// The null driver opens no window, so tests that start from this need no display.
SPlayerStartup nullStartup() {
    SPlayerStartup startup;
    startup.DriverType = video::EDT_NULL;
    return startup;
}

// Records the input events the scene manager hands on; consumes nothing.
class ProbeAnimator : public scene::ISceneNodeAnimator {
public:
    void animateNode(scene::ISceneNode*, u32) override {}
    bool handleEvent(const SEvent& event) override {
        // The event is copied, so it can be examined after handleEvent has returned. The false
        // result lets the event travel on.
        Events.push_back(event);
        return false;
    }
    std::vector<SEvent> Events;
};

SEvent keyEvent(EKEY_CODE key, bool down) {
    SEvent e{};
    e.EventType = EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = key;
    e.KeyInput.PressedDown = down;
    return e;
}

bool cursorVisible(CPlayer& player) { return player.getDevice()->getCursorControl()->isVisible(); }

} // namespace

TEST(Player, DriverFallbackEndsAtOpenGLWindowed) {
    SPlayerStartup startup;
    startup.Trailer.DriverType = PLAYER_DRIVER_DIRECT3D9;
    startup.Trailer.FullScreen = 1;
    startup.Trailer.StencilBuffer = 1;
    // Refuses everything except windowed OpenGL and then builds a null device in its place. The
    // player still records the parameters it asked for, so the list of attempts is unaffected by
    // the swap.
    startup.CreateDevice = [](const SDeviceParameters& p) -> KrellixDevice* {
        if (p.DriverType != video::EDT_OPENGL || p.Fullscreen)
            return nullptr;
        SDeviceParameters null = p;
        null.DriverType = video::EDT_NULL;
        return createDevice(null);
    };
    CPlayer player(startup);
    ASSERT_NE(player.getDevice(), nullptr);
    const std::vector<SDeviceParameters>& attempts = player.getDeviceAttempts();
    // Stops the test here on a different count, because the loop below indexes five entries.
    ASSERT_EQ(attempts.size(), 5u);
    // The drivers are tried in full screen first, then again in a window. The windowed round
    // starts at Direct3D 8, so Direct3D 9 is not tried a second time.
    const struct {
        s32 Driver;
        bool FullScreen;
    } expected[] = {{video::EDT_DIRECT3D9, true}, {video::EDT_DIRECT3D8, true}, {video::EDT_OPENGL, true},
                    {video::EDT_DIRECT3D8, false}, {video::EDT_OPENGL, false}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(attempts[i].DriverType, expected[i].Driver) << i;
        EXPECT_EQ(attempts[i].Fullscreen, expected[i].FullScreen) << i;
        // Giving up full screen must not drop the stencil buffer, which was requested at the
        // start.
        EXPECT_TRUE(attempts[i].Stencilbuffer) << i;
    }
}

TEST(Player, NoDeviceAtAllLeavesAnInertPlayer) {
    SPlayerStartup startup;
    // Every attempt fails, so the player runs through its whole list of seven before it gives up.
    startup.CreateDevice = [](const SDeviceParameters&) -> KrellixDevice* { return nullptr; };
    CPlayer player(startup);
    EXPECT_EQ(player.getDevice(), nullptr);
    EXPECT_EQ(player.getDeviceAttempts().size(), 7u);
    player.run(); // returns at once
    // Without a device there is no scene manager to switch to, so this call has to return without
    // touching one.
    player.switchToScene("anything");
    EXPECT_EQ(player.getFramesDrawn(), 0u);
}

TEST(Player, CaptionAndDebugConsole) {
    for (const auto& size : {core::dimension2d<s32>(320, 240), core::dimension2d<s32>(1280, 720)}) {
        SPlayerStartup startup = nullStartup();
        startup.Debug = true;
        startup.WindowWidth = size.Width;
        startup.WindowHeight = size.Height;
        // A script that cannot be opened is reported on the console and does not stop the player
        // from starting.
        startup.ScriptFileName = "/nonexistent/script.nut";
        CPlayer player(startup);
        // No document title has been set, so the caption begins with the separator.
        EXPECT_EQ(player.getCaption(), core::stringw(L" - Testing. Press ESCAPE to close"));
        gui::IGUIListBox* console = player.getDebugConsole();
        ASSERT_NE(console, nullptr);
        // The console is at most 400 wide and sits at the right edge. At width 320 it fills the
        // window from 0; at width 1280 it starts at 880.
        const core::rect<s32> expected(size.Width - std::min(size.Width, 400), 0, size.Width, 100);
        EXPECT_EQ(console->getAbsolutePosition(), expected);
        EXPECT_EQ(core::stringw(console->getListItem(0)), core::stringw(L"Quillstone Debug Console"));
        bool reported = false;
        // The whole list is searched, so other messages logged during start-up may come before or
        // after the warning.
        for (u32 i = 0; i < console->getItemCount(); ++i)
            reported = reported || core::stringw(console->getListItem(i)) ==
                                       core::stringw(L"Warning: could not open script file /nonexistent/script.nut");
        EXPECT_TRUE(reported);
        EXPECT_TRUE(console->isVisible());

        // More lines than the console keeps. It drops entries down to 31 and selects the last one,
        // index 30, so the newest line stays in view.
        for (int i = 0; i < 50; ++i)
            player.logToConsole(L"line");
        EXPECT_EQ(console->getItemCount(), 31u);
        EXPECT_EQ(console->getSelected(), 30);
    }
}

TEST(Player, LogEventsGoToTheConsoleAndAreConsumed) {
    SPlayerStartup startup = nullStartup();
    startup.Debug = true;
    CPlayer player(startup);
    SEvent e{};
    e.EventType = EET_LOG_TEXT_EVENT;
    e.LogEvent.Text = "hello";
    e.LogEvent.Level = 0;
    // The return value of true means consumed: the text ends up as the newest console entry and
    // the event goes no further.
    EXPECT_TRUE(player.handleEvent(e));
    gui::IGUIListBox* console = player.getDebugConsole();
    EXPECT_EQ(core::stringw(console->getListItem(console->getItemCount() - 1)), core::stringw(L"hello"));
}

struct SceneSwitchFixture : ::testing::Test {
    // Player owns the document, and the document owns both scenes. The plain pointers below are
    // valid only as long as Player lives.
    SceneSwitchFixture() : Player(nullStartup()) {
        scene::COrvelDocument* document = Player.getDocument();
        // addScene returns the general scene type; the default camera position and target need the
        // 3D scene.
        Walk = dynamic_cast<scene::COrvel3DScene*>(document->addScene(scene::EOSK_3D, "walk"));
        Viewed = document->addScene(scene::EOSK_3D, "viewed");
        Walk->DefaultCameraPosition.set(1, 2, 3);
        Walk->DefaultCameraTarget.set(4, 5, 6);

        // "walk": one colliding mesh, one mesh without collision, no active camera.
        Mesh = adoptRef(createGridMesh(2));
        scene::ISceneManager* walkManager = Walk->getSceneManager();
        auto* ground = new scene::COrvelMeshSceneNode(Mesh.get(), walkManager->getRootSceneNode(), walkManager);
        // The parent passed to the constructor keeps the node alive, so the creator's own
        // reference can be dropped at once and Ground stays usable as a plain pointer.
        ground->releaseReference();
        auto* ghost = new scene::COrvelMeshSceneNode(Mesh.get(), walkManager->getRootSceneNode(), walkManager);
        // This node uses the same mesh as the ground, so if it were wrongly added to the world
        // selector, the triangle count would double.
        ghost->setCollision(false);
        ghost->releaseReference();
        Ground = ground;

        // "viewed": an inactive and an active document camera.
        scene::ISceneManager* viewedManager = Viewed->getSceneManager();
        // The inactive camera is added first. A player that simply took the first camera it found
        // would pick the wrong one.
        auto* idle = new scene::COrvelCameraSceneNode(viewedManager->getRootSceneNode(), viewedManager);
        idle->releaseReference();
        auto* active = new scene::COrvelCameraSceneNode(viewedManager->getRootSceneNode(), viewedManager);
        active->setActive(true);
        active->releaseReference();
        ActiveCamera = active;
        IdleCamera = idle;
    }

    CPlayer Player;
    scene::COrvel3DScene* Walk = nullptr;
    scene::COrvelScene* Viewed = nullptr;
    RefPtr<scene::SMesh> Mesh;
    scene::ISceneNode* Ground = nullptr;
    scene::COrvelCameraSceneNode* ActiveCamera = nullptr;
    scene::COrvelCameraSceneNode* IdleCamera = nullptr;
};

TEST_F(SceneSwitchFixture, FirstVisitBuildsWorldAndEngineCamera) {
    Player.switchToScene("walk");
    ASSERT_EQ(Player.getCurrentSceneManager(), Walk->getSceneManager());
    // The scene is listed as initialized after its first visit; later visits rely on this to skip
    // the setup.
    ASSERT_EQ(Player.getInitializedScenes().size(), 1u);
    auto* world = dynamic_cast<scene::IMetaTriangleSelector*>(Player.getWorldSelector());
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getSelectorCount(), 1u); // the mesh without collision is left out
    // The grid has 2 × 2 squares of two triangles each, which makes 8. Counting the other mesh as
    // well would give 16.
    EXPECT_EQ(world->getTriangleCount(), 8);
    EXPECT_NE(Ground->getTriangleSelector(), nullptr);

    scene::ICameraSceneNode* camera = Walk->getSceneManager()->getActiveCamera();
    ASSERT_NE(camera, nullptr);
    // The document has no active camera in this scene, so the player adds a plain engine camera
    // with a first-person controller and places it at the scene's default position and target.
    EXPECT_EQ(camera->getType(), scene::ESNT_CAMERA);
    EXPECT_NE(camera->findAnimatorByType(scene::ESNAT_CAMERA_FPS), nullptr);
    EXPECT_TRUE(camera->getPosition().equals(core::vector3df(1, 2, 3)));
    EXPECT_TRUE(camera->getTarget().equals(core::vector3df(4, 5, 6)));
    EXPECT_FALSE(cursorVisible(Player));
}

TEST_F(SceneSwitchFixture, ActiveDocumentCameraIsChosenAndCursorShown) {
    // Hides the cursor first, so its being visible at the end must come from the switch.
    Player.getDevice()->getCursorControl()->setVisible(false);
    Player.switchToScene("viewed");
    EXPECT_EQ(Viewed->getSceneManager()->getActiveCamera(), ActiveCamera);
    EXPECT_TRUE(ActiveCamera->isTargetBoundToRotation());
    EXPECT_TRUE(cursorVisible(Player));
}

TEST_F(SceneSwitchFixture, RepeatVisitReusesWorldAndCamera) {
    Player.switchToScene("walk");
    scene::ITriangleSelector* world = Player.getWorldSelector();
    scene::ICameraSceneNode* camera = Walk->getSceneManager()->getActiveCamera();
    // The number of children is remembered because a second setup would add another camera node to
    // the root.
    const u32 children = Walk->getSceneManager()->getRootSceneNode()->getChildren().size();

    Player.switchToScene("viewed");
    EXPECT_TRUE(cursorVisible(Player));
    Player.switchToScene("walk");

    // Three switches leave two entries, one for each scene, so returning to "walk" did not add it
    // again.
    EXPECT_EQ(Player.getInitializedScenes().size(), 2u);
    // The same pointer comes back: the selector is kept with its scene while another scene is
    // shown, and not built anew.
    EXPECT_EQ(Player.getWorldSelector(), world);
    EXPECT_EQ(Walk->getSceneManager()->getActiveCamera(), camera);
    EXPECT_EQ(Walk->getSceneManager()->getRootSceneNode()->getChildren().size(), children);
    EXPECT_FALSE(cursorVisible(Player)); // the engine controller hides it again
}

TEST_F(SceneSwitchFixture, UnknownSceneIsReportedAndIgnored) {
    Player.switchToScene("walk");
    // Scene names are case sensitive, so "Walk" does not match "walk". An unknown name or null
    // leaves the current scene running.
    Player.switchToScene("Walk");
    Player.switchToScene(static_cast<const c8*>(nullptr));
    EXPECT_EQ(Player.getCurrentSceneManager(), Walk->getSceneManager());
    EXPECT_EQ(Player.getInitializedScenes().size(), 1u);
}

TEST_F(SceneSwitchFixture, PendingCameraWaitsForItsScene) {
    Player.switchToScene("walk");
    Player.setActiveCamera(IdleCamera); // belongs to "viewed"
    Player.setActiveCamera(nullptr);    // ignored
    // The null request must not clear the camera that is already waiting.
    EXPECT_EQ(Player.getPendingCamera(), IdleCamera);

    // Drawing a frame is when a pending camera is tried. The current scene is still "walk", so the
    // request stays and "viewed" is not changed from outside.
    Player.drawFrame();
    EXPECT_EQ(Player.getPendingCamera(), IdleCamera);
    EXPECT_NE(Viewed->getSceneManager()->getActiveCamera(), IdleCamera);

    Player.switchToScene("viewed");
    // The switch makes its own choice of camera, ActiveCamera. This frame then puts the pending
    // one in its place and clears the request, so it is applied once.
    Player.drawFrame();
    EXPECT_EQ(Player.getPendingCamera(), nullptr);
    EXPECT_EQ(Viewed->getSceneManager()->getActiveCamera(), IdleCamera);
}

TEST_F(SceneSwitchFixture, EscapeClosesAndOtherInputReachesTheScene) {
    Player.switchToScene("walk");
    RefPtr<ProbeAnimator> probe = adoptRef(new ProbeAnimator());
    // The probe sees just what is left after the active camera's controller has had its turn.
    Walk->getSceneManager()->addEventReceiver(probe.get());

    // Q is not a mapped key of the controller, so it passes through to the probe.
    Player.handleEvent(keyEvent(KEY_KEY_Q, true));
    SEvent click{};
    click.EventType = EET_MOUSE_INPUT_EVENT;
    // The release of a button is used because the controller consumes movement but not buttons.
    click.MouseInput.Event = EMIE_RMOUSE_LEFT_UP;
    click.MouseInput.X = 10;
    EXPECT_FALSE(Player.handleEvent(click));
    ASSERT_EQ(probe->Events.size(), 2u);
    EXPECT_EQ(probe->Events[0].KeyInput.Key, KEY_KEY_Q);
    EXPECT_EQ(probe->Events[1].MouseInput.Event, EMIE_RMOUSE_LEFT_UP);

    // The camera's controller takes mapped keys first.
    EXPECT_TRUE(Player.handleEvent(keyEvent(KEY_UP, true)));
    // The count stays at two: KEY_UP ended at the controller and did not reach the probe.
    EXPECT_EQ(probe->Events.size(), 2u);

    // The player reacts to the release of ESCAPE and keeps it from the scene. The device then
    // reports through run() that it should close.
    EXPECT_TRUE(Player.handleEvent(keyEvent(KEY_ESCAPE, false)));
    EXPECT_EQ(probe->Events.size(), 2u);
    EXPECT_FALSE(Player.getDevice()->run());
    // Taken off the scene manager before the local RefPtr gives up its reference at the end of the
    // test.
    Walk->getSceneManager()->removeEventReceiver(probe.get());
}

TEST(Player, FrameLimitTimeStepAndStats) {
    SPlayerStartup startup = nullStartup();
    startup.MaxFrames = 5;
    // A fixed step makes the timer independent of real time. It advances between frames, so five
    // frames take four steps: 4 × 40 = 160.
    startup.TimeStepMs = 40;
    CPlayer player(startup);
    player.run();
    EXPECT_EQ(player.getFramesDrawn(), 5u);
    EXPECT_EQ(player.getDevice()->getTimer()->getTime(), 160u); // frames at 0, 40, 80, 120, 160

    // An empty list has no median to index; it must give zero frames.
    const SFrameStats empty = computeFrameStats({});
    EXPECT_EQ(empty.Frames, 0u);
    // The times are filled in falling order, 20 down to 1, so the statistics must not depend on
    // the input being sorted.
    std::vector<double> times;
    for (int i = 1; i <= 20; ++i)
        times.push_back(static_cast<double>(21 - i));
    const SFrameStats stats = computeFrameStats(times);
    EXPECT_EQ(stats.Frames, 20u);
    // With an even count the median is the mean of the two middle values, 10 and 11.
    EXPECT_DOUBLE_EQ(stats.MedianMs, 10.5);
    // 95 percent of 20 is 19, so the 19th smallest value is taken as it is. Interpolating between
    // neighbours would give a fraction.
    EXPECT_DOUBLE_EQ(stats.Percentile95Ms, 19.0);
}

// Real input: an OpenGL window under SDL's offscreen driver, events pushed into SDL's queue,
// pumped by the device and routed by the player to the scene manager.
TEST(Player, PushedSdlEventsReachTheSceneManager) {
    // Must come before the player is made, because SDL reads this variable when it starts its
    // video part. The last argument replaces a value set from outside.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SPlayerStartup startup;
    startup.DriverType = video::EDT_OPENGL;
    startup.WindowWidth = 160;
    startup.WindowHeight = 120;
    CPlayer player(startup);
    // Not every machine can create an OpenGL context here. Skipping also avoids using the player
    // further without a device.
    if (!player.getDevice())
        GTEST_SKIP() << "no OpenGL context under the offscreen video driver";
    scene::COrvelScene* scene = player.getDocument()->addScene(scene::EOSK_3D, "input");
    player.switchToScene("input");
    RefPtr<ProbeAnimator> probe = adoptRef(new ProbeAnimator());
    scene->getSceneManager()->addEventReceiver(probe.get());

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_q;
    key.key.keysym.scancode = SDL_SCANCODE_Q;
    key.key.state = SDL_PRESSED;
    // Creating the player left its OpenGL context current, so the current window is the player's.
    // The event has to carry its id to look like input to that window.
    key.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    // SDL copies the event into its queue, so the local variable is not needed afterwards.
    SDL_PushEvent(&key);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONUP;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = SDL_RELEASED;
    button.button.x = 20;
    button.button.y = 30;
    button.button.windowID = key.key.windowID;
    SDL_PushEvent(&button);
    // The pushed events wait in the queue until run() pumps them; before this call the probe has
    // seen nothing.
    EXPECT_TRUE(player.getDevice()->run());

    bool sawKey = false, sawClick = false;
    // Searches all recorded events instead of expecting fixed places, so additional input from the
    // window does not upset the test. The coordinates must arrive unchanged for the click to
    // count.
    for (const SEvent& e : probe->Events) {
        sawKey = sawKey || (e.EventType == EET_KEY_INPUT_EVENT && e.KeyInput.Key == KEY_KEY_Q && e.KeyInput.PressedDown);
        sawClick = sawClick || (e.EventType == EET_MOUSE_INPUT_EVENT && e.MouseInput.Event == EMIE_LMOUSE_LEFT_UP &&
                                e.MouseInput.X == 20 && e.MouseInput.Y == 30);
    }
    EXPECT_TRUE(sawKey);
    EXPECT_TRUE(sawClick);
    scene->getSceneManager()->removeEventReceiver(probe.get());
}

TEST(Player, ScriptFileReplacesTheDocumentScriptUnlessEmpty) {
    // The directory comes from the build and has to exist already, since fopen creates files but
    // not directories.
    const std::string dir = std::string(QS_BINARY_DIR) + "/tests/cplayer";
    const std::string empty = dir + "/empty_script.nut", full = dir + "/full_script.nut";
    // Opening for writing and closing again is enough to create an empty file, or to empty one
    // left by an earlier run.
    FILE* f = std::fopen(empty.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    f = std::fopen(full.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("print(1);", f);
    std::fclose(f);

    SPlayerStartup startup = nullStartup();
    // startup stores just the pointer from c_str(), so both path strings must live, unchanged, for
    // as long as it is used.
    startup.ScriptFileName = empty.c_str();
    {
        // The inner block destroys this player before the next one is created, so the two devices
        // do not exist at the same time.
        CPlayer player(startup);
        EXPECT_TRUE(player.getDocument()->getScript().empty());
    }
    startup.ScriptFileName = full.c_str();
    CPlayer player(startup);
    // The script must match the file byte for byte; fputs adds no line break of its own.
    EXPECT_EQ(player.getDocument()->getScript(), core::stringc("print(1);"));
}
