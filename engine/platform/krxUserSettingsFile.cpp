// The per-user settings file: its text form and atomic replacement through POSIX calls.
#include "krxUserSettingsFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krx {
namespace os {

namespace {

// First line of every settings file.
constexpr const char* HEADER = "# quillstone user settings 1";
// Larger files are not ours; they are neither read nor replaced.
constexpr size_t MAX_FILE_SIZE = 1024 * 1024;

// Changes only 'A'-'Z' and ignores the locale, so the bytes of multi-byte UTF-8 characters pass
// through as they are and names differing in the case of other letters stay different.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The lengths are compared first, so the loop can index both strings up to n. b must not be null
// because strlen reads it; the public read and write methods reject null names before they get
// here.
bool equalNoCase(const std::string& a, const c8* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// Escaping keeps the separators unambiguous: a tab inside a value is written as backslash and t,
// so a raw tab in the file only ever ends a field and a raw line feed only ends a line. The loop
// variable is unsigned so that bytes from 0x80 up do not turn negative and pass the c < 0x20 test;
// they are copied unchanged.
void appendEscaped(std::string& out, const std::string& text) {
    static const char HEX[] = "0123456789abcdef";
    for (unsigned char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                // The high four bits come first, then the low four: byte 0x1F gives digits 1 and
                // 15, written as \x1f.
                out += HEX[c >> 4];
                out += HEX[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reverses appendEscaped. A lone backslash at the end, an unknown escape letter or bad hex digits
// make it fail, and out then holds only the part decoded so far, so callers drop the whole line.
bool unescape(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i >= in.size())
            return false;
        switch (in[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'x': {
            // i stands on the 'x' and both digits must lie inside the string. For the three
            // characters \x4, i is 1 and i + 2 equals the size 3, so the escape is refused.
            if (i + 2 >= in.size())
                return false;
            const int hi = hexDigit(in[i + 1]);
            const int lo = hexDigit(in[i + 2]);
            // \x00 is refused as well, so an escape cannot put a zero byte into a name or text
            // that is later handled as a C string.
            if (hi < 0 || lo < 0 || (hi == 0 && lo == 0))
                return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// Splits line at tabs into exactly n fields.
bool splitFields(const std::string& line, size_t n, std::vector<std::string>& fields) {
    fields.clear();
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        // Empty fields are kept: two tabs in a row give an empty field between them, and an empty
        // string value is an empty last field, so such a line still has its four fields.
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    return fields.size() == n;
}

// Eleven characters are enough for the longest value, "-2147483648". Parsing goes through long
// long so that a number just outside 32 bits, such as 2147483648, is seen and refused instead of
// wrapping. value is set only on success.
bool parseNumber(const std::string& text, s32& value) {
    if (text.empty() || text.size() > 11)
        return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // *end must be the terminator, which refuses trailing characters ("12x") and text without any
    // digits, where end stays at the start.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<s32>(v);
    return true;
}

// Creates dir and its missing parents with mode 0700.
bool makeFolders(const std::string& dir) {
    if (dir.empty())
        return true;
    struct stat info;
    if (::stat(dir.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const size_t slash = dir.find_last_of('/');
    // Parents are made first, by recursion. With only /a present, /a/b/c first asks for /a/b,
    // which finds /a and creates b, and then c is created. The test slash > 0 ends the recursion
    // below the root.
    if (slash != std::string::npos && slash > 0 && !makeFolders(dir.substr(0, slash)))
        return false;
    // EEXIST counts as success because another process may create the folder between the stat
    // above and this call.
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// write may take fewer bytes than asked for, so the loop goes on from done until all are written.
// A call interrupted by a signal is repeated; another error ends the loop with part of the text
// possibly written.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Text form

std::string formatUserSettings(const std::vector<SUserSetting>& settings) {
    std::string out(HEADER);
    out += '\n';
    for (const SUserSetting& s : settings) {
        // Each line holds kind, key path, name and value, separated by tabs, for example int,
        // Display, Width, 800. The kind tag tells the parser whether the last field is unescaped
        // or read as a number.
        out += s.IsString ? "str\t" : "int\t";
        appendEscaped(out, s.SubKey);
        out += '\t';
        appendEscaped(out, s.Name);
        out += '\t';
        if (s.IsString)
            appendEscaped(out, s.Text);
        else
            out += std::to_string(s.Number);
        out += '\n';
    }
    return out;
}

bool parseUserSettings(const std::string& text, std::vector<SUserSetting>& settings) {
    settings.clear();
    // The text must begin with the header, so a foreign file is refused as a whole. The loop below
    // then skips the header line itself, since it starts with '#'.
    if (text.compare(0, std::strlen(HEADER), HEADER) != 0)
        return false;
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line feed is still read; start then becomes size + 1, which ends
        // the loop.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#' || !splitFields(line, 4, fields))
            continue;
        // A fresh object for each line keeps the unused member at its default: Number is 0 for a
        // string and Text is empty for a number.
        SUserSetting s;
        if (fields[0] == "str")
            s.IsString = true;
        else if (fields[0] != "int")
            continue;
        if (!unescape(fields[1], s.SubKey) || !unescape(fields[2], s.Name))
            continue;
        if (s.IsString ? !unescape(fields[3], s.Text) : !parseNumber(fields[3], s.Number))
            continue;
        settings.push_back(std::move(s));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The file

CUserSettingsFile::CUserSettingsFile(const c8* path) : Path(path && *path ? core::stringc(path) : getDefaultPath()) {}

core::stringc CUserSettingsFile::getDefaultPath() {
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, and a relative HOME below counts as unknown, so the
    // path never depends on the working directory.
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return core::stringc();
        base = home;
        base += "/.config";
    }
    base += "/quillstone/user-settings";
    return core::stringc(base.c_str());
}

bool CUserSettingsFile::load(std::vector<SUserSetting>& settings) const {
    settings.clear();
    if (Path.empty())
        return false;
    const int fd = ::open(Path.charData(), O_RDONLY | O_CLOEXEC);
    // A missing file is a success with no values, which lets write create the first one. Other
    // errors, such as denied access, fail, so write does not replace a file it could not open.
    if (fd < 0)
        return errno == ENOENT;
    struct stat info;
    // The checks use the open descriptor, not the path, so they concern the very file that is read
    // even if the path is replaced meanwhile.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) <= MAX_FILE_SIZE;
    std::string text;
    if (ok) {
        text.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, &text[done], text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        text.resize(done);
    }
    ::close(fd);
    return ok && (text.empty() || parseUserSettings(text, settings));
}

bool CUserSettingsFile::store(const std::vector<SUserSetting>& settings) const {
    const std::string path(Path.charData());
    const size_t slash = path.find_last_of('/');
    // For a file directly under the root, such as /x, dir is empty: makeFolders accepts that and
    // the temporary name below starts with "/".
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    if (slash != std::string::npos && !makeFolders(dir))
        return false;

    // The temporary file lies in the target's own folder because rename replaces a file atomically
    // only within one file system.
    std::string temporary = dir + "/.user-settings.XXXXXX";
    // mkstemp writes the chosen name over the X's, hence the writable buffer; temporary then names
    // the real file for rename and unlink.
    const int fd = ::mkstemp(&temporary[0]);
    if (fd < 0)
        return false;
    // The data is flushed with fsync before the rename, so that after a crash the settings name
    // does not stand for a file whose contents never reached the disk.
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, formatUserSettings(settings)) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // close has run by now whether or not writing succeeded, so the descriptor is not leaked.
    // Until the rename succeeds the old file is untouched, and on failure only the temporary one
    // is removed.
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Returns the first match as a pointer into settings, valid only while that vector lives and is
// not changed.
const SUserSetting* CUserSettingsFile::find(const std::vector<SUserSetting>& settings, const c8* subKey,
                                            const c8* valueName) const {
    for (const SUserSetting& s : settings)
        if (equalNoCase(s.SubKey, subKey) && equalNoCase(s.Name, valueName))
            return &s;
    return nullptr;
}

bool CUserSettingsFile::readInt(const c8* subKey, const c8* valueName, s32& value) const {
    if (!subKey || !valueName)
        return false;
    std::vector<SUserSetting> settings;
    if (!load(settings))
        return false;
    const SUserSetting* s = find(settings, subKey, valueName);
    // A value of the other kind is not converted; value keeps what the caller had in it.
    if (!s || s->IsString)
        return false;
    value = s->Number;
    return true;
}

bool CUserSettingsFile::readString(const c8* subKey, const c8* valueName, std::string& value) const {
    if (!subKey || !valueName)
        return false;
    std::vector<SUserSetting> settings;
    if (!load(settings))
        return false;
    const SUserSetting* s = find(settings, subKey, valueName);
    if (!s || !s->IsString)
        return false;
    value = s->Text;
    return true;
}

// Loads all values, changes or adds one and stores the whole list. Only parsed values come back
// from load, so comment lines are not carried into the new file.
bool CUserSettingsFile::write(SUserSetting setting) {
    std::vector<SUserSetting> settings;
    if (Path.empty() || !load(settings))
        return false;
    bool replaced = false;
    for (SUserSetting& s : settings) {
        // An existing entry keeps its place and the spelling of its key and name. Kind, number and
        // text are all overwritten, so a value can change from number to string without leaving
        // the old number behind.
        if (equalNoCase(s.SubKey, setting.SubKey.c_str()) && equalNoCase(s.Name, setting.Name.c_str())) {
            s.IsString = setting.IsString;
            s.Number = setting.Number;
            s.Text = setting.Text;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        settings.push_back(std::move(setting));
    return store(settings);
}

bool CUserSettingsFile::writeInt(const c8* subKey, const c8* valueName, s32 value) {
    // Null is refused here because a std::string must not be built from a null pointer. IsString
    // keeps its default false, which marks the value as a number.
    if (!subKey || !valueName)
        return false;
    SUserSetting s;
    s.SubKey = subKey;
    s.Name = valueName;
    s.Number = value;
    return write(std::move(s));
}

bool CUserSettingsFile::writeString(const c8* subKey, const c8* valueName, const c8* text) {
    if (!subKey || !valueName || !text)
        return false;
    SUserSetting s;
    s.SubKey = subKey;
    s.Name = valueName;
    s.IsString = true;
    s.Text = text;
    return write(std::move(s));
}

} // namespace os
} // namespace krx
