// An event receiver that keeps the texts of log events (and lets every other event pass), so
// that tests can check which messages were logged.
#pragma once

#include <string>
#include <vector>

#include "IEventReceiver.h"

namespace krx {

class CLogRecorder : public IEventReceiver {
public:
    bool handleEvent(const SEvent& event) override {
        if (event.EventType != EET_LOG_TEXT_EVENT)
            return false;
        Logs.push_back(event.LogEvent.Text ? event.LogEvent.Text : "");
        return true;
    }
    // Whether a logged text contains text.
    bool logged(const std::string& text) const {
        for (const std::string& line : Logs)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> Logs;
};

} // namespace krx
