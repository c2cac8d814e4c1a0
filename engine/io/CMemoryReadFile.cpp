// A read file over memory.
#include "CMemoryReadFile.h"

#include <cstring>

namespace krx {
namespace io {

// Serves reads by copying from a caller's block, which is referenced and not duplicated, so
// unowned memory must outlive this object. Null memory or a negative length gives an empty file.
// Reads and seeks keep the position between 0 and the length, which is what makes the pointer
// arithmetic in read valid.
CMemoryReadFile::CMemoryReadFile(const void* memory, long length, const c8* fileName, bool deleteMemoryWhenDropped)
    : buffer_(static_cast<const u8*>(memory)), length_(memory && length > 0 ? length : 0), fileName_(fileName),
      deleteMemoryWhenDropped_(deleteMemoryWhenDropped) {
    setDebugName("CMemoryReadFile");
}

CMemoryReadFile::~CMemoryReadFile() {
    if (deleteMemoryWhenDropped_)
        delete[] buffer_;
}

s32 CMemoryReadFile::read(void* buffer, u32 sizeToRead) {
    const long left = length_ - position_;
    long amount = static_cast<long>(sizeToRead);
    if (amount > left)
        amount = left;
    // Covers the end of the block, a zero request and a null target; the position does not move.
    if (amount <= 0 || !buffer)
        return 0;
    // The count is returned as s32, so larger requests are cut and the caller must read again for
    // the rest.
    if (amount > 0x7FFFFFFF)
        amount = 0x7FFFFFFF;
    std::memcpy(buffer, buffer_ + position_, static_cast<size_t>(amount));
    position_ += amount;
    return static_cast<s32>(amount);
}

bool CMemoryReadFile::seek(long finalPos, bool relativeMovement) {
    long target = finalPos;
    // The sum is checked before use because signed overflow is undefined; on failure position_ is
    // untouched.
    if (relativeMovement && __builtin_add_overflow(position_, finalPos, &target))
        return false;
    // A target equal to length_ is allowed: it is the end position, where read returns 0.
    if (target < 0 || target > length_)
        return false;
    position_ = target;
    return true;
}

long CMemoryReadFile::getSize() const { return length_; }

long CMemoryReadFile::getPos() const { return position_; }

const c8* CMemoryReadFile::getFileName() const { return fileName_.charData(); }

IReadFile* openMemoryFile(const void* memory, long size, const c8* fileName, bool deleteMemoryWhenDropped) {
    if (!memory)
        return nullptr;
    return new CMemoryReadFile(memory, size, fileName, deleteMemoryWhenDropped);
}

} // namespace io
} // namespace krx
