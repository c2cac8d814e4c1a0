// The list of built-in image loaders and writers. Each format's loader lives in a file of its
// own and is added here through its factory.
#include "krxImageCodecs.h"

namespace krx {
namespace video {

std::vector<IImageLoader*> createBuiltInImageLoaders() {
    std::vector<IImageLoader*> loaders;
    return loaders;
}

std::vector<IImageWriter*> createBuiltInImageWriters() {
    std::vector<IImageWriter*> writers;
    return writers;
}

} // namespace video
} // namespace krx
