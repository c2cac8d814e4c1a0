// ILogger: filters messages by level and hands the rest to the application's event receiver,
// printing what the receiver does not consume.
#pragma once

#include "IReferenceCounted.h"

namespace krx {

// Log levels; a logger set to ELL_NONE lets nothing through.
enum ELOG_LEVEL : s32 {
    ELL_INFORMATION = 0,
    ELL_WARNING = 1,
    ELL_ERROR = 2,
    ELL_NONE = 3
};

class ILogger : public virtual IReferenceCounted {
public:
    // Messages below this level are dropped.
    virtual s32 getLogLevel() const = 0;
    virtual void setLogLevel(s32 level) = 0;

    // Wide forms: the text is narrowed byte by byte, then logged as the narrow forms do.
    virtual void log(const wchar_t* text, s32 level = ELL_INFORMATION) = 0;
    virtual void log(const wchar_t* text, const wchar_t* hint, s32 level = ELL_INFORMATION) = 0;

    // Logs text + ": " + hint.
    virtual void log(const c8* text, const c8* hint, s32 level = ELL_INFORMATION) = 0;
    virtual void log(const c8* text, s32 level = ELL_INFORMATION) = 0;
};

} // namespace krx
