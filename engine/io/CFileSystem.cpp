// The engine's file system: archives first, then the disk through the standard library.
#include "CFileSystem.h"

#include <filesystem>
#include <system_error>

#include "CFileList.h"
#include "CUnZipReader.h"
#include "krxFileStream.h"

namespace krx {
namespace io {

namespace fs = std::filesystem;

namespace {

// Position of the last '/' or '\', -1 when there is none.
s32 lastSeparator(const core::stringc& name) {
    // Both searches are needed because a name may mix separators: in "a\b/c" the slash is at 3 and
    // the backslash at 1, so 3 is returned.
    const s32 slash = name.findLast('/');
    const s32 backslash = name.findLast('\\');
    return slash > backslash ? slash : backslash;
}

} // namespace

CFileSystem::CFileSystem() { setDebugName("CFileSystem"); }

IReadFile* CFileSystem::openFileForReading(const c8* fileName) {
    if (!fileName || !fileName[0])
        return nullptr;
    for (const ArchiveList* list : {&zipArchives_, &pakArchives_, &folderArchives_}) {
        for (const RefPtr<IFileArchive>& archive : *list) {
            // The first archive that yields a file ends the search; a null only moves on to the
            // next archive.
            if (IReadFile* file = archive->openFile(fileName))
                return file;
        }
    }
    // If getAbsolutePath fails, its empty string reaches openStream, which refuses empty names, so
    // the caller gets null.
    return createReadFile(getAbsolutePath(fileName).charData());
}

IReadFile* CFileSystem::openMemoryFile(const void* memory, long size, const c8* fileName,
                                       bool deleteMemoryWhenDropped) {
    // The io:: qualifier is essential: an unqualified call would find this member function and
    // recurse without end.
    return io::openMemoryFile(memory, size, fileName, deleteMemoryWhenDropped);
}

IWriteFile* CFileSystem::openFileForWriting(const c8* fileName, bool append) {
    return createWriteFile(fileName, append);
}

bool CFileSystem::mountZipArchive(const c8*, bool, bool) { return false; }

bool CFileSystem::mountPakArchive(const c8*, bool, bool) { return false; }

bool CFileSystem::mountFolderArchive(const c8* fileName, bool ignoreCase, bool ignorePaths) {
    RefPtr<CUnZipReader> reader = adoptRef(new CUnZipReader(fileName, ignoreCase, ignorePaths));
    // Checked before the push, so a folder that could not be fully listed does not join the
    // search.
    if (!reader->isValid())
        return false;
    folderArchives_.push_back(RefPtr<IFileArchive>(reader));
    return true;
}

const c8* CFileSystem::getWorkingDirectory() {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    // The string made by cwd.string() lives only until this statement ends; returning its c_str()
    // directly would leave the caller a dangling pointer, hence the member.
    workingDirectory_ = ec ? "" : cwd.string().c_str();
    return workingDirectory_.charData();
}

bool CFileSystem::changeWorkingDirectoryTo(const c8* directory) {
    if (!directory || !directory[0])
        return false;
    std::error_code ec;
    // The working directory belongs to the whole process, so this changes how relative names
    // resolve everywhere in it.
    fs::current_path(fs::path(directory), ec);
    return !ec;
}

core::stringc CFileSystem::getAbsolutePath(const core::stringc& fileName) const {
    if (fileName.empty())
        return core::stringc();
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(fileName.charData()), ec);
    if (ec)
        return core::stringc();
    // Normalising works on the text alone: "/data/maps/../a.txt" becomes "/data/a.txt" whether or
    // not the file exists, and symbolic links are not followed.
    return core::stringc(absolute.lexically_normal().string().c_str());
}

core::stringc CFileSystem::getDirectoryPart(const core::stringc& fileName) const {
    const s32 separator = lastSeparator(fileName);
    if (separator < 0)
        return core::stringc(".");
    return fileName.substring(0, separator);
}

core::stringc CFileSystem::getBaseName(const core::stringc& fileName, bool keepExtension) const {
    const s32 separator = lastSeparator(fileName);
    s32 end = static_cast<s32>(fileName.size());
    if (!keepExtension) {
        const s32 dot = fileName.findLast('.');
        // A dot before the last separator belongs to a folder. In "dir.v1/readme" the dot is at 3
        // and the separator at 6, so nothing is cut; in "a/b.tar.gz" the dot at 7 ends the name,
        // giving "b.tar".
        if (dot > separator)
            end = dot;
    }
    return fileName.substring(separator + 1, end - separator - 1);
}

IFileList* CFileSystem::createFileList() const { return new CFileList(); }

bool CFileSystem::fileExists(const core::stringc& fileName) const { return fileExists(fileName.charData()); }

bool CFileSystem::fileExists(const c8* fileName) const {
    if (!fileName || !fileName[0])
        return false;
    for (const ArchiveList* list : {&zipArchives_, &pakArchives_, &folderArchives_}) {
        for (const RefPtr<IFileArchive>& archive : *list) {
            if (archive->findFile(fileName) >= 0)
                return true;
        }
    }
    // The disk test really opens the file; the temporary stream owner closes it again when the
    // statement ends.
    return detail::openStream(fileName, "rb") != nullptr;
}

IFileSystem* createFileSystem() { return new CFileSystem(); }

core::stringc getRelativePath(const core::stringc& target, const core::stringc& baseDirectory) {
    std::error_code ec;
    // fs::relative resolves symbolic links in the existing parts of both paths before comparing
    // them. Without links, "/data/maps/a.bsp" against "/data/tex" gives "../maps/a.bsp".
    const fs::path relative = fs::relative(fs::path(target.charData()), fs::path(baseDirectory.charData()), ec);
    if (ec || relative.empty())
        return target;
    core::stringc result(relative.generic_string().c_str());
    result.replace('\\', '/');
    // The size test guards the two index reads and leaves a lone "." (target equal to base) as it
    // is.
    while (result.size() >= 2 && result[0] == '.' && result[1] == '/')
        result = result.substring(2, static_cast<s32>(result.size()) - 2);
    return result;
}

} // namespace io
} // namespace krx
