// Input helpers of the image loaders: limits, whole-file reads and the checked byte cursor.
#include "CImageLoaderInput.h"

#include <cstring>

#include "krxLog.h"

namespace krx {
namespace video {
namespace imageinput {

void fail(const c8* cause, const io::IReadFile* file, s32 level) {
    const c8* name = file ? file->getFileName() : nullptr;
    os::log(cause, name ? name : "", level);
}

bool dimensionsAllowed(s64 width, s64 height) {
    // The sides are limited before they are multiplied, so the product cannot overflow. 8192 x
    // 8192 is exactly the pixel limit and passes; 32768 x 32768 fails on it.
    return width > 0 && height > 0 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
           width * height <= MAX_IMAGE_PIXELS;
}

bool nameContains(const c8* name, const c8* part) {
    // The match is case-sensitive and may lie anywhere in the name.
    return name && part && std::strstr(name, part) != nullptr;
}

bool readRest(io::IReadFile* file, std::vector<u8>& out) {
    out.clear();
    if (!file) {
        fail(MSG_READ_ERROR, file);
        return false;
    }
    const long size = file->getSize();
    const long position = file->getPos();
    if (size < 0 || position < 0 || position > size) {
        fail(MSG_READ_ERROR, file);
        return false;
    }
    // A file already at its end gives a count of 0, which succeeds with an empty out.
    const s64 count = s64(size) - s64(position);
    if (count > MAX_FILE_BYTES) {
        fail("Image file is too large", file);
        return false;
    }
    out.resize(static_cast<std::size_t>(count));
    std::size_t done = 0;
    // read may deliver fewer bytes than asked for, so it is repeated until the buffer is full or a
    // call returns nothing.
    while (done < out.size()) {
        const s32 got = file->read(out.data() + done, static_cast<u32>(out.size() - done));
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    if (done != out.size()) {
        fail(MSG_READ_ERROR, file);
        out.clear();
        return false;
    }
    return true;
}

bool CByteReader::seek(u64 position) {
    // Failure is sticky: once Ok is false, each later seek or read fails too, so a caller can
    // decode several fields and check ok() once. A position equal to Size is valid.
    if (!Ok || position > Size) {
        Ok = false;
        Pos = Size;
        return false;
    }
    Pos = static_cast<std::size_t>(position);
    return true;
}

const u8* CByteReader::take(u64 count) {
    // Comparing with remaining() rather than adding count to Pos avoids wrap-around for huge
    // counts. A short read consumes the rest and returns nothing partial.
    if (!Ok || count > remaining()) {
        Ok = false;
        Pos = Size;
        return nullptr;
    }
    const u8* p = Data + Pos;
    Pos += static_cast<std::size_t>(count);
    return p;
}

u8 CByteReader::u8At() {
    const u8* p = take(1);
    return p ? p[0] : 0;
}

u16 CByteReader::le16() {
    const u8* p = take(2);
    // Bytes 34 12 (hex) give 0x1234 here and 0x3412 in be16.
    return p ? static_cast<u16>(p[0] | (p[1] << 8)) : 0;
}

u32 CByteReader::le32() {
    const u8* p = take(4);
    // Each byte is widened to u32 first, as shifting a promoted int by 24 could reach its sign
    // bit.
    return p ? u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24) : 0;
}

u16 CByteReader::be16() {
    const u8* p = take(2);
    return p ? static_cast<u16>((p[0] << 8) | p[1]) : 0;
}

u32 CByteReader::be32() {
    const u8* p = take(4);
    return p ? (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]) : 0;
}

} // namespace imageinput
} // namespace video
} // namespace krx
