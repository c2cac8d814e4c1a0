// PSD decoding: the big-endian header, the skipped colour-mode, resource and layer sections,
// and the merged image's channel planes, raw or as PackBits rows.
#include "CImageLoaderPSD.h"

#include <cstring>
#include <vector>

#include "CImage.h"
#include "CImageLoaderInput.h"
#include "RefPtr.h"

namespace krx {
namespace video {

using namespace imageinput;

namespace {

// Builds a 32-bit image from the merged picture of a PSD file held in memory. A single cursor runs
// through the header, three length-prefixed sections and the pixel data, so the reads must keep
// the file's order. Pixel data is stored as whole channel planes; each row is fetched raw or
// unpacked into a scratch row, then ORed into its place in the pixels. Sizes are checked against
// the remaining bytes before the image is allocated.
constexpr u32 HEADER_SIZE = 26;
// Position of channels 0 to 3 (red, green, blue, alpha) in an A8R8G8B8 word.
constexpr u32 CHANNEL_SHIFT[4] = {16, 8, 0, 24};

// Decodes one PackBits row of src (size bytes) into exactly width bytes of out.
bool unpackRow(const u8* src, u32 size, u32 width, u8* out) {
    u32 in = 0, done = 0;
    while (done < width) {
        if (in >= size)
            return false;
        // 0 to 127 copies the next n + 1 bytes, -1 to -127 repeats the next byte 1 - n times, and
        // -128 does nothing. For example 02 0A 0B 0C FE 07 gives 0A 0B 0C 07 07 07.
        const s8 n = static_cast<s8>(src[in++]);
        if (n >= 0) {
            const u32 count = u32(n) + 1u;
            // Comparing with what is left, rather than adding first, keeps the unsigned sums from
            // wrapping; done and in never pass their limits.
            if (count > width - done || count > size - in)
                return false;
            std::memcpy(out + done, src + in, count);
            in += count;
            done += count;
        } else if (n != -128) {
            const u32 count = u32(1 - n);
            if (count > width - done || in >= size)
                return false;
            std::memset(out + done, src[in++], count);
            done += count;
        }
    }
    return true;
}

// Ors one channel row into an A8R8G8B8 row.
void placeChannel(const u8* channel, u32 width, u32 shift, u8* row) {
    // OR can only set bits, so the target channel's bits must be zero before the call.
    for (u32 x = 0; x < width; ++x) {
        u32 pixel;
        std::memcpy(&pixel, row + x * 4, 4);
        pixel |= u32(channel[x]) << shift;
        std::memcpy(row + x * 4, &pixel, 4);
    }
}

// Skips one section given by its 32-bit length; false when it runs past the end.
bool skipSection(CByteReader& in) {
    // The length is used only if its own four bytes could be read. A zero length is an empty
    // section and succeeds.
    const u32 length = in.be32();
    return in.ok() && in.skip(length);
}

} // namespace

bool CImageLoaderPSD::acceptsExtension(const c8* fileName) const {
    return nameContains(fileName, ".psd");
}

bool CImageLoaderPSD::acceptsContent(io::IReadFile* file) const {
    u8 magic[4] = {};
    return file && file->read(magic, 4) == 4 && std::memcmp(magic, "8BPS", 4) == 0;
}

IImage* CImageLoaderPSD::loadImage(io::IReadFile* file) const {
    std::vector<u8> bytes;
    if (!readRest(file, bytes))
        return nullptr;
    CByteReader in(bytes.data(), bytes.size());
    // The header reads below add up to exactly these 26 bytes.
    if (bytes.size() < HEADER_SIZE) {
        fail(MSG_TRUNCATED, file);
        return nullptr;
    }
    const u8* signature = in.take(4);
    if (std::memcmp(signature, "8BPS", 4) != 0) {
        fail("Not a PSD file", file);
        return nullptr;
    }
    if (in.be16() != 1) {
        fail("Unsupported PSD file version", file);
        return nullptr;
    }
    in.skip(6);
    const u16 channels = in.be16();
    // Height is stored before width.
    const u32 height = in.be32();
    const u32 width = in.be32();
    const u16 depth = in.be16();
    const u16 mode = in.be16();
    if (depth != 8 || mode != 3) {
        fail("Unsupported PSD color mode or depth.", file);
        return nullptr;
    }
    if (channels < 3) {
        fail("Unsupported number of PSD channels", file);
        return nullptr;
    }
    if (!dimensionsAllowed(width, height)) {
        fail(MSG_TOO_LARGE, file);
        return nullptr;
    }
    // Each section's start is known only from the length of the one before, so all three must be
    // skipped in turn. The messages name the part being sought, not the one skipped.
    if (!skipSection(in)) {
        fail("Error seeking file pos to image resources.", file);
        return nullptr;
    }
    if (!skipSection(in)) {
        fail("Error seeking file pos to layer and mask.", file);
        return nullptr;
    }
    if (!skipSection(in)) {
        fail("Error seeking file pos to image data section.", file);
        return nullptr;
    }
    const u16 compression = in.be16();
    if (!in.ok() || compression > 1) {
        fail("Unsupported psd compression mode.", file);
        return nullptr;
    }

    // Channels after the fourth are ignored, though their entries in the row-size table still have
    // to be stepped over.
    const u32 used = channels >= 4 ? 4u : 3u;
    const u64 plane = u64(width) * height;
    const u8* rowCounts = nullptr;
    if (compression == 0) {
        if (u64(used) * plane > in.remaining()) {
            fail("Error reading color channel", file);
            return nullptr;
        }
    } else {
        // A table of 16-bit row sizes for every channel, then the rows; a PackBits row needs
        // at least two bytes for every 128 pixels.
        rowCounts = in.take(u64(channels) * height * 2);
        // Width 300 needs at least three packets, so 6 bytes per row. Failing here avoids
        // allocating a large image for a tiny file.
        if (!rowCounts || u64(used) * height * 2 * ((width + 127) / 128) > in.remaining()) {
            fail("Error reading rle rows", file);
            return nullptr;
        }
    }

    RefPtr<CImage> image = adoptRef(new CImage(ECF_A8R8G8B8, core::dimension2d<s32>(s32(width), s32(height))));
    u8* pixels = static_cast<u8*>(image->lock());
    // With no alpha plane to come, alpha is made opaque and the colour bits cleared for the ORs
    // below.
    if (used == 3)
        image->fill(SColor(0xFF000000u));
    std::vector<u8> row(width);
    for (u32 c = 0; c < used; ++c) {
        for (u32 y = 0; y < height; ++y) {
            const u8* channelRow = nullptr;
            if (compression == 0) {
                channelRow = in.take(width);
            } else {
                // Sizes are ordered by channel, then row, high byte first: channel 1, row 2 of a
                // 100-row image is entry 102 at byte 204, and 01 2C means 300.
                const u8* count = rowCounts + (u64(c) * height + y) * 2;
                const u32 size = u32(count[0] << 8) | count[1];
                const u8* src = in.take(size);
                // The cursor moves by the stated size even if the row fills up earlier, so the
                // next row starts in the right place.
                if (!src || !unpackRow(src, size, width, row.data())) {
                    fail("Error reading rle rows", file);
                    return nullptr;
                }
                channelRow = row.data();
            }
            if (!channelRow) {
                fail("Error reading color channel", file);
                return nullptr;
            }
            placeChannel(channelRow, width, CHANNEL_SHIFT[c], pixels + u64(y) * width * 4);
        }
    }
    return image.detach();
}

IImageLoader* createImageLoaderPSD() {
    return new CImageLoaderPSD();
}

} // namespace video
} // namespace krx
