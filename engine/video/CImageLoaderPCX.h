// CImageLoaderPCX: ZSoft PCX pictures: run-length data with 1, 4 or 8 bits per pixel,
// palettes and three-plane RGB.
#pragma once

#include "IImageLoader.h"

namespace krx {
namespace video {

class CImageLoaderPCX : public IImageLoader {
public:
    // The name contains ".PCX" or ".pcx".
    bool acceptsExtension(const c8* fileName) const override;
    // The first byte is 0x0A.
    bool acceptsContent(io::IReadFile* file) const override;
    // Palette images become A1R5G5B5, three-plane images R8G8B8.
    IImage* loadImage(io::IReadFile* file) const override;
};

// A new PCX loader owned by the caller.
IImageLoader* createImageLoaderPCX();

} // namespace video
} // namespace krx
