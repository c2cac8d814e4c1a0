// BMP decoding: the file and information headers, the palette, run-length expansion and the
// conversion of bottom-up (or top-down) rows into an upright image.
#include "CImageLoaderBMP.h"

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

constexpr u32 FILE_HEADER_SIZE = 14;
constexpr u32 INFO_HEADER_SIZE = 40;

struct SBmpHeader {
    u32 DataOffset = 0;
    u32 HeaderSize = 0;
    s32 Width = 0;
    s32 Height = 0;
    u16 BitsPerPixel = 0;
    u32 Compression = 0;
};

// Palette entries as A1R5G5B5 with the alpha bit set.
using Palette = std::vector<u16>;

u16 paletteColour(const u8* entry) {
    return A8R8G8B8toA1R5G5B5(0xFF000000u | (u32(entry[2]) << 16) | (u32(entry[1]) << 8) | entry[0]);
}

// Expands 8-bit (rle4 false) or 4-bit run-length data into one palette index per pixel, rows
// in file order. A row may be coded up to its padded size (encoders do so); pixels beyond the
// width are dropped, while codes beyond the padded row or the last row are errors.
// Returns null on success, otherwise the cause.
const c8* expandRunLength(CByteReader& in, bool rle4, u32 width, u32 height, std::vector<u8>& indices) {
    const u64 rowLimit = rle4 ? (u64(width) * 4 + 31) / 32 * 8 : (u64(width) + 3) / 4 * 4;
    const c8* overrun = "RLE data runs past the end of the image";
    u64 x = 0, y = 0;
    auto put = [&](u8 index) {
        if (x < width)
            indices[y * width + x] = index;
        ++x;
    };
    while (true) {
        if (in.remaining() < 2)
            return y >= height || (y + 1 == height && x >= width) ? nullptr : MSG_TRUNCATED;
        const u8 n = in.u8At();
        const u8 v = in.u8At();
        if (n > 0) {
            if (y >= height || x + n > rowLimit)
                return overrun;
            for (u32 i = 0; i < n; ++i)
                put(rle4 ? static_cast<u8>((i & 1) ? (v & 0x0F) : (v >> 4)) : v);
            continue;
        }
        if (v == 0) {  // end of row
            if (++y > height)
                return overrun;
            x = 0;
        } else if (v == 1) {  // end of image
            return nullptr;
        } else if (v == 2) {  // move by dx pixels and dy rows
            if (in.remaining() < 2)
                return MSG_TRUNCATED;
            x += in.u8At();
            y += in.u8At();
            if (y > height || x > rowLimit)
                return overrun;
        } else {  // v literal pixels, padded to an even byte count
            const u32 bytes = rle4 ? (v + 1u) / 2u : v;
            const u8* src = in.take(bytes + (bytes & 1u));
            if (!src)
                return MSG_TRUNCATED;
            if (y >= height || x + v > rowLimit)
                return overrun;
            for (u32 i = 0; i < v; ++i)
                put(rle4 ? static_cast<u8>((i & 1) ? (src[i / 2] & 0x0F) : (src[i / 2] >> 4)) : src[i]);
        }
    }
}

// Writes one decoded row of the given depth into dest (a row of the output image); false when
// a palette index is out of range.
bool convertRow(const u8* src, u32 width, u32 bits, const Palette& palette, u8* dest) {
    switch (bits) {
    case 1:
        for (u32 x = 0; x < width; ++x) {
            const u16 c = (src[x / 8] & (0x80u >> (x % 8))) ? 0xFFFF : 0x8000;
            std::memcpy(dest + x * 2, &c, 2);
        }
        return true;
    case 4:
    case 8:
        for (u32 x = 0; x < width; ++x) {
            const u32 index = bits == 8 ? src[x] : (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
            if (index >= palette.size())
                return false;
            std::memcpy(dest + x * 2, &palette[index], 2);
        }
        return true;
    case 16:
        for (u32 x = 0; x < width; ++x) {
            const u16 c = static_cast<u16>(src[x * 2] | (src[x * 2 + 1] << 8));
            std::memcpy(dest + x * 2, &c, 2);
        }
        return true;
    case 24:
        for (u32 x = 0; x < width; ++x) {
            dest[x * 3] = src[x * 3 + 2];
            dest[x * 3 + 1] = src[x * 3 + 1];
            dest[x * 3 + 2] = src[x * 3];
        }
        return true;
    default:  // 32
        for (u32 x = 0; x < width; ++x) {
            const u32 c = u32(src[x * 4]) | (u32(src[x * 4 + 1]) << 8) | (u32(src[x * 4 + 2]) << 16) |
                          (u32(src[x * 4 + 3]) << 24);
            std::memcpy(dest + x * 4, &c, 4);
        }
        return true;
    }
}

} // namespace

