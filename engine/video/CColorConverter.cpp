// Pixel conversions between the four colour formats.
#include "CColorConverter.h"

#include <cstring>

namespace krx {
namespace video {

namespace {

// Converts pixels by way of 32-bit ARGB: each is read into that form and then written in the
// target format, so four readers and four writers cover all pairs. The 16- and 32-bit formats are
// words in host byte order, copied with memcpy because p may be unaligned.
u16 load16(const u8* p) {
    u16 v;
    std::memcpy(&v, p, 2);
    return v;
}
u32 load32(const u8* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}
void store16(u8* p, u16 v) { std::memcpy(p, &v, 2); }
void store32(u8* p, u32 v) { std::memcpy(p, &v, 4); }

} // namespace

u32 readPixelAsA8R8G8B8(const u8* p, ECOLOR_FORMAT format) {
    switch (format) {
    case ECF_A1R5G5B5: return A1R5G5B5toA8R8G8B8(load16(p));
    case ECF_R5G6B5: return R5G6B5toA8R8G8B8(load16(p));
    // Stored bytewise as red, green, blue, whatever the host byte order.
    case ECF_R8G8B8: return 0xFF000000u | (u32(p[0]) << 16) | (u32(p[1]) << 8) | u32(p[2]);
    case ECF_A8R8G8B8: return load32(p);
    }
    return 0;
}

void writePixelFromA8R8G8B8(u8* p, ECOLOR_FORMAT format, u32 color) {
    switch (format) {
    case ECF_A1R5G5B5: store16(p, A8R8G8B8toA1R5G5B5(color)); break;
    case ECF_R5G6B5: store16(p, A8R8G8B8toR5G6B5(color)); break;
    case ECF_R8G8B8:
        p[0] = static_cast<u8>(color >> 16);
        p[1] = static_cast<u8>(color >> 8);
        p[2] = static_cast<u8>(color);
        break;
    case ECF_A8R8G8B8: store32(p, color); break;
    }
}

void convertPixels(const void* source, ECOLOR_FORMAT sourceFormat, u32 count, void* target,
                   ECOLOR_FORMAT targetFormat) {
    const u8* in = static_cast<const u8*>(source);
    u8* out = static_cast<u8*>(target);
    const u32 inStep = getBitsPerPixelFromFormat(sourceFormat) / 8;
    const u32 outStep = getBitsPerPixelFromFormat(targetFormat) / 8;
    // A zero step would never advance through the pixels.
    if (!in || !out || !inStep || !outStep)
        return;
    if (sourceFormat == targetFormat) {
        // Equal formats skip the ARGB round trip, and memmove permits overlapping buffers.
        std::memmove(out, in, static_cast<size_t>(count) * inStep);
        return;
    }
    // Runs forward, so widening in place would overwrite unread input: from 2 to 4 bytes, writing
    // pixel 0 covers source pixel 1.
    for (u32 i = 0; i < count; ++i, in += inStep, out += outStep)
        writePixelFromA8R8G8B8(out, targetFormat, readPixelAsA8R8G8B8(in, sourceFormat));
}

} // namespace video
} // namespace krx
