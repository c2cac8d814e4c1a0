// CImageLoaderPSD: Photoshop documents: the merged 8-bit RGB image, raw or with run-length
// rows, with alpha when a fourth channel exists.
#pragma once

#include "IImageLoader.h"

namespace krx {
namespace video {

class CImageLoaderPSD : public IImageLoader {
public:
    // The name contains ".psd".
    bool acceptsExtension(const c8* fileName) const override;
    // The file starts with "8BPS".
    bool acceptsContent(io::IReadFile* file) const override;
    // An A8R8G8B8 image of the merged channels.
    IImage* loadImage(io::IReadFile* file) const override;
};

// A new PSD loader owned by the caller.
IImageLoader* createImageLoaderPSD();

} // namespace video
} // namespace krx
