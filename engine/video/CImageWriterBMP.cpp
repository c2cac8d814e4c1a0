// BMP encoding: the 54-byte file and information headers, then the rows from the bottom up as
// blue, green, red triples padded to a multiple of four bytes.
#include "CImageWriterBMP.h"

#include <utility>
#include <vector>

#include "CImageWriterOutput.h"

namespace krx {
namespace video {

using namespace imageoutput;

namespace {

constexpr const c8* WRITER = "BMP writer";
constexpr u32 HEADER_SIZE = 54;
// The file size is a 32-bit field; keeping it below 2 GiB also suits readers with signed sizes.
constexpr u64 MAX_FILE_SIZE = 0x7FFFFFFF;

void put(std::vector<u8>& b, size_t at, u32 value, int count) {
    for (int i = 0; i < count; ++i)
        b[at + size_t(i)] = static_cast<u8>(value >> (8 * i));
}

} // namespace

bool CImageWriterBMP::acceptsExtension(const c8* fileName) const { return hasExtension(fileName, "bmp"); }

bool CImageWriterBMP::writeImage(io::IWriteFile* file, IImage* image, u32) const {
    if (!checkArguments(WRITER, image, file, 0x7FFFFFFF))
        return false;
    const u32 width = static_cast<u32>(image->getDimension().Width);
    const u32 height = static_cast<u32>(image->getDimension().Height);
    const u64 rowSize = (u64(width) * 3 + 3) & ~u64(3);
    const u64 dataSize = rowSize * height;
    if (HEADER_SIZE + dataSize > MAX_FILE_SIZE)
        return fail(WRITER, "the image is too large for the format", file);

    std::vector<u8> header(HEADER_SIZE, 0);
    header[0] = 'B';
    header[1] = 'M';
    put(header, 2, static_cast<u32>(HEADER_SIZE + dataSize), 4);
    put(header, 10, HEADER_SIZE, 4);
    put(header, 14, 40, 4);
    put(header, 18, width, 4);
    put(header, 22, height, 4);
    put(header, 26, 1, 2);
    put(header, 28, 24, 2);
    put(header, 34, static_cast<u32>(dataSize), 4);
    put(header, 38, 2835, 4);
    put(header, 42, 2835, 4);
    if (!writeAll(file, header.data(), header.size()))
        return fail(WRITER, "the file could not be written", file);

    std::vector<u8> row;
    for (u32 y = height; y-- > 0;) {
        convertRow(image, static_cast<s32>(y), ECF_R8G8B8, row);
        for (size_t i = 0; i + 2 < row.size(); i += 3)
            std::swap(row[i], row[i + 2]);
        row.resize(static_cast<size_t>(rowSize), 0);
        if (!writeAll(file, row.data(), row.size()))
            return fail(WRITER, "the file could not be written", file);
    }
    return true;
}

IImageWriter* createImageWriterBMP() { return new CImageWriterBMP(); }

} // namespace video
} // namespace krx
