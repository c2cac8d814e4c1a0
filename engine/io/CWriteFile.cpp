// Disk write file over a C stream.
#include "CWriteFile.h"

namespace krx {
namespace io {

// Wraps a C stream opened for truncating or appending; on failure the stream stays null and
// createWriteFile returns null. Measuring the size leaves the position at the start, but append
// mode still writes at the end of the file.
CWriteFile::CWriteFile(const c8* fileName, bool append) : fileName_(fileName) {
    setDebugName("CWriteFile");
    file_ = detail::openStream(fileName, append ? "ab" : "wb");
    if (file_)
        fileSize_ = detail::streamSize(file_.get());
}

s32 CWriteFile::write(const void* buffer, u32 sizeToWrite) {
    if (!file_ || !buffer)
        return 0;
    // The stream buffers data, so the count does not prove that the bytes have reached the disk;
    // closing the stream flushes them.
    return static_cast<s32>(std::fwrite(buffer, 1, detail::clampTransferSize(sizeToWrite), file_.get()));
}

bool CWriteFile::seek(long finalPos, bool relativeMovement) {
    if (!file_)
        return false;
    // In append mode a seek does not redirect writes: the C library moves to the end before each
    // one.
    return std::fseek(file_.get(), finalPos, relativeMovement ? SEEK_CUR : SEEK_SET) == 0;
}

long CWriteFile::getPos() const { return file_ ? std::ftell(file_.get()) : 0; }

const c8* CWriteFile::getFileName() const { return fileName_.charData(); }

bool CWriteFile::isOpen() const { return file_ != nullptr; }

IWriteFile* createWriteFile(const c8* fileName, bool append) {
    CWriteFile* file = new CWriteFile(fileName, append);
    if (file->isOpen())
        return file;
    file->releaseReference();
    return nullptr;
}

} // namespace io
} // namespace krx
