// Netpbm decoding: the text header with comments, and text or binary bodies of bitmaps (1 is
// black), grey maps and colour maps scaled from their maximum value to 255.
#include "CImageLoaderPPM.h"

#include <cstring>
#include <vector>

#include "CImage.h"
#include "CImageLoaderInput.h"
#include "RefPtr.h"

namespace krx {
namespace video {

using namespace imageinput;

namespace {

// Decimal numbers, whitespace and '#' comments of a Netpbm file.
class CTokens {
public:
    // Keeps a reference, so the loader and the tokens advance one shared cursor; after the header
    // the loader goes on reading exactly where the last number stopped.
    explicit CTokens(CByteReader& in) : In(in) {}

    // Skips whitespace and comments; false at the end of the data.
    bool skipSpace() {
        while (In.remaining() > 0) {
            const u8 c = In.data()[In.pos()];
            // Stops on the line end without taking it; the outer loop then skips it as ordinary
            // whitespace.
            if (c == '#') {
                while (In.remaining() > 0 && In.data()[In.pos()] != '\n' && In.data()[In.pos()] != '\r')
                    In.skip(1);
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
                In.skip(1);
            } else {
                return true;
            }
        }
        return false;
    }

    // Reads a decimal number of at most nine digits; false when there is none.
    bool number(u32& value) {
        if (!skipSpace())
            return false;
        value = 0;
        u32 digits = 0;
        while (In.remaining() > 0) {
            const u8 c = In.data()[In.pos()];
            // The byte that ends the number is not consumed. After "255" and a newline, the
            // newline is still there for the separator check of binary files.
            if (c < '0' || c > '9')
                break;
            // Nine digits reach at most 999999999, which fits in 32 bits, so the multiplication
            // below cannot overflow.
            if (++digits > 9)
                return false;
            value = value * 10 + (c - '0');
            In.skip(1);
        }
        return digits > 0;
    }

