// The platform-independent device: owned services, version messages and event dispatch.
#include "CKrxDeviceStub.h"

#include <cstring>

#include "CLogger.h"
#include "CMeshManipulator.h"
#include "CNullDriver.h"
#include "COSOperator.h"
#include "CSceneManager.h"
#include "CTimer.h"
#include "krxLog.h"
#include "krxSleep.h"

namespace krx {

// Platform constructors run after this one and may change parameters_, which is the device's own
// copy; the caller's structure stays as it was.
CKrxDeviceStub::CKrxDeviceStub(const SDeviceParameters& parameters)
    : userReceiver_(parameters.EventReceiver), videoModeList_(RefPtr<video::CVideoModeList>::adopt(
                                                   new video::CVideoModeList())),
      parameters_(parameters) {
    timer_.resetAdopt(new CTimer());

    // The logger is shared by the whole process. The first device creates and installs it; a later
    // one takes the existing logger and points it at its own event receiver.
    if (ILogger* existing = os::getLogger()) {
        logger_.resetGrab(existing);
        if (auto* logger = dynamic_cast<CLogger*>(existing))
            logger->setReceiver(userReceiver_);
    } else {
        logger_.resetAdopt(new CLogger(userReceiver_));
        os::setLogger(logger_.get());
    }

    fileSystem_.resetAdopt(io::createFileSystem());

    core::stringc text = "Krellix Engine version ";
    text += VERSION;
    os::log(text.charData(), ELL_INFORMATION);

    const c8* callerVersion = parameters.VersionText ? parameters.VersionText : "";
    // A missing version text counts as a mismatch. The result is only a warning; construction goes
    // on.
    if (std::strcmp(callerVersion, VERSION) != 0) {
        core::stringc warning = "Warning: The library version of the Krellix Engine (";
        warning += VERSION;
        warning += ") does not match the version the application was compiled with (";
        warning += callerVersion;
        warning += "). This may cause problems.";
        os::log(warning.charData(), ELL_WARNING);
    }
}

// Platform devices have usually released everything already; this covers what is left.
CKrxDeviceStub::~CKrxDeviceStub() { releaseServices(); }

void CKrxDeviceStub::createOSOperator() {
    core::stringc version = COSOperator::buildSystemVersionText();
    operator_.resetAdopt(new COSOperator(version));
    os::log(version.charData(), ELL_INFORMATION);
}

// The scene manager is given the GUI environment, the cursor control and the timer, so all three
// must be made before it.
void CKrxDeviceStub::createGUIAndScene() {
    if (!videoDriver_)
        return;
    // Every driver derives from the null driver; the manipulator works on scene meshes, a layer the
    // driver cannot reach, so the device installs it.
    if (auto* driver = dynamic_cast<video::CNullDriver*>(videoDriver_.get())) {
        RefPtr<scene::IMeshManipulator> manipulator = RefPtr<scene::IMeshManipulator>::adopt(scene::createMeshManipulator());
        driver->setMeshManipulator(manipulator.get());
    }
    guiEnvironment_.resetAdopt(gui::createGUIEnvironment(fileSystem_.get(), videoDriver_.get()));
    sceneManager_.resetAdopt(new scene::CSceneManager(videoDriver_.get(), fileSystem_.get(), cursorControl_.get(),
                                                      nullptr, guiEnvironment_.get(), timer_.get()));
    // The constructor could hand the receiver to the logger only; the GUI environment exists just
    // from here on.
    setEventReceiver(userReceiver_);
}

// videoModeList_ is not dropped here, as getDisplayModes uses it without a null check; it goes
// with the device itself.
void CKrxDeviceStub::releaseServices() {
    fileSystem_.reset();
    guiEnvironment_.reset();
    videoDriver_.reset();
    sceneManager_.reset();
    inputReceivingSceneManager_.reset();
    cursorControl_.reset();
    operator_.reset();
    timer_.reset();
    logger_.reset();
}

void CKrxDeviceStub::yield() { os::sleepMs(1); }

void CKrxDeviceStub::sleep(u32 timeMs, bool pauseTimer) {
    // Only a running timer is stopped and restarted, so one the application has stopped stays
    // stopped after the sleep.
    bool pause = pauseTimer && timer_ && !timer_->isStopped();
    if (pause)
        timer_->stop();
    os::sleepMs(timeMs);
    if (pause)
        timer_->start();
}

void CKrxDeviceStub::setEventReceiver(IEventReceiver* receiver) {
    userReceiver_ = receiver;
    // A logger of another class makes the cast null and is left as it is.
    if (auto* logger = dynamic_cast<CLogger*>(logger_.get()))
        logger->setReceiver(receiver);
    if (guiEnvironment_)
        guiEnvironment_->setUserEventReceiver(receiver);
}

// Offers the event to the application, the GUI and a scene manager in turn. The first to return
// true ends the chain, and false means that nobody took it.
bool CKrxDeviceStub::injectEvent(const SEvent& event) {
    if (userReceiver_ && userReceiver_->handleEvent(event))
        return true;
    if (guiEnvironment_ && guiEnvironment_->postInputEvent(event))
        return true;
    // A manager set by the application replaces the device's own for input; the two never both get
    // an event.
    scene::ISceneManager* manager =
        inputReceivingSceneManager_ ? inputReceivingSceneManager_.get() : sceneManager_.get();
    return manager && manager->postInputEvent(event);
}

void CKrxDeviceStub::setInputReceivingSceneManager(scene::ISceneManager* sceneManager) {
    // Passing null sends input back to the device's own scene manager.
    inputReceivingSceneManager_.resetGrab(sceneManager);
}

// Reports no joystick support and leaves the caller's list untouched.
bool CKrxDeviceStub::enableJoysticks(core::array<SJoystickInfo>&) { return false; }

} // namespace krx
