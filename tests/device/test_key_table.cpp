// The SDL key table: virtual-key codes and the characters keys produce with modifiers.
#include <gtest/gtest.h>

#include <set>

#include <SDL.h>

#include "krxSDLKeyTable.h"

namespace krx {
namespace {

// Checks key translation from two sides. Rows of SKeyCase pair an SDL key, its scancode and its
// modifiers with the expected key code and character, and the first test passes each row through
// translateSDLKey. The second test walks the table behind the translation and looks for duplicate
// keys, entries without a code and missing letters or digits.
struct SKeyCase {
    const char* Name;
    // A plain integer, so that a bare character value such as 0xE9 fits beside the SDLK constants.
    s32 SDLKey;
    s32 Scancode;
    u16 Modifiers;
    EKEY_CODE Key;
    // Zero means that the key types no character.
    wchar_t Char;
};

// Shift and Caps Lock cancel each other on letters, so both together give z, while Caps Lock alone
// leaves the digit 1 unchanged. Shifted digits and signs follow the US layout. Left and right
// modifier keys share one code. Num Lock decides whether keypad 7 is a digit or Home. A key
// unknown by its keysym takes its code from the scancode and its character from the keysym: 0xE9
// on the scancode of 2 gives KEY_KEY_2 and 0xE9.
const SKeyCase KEY_CASES[] = {
    {"a", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, KEY_KEY_A, L'a'},
    {"Shift+a", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, KEY_KEY_A, L'A'},
    {"Caps Lock+z", SDLK_z, SDL_SCANCODE_Z, KMOD_CAPS, KEY_KEY_Z, L'Z'},
    {"Caps Lock+Shift+z", SDLK_z, SDL_SCANCODE_Z, KMOD_CAPS | KMOD_RSHIFT, KEY_KEY_Z, L'z'},
    {"Control+c", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, KEY_KEY_C, 3},
    {"1", SDLK_1, SDL_SCANCODE_1, KMOD_NONE, KEY_KEY_1, L'1'},
    {"Shift+1", SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, KEY_KEY_1, L'!'},
    {"Shift+0", SDLK_0, SDL_SCANCODE_0, KMOD_LSHIFT, KEY_KEY_0, L')'},
    {"Caps Lock+1", SDLK_1, SDL_SCANCODE_1, KMOD_CAPS, KEY_KEY_1, L'1'},
    {"Shift+/", SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_LSHIFT, KEY_OEM_2, L'?'},
    {";", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE, KEY_OEM_1, L';'},
    {"Shift+'", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, KEY_OEM_7, L'"'},
    {"Shift+=", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LSHIFT, KEY_OEM_PLUS, L'+'},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, KEY_SPACE, L' '},
    {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, KEY_RETURN, L'\r'},
    {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, KEY_ESCAPE, 27},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, KEY_TAB, L'\t'},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, KEY_BACK, 8},
    {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, KEY_DELETE, 0},
    {"F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, KEY_F5, 0},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, KEY_UP, 0},
    {"Page Down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, KEY_NEXT, 0},
    {"left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, KEY_SHIFT, 0},
    {"right Control", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, KEY_CONTROL, 0},
    {"keypad 7, Num Lock on", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, KEY_NUMPAD7, L'7'},
    {"keypad 7, Num Lock off", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, KEY_HOME, 0},
    {"keypad ., Num Lock off", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, KEY_DELETE, 0},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, KEY_RETURN, L'\r'},
    {"keypad *", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, KEY_MULTIPLY, L'*'},
    // A French keyboard: the key of the US '2' types an e with acute accent.
    {"foreign key", 0xE9, SDL_SCANCODE_2, KMOD_NONE, KEY_KEY_2, 0xE9},
    {"unknown key", SDLK_AUDIOMUTE, SDL_SCANCODE_AUDIOMUTE, KMOD_NONE, KEY_NONE, 0},
};

TEST(SDLKeyTable, TranslatesKeysAndModifiers) {
    for (const SKeyCase& c : KEY_CASES) {
        os::SKeyTranslation key = os::translateSDLKey(c.SDLKey, c.Scancode, c.Modifiers);
        EXPECT_EQ(key.Key, c.Key) << c.Name;
        // Compared as numbers, so that a failure shows the value of unprintable characters such as
        // 3 or 27.
        EXPECT_EQ(static_cast<u32>(key.Char), static_cast<u32>(c.Char)) << c.Name;
    }
}

TEST(SDLKeyTable, HoldsEveryKeyOnceWithACode) {
    u32 count = 0;
    const os::SSDLKeyEntry* table = os::getSDLKeyTable(count);
    // Without this bound an empty table would pass the loop below unexamined.
    ASSERT_GT(count, 100u);
    std::set<s32> seen;
    for (u32 i = 0; i < count; ++i) {
        // insert reports false in second when the key is already in the set, so one pass finds
        // duplicates and also collects the keys for the checks after the loop.
        EXPECT_TRUE(seen.insert(table[i].SDLKey).second) << "SDL key " << table[i].SDLKey << " twice";
        // KEY_NONE is the answer for an unknown key, so an entry holding it could not be told from
        // a missing one.
        EXPECT_NE(table[i].Key, KEY_NONE) << "SDL key " << table[i].SDLKey;
        EXPECT_LT(table[i].Key, KEY_KEY_CODES_COUNT);
    }
    // Every letter and digit a US keyboard has.
    for (s32 key = SDLK_a; key <= SDLK_z; ++key)
        EXPECT_EQ(seen.count(key), 1u) << static_cast<char>(key);
    // SDL's digit and letter keycodes equal their ASCII values, which makes the range contiguous
    // and lets the failure message print the key as a character.
    for (s32 key = SDLK_0; key <= SDLK_9; ++key)
        EXPECT_EQ(seen.count(key), 1u) << static_cast<char>(key);
}

} // namespace
} // namespace krx
