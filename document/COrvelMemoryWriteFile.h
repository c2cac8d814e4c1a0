// COrvelMemoryWriteFile: a seekable write file that keeps its bytes in memory, for writing
// documents that are then stored elsewhere (atomically replaced files, tests, generated content).
#pragma once

#include <vector>

#include "IWriteFile.h"
#include "krxString.h"

namespace krx {
namespace io {

class COrvelMemoryWriteFile : public IWriteFile {
public:
    explicit COrvelMemoryWriteFile(const c8* name = "memory");

    // Writes at the position, growing the bytes as needed; returns the count written, 0 when
    // the file would grow beyond 2 GiB.
    s32 write(const void* buffer, u32 sizeToWrite) override;
    // Positions between 0 and the current size are accepted.
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getPos() const override { return static_cast<long>(Pos); }
    const c8* getFileName() const override { return Name.charData(); }

    const std::vector<u8>& getBytes() const { return Bytes; }
    // Moves the bytes out; the file is empty afterwards.
    std::vector<u8> takeBytes();

private:
    core::stringc Name;
    std::vector<u8> Bytes;
    size_t Pos = 0;
};

} // namespace io
} // namespace krx
