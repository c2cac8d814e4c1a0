// Sleeping through nanosleep, resumed after signals until the whole time has passed.
#include "krxSleep.h"

#include <cerrno>
#include <ctime>

#include <sched.h>

namespace krx {
namespace os {

void sleepMs(u32 milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    timespec remaining{};
    remaining.tv_sec = static_cast<time_t>(milliseconds / 1000);
    remaining.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

} // namespace os
} // namespace krx
