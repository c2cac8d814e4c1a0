// Table-driven parsing of the player's command line.
#include "CCommandLine.h"

#include <cstring>

namespace qs {

using krx::core::stringc;

// Reads a whole decimal number in [low, high]; no sign, no spaces, no trailing text.
bool parseDecimal(const c8* text, u32 low, u32 high, u32& value) {
    // Both null and "" are refused here; without the second test an empty text would skip the loop
    // and pass as 0 whenever low is 0. A refused text leaves value untouched, so the caller's
    // default survives.
    if (!text || !*text)
        return false;
    unsigned long long v = 0;
    for (const c8* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Testing after each digit keeps v at or below high before the next multiplication, so v
        // never overflows however many digits follow. Leading zeros are accepted: "007" gives 7.
        if (v > high)
            return false;
    }
    // The lower bound can only be judged once all digits are in: with low 10, "12" passes through
    // 1 on its way.
    if (v < low)
        return false;
    value = static_cast<u32>(v);
    return true;
}

namespace {

// Quotes the whole argument, not just the value: "-frames:0" gives "bad value in '-frames:0':
// expected a frame count of at least 1".
stringc badValue(const c8* argument, const c8* expected) {
    stringc e("bad value in '");
    e += argument;
    e += "': expected ";
    e += expected;
    return e;
}

constexpr u32 MAX_WINDOW_SIDE = 65535;

using ApplyFn = bool (*)(SPlayerOptions&, const c8* value, const c8* argument, stringc& error);

// One row drives both parsing and help. Apply receives the text after Name as value and the full
// argument for error messages; it returns false only after filling error.
struct SOptionEntry {
    const c8* Name;      // the whole argument, or its prefix when Prefix is set
    bool Prefix;         // the argument begins with Name; the rest is the value
    // In a Prefix entry this must start with the value's placeholder and two spaces, because
    // commandLineHelp() splits there.
    const c8* Help;      // one line for the usage text
    ApplyFn Apply;
};

// Matched in this order; the first entry that matches an argument handles it.
const SOptionEntry OPTIONS[] = {
    {"-debug", false, "open the debug console",
     [](SPlayerOptions& o, const c8*, const c8*, stringc&) { return o.Debug = true; }},
    {"-windowed", false, "open a window even when the document asks for full screen",
     [](SPlayerOptions& o, const c8*, const c8*, stringc&) { return o.Windowed = true; }},
    {"-script:", true, "FILE  run FILE instead of the document's own script (empty: none)",
     [](SPlayerOptions& o, const c8* v, const c8*, stringc&) {
         o.ScriptFile = v;
         return true;
     }},
    {"--help", false, "print this help and exit",
     [](SPlayerOptions& o, const c8*, const c8*, stringc&) { return o.Help = true; }},
    {"--version", false, "print the version and exit",
     [](SPlayerOptions& o, const c8*, const c8*, stringc&) { return o.Version = true; }},
    {"-frames:", true, "N  quit after N frames",
     [](SPlayerOptions& o, const c8* v, const c8* a, stringc& e) {
         if (parseDecimal(v, 1, 0xFFFFFFFFu, o.Frames))
             return true;
         e = badValue(a, "a frame count of at least 1");
         return false;
     }},
    {"-timestep:", true, "MS  advance the virtual clock by exactly MS milliseconds per frame",
     [](SPlayerOptions& o, const c8* v, const c8* a, stringc& e) {
         if (parseDecimal(v, 1, 3600000u, o.TimeStepMs))
             return true;
         e = badValue(a, "milliseconds from 1 to 3600000");
         return false;
     }},
    {"-stats", false, "print the frame count and frame times on exit",
     [](SPlayerOptions& o, const c8*, const c8*, stringc&) { return o.Stats = true; }},
    {"-driver:", true, "opengl|null  use this video driver instead of the document's",
     [](SPlayerOptions& o, const c8* v, const c8* a, stringc& e) {
         if (std::strcmp(v, "opengl") == 0)
             o.DriverType = 5;
         else if (std::strcmp(v, "null") == 0)
             o.DriverType = 0;
         else {
             e = badValue(a, "opengl or null");
             return false;
         }
         return true;
     }},
    {"-size:", true, "WxH  open a window of W by H pixels instead of the document's size",
     [](SPlayerOptions& o, const c8* v, const c8* a, stringc& e) {
         const c8* x = std::strchr(v, 'x');
         u32 w = 0;
         u32 h = 0;
         if (x && parseDecimal(stringc(v, static_cast<u32>(x - v)).charData(), 1, MAX_WINDOW_SIDE, w) &&
             parseDecimal(x + 1, 1, MAX_WINDOW_SIDE, h)) {
             o.WindowWidth = static_cast<s32>(w);
             o.WindowHeight = static_cast<s32>(h);
             return true;
         }
         e = badValue(a, "WIDTHxHEIGHT, each from 1 to 65535");
         return false;
     }},
    {"-sandbox", false,
     "run the document's scripts without the system library (shell commands, environment, "
     "deleting and renaming files) and without writing files; reading files stays allowed",
     [](SPlayerOptions& o, const c8*, const c8*, stringc&) { return o.Sandbox = true; }},
    {"-fullscreen", false, "switch to full screen even when the document asks for a window",
     [](SPlayerOptions& o, const c8*, const c8*, stringc&) { return o.FullScreen = true; }},
    {"-screenshot:", true, "FILE.png  on exit, write the last drawn frame to FILE (.png, .bmp or .ppm)",
     [](SPlayerOptions& o, const c8* v, const c8* a, stringc& e) {
         if (*v) {
             o.ScreenshotFile = v;
             return true;
         }
         e = badValue(a, "a file name");
         return false;
     }},
};

} // namespace

// Options take effect as they are met: a repeated one overwrites the earlier value, and those
// before a bad value stay set when this returns false.
bool parseCommandLine(int argc, const c8* const* argv, SPlayerOptions& options, stringc& error) {
    for (int i = 1; i < argc; ++i) {
        const c8* arg = argv[i];
        if (!arg)
            continue;
        // Only the first argument can name the file to play; in "-debug game" the second word
        // matches no table entry and is dropped, leaving PlayFile empty.
        if (i == 1 && arg[0] != '-' && arg[0] != '\0') {
            options.PlayFile = arg;
            continue;
        }
        for (const SOptionEntry& entry : OPTIONS) {
            const size_t len = std::strlen(entry.Name);
            const bool matches = entry.Prefix ? std::strncmp(arg, entry.Name, len) == 0
                                              : std::strcmp(arg, entry.Name) == 0;
            if (!matches)
                continue;
            // For an entry without Prefix, arg + len points at the terminating zero, so its value
            // is an empty string, not null.
            if (!entry.Apply(options, arg + len, arg, error))
                return false;
            break;
        }
    }
    return true;
}

const c8* playerVersion() { return QS_VERSION; }

stringc commandLineHelp() {
    stringc text("usage: qsplayer [FILE] [options]\n"
                 "Plays the document appended to this program, or FILE: a published player\n"
                 "(for Linux or Windows) or a bare document.\n"
                 "Options:\n");
    for (const SOptionEntry& entry : OPTIONS) {
        const c8* help = entry.Help;
        stringc line("  ");
        line += entry.Name;
        if (entry.Prefix) {
            // Moves the placeholder next to the option name: "N  quit after N frames" turns the
            // line into "  -frames:N" and leaves "quit after N frames" as the description.
            const c8* space = std::strstr(help, "  ");
            if (space) {
                line.append(stringc(help, static_cast<u32>(space - help)));
                help = space + 2;
            }
        }
        // Pads to 28 characters; the extra space added afterwards still separates name and
        // description when a line is already that long.
        while (line.size() < 28)
            line += ' ';
        line += ' ';
        line += help;
        line += '\n';
        text += line;
    }
    return text;
}

} // namespace qs
