// CFileSystem: the engine's file system over the disk and mounted archives.
#pragma once

#include "IFileArchive.h"
#include "IFileSystem.h"
#include "RefPtr.h"
#include "krxArray.h"

namespace krx {
namespace io {

// Answers file requests by walking three lists of mounted archives and then trying the disk, and
// adds path helpers built on std::filesystem. Opening and existence checks use the same order, so
// a name held by an archive hides a disk file of that name. Within one list the earliest mount
// wins, since mounting appends.
class CFileSystem : public IFileSystem {
public:
    CFileSystem();

    IReadFile* openFileForReading(const c8* fileName) override;
    IReadFile* openMemoryFile(const void* memory, long size, const c8* fileName,
                              bool deleteMemoryWhenDropped = false) override;
    IWriteFile* openFileForWriting(const c8* fileName, bool append = false) override;
    bool mountZipArchive(const c8* fileName, bool ignoreCase = true, bool ignorePaths = true) override;
    bool mountFolderArchive(const c8* fileName, bool ignoreCase = true, bool ignorePaths = true) override;
    bool mountPakArchive(const c8* fileName, bool ignoreCase = true, bool ignorePaths = true) override;
    const c8* getWorkingDirectory() override;
    bool changeWorkingDirectoryTo(const c8* directory) override;
    core::stringc getAbsolutePath(const core::stringc& fileName) const override;
    core::stringc getDirectoryPart(const core::stringc& fileName) const override;
    core::stringc getBaseName(const core::stringc& fileName, bool keepExtension = true) const override;
    IFileList* createFileList() const override;
    bool fileExists(const core::stringc& fileName) const override;
    bool fileExists(const c8* fileName) const override;

private:
    using ArchiveList = core::array<RefPtr<IFileArchive>>;

    ArchiveList zipArchives_;
    ArchiveList pakArchives_;
    ArchiveList folderArchives_;
    // Backs the pointer returned by getWorkingDirectory; the next call overwrites it, so callers
    // must copy text they want to keep.
    core::stringc workingDirectory_;
};

} // namespace io
} // namespace krx
