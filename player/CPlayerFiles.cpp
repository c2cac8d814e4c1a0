// Locating the played document: the trailer of a published file, or a bare document.
#include "CPlayerFiles.h"

#include "krxPlatformPaths.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace qs {

using krx::c8;
using krx::s64;
using krx::core::stringc;
using krx::io::IReadFile;

namespace {

// Eight characters with no terminating zero, so sizeof gives exactly the number of bytes to read
// and compare.
constexpr c8 DOCUMENT_HEADER[8] = {'o', 'r', 'v', 'l', '0', '1', '3', '0'};

} // namespace

// Works out the cause after the open has failed, by asking the file system about the path. The
// file type is tested before ec because a missing file can set ec as well, and the fixed wording
// should win.
stringc describeOpenFailure(const c8* path) {
    namespace fs = std::filesystem;
    stringc e(path ? path : "");
    e += ": ";
    // With an error_code argument, status() reports a failure through ec instead of throwing.
    std::error_code ec;
    const fs::file_status status = fs::status(path ? path : "", ec);
    if (!path || !*path)
        e += "no file name given";
    else if (status.type() == fs::file_type::not_found)
        e += "no such file";
    else if (status.type() == fs::file_type::directory)
        e += "is a directory";
    else if (ec)
        e += ec.message().c_str();
    else
        e += "cannot be opened for reading";
    return e;
}

bool readPlayerTrailer(IReadFile* file, SPlayerTrailer& trailer) {
    trailer.setDefaults();
    if (!file)
        return false;
    const long size = file->getSize();
    if (size < static_cast<long>(SPlayerTrailer::SIZE))
        return false;
    krx::u8 bytes[SPlayerTrailer::SIZE];
    // In a 1000-byte file this reads bytes 952 to 999. A failed seek or short read leaves the
    // defaults set above, since nothing has been decoded yet.
    if (!file->seek(size - static_cast<long>(SPlayerTrailer::SIZE), false) ||
        file->read(bytes, SPlayerTrailer::SIZE) != static_cast<krx::s32>(SPlayerTrailer::SIZE))
        return false;
    trailer.decode(bytes);
    // decode() has already overwritten every field, so without this reset the tail of an ordinary
    // file would pass for window settings.
    if (!trailer.hasMagic()) {
        trailer.setDefaults();
        return false;
    }
    return true;
}

bool beginsWithDocumentHeader(IReadFile* file) {
    if (!file || !file->seek(0, false))
        return false;
    c8 head[sizeof(DOCUMENT_HEADER)] = {};
    // A file shorter than eight bytes fails the count test, and memcmp is not reached.
    const bool found = file->read(head, sizeof(head)) == static_cast<krx::s32>(sizeof(head)) &&
                       std::memcmp(head, DOCUMENT_HEADER, sizeof(head)) == 0;
    file->seek(0, false);
    return found;
}

// Takes over the caller's reference to file. Both open methods come through here, so a trailer is
// looked for in either case.
void CPlayerFiles::adopt(IReadFile* file, const c8* path) {
    File = krx::RefPtr<IReadFile>::adopt(file);
    Path = path;
    Source = EDocumentSource::None;
    if (readPlayerTrailer(File.get(), Trailer))
        Source = EDocumentSource::Trailer;
}

void CPlayerFiles::openOwnExecutable() {
    Trailer.setDefaults();
    File = nullptr;
    Path = "";
    Source = EDocumentSource::None;
    const stringc path = krx::os::getExecutablePath();
    if (path.empty())
        return;
    IReadFile* file = krx::io::createReadFile(path.charData());
    if (!file)
        return;
    adopt(file, path.charData());
}

// Clears the previous state first, so a failed open leaves no old document behind. True means only
// that the file opened; callers still check hasDocument().
bool CPlayerFiles::openFile(const c8* path, stringc& error) {
    Trailer.setDefaults();
    File = nullptr;
    Path = path ? path : "";
    Source = EDocumentSource::None;
    IReadFile* file = path && *path ? krx::io::createReadFile(path) : nullptr;
    if (!file) {
        error = describeOpenFailure(path);
        return false;
    }
    adopt(file, path);
    // The header is tried only without a trailer, so a file that has both is played by its
    // trailer.
    if (Source == EDocumentSource::None && beginsWithDocumentHeader(File.get()))
        Source = EDocumentSource::BareDocument;
    return true;
}

long CPlayerFiles::getFileSize() const { return File ? File->getSize() : 0; }

long CPlayerFiles::getDocumentOffset() const {
    return Source == EDocumentSource::Trailer ? static_cast<long>(Trailer.DocumentOffset) : 0;
}

long CPlayerFiles::getDocumentSize() const {
    switch (Source) {
    case EDocumentSource::Trailer:
        return static_cast<long>(Trailer.DocumentSize);
    case EDocumentSource::BareDocument:
        return getFileSize();
    case EDocumentSource::None:
        break;
    }
    return 0;
}

bool CPlayerFiles::isDocumentAreaInsideFile() const {
    if (!hasDocument())
        return false;
    // The sum is taken in 64 bits: 2,000,000,000 + 2,000,000,000 would overflow a 32-bit long.
    const s64 offset = getDocumentOffset();
    const s64 size = getDocumentSize();
    return offset + size <= static_cast<s64>(getFileSize());
}

IReadFile* CPlayerFiles::createDocumentArea() const {
    if (!hasDocument() || !File)
        return nullptr;
    const s64 fileSize = getFileSize();
    // With a 1000-byte file, offset 900 and size 200 give start 900 and size 100; offset 1200
    // gives start 1000 and size 0.
    const s64 start = krx::core::min_(static_cast<s64>(getDocumentOffset()), fileSize);
    const s64 size = krx::core::min_(static_cast<s64>(getDocumentSize()), fileSize - start);
    // The window call takes a length but no offset, so this seek decides where the area begins.
    if (!File->seek(static_cast<long>(start), false))
        return nullptr;
    return krx::io::openFileWindow("archive", File.get(), static_cast<long>(size));
}

} // namespace qs
