// JPEG decoding through libjpeg: the whole file is read into memory and decoded from there into
// RGB rows. Library errors (and data that ends early) return to the loader through setjmp and
// are logged once; they never end the process.
#include "CImageLoaderJPG.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "CImage.h"
#include "CImageLoaderInput.h"
#include "RefPtr.h"

namespace krx {
namespace video {

using namespace imageinput;

namespace {

// Most memory the library may take for its own buffers.
constexpr long MAX_DECODER_MEMORY = 256L * 1024 * 1024;
// Most scans a progressive picture may have; more is a hostile file.
constexpr int MAX_SCANS = 1000;

struct SJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    c8 Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void errorExit(j_common_ptr cinfo) {
    SJpegError* error = reinterpret_cast<SJpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->Message);
    std::longjmp(error->Jump, 1);
}

// Warnings are counted silently, except that data ending early is an error.
void emitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return;
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        errorExit(cinfo);
    ++cinfo->err->num_warnings;
}

void outputMessage(j_common_ptr) {}

void progressMonitor(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > MAX_SCANS) {
            cinfo->err->msg_code = JERR_NOT_COMPILED;
            std::snprintf(reinterpret_cast<SJpegError*>(cinfo->err)->Message, JMSG_LENGTH_MAX,
                          "Too many scans in progressive JPEG");
            std::longjmp(reinterpret_cast<SJpegError*>(cinfo->err)->Jump, 1);
        }
    }
}

// Everything a decode touches lives here, outside the frame that calls setjmp.
struct SJpegDecode {
    const u8* Data = nullptr;
    std::size_t Size = 0;
    jpeg_decompress_struct Info{};
    SJpegError Error{};
    jpeg_progress_mgr Progress{};
    RefPtr<CImage> Image;
    const c8* Cause = nullptr;
};

// Decodes into decode.Image; false with decode.Cause set or decode.Error.Message filled.
bool decodeJpeg(SJpegDecode& decode) {
    decode.Info.err = jpeg_std_error(&decode.Error.Manager);
    decode.Error.Manager.error_exit = errorExit;
    decode.Error.Manager.emit_message = emitMessage;
    decode.Error.Manager.output_message = outputMessage;
    if (setjmp(decode.Error.Jump)) {
        jpeg_destroy_decompress(&decode.Info);
        return false;
    }
    jpeg_create_decompress(&decode.Info);
    decode.Info.mem->max_memory_to_use = MAX_DECODER_MEMORY;
    decode.Progress.progress_monitor = progressMonitor;
    decode.Info.progress = &decode.Progress;
    jpeg_mem_src(&decode.Info, decode.Data, static_cast<unsigned long>(decode.Size));
    jpeg_read_header(&decode.Info, TRUE);
    if (!dimensionsAllowed(decode.Info.image_width, decode.Info.image_height)) {
        decode.Cause = MSG_TOO_LARGE;
        jpeg_destroy_decompress(&decode.Info);
        return false;
    }
    decode.Info.out_color_space = JCS_RGB;
    decode.Info.out_color_components = 3;
    decode.Info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&decode.Info);
    if (decode.Info.output_components != 3) {
        decode.Cause = "Unsupported JPEG colour conversion";
        jpeg_destroy_decompress(&decode.Info);
        return false;
    }
    const core::dimension2d<s32> size(s32(decode.Info.output_width), s32(decode.Info.output_height));
    decode.Image = adoptRef(new CImage(ECF_R8G8B8, size));
    u8* pixels = static_cast<u8*>(decode.Image->lock());
    const std::size_t pitch = decode.Image->getPitch();
    while (decode.Info.output_scanline < decode.Info.output_height) {
        JSAMPROW row = pixels + decode.Info.output_scanline * pitch;
        jpeg_read_scanlines(&decode.Info, &row, 1);
    }
    jpeg_finish_decompress(&decode.Info);
    jpeg_destroy_decompress(&decode.Info);
    return true;
}

} // namespace

bool CImageLoaderJPG::acceptsExtension(const c8* fileName) const {
    return nameContains(fileName, ".jpg");
}

bool CImageLoaderJPG::acceptsContent(io::IReadFile* file) const {
    u8 head[10] = {};
    return file && file->read(head, 10) == 10 && std::memcmp(head + 6, "JFIF", 4) == 0;
}

IImage* CImageLoaderJPG::loadImage(io::IReadFile* file) const {
    std::vector<u8> bytes;
    if (!readRest(file, bytes))
        return nullptr;
    SJpegDecode decode;
    decode.Data = bytes.data();
    decode.Size = bytes.size();
    if (!decodeJpeg(decode)) {
        if (decode.Cause) {
            fail(decode.Cause, file);
        } else {
            const std::string text = std::string("JPEG FATAL ERROR: ") + decode.Error.Message;
            fail(text.c_str(), file);
        }
        return nullptr;
    }
    return decode.Image.detach();
}

IImageLoader* createImageLoaderJPG() {
    return new CImageLoaderJPG();
}

} // namespace video
} // namespace krx
