// The player's command line: the three designed options ("-debug", "-windowed", "-script:FILE"),
// a file to play named by the first argument, "--help", "--version", and the run-control options
// used for reproducible runs. Parsing is driven by one table, which also produces the help text.
#pragma once

#include "krxString.h"
#include "krxTypes.h"

namespace qs {

using krx::c8;
using krx::s32;
using krx::u32;

struct SPlayerOptions {
    bool Debug = false;           // "-debug": open the debug console
    bool Windowed = false;        // "-windowed": clear the trailer's full-screen flag
    krx::core::stringc ScriptFile;  // "-script:FILE": replaces the document's script; empty = none
    krx::core::stringc PlayFile;    // first argument without '-': file to play; empty = own executable
    bool Help = false;            // "--help"
    bool Version = false;         // "--version"
    u32 Frames = 0;               // "-frames:N": quit after N frames; 0 = run until closed
    u32 TimeStepMs = 0;           // "-timestep:MS": fixed virtual time per frame; 0 = real clock
    bool Stats = false;           // "-stats": print frame statistics on exit
    s32 DriverType = -1;          // "-driver:opengl|null": overrides the trailer; -1 = trailer's
    s32 WindowWidth = 0;          // "-size:WxH": overrides the trailer; 0 = trailer's
    s32 WindowHeight = 0;
    bool FullScreen = false;      // "-fullscreen": overrides the trailer
    krx::core::stringc ScreenshotFile;  // "-screenshot:FILE.png": last frame written on exit
    bool Sandbox = false;         // "-sandbox": scripts without the system library and file writing

    // The script file name as the player takes it: null when none was given.
    const c8* scriptFileName() const { return ScriptFile.empty() ? nullptr : ScriptFile.charData(); }
};

// Parses argv[1..argc-1] (argv[0], the program path, is skipped). Unknown arguments are ignored.
// Returns false with a one-line message in error when one of the run-control options carries a
// value it cannot use; the designed options never fail.
// Reads a whole decimal number in [low, high]: no sign, no spaces, no trailing text.
bool parseDecimal(const c8* text, u32 low, u32 high, u32& value);

bool parseCommandLine(int argc, const c8* const* argv, SPlayerOptions& options, krx::core::stringc& error);

// The program version, e.g. "0.1.0".
const c8* playerVersion();

// The usage text printed by "--help", one option per line.
krx::core::stringc commandLineHelp();

} // namespace qs
