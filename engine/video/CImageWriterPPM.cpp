// PPM encoding: the "P6" text header, then the rows from the top as red, green, blue bytes.
#include "CImageWriterPPM.h"

#include <cstdio>
#include <vector>

#include "CImageWriterOutput.h"

namespace krx {
namespace video {

using namespace imageoutput;

namespace {
// Writes a short text header followed by unpadded RGB rows, top row first, and stops at the first
// write that fails.
constexpr const c8* WRITER = "PPM writer";
}

bool CImageWriterPPM::acceptsExtension(const c8* fileName) const { return hasExtension(fileName, "ppm"); }

bool CImageWriterPPM::writeImage(io::IWriteFile* file, IImage* image, u32) const {
    if (!checkArguments(WRITER, image, file, 0x7FFFFFFF))
        return false;
    const s32 height = image->getDimension().Height;
    c8 header[64];
    // The longest header is 29 characters, with two ten-digit sides, so 64 bytes are ample.
    const int length =
        std::snprintf(header, sizeof(header), "P6\n%d %d\n255\n", image->getDimension().Width, height);
    // length leaves out the terminating zero, which must not reach the file because pixel data
    // follows the last newline directly.
    if (length <= 0 || !writeAll(file, header, static_cast<size_t>(length)))
        return fail(WRITER, "the file could not be written", file);
    // Declared outside the loop so that its storage is reused for each row.
    std::vector<u8> row;
    for (s32 y = 0; y < height; ++y) {
        convertRow(image, y, ECF_R8G8B8, row);
        if (!writeAll(file, row.data(), row.size()))
            return fail(WRITER, "the file could not be written", file);
    }
    return true;
}

IImageWriter* createImageWriterPPM() { return new CImageWriterPPM(); }

} // namespace video
} // namespace krx
