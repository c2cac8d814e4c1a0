// Sonvale's own log: one line per message on standard output when the engine was created with
// the standard-output option; a hook lets the embedding program or a test see every line.
// Thread-safe: decoders log from the update thread too.
#pragma once

#include <functional>
#include <string>

#include "IRefCounted.h"

namespace sonvale {

// Prints text, or "text: hint" when a hint is given.
void logMessage(const c8* text, const c8* hint = nullptr);
void logMessage(const std::string& text, const c8* hint = nullptr);

// Standard-output printing on or off (the engine sets it from its options).
void setLogToStdout(bool enabled);

// Lines logged so far by the calling thread (to tell whether a step logged its own cause).
u32 getThreadLogLineCount();

// While one exists, the calling thread's lines are dropped (for attempts whose failure is
// expected and reported otherwise).
class CLogSilencer {
public:
    CLogSilencer();
    ~CLogSilencer();
    CLogSilencer(const CLogSilencer&) = delete;
    CLogSilencer& operator=(const CLogSilencer&) = delete;
};

// Receives every line (printed or not); an empty function removes the hook.
void setLogHook(std::function<void(const std::string& line)> hook);

} // namespace sonvale
