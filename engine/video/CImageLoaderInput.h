// Shared by the image loaders (private): the limits every decoder enforces, reading a file into
// memory, a bounds-checked byte cursor and the one failure line a loader logs.
// Nothing here allocates for a size read from a file before that size has been checked.
#pragma once

#include <cstddef>
#include <vector>

#include "ILogger.h"
#include "IReadFile.h"

namespace krx {
namespace video {
namespace imageinput {

// Largest width or height a loader accepts.
constexpr s64 MAX_IMAGE_SIDE = 32768;
// Largest number of pixels a loader accepts (256 MiB as A8R8G8B8).
constexpr s64 MAX_IMAGE_PIXELS = s64(1) << 26;
// Largest file a loader reads into memory.
constexpr s64 MAX_FILE_BYTES = s64(1) << 28;

// Failure causes shared by several loaders.
constexpr const c8* MSG_TOO_LARGE = "Image dimensions are zero or too large";
constexpr const c8* MSG_TRUNCATED = "Image file is truncated";
constexpr const c8* MSG_READ_ERROR = "Could not read image file";

// Logs the one line of a failed load: cause, ": ", the file's name.
void fail(const c8* cause, const io::IReadFile* file, s32 level = ELL_ERROR);

// True when width and height are positive and within the side and pixel limits.
bool dimensionsAllowed(s64 width, s64 height);

// True when name holds part (both may be null: false).
bool nameContains(const c8* name, const c8* part);

// Reads everything from the file's position to its end into out; logs and returns false when
// the file is too large or cannot be read completely.
bool readRest(io::IReadFile* file, std::vector<u8>& out);

// A read cursor over bytes it does not own. Every read is checked: a read past the end
// returns zeros (or null) and clears ok().
class CByteReader {
public:
    CByteReader(const u8* data, std::size_t size) : Data(data), Size(size) {}

    bool ok() const { return Ok; }
    std::size_t size() const { return Size; }
    std::size_t pos() const { return Pos; }
    std::size_t remaining() const { return Size - Pos; }
    const u8* data() const { return Data; }

    // Moves to an absolute position; false (and not ok) past the end.
    bool seek(u64 position);
    // Skips count bytes; false (and not ok) past the end.
    bool skip(u64 count) { return seek(u64(Pos) + count); }
    // The next count bytes, or null when fewer remain.
    const u8* take(u64 count);

    u8 u8At();
    u16 le16();
    u32 le32();
    u16 be16();
    u32 be32();

private:
    const u8* Data;
    std::size_t Size;
    std::size_t Pos = 0;
    bool Ok = true;
};

} // namespace imageinput
} // namespace video
} // namespace krx
