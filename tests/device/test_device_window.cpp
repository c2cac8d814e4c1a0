// Devices with an OpenGL window under SDL's offscreen video driver: window and context,
// clearing, caption, the event pump with its capture rule, resizing, full screen and the
// display modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <GL/gl.h>
#include <SDL.h>

#include "CKrxDeviceSDL.h"
#include "DeviceTestKit.h"
#include "ICursorControl.h"
#include "IVideoModeList.h"

namespace krx {
namespace {

// Opens real windows, puts hand-made SDL events into SDL's queue and lets the device's run pump
// them, then compares what the CEventRecorder received with what was pushed. openWindow remembers
// the window of the device opened last in window_, and push stamps that window's ID on each event
// it addresses, so a window has to be open before anything is pushed. Nothing arrives until run is
// called, so tests can queue several events and check them after one pump. Drawing tests read
// pixels back between beginScene and endScene.
class DeviceWindow : public ::testing::Test {
protected:
    // An OpenGL device of the given size; the test is skipped when the machine cannot give one.
    RefPtr<KrellixDevice> openWindow(SDeviceParameters parameters) {
        RefPtr<KrellixDevice> device = createTestDevice(parameters);
        // The empty reference goes back to the caller with window_ unchanged; OPEN_WINDOW_OR_SKIP
        // turns it into a skipped test.
        if (!device)
            return device;
        // Borrowed from the device and replaced by each successful call. A test with two devices
        // has to save the first window itself.
        window_ = static_cast<CKrxDeviceSDL*>(device.get())->getSDLWindow();
        return device;
    }

    // Pushes an event for the device's window.
    void push(SDL_Event event) {
        // SDL keeps the window ID in a different union member for each event type, so each type
        // used here needs its own case. The event is a copy, so the caller's stays as it was.
        // Types without a case are pushed unchanged.
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: event.key.windowID = SDL_GetWindowID(window_); break;
        case SDL_MOUSEMOTION: event.motion.windowID = SDL_GetWindowID(window_); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: event.button.windowID = SDL_GetWindowID(window_); break;
        case SDL_MOUSEWHEEL: event.wheel.windowID = SDL_GetWindowID(window_); break;
        case SDL_WINDOWEVENT: event.window.windowID = SDL_GetWindowID(window_); break;
        case SDL_USEREVENT: event.user.windowID = SDL_GetWindowID(window_); break;
        default: break;
        }
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on error. The assertion leaves push only, not the calling test.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // Type and state both express the press and are set together, so the handler sees a consistent
    // event whichever it reads.
    static SDL_Event button(bool down, u8 which, s32 x, s32 y) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = which;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        return event;
    }

    // The keysym names the key in the keyboard layout and the scancode its physical position. The
    // modifiers travel inside the event, so no real modifier key has to be held.
    static SDL_Event key(bool down, SDL_Keycode sym, SDL_Scancode scancode, u16 mod) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        return event;
    }

    // The amount is stored in both the whole and the precise field so that they agree. A flipped
    // wheel keeps the sign of y and differs in direction only, which leaves the inversion to the
    // device.
    static SDL_Event wheel(s32 y, bool flipped = false) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = y;
        event.wheel.preciseY = static_cast<float>(y);
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        event.wheel.mouseX = 7;
        event.wheel.mouseY = 9;
        return event;
    }

    // The data fields stay zero, so a size event made here carries no size and the device has to
    // get it from the window.
    static SDL_Event windowEvent(u8 kind) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        return event;
    }

    // Not owned. It is null until openWindow succeeds and dangles once the device that owns the
    // window is gone.
    SDL_Window* window_ = nullptr;
};

// Declares the device in the test's own scope, so it cannot be wrapped in a block. GTEST_SKIP
// returns from the enclosing function, so the macro belongs directly in a test body, and a second
// use in the same test needs another name.
#define OPEN_WINDOW_OR_SKIP(device, parameters)                                                                    \
    RefPtr<KrellixDevice> device = openWindow(parameters);                                                        \
    if (!device)                                                                                                   \
    GTEST_SKIP() << "no OpenGL window under the offscreen video driver on this machine"

