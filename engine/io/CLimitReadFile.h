// CLimitReadFile: a window of a fixed size onto another read file, starting where that file
// stood when the window was made. Positions run from 0 to the area size; reads stop at the area
// end and seeks outside the area fail. The window holds a reference to the underlying file.
#pragma once

#include "IReadFile.h"
#include "krxString.h"

namespace krx {
namespace io {

class CLimitReadFile : public IReadFile {
public:
    // alreadyOpenedFile must not be null. The area is clipped to the bytes the file holds
    // after its current position.
    CLimitReadFile(IReadFile* alreadyOpenedFile, long areaSize, const c8* name);
    ~CLimitReadFile() override;

    s32 read(void* buffer, u32 sizeToRead) override;
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getSize() const override;
    long getPos() const override;
    const c8* getFileName() const override;

private:
    core::stringc fileName_;
    long areaSize_ = 0;
    long areaStart_ = 0;
    long areaEnd_ = 0;
    IReadFile* file_;
};

} // namespace io
} // namespace krx
