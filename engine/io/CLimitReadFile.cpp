// A window onto another read file.
#include "CLimitReadFile.h"

namespace krx {
namespace io {

// Restricts reading to a byte range of another file, fixed at construction from that file's
// current position. The window keeps no position of its own: reads, seeks and getPos all go
// through the shared file. Moving that file elsewhere therefore moves the window too, and two
// windows on one file disturb each other unless each seeks before reading.
CLimitReadFile::CLimitReadFile(IReadFile* alreadyOpenedFile, long areaSize, const c8* name)
    : fileName_(name), file_(alreadyOpenedFile) {
    setDebugName("CLimitReadFile");
    file_->addReference();
    areaStart_ = file_->getPos();
    if (areaStart_ < 0)
        areaStart_ = 0;
    const long available = file_->getSize() > areaStart_ ? file_->getSize() - areaStart_ : 0;
    // Clipping comes before the sum below, so the end stays within the file: at position 900 of
    // 1000 bytes, a request for 200 gives a size of 100 and an end of 1000.
    areaSize_ = areaSize < 0 ? 0 : (areaSize > available ? available : areaSize);
    areaEnd_ = areaStart_ + areaSize_;
}

CLimitReadFile::~CLimitReadFile() { file_->releaseReference(); }

s32 CLimitReadFile::read(void* buffer, u32 sizeToRead) {
    const long pos = file_->getPos();
    // Other users of the file may have left it outside the area, so both ends are checked.
    if (pos >= areaEnd_ || pos < areaStart_)
        return 0;
    const long left = areaEnd_ - pos;
    if (static_cast<long>(sizeToRead) > left)
        sizeToRead = static_cast<u32>(left);
    return file_->read(buffer, sizeToRead);
}

bool CLimitReadFile::seek(long finalPos, bool relativeMovement) {
    const long pos = file_->getPos();
    if (relativeMovement) {
        long target;
        if (__builtin_add_overflow(pos, finalPos, &target))
            target = finalPos < 0 ? areaStart_ - 1 : areaEnd_;
        if (target > areaEnd_)
            target = areaEnd_;
        if (target < areaStart_)
            return false;
        return file_->seek(target, false);
    }
    if (finalPos < 0 || finalPos > areaSize_)
        return false;
    return file_->seek(areaStart_ + finalPos, false);
}

long CLimitReadFile::getSize() const { return areaSize_; }

long CLimitReadFile::getPos() const { return file_->getPos() - areaStart_; }

const c8* CLimitReadFile::getFileName() const { return fileName_.charData(); }

IReadFile* openFileWindow(const c8* fileName, IReadFile* alreadyOpenedFile, long areaSize) {
    if (!alreadyOpenedFile)
        return nullptr;
    return new CLimitReadFile(alreadyOpenedFile, areaSize, fileName);
}

} // namespace io
} // namespace krx
