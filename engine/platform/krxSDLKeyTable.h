// The translation of SDL keys into the Windows virtual-key codes the engine uses, and of key
// plus modifiers into the character a US keyboard produces. One table holds every key.
#pragma once

#include "SEvent.h"

namespace krx {
namespace os {

// One key of the table: SDL key code, virtual-key code, character without and with Shift,
// and the virtual-key code when Num Lock is off (keypad keys only, KEY_NONE otherwise).
struct SSDLKeyEntry {
    s32 SDLKey;
    EKEY_CODE Key;
    wchar_t Char;
    wchar_t ShiftChar;
    EKEY_CODE KeyWithoutNumLock;
};

// The whole table; count receives the number of entries.
const SSDLKeyEntry* getSDLKeyTable(u32& count);

struct SKeyTranslation {
    EKEY_CODE Key = KEY_NONE; // KEY_NONE for a key the engine has no code for
    wchar_t Char = 0;         // 0 when the key produces no character
};

// Translates an SDL key code and scan code with the SDL modifier state (Shift, Control, Num
// Lock and Caps Lock are used). A key code the table lacks (a key of another layout) is
// looked up by its scan code's US key; its character is then the key code itself when that
// is printable.
SKeyTranslation translateSDLKey(s32 keycode, s32 scancode, u16 modifiers);

} // namespace os
} // namespace krx
