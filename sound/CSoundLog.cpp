// Sonvale's log: a lock around the hook and the standard-output printer.
#include "CSoundLog.h"

#include <cstdio>
#include <mutex>

namespace sonvale {
namespace {

// Builds each line on the calling thread, then passes it to the hook and standard output under one
// lock, while per-thread counters handle line counts and silencing without it.
std::mutex& logLock() {
    static std::mutex lock;
    return lock;
}
bool toStdout = false;
std::function<void(const std::string&)>& logHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

thread_local u32 threadLines = 0;
// A depth rather than a flag, so nested silencers keep the thread quiet until the last one is
// destroyed.
thread_local u32 silenced = 0;

} // namespace

u32 getThreadLogLineCount() { return threadLines; }

CLogSilencer::CLogSilencer() { ++silenced; }
CLogSilencer::~CLogSilencer() { --silenced; }

void logMessage(const std::string& text, const c8* hint) {
    if (silenced)
        return;
    // Silenced lines are not counted; others count even with no hook and standard output off.
    ++threadLines;
    std::string line = text;
    if (hint) {
        line += ": ";
        line += hint;
    }
    // Held while the hook runs, so the hook must not call setLogHook or log unsilenced: this mutex
    // is not recursive.
    std::lock_guard<std::mutex> guard(logLock());
    if (logHook())
        logHook()(line);
    if (toStdout) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

void logMessage(const c8* text, const c8* hint) { logMessage(std::string(text ? text : ""), hint); }

void setLogToStdout(bool enabled) {
    std::lock_guard<std::mutex> guard(logLock());
    toStdout = enabled;
}

void setLogHook(std::function<void(const std::string& line)> hook) {
    std::lock_guard<std::mutex> guard(logLock());
    logHook() = std::move(hook);
}

} // namespace sonvale