bool CImageLoaderBMP::acceptsExtension(const c8* fileName) const {
    return nameContains(fileName, ".bmp");
}

bool CImageLoaderBMP::acceptsContent(io::IReadFile* file) const {
    u8 magic[2] = {};
    return file && file->read(magic, 2) == 2 && magic[0] == 'B' && magic[1] == 'M';
}

IImage* CImageLoaderBMP::loadImage(io::IReadFile* file) const {
    std::vector<u8> bytes;
    if (!readRest(file, bytes))
        return nullptr;
    CByteReader in(bytes.data(), bytes.size());
    if (bytes.size() < FILE_HEADER_SIZE + INFO_HEADER_SIZE) {
        fail(MSG_TRUNCATED, file);
        return nullptr;
    }
    if (in.u8At() != 'B' || in.u8At() != 'M') {
        fail("Not a BMP file", file);
        return nullptr;
    }
    SBmpHeader h;
    in.le32();  // file size
    in.le32();  // reserved
    h.DataOffset = in.le32();
    h.HeaderSize = in.le32();
    h.Width = static_cast<s32>(in.le32());
    h.Height = static_cast<s32>(in.le32());
    in.le16();  // planes
    h.BitsPerPixel = in.le16();
    h.Compression = in.le32();

    if (h.Compression >= 3) {
        fail("Compression mode not supported.", file);
        return nullptr;
    }
    const u32 bits = h.BitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        fail("Unsupported BMP bits per pixel", file);
        return nullptr;
    }
    if ((h.Compression == 1 && bits != 8) || (h.Compression == 2 && bits != 4)) {
        fail("Compression mode not supported.", file);
        return nullptr;
    }
    const bool topDown = h.Height < 0;
    const s64 width = h.Width;
    const s64 height = topDown ? -s64(h.Height) : s64(h.Height);
    if (!dimensionsAllowed(width, height) || (topDown && h.Compression != 0)) {
        fail(MSG_TOO_LARGE, file);
        return nullptr;
    }
    // The palette lies between the information header and the pixel data.
    const u64 paletteStart = u64(FILE_HEADER_SIZE) + h.HeaderSize;
    if (h.HeaderSize < INFO_HEADER_SIZE || h.DataOffset < paletteStart || h.DataOffset > bytes.size()) {
        fail("Corrupt BMP header", file);
        return nullptr;
    }
    Palette palette;
    if (h.DataOffset - paletteStart > 3) {
        const u64 entries = core::min_<u64>((h.DataOffset - paletteStart) / 4, 256);
        in.seek(paletteStart);
        const u8* raw = in.take(entries * 4);
        for (u64 i = 0; raw && i < entries; ++i)
            palette.push_back(paletteColour(raw + i * 4));
    }

    const u32 w = static_cast<u32>(width), hgt = static_cast<u32>(height);
    in.seek(h.DataOffset);
    std::vector<u8> indices;
    const u8* rows = nullptr;
    u64 rowBytes = 0;
    if (h.Compression == 0) {
        rowBytes = (u64(w) * bits + 31) / 32 * 4;
        rows = in.take(rowBytes * hgt);
        if (!rows) {
            fail(MSG_TRUNCATED, file);
            return nullptr;
        }
    } else {
        indices.assign(u64(w) * hgt, 0);
        if (const c8* cause = expandRunLength(in, h.Compression == 2, w, hgt, indices)) {
            fail(cause, file);
            return nullptr;
        }
        rows = indices.data();
        rowBytes = w;
    }

    const u32 decodedBits = h.Compression == 0 ? bits : 8;
    const ECOLOR_FORMAT format = bits <= 16 ? ECF_A1R5G5B5 : bits == 24 ? ECF_R8G8B8 : ECF_A8R8G8B8;
    const core::dimension2d<s32> size(static_cast<s32>(w), static_cast<s32>(hgt));
    RefPtr<CImage> image = adoptRef(new CImage(format, size));
    u8* out = static_cast<u8*>(image->lock());
    const u32 pitch = image->getPitch();
    for (u32 r = 0; r < hgt; ++r) {
        const u32 destRow = topDown ? r : hgt - 1 - r;
        if (!convertRow(rows + r * rowBytes, w, decodedBits, palette, out + u64(destRow) * pitch)) {
            fail("Palette index out of range", file);
            return nullptr;
        }
    }
    return image.detach();
}

IImageLoader* createImageLoaderBMP() {
    return new CImageLoaderBMP();
}

} // namespace video
} // namespace krx
