// The built-in image loaders and writers, in the order the driver asks them.
#pragma once

#include <vector>

#include "IImageLoader.h"
#include "IImageWriter.h"

namespace krx {
namespace video {

// New loaders (each owned by the caller) for BMP, JPEG, TGA, PSD, PCX, PNG, WAL and PPM, in
// that order, for the formats built into this engine.
std::vector<IImageLoader*> createBuiltInImageLoaders();

// New writers (each owned by the caller) for BMP, PNG and PPM, in the order they are asked.
std::vector<IImageWriter*> createBuiltInImageWriters();

} // namespace video
} // namespace krx
