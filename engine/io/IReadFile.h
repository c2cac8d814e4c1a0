// IReadFile: a readable, seekable stream of bytes (a disk file, a window onto another file or a
// block of memory), plus the factory functions that create the standard ones.
#pragma once

#include "IReferenceCounted.h"

namespace krx {
namespace io {

class IReadFile : public virtual IReferenceCounted {
public:
    // Reads up to sizeToRead bytes into buffer; returns the number read (0 at the end or on error).
    virtual s32 read(void* buffer, u32 sizeToRead) = 0;

    // Moves to finalPos from the start, or by finalPos from the current position when
    // relativeMovement is true; false (and no move) when the target is not allowed.
    virtual bool seek(long finalPos, bool relativeMovement = false) = 0;

    // Size in bytes.
    virtual long getSize() const = 0;

    // Current position from the start.
    virtual long getPos() const = 0;

    // The name given at creation.
    virtual const c8* getFileName() const = 0;
};

// Opens a disk file for reading; null when it cannot be opened (or is a directory).
IReadFile* createReadFile(const c8* fileName);

// A window of areaSize bytes onto alreadyOpenedFile, starting at that file's current position;
// the window holds a reference to the file. Null when alreadyOpenedFile is null.
IReadFile* openFileWindow(const c8* fileName, IReadFile* alreadyOpenedFile, long areaSize);

// A read file over size bytes of memory; with deleteMemoryWhenDropped the memory, which must
// come from new[] of a byte type, is freed with delete[] when the file is destroyed.
// Null when memory is null.
IReadFile* openMemoryFile(const void* memory, long size, const c8* fileName, bool deleteMemoryWhenDropped);

} // namespace io
} // namespace krx
