// CFileList: the entries of a directory, "." and ".." included, listed once at creation.
#pragma once

#include "IFileList.h"
#include "krxArray.h"
#include "krxString.h"

namespace krx {
namespace io {

class CFileList : public IFileList {
public:
    // Lists the current working directory.
    CFileList();

    // Lists the given directory.
    explicit CFileList(const core::stringc& directory);

    u32 getFileCount() const override;
    const c8* getFileName(u32 index) const override;
    const c8* getFullFileName(u32 index) override;
    bool isDirectory(u32 index) const override;
    long getFileSize(u32 index) const override;

    // The listed directory.
    const c8* getPath() const { return path_.charData(); }

private:
    struct SFileListEntry {
        core::stringc Name;
        core::stringc FullName; // filled on first request
        long Size = 0;
        bool IsDirectory = false;

        // Directories first, then by name ignoring ASCII case.
        bool operator<(const SFileListEntry& other) const {
            if (IsDirectory != other.IsDirectory)
                return IsDirectory;
            return Name.lessIgnoringCase(other.Name);
        }
    };

    void scan();

    core::stringc path_;
    core::array<SFileListEntry> files_;
};

} // namespace io
} // namespace krx
