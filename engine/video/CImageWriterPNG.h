// CImageWriterPNG: writes images as 8-bit PNG through libpng over the engine's write file:
// RGBA for formats with alpha (A8R8G8B8, A1R5G5B5), RGB otherwise.
#pragma once

#include "IImageWriter.h"

namespace krx {
namespace video {

class CImageWriterPNG : public IImageWriter {
public:
    // The extension after the last '.' is "png" in any case.
    bool acceptsExtension(const c8* fileName) const override;
    // param is not used. False (with one logged line) when the image cannot be written.
    bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const override;
};

// A new PNG writer owned by the caller.
IImageWriter* createImageWriterPNG();

} // namespace video
} // namespace krx
