// PCX decoding: the 128-byte header, run-length scan lines, the header and trailing palettes,
// and the interleaving of three-plane rows.
#include "CImageLoaderPCX.h"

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

// Decodes run-length PCX pictures held entirely in memory. The loader reads the header fields in
// file order through one cursor and checks format, size and line length before it allocates
// anything. All scan lines are then expanded into a single buffer, because runs are not tied to
// line ends, and each row is converted to 16-bit palette colours or interleaved RGB. A failed
// check logs its cause and returns null.
constexpr u32 HEADER_SIZE = 128;
// 256 colours of three bytes each, 256 * 3 = 768, taken from the very end of the file.
constexpr u32 TRAILING_PALETTE_SIZE = 768;

// Reads the bytes as red, green, blue and sets alpha to 255 before converting: 255, 0, 0 becomes
// 0xFFFF0000 and then a 16-bit colour.
u16 paletteColour(const u8* rgb) {
    return A8R8G8B8toA1R5G5B5(0xFF000000u | (u32(rgb[0]) << 16) | (u32(rgb[1]) << 8) | rgb[2]);
}

// Expands run-length scan lines from in into out (size bytes); null on success, else the cause.
const c8* expandRunLength(CByteReader& in, u8* out, u64 size) {
    u64 done = 0;
    while (done < size) {
        if (in.remaining() < 1)
            return MSG_TRUNCATED;
        const u8 b = in.u8At();
        // Both top bits mark a run and the low six bits are its length: 0xC5 0x20 writes five
        // bytes of 0x20. A literal above 191 therefore has to be stored as a run of one, such as
        // 0xC1 0xC8.
        if (b > 191) {
            const u32 count = b & 0x3Fu;
            if (in.remaining() < 1)
                return MSG_TRUNCATED;
            const u8 value = in.u8At();
            // done never exceeds size, so the subtraction cannot wrap. A zero count (0xC0) writes
            // nothing but still uses up two bytes, so the loop ends.
            if (count > size - done)
                return "RLE data runs past the end of the image";
            std::memset(out + done, value, count);
            done += count;
        } else {
            out[done++] = b;
        }
    }
    return nullptr;
}

} // namespace

bool CImageLoaderPCX::acceptsExtension(const c8* fileName) const {
    return nameContains(fileName, ".PCX") || nameContains(fileName, ".pcx");
}

bool CImageLoaderPCX::acceptsContent(io::IReadFile* file) const {
    u8 manufacturer = 0;
    return file && file->read(&manufacturer, 1) == 1 && manufacturer == 0x0A;
}

