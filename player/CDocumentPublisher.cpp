// Publishing a document onto the player, and copying it back out.
#include "CDocumentPublisher.h"

#include "CAtomicFileWriter.h"
#include "CPlayerFiles.h"
#include "RefPtr.h"

#include <filesystem>
#include <vector>

namespace qs {

using krx::c8;
using krx::s64;
using krx::u32;
using krx::core::stringc;
using krx::io::IReadFile;

namespace {

// The trailer stores offset and size in 32 bits each, so this is the largest value either can
// hold.
constexpr s64 MAX_AREA = 0xFFFFFFFFll;
constexpr std::filesystem::perms EXECUTABLE_MODE =
    std::filesystem::perms::owner_all | std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
    std::filesystem::perms::others_read | std::filesystem::perms::others_exec;
// An extracted document is data, so it gets no execute permission, unlike a published player.
constexpr std::filesystem::perms DOCUMENT_MODE =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read |
    std::filesystem::perms::others_read;

stringc fileError(const c8* path, const c8* cause) {
    stringc e(path);
    e += ": ";
    e += cause;
    return e;
}

// Copies count bytes from file's position start to out.
bool copyBytes(IReadFile* file, s64 start, s64 count, CAtomicFileWriter& out, stringc& error) {
    if (!file->seek(static_cast<long>(start), false)) {
        error = fileError(file->getFileName(), "cannot seek to the document");
        return false;
    }
    std::vector<krx::u8> buffer(64 * 1024);
    while (count > 0) {
        // Never asks for more than is left, so a copy stops exactly at the document's end and does
        // not run into a trailer behind it. 150000 bytes are requested as 65536, 65536 and 18928
        // when every read is full.
        const u32 chunk = static_cast<u32>(count < static_cast<s64>(buffer.size()) ? count : buffer.size());
        const krx::s32 got = file->read(buffer.data(), chunk);
        // Running out of data early is an error; going on would loop forever, since count would no
        // longer shrink.
        if (got <= 0) {
            error = fileError(file->getFileName(), "read failed before the end of the data");
            return false;
        }
        if (!out.write(buffer.data(), static_cast<size_t>(got), error))
            return false;
        // Counts what was really read, so a short read is simply followed by another one.
        count -= got;
    }
    return true;
}

// Builds only the cause; the caller adds the file name. An area at offset 1000 with size 500 in a
// file of 1200 bytes is reported with these three numbers.
stringc describeArea(const CPlayerFiles& files) {
    stringc e("the document area (offset ");
    e += static_cast<s64>(files.getDocumentOffset());
    e += ", size ";
    e += static_cast<s64>(files.getDocumentSize());
    e += ") lies outside the file (";
    e += static_cast<s64>(files.getFileSize());
    e += " bytes)";
    return e;
}

} // namespace

// Offset and size are not set for a particular file here; publishDocument() fills them in when it
// knows the sizes.
SPlayerTrailer makePublishTrailer() {
    SPlayerTrailer t;
    t.setDefaults();
    t.Magic = SPlayerTrailer::MAGIC;
    t.Reserved20 = 0;
    t.DriverType = PLAYER_DRIVER_OPENGL;
    return t;
}

bool publishDocument(const c8* playerPath, const c8* documentPath, const c8* outputPath,
                     const SPlayerTrailer& settings, stringc& error) {
    CPlayerFiles player;
    if (!player.openFile(playerPath, error))
        return false;
    // A published player contributes only its program image: what precedes its document.
    s64 imageSize = player.getFileSize();
    const SPlayerTrailer& old = player.getTrailer();
    // The old document is cut off only when document and trailer end exactly at the end of the
    // file. With offset 1000 and size 500 the file must be 1500 + SIZE bytes long, and imageSize
    // becomes 1000. Otherwise the whole file counts as the image. The cast makes the sum 64-bit,
    // so it cannot wrap.
    if (player.getDocumentSource() == EDocumentSource::Trailer &&
        static_cast<s64>(old.DocumentOffset) + old.DocumentSize + SPlayerTrailer::SIZE == imageSize)
        imageSize = old.DocumentOffset;

    // A null or empty path is never passed to createReadFile(); it becomes a null document and
    // takes the same error path as a file that cannot be opened.
    krx::RefPtr<IReadFile> document = krx::adoptRef(documentPath && *documentPath
                                                        ? krx::io::createReadFile(documentPath)
                                                        : nullptr);
    if (!document) {
        error = describeOpenFailure(documentPath);
        return false;
    }
    const s64 documentSize = document->getSize();
    // Must come before the casts to u32 below, which would silently drop the high bits. Nothing
    // has been written yet at this point.
    if (imageSize > MAX_AREA || documentSize > MAX_AREA) {
        error = fileError(imageSize > MAX_AREA ? playerPath : documentPath,
                          "too large for the trailer's 32-bit offset and size");
        return false;
    }

    SPlayerTrailer trailer = settings;
    trailer.Magic = SPlayerTrailer::MAGIC;
    // The document starts right behind the image, so its offset is the image size. This layout
    // also satisfies the test above when the result is published again.
    trailer.DocumentOffset = static_cast<u32>(imageSize);
    trailer.DocumentSize = static_cast<u32>(documentSize);
    krx::u8 bytes[SPlayerTrailer::SIZE];
    trailer.encode(bytes);

    CAtomicFileWriter out;
    // The order is the file format: image, document, trailer last. The chain stops at the first
    // failure with error already set, and the destructor of out then removes the temporary file.
    return out.open(outputPath, error) && copyBytes(player.getFile(), 0, imageSize, out, error) &&
           copyBytes(document.get(), 0, documentSize, out, error) && out.write(bytes, sizeof(bytes), error) &&
           out.commit(EXECUTABLE_MODE, error);
}

bool extractDocument(const c8* filePath, const c8* outputPath, stringc& error) {
    CPlayerFiles files;
    if (!files.openFile(filePath, error))
        return false;
    if (!files.hasDocument()) {
        error = fileError(filePath, "no trailer at its end and no document header at its start");
        return false;
    }
    // Checked before the output is opened, so a trailer pointing outside the file creates no
    // temporary file.
    if (!files.isDocumentAreaInsideFile()) {
        error = fileError(filePath, describeArea(files).charData());
        return false;
    }
    CAtomicFileWriter out;
    return out.open(outputPath, error) &&
           copyBytes(files.getFile(), files.getDocumentOffset(), files.getDocumentSize(), out, error) &&
           out.commit(DOCUMENT_MODE, error);
}

} // namespace qs
