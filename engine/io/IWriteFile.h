// IWriteFile: a writable, seekable byte stream, plus the factory of the disk write file.
#pragma once

#include "IReferenceCounted.h"

namespace krx {
namespace io {

class IWriteFile : public virtual IReferenceCounted {
public:
    // Writes sizeToWrite bytes from buffer; returns the number written.
    virtual s32 write(const void* buffer, u32 sizeToWrite) = 0;

    // As IReadFile::seek.
    virtual bool seek(long finalPos, bool relativeMovement = false) = 0;

    virtual long getPos() const = 0;

    // The name given at creation.
    virtual const c8* getFileName() const = 0;
};

// Opens a disk file for writing, appending to it or truncating it; null when it cannot be opened.
IWriteFile* createWriteFile(const c8* fileName, bool append);

} // namespace io
} // namespace krx