// The colour of one pixel of the current frame buffer.
video::SColor readPixel(s32 x, s32 y) {
    // OpenGL delivers red, green, blue, alpha, while SColor takes alpha first, hence the index 3
    // in front. The context must be current, and rows count from the bottom. Read before endScene,
    // because the back buffer's contents are undefined after a swap.
    u8 rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return video::SColor(rgba[3], rgba[0], rgba[1], rgba[2]);
}

TEST_F(DeviceWindow, OpensAWindowOfTheClientSizeAndClearsItsFrames) {
    CEventRecorder recorder;
    OPEN_WINDOW_OR_SKIP(device, deviceParameters(video::EDT_OPENGL, &recorder, 160, 120));
    ASSERT_NE(window_, nullptr);
    s32 width = 0;
    s32 height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    s32 x = 0;
    s32 y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    // Half of the space left over on each axis: on a 1024 x 768 desktop the window would sit at
    // (432, 324).
    EXPECT_EQ(x, (desktop.w - 160) / 2) << "centred";
    EXPECT_EQ(y, (desktop.h - 120) / 2) << "centred";
    EXPECT_TRUE(device->isWindowActive()) << "the offscreen driver has no focus; the window counts as active";
    EXPECT_FALSE(device->isFullscreen());

    video::IVideoDriver* driver = device->getVideoDriver();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->getDriverType(), video::EDT_OPENGL);
    EXPECT_EQ(driver->getScreenSize(), core::dimension2d<s32>(160, 120));
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix. The
    // renderer line below is searched for in the same way.
    EXPECT_EQ(std::wstring(driver->getName()).rfind(L"OpenGL", 0), 0u);
    bool rendererLogged = false;
    for (const std::string& line : recorder.Logs)
        rendererLogged = rendererLogged || line.rfind("Using renderer: OpenGL", 0) == 0;
    EXPECT_TRUE(rendererLogged);

    // Two different colours, so the second frame cannot pass on what the first one left behind.
    const video::SColor colors[] = {video::SColor(255, 10, 200, 30), video::SColor(255, 250, 0, 128)};
    for (const video::SColor& color : colors) {
        ASSERT_TRUE(driver->beginScene(true, true, color));
        EXPECT_EQ(readPixel(3, 4).color, color.color);
        // The last pixel of 160 x 120, which shows that the clear reaches the far corner.
        EXPECT_EQ(readPixel(159, 119).color, color.color);
        EXPECT_TRUE(driver->endScene());
    }

    device->setWindowCaption(L"Quillstone \u00e9 - Testing");
    // SDL titles are UTF-8: the wide character U+00E9 becomes the two bytes C3 A9.
    EXPECT_STREQ(SDL_GetWindowTitle(window_), "Quillstone \xC3\xA9 - Testing");
}

