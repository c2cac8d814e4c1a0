// The process-wide logger pointer, the free log functions and the standard-output printer.
#include "krxLog.h"

#include <cstdio>

namespace krx {
namespace os {

namespace {
ILogger* gLogger = nullptr;
} // namespace

ILogger* getLogger() { return gLogger; }

void setLogger(ILogger* logger) { gLogger = logger; }

void log(const c8* text, s32 level) {
    if (gLogger)
        gLogger->log(text, level);
}

void log(const c8* text, const c8* hint, s32 level) {
    if (gLogger)
        gLogger->log(text, hint, level);
}

void log(const wchar_t* text, s32 level) {
    if (gLogger)
        gLogger->log(text, level);
}

void print(const c8* text) {
    std::printf("%s\n", text ? text : "");
    std::fflush(stdout);
}

} // namespace os
} // namespace krx
