// CPlayerFiles: finds the document a run plays. It opens the running executable (or a file named
// on the command line), reads and checks the 48-byte trailer at its end, keeps the file open, and
// hands out the document area as a bounded read file named "archive". A named file may also be a
// bare document, which is then played whole.
#pragma once

#include "IReadFile.h"
#include "RefPtr.h"
#include "SPlayerTrailer.h"
#include "krxString.h"

namespace qs {

// Reads the trailer at the end of file: sets the defaults first, then reads the last 48 bytes;
// when the file is shorter than 48 bytes or the magic does not match, the fields that have defaults
// are set back to them. Returns true when the magic matched.
bool readPlayerTrailer(krx::io::IReadFile* file, SPlayerTrailer& trailer);

// True when the file's first bytes are the document header "orvl0130". Leaves the position at 0.
bool beginsWithDocumentHeader(krx::io::IReadFile* file);

// "PATH: cause" for a path that could not be opened for reading.
krx::core::stringc describeOpenFailure(const krx::c8* path);

// Where the document of a run lies.
enum class EDocumentSource {
    None,          // no trailer and no document header: nothing to play
    Trailer,       // the area the trailer names
    BareDocument,  // the whole file is a document
};

class CPlayerFiles {
public:
    // Opens the running executable and reads its trailer. Without a path or a readable file the
    // trailer keeps its defaults and there is no document; that is not an error.
    void openOwnExecutable();

    // Opens a file named by the user: a published player or a bare document. False with a
    // one-line "PATH: cause" message in error when it cannot be opened and read.
    bool openFile(const krx::c8* path, krx::core::stringc& error);

    const SPlayerTrailer& getTrailer() const { return Trailer; }
    EDocumentSource getDocumentSource() const { return Source; }
    bool hasDocument() const { return Source != EDocumentSource::None; }

    // Path of the opened file (empty when none could be found).
    const krx::core::stringc& getPath() const { return Path; }

    // The open file, borrowed; null when none.
    krx::io::IReadFile* getFile() const { return File.get(); }
    long getFileSize() const;

    // The document area as named (trailer) or the whole file (bare document), in file positions.
    long getDocumentOffset() const;
    long getDocumentSize() const;

    // True when the named area lies wholly inside the file.
    bool isDocumentAreaInsideFile() const;

    // A new bounded read file named "archive" over the document area, or null without document;
    // the caller releases it. The area is cut to the part that lies inside the file, so its size
    // never promises bytes the file does not have.
    krx::io::IReadFile* createDocumentArea() const;

private:
    void adopt(krx::io::IReadFile* file, const krx::c8* path);

    SPlayerTrailer Trailer;
    krx::RefPtr<krx::io::IReadFile> File;
    krx::core::stringc Path;
    EDocumentSource Source = EDocumentSource::None;
};

} // namespace qs
