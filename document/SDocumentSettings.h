// SDocumentSettings: the settings record of a document: its title (the window caption) and the
// groups of window, driver and publishing values the authoring tool keeps with it. The player
// reads only the title; every other value is kept so that writing the document stores it again.
#pragma once

#include "krxString.h"
#include "krxTypes.h"

namespace krx {
namespace scene {

class COrvelDeserializer;
class COrvelSerializer;

struct SDocumentSettings {
    s32 Value0 = 1;
    core::stringc Title;

    // Web publishing group.
    s32 Web[5] = {512, 375, 40, 1, 0};
    // Name of the web image; stored only when Web[4] has any of its three low bits set.
    core::stringc WebImageName;

    // Executable group: width, height, driver type, colour bits, a value, depth bits, a value.
    s32 Executable[7] = {640, 480, 4, 16, 0, 16, 0};
    // Four switches, in slot order (the last one stored comes first).
    bool ExecutableFlags[4] = {false, false, false, false};

    // Third group.
    s32 Third[5] = {640, 480, 40, 1, 0};
    core::stringc ThirdText;
    s32 ThirdFinal = 0;

    // Fourth group: as the executable group, driver type 5 by default.
    s32 Fourth[7] = {640, 480, 5, 16, 0, 16, 0};
    bool FourthFlags[4] = {false, false, false, false};

    // Reads the content of the settings chunk whose header was just read: the value, the title,
    // then the group chunks up to the chunk's end; unknown chunks are skipped.
    void read(COrvelDeserializer* reader);

    // Writes the whole settings chunk with all four groups.
    void write(COrvelSerializer* writer) const;

    bool operator==(const SDocumentSettings& other) const;
    bool operator!=(const SDocumentSettings& other) const { return !(*this == other); }
};

} // namespace scene
} // namespace krx
