// CImageWriterPPM: writes images as binary Netpbm colour maps ("P6", maximum 255, red, green,
// blue bytes). Alpha is not kept.
#pragma once

#include "IImageWriter.h"

namespace krx {
namespace video {

class CImageWriterPPM : public IImageWriter {
public:
    // The extension after the last '.' is "ppm" in any case.
    bool acceptsExtension(const c8* fileName) const override;
    // param is not used. False (with one logged line) when the image cannot be written.
    bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const override;
};

// A new PPM writer owned by the caller.
IImageWriter* createImageWriterPPM();

} // namespace video
} // namespace krx
