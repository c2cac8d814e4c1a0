// CImageWriterBMP: writes images as uncompressed 24-bit BMP files (rows bottom-up, blue, green,
// red, padded to four bytes). Alpha is not kept.
#pragma once

#include "IImageWriter.h"

namespace krx {
namespace video {

class CImageWriterBMP : public IImageWriter {
public:
    // The extension after the last '.' is "bmp" in any case.
    bool acceptsExtension(const c8* fileName) const override;
    // param is not used. False (with one logged line) when the image cannot be written.
    bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const override;
};

// A new BMP writer owned by the caller.
IImageWriter* createImageWriterBMP();

} // namespace video
} // namespace krx
