// Helpers for device tests: an application receiver that records the events it sees (log
// texts are consumed so that they are not printed), and device creation under SDL's offscreen
// video driver.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "IEventReceiver.h"
#include "KrellixDevice.h"
#include "RefPtr.h"

namespace krx {

class CEventRecorder : public IEventReceiver {
public:
    bool handleEvent(const SEvent& event) override {
        if (event.EventType == EET_LOG_TEXT_EVENT) {
            Logs.push_back(event.LogEvent.Text ? event.LogEvent.Text : "");
            return true;
        }
        Events.push_back(event);
        return ConsumeInput;
    }

    bool logged(const std::string& text) const {
        for (const std::string& line : Logs)
            if (line == text)
                return true;
        return false;
    }

    std::vector<SEvent> eventsOfType(s32 type) const {
        std::vector<SEvent> out;
        for (const SEvent& event : Events)
            if (event.EventType == type)
                out.push_back(event);
        return out;
    }

    std::vector<std::string> Logs;
    std::vector<SEvent> Events;
    bool ConsumeInput = false;
};

// Parameters for a device with driverType whose receiver is recorder.
inline SDeviceParameters deviceParameters(s32 driverType, CEventRecorder* recorder, s32 width = 160,
                                          s32 height = 120) {
    SDeviceParameters parameters;
    parameters.DriverType = driverType;
    parameters.WindowSize = core::dimension2d<s32>(width, height);
    parameters.Bits = 32;
    parameters.ZBufferBits = 24;
    parameters.EventReceiver = recorder;
    return parameters;
}

inline RefPtr<KrellixDevice> createTestDevice(const SDeviceParameters& parameters) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return RefPtr<KrellixDevice>::adopt(createDeviceEx(parameters));
}

} // namespace krx
