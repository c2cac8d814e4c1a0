// IFileSystem: opens read and write files by name (asking mounted archives before the disk),
// resolves names against the working directory, splits paths and lists directories.
#pragma once

#include "IFileList.h"
#include "IReadFile.h"
#include "IWriteFile.h"
#include "krxString.h"

namespace krx {
namespace io {

class IFileSystem : public virtual IReferenceCounted {
public:
    // A new read file: the first mounted archive (zip, then pak, then folder archives) that holds
    // the name, else the disk file at the absolute form of the name; null when none opens.
    virtual IReadFile* openFileForReading(const c8* fileName) = 0;

    // A read file over memory (see io::openMemoryFile); null when memory is null.
    virtual IReadFile* openMemoryFile(const void* memory, long size, const c8* fileName,
                                      bool deleteMemoryWhenDropped = false) = 0;

    // A new disk write file; null when it cannot be opened.
    virtual IWriteFile* openFileForWriting(const c8* fileName, bool append = false) = 0;

    // Mount archives searched by openFileForReading and fileExists; false when the archive
    // cannot be read.
    virtual bool mountZipArchive(const c8* fileName, bool ignoreCase = true, bool ignorePaths = true) = 0;
    virtual bool mountFolderArchive(const c8* fileName, bool ignoreCase = true, bool ignorePaths = true) = 0;
    virtual bool mountPakArchive(const c8* fileName, bool ignoreCase = true, bool ignorePaths = true) = 0;

    // The working directory (empty when it cannot be read); valid until the next call.
    virtual const c8* getWorkingDirectory() = 0;

    virtual bool changeWorkingDirectoryTo(const c8* directory) = 0;

    // The name made absolute against the working directory, "." and ".." resolved by name;
    // empty on failure.
    virtual core::stringc getAbsolutePath(const core::stringc& fileName) const = 0;

    // Text before the last '/' or '\'; "." when there is none.
    virtual core::stringc getDirectoryPart(const core::stringc& fileName) const = 0;

    // Text after the last '/' or '\', without its extension unless keepExtension.
    virtual core::stringc getBaseName(const core::stringc& fileName, bool keepExtension = true) const = 0;

    // A listing of the working directory.
    virtual IFileList* createFileList() const = 0;

    virtual bool fileExists(const core::stringc& fileName) const = 0;

    // True when a mounted archive holds the name or the disk file can be opened for reading.
    virtual bool fileExists(const c8* fileName) const = 0;
};

// A new file system with no archives mounted.
IFileSystem* createFileSystem();

// target expressed relative to baseDirectory with '/' separators and no leading "./"; target
// unchanged when no relative path exists.
core::stringc getRelativePath(const core::stringc& target, const core::stringc& baseDirectory);

} // namespace io
} // namespace krx
