// PNG encoding through libpng: data leaves through a write callback over the engine's write
// file, one converted row at a time. Library errors return to the writer through setjmp.
#include "CImageWriterPNG.h"

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <png.h>

#include "CColorConverter.h"
#include "CImageWriterOutput.h"

namespace krx {
namespace video {

using namespace imageoutput;

namespace {

// Encodes an image as PNG by feeding libpng one packed row at a time. writeImage checks its
// arguments, creates the libpng structures and runs encodePng, whose output flows through
// writeData into the file. A single SPngEncode is shared by the callbacks and the encoder, and
// carries the cause of a failure back across the long jump. The structures are destroyed before
// any result is reported.
constexpr const c8* WRITER = "PNG writer";
// The largest side libpng accepts by default.
constexpr s64 MAX_PNG_SIDE = 1000000;

// Everything an encode touches lives here, outside the frame that calls setjmp.
struct SPngEncode {
    io::IWriteFile* File = nullptr;
    IImage* Image = nullptr;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    // Kept here rather than in encodePng, because a long jump must not skip the destructor of a
    // vector.
    std::vector<u8> Row;
    // Separates a file that refused data from an error raised by libpng itself, so writeImage can
    // pick the message.
    bool WriteFailed = false;
    c8 Message[200] = {};
};

void writeData(png_structp png, png_bytep data, png_size_t length) {
    SPngEncode* encode = static_cast<SPngEncode*>(png_get_io_ptr(png));
    if (!writeAll(encode->File, data, length)) {
        encode->WriteFailed = true;
        // Does not return: it ends in onError, which jumps back to encodePng.
        png_error(png, "Write Error");
    }
}

// Has to exist although it does nothing, since with a null flush callback libpng may fall back to
// one that treats the io pointer as a stdio FILE.
void flushData(png_structp) {}

void onError(png_structp png, png_const_charp message) {
    SPngEncode* encode = static_cast<SPngEncode*>(png_get_error_ptr(png));
    // Copied before the jump, as the text may not outlive it; anything beyond 199 characters is
    // cut off.
    std::snprintf(encode->Message, sizeof(encode->Message), "%s", message ? message : "");
    png_longjmp(png, 1);
}

// Warnings are dropped and encoding continues.
void onWarning(png_structp, png_const_charp) {}

// Fills encode.Row with row y as RGB or RGBA bytes.
void packRow(SPngEncode& encode, s32 y, bool alpha) {
    IImage* image = encode.Image;
    const s32 width = image->getDimension().Width;
    const ECOLOR_FORMAT format = image->getColorFormat();
    const u32 step = image->getBytesPerPixel();
    const u8* source = static_cast<const u8*>(image->lock()) + size_t(y) * image->getPitch();
    encode.Row.resize(size_t(width) * (alpha ? 4 : 3));
    u8* out = encode.Row.data();
    for (s32 x = 0; x < width; ++x, source += step) {
        // Every source format passes through one 0xAARRGGBB value: 0x80FF2010 becomes the bytes FF
        // 20 10, followed by 80 when alpha is kept.
        const u32 c = readPixelAsA8R8G8B8(source, format);
        *out++ = static_cast<u8>(c >> 16);
        *out++ = static_cast<u8>(c >> 8);
        *out++ = static_cast<u8>(c);
        if (alpha)
            *out++ = static_cast<u8>(c >> 24);
    }
}

bool encodePng(SPngEncode& encode) {
    // Must run before the libpng calls below, since their errors land here with a non-zero value.
    // Nothing in this frame needs a destructor, so the jump skips no cleanup.
    if (setjmp(png_jmpbuf(encode.Png)))
        return false;
    png_structp png = encode.Png;
    png_infop info = encode.Info;
    const ECOLOR_FORMAT format = encode.Image->getColorFormat();
    const bool alpha = format == ECF_A8R8G8B8 || format == ECF_A1R5G5B5;
    const s32 width = encode.Image->getDimension().Width;
    const s32 height = encode.Image->getDimension().Height;
    png_set_write_fn(png, &encode, writeData, flushData);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (s32 y = 0; y < height; ++y) {
        packRow(encode, y, alpha);
        png_write_row(png, encode.Row.data());
    }
    png_write_end(png, info);
    return true;
}

} // namespace

bool CImageWriterPNG::acceptsExtension(const c8* fileName) const { return hasExtension(fileName, "png"); }

bool CImageWriterPNG::writeImage(io::IWriteFile* file, IImage* image, u32) const {
    if (!checkArguments(WRITER, image, file, MAX_PNG_SIDE))
        return false;
    SPngEncode encode;
    encode.File = file;
    encode.Image = image;
    encode.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encode, onError, onWarning);
    if (!encode.Png)
        return fail(WRITER, "Internal PNG create write struct failure", file);
    encode.Info = png_create_info_struct(encode.Png);
    if (!encode.Info) {
        png_destroy_write_struct(&encode.Png, nullptr);
        return fail(WRITER, "Internal PNG create info struct failure", file);
    }
    const bool encoded = encodePng(encode);
    // Runs after success and failure alike; encode.Message lives outside the libpng structures and
    // is still readable afterwards.
    png_destroy_write_struct(&encode.Png, &encode.Info);
    if (!encoded) {
        if (encode.WriteFailed)
            return fail(WRITER, "the file could not be written", file);
        const std::string text = std::string("PNG FATAL ERROR: ") + encode.Message;
        return fail(WRITER, text.c_str(), file);
    }
    return true;
}

IImageWriter* createImageWriterPNG() { return new CImageWriterPNG(); }

} // namespace video
} // namespace krx
