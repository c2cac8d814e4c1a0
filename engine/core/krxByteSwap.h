// Byte reversal of 16- and 32-bit values and 32-bit floats, for readers of big-endian data.
#pragma once

#include <cstring>

#include "krxTypes.h"

namespace krx {
namespace os {

constexpr u16 byteswap(u16 v) { return static_cast<u16>((v >> 8) | (v << 8)); }
constexpr s16 byteswap(s16 v) { return static_cast<s16>(byteswap(static_cast<u16>(v))); }

constexpr u32 byteswap(u32 v) {
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}
constexpr s32 byteswap(s32 v) { return static_cast<s32>(byteswap(static_cast<u32>(v))); }

inline f32 byteswap(f32 v) {
    u32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits = byteswap(bits);
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace os
} // namespace krx
