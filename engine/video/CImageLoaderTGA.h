// CImageLoaderTGA: Truevision TGA pictures: uncompressed or run-length true colour with 16,
// 24 or 32 bits per pixel.
#pragma once

#include "IImageLoader.h"

namespace krx {
namespace video {

class CImageLoaderTGA : public IImageLoader {
public:
    // The name contains ".tga" or ".TGA".
    bool acceptsExtension(const c8* fileName) const override;
    // The last 26 bytes hold the "TRUEVISION-XFILE." signature.
    bool acceptsContent(io::IReadFile* file) const override;
    // 16 bits become A1R5G5B5, 24 bits R8G8B8, 32 bits A8R8G8B8.
    IImage* loadImage(io::IReadFile* file) const override;
};

// A new TGA loader owned by the caller.
IImageLoader* createImageLoaderTGA();

} // namespace video
} // namespace krx
