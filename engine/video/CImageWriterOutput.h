// Shared by the image writers: the checks every writer makes on its arguments, whole-buffer
// writes to the engine's write file, one image row converted to a byte layout, and the one
// failure line a writer logs (naming the file and the cause).
#pragma once

#include <vector>

#include "IImage.h"
#include "IWriteFile.h"

namespace krx {
namespace video {
namespace imageoutput {

// Logs "<writer>: <cause>: <file name>" as an error; always returns false.
bool fail(const c8* writer, const c8* cause, const io::IWriteFile* file);

// True when image and file can be written: both present, a known colour format, pixels to
// read and no side beyond maxSide. Otherwise logs the cause and returns false.
bool checkArguments(const c8* writer, IImage* image, io::IWriteFile* file, s64 maxSide);

// Writes all bytes; false when the file took fewer.
bool writeAll(io::IWriteFile* file, const void* data, size_t size);

// Row y of image converted to format (R8G8B8: red, green, blue bytes; A8R8G8B8: SColor words).
void convertRow(IImage* image, s32 y, ECOLOR_FORMAT format, std::vector<u8>& row);

// True when the extension after the last '.' of fileName equals extension ("png"), in any case.
bool hasExtension(const c8* fileName, const c8* extension);

} // namespace imageoutput
} // namespace video
} // namespace krx
