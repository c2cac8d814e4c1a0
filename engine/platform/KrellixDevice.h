// KrellixDevice: the root object of the engine. It owns the window, the video driver, the GUI
// environment, the scene manager, the file system, the cursor control, the logger, the timer
// and the operating-system operator, pumps the window's messages and turns input into events
// that go to the application's receiver, then the GUI, then the scene manager.
#pragma once

#include "IImage.h"
#include "IReferenceCounted.h"
#include "SDeviceParameters.h"
#include "krxArray.h"
#include "krxString.h"

namespace krx {

struct SEvent;
class IEventReceiver;
class ILogger;
class IOSOperator;
class ITimer;

namespace io {
class IFileSystem;
} // namespace io
namespace video {
class IVideoDriver;
class IVideoModeList;
} // namespace video
namespace scene {
class ISceneManager;
} // namespace scene
namespace gui {
class IGUIEnvironment;
class ICursorControl;
} // namespace gui

// A joystick; the device never lists any.
struct SJoystickInfo {
    s32 Joystick = 0;
    core::stringc Name;
    u32 Axes = 0;
    u32 Buttons = 0;
};

class KrellixDevice : public virtual IReferenceCounted {
public:
    // Advances the clock and handles waiting messages; false once the window was closed.
    virtual bool run() = 0;
    // Sleeps one millisecond.
    virtual void yield() = 0;
    // Sleeps timeMs; with pauseTimer a running virtual clock is stopped meanwhile.
    virtual void sleep(u32 timeMs, bool pauseTimer = false) = 0;

    // Borrowed services; null where the device has none.
    virtual video::IVideoDriver* getVideoDriver() = 0;
    virtual io::IFileSystem* getFileSystem() = 0;
    virtual gui::IGUIEnvironment* getGUIEnvironment() = 0;
    virtual scene::ISceneManager* getSceneManager() = 0;
    virtual gui::ICursorControl* getCursorControl() = 0;
    virtual ILogger* getLogger() = 0;
    // The display modes, read on first use.
    virtual video::IVideoModeList* getDisplayModes() = 0;
    virtual IOSOperator* getOSOperator() = 0;
    virtual ITimer* getTimer() = 0;

    virtual void setWindowCaption(const wchar_t* text) = 0;
    // True while the window has the input focus (always without a window, and under a video
    // back end that has no focus at all).
    virtual bool isWindowActive() const = 0;
    virtual bool isWindowFocused() const = 0;
    virtual bool isWindowMinimized() const = 0;
    // The Fullscreen parameter the device was created with.
    virtual bool isFullscreen() const = 0;
    virtual video::ECOLOR_FORMAT getColorFormat() const = 0;
    // Closes the window; the next run() returns false.
    virtual void closeDevice() = 0;
    virtual const c8* getVersion() const = 0;

    // The application's receiver (borrowed, may be null); also given to logger and GUI.
    virtual void setEventReceiver(IEventReceiver* receiver) = 0;
    virtual IEventReceiver* getEventReceiver() = 0;
    // Offers event to the application's receiver, the GUI and the input scene manager in
    // turn; true when one of them consumed it.
    virtual bool injectEvent(const SEvent& event) = 0;
    // The scene manager (grabbed) that gets input instead of the device's own; null resets.
    virtual void setInputReceivingSceneManager(scene::ISceneManager* sceneManager) = 0;
    // Lets the user resize the window (or stops it).
    virtual void setResizable(bool resize = false) = 0;
    // Joysticks are not supported: false.
    virtual bool enableJoysticks(core::array<SJoystickInfo>& joystickInfo) = 0;
};

// Creates a device (owned by the caller). Returns null when the requested video driver could
// not be made (the reason is logged); the null driver never fails.
KrellixDevice* createDeviceEx(const SDeviceParameters& parameters);

// The same as createDeviceEx.
inline KrellixDevice* createDevice(const SDeviceParameters& parameters) { return createDeviceEx(parameters); }

} // namespace krx
