// CImageLoaderPPM: Netpbm pictures: P1 to P6 bitmaps, grey maps and colour maps in text or
// binary form.
#pragma once

#include "IImageLoader.h"

namespace krx {
namespace video {

class CImageLoaderPPM : public IImageLoader {
public:
    // The name contains ".ppm", ".pgm" or ".pbm".
    bool acceptsExtension(const c8* fileName) const override;
    // The file starts with "P" and a digit from 1 to 6.
    bool acceptsContent(io::IReadFile* file) const override;
    // An A8R8G8B8 image.
    IImage* loadImage(io::IReadFile* file) const override;
};

// A new PPM loader owned by the caller.
IImageLoader* createImageLoaderPPM();

} // namespace video
} // namespace krx
