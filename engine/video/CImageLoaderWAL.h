// CImageLoaderWAL: WAL textures: the first mip level as 8-bit indices into the engine's
// built-in palette.
#pragma once

#include "IImageLoader.h"

namespace krx {
namespace video {

class CImageLoaderWAL : public IImageLoader {
public:
    // The name contains ".wal".
    bool acceptsExtension(const c8* fileName) const override;
    // Never: the format has no signature.
    bool acceptsContent(io::IReadFile* file) const override;
    // An A1R5G5B5 image, every pixel opaque.
    IImage* loadImage(io::IReadFile* file) const override;
};

// A new WAL loader owned by the caller.
IImageLoader* createImageLoaderWAL();

// The built-in palette: 256 colours as 0x00RRGGBB.
const u32* getWalPalette();

} // namespace video
} // namespace krx
