// A folder mounted as an archive.
#include "CUnZipReader.h"

#include <filesystem>
#include <system_error>

namespace krx {
namespace io {

namespace fs = std::filesystem;

// Lists a folder tree once at mount time and answers lookups from that list. Stored names and
// requested names both pass through makeKey, so they compare equal under the same options. Files
// added later are not found, and a listed file deleted since then fails only when it is opened.
CUnZipReader::CUnZipReader(const c8* folder, bool ignoreCase, bool ignorePaths)
    : folder_(folder), ignoreCase_(ignoreCase), ignorePaths_(ignorePaths) {
    setDebugName("CUnZipReader");
    if (folder_.empty())
        return;
    std::error_code ec;
    const fs::path root(folder_.charData());
    if (!fs::is_directory(root, ec))
        return;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code entryError;
        // Folders, other non-regular entries and entries whose type cannot be read are skipped
        // without ending the walk.
        if (!it->is_regular_file(entryError))
            continue;
        SEntry entry;
        entry.Relative = it->path().lexically_relative(root).generic_string().c_str();
        entry.Key = makeKey(entry.Relative.charData());
        entries_.push_back(entry);
    }
    // An error during the walk makes the reader invalid even if entries were gathered; an empty
    // folder is valid.
    valid_ = !ec;
}

core::stringc CUnZipReader::makeKey(const c8* name) const {
    core::stringc key(name);
    // Separators are unified first, since the later steps look only for '/'. With both options on,
    // ".\Maps\Town.BSP" becomes "./Maps/Town.BSP", "Maps/Town.BSP", "Town.BSP" and finally
    // "town.bsp".
    key.replace('\\', '/');
    while (key.size() >= 2 && key[0] == '.' && key[1] == '/')
        key = key.substring(2, static_cast<s32>(key.size()) - 2);
    if (ignorePaths_) {
        const s32 slash = key.findLast('/');
        if (slash >= 0)
            key = key.substring(slash + 1, static_cast<s32>(key.size()) - slash - 1);
    }
    if (ignoreCase_)
        key.toLowerCase();
    return key;
}

s32 CUnZipReader::findFile(const c8* fileName) const {
    if (!fileName || !fileName[0])
        return -1;
    const core::stringc key = makeKey(fileName);
    for (u32 i = 0; i < entries_.size(); ++i) {
        // Different files can share a key, for example the same base name in two subfolders; the
        // first one listed wins, and directory order is unspecified.
        if (entries_[i].Key == key)
            return static_cast<s32>(i);
    }
    return -1;
}

IReadFile* CUnZipReader::openFile(const c8* fileName) {
    const s32 index = findFile(fileName);
    if (index < 0)
        return nullptr;
    core::stringc path(folder_);
    if (path.lastChar() != '/')
        path += '/';
    // Uses Relative because Key may have lost its folders and letter case.
    path += entries_[static_cast<u32>(index)].Relative;
    return createReadFile(path.charData());
}

} // namespace io
} // namespace krx
