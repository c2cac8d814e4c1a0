// Opening C streams for the disk read and write files.
#include "krxFileStream.h"

#include <filesystem>
#include <system_error>

namespace krx {
namespace io {
namespace detail {

StreamPtr openStream(const c8* fileName, const c8* mode) {
    if (!fileName || !fileName[0])
        return nullptr;
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::path(fileName), ec))
        return nullptr;
    return StreamPtr(std::fopen(fileName, mode));
}

long streamSize(std::FILE* stream) {
    if (std::fseek(stream, 0, SEEK_END) != 0) {
        std::clearerr(stream);
        return 0;
    }
    const long size = std::ftell(stream);
    std::fseek(stream, 0, SEEK_SET);
    return size < 0 ? 0 : size;
}

} // namespace detail
} // namespace io
} // namespace krx
