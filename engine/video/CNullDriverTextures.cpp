// CNullDriver: texture processing that works on locked pixels: colour keys and normal maps.
#include <cmath>
#include <cstring>
#include <vector>

#include "CColorConverter.h"
#include "CNullDriver.h"
#include "krxLog.h"

namespace krx {
namespace video {

namespace {

// Keys the locked pixels of texture: pixels equal to key (alpha ignored) become 0, the others opaque.
void keyPixels(u8* data, ECOLOR_FORMAT format, u32 pitch, s32 height, u32 key) {
    // Any other format is treated as 16-bit below, so callers must let through just these two
    // formats.
    if (format == ECF_A8R8G8B8) {
        // Alpha is forced to 255 on both sides of the comparison, so it has no say in the match.
        // With key 0x00FF00FF, pixel 0x80FF00FF matches and becomes 0, while 0x80102030 becomes
        // 0xFF102030.
        const u32 key32 = key | 0xFF000000u;
        for (s32 y = 0; y < height; ++y) {
            u8* row = data + u32(y) * pitch;
            for (u32 x = 0; x < pitch / 4; ++x) {
                u32 p;
                // Copying through memcpy avoids alignment and aliasing trouble when 32-bit pixels
                // are read from a byte pointer.
                std::memcpy(&p, row + x * 4, 4);
                p = (p | 0xFF000000u) == key32 ? 0u : (p | 0xFF000000u);
                std::memcpy(row + x * 4, &p, 4);
            }
        }
        return;
    }
    // The key shrinks from 8 to 5 bits per channel, so nearby 32-bit colours can share one 16-bit
    // key.
    const u16 key16 = static_cast<u16>(A8R8G8B8toA1R5G5B5(key) | 0x8000u);
    for (s32 y = 0; y < height; ++y) {
        u8* row = data + u32(y) * pitch;
        for (u32 x = 0; x < pitch / 2; ++x) {
            u16 p;
            std::memcpy(&p, row + x * 2, 2);
            p = static_cast<u16>(p | 0x8000u) == key16 ? u16(0) : static_cast<u16>(p | 0x8000u);
            std::memcpy(row + x * 2, &p, 2);
        }
    }
}

// The height a normal map derives from a pixel: the red byte, or the 5-bit channel average scaled to 8 bits.
f32 pixelHeight(const u8* p, ECOLOR_FORMAT format) {
    if (format == ECF_A8R8G8B8) {
        u32 c;
        std::memcpy(&c, p, 4);
        return f32((c >> 16) & 0xFFu);
    }
    u16 c;
    std::memcpy(&c, p, 2);
    const u32 r = (c >> 10) & 0x1Fu, g = (c >> 5) & 0x1Fu, b = c & 0x1Fu;
    // Multiplying before dividing keeps precision. White gives (31 + 31 + 31) * 8 / 3 = 248, the
    // largest height in this format.
    return f32(((r + g + b) * 8u) / 3u);
}

} // namespace

void CNullDriver::applyColorKey(ITexture* texture, SColor color) {
    if (!texture)
        return;
    const ECOLOR_FORMAT format = texture->getColorFormat();
    // Format checks come before the lock, so these early returns have nothing to unlock.
    if (format != ECF_A1R5G5B5 && format != ECF_A8R8G8B8) {
        os::log("Error: Unsupported texture color format for making color key channel.", ELL_ERROR);
        return;
    }
    u8* data = static_cast<u8*>(texture->lock());
    if (!data) {
        os::log("Could not lock texture for making color key channel.", ELL_ERROR);
        return;
    }
    keyPixels(data, format, texture->getPitch(), texture->getSize().Height, color.color);
    texture->unlock();
}

void CNullDriver::applyColorKey(ITexture* texture, core::position2di pixelPosition) {
    if (!texture)
        return;
    const ECOLOR_FORMAT format = texture->getColorFormat();
    if (format != ECF_A1R5G5B5 && format != ECF_A8R8G8B8) {
        os::log("Error: Unsupported texture color format for making color key channel.", ELL_ERROR);
        return;
    }
    const core::dimension2d<s32>& size = texture->getSize();
    // The position is checked against the size because it becomes a raw byte offset into the
    // pixels.
    if (pixelPosition.X < 0 || pixelPosition.Y < 0 || pixelPosition.X >= size.Width || pixelPosition.Y >= size.Height) {
        os::log("Color key position lies outside the texture", texture->getName().charData(), ELL_ERROR);
        return;
    }
    u8* data = static_cast<u8*>(texture->lock());
    if (!data) {
        os::log("Could not lock texture for making color key channel.", ELL_ERROR);
        return;
    }
    const u32 bytes = format == ECF_A8R8G8B8 ? 4u : 2u;
    // The key must be read before keyPixels runs, which clears that very pixel. With a pitch of
    // 256 and 4 bytes per pixel, position (3, 2) lies at byte 2 * 256 + 3 * 4 = 524.
    const u32 key = readPixelAsA8R8G8B8(data + u32(pixelPosition.Y) * texture->getPitch() + u32(pixelPosition.X) * bytes,
                                        format);
    keyPixels(data, format, texture->getPitch(), size.Height, key);
    texture->unlock();
}

// Replaces the pixels by normals computed from the height differences of their four direct
// neighbours; a larger amplitude gives steeper slopes.
void CNullDriver::convertToNormalMap(ITexture* texture, f32 amplitude) {
    if (!texture)
        return;
    const ECOLOR_FORMAT format = texture->getColorFormat();
    if (format != ECF_A1R5G5B5 && format != ECF_A8R8G8B8) {
        os::log("Error: Unsupported texture color format for making normal map.", ELL_ERROR);
        return;
    }
    const core::dimension2d<s32> size = texture->getSize();
    // Both sides serve as divisors below, so an empty texture leaves here.
    if (size.Width <= 0 || size.Height <= 0)
        return;
    u8* data = static_cast<u8*>(texture->lock());
    if (!data) {
        os::log("Could not lock texture for making normal map.", ELL_ERROR);
        return;
    }
    const u32 bytes = format == ECF_A8R8G8B8 ? 4u : 2u;
    const u32 pitch = texture->getPitch();
    const s32 columns = static_cast<s32>(pitch / bytes);
    const s32 rows = size.Height;
    // Heights come from this snapshot, because the loop overwrites pixels that later neighbours
    // still need: x = 1 reads x = 0 after it was replaced.
    const std::vector<u8> copy(data, data + static_cast<size_t>(pitch) * u32(rows));

    // Scales heights from 0..255 to 0..amplitude.
    const f32 s = amplitude / 255.0f;
    // For 128 x 64 the horizontal step is 2 and the vertical step 0.5; their product is 1.
    const f32 hh = f32(size.Width) / f32(size.Height);
    const f32 vh = f32(size.Height) / f32(size.Width);
    auto height = [&](s32 x, s32 y) {
        // Wraps at the borders so the map tiles. Adding columns first keeps the operand of % from
        // going negative: with 64 columns, -1 becomes 63 and 64 becomes 0.
        x = (x + columns) % columns;
        y = (y + rows) % rows;
        return pixelHeight(copy.data() + u32(y) * pitch + u32(x) * bytes, format);
    };

    for (s32 y = 0; y < rows; ++y) {
        for (s32 x = 0; x < columns; ++x) {
            const core::vector3df a1(f32(x - 1) * hh, height(x - 1, y) * s, f32(y) * vh);
            const core::vector3df a2(f32(x + 1) * hh, height(x + 1, y) * s, f32(y) * vh);
            const core::vector3df b1(f32(x) * hh, height(x, y + 1) * s, f32(y - 1) * vh);
            const core::vector3df b2(f32(x) * hh, height(x, y - 1) * s, f32(y + 1) * vh);
            // On flat ground the differences are (0, 0, -2vh) and (-2hh, 0, 0), whose cross
            // product is (0, 4, 0). Slopes change X and Z but not Y, so the vector is never zero
            // when normalized.
            core::vector3df n = (b1 - b2).crossProduct(a1 - a2);
            n.normalize();
            // Maps -1..1 to 0..255. Flat ground (0, 1, 0) becomes (127.5, 255, 127.5), stored as
            // red 127, green 127, blue 255, since Y goes to blue and Z to green.
            n = (n * 0.5f + core::vector3df(0.5f, 0.5f, 0.5f)) * 255.0f;
            const u32 r = static_cast<u32>(n.X) & 0xFFu, g = static_cast<u32>(n.Z) & 0xFFu,
                      b = static_cast<u32>(n.Y) & 0xFFu;
            u8* p = data + u32(y) * pitch + u32(x) * bytes;
            if (format == ECF_A8R8G8B8) {
                // The 32-bit form keeps the source height in alpha.
                const u32 alpha = static_cast<u32>(height(x, y));
                const u32 c = (alpha << 24) | (r << 16) | (g << 8) | b;
                std::memcpy(p, &c, 4);
            } else {
                // One alpha bit has no room for a height, so it is set to opaque. Flat ground
                // packs to 0xBDFF.
                const u16 c = static_cast<u16>(0x8000u | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                std::memcpy(p, &c, 2);
            }
        }
    }
    texture->unlock();
    // Smaller levels are rebuilt last, once the new normals are written and the lock is released.
    texture->rebuildMipMaps();
}

} // namespace video
} // namespace krx
