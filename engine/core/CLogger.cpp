// The engine's logger: level filter, receiver first, printer last.
#include "CLogger.h"

#include "krxLog.h"
#include "krxString.h"

namespace krx {

CLogger::CLogger(IEventReceiver* receiver) : receiver_(receiver) { setDebugName("CLogger"); }

CLogger::~CLogger() {
    // A logger installed in place of this one stays; only a pointer that would be left dangling is
    // cleared.
    if (os::getLogger() == this)
        os::setLogger(nullptr);
}

s32 CLogger::getLogLevel() const { return logLevel_; }

void CLogger::setLogLevel(s32 level) { logLevel_ = level; }

void CLogger::setReceiver(IEventReceiver* receiver) { receiver_ = receiver; }

void CLogger::log(const c8* text, s32 level) {
    if (level < logLevel_)
        return;
    // Null text becomes an empty string, so the receiver and the printer both get a valid pointer.
    if (!text)
        text = "";
    if (receiver_) {
        SEvent event{};
        event.EventType = EET_LOG_TEXT_EVENT;
        // The text is borrowed: for the overloads that build a temporary string it lives only
        // until log returns, so a receiver that keeps it must copy it.
        event.LogEvent.Text = text;
        event.LogEvent.Level = level;
        if (receiver_->handleEvent(event))
            return;
    }
    os::print(text);
}

void CLogger::log(const c8* text, const c8* hint, s32 level) {
    // The same test follows in the final overload; doing it here spares filtered messages the
    // string building.
    if (level < logLevel_)
        return;
    core::stringc line(text);
    line += ": ";
    line += hint;
    log(line.charData(), level);
}

void CLogger::log(const wchar_t* text, s32 level) {
    if (level < logLevel_)
        return;
    const core::stringc narrow(text);
    log(narrow.charData(), level);
}

void CLogger::log(const wchar_t* text, const wchar_t* hint, s32 level) {
    if (level < logLevel_)
        return;
    const core::stringc narrowText(text);
    const core::stringc narrowHint(hint);
    log(narrowText.charData(), narrowHint.charData(), level);
}

} // namespace krx
