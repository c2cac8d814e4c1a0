// A logger that keeps every message ("text: hint" for messages with a hint) while it is
// installed as the engine's logger, so that tests can check what was logged.
#pragma once

#include <string>
#include <vector>

#include "ILogger.h"
#include "krxLog.h"

namespace krx {
namespace test {

class CCapturedLog : public ILogger {
public:
    CCapturedLog() { os::setLogger(this); }
    ~CCapturedLog() override {
        if (os::getLogger() == this)
            os::setLogger(nullptr);
    }
    s32 getLogLevel() const override { return 0; }
    void setLogLevel(s32) override {}
    void log(const wchar_t*, s32) override { Lines.emplace_back("(wide)"); }
    void log(const wchar_t*, const wchar_t*, s32) override { Lines.emplace_back("(wide)"); }
    void log(const c8* text, const c8* hint, s32) override {
        Lines.emplace_back(std::string(text ? text : "") + ": " + (hint ? hint : ""));
    }
    void log(const c8* text, s32) override { Lines.emplace_back(text ? text : ""); }

    // Whether a kept message contains part.
    bool contains(const std::string& part) const {
        for (const std::string& line : Lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> Lines;
};

} // namespace test
} // namespace krx
