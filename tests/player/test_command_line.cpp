// The player's command line: designed options, the file to play, and the run-control options.
#include "CCommandLine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace qs;

namespace {

// Feeds argument lists to the command line parser and compares the options and error text it fills
// in. A helper puts a program path in front of the given arguments, as a real argv has, and
// bundles success flag, options and error so that a test can look at all three. The cases cover
// exact matching of options, the special role of the first argument, and the rejection of
// malformed run-control values.
struct SParsed {
    bool Ok;
    SPlayerOptions Options;
    std::string Error;
};

SParsed parse(std::initializer_list<const char*> args) {
    std::vector<const char*> argv{"/usr/bin/qsplayer"};
    argv.insert(argv.end(), args.begin(), args.end());
    SParsed r;
    krx::core::stringc error;
    r.Ok = parseCommandLine(static_cast<int>(argv.size()), argv.data(), r.Options, error);
    r.Error = error.charData();
    return r;
}

std::string script(const SPlayerOptions& o) { return o.scriptFileName() ? o.scriptFileName() : "<none>"; }

} // namespace

TEST(CommandLine, DesignedOptions) {
    struct SCase {
        std::initializer_list<const char*> Args;
        bool Debug;
        bool Windowed;
        const char* Script;
    };
    // Matching is exact and case-sensitive, and unknown arguments are ignored without failing. The
    // last -script: wins, so a.nut then b.nut gives b.nut, and an empty one clears the earlier
    // name. Whatever follows the colon is taken as it stands, even "-debug".
    const SCase cases[] = {
        {{}, false, false, "<none>"},
        {{"-debug"}, true, false, "<none>"},
        {{"-windowed"}, false, true, "<none>"},
        {{"-DEBUG", "-Debug", "-debugx", "debug", " -debug", "-windowed "}, false, false, "<none>"},
        {{"-script:a.nut"}, false, false, "a.nut"},
        {{"-script:"}, false, false, "<none>"},
        {{"-script:a.nut", "-script:b.nut"}, false, false, "b.nut"},
        {{"-script:a.nut", "-script:"}, false, false, "<none>"},
        {{"--script:a.nut", "x-script:a.nut", "-SCRIPT:a.nut", "-script"}, false, false, "<none>"},
        {{"-script:-debug"}, false, false, "-debug"},
        {{"-script:dir/with space/ü.nut"}, false, false, "dir/with space/ü.nut"},
        {{"-windowed", "-script:s.nut", "-debug", "unknown", "-other"}, true, true, "s.nut"},
    };
    for (const SCase& c : cases) {
        SParsed r = parse(c.Args);
        SCOPED_TRACE(c.Args.size() ? *c.Args.begin() : "(none)");
        ASSERT_TRUE(r.Ok);
        EXPECT_EQ(r.Options.Debug, c.Debug);
        EXPECT_EQ(r.Options.Windowed, c.Windowed);
        EXPECT_EQ(script(r.Options), c.Script);
        // In these cases the first argument, if there is one, begins with a dash; bare words such
        // as "debug" come later and so must not be taken as the file to play.
        EXPECT_TRUE(r.Options.PlayFile.empty());
    }
}

TEST(CommandLine, FirstArgumentNamesFileToPlay) {
    SParsed r = parse({"game.bin", "-debug", "other.bin"});
    ASSERT_TRUE(r.Ok);
    EXPECT_STREQ(r.Options.PlayFile.charData(), "game.bin");
    EXPECT_TRUE(r.Options.Debug);

    // Only the first argument names a file; an empty one names nothing.
    EXPECT_TRUE(parse({"-debug", "game.bin"}).Options.PlayFile.empty());
    EXPECT_TRUE(parse({""}).Options.PlayFile.empty());
}

TEST(CommandLine, HelpAndVersion) {
    EXPECT_TRUE(parse({"--help"}).Options.Help);
    EXPECT_TRUE(parse({"-debug", "--version"}).Options.Version);
    // These two options need both dashes; with a single dash the word is just another unknown
    // argument.
    EXPECT_FALSE(parse({"-help"}).Options.Help);
    const krx::core::stringc help = commandLineHelp();
    for (const char* name : {"-debug", "-windowed", "-script:FILE", "--help", "--version", "-frames:N",
                             "-size:WxH", "-screenshot:FILE.png"})
        EXPECT_NE(std::string(help.charData()).find(name), std::string::npos) << name;
}

TEST(CommandLine, RunControlOptions) {
    SParsed r = parse({"-frames:300", "-timestep:16", "-stats", "-driver:null", "-size:800x600", "-fullscreen",
                       "-screenshot:out.png"});
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Options.Frames, 300u);
    EXPECT_EQ(r.Options.TimeStepMs, 16u);
    EXPECT_TRUE(r.Options.Stats);
    EXPECT_EQ(r.Options.DriverType, 0);
    EXPECT_EQ(r.Options.WindowWidth, 800);
    EXPECT_EQ(r.Options.WindowHeight, 600);
    EXPECT_TRUE(r.Options.FullScreen);
    EXPECT_STREQ(r.Options.ScreenshotFile.charData(), "out.png");
    EXPECT_EQ(parse({"-driver:opengl"}).Options.DriverType, 5);

    // Frames can use 0 for "not given" because -frames:0 is rejected, but the driver needs -1,
    // since 0 is what -driver:null selects.
    SPlayerOptions defaults;
    EXPECT_EQ(defaults.Frames, 0u);
    EXPECT_EQ(defaults.DriverType, -1);
    EXPECT_EQ(defaults.WindowWidth, 0);
}

TEST(CommandLine, BadRunControlValuesNameTheArgument) {
    // Values must be whole, positive and in range: "12x" has trailing text, 99999999999 does not
    // fit in 32 bits, and "0x600" is a width of 0, not a hexadecimal number.
    for (const char* arg : {"-frames:", "-frames:0", "-frames:-5", "-frames:12x", "-frames:99999999999",
                            "-timestep:0", "-timestep:abc", "-driver:d3d9", "-driver:", "-size:800",
                            "-size:0x600", "-size:800x", "-size:x600", "-size:800x600x2", "-size:70000x10",
                            "-screenshot:"}) {
        // The valid -debug in front shows that the error quotes the offending argument and not
        // simply the first one.
        SParsed r = parse({"-debug", arg});
        EXPECT_FALSE(r.Ok) << arg;
        EXPECT_NE(r.Error.find(std::string("'") + arg + "'"), std::string::npos) << r.Error;
    }
}
