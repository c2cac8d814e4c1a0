// CKrxDeviceStub: the platform-independent part of a device: the services it owns, event
// dispatch (application receiver, GUI, scene manager), sleeping and the version checks.
// Platform devices derive from it and create the window and the video driver.
#pragma once

#include "CVideoModeList.h"
#include "IEventReceiver.h"
#include "IFileSystem.h"
#include "IGUIEnvironment.h"
#include "ICursorControl.h"
#include "ILogger.h"
#include "IOSOperator.h"
#include "ISceneManager.h"
#include "ITimer.h"
#include "IVideoDriver.h"
#include "KrellixDevice.h"
#include "RefPtr.h"

namespace krx {

class CKrxDeviceStub : public KrellixDevice {
public:
    // The engine version this library implements.
    static constexpr const c8* VERSION = "1.5";

    // Creates the timer, the logger (or takes the process-wide one) and the file system and
    // logs the engine version.
    explicit CKrxDeviceStub(const SDeviceParameters& parameters);
    ~CKrxDeviceStub() override;

    void yield() override;
    void sleep(u32 timeMs, bool pauseTimer = false) override;
    video::IVideoDriver* getVideoDriver() override { return videoDriver_.get(); }
    io::IFileSystem* getFileSystem() override { return fileSystem_.get(); }
    gui::IGUIEnvironment* getGUIEnvironment() override { return guiEnvironment_.get(); }
    scene::ISceneManager* getSceneManager() override { return sceneManager_.get(); }
    gui::ICursorControl* getCursorControl() override { return cursorControl_.get(); }
    ILogger* getLogger() override { return logger_.get(); }
    IOSOperator* getOSOperator() override { return operator_.get(); }
    ITimer* getTimer() override { return timer_.get(); }
    video::ECOLOR_FORMAT getColorFormat() const override { return video::ECF_R5G6B5; }
    const c8* getVersion() const override { return VERSION; }
    void setEventReceiver(IEventReceiver* receiver) override;
    IEventReceiver* getEventReceiver() override { return userReceiver_; }
    bool injectEvent(const SEvent& event) override;
    void setInputReceivingSceneManager(scene::ISceneManager* sceneManager) override;
    bool enableJoysticks(core::array<SJoystickInfo>& joystickInfo) override;

    const SDeviceParameters& getCreationParameters() const { return parameters_; }

protected:
    // Creates the GUI environment and the scene manager for the driver, then hands the
    // receiver to logger and GUI. Does nothing without a driver.
    void createGUIAndScene();
    // Creates the operating-system operator and logs its version text.
    void createOSOperator();
    // Drops every service in the fixed order (file system, GUI, driver, scene managers,
    // cursor control, operator, timer, logger). Platform devices call it before they take
    // their window down; calling it twice is harmless.
    void releaseServices();

    RefPtr<video::IVideoDriver> videoDriver_;
    RefPtr<gui::IGUIEnvironment> guiEnvironment_;
    RefPtr<scene::ISceneManager> sceneManager_;
    RefPtr<ITimer> timer_;
    RefPtr<gui::ICursorControl> cursorControl_;
    IEventReceiver* userReceiver_;
    RefPtr<ILogger> logger_;
    RefPtr<IOSOperator> operator_;
    RefPtr<io::IFileSystem> fileSystem_;
    RefPtr<scene::ISceneManager> inputReceivingSceneManager_;
    RefPtr<video::CVideoModeList> videoModeList_;
    SDeviceParameters parameters_;
};

} // namespace krx