IImage* CImageLoaderPCX::loadImage(io::IReadFile* file) const {
    std::vector<u8> bytes;
    if (!readRest(file, bytes))
        return nullptr;
    CByteReader in(bytes.data(), bytes.size());
    // This one check covers the header reads below, which stay within the first 128 bytes.
    if (bytes.size() < HEADER_SIZE) {
        fail(MSG_TRUNCATED, file);
        return nullptr;
    }
    const u8 manufacturer = in.u8At();
    in.u8At();  // version
    const u8 encoding = in.u8At();
    const u8 bits = in.u8At();
    const u16 xMin = in.le16(), yMin = in.le16(), xMax = in.le16(), yMax = in.le16();
    in.skip(4);  // resolutions
    const u8* headerPalette = in.take(48);
    in.u8At();  // reserved
    const u8 planes = in.u8At();
    const u16 bytesPerLine = in.le16();

    if (manufacturer != 0x0A || encoding != 1) {
        fail("Not a run-length PCX file", file);
        return nullptr;
    }
    const bool indexed8 = bits == 8 && planes == 1;
    const bool rgb = bits == 8 && planes == 3;
    if (!indexed8 && !rgb && !((bits == 4 || bits == 1) && planes == 1)) {
        fail("Unsupported bits per pixel in PCX file.", file, ELL_WARNING);
        return nullptr;
    }
    // The bounds are inclusive: 0 to 319 is 320 pixels. Signed 64-bit arithmetic keeps a maximum
    // below the minimum from wrapping to a huge size.
    const s64 width = s64(xMax) - xMin + 1;
    const s64 height = s64(yMax) - yMin + 1;
    if (!dimensionsAllowed(width, height)) {
        fail(MSG_TOO_LARGE, file);
        return nullptr;
    }
    // Compared in bits, so 10 pixels at 1 bit need two bytes per line. The pixel loops below rely
    // on this to stay inside their line.
    if (u64(bytesPerLine) * 8 < u64(width) * bits) {
        fail("PCX scan lines are shorter than the image", file);
        return nullptr;
    }

    // Scan-line data runs up to the trailing palette of 8-bit single-plane pictures.
    u64 dataEnd = bytes.size();
    if (indexed8) {
        if (dataEnd < HEADER_SIZE + TRAILING_PALETTE_SIZE) {
            fail(MSG_TRUNCATED, file);
            return nullptr;
        }
        dataEnd -= TRAILING_PALETTE_SIZE;
    }
    CByteReader data(bytes.data() + HEADER_SIZE, dataEnd - HEADER_SIZE);
    // Includes any padding at the end of each plane row; it is expanded with the rest and never
    // read.
    const u64 lineBytes = u64(bytesPerLine) * planes;
    const u64 total = lineBytes * u64(height);
    // One run of two bytes expands to at most 63.
    if (total / 32 > data.remaining()) {
        fail(MSG_TRUNCATED, file);
        return nullptr;
    }
    // The check above bounds this allocation by the input: 100 data bytes allow at most 3231 bytes
    // here.
    std::vector<u8> lines(total);
    if (const c8* cause = expandRunLength(data, lines.data(), total)) {
        fail(cause, file);
        return nullptr;
    }

    // One-bit pictures leave this table unused, since their two colours are fixed below.
    u16 palette[256] = {};
    if (indexed8) {
        const u8* trailing = bytes.data() + dataEnd;
        for (u32 i = 0; i < 256; ++i)
            palette[i] = paletteColour(trailing + i * 3);
    } else if (bits == 4) {
        for (u32 i = 0; i < 16; ++i)
            palette[i] = paletteColour(headerPalette + i * 3);
    }

    const u32 w = static_cast<u32>(width), h = static_cast<u32>(height);
    const core::dimension2d<s32> size(static_cast<s32>(w), static_cast<s32>(h));
    RefPtr<CImage> image = adoptRef(new CImage(rgb ? ECF_R8G8B8 : ECF_A1R5G5B5, size));
    u8* out = static_cast<u8*>(image->lock());
    const u32 pitch = image->getPitch();
    for (u32 y = 0; y < h; ++y) {
        const u8* line = lines.data() + u64(y) * lineBytes;
        u8* dest = out + u64(y) * pitch;
        // A line holds the red, green and blue rows one after another. With 320 bytes per line,
        // pixel 5 comes from offsets 5, 325 and 645.
        if (rgb) {
            for (u32 x = 0; x < w; ++x) {
                dest[x * 3] = line[x];
                dest[x * 3 + 1] = line[bytesPerLine + x];
                dest[x * 3 + 2] = line[2u * bytesPerLine + x];
            }
            continue;
        }
        for (u32 x = 0; x < w; ++x) {
            u16 c;
            // With 4 bits the left pixel is the high half: 0x3A gives entries 3 and 10. With 1 bit
            // the top bit is leftmost, and set means white, clear opaque black.
            if (bits == 8)
                c = palette[line[x]];
            else if (bits == 4)
                c = palette[(x & 1) ? (line[x / 2] & 0x0F) : (line[x / 2] >> 4)];
            else
                c = (line[x / 8] & (0x80u >> (x % 8))) ? 0xFFFF : 0x8000;
            std::memcpy(dest + x * 2, &c, 2);
        }
    }
    return image.detach();
}

IImageLoader* createImageLoaderPCX() {
    return new CImageLoaderPCX();
}

} // namespace video
} // namespace krx
