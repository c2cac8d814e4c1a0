// IOSOperator: operating-system services the engine reports or uses: the system version text,
// the clipboard, processor speed and memory status.
#pragma once

#include "IReferenceCounted.h"

namespace krx {

class IOSOperator : public virtual IReferenceCounted {
public:
    // Names the operating system; never null.
    virtual const wchar_t* getSystemVersionText() const = 0;

    // Puts plain text on the clipboard; nothing for null or empty text.
    virtual void writeClipboardText(const c8* text) = 0;

    // Plain text on the clipboard, or null when the clipboard cannot be reached. The text stays
    // valid until the next call on this operator.
    virtual const c8* readClipboardText() const = 0;

    // Speed of the first processor in MHz, written to MHz when it is not null; false when unknown.
    virtual bool getProcessorMHz(u32* MHz) const = 0;

    // Total and available physical memory in kilobytes, each written when its pointer is not null.
    virtual bool getMemoryStatus(u32* totalKB, u32* availableKB) const = 0;
};

} // namespace krx
