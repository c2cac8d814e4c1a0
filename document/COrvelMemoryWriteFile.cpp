// The in-memory write file.
#include "COrvelMemoryWriteFile.h"

#include <cstring>
#include <limits>

namespace krx {
namespace io {

// Keeps a byte vector and a position: write overwrites or extends the bytes from the position and
// moves it on, seek moves it within the bytes, and takeBytes hands the bytes out and starts again
// from nothing.
COrvelMemoryWriteFile::COrvelMemoryWriteFile(const c8* name) : Name(name ? name : "") {
    setDebugName("COrvelMemoryWriteFile");
}

s32 COrvelMemoryWriteFile::write(const void* buffer, u32 sizeToWrite) {
    if (!buffer || sizeToWrite == 0)
        return 0;
    constexpr size_t limit = static_cast<size_t>(std::numeric_limits<s32>::max());
    // Compares by subtraction so that no sum can overflow; the first test keeps the subtraction
    // from going below zero.
    if (sizeToWrite > limit || Pos > limit - sizeToWrite)
        return 0;
    if (Pos + sizeToWrite > Bytes.size())
        Bytes.resize(Pos + sizeToWrite);
    std::memcpy(Bytes.data() + Pos, buffer, sizeToWrite);
    Pos += sizeToWrite;
    return static_cast<s32>(sizeToWrite);
}

bool COrvelMemoryWriteFile::seek(long finalPos, bool relativeMovement) {
    const long target = relativeMovement ? static_cast<long>(Pos) + finalPos : finalPos;
    if (target < 0 || static_cast<size_t>(target) > Bytes.size())
        return false;
    Pos = static_cast<size_t>(target);
    return true;
}

std::vector<u8> COrvelMemoryWriteFile::takeBytes() {
    std::vector<u8> out;
    out.swap(Bytes);
    // The position has to go back with the bytes, or it would lie beyond the end of the now empty
    // file.
    Pos = 0;
    return out;
}

} // namespace io
} // namespace krx
