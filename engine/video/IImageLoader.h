// IImageLoader: turns a file of one image format into an IImage. The driver asks its loaders
// in order, first by file name, then by contents.
#pragma once

#include "IImage.h"

namespace krx {
namespace io {
class IReadFile;
}
namespace video {

class IImageLoader : public virtual IReferenceCounted {
public:
    // True when the file name suggests this loader's format.
    virtual bool acceptsExtension(const c8* fileName) const = 0;
    // True when the file's contents look like this format; the position may move.
    virtual bool acceptsContent(io::IReadFile* file) const = 0;
    // A new image (owned by the caller) from the file's current position, or null.
    virtual IImage* loadImage(io::IReadFile* file) const = 0;
};

} // namespace video
} // namespace krx
