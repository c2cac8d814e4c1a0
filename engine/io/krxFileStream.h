// Private helpers of the disk files: a C stream owner and an open function that refuses
// directories (which the C runtime on Linux would open as files of nonsense size).
#pragma once

#include <cstdio>
#include <memory>

#include "krxTypes.h"

namespace krx {
namespace io {
namespace detail {

struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using StreamPtr = std::unique_ptr<std::FILE, StreamCloser>;

// Opens a regular file (or device) in the given mode; null for empty names, directories and
// failures.
StreamPtr openStream(const c8* fileName, const c8* mode);

// Size of the stream found by seeking to its end and back to the start; 0 when the stream
// cannot seek.
long streamSize(std::FILE* stream);

// Clamps a request size to what an s32 result can report.
inline u32 clampTransferSize(u32 size) { return size > 0x7FFFFFFFu ? 0x7FFFFFFFu : size; }

} // namespace detail
} // namespace io
} // namespace krx
