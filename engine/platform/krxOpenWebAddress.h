// Opening web addresses in the user's browser.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace os {

// True for an address that may be handed to the browser: "http://" or "https://" (any case)
// followed by at least one character, with no spaces or control characters.
bool isOpenableWebAddress(const c8* address);

// Hands address to xdg-open as its only argument (no shell). An address that is not openable is
// logged and ignored; false then, and when xdg-open cannot be started.
bool openWebAddress(const c8* address);

} // namespace os
} // namespace krx