TEST_F(DeviceWindow, TurnsMouseEventsIntoEngineEventsAndCapturesWhileButtonsAreHeld) {
    CEventRecorder recorder;
    OPEN_WINDOW_OR_SKIP(device, deviceParameters(video::EDT_OPENGL, &recorder));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    push(motion);
    push(button(true, SDL_BUTTON_LEFT, 11, 21));
    ASSERT_TRUE(device->run());
    // The count is static, so it is shared by all devices and must be back at 0 when the test
    // ends. It goes up by one for each of these buttons pressed and down by one for each released.
    EXPECT_EQ(CKrxDeviceSDL::getMouseCaptureCount(), 1);
    push(button(true, SDL_BUTTON_RIGHT, 12, 22));
    ASSERT_TRUE(device->run());
    EXPECT_EQ(CKrxDeviceSDL::getMouseCaptureCount(), 2);
    push(button(false, SDL_BUTTON_LEFT, 13, 23));
    ASSERT_TRUE(device->run());
    EXPECT_EQ(CKrxDeviceSDL::getMouseCaptureCount(), 1) << "captured until the last button is released";
    // In this batch the count runs 1, 0, 1, 0: right up, middle down, middle up.
    push(button(false, SDL_BUTTON_RIGHT, 14, 24));
    push(button(true, SDL_BUTTON_MIDDLE, 15, 25));
    push(button(false, SDL_BUTTON_MIDDLE, 16, 26));
    // The extra button makes no engine event and takes no capture, so 11 pushed events give 10
    // expected ones and the count ends at 0 although this button is never released.
    push(button(true, SDL_BUTTON_X1, 17, 27));
    push(wheel(1));
    push(wheel(-1));
    // Flipped, so y = 1 must arrive as -1, like the unflipped -1 before it.
    push(wheel(1, true));
    ASSERT_TRUE(device->run());
    EXPECT_EQ(CKrxDeviceSDL::getMouseCaptureCount(), 0);

    struct SExpected {
        s32 Kind;
        s32 X;
        s32 Y;
        f32 Wheel;
    };
    const SExpected expected[] = {
        {EMIE_MOUSE_MOVED, 10, 20, 0.0f},       {EMIE_LMOUSE_PRESSED_DOWN, 11, 21, 0.0f},
        {EMIE_RMOUSE_PRESSED_DOWN, 12, 22, 0.0f}, {EMIE_LMOUSE_LEFT_UP, 13, 23, 0.0f},
        {EMIE_RMOUSE_LEFT_UP, 14, 24, 0.0f},    {EMIE_MMOUSE_PRESSED_DOWN, 15, 25, 0.0f},
        {EMIE_MMOUSE_LEFT_UP, 16, 26, 0.0f},    {EMIE_MOUSE_WHEEL, 7, 9, 1.0f},
        {EMIE_MOUSE_WHEEL, 7, 9, -1.0f},        {EMIE_MOUSE_WHEEL, 7, 9, -1.0f},
    };
    std::vector<SEvent> events = recorder.eventsOfType(EET_MOUSE_INPUT_EVENT);
    // Stops here on a mismatch, since the loop indexes both lists with the same counter.
    ASSERT_EQ(events.size(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].MouseInput.Event, expected[i].Kind) << "event " << i;
        EXPECT_EQ(events[i].MouseInput.X, expected[i].X) << "event " << i;
        EXPECT_EQ(events[i].MouseInput.Y, expected[i].Y) << "event " << i;
        EXPECT_EQ(events[i].MouseInput.Wheel, expected[i].Wheel) << "event " << i;
    }
    // The cursor follows the position of the last mouse event, here the wheel's (7, 9).
    EXPECT_EQ(device->getCursorControl()->getPosition(), core::position2di(7, 9));
}

