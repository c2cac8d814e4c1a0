// WAL decoding: the 100-byte texture header and the first mip level, mapped through the
// engine's built-in 256-colour palette (sixteen ramps of sixteen shades, dark to bright).
#include "CImageLoaderWAL.h"

#include <array>
#include <cstring>
#include <vector>

#include "CColorConverter.h"
#include "CImage.h"
#include "CImageLoaderInput.h"
#include "RefPtr.h"

namespace krx {
namespace video {

using namespace imageinput;

namespace {

// Decodes a WAL texture by turning each 8-bit index into an opaque 16-bit colour. The palette is
// computed at compile time from sixteen base colours, and both loadImage and getWalPalette use
// that one table. loadImage takes size and data offset from the header, checks them, and then
// converts the first mip level in a single pass.
constexpr u32 HEADER_SIZE = 100;
constexpr u32 NAME_SIZE = 32;

// The brightest colour of each ramp (0x00RRGGBB).
constexpr u32 RAMP_COLOURS[16] = {
    0xFFFFFF, 0xC08040, 0xA0A080, 0x60A040, 0xE0C060, 0xC06040, 0x8080C0, 0xC0A080,
    0x80C0C0, 0xFF4020, 0x40C0FF, 0xC040C0, 0xFFFF40, 0x40FF80, 0xFF8000, 0xE0E0FF,
};

constexpr std::array<u32, 256> makePalette() {
    std::array<u32, 256> palette{};
    for (u32 i = 0; i < 256; ++i) {
        // The high four bits of an index choose the ramp and the low four the shade. Shades run
        // from 1 to 16, so index 0x1F gives the full 0xC08040 and index 0x10 gives 0x0C0804; no
        // entry is pure black.
        const u32 base = RAMP_COLOURS[i / 16], shade = i % 16 + 1;
        const u32 r = ((base >> 16) & 0xFF) * shade / 16, g = ((base >> 8) & 0xFF) * shade / 16,
                  b = (base & 0xFF) * shade / 16;
        palette[i] = (r << 16) | (g << 8) | b;
    }
    return palette;
}

constexpr std::array<u32, 256> PALETTE = makePalette();

} // namespace

bool CImageLoaderWAL::acceptsExtension(const c8* fileName) const {
    return nameContains(fileName, ".wal");
}

// Answering false keeps this loader out of content detection, so a file reaches it by name only.
bool CImageLoaderWAL::acceptsContent(io::IReadFile*) const {
    return false;
}

IImage* CImageLoaderWAL::loadImage(io::IReadFile* file) const {
    std::vector<u8> bytes;
    if (!readRest(file, bytes))
        return nullptr;
    CByteReader in(bytes.data(), bytes.size());
    if (bytes.size() < HEADER_SIZE) {
        fail(MSG_TRUNCATED, file);
        return nullptr;
    }
    in.skip(NAME_SIZE);
    const u32 width = in.le32();
    const u32 height = in.le32();
    const u32 offset = in.le32();
    // The sides are unsigned 32-bit values from the file, so this check has to precede the
    // multiplication and the casts to s32 below.
    if (!dimensionsAllowed(width, height)) {
        fail(MSG_TOO_LARGE, file);
        return nullptr;
    }
    // The offset counts from the start of the buffer, not from the end of the header.
    in.seek(offset);
    const u8* indices = in.take(u64(width) * height);
    if (!indices) {
        fail(MSG_TRUNCATED, file);
        return nullptr;
    }
    RefPtr<CImage> image = adoptRef(new CImage(ECF_A1R5G5B5, core::dimension2d<s32>(s32(width), s32(height))));
    u8* out = static_cast<u8*>(image->lock());
    const u64 pixels = u64(width) * height;
    for (u64 i = 0; i < pixels; ++i) {
        // The palette carries no alpha, so it is set to full here; otherwise the one-bit alpha of
        // the result would be 0.
        const u16 c = A8R8G8B8toA1R5G5B5(0xFF000000u | PALETTE[indices[i]]);
        std::memcpy(out + i * 2, &c, 2);
    }
    return image.detach();
}

IImageLoader* createImageLoaderWAL() {
    return new CImageLoaderWAL();
}

// The pointer refers to static storage: it stays valid for the whole run and must not be freed.
const u32* getWalPalette() {
    return PALETTE.data();
}

} // namespace video
} // namespace krx
