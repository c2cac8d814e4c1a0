// Hand-made image files for the loader tests and the fuzz seed corpora: small BMP, TGA, PCX,
// PSD, WAL and PPM files built byte by byte, so that every header field can be chosen.
#pragma once

#include <string>
#include <vector>

#include "ImageTestSupport.h"

namespace krx {
namespace test {

// Rows padded to a multiple of four bytes, in the order given.
inline Bytes bmpRows(const std::vector<Bytes>& rows) {
    Bytes out;
    for (const Bytes& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        for (std::size_t i = row.size(); i % 4 != 0; ++i)
            out.push_back(0);
    }
    return out;
}

// A BMP with a 40-byte (or longer) information header, a palette of 0x00RRGGBB colours and data.
inline Bytes makeBmp(s32 width, s32 height, u16 bits, u32 compression, const std::vector<u32>& palette,
                     const Bytes& data, u32 headerSize = 40) {
    const u32 offset = 14 + headerSize + u32(palette.size()) * 4;
    Bytes b = {'B', 'M'};
    putLe(b, offset + data.size(), 4);
    putLe(b, 0, 4);
    putLe(b, offset, 4);
    putLe(b, headerSize, 4);
    putLe(b, u32(width), 4);
    putLe(b, u32(height), 4);
    putLe(b, 1, 2);
    putLe(b, bits, 2);
    putLe(b, compression, 4);
    putLe(b, data.size(), 4);
    putLe(b, 2835, 4);
    putLe(b, 2835, 4);
    putLe(b, palette.size(), 4);
    putLe(b, 0, 4);
    b.resize(14 + headerSize, 0);
    for (u32 c : palette)
        putLe(b, c, 4);  // blue, green, red, reserved
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A TGA with no identifier or colour map; with footer the "TRUEVISION-XFILE." signature ends it.
inline Bytes makeTga(u8 type, u16 width, u16 height, u8 depth, u8 descriptor, const Bytes& body,
                     bool footer = false) {
    Bytes b = {0, 0, type};
    putLe(b, 0, 5);  // colour map
    putLe(b, 0, 4);  // origin
    putLe(b, width, 2);
    putLe(b, height, 2);
    b.push_back(depth);
    b.push_back(descriptor);
    b.insert(b.end(), body.begin(), body.end());
    if (footer) {
        putLe(b, 0, 8);
        const std::string signature = "TRUEVISION-XFILE.";
        b.insert(b.end(), signature.begin(), signature.end());
        b.push_back(0);
    }
    return b;
}

// Run-length encodes PCX scan-line bytes (runs, and single bytes above 191, as count + value).
inline Bytes pcxEncode(const Bytes& raw) {
    Bytes out;
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t run = 1;
        while (i + run < raw.size() && raw[i + run] == raw[i] && run < 63)
            ++run;
        if (run > 1 || raw[i] > 191) {
            out.push_back(static_cast<u8>(0xC0 | run));
            out.push_back(raw[i]);
        } else {
            out.push_back(raw[i]);
        }
        i += run;
    }
    return out;
}

// A PCX of width x height with the given encoded data; header palette of 16 RGB entries and an
// optional trailing 256-entry palette (preceded by its 0x0C marker).
inline Bytes makePcx(u8 bits, u8 planes, u16 width, u16 height, u16 bytesPerLine, const Bytes& encoded,
                     const std::vector<u32>& headerPalette = {}, const std::vector<u32>& trailingPalette = {}) {
    Bytes b = {0x0A, 5, 1, bits};
    putLe(b, 0, 2);
    putLe(b, 0, 2);
    putLe(b, width - 1u, 2);
    putLe(b, height - 1u, 2);
    putLe(b, 72, 2);
    putLe(b, 72, 2);
    for (u32 i = 0; i < 16; ++i)
        putBe(b, i < headerPalette.size() ? headerPalette[i] : 0, 3);
    b.push_back(0);
    b.push_back(planes);
    putLe(b, bytesPerLine, 2);
    putLe(b, 1, 2);
    b.resize(128, 0);
    b.insert(b.end(), encoded.begin(), encoded.end());
    if (!trailingPalette.empty()) {
        b.push_back(0x0C);
        for (u32 i = 0; i < 256; ++i)
            putBe(b, i < trailingPalette.size() ? trailingPalette[i] : 0, 3);
    }
    return b;
}

// A PSD in RGB mode with 8-bit channels, empty sections and the given image data (after the
// compression word).
inline Bytes makePsd(u16 channels, u32 width, u32 height, u16 compression, const Bytes& imageData,
                     u16 mode = 3, u16 version = 1) {
    Bytes b = {'8', 'B', 'P', 'S'};
    putBe(b, version, 2);
    putBe(b, 0, 6);
    putBe(b, channels, 2);
    putBe(b, height, 4);
    putBe(b, width, 4);
    putBe(b, 8, 2);
    putBe(b, mode, 2);
    putBe(b, 0, 4);  // colour-mode data
    putBe(b, 0, 4);  // image resources
    putBe(b, 0, 4);  // layers and masks
    putBe(b, compression, 2);
    b.insert(b.end(), imageData.begin(), imageData.end());
    return b;
}

// A WAL texture whose first mip level holds indices (width x height bytes).
inline Bytes makeWal(u32 width, u32 height, const Bytes& indices) {
    Bytes b(32, 0);
    putLe(b, width, 4);
    putLe(b, height, 4);
    putLe(b, 100, 4);  // first mip level right after the header
    putLe(b, 100 + indices.size(), 4);
    putLe(b, 100 + indices.size(), 4);
    putLe(b, 100 + indices.size(), 4);
    b.resize(100, 0);
    b.insert(b.end(), indices.begin(), indices.end());
    return b;
}

inline Bytes textBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

inline Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace test
} // namespace krx
