// Disk read file over a C stream.
#include "CReadFile.h"

namespace krx {
namespace io {

// Wraps a C stream whose owner closes it on destruction. The constructor cannot report failure, so
// it leaves the stream null and createReadFile turns that into a null result. The size is measured
// once, at opening, and does not follow later changes to the file.
CReadFile::CReadFile(const c8* fileName) : fileName_(fileName) {
    setDebugName("CReadFile");
    file_ = detail::openStream(fileName, "rb");
    if (file_)
        fileSize_ = detail::streamSize(file_.get());
}

s32 CReadFile::read(void* buffer, u32 sizeToRead) {
    if (!file_ || !buffer)
        return 0;
    return static_cast<s32>(std::fread(buffer, 1, detail::clampTransferSize(sizeToRead), file_.get()));
}

bool CReadFile::seek(long finalPos, bool relativeMovement) {
    if (!file_)
        return false;
    // The target is not compared with fileSize_; the C library alone decides whether the move
    // succeeds.
    return std::fseek(file_.get(), finalPos, relativeMovement ? SEEK_CUR : SEEK_SET) == 0;
}

long CReadFile::getSize() const { return fileSize_; }

long CReadFile::getPos() const { return file_ ? std::ftell(file_.get()) : 0; }

const c8* CReadFile::getFileName() const { return fileName_.charData(); }

bool CReadFile::isOpen() const { return file_ != nullptr; }

IReadFile* createReadFile(const c8* fileName) {
    CReadFile* file = new CReadFile(fileName);
    if (file->isOpen())
        return file;
    file->releaseReference();
    return nullptr;
}

} // namespace io
} // namespace krx
