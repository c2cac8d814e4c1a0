// Operating-system services on Linux.
#include "COSOperator.h"

#include <SDL.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace krx {

namespace {

// Whole text of a small system file; empty when it cannot be read.
std::string readSystemFile(const char* path) {
    // The file is drained through its stream buffer instead of being sized first, because files
    // under /proc report a length of zero.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Kilobytes of count units of unitBytes bytes, capped to what u32 holds.
u32 toKilobytes(unsigned long count, unsigned int unitBytes) {
    u64 bytes = 0;
    // A unit of 0 counts as one byte. A product that does not fit 64 bits takes the same capped
    // result as a count too large for u32.
    if (__builtin_mul_overflow(static_cast<u64>(count), static_cast<u64>(unitBytes ? unitBytes : 1u), &bytes))
        return 0xFFFFFFFFu;
    // Dividing by 1024 rounds down: 4194304 units of 4096 bytes are 17179869184 bytes, which gives
    // 16777216 KB. The cap below takes effect from 4 TiB upwards.
    const u64 kb = bytes >> 10;
    return kb > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(kb);
}

} // namespace

// The narrow text is widened once here, so getSystemVersionText can hand out a pointer into the
// member without converting on each call.
COSOperator::COSOperator(const core::stringc& versionText) : versionText_(versionText) {
    setDebugName("COSOperator");
}

const wchar_t* COSOperator::getSystemVersionText() const { return versionText_.charData(); }

void COSOperator::writeClipboardText(const c8* text) {
    // Null or empty text leaves the clipboard as it is.
    if (!text || !text[0] || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_SetClipboardText(text);
}

const c8* COSOperator::readClipboardText() const {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return nullptr;
    char* text = SDL_GetClipboardText();
    if (!text)
        return nullptr;
    // The text is copied before SDL's buffer is freed. The returned pointer refers to this member,
    // so it holds only until the next successful read or the operator's destruction.
    clipboard_ = text;
    SDL_free(text);
    return clipboard_.charData();
}

bool COSOperator::getProcessorMHz(u32* MHz) const {
    const std::string text = readSystemFile("/proc/cpuinfo");
    return !text.empty() && parseCpuInfoMHz(text.c_str(), MHz);
}

bool COSOperator::getMemoryStatus(u32* totalKB, u32* availableKB) const {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) {
        if (totalKB)
            *totalKB = 0;
        if (availableKB)
            *availableKB = 0;
        return true;
    }
    if (totalKB)
        *totalKB = toKilobytes(info.totalram, info.mem_unit);
    if (availableKB)
        *availableKB = toKilobytes(info.freeram, info.mem_unit);
    return true;
}

core::stringc COSOperator::parseOsReleasePrettyName(const c8* text) {
    if (!text)
        return core::stringc();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        static const char key[] = "PRETTY_NAME=";
        if (line.compare(0, sizeof key - 1, key) != 0)
            continue;
        std::string value = line.substr(sizeof key - 1);
        // Trailing blanks and a carriage return go first; otherwise they would hide the closing
        // quote from the test below.
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        // The length check keeps a lone quote character from being taken as both the opening and
        // the closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        std::string unescaped;
        for (size_t i = 0; i < value.size(); ++i) {
            // A backslash is dropped and the character after it is kept literally, so \" becomes
            // ". A backslash at the very end has nothing to escape and stays.
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            unescaped += value[i];
        }
        return core::stringc(unescaped.c_str());
    }
    return core::stringc();
}

bool COSOperator::parseCpuInfoMHz(const c8* text, u32* MHz) {
    if (!text)
        return false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 7, "cpu MHz") != 0)
            continue;
        const size_t colon = line.find(':');
        // The first matching line decides: if it is malformed the result is false, and later
        // processors are not tried.
        if (colon == std::string::npos)
            return false;
        const char* start = line.c_str() + colon + 1;
        char* end = nullptr;
        const double value = std::strtod(start, &end);
        // The negated comparison also rejects NaN, which fails every ordering test.
        if (end == start || !(value >= 0.0) || value > 4294967295.0)
            return false;
        // Adding one half before truncation rounds to nearest: 2399.998 becomes 2400.498 and then
        // 2400. The cap keeps the sum within u32, since converting a larger double would be
        // undefined.
        if (MHz)
            *MHz = static_cast<u32>(value + 0.5 > 4294967295.0 ? 4294967295.0 : value + 0.5);
        return true;
    }
    return false;
}

core::stringc COSOperator::buildSystemVersionText() {
    core::stringc text;
    std::string release = readSystemFile("/etc/os-release");
    if (release.empty())
        release = readSystemFile("/usr/lib/os-release");
    text = parseOsReleasePrettyName(release.c_str());

    struct utsname names {};
    if (uname(&names) == 0) {
        for (const char* piece : {names.sysname, names.release, names.machine}) {
            if (!piece[0])
                continue;
            // The space goes in only after existing text, so without a distribution name the
            // result starts directly with the kernel name.
            if (!text.empty())
                text += ' ';
            text += piece;
        }
    }
    return text;
}

} // namespace krx
