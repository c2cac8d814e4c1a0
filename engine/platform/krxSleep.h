// Suspending the calling thread.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace os {

// Sleeps at least milliseconds ms (0 gives up the rest of the time slice).
void sleepMs(u32 milliseconds);

} // namespace os
} // namespace krx
