// Paths of the running program, read from /proc.
#include "krxPlatformPaths.h"

#include <unistd.h>

#include <vector>

namespace krx {
namespace os {

core::stringc getExecutablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return core::stringc();
        if (static_cast<size_t>(length) < buffer.size())
            return core::stringc(buffer.data(), static_cast<u32>(length));
        if (buffer.size() >= 65536)
            return core::stringc();
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace os
} // namespace krx
