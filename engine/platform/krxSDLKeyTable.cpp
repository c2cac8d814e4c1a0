// The SDL key table and the translation of key, scan code and modifiers.
#include "krxSDLKeyTable.h"

#include <SDL.h>

namespace krx {
namespace os {

namespace {

// Pastes the two spellings of a letter into the SDL and engine constants, so KRX_LETTER(a, A)
// pairs SDLK_a with KEY_KEY_A.
#define KRX_LETTER(lower, upper) {SDLK_##lower, KEY_KEY_##upper, 0, 0, KEY_NONE}
// For keys whose character depends on Shift alone; keys that ignore Shift pass the same character
// twice.
#define KRX_KEY(sdl, vk, ch, shifted) {sdl, vk, ch, shifted, KEY_NONE}
// For keys that produce no character, with or without Shift.
#define KRX_PLAIN(sdl, vk) {sdl, vk, 0, 0, KEY_NONE}
// For keypad keys that change meaning with Num Lock: off is the key reported while it is off.
// Shift does not alter the character.
#define KRX_PAD(sdl, vk, ch, off) {sdl, vk, ch, ch, off}

// Letters carry no characters here: they follow Shift and Caps Lock (see translateSDLKey).
constexpr SSDLKeyEntry KEY_TABLE[] = {
    KRX_LETTER(a, A), KRX_LETTER(b, B), KRX_LETTER(c, C), KRX_LETTER(d, D), KRX_LETTER(e, E), KRX_LETTER(f, F),
    KRX_LETTER(g, G), KRX_LETTER(h, H), KRX_LETTER(i, I), KRX_LETTER(j, J), KRX_LETTER(k, K), KRX_LETTER(l, L),
    KRX_LETTER(m, M), KRX_LETTER(n, N), KRX_LETTER(o, O), KRX_LETTER(p, P), KRX_LETTER(q, Q), KRX_LETTER(r, R),
    KRX_LETTER(s, S), KRX_LETTER(t, T), KRX_LETTER(u, U), KRX_LETTER(v, V), KRX_LETTER(w, W), KRX_LETTER(x, X),
    KRX_LETTER(y, Y), KRX_LETTER(z, Z),

    KRX_KEY(SDLK_0, KEY_KEY_0, L'0', L')'), KRX_KEY(SDLK_1, KEY_KEY_1, L'1', L'!'),
    KRX_KEY(SDLK_2, KEY_KEY_2, L'2', L'@'), KRX_KEY(SDLK_3, KEY_KEY_3, L'3', L'#'),
    KRX_KEY(SDLK_4, KEY_KEY_4, L'4', L'$'), KRX_KEY(SDLK_5, KEY_KEY_5, L'5', L'%'),
    KRX_KEY(SDLK_6, KEY_KEY_6, L'6', L'^'), KRX_KEY(SDLK_7, KEY_KEY_7, L'7', L'&'),
    KRX_KEY(SDLK_8, KEY_KEY_8, L'8', L'*'), KRX_KEY(SDLK_9, KEY_KEY_9, L'9', L'('),

    KRX_KEY(SDLK_SPACE, KEY_SPACE, L' ', L' '),
    KRX_KEY(SDLK_RETURN, KEY_RETURN, L'\r', L'\r'),
    KRX_KEY(SDLK_ESCAPE, KEY_ESCAPE, 0x1B, 0x1B),
    KRX_KEY(SDLK_BACKSPACE, KEY_BACK, 0x08, 0x08),
    KRX_KEY(SDLK_TAB, KEY_TAB, L'\t', L'\t'),
    KRX_KEY(SDLK_MINUS, KEY_OEM_MINUS, L'-', L'_'),
    KRX_KEY(SDLK_EQUALS, KEY_OEM_PLUS, L'=', L'+'),
    KRX_KEY(SDLK_LEFTBRACKET, KEY_OEM_4, L'[', L'{'),
    KRX_KEY(SDLK_RIGHTBRACKET, KEY_OEM_6, L']', L'}'),
    KRX_KEY(SDLK_BACKSLASH, KEY_OEM_5, L'\\', L'|'),
    KRX_KEY(SDLK_SEMICOLON, KEY_OEM_1, L';', L':'),
    KRX_KEY(SDLK_QUOTE, KEY_OEM_7, L'\'', L'"'),
    KRX_KEY(SDLK_BACKQUOTE, KEY_OEM_3, L'`', L'~'),
    KRX_KEY(SDLK_COMMA, KEY_OEM_COMMA, L',', L'<'),
    KRX_KEY(SDLK_PERIOD, KEY_OEM_PERIOD, L'.', L'>'),
    KRX_KEY(SDLK_SLASH, KEY_OEM_2, L'/', L'?'),

    KRX_PLAIN(SDLK_F1, KEY_F1), KRX_PLAIN(SDLK_F2, KEY_F2), KRX_PLAIN(SDLK_F3, KEY_F3),
    KRX_PLAIN(SDLK_F4, KEY_F4), KRX_PLAIN(SDLK_F5, KEY_F5), KRX_PLAIN(SDLK_F6, KEY_F6),
    KRX_PLAIN(SDLK_F7, KEY_F7), KRX_PLAIN(SDLK_F8, KEY_F8), KRX_PLAIN(SDLK_F9, KEY_F9),
    KRX_PLAIN(SDLK_F10, KEY_F10), KRX_PLAIN(SDLK_F11, KEY_F11), KRX_PLAIN(SDLK_F12, KEY_F12),
    KRX_PLAIN(SDLK_F13, KEY_F13), KRX_PLAIN(SDLK_F14, KEY_F14), KRX_PLAIN(SDLK_F15, KEY_F15),
    KRX_PLAIN(SDLK_F16, KEY_F16), KRX_PLAIN(SDLK_F17, KEY_F17), KRX_PLAIN(SDLK_F18, KEY_F18),
    KRX_PLAIN(SDLK_F19, KEY_F19), KRX_PLAIN(SDLK_F20, KEY_F20), KRX_PLAIN(SDLK_F21, KEY_F21),
    KRX_PLAIN(SDLK_F22, KEY_F22), KRX_PLAIN(SDLK_F23, KEY_F23), KRX_PLAIN(SDLK_F24, KEY_F24),

    KRX_PLAIN(SDLK_CAPSLOCK, KEY_CAPITAL),
    KRX_PLAIN(SDLK_PRINTSCREEN, KEY_SNAPSHOT),
    KRX_PLAIN(SDLK_SCROLLLOCK, KEY_SCROLL),
    KRX_PLAIN(SDLK_PAUSE, KEY_PAUSE),
    KRX_PLAIN(SDLK_INSERT, KEY_INSERT),
    KRX_PLAIN(SDLK_HOME, KEY_HOME),
    KRX_PLAIN(SDLK_PAGEUP, KEY_PRIOR),
    KRX_PLAIN(SDLK_DELETE, KEY_DELETE),
    KRX_PLAIN(SDLK_END, KEY_END),
    KRX_PLAIN(SDLK_PAGEDOWN, KEY_NEXT),
    KRX_PLAIN(SDLK_RIGHT, KEY_RIGHT),
    KRX_PLAIN(SDLK_LEFT, KEY_LEFT),
    KRX_PLAIN(SDLK_DOWN, KEY_DOWN),
    KRX_PLAIN(SDLK_UP, KEY_UP),
    KRX_PLAIN(SDLK_NUMLOCKCLEAR, KEY_NUMLOCK),
    KRX_PLAIN(SDLK_CLEAR, KEY_CLEAR),
    KRX_PLAIN(SDLK_CANCEL, KEY_CANCEL),
    KRX_PLAIN(SDLK_HELP, KEY_HELP),
    KRX_PLAIN(SDLK_SELECT, KEY_SELECT),
    KRX_PLAIN(SDLK_EXECUTE, KEY_EXECUTE),
    KRX_PLAIN(SDLK_SLEEP, KEY_SLEEP),
    KRX_PLAIN(SDLK_APPLICATION, KEY_APPS),
    KRX_PLAIN(SDLK_LGUI, KEY_LWIN),
    KRX_PLAIN(SDLK_RGUI, KEY_RWIN),
    KRX_PLAIN(SDLK_LSHIFT, KEY_SHIFT),
    KRX_PLAIN(SDLK_RSHIFT, KEY_SHIFT),
    KRX_PLAIN(SDLK_LCTRL, KEY_CONTROL),
    KRX_PLAIN(SDLK_RCTRL, KEY_CONTROL),
    KRX_PLAIN(SDLK_LALT, KEY_MENU),
    KRX_PLAIN(SDLK_RALT, KEY_MENU),

    KRX_KEY(SDLK_KP_DIVIDE, KEY_DIVIDE, L'/', L'/'),
    KRX_KEY(SDLK_KP_MULTIPLY, KEY_MULTIPLY, L'*', L'*'),
    KRX_KEY(SDLK_KP_MINUS, KEY_SUBTRACT, L'-', L'-'),
    KRX_KEY(SDLK_KP_PLUS, KEY_ADD, L'+', L'+'),
    KRX_KEY(SDLK_KP_ENTER, KEY_RETURN, L'\r', L'\r'),
    KRX_PAD(SDLK_KP_0, KEY_NUMPAD0, L'0', KEY_INSERT),
    KRX_PAD(SDLK_KP_1, KEY_NUMPAD1, L'1', KEY_END),
    KRX_PAD(SDLK_KP_2, KEY_NUMPAD2, L'2', KEY_DOWN),
    KRX_PAD(SDLK_KP_3, KEY_NUMPAD3, L'3', KEY_NEXT),
    KRX_PAD(SDLK_KP_4, KEY_NUMPAD4, L'4', KEY_LEFT),
    KRX_PAD(SDLK_KP_5, KEY_NUMPAD5, L'5', KEY_CLEAR),
    KRX_PAD(SDLK_KP_6, KEY_NUMPAD6, L'6', KEY_RIGHT),
    KRX_PAD(SDLK_KP_7, KEY_NUMPAD7, L'7', KEY_HOME),
    KRX_PAD(SDLK_KP_8, KEY_NUMPAD8, L'8', KEY_UP),
    KRX_PAD(SDLK_KP_9, KEY_NUMPAD9, L'9', KEY_PRIOR),
    KRX_PAD(SDLK_KP_PERIOD, KEY_DECIMAL, L'.', KEY_DELETE),
};

#undef KRX_LETTER
#undef KRX_KEY
#undef KRX_PLAIN
#undef KRX_PAD

constexpr u32 KEY_TABLE_SIZE = sizeof(KEY_TABLE) / sizeof(KEY_TABLE[0]);

// A linear search in which the first match wins. Null tells translateSDLKey to fall back to the
// key's physical position.
const SSDLKeyEntry* findEntry(s32 keycode) {
    for (const SSDLKeyEntry& entry : KEY_TABLE) {
        if (entry.SDLKey == keycode)
            return &entry;
    }
    return nullptr;
}

// The key a US keyboard has at a printable scan code, or SDLK_UNKNOWN.
s32 usKeyAtScancode(s32 scancode) {
    // Letters are consecutive both as scan codes and as SDL keys, so the offset carries over:
    // SDL_SCANCODE_C is 2 past A and gives SDLK_c.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return SDLK_a + (scancode - SDL_SCANCODE_A);
    // Only 1 to 9 can share an offset. The scan code of 0 comes after that of 9, whereas SDLK_0
    // comes before SDLK_1, so 0 has its own case below.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return SDLK_1 + (scancode - SDL_SCANCODE_1);
    switch (scancode) {
    case SDL_SCANCODE_0: return SDLK_0;
    case SDL_SCANCODE_MINUS: return SDLK_MINUS;
    case SDL_SCANCODE_EQUALS: return SDLK_EQUALS;
    case SDL_SCANCODE_LEFTBRACKET: return SDLK_LEFTBRACKET;
    case SDL_SCANCODE_RIGHTBRACKET: return SDLK_RIGHTBRACKET;
    case SDL_SCANCODE_BACKSLASH: return SDLK_BACKSLASH;
    // The extra key of non-US keyboards shares the backslash entry, as KEY_TABLE has none of its
    // own for it.
    case SDL_SCANCODE_NONUSHASH: return SDLK_BACKSLASH;
    case SDL_SCANCODE_SEMICOLON: return SDLK_SEMICOLON;
    case SDL_SCANCODE_APOSTROPHE: return SDLK_QUOTE;
    case SDL_SCANCODE_GRAVE: return SDLK_BACKQUOTE;
    case SDL_SCANCODE_COMMA: return SDLK_COMMA;
    case SDL_SCANCODE_PERIOD: return SDLK_PERIOD;
    case SDL_SCANCODE_SLASH: return SDLK_SLASH;
    // SDLK_UNKNOWN has no entry in KEY_TABLE, so the lookup that follows in translateSDLKey fails
    // as well.
    default: return SDLK_UNKNOWN;
    }
}

// The range test relies on SDLK_a to SDLK_z being consecutive lower-case codes; Shift does not
// change an SDL key code.
bool isLetterKey(s32 keycode) { return keycode >= SDLK_a && keycode <= SDLK_z; }

// The character Control turns a key into, as a US keyboard does: letters give 1 to 26.
wchar_t controlCharacter(s32 keycode) {
    // C lies 2 past A and gives 3; Z gives 26.
    if (isLetterKey(keycode))
        return static_cast<wchar_t>(keycode - SDLK_a + 1);
    switch (keycode) {
    case SDLK_LEFTBRACKET: return 0x1B;
    case SDLK_BACKSLASH: return 0x1C;
    case SDLK_RIGHTBRACKET: return 0x1D;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return L'\n';
    case SDLK_BACKSPACE: return 0x7F;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return L' ';
    // Zero means no character, which is what Control with a digit or a function key produces.
    default: return 0;
    }
}

} // namespace

// The table is static and constant, so the pointer stays valid for the whole run and must not be
// freed.
const SSDLKeyEntry* getSDLKeyTable(u32& count) {
    count = KEY_TABLE_SIZE;
    return KEY_TABLE;
}

SKeyTranslation translateSDLKey(s32 keycode, s32 scancode, u16 modifiers) {
    // Each KMOD mask used for Shift, Control and Alt covers the left and the right key, so either
    // one counts.
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool control = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    const bool capsLock = (modifiers & KMOD_CAPS) != 0;

    SKeyTranslation result;
    const SSDLKeyEntry* entry = findEntry(keycode);
    wchar_t foreignChar = 0;
    // tableKey names the entry in use and steers the character rules below; it differs from
    // keycode only when the position fallback applies.
    s32 tableKey = keycode;
    if (!entry) {
        // A key of another layout: the code of the US key at that place, the layout's character.
        tableKey = usKeyAtScancode(scancode);
        entry = findEntry(tableKey);
        // Control codes, Delete and values above 16 bits give no character. The last group
        // includes the keys SDL derives from scan codes, which carry a high flag bit and are not
        // Unicode values.
        if (keycode >= 0x20 && keycode < 0x10000 && keycode != SDLK_DELETE)
            foreignChar = static_cast<wchar_t>(keycode);
    }
    // With neither a known key nor a known position, only the layout's character can be reported;
    // Key keeps its initial value.
    if (!entry) {
        result.Char = foreignChar;
        return result;
    }

    result.Key = entry->Key;
    // With Num Lock off, keypad 7 is reported as KEY_HOME. The early return keeps the digit's
    // character and the Control rules from applying to it.
    if (entry->KeyWithoutNumLock != KEY_NONE && !numLock) {
        result.Key = entry->KeyWithoutNumLock;
        return result;
    }

    // Control together with Alt is left to the ordinary character rules, because that pair often
    // stands for AltGr. Using tableKey makes Control work by position: the Cyrillic key 0x444 at
    // the A position gives 1, as Control+A does.
    if (control && !alt) {
        result.Char = controlCharacter(tableKey);
    } else if (foreignChar) {
        // This has to precede the letter test: for 0x444 at the A position tableKey is SDLK_a, and
        // the letter branch would return a Latin a.
        result.Char = foreignChar;
    } else if (isLetterKey(tableKey)) {
        // Shift and Caps Lock cancel each other, so the letter is upper case when exactly one is
        // active: Shift+B gives 'A' + 1 = 'B', and with Caps Lock also on it gives 'b'.
        bool upper = shift != capsLock;
        result.Char = static_cast<wchar_t>((upper ? 'A' : 'a') + (tableKey - SDLK_a));
    } else {
        // Caps Lock has no effect on these keys: the 1 key gives '!' with Shift only. Entries made
        // by KRX_PLAIN yield 0 either way.
        result.Char = shift ? entry->ShiftChar : entry->Char;
    }
    return result;
}

} // namespace os
} // namespace krx