TEST_F(DeviceWindow, TurnsKeysIntoVirtualKeyCodesWithTheirCharacters) {
    CEventRecorder recorder;
    OPEN_WINDOW_OR_SKIP(device, deviceParameters(video::EDT_OPENGL, &recorder));

    // The keysym stays the unshifted key; the capital A expected below comes from the modifier
    // alone.
    push(key(true, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT));
    push(key(false, SDLK_a, SDL_SCANCODE_A, KMOD_NONE));
    // Control turns a letter into its control character: c is the third letter, so Char is 3.
    push(key(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL));
    push(key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE));
    // System keys: Alt and what is typed with it, and F10, make no key events.
    push(key(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT));
    push(key(true, SDLK_x, SDL_SCANCODE_X, KMOD_LALT));
    push(key(true, SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE));
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    // The integers travel in SDL's pointer fields by way of intptr_t. The negative value below
    // checks that the sign survives the trip.
    user.user.data1 = reinterpret_cast<void*>(static_cast<std::intptr_t>(12));
    user.user.data2 = reinterpret_cast<void*>(static_cast<std::intptr_t>(-3));
    push(user);
    ASSERT_TRUE(device->run());

    std::vector<SEvent> keys = recorder.eventsOfType(EET_KEY_INPUT_EVENT);
    // Seven key events were pushed; Alt, Alt+x and F10 drop out.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].KeyInput.Key, KEY_KEY_A);
    EXPECT_EQ(keys[0].KeyInput.Char, L'A');
    EXPECT_TRUE(keys[0].KeyInput.PressedDown);
    EXPECT_TRUE(keys[0].KeyInput.Shift);
    EXPECT_FALSE(keys[0].KeyInput.Control);
    EXPECT_EQ(keys[1].KeyInput.Key, KEY_KEY_A);
    // A release carries a character too, in lower case here because Shift was no longer set when
    // the key went up.
    EXPECT_EQ(keys[1].KeyInput.Char, L'a');
    EXPECT_FALSE(keys[1].KeyInput.PressedDown);
    EXPECT_FALSE(keys[1].KeyInput.Shift);
    EXPECT_EQ(keys[2].KeyInput.Key, KEY_KEY_C);
    EXPECT_EQ(keys[2].KeyInput.Char, 3);
    EXPECT_TRUE(keys[2].KeyInput.Control);
    EXPECT_EQ(keys[3].KeyInput.Key, KEY_ESCAPE);

    std::vector<SEvent> users = recorder.eventsOfType(EET_USER_EVENT);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].UserEvent.UserData1, 12);
    EXPECT_EQ(users[0].UserEvent.UserData2, -3);
}

TEST_F(DeviceWindow, DispatchesEventsToTheDeviceOfTheirWindow) {
    CEventRecorder first;
    CEventRecorder second;
    OPEN_WINDOW_OR_SKIP(one, deviceParameters(video::EDT_OPENGL, &first));
    // Saved because the next openWindow points window_ at the second window.
    SDL_Window* firstWindow = window_;
    RefPtr<KrellixDevice> two = openWindow(deviceParameters(video::EDT_OPENGL, &second));
    // An assertion instead of a skip: the first window has already shown that this machine can
    // open one.
    ASSERT_TRUE(two);

    push(key(true, SDLK_b, SDL_SCANCODE_B, KMOD_NONE));
    window_ = firstWindow;
    push(key(true, SDLK_q, SDL_SCANCODE_Q, KMOD_NONE));
    // Pushed directly, because push would overwrite the foreign window ID. No device owns that ID,
    // so the event must be dropped and both counts below stay at 1.
    SDL_Event stray = key(true, SDLK_z, SDL_SCANCODE_Z, KMOD_NONE);
    stray.key.windowID = 999999;
    ASSERT_EQ(SDL_PushEvent(&stray), 1);
    // SDL has one queue for the process, so pumping the first device must also deliver the second
    // device's event, although its run is never called.
    ASSERT_TRUE(one->run());

    ASSERT_EQ(first.eventsOfType(EET_KEY_INPUT_EVENT).size(), 1u);
    EXPECT_EQ(first.eventsOfType(EET_KEY_INPUT_EVENT)[0].KeyInput.Key, KEY_KEY_Q);
    ASSERT_EQ(second.eventsOfType(EET_KEY_INPUT_EVENT).size(), 1u);
    EXPECT_EQ(second.eventsOfType(EET_KEY_INPUT_EVENT)[0].KeyInput.Key, KEY_KEY_B);
}

