// Devices without a window: the null driver, refused driver types, version messages, the
// owned services, sleeping and the order in which events are offered.
#include <gtest/gtest.h>

#include <SDL.h>

#include "CKrxDeviceSDL.h"
#include "DeviceTestKit.h"
#include "IGUIElement.h"
#include "ISceneNodeAnimator.h"
#include "IVideoModeList.h"
#include "krxLog.h"

namespace krx {
namespace {

// Builds devices with createTestDevice and drives them through run, sleep or injectEvent, then
// checks both their answers and what reached the CEventRecorder given as event receiver. The
// recorder receives log lines as well as input, so the same object serves the message checks and
// the event checks. Tests that use a recorder declare it before the device, so that it is
// destroyed after the device that reports to it. The logger behind os::getLogger is process-wide
// state: it appears with a device and has to be gone again after a device is released or refused.
TEST(Device, NullDriverDeviceHasEveryServiceButNoWindow) {
    CEventRecorder recorder;
    RefPtr<KrellixDevice> device = createTestDevice(deviceParameters(video::EDT_NULL, &recorder, 320, 200));
    ASSERT_TRUE(device);
    ASSERT_NE(device->getVideoDriver(), nullptr);
    EXPECT_EQ(device->getVideoDriver()->getDriverType(), video::EDT_NULL);
    EXPECT_EQ(device->getVideoDriver()->getScreenSize(), core::dimension2d<s32>(320, 200));
    // The cast is unchecked, so it relies on createTestDevice handing out a CKrxDeviceSDL for the
    // null driver too.
    EXPECT_EQ(static_cast<CKrxDeviceSDL*>(device.get())->getSDLWindow(), nullptr);
    // SDL_WasInit returns the mask of running subsystems. The zero also depends on earlier tests
    // in the process having given up their video subsystem.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "no window, no video system";

    EXPECT_NE(device->getSceneManager(), nullptr);
    EXPECT_NE(device->getVideoDriver()->getMeshManipulator(), nullptr);
    EXPECT_NE(device->getGUIEnvironment(), nullptr);
    EXPECT_NE(device->getFileSystem(), nullptr);
    EXPECT_NE(device->getCursorControl(), nullptr);
    EXPECT_NE(device->getTimer(), nullptr);
    EXPECT_NE(device->getOSOperator(), nullptr);
    EXPECT_EQ(device->getLogger(), os::getLogger()) << "the device's logger is the process-wide one";
    EXPECT_EQ(device->getEventReceiver(), &recorder);
    EXPECT_STREQ(device->getVersion(), "1.5");
    EXPECT_EQ(device->getColorFormat(), video::ECF_R5G6B5);
    EXPECT_TRUE(device->isWindowActive());
    EXPECT_FALSE(device->isWindowMinimized());

    EXPECT_TRUE(recorder.logged("Krellix Engine version 1.5"));
    // An assertion rather than an expectation, because the next check reads Logs[1].
    ASSERT_GE(recorder.Logs.size(), 2u);
    EXPECT_EQ(recorder.Logs[1], core::stringc(device->getOSOperator()->getSystemVersionText()).charData())
        << "the system version follows the engine version";

    // Read before the two pumps and compared with >= after them, since the whole stretch can fall
    // within one millisecond.
    u32 before = device->getTimer()->getRealTime();
    EXPECT_TRUE(device->run());
    EXPECT_TRUE(device->run());
    device->closeDevice();
    EXPECT_FALSE(device->run());
    EXPECT_FALSE(device->run()) << "a closed device stays closed";
    EXPECT_GE(device->getTimer()->getRealTime(), before);

    // Drops the test's reference while the recorder still exists, so anything logged during
    // destruction has a valid receiver.
    device.reset();
    EXPECT_EQ(os::getLogger(), nullptr) << "the device's logger went with it";
}

TEST(Device, RefusedDriverTypesLogTheirMessageAndGiveNoDevice) {
    struct SCase {
        // A plain integer, so that 6 and -1 can be passed beside the named driver types.
        s32 DriverType;
        const char* Message;
    };
    const SCase cases[] = {
        {video::EDT_SOFTWARE, "Could not create Software Driver."},
        {video::EDT_SOFTWARE2, "Could not create Software2 Driver."},
        {video::EDT_DIRECT3D8, "Could not create DIRECT3D8 Driver."},
        {video::EDT_DIRECT3D9, "Could not create DIRECT3D9 Driver."},
        {6, "Unable to create video driver of unknown type."},
        {-1, "Unable to create video driver of unknown type."},
    };
    for (const SCase& c : cases) {
        // A fresh recorder for each case keeps a message from an earlier case from satisfying the
        // check; the last two cases expect the same text.
        CEventRecorder recorder;
        RefPtr<KrellixDevice> device = createTestDevice(deviceParameters(c.DriverType, &recorder));
        EXPECT_FALSE(device) << "driver type " << c.DriverType;
        EXPECT_TRUE(recorder.logged(c.Message)) << "driver type " << c.DriverType;
        // Creation gets far enough to log its message, so the logger existed for a while and must
        // be taken down again on the failure path.
        EXPECT_EQ(os::getLogger(), nullptr);
    }
}

TEST(Device, WarnsWhenTheCallerExpectsAnotherVersion) {
    CEventRecorder recorder;
    SDeviceParameters parameters = deviceParameters(video::EDT_NULL, &recorder);
    // Replaces the version that deviceParameters fills in, which leads to a warning naming both:
    // 1.5 for the library and 1.4 for the caller. The device is still created.
    parameters.VersionText = "1.4";
    RefPtr<KrellixDevice> device = createTestDevice(parameters);
    ASSERT_TRUE(device);
    EXPECT_TRUE(recorder.logged("Warning: The library version of the Krellix Engine (1.5) does not match the "
                                "version the application was compiled with (1.4). This may cause problems."));

    // The first recorder already holds a warning, so the matching case needs its own.
    CEventRecorder quiet;
    RefPtr<KrellixDevice> matching = createTestDevice(deviceParameters(video::EDT_NULL, &quiet));
    for (const std::string& line : quiet.Logs)
        EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
}

TEST(Device, SleepPausesTheVirtualClockOnlyWhenAsked) {
    RefPtr<KrellixDevice> device = createTestDevice(deviceParameters(video::EDT_NULL, nullptr));
    ASSERT_TRUE(device);
    ITimer* timer = device->getTimer();
    // A known start value lets the test bound the virtual time after the sleep.
    timer->setTime(1000);
    device->run();
    device->sleep(30, true);
    device->run();
    // Had the 30 ms counted, the reading would be at least 1030. The strict bound leaves less than
    // 30 ms for everything else between setTime and this line.
    EXPECT_LT(timer->getTime(), 1000u + 30u) << "the paused sleep does not count";
    EXPECT_FALSE(timer->isStopped());

    u32 before = timer->getTime();
    device->sleep(30, false);
    device->run();
    EXPECT_GE(timer->getTime(), before + 30u);

    timer->stop();
    // The pausing sleep may only restart a clock that it stopped itself; here the clock was
    // stopped beforehand.
    device->sleep(1, true);
    EXPECT_TRUE(timer->isStopped()) << "a stopped clock stays stopped";
    timer->start();
}

// A behaviour registered with the scene manager that records the input it is offered.
class CInputProbe : public scene::ISceneNodeAnimator {
public:
    void animateNode(scene::ISceneNode*, u32) override {}
    bool handleEvent(const SEvent&) override {
        // Counted before the answer is given, so refused events show up in the count as well.
        ++Offered;
        return Consume;
    }
    int Offered = 0;
    // Consuming by default makes injectEvent return true when a click gets as far as this probe.
    bool Consume = true;
};

// A GUI element covering the screen that consumes what it is offered when told to.
class CGUIProbe : public gui::IGUIElement {
public:
    // The rectangle contains the point (5, 5) at which the order test clicks.
    CGUIProbe(gui::IGUIEnvironment* environment, gui::IGUIElement* parent)
        : IGUIElement(environment, parent, -1, core::rect<s32>(0, 0, 1000, 1000)) {}
    bool handleEvent(const SEvent&) override {
        ++Offered;
        return Consume;
    }
    int Offered = 0;
    bool Consume = false;
};

TEST(Device, OffersEventsToTheApplicationThenTheGUIThenTheSceneManager) {
    CEventRecorder recorder;
    RefPtr<KrellixDevice> device = createTestDevice(deviceParameters(video::EDT_NULL, &recorder));
    ASSERT_TRUE(device);
    gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    auto guiProbe = RefPtr<CGUIProbe>::adopt(new CGUIProbe(gui, gui->getRootGUIElement()));
    auto sceneProbe = RefPtr<CInputProbe>::adopt(new CInputProbe());
    // Paired with removeEventReceiver at the end of the test.
    device->getSceneManager()->addEventReceiver(sceneProbe.get());

    SEvent click{};
    click.EventType = EET_MOUSE_INPUT_EVENT;
    click.MouseInput.X = 5;
    click.MouseInput.Y = 5;
    click.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;

    // The first receiver takes the click, so neither probe may see it. The Offered counters are
    // running totals over the whole test, not counts for one click.
    recorder.ConsumeInput = true;
    EXPECT_TRUE(device->injectEvent(click));
    EXPECT_EQ(guiProbe->Offered, 0);
    EXPECT_EQ(sceneProbe->Offered, 0);

    recorder.ConsumeInput = false;
    guiProbe->Consume = true;
    EXPECT_TRUE(device->injectEvent(click));
    EXPECT_EQ(guiProbe->Offered, 1);
    EXPECT_EQ(sceneProbe->Offered, 0);

    // Now the recorder and the GUI probe both decline, and the true result comes from the scene
    // probe. The recorder has still stored three events, because it records clicks that it does
    // not consume.
    guiProbe->Consume = false;
    EXPECT_TRUE(device->injectEvent(click));
    EXPECT_EQ(sceneProbe->Offered, 1);
    EXPECT_EQ(recorder.Events.size(), 3u);

    // Another scene manager can take the input instead of the device's own.
    RefPtr<scene::ISceneManager> other =
        RefPtr<scene::ISceneManager>::adopt(device->getSceneManager()->createSceneManagerCopy(false));
    // The copy has no probe registered, so nobody consumes the click and the device's own scene
    // manager is passed over: sceneProbe stays at 1.
    device->setInputReceivingSceneManager(other.get());
    EXPECT_FALSE(device->injectEvent(click));
    EXPECT_EQ(sceneProbe->Offered, 1);
    // Null selects the device's own scene manager again.
    device->setInputReceivingSceneManager(nullptr);
    EXPECT_TRUE(device->injectEvent(click));
    EXPECT_EQ(sceneProbe->Offered, 2);

    // Without an application receiver the GUI is first.
    device->setEventReceiver(nullptr);
    EXPECT_TRUE(device->injectEvent(click));
    // Six clicks were injected, but the last came after the recorder was detached, so it holds
    // five.
    EXPECT_EQ(recorder.Events.size(), 5u);
    // Locals are destroyed in reverse order, so sceneProbe gives up its reference before the
    // device does. Deregistering first means the scene manager no longer lists the probe by then.
    device->getSceneManager()->removeEventReceiver(sceneProbe.get());
}

TEST(Device, ReceiverChangesReachTheLogger) {
    CEventRecorder first;
    CEventRecorder second;
    RefPtr<KrellixDevice> device = createTestDevice(deviceParameters(video::EDT_NULL, &first));
    ASSERT_TRUE(device);
    device->setEventReceiver(&second);
    // Logged through the process-wide function, not through the device, to show that the logger
    // follows the device's current receiver.
    os::log("to the second receiver", ELL_WARNING);
    EXPECT_FALSE(first.logged("to the second receiver"));
    EXPECT_TRUE(second.logged("to the second receiver"));

    core::array<SJoystickInfo> joysticks;
    // The array is passed in empty and must stay empty when the call reports failure.
    EXPECT_FALSE(device->enableJoysticks(joysticks));
    EXPECT_EQ(joysticks.size(), 0u);
}

} // namespace
} // namespace krx
