// The current user's settings file: small named values (32-bit numbers and strings) under key
// paths, kept in one text file per user under $XDG_CONFIG_HOME/quillstone/ (by default
// ~/.config/quillstone/). Every read looks at the file afresh; every write replaces the whole
// file atomically (a private temporary file renamed over it), readable by its owner only.
#pragma once

#include <string>
#include <vector>

#include "krxString.h"
#include "krxTypes.h"

namespace krx {
namespace os {

// One stored value. Key paths and value names compare without regard to the case of 'A'-'Z'.
struct SUserSetting {
    std::string SubKey;
    std::string Name;
    bool IsString = false;
    s32 Number = 0;
    std::string Text;
};

// The file's text form: one value per line; tabs, line breaks, backslashes and other control
// bytes escaped. parse skips lines it cannot read; false when the text is not a settings file.
std::string formatUserSettings(const std::vector<SUserSetting>& settings);
bool parseUserSettings(const std::string& text, std::vector<SUserSetting>& settings);

class CUserSettingsFile {
public:
    // Over the file at path; null or empty: getDefaultPath().
    explicit CUserSettingsFile(const c8* path = nullptr);

    // $XDG_CONFIG_HOME/quillstone/user-settings, with ~/.config when XDG_CONFIG_HOME is unset or
    // not absolute; empty when the home folder is unknown.
    static core::stringc getDefaultPath();

    const core::stringc& getPath() const { return Path; }

    // False when the file, the key or the value is missing, or the value is of the other kind.
    bool readInt(const c8* subKey, const c8* valueName, s32& value) const;
    bool readString(const c8* subKey, const c8* valueName, std::string& value) const;

    // Stores the value, creating the folders (mode 0700) and the file (mode 0600) when needed.
    // False when the file cannot be read back or replaced; it is then left as it was.
    bool writeInt(const c8* subKey, const c8* valueName, s32 value);
    bool writeString(const c8* subKey, const c8* valueName, const c8* text);

private:
    // Every value in the file; true also for a missing file (no values).
    bool load(std::vector<SUserSetting>& settings) const;
    bool store(const std::vector<SUserSetting>& settings) const;
    bool write(SUserSetting setting);
    const SUserSetting* find(const std::vector<SUserSetting>& settings, const c8* subKey, const c8* valueName) const;

    core::stringc Path;
};

} // namespace os
} // namespace krx