TEST_F(DeviceWindow, AppliesResizesOncePerPumpAndIgnoresTinyOnes) {
    CEventRecorder recorder;
    OPEN_WINDOW_OR_SKIP(device, deviceParameters(video::EDT_OPENGL, &recorder, 160, 120));
    SDL_SetWindowSize(window_, 200, 150);
    push(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    push(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    ASSERT_TRUE(device->run());
    EXPECT_TRUE(recorder.logged("Resizing window (200 150)"));
    EXPECT_EQ(device->getVideoDriver()->getScreenSize(), core::dimension2d<s32>(200, 150));
    // Relative positions scale with the new client size: half of 200 x 150 is (100, 75). The old
    // 160 x 120 would have given (80, 60).
    device->getCursorControl()->setPosition(0.5f, 0.5f);
    EXPECT_EQ(device->getCursorControl()->getPosition(), core::position2di(100, 75));

    // Cleared so that later matches can only come from the steps that follow.
    recorder.Logs.clear();
    SDL_SetWindowSize(window_, 1, 1);
    push(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    ASSERT_TRUE(device->run());
    EXPECT_TRUE(recorder.logged("Ignoring resize operation to (1 1)"));
    // The driver keeps its last usable size when a resize is ignored.
    EXPECT_EQ(device->getVideoDriver()->getScreenSize(), core::dimension2d<s32>(200, 150));

    // An ignored resize must count as dealt with; a request left pending would log again on this
    // pump.
    recorder.Logs.clear();
    ASSERT_TRUE(device->run());
    EXPECT_TRUE(recorder.Logs.empty()) << "nothing pending";

    // A minimised window has no client area; restoring brings the size back.
    SDL_SetWindowSize(window_, 180, 140);
    // The window was just set to 180 x 140, yet while it is minimised the device must treat the
    // size as 0 x 0 and leave the driver at 200 x 150.
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    ASSERT_TRUE(device->run());
    EXPECT_TRUE(device->isWindowMinimized());
    EXPECT_TRUE(recorder.logged("Ignoring resize operation to (0 0)"));
    EXPECT_EQ(device->getVideoDriver()->getScreenSize(), core::dimension2d<s32>(200, 150));
    // No size event is pushed by the test here; restoring alone has to make the device read the
    // window's size again.
    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    ASSERT_TRUE(device->run());
    EXPECT_FALSE(device->isWindowMinimized());
    EXPECT_TRUE(recorder.logged("Resizing window (180 140)"));
}

TEST_F(DeviceWindow, ClosingTheWindowEndsTheLoop) {
    CEventRecorder recorder;
    OPEN_WINDOW_OR_SKIP(device, deviceParameters(video::EDT_OPENGL, &recorder));
    EXPECT_TRUE(device->run());
    push(windowEvent(SDL_WINDOWEVENT_CLOSE));
    // The same pump that takes the close event out of the queue already reports the end, and the
    // next one repeats it.
    EXPECT_FALSE(device->run());
    EXPECT_FALSE(device->run());

    OPEN_WINDOW_OR_SKIP(other, deviceParameters(video::EDT_OPENGL, &recorder));
    other->closeDevice();
    EXPECT_FALSE(other->run());
    // closeDevice ends the loop but must leave the window and its context in place until the
    // device itself is released.
    EXPECT_TRUE(other->getVideoDriver()->beginScene()) << "the driver keeps drawing after the close";
    EXPECT_TRUE(other->getVideoDriver()->endScene());
}

TEST_F(DeviceWindow, SwitchesToFullScreenWithEveryDemandOfTheContext) {
    CEventRecorder recorder;
    SDeviceParameters parameters = deviceParameters(video::EDT_OPENGL, &recorder, 640, 480);
    parameters.Fullscreen = true;
    // Stencil buffer, antialiasing and vertical sync are demanded together with full screen, so
    // window and context are created under the whole set at once.
    parameters.Stencilbuffer = true;
    parameters.AntiAlias = true;
    parameters.Vsync = true;
    OPEN_WINDOW_OR_SKIP(device, parameters);
    // The offscreen display takes any mode.
    for (const std::string& line : recorder.Logs)
        EXPECT_EQ(line.find("Switch to fullscreen"), std::string::npos) << line;
    EXPECT_TRUE(static_cast<CKrxDeviceSDL*>(device.get())->hasChangedToFullScreen());
    // SDL's desktop full screen flag contains this bit as well, so the check accepts either kind
    // of full screen.
    EXPECT_NE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_TRUE(device->isFullscreen());
    ASSERT_NE(device->getVideoDriver(), nullptr);
    EXPECT_EQ(device->getVideoDriver()->getScreenSize(), core::dimension2d<s32>(640, 480));
    ASSERT_TRUE(device->getVideoDriver()->beginScene(true, true, video::SColor(255, 1, 2, 3)));
    // The far corner of 640 x 480, which shows that the drawing area covers the whole mode.
    EXPECT_EQ(readPixel(639, 479).color, video::SColor(255, 1, 2, 3).color);
    EXPECT_TRUE(device->getVideoDriver()->endScene());
}

TEST_F(DeviceWindow, RendersIntoAWindowItIsGivenAndLeavesItOpen) {
    // SDL picks its video driver when the subsystem starts, so the variable must be set before the
    // next line.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL counts these calls. The test's own reference keeps video running, and the given window
    // with it, after the device has released its share.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* given = SDL_CreateWindow("given", 0, 0, 100, 80, SDL_WINDOW_OPENGL);
    if (!given) {
        // Gives back the reference taken above, which the skip would otherwise leave behind for
        // later tests.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no OpenGL window under the offscreen video driver on this machine";
    }
    {
        // The inner scope destroys the device first, so that the window can be examined
        // afterwards.
        CEventRecorder recorder;
        SDeviceParameters parameters = deviceParameters(video::EDT_OPENGL, &recorder, 640, 480);
        // Full screen and 640 x 480 are requested on purpose: a given window overrides both and
        // keeps its own 100 x 80.
        parameters.Fullscreen = true;
        parameters.WindowId = given;
        RefPtr<KrellixDevice> device = openWindow(parameters);
        ASSERT_TRUE(device);
        EXPECT_EQ(window_, given);
        EXPECT_FALSE(device->isFullscreen());
        EXPECT_EQ(device->getVideoDriver()->getScreenSize(), core::dimension2d<s32>(100, 80));
        ASSERT_TRUE(device->getVideoDriver()->beginScene(true, true, video::SColor(255, 40, 50, 60)));
        EXPECT_EQ(readPixel(99, 79).color, video::SColor(255, 40, 50, 60).color);
        EXPECT_TRUE(device->getVideoDriver()->endScene());
    }
    // SDL_GetWindowID returns 0 for a window that no longer exists.
    EXPECT_NE(SDL_GetWindowID(given), 0u) << "the window outlives the device";
    // The window has to go before the last video reference does.
    SDL_DestroyWindow(given);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(DeviceWindow, ListsDisplayModesAndTheDesktop) {
    CEventRecorder recorder;
    OPEN_WINDOW_OR_SKIP(device, deviceParameters(video::EDT_OPENGL, &recorder));
    video::IVideoModeList* modes = device->getDisplayModes();
    ASSERT_NE(modes, nullptr);
    // Repeated calls return the same list object, so a pointer obtained earlier stays usable.
    EXPECT_EQ(device->getDisplayModes(), modes);
    s32 count = modes->getDisplayModeCount();
    // The count is one past the last index; out of range gives an empty size and depth 0. This
    // holds for an empty list too.
    EXPECT_EQ(modes->getDisplayModeSize(count), core::dimension2d<s32>(0, 0));
    EXPECT_EQ(modes->getDisplayModeDepth(count), 0);
    EXPECT_GT(modes->getDesktopSize().Width, 0);
    EXPECT_GT(modes->getDesktopDepth(), 0);
}

TEST_F(DeviceWindow, HidesAndShowsTheCursor) {
    CEventRecorder recorder;
    OPEN_WINDOW_OR_SKIP(device, deviceParameters(video::EDT_OPENGL, &recorder));
    gui::ICursorControl* cursor = device->getCursorControl();
    cursor->setVisible(false);
    EXPECT_FALSE(cursor->isVisible());
    // SDL_QUERY reads the state without changing it, which shows that the setting reached SDL and
    // not just the control's own flag.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Cursor visibility is global in SDL, so showing it again also restores it for later tests.
    cursor->setVisible(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

} // namespace
} // namespace krx
