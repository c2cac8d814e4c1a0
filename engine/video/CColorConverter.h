// Pixel conversions between the four colour formats, one pixel or whole rows at a time.
// Used by images, textures and image loaders.
#pragma once

#include "IImage.h"

namespace krx {
namespace video {

// 16-bit 1-5-5-5 to 32-bit ARGB: alpha 0xFF when the top bit is set; each 5-bit channel c
// becomes (c << 3) | (c >> 2).
constexpr u32 A1R5G5B5toA8R8G8B8(u16 c) {
    const u32 r = (c >> 10) & 0x1Fu, g = (c >> 5) & 0x1Fu, b = c & 0x1Fu;
    return ((c & 0x8000u) ? 0xFF000000u : 0u) | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) |
           ((b << 3) | (b >> 2));
}

// 16-bit 5-6-5 to 32-bit ARGB: opaque; channels shifted up without filling the low bits.
constexpr u32 R5G6B5toA8R8G8B8(u16 c) {
    return 0xFF000000u | ((c & 0xF800u) << 8) | ((c & 0x07E0u) << 5) | ((c & 0x001Fu) << 3);
}

// 32-bit ARGB to 16-bit 1-5-5-5: the alpha bit is set for alpha >= 128; top five bits per channel.
constexpr u16 A8R8G8B8toA1R5G5B5(u32 c) {
    return static_cast<u16>(((c >> 16) & 0x8000u) | ((c >> 9) & 0x7C00u) | ((c >> 6) & 0x03E0u) | ((c >> 3) & 0x1Fu));
}

// 32-bit ARGB to 16-bit 5-6-5: top five, six and five bits.
constexpr u16 A8R8G8B8toR5G6B5(u32 c) {
    return static_cast<u16>(((c >> 8) & 0xF800u) | ((c >> 5) & 0x07E0u) | ((c >> 3) & 0x1Fu));
}

// Reads the pixel at p (in format) as 32-bit ARGB; R8G8B8 becomes opaque.
u32 readPixelAsA8R8G8B8(const u8* p, ECOLOR_FORMAT format);

// Writes a 32-bit ARGB colour at p in format.
void writePixelFromA8R8G8B8(u8* p, ECOLOR_FORMAT format, u32 color);

// Converts count pixels from source (sourceFormat) to target (targetFormat), any pair.
void convertPixels(const void* source, ECOLOR_FORMAT sourceFormat, u32 count, void* target,
                   ECOLOR_FORMAT targetFormat);

} // namespace video
} // namespace krx
