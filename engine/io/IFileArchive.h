// IFileArchive: a container of named files that the file system asks before the disk
// (zip, pak and folder archives).
#pragma once

#include "IReadFile.h"

namespace krx {
namespace io {

class IFileArchive : public virtual IReferenceCounted {
public:
    // A new read file for the named entry, or null when the archive does not hold it.
    virtual IReadFile* openFile(const c8* fileName) = 0;

    // Index of the named entry, or -1.
    virtual s32 findFile(const c8* fileName) const = 0;
};

} // namespace io
} // namespace krx
