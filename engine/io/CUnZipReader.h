// CUnZipReader: a folder mounted as an archive. Its files (subfolders included) are listed at
// mount time; names are matched with '/' or '\' as separators, optionally without regard to
// ASCII case and optionally by the file's base name alone.
#pragma once

#include "IFileArchive.h"
#include "krxArray.h"
#include "krxString.h"

namespace krx {
namespace io {

class CUnZipReader : public IFileArchive {
public:
    CUnZipReader(const c8* folder, bool ignoreCase, bool ignorePaths);

    // False when the folder could not be listed.
    bool isValid() const { return valid_; }

    IReadFile* openFile(const c8* fileName) override;
    s32 findFile(const c8* fileName) const override;

    u32 getFileCount() const { return entries_.size(); }

private:
    struct SEntry {
        core::stringc Key;      // name as it is matched
        core::stringc Relative; // path below the folder
    };

    core::stringc makeKey(const c8* name) const;

    core::stringc folder_;
    bool ignoreCase_;
    bool ignorePaths_;
    bool valid_ = false;
    core::array<SEntry> entries_;
};

} // namespace io
} // namespace krx
