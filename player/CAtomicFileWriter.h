// CAtomicFileWriter: writes a file under a temporary name in the target's directory and renames it
// into place only when everything was written, so a failure never leaves partial output behind.
#pragma once

#include "krxString.h"
#include "krxTypes.h"

#include <filesystem>
#include <fstream>

namespace qs {

class CAtomicFileWriter {
public:
    CAtomicFileWriter() = default;
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    // Removes the temporary file unless commit() succeeded.
    ~CAtomicFileWriter();

    // Creates the temporary file beside target. False with "TARGET: cause" in error.
    bool open(const krx::c8* target, krx::core::stringc& error);

    // Appends bytes. False with "TARGET: cause" in error.
    bool write(const void* data, size_t size, krx::core::stringc& error);

    // Flushes, sets the permissions and renames the temporary file onto the target.
    // False with "TARGET: cause" in error; the temporary file is then removed.
    bool commit(std::filesystem::perms permissions, krx::core::stringc& error);

private:
    void discard();
    krx::core::stringc failure(const char* cause) const;

    std::filesystem::path Target;
    std::filesystem::path Temporary;
    std::ofstream Stream;
    bool Committed = false;
};

} // namespace qs
