// IFileList: a snapshot of the entries of one directory, directories first, each group sorted by
// name without regard to ASCII case.
#pragma once

#include "IReferenceCounted.h"

namespace krx {
namespace io {

class IFileList : public virtual IReferenceCounted {
public:
    virtual u32 getFileCount() const = 0;

    // Entry name, or null for an index outside the list.
    virtual const c8* getFileName(u32 index) const = 0;

    // Directory path, a separator and the entry name; null for an index outside the list.
    virtual const c8* getFullFileName(u32 index) = 0;

    // False for an index outside the list.
    virtual bool isDirectory(u32 index) const = 0;

    // Size in bytes (0 for directories and for an index outside the list).
    virtual long getFileSize(u32 index) const = 0;
};

} // namespace io
} // namespace krx
