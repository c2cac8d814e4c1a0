// Temporary-file-then-rename writing of whole output files.
#include "CAtomicFileWriter.h"

#include <cerrno>
#include <random>
#include <system_error>

namespace qs {

using krx::core::stringc;
namespace fs = std::filesystem;

// Writes a file under a temporary name in the target's directory and renames it over the target
// only on commit, so until then an existing target stays untouched. The calls go open, then
// writes, then commit; a failed write or commit discards the temporary file, after which open must
// be called again. The destructor discards whatever was not committed.
CAtomicFileWriter::~CAtomicFileWriter() { discard(); }

stringc CAtomicFileWriter::failure(const char* cause) const {
    stringc e(Target.c_str());
    e += ": ";
    e += cause;
    return e;
}

void CAtomicFileWriter::discard() {
    // Closed first because some platforms refuse to remove an open file.
    if (Stream.is_open())
        Stream.close();
    if (!Committed && !Temporary.empty()) {
        std::error_code ec;
        fs::remove(Temporary, ec);
    }
    Temporary.clear();
}

bool CAtomicFileWriter::open(const krx::c8* target, stringc& error) {
    discard();
    Committed = false;
    Target = target ? target : "";
    std::error_code ec;
    if (Target.empty() || Target.filename().empty()) {
        error = failure("not a file name");
        return false;
    }
    if (fs::is_directory(Target, ec)) {
        error = failure("is a directory");
        return false;
    }
    // A bare name such as out.bin has no parent path. Using the target's own directory keeps the
    // later rename within one directory.
    const fs::path directory = Target.parent_path().empty() ? fs::path(".") : Target.parent_path();
    if (!fs::is_directory(directory, ec)) {
        error = failure("the directory does not exist");
        return false;
    }

    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const unsigned suffix = random();
        char name[32];
        static const char HEX[] = "0123456789abcdef";
        // Lowest four bits first: 0x1234abcd becomes dcba4321, so out.bin gets the name
        // .out.bin.dcba4321.tmp.
        for (int i = 0; i < 8; ++i)
            name[i] = HEX[(suffix >> (4 * i)) & 0xFu];
        name[8] = '\0';
        fs::path candidate = directory / ("." + Target.filename().string() + "." + name + ".tmp");
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        if (fs::exists(fs::symlink_status(candidate, ec)))
            continue;
        // Cleared so that a nonzero value afterwards comes from this attempt and not from an
        // earlier call.
        errno = 0;
        Stream.open(candidate, std::ios::binary | std::ios::out | std::ios::trunc);
        if (!Stream.is_open()) {
            const int code = errno;
            error = failure(code ? std::error_code(code, std::generic_category()).message().c_str()
                                 : "cannot be written");
            return false;
        }
        // Set only once the open has succeeded, so discard has nothing to remove after a failed
        // one.
        Temporary = candidate;
        return true;
    }
    error = failure("cannot find a free temporary name");
    return false;
}

bool CAtomicFileWriter::write(const void* data, size_t size, stringc& error) {
    if (!Stream.is_open()) {
        error = failure("not open for writing");
        return false;
    }
    if (size)
        Stream.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!Stream) {
        error = failure("write failed");
        discard();
        return false;
    }
    return true;
}

bool CAtomicFileWriter::commit(fs::perms permissions, stringc& error) {
    if (!Stream.is_open()) {
        error = failure("not open for writing");
        return false;
    }
    // Closing flushes buffered data, so a full disk may show up only here.
    Stream.close();
    if (Stream.fail()) {
        error = failure("write failed");
        discard();
        return false;
    }
    std::error_code ec;
    // Set before the rename, so the new file never appears under the target's name with other
    // permissions.
    fs::permissions(Temporary, permissions, fs::perm_options::replace, ec);
    if (!ec)
        fs::rename(Temporary, Target, ec);
    if (ec) {
        error = failure(ec.message().c_str());
        discard();
        return false;
    }
    Committed = true;
    Temporary.clear();
    return true;
}

} // namespace qs