    // Reads one bitmap digit ('0' or '1'), with or without space before it.
    bool bit(u32& value) {
        if (!skipSpace())
            return false;
        // Takes a single byte, so "0110" yields four samples where number() would read one.
        const u8 c = In.u8At();
        value = c == '1' ? 1 : 0;
        return c == '0' || c == '1';
    }

private:
    CByteReader& In;
};

bool isSpace(u8 c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

bool CImageLoaderPPM::acceptsExtension(const c8* fileName) const {
    return nameContains(fileName, ".ppm") || nameContains(fileName, ".pgm") || nameContains(fileName, ".pbm");
}

bool CImageLoaderPPM::acceptsContent(io::IReadFile* file) const {
    u8 magic[2] = {};
    return file && file->read(magic, 2) == 2 && magic[0] == 'P' && magic[1] >= '1' && magic[1] <= '6';
}

IImage* CImageLoaderPPM::loadImage(io::IReadFile* file) const {
    std::vector<u8> bytes;
    if (!readRest(file, bytes))
        return nullptr;
    // Must come before the two magic bytes are looked at, and it also covers the skip of two bytes
    // below.
    if (bytes.size() <= 11) {
        fail(MSG_TRUNCATED, file);
        return nullptr;
    }
    if (bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6') {
        fail("Not a PPM, PGM or PBM file", file);
        return nullptr;
    }
    // 1 to 3 are the text forms and 4 to 6 the binary ones, each in the order bitmap, grey,
    // colour.
    const u32 kind = bytes[1] - '0';
    const bool bitmap = kind == 1 || kind == 4;
    const bool binary = kind >= 4;
    const u32 channels = kind == 3 || kind == 6 ? 3 : 1;

    CByteReader in(bytes.data(), bytes.size());
    in.skip(2);
    CTokens tokens(in);
    // Bitmaps have no maximum field and keep the 1, which suits the range check on their samples.
    u32 width = 0, height = 0, maxValue = 1;
    // The order of the tests is the order in the file. Reading a maximum for a bitmap would
    // swallow its first pixels.
    if (!tokens.number(width) || !tokens.number(height) || (!bitmap && !tokens.number(maxValue))) {
        fail("Corrupt PPM header", file);
        return nullptr;
    }
    // Zero would divide by zero in the scaling below, and samples above 255 would not fit the
    // single byte read for each binary sample.
    if (maxValue == 0 || maxValue > 255) {
        fail("Unsupported PPM maximum value", file);
        return nullptr;
    }
    if (!dimensionsAllowed(width, height)) {
        fail(MSG_TOO_LARGE, file);
        return nullptr;
    }

    const u64 pixels = u64(width) * height;
    const u8* body = nullptr;
    // Skipping whitespace freely here would eat pixel bytes that happen to equal a space or '#'.
    if (binary) {
        // Exactly one whitespace byte separates the header from the body.
        if (in.remaining() < 1 || !isSpace(in.u8At())) {
            fail("Corrupt PPM header", file);
            return nullptr;
        }
        // Binary bitmap rows are padded to whole bytes: 10 by 3 pixels take 2 * 3 = 6 bytes.
        const u64 size = bitmap ? u64((width + 7) / 8) * height : pixels * channels;
        body = in.take(size);
        if (!body) {
            fail(MSG_TRUNCATED, file);
            return nullptr;
        }
    } else if (pixels * channels > in.remaining()) {
        // Every text sample takes at least one byte.
        fail(MSG_TRUNCATED, file);
        return nullptr;
    }

    RefPtr<CImage> image = adoptRef(new CImage(ECF_A8R8G8B8, core::dimension2d<s32>(s32(width), s32(height))));
    u8* out = static_cast<u8*>(image->lock());
    if (binary && !bitmap && maxValue == 255) {
        // Full-range binary samples need no scaling.
        for (u64 i = 0; i < pixels; ++i) {
            // A grey sample is copied to all three colours by the multiplication: 0x80 * 0x010101
            // = 0x808080.
            const u8* s = body + i * channels;
            const u32 colour = channels == 3 ? 0xFF000000u | (u32(s[0]) << 16) | (u32(s[1]) << 8) | s[2]
                                             : 0xFF000000u | (u32(s[0]) * 0x010101u);
            std::memcpy(out + i * 4, &colour, 4);
        }
        return image.detach();
    }
    const u32 bitmapRow = (width + 7) / 8;
    for (u32 y = 0; y < height; ++y) {
        for (u32 x = 0; x < width; ++x) {
            u32 sample[3] = {};
            for (u32 c = 0; c < channels; ++c) {
                // Text samples are parsed as the pixels are filled, so bad data can surface
                // halfway through; the partly filled image is then dropped and null returned.
                if (!binary) {
                    const bool ok = bitmap ? tokens.bit(sample[c]) : tokens.number(sample[c]);
                    if (!ok) {
                        fail(in.remaining() > 0 ? "Corrupt PPM data" : MSG_TRUNCATED, file);
                        return nullptr;
                    }
                } else if (bitmap) {
                    // The leftmost pixel is the top bit: x = 9 reads byte 1 of the row shifted
                    // right by 6.
                    sample[c] = (body[u64(y) * bitmapRow + x / 8] >> (7 - x % 8)) & 1u;
                } else {
                    sample[c] = body[(u64(y) * width + x) * channels + c];
                }
                // A binary byte can exceed a maximum below 255. Unchecked, 255 with a maximum of
                // 100 would scale to 650 and spill into the neighbouring channel.
                if (sample[c] > maxValue) {
                    fail("PPM value out of range", file);
                    return nullptr;
                }
            }
            u32 colour;
            if (bitmap) {
                colour = sample[0] ? 0xFF000000u : 0xFFFFFFFFu;
            } else {
                // Multiplying before dividing keeps the precision: 7 of 15 gives 1785 / 15 = 119.
                // Grey maps use their one sample for all three colours.
                u32 v[3];
                for (u32 c = 0; c < 3; ++c)
                    v[c] = sample[channels == 3 ? c : 0] * 255u / maxValue;
                colour = 0xFF000000u | (v[0] << 16) | (v[1] << 8) | v[2];
            }
            std::memcpy(out + (u64(y) * width + x) * 4, &colour, 4);
        }
    }
    return image.detach();
}

IImageLoader* createImageLoaderPPM() {
    return new CImageLoaderPPM();
}

} // namespace video
} // namespace krx
