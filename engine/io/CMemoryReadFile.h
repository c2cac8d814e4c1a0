// CMemoryReadFile: a read file over a block of memory, which it may own (freed with delete[]).
#pragma once

#include "IReadFile.h"
#include "krxString.h"

namespace krx {
namespace io {

class CMemoryReadFile : public IReadFile {
public:
    // memory holds length bytes; with deleteMemoryWhenDropped it must come from new[] of a byte
    // type and is freed by the destructor.
    CMemoryReadFile(const void* memory, long length, const c8* fileName, bool deleteMemoryWhenDropped);
    ~CMemoryReadFile() override;

    s32 read(void* buffer, u32 sizeToRead) override;
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getSize() const override;
    long getPos() const override;
    const c8* getFileName() const override;

private:
    const u8* buffer_;
    long length_;
    long position_ = 0;
    core::stringc fileName_;
    bool deleteMemoryWhenDropped_;
};

} // namespace io
} // namespace krx
