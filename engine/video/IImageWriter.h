// IImageWriter: writes an IImage to a file in one image format.
#pragma once

#include "IImage.h"

namespace krx {
namespace io {
class IWriteFile;
}
namespace video {

class IImageWriter : public virtual IReferenceCounted {
public:
    // True when the file name asks for this writer's format.
    virtual bool acceptsExtension(const c8* fileName) const = 0;
    // Writes image to file; param is format specific (e.g. a quality); false on failure.
    virtual bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const = 0;
};

} // namespace video
} // namespace krx
