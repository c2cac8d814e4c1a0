// TGA decoding: the 18-byte header, run-length packets and the conversion of bottom-up (or
// top-down) rows of 16-, 24- or 32-bit pixels.
#include "CImageLoaderTGA.h"

#include <cstring>
#include <vector>

#include "CImage.h"
#include "CImageLoaderInput.h"
#include "RefPtr.h"

namespace krx {
namespace video {

using namespace imageinput;

namespace {

// Turns a complete TGA held in memory into a CImage. loadImage reads the rest of the file into a
// buffer, walks the header with a CByteReader, and rejects unsupported types, depths and sizes
// before allocating any pixel storage. Run-length data is first expanded into a flat pixel buffer,
// so both kinds of file end in the same loop, where convertRow changes the byte order and places
// each row at the right height.
constexpr u32 HEADER_SIZE = 18;
constexpr u32 FOOTER_SIZE = 26;
constexpr c8 SIGNATURE[] = "TRUEVISION-XFILE.";  // with its terminating zero: 18 bytes

// Expands run-length packets of bpp-byte pixels into out (pixels x bpp bytes); null on
// success, otherwise the cause.
const c8* expandRunLength(CByteReader& in, u32 bpp, u64 pixels, u8* out) {
    // done counts pixels, not bytes, and stays at or below pixels, so the subtraction in the count
    // check cannot wrap.
    u64 done = 0;
    while (done < pixels) {
        if (in.remaining() < 1)
            return MSG_TRUNCATED;
        const u8 header = in.u8At();
        // The low seven bits hold the count minus one: header 0x83 repeats one pixel 4 times,
        // while 0x02 is followed by 3 literal pixels.
        const u32 count = (header & 0x7Fu) + 1u;
        if (count > pixels - done)
            return "RLE data runs past the end of the image";
        if (header & 0x80u) {
            const u8* pixel = in.take(bpp);
            if (!pixel)
                return MSG_TRUNCATED;
            for (u32 i = 0; i < count; ++i)
                std::memcpy(out + (done + i) * bpp, pixel, bpp);
        } else {
            const u8* run = in.take(u64(count) * bpp);
            if (!run)
                return MSG_TRUNCATED;
            std::memcpy(out + done * bpp, run, u64(count) * bpp);
        }
        done += count;
    }
    return nullptr;
}

void convertRow(const u8* src, u32 width, u32 bpp, u8* dest) {
    switch (bpp) {
    case 2:
        for (u32 x = 0; x < width; ++x) {
            // Assembling the value from single bytes reads the file as little-endian on any host;
            // memcpy then stores it in host order without needing an aligned dest.
            const u16 c = static_cast<u16>(src[x * 2] | (src[x * 2 + 1] << 8));
            std::memcpy(dest + x * 2, &c, 2);
        }
        break;
    case 3:
        for (u32 x = 0; x < width; ++x) {
            // The file stores blue, green, red, while R8G8B8 wants red first, so the outer two
            // bytes change places.
            dest[x * 3] = src[x * 3 + 2];
            dest[x * 3 + 1] = src[x * 3 + 1];
            dest[x * 3 + 2] = src[x * 3];
        }
        break;
    default:
        for (u32 x = 0; x < width; ++x) {
            const u32 c = u32(src[x * 4]) | (u32(src[x * 4 + 1]) << 8) | (u32(src[x * 4 + 2]) << 16) |
                          (u32(src[x * 4 + 3]) << 24);
            std::memcpy(dest + x * 4, &c, 4);
        }
        break;
    }
}

} // namespace

bool CImageLoaderTGA::acceptsExtension(const c8* fileName) const {
    return nameContains(fileName, ".tga") || nameContains(fileName, ".TGA");
}

bool CImageLoaderTGA::acceptsContent(io::IReadFile* file) const {
    if (!file || file->getSize() < static_cast<long>(FOOTER_SIZE))
        return false;
    u8 footer[FOOTER_SIZE] = {};
    // The signature begins 8 bytes into the footer and fills its last 18, terminating zero
    // included, so 8 + 18 = 26 uses the footer exactly.
    return file->seek(file->getSize() - FOOTER_SIZE) && file->read(footer, FOOTER_SIZE) == s32(FOOTER_SIZE) &&
           std::memcmp(footer + 8, SIGNATURE, sizeof(SIGNATURE)) == 0;
}

IImage* CImageLoaderTGA::loadImage(io::IReadFile* file) const {
    std::vector<u8> bytes;
    if (!readRest(file, bytes))
        return nullptr;
    CByteReader in(bytes.data(), bytes.size());
    if (bytes.size() < HEADER_SIZE) {
        fail(MSG_TRUNCATED, file);
        return nullptr;
    }
    const u8 idLength = in.u8At();
    const u8 colourMapType = in.u8At();
    const u8 imageType = in.u8At();
    // Fields that are not needed must still be read, because each read moves the reader on to the
    // next one.
    in.le16();  // first colour-map index
    const u16 colourMapLength = in.le16();
    const u8 colourMapEntryBits = in.u8At();
    in.le16();  // x origin
    in.le16();  // y origin
    const u16 width = in.le16();
    const u16 height = in.le16();
    const u8 depth = in.u8At();
    const u8 descriptor = in.u8At();

    if (imageType != 2 && imageType != 10) {
        fail("Unsupported TGA file type", file);
        return nullptr;
    }
    if (depth != 16 && depth != 24 && depth != 32) {
        fail("Unsupported TGA format", file);
        return nullptr;
    }
    if (!dimensionsAllowed(width, height)) {
        fail(MSG_TOO_LARGE, file);
        return nullptr;
    }
    // The identification text and any colour map lie between header and pixels. Entry bits round
    // up to whole bytes, so 15-bit entries take (15 + 7) / 8 = 2 bytes each. One ok() test covers
    // both skips.
    in.skip(idLength);
    if (colourMapType != 0)
        in.skip(u64(colourMapLength) * ((colourMapEntryBits + 7u) / 8u));
    if (!in.ok()) {
        fail(MSG_TRUNCATED, file);
        return nullptr;
    }

    const u32 bpp = depth / 8u;
    const u64 pixels = u64(width) * height;
    std::vector<u8> expanded;
    const u8* rows = nullptr;
    if (imageType == 2) {
        rows = in.take(pixels * bpp);
        if (!rows) {
            fail(MSG_TRUNCATED, file);
            return nullptr;
        }
    } else {
        // Every packet holds at most 128 pixels.
        if ((pixels + 127) / 128 * (1u + bpp) > in.remaining()) {
            fail(MSG_TRUNCATED, file);
            return nullptr;
        }
        // Allocation waits until the data could possibly be long enough. For 1000 pixels of 3
        // bytes at least 8 packets of 4 bytes are needed, so fewer than 32 remaining bytes are
        // refused first.
        expanded.resize(pixels * bpp);
        if (const c8* cause = expandRunLength(in, bpp, pixels, expanded.data())) {
            fail(cause, file);
            return nullptr;
        }
        rows = expanded.data();
    }

    const ECOLOR_FORMAT format = depth == 16 ? ECF_A1R5G5B5 : depth == 24 ? ECF_R8G8B8 : ECF_A8R8G8B8;
    RefPtr<CImage> image = adoptRef(new CImage(format, core::dimension2d<s32>(width, height)));
    u8* out = static_cast<u8*>(image->lock());
    const u32 pitch = image->getPitch();
    const bool topFirst = (descriptor & 0x20u) != 0;
    for (u32 r = 0; r < height; ++r) {
        // Source rows are tightly packed, while destination rows are pitch bytes apart. Without
        // the top-first bit, row 0 of a 4-row picture lands in row 3.
        const u32 destRow = topFirst ? r : height - 1u - r;
        convertRow(rows + u64(r) * width * bpp, width, bpp, out + u64(destRow) * pitch);
    }
    // detach hands the reference to the caller; before this point the RefPtr would release the
    // image.
    return image.detach();
}

IImageLoader* createImageLoaderTGA() {
    return new CImageLoaderTGA();
}

} // namespace video
} // namespace krx
