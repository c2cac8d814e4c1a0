// Argument checks, writing and row conversion shared by the image writers.
#include "CImageWriterOutput.h"

#include <cstring>
#include <string>

#include "CColorConverter.h"
#include "krxLog.h"

namespace krx {
namespace video {
namespace imageoutput {

// Gives the image writers one common path: checkArguments vets the input, convertRow produces one
// row at a time, and writeAll delivers it. Failures found by checkArguments go through fail, which
// logs and returns false so that a caller can report and leave in one statement. writeAll itself
// logs nothing, which leaves the message to its caller.
bool fail(const c8* writer, const c8* cause, const io::IWriteFile* file) {
    const std::string text = std::string(writer) + ": " + cause;
    const c8* name = file && file->getFileName() ? file->getFileName() : "(no file)";
    os::log(text.c_str(), name, ELL_ERROR);
    return false;
}

bool checkArguments(const c8* writer, IImage* image, io::IWriteFile* file, s64 maxSide) {
    if (!file)
        return fail(writer, "no file to write to", file);
    if (!image)
        return fail(writer, "no image to write", file);
    // A format without a known pixel size reports 0 bits, and no row length could be computed from
    // it.
    if (getBitsPerPixelFromFormat(image->getColorFormat()) == 0)
        return fail(writer, "unknown colour format", file);
    const core::dimension2d<s32>& size = image->getDimension();
    if (size.Width <= 0 || size.Height <= 0)
        return fail(writer, "the image is empty", file);
    if (size.Width > maxSide || size.Height > maxSide)
        return fail(writer, "the image is too large for the format", file);
    // Comes last because the image must already be known to exist; convertRow later uses the
    // result of lock without testing it.
    if (!image->lock())
        return fail(writer, "the image has no pixels", file);
    return true;
}

bool writeAll(io::IWriteFile* file, const void* data, size_t size) {
    const u8* bytes = static_cast<const u8*>(data);
    while (size > 0) {
        // write takes a 32-bit length and its result is compared as s32, so pieces stop at 1 GiB;
        // a 3 GiB buffer goes out in three calls.
        const u32 chunk = size > 0x40000000u ? 0x40000000u : static_cast<u32>(size);
        if (file->write(bytes, chunk) != static_cast<s32>(chunk))
            return false;
        bytes += chunk;
        size -= chunk;
    }
    return true;
}

void convertRow(IImage* image, s32 y, ECOLOR_FORMAT format, std::vector<u8>& row) {
    const u32 width = static_cast<u32>(image->getDimension().Width);
    // Sets the row to its exact unpadded length on each call, so one vector can serve a whole
    // image even if the caller padded it in between.
    row.resize(size_t(width) * (getBitsPerPixelFromFormat(format) / 8));
    const u8* source = static_cast<const u8*>(image->lock()) + size_t(y) * image->getPitch();
    convertPixels(source, image->getColorFormat(), width, row.data(), format);
}

bool hasExtension(const c8* fileName, const c8* extension) {
    const c8* dot = fileName ? std::strrchr(fileName, '.') : nullptr;
    if (!dot)
        return false;
    ++dot;
    for (; *dot && *extension; ++dot, ++extension) {
        c8 c = *dot;
        // Only the file name is folded to lower case, so extension must be passed in lower case.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<c8>(c - 'A' + 'a');
        if (c != *extension)
            return false;
    }
    // Both strings must end together: against "png", neither "a.pn" nor "a.pngx" matches.
    return *dot == 0 && *extension == 0;
}

} // namespace imageoutput
} // namespace video
} // namespace krx
