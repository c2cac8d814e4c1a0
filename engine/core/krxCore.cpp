// Number formatting behind the string types' numeric constructors and appends.
#include "krxString.h"

#include <cstdio>

namespace krx {
namespace core {
namespace detail {

u32 formatUnsigned(u64 value, c8 (&buffer)[24]) {
    c8 reversed[24];
    u32 n = 0;
    do {
        reversed[n++] = static_cast<c8>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value);
    for (u32 i = 0; i < n; ++i)
        buffer[i] = reversed[n - 1 - i];
    buffer[n] = 0;
    return n;
}

u32 formatSigned(s64 value, c8 (&buffer)[24]) {
    if (value >= 0)
        return formatUnsigned(static_cast<u64>(value), buffer);
    // Magnitude computed in unsigned arithmetic so the most negative value is exact.
    const u64 magnitude = 0u - static_cast<u64>(value);
    c8 digits[24];
    const u32 n = formatUnsigned(magnitude, digits);
    buffer[0] = '-';
    for (u32 i = 0; i <= n; ++i)
        buffer[i + 1] = digits[i];
    return n + 1;
}

u32 formatFloat(f64 value, c8* buffer, u32 capacity) {
    const int n = std::snprintf(buffer, capacity, "%0.6f", value);
    if (n < 0) {
        if (capacity)
            buffer[0] = 0;
        return 0;
    }
    return static_cast<u32>(n);
}

} // namespace detail
} // namespace core
} // namespace krx
