// Directory listing through the standard file-system library.
#include "CFileList.h"

#include <filesystem>
#include <system_error>

namespace krx {
namespace io {

namespace fs = std::filesystem;

// Takes a snapshot of one directory at construction; later changes on disk do not show. Failures
// raise no error to the caller: a path that is empty or not a directory gives an empty list, and
// queries outside the list return null, false or 0.
CFileList::CFileList() {
    setDebugName("CFileList");
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (!ec)
        path_ = cwd.string().c_str();
    scan();
}

CFileList::CFileList(const core::stringc& directory) : path_(directory) {
    setDebugName("CFileList");
    scan();
}

void CFileList::scan() {
    if (path_.empty())
        return;
    std::error_code ec;
    const fs::path dir(path_.charData());
    if (!fs::is_directory(dir, ec))
        return;

    // The directory iterator skips these two entries, so they are added by hand.
    SFileListEntry entry;
    entry.IsDirectory = true;
    entry.Name = ".";
    files_.push_back(entry);
    entry.Name = "..";
    files_.push_back(entry);

    fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    // An error while advancing ends the loop and keeps the entries gathered so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        SFileListEntry e;
        e.Name = it->path().filename().string().c_str();
        // Separate from ec, so one unreadable entry does not stop the listing.
        std::error_code entryError;
        e.IsDirectory = it->is_directory(entryError);
        if (!e.IsDirectory) {
            const std::uintmax_t size = it->file_size(entryError);
            e.Size = entryError ? 0 : static_cast<long>(size);
        }
        files_.push_back(e);
    }
    // Has to follow the last insertion, because callers address entries by index.
    files_.sort();
}

u32 CFileList::getFileCount() const { return files_.size(); }

const c8* CFileList::getFileName(u32 index) const {
    return index < files_.size() ? files_[index].Name.charData() : nullptr;
}

// Builds the path once and keeps it in the entry: "/tmp" and "a.txt" give "/tmp/a.txt", while a
// directory already ending in a slash gets no second one.
const c8* CFileList::getFullFileName(u32 index) {
    if (index >= files_.size())
        return nullptr;
    SFileListEntry& entry = files_[index];
    if (entry.FullName.empty()) {
        entry.FullName = path_;
        if (path_.lastChar() != '/')
            entry.FullName += '/';
        entry.FullName += entry.Name;
    }
    return entry.FullName.charData();
}

bool CFileList::isDirectory(u32 index) const { return index < files_.size() && files_[index].IsDirectory; }

// A result of 0 can also mean a directory, an unreadable size or an index outside the list.
long CFileList::getFileSize(u32 index) const { return index < files_.size() ? files_[index].Size : 0; }

} // namespace io
} // namespace krx
