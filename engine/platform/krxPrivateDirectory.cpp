// The private directory: created with mode 0700 and checked (owner, mode, no link) before use.
#include "krxPrivateDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "krxLog.h"

namespace krx {
namespace os {

namespace {

// True when path is a real directory of ours that nobody else may enter or write.
bool isPrivateDirectory(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool isUsableBase(const c8* base) {
    if (!base || base[0] != '/')
        return false;
    struct stat info {};
    return stat(base, &info) == 0 && S_ISDIR(info.st_mode);
}

// The named directory, made when missing; empty when it is not (or cannot be made) private.
std::string claim(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    return isPrivateDirectory(path) ? path : std::string();
}

std::string makePrivateDirectory() {
    std::string base;
    std::string name;
    const c8* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (isUsableBase(runtime)) {
        base = runtime;
        name = "quillstone";
    } else {
        const c8* tmp = std::getenv("TMPDIR");
        base = isUsableBase(tmp) ? tmp : "/tmp";
        name = "quillstone-" + std::to_string(static_cast<unsigned long>(geteuid()));
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string stem = (base == "/" ? "" : base) + "/";
    std::string path = claim(stem + name);
    if (!path.empty())
        return path;
    // Someone else holds the name: a fresh directory of our own (mkdtemp makes it 0700).
    std::string pattern = stem + "quillstone-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) && isPrivateDirectory(buffer.data()))
        return std::string(buffer.data());
    log("Could not create a private directory", (stem + name).c_str(), ELL_ERROR);
    return std::string();
}

} // namespace

core::stringc getPrivateDirectory() {
    static std::once_flag once;
    static std::string directory;
    std::call_once(once, []() { directory = makePrivateDirectory(); });
    return core::stringc(directory.c_str());
}

core::stringc makeSafeFileName(const c8* name, u32 maxLength) {
    std::string safe;
    for (const c8* c = name ? name : ""; *c && safe.size() < maxLength; ++c) {
        const c8 ch = *c;
        const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                           ch == '-' || ch == '_' || ch == ' ';
        safe += plain ? ch : '_';
    }
    if (safe.empty())
        safe = "_";
    return core::stringc(safe.c_str());
}

} // namespace os
} // namespace krx
