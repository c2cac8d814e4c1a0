// CImageLoaderJPG: JPEG pictures decoded by libjpeg from memory into RGB rows.
#pragma once

#include "IImageLoader.h"

namespace krx {
namespace video {

class CImageLoaderJPG : public IImageLoader {
public:
    // The name contains ".jpg".
    bool acceptsExtension(const c8* fileName) const override;
    // The four bytes at offset 6 are "JFIF".
    bool acceptsContent(io::IReadFile* file) const override;
    // An R8G8B8 image.
    IImage* loadImage(io::IReadFile* file) const override;
};

// A new JPG loader owned by the caller.
IImageLoader* createImageLoaderJPG();

} // namespace video
} // namespace krx
