// createSoundDevice: the version check, the driver choice and its messages, the listener start.
#include <string>

#include "CSoundEngineAlsa.h"
#include "CSoundEngineNull.h"
#include "CSoundLog.h"
#include "RefPtr.h"

namespace sonvale {

namespace {

// Unsupported and unknown driver numbers log one line and give nullptr. ESOD_AUTO_DETECT has no
// case here and would end in default as invalid, so the caller must replace it first.
CSoundEngine* createEngine(E_SOUND_OUTPUT_DRIVER driver, u32 options, const c8* deviceName) {
    switch (driver) {
    case ESOD_DIRECT_SOUND_8: logMessage("DirectSound8 is not supported on this system."); return nullptr;
    case ESOD_DIRECT_SOUND: logMessage("DirectSound is not supported on this system."); return nullptr;
    case ESOD_WIN_MM: logMessage("winMM is not supported on this system."); return nullptr;
    case ESOD_CORE_AUDIO: logMessage("CoreAudio is not supported on this system."); return nullptr;
    case ESOD_ALSA: return new CSoundEngineAlsa(options, deviceName);
    case ESOD_NULL: return new CSoundEngineNull(options);
    default: logMessage("Invalid sound driver specified."); return nullptr;
    }
}

} // namespace

ISoundEngine* createSoundDevice(E_SOUND_OUTPUT_DRIVER driver, u32 options, const c8* deviceName,
                                const c8* versionText) {
    // The null test comes first because std::string must not be built from a null pointer. A
    // mismatch only logs; creation goes on.
    if (!versionText || std::string(versionText) != SONVALE_SDK_VERSION)
        logMessage(std::string("Warning: The library version of Sonvale (") + SONVALE_SDK_VERSION +
                   ") does not match the version the application was compiled with (" +
                   (versionText ? versionText : "") + "). This may cause problems.");
    // Automatic choice on this system: ALSA only.
    const E_SOUND_OUTPUT_DRIVER first = driver == ESOD_AUTO_DETECT ? ESOD_ALSA : driver;
    // adoptRef takes over the reference that new created, so an early return below frees the
    // engine.
    krx::RefPtr<CSoundEngine> engine = krx::adoptRef(createEngine(first, options, deviceName));
    // A constructor cannot return failure, so the driver is asked afterwards; a failed one ends as
    // nullptr, like an unsupported driver.
    if (engine && !engine->isDriverInitialized())
        engine = nullptr;
    if (!engine)
        return nullptr;
    engine->setListenerPosition(vec3df(0, 0, 0), vec3df(1, 1, 0), vec3df(0, 0, 0), vec3df(0, 1, 0));
    // detach gives up the reference without releasing it; the caller now owns it.
    return engine.detach();
}

} // namespace sonvale
