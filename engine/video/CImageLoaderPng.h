// CImageLoaderPng: PNG pictures decoded by libpng through a read callback over the engine's
// read file.
#pragma once

#include "IImageLoader.h"

namespace krx {
namespace video {

class CImageLoaderPng : public IImageLoader {
public:
    // The extension after the last "." is ".png" or ".PNG".
    bool acceptsExtension(const c8* fileName) const override;
    // The file starts with the 8-byte PNG signature.
    bool acceptsContent(io::IReadFile* file) const override;
    // R8G8B8, or A8R8G8B8 when the picture has alpha or a transparency chunk.
    IImage* loadImage(io::IReadFile* file) const override;
};

// A new PNG loader owned by the caller.
IImageLoader* createImageLoaderPNG();

} // namespace video
} // namespace krx
