// CWriteFile: a write file over a disk file opened in binary mode, appending or truncating.
#pragma once

#include "IWriteFile.h"
#include "krxFileStream.h"
#include "krxString.h"

namespace krx {
namespace io {

class CWriteFile : public IWriteFile {
public:
    // Opens fileName ("ab" when append, else "wb"); an empty name opens nothing.
    CWriteFile(const c8* fileName, bool append);

    s32 write(const void* buffer, u32 sizeToWrite) override;
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getPos() const override;
    const c8* getFileName() const override;

    bool isOpen() const;

    // Size of the file when it was opened.
    long getSizeAtOpen() const { return fileSize_; }

private:
    core::stringc fileName_;
    detail::StreamPtr file_;
    long fileSize_ = 0;
};

} // namespace io
} // namespace krx
