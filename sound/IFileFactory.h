// IFileFactory: opens sound files by name for the engine; applications add their own (for
// example to read from archives) in front of the default one.
#pragma once

#include "IReadFile.h"
#include "IRefCounted.h"

namespace sonvale {

class IFileFactory : public IRefCounted {
public:
    // A new read file (owned by the caller) or null when this factory cannot open the name.
    virtual krx::io::IReadFile* createFileReader(const c8* fileName) = 0;
};

} // namespace sonvale
