// CImageLoaderBMP: Windows bitmaps with 1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed or
// with 4- and 8-bit run-length compression.
#pragma once

#include "IImageLoader.h"

namespace krx {
namespace video {

class CImageLoaderBMP : public IImageLoader {
public:
    // The name contains ".bmp".
    bool acceptsExtension(const c8* fileName) const override;
    // The file starts with "BM".
    bool acceptsContent(io::IReadFile* file) const override;
    // 1, 4, 8 and 16 bits become A1R5G5B5, 24 bits R8G8B8, 32 bits A8R8G8B8.
    IImage* loadImage(io::IReadFile* file) const override;
};

// A new BMP loader owned by the caller.
IImageLoader* createImageLoaderBMP();

} // namespace video
} // namespace krx
