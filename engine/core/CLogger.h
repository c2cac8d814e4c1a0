// CLogger: the engine's logger. A message at or above the level is first offered to the receiver
// as a log-text event; when nobody consumes it, it is printed (text and a line feed) to
// standard output. Deleting the logger that the process-wide pointer names clears that pointer.
#pragma once

#include "IEventReceiver.h"
#include "ILogger.h"

namespace krx {

class CLogger : public ILogger {
public:
    // receiver may be null; it is borrowed, not owned.
    explicit CLogger(IEventReceiver* receiver);
    ~CLogger() override;

    s32 getLogLevel() const override;
    void setLogLevel(s32 level) override;

    void log(const wchar_t* text, s32 level = ELL_INFORMATION) override;
    void log(const wchar_t* text, const wchar_t* hint, s32 level = ELL_INFORMATION) override;
    void log(const c8* text, const c8* hint, s32 level = ELL_INFORMATION) override;
    void log(const c8* text, s32 level = ELL_INFORMATION) override;

    // Replaces the receiver (null for none).
    void setReceiver(IEventReceiver* receiver);

private:
    s32 logLevel_ = ELL_INFORMATION;
    IEventReceiver* receiver_ = nullptr;
};

} // namespace krx
