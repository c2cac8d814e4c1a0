// CReadFile: a read file over a disk file opened in binary mode.
#pragma once

#include "IReadFile.h"
#include "krxFileStream.h"
#include "krxString.h"

namespace krx {
namespace io {

class CReadFile : public IReadFile {
public:
    // Opens fileName; an empty name opens nothing. Check isOpen() before use.
    explicit CReadFile(const c8* fileName);

    s32 read(void* buffer, u32 sizeToRead) override;
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getSize() const override;
    long getPos() const override;
    const c8* getFileName() const override;

    virtual bool isOpen() const;

private:
    detail::StreamPtr file_;
    long fileSize_ = 0;
    core::stringc fileName_;
};

} // namespace io
} // namespace krx
