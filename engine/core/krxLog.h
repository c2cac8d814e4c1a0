// Process-wide logging: the pointer to the logger that the whole engine writes to, the free log
// functions that forward to it (and do nothing while it is null), and the printer that writes
// one line to standard output. Not thread-safe: used from the main thread only.
#pragma once

#include "ILogger.h"

namespace krx {
namespace os {

// The logger the free functions forward to; borrowed (no reference is held).
ILogger* getLogger();
void setLogger(ILogger* logger);

void log(const c8* text, s32 level = ELL_INFORMATION);
void log(const c8* text, const c8* hint, s32 level = ELL_INFORMATION);
void log(const wchar_t* text, s32 level = ELL_INFORMATION);

// Writes text and a line feed to standard output and flushes it; null prints an empty line.
void print(const c8* text);

} // namespace os
} // namespace krx
