// PNG decoding through libpng: data comes through a read callback over the engine's read file;
// palettes, small bit depths, grey and transparency chunks are expanded to RGB or RGBA (RGBA in
// the byte order of A8R8G8B8 words). Library errors return to the loader through setjmp.
#include "CImageLoaderPng.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <png.h>

#include "CImage.h"
#include "CImageLoaderInput.h"
#include "RefPtr.h"

namespace krx {
namespace video {

using namespace imageinput;

namespace {

// Decodes PNG files through libpng, pulling bytes from the read file as the library asks for them.
// The loader checks the signature, creates the library's structures, runs the decode and destroys
// the structures on success and failure alike. All state sits in one struct owned by the loader,
// so it survives the jump that a library error takes back into the decode function. Size limits
// are applied before pixel memory is allocated.
constexpr u32 SIGNATURE_SIZE = 8;
// Deflate expands its input at most about 1032 times.
constexpr u64 MAX_INFLATE_RATIO = 1040;

// Everything a decode touches lives here, outside the frame that calls setjmp.
struct SPngDecode {
    // Borrowed from the caller; it already stands after the signature when decoding starts.
    io::IReadFile* File = nullptr;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    RefPtr<CImage> Image;
    // Pointers into Image's pixel memory, valid only while Image lives.
    std::unique_ptr<png_bytep[]> Rows;
    // Set by the decoder's own checks; while it is null after a failure, the reason is the
    // library's text in Message.
    const c8* Cause = nullptr;
    c8 Message[200] = {};
};

// The length limit keeps both casts exact. A short read goes to png_error, which does not return.
void readData(png_structp png, png_bytep data, png_size_t length) {
    SPngDecode* decode = static_cast<SPngDecode*>(png_get_io_ptr(png));
    if (length > 0x7FFFFFFFu || decode->File->read(data, static_cast<u32>(length)) != static_cast<s32>(length))
        png_error(png, "Read Error");
}

// libpng does not allow its error handler to return, hence the jump. The text is copied first, cut
// to 199 characters if longer.
void onError(png_structp png, png_const_charp message) {
    SPngDecode* decode = static_cast<SPngDecode*>(png_get_error_ptr(png));
    std::snprintf(decode->Message, sizeof(decode->Message), "%s", message ? message : "");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Decodes into decode.Image; false with decode.Cause set or decode.Message filled.
constexpr png_alloc_size_t MAX_PNG_CHUNK_BYTES = 8u << 20;
// No single allocation of libpng's may exceed this: hostile chunks cannot claim gigabytes.
constexpr png_alloc_size_t MAX_PNG_ALLOCATION = 64u << 20;

// A null result makes libpng treat the request as out of memory. Memory comes from malloc, so it
// has to be paired with the free below.
png_voidp boundedMalloc(png_structp, png_alloc_size_t size) {
    return size <= MAX_PNG_ALLOCATION ? std::malloc(size) : nullptr;
}

void boundedFree(png_structp, png_voidp p) { std::free(p); }

constexpr png_uint_32 MAX_PNG_CHUNK_COUNT = 1000;

bool decodePng(SPngDecode& decode) {
    // Must run before the library calls below, as their errors jump back here. Only false is
    // returned then; cleanup is left to the caller.
    if (setjmp(png_jmpbuf(decode.Png)))
        return false;
    png_structp png = decode.Png;
    png_infop info = decode.Info;
    png_set_read_fn(png, &decode, readData);
    // The signature was already consumed, so libpng must be told not to expect it again.
    png_set_sig_bytes(png, SIGNATURE_SIZE);
    png_set_user_limits(png, MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
    // Ancillary chunks are small in real files; a hostile one must not make libpng allocate more.
    png_set_chunk_malloc_max(png, MAX_PNG_CHUNK_BYTES);
    png_set_chunk_cache_max(png, MAX_PNG_CHUNK_COUNT);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    if (!dimensionsAllowed(width, height)) {
        decode.Cause = MSG_TOO_LARGE;
        return false;
    }
    // The compressed rows cannot be smaller than the raw rows shrunk by deflate's best ratio.
    const u64 rawBytes = u64(height) * (1 + (u64(width) * png_get_channels(png, info) * u64(bitDepth) + 7) / 8);
    // Counts what is left after the chunks read so far. With 1000 bytes left, at most 1001 * 1040
    // = 1041040 raw bytes are accepted.
    const u64 remaining = u64(decode.File->getSize() - decode.File->getPos());
    if (rawBytes > (remaining + 1) * MAX_INFLATE_RATIO) {
        decode.Cause = MSG_TRUNCATED;
        return false;
    }

    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Grey values are scaled up to 8 bits, while other small samples are only spread out to one
    // per byte.
    if (bitDepth < 8) {
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_expand_gray_1_2_4_to_8(png);
        else
            png_set_packing(png);
    }
    if (transparency)
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // A transparency chunk adds a fourth channel even when the colour type has none, so it counts
    // as alpha too.
    const bool alpha = transparency || (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    // A little-endian A8R8G8B8 word lies in memory as blue, green, red, alpha; the three-byte
    // format keeps red first.
    if (alpha)
        png_set_bgr(png);
    png_set_interlace_handling(png);
    // Has to follow the transformations above, because the row size checked below is that of the
    // converted rows.
    png_read_update_info(png, info);

    const ECOLOR_FORMAT format = alpha ? ECF_A8R8G8B8 : ECF_R8G8B8;
    const core::dimension2d<s32> size(static_cast<s32>(width), static_cast<s32>(height));
    decode.Image = adoptRef(new CImage(format, size));
    // libpng writes this many bytes through each row pointer, so a different pitch would misplace
    // rows or overrun the image.
    if (png_get_rowbytes(png, info) != decode.Image->getPitch()) {
        decode.Cause = "LOAD PNG: unexpected row layout";
        return false;
    }
    decode.Rows.reset(new (std::nothrow) png_bytep[height]);
    if (!decode.Rows) {
        decode.Cause = "LOAD PNG: Internal PNG create row pointers failure";
        return false;
    }
    u8* pixels = static_cast<u8*>(decode.Image->lock());
    for (png_uint_32 y = 0; y < height; ++y)
        decode.Rows[y] = pixels + u64(y) * decode.Image->getPitch();
    // Takes pointers to all rows at once because interlaced pictures revisit rows over several
    // passes.
    png_read_image(png, decode.Rows.get());
    // Reads the chunks after the pixels; an error here still fails the whole decode.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

// Compares everything from the last dot, in all lower or all upper case: "a.png.bak" and "a.Png"
// are refused.
bool CImageLoaderPng::acceptsExtension(const c8* fileName) const {
    const c8* dot = fileName ? std::strrchr(fileName, '.') : nullptr;
    return dot && (std::strcmp(dot, ".png") == 0 || std::strcmp(dot, ".PNG") == 0);
}

bool CImageLoaderPng::acceptsContent(io::IReadFile* file) const {
    png_byte signature[SIGNATURE_SIZE] = {};
    return file && file->read(signature, SIGNATURE_SIZE) == s32(SIGNATURE_SIZE) &&
           png_sig_cmp(signature, 0, SIGNATURE_SIZE) == 0;
}

IImage* CImageLoaderPng::loadImage(io::IReadFile* file) const {
    if (!file)
        return nullptr;
    png_byte signature[SIGNATURE_SIZE] = {};
    if (file->read(signature, SIGNATURE_SIZE) != s32(SIGNATURE_SIZE)) {
        fail("LOAD PNG: can't read file", file);
        return nullptr;
    }
    if (png_sig_cmp(signature, 0, SIGNATURE_SIZE) != 0) {
        fail("LOAD PNG: not really a png", file);
        return nullptr;
    }
    SPngDecode decode;
    decode.File = file;
    // libpng keeps the address of decode for the error handler, so decode has to outlive the read
    // struct.
    decode.Png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &decode, onError, onWarning, nullptr,
                                          boundedMalloc, boundedFree);
    if (!decode.Png) {
        fail("LOAD PNG: Internal PNG create read struct failure", file);
        return nullptr;
    }
    decode.Info = png_create_info_struct(decode.Png);
    if (!decode.Info) {
        png_destroy_read_struct(&decode.Png, nullptr, nullptr);
        fail("LOAD PNG: Internal PNG create info struct failure", file);
        return nullptr;
    }
    const bool decoded = decodePng(decode);
    // Runs before the result is examined, so both outcomes release the library's memory; Image and
    // Message belong to decode and remain usable.
    png_destroy_read_struct(&decode.Png, &decode.Info, nullptr);
    if (!decoded) {
        if (decode.Cause) {
            fail(decode.Cause, file);
        } else {
            const std::string text = std::string("PNG FATAL ERROR: ") + decode.Message;
            fail(text.c_str(), file);
        }
        return nullptr;
    }
    return decode.Image.detach();
}

IImageLoader* createImageLoaderPNG() {
    return new CImageLoaderPng();
}

} // namespace video
} // namespace krx
