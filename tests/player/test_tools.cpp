// End to end: the real qsdoc and qsplayer programs on published files, bare documents and bad input.
#include "PlayerTestFiles.h"

using namespace qstest;

namespace {

// Single quotes keep the shell from splitting or expanding a path. The string must hold no single
// quote itself, since that would end the quoting early.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Counts newline characters, not pieces of text: "a\n" gives 1 and "a" gives 0. A message
// therefore counts as one line only when it ends with its newline.
size_t lineCount(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

} // namespace

class Tools : public ScratchTest {
protected:
    SRun qsdoc(const std::string& args) const { return run(quoted(QSDOC_PATH) + " " + args); }
    // kOneFrame goes after the caller's arguments and starts with a space of its own, so args may
    // be empty. Without the frame limit a run that opens a document would not end by itself.
    SRun qsplayer(const std::string& args) const { return run(quoted(QSPLAYER_PATH) + " " + args + kOneFrame); }
    // Plays one frame without a window, so the run ends by itself.
    static constexpr const char* kOneFrame = " -driver:null -frames:1";
};

TEST_F(Tools, HelpAndVersion) {
    SRun r = qsplayer("--help");
    EXPECT_EQ(r.Status, 0);
    for (const char* text : {"qsplayer [FILE]", "-debug", "-windowed", "-script:FILE", "--version"})
        EXPECT_NE(r.Out.find(text), std::string::npos) << text;
    r = qsplayer("--version");
    EXPECT_EQ(r.Status, 0);
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test
    // that leaves the version text open.
    EXPECT_EQ(r.Out.rfind("qsplayer ", 0), 0u) << r.Out;
    r = qsdoc("--help");
    EXPECT_EQ(r.Status, 0);
    for (const char* text : {"publish DOCUMENT -o OUTPUT", "extract FILE -o DOCUMENT", "info FILE"})
        EXPECT_NE(r.Out.find(text), std::string::npos) << text;
}

TEST_F(Tools, PublishedGamePlaysItsOwnDocument) {
    const Bytes doc = textBytes("orvl0130 a tiny document");
    writeBytes(path("doc"), doc);
    SRun r = qsdoc("publish " + quoted(path("doc")) + " -o " + quoted(path("game")));
    ASSERT_EQ(r.Status, 0) << r.Err;

    // The published file is started directly, not through qsplayer(), because it has to find the
    // document inside its own executable. That is why kOneFrame is added by hand here.
    r = run(quoted(path("game")) + " -windowed -script:s.nut" + kOneFrame);
    EXPECT_EQ(r.Status, 0) << r.Err;
    // The document has 24 characters, so the line must say "of 24 bytes". The expected text stops
    // after the driver number, which leaves the rest of the trailer summary free to change.
    EXPECT_NE(r.Out.find("document 'archive' of " + std::to_string(doc.size()) + " bytes from " + path("game") + " (trailer: 640x480 windowed, driver 5"),
              std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("options: windowed script 's.nut'"), std::string::npos) << r.Out;

    // Extracting has to give back exactly the published bytes, without any of the player program
    // before them or the trailer after them.
    ASSERT_EQ(qsdoc("extract " + quoted(path("game")) + " -o " + quoted(path("back"))).Status, 0);
    EXPECT_EQ(readBytes(path("back")), doc);

    // The player itself carries nothing.
    r = qsplayer("");
    EXPECT_EQ(r.Status, 0);
    EXPECT_NE(r.Out.find("no document appended to "), std::string::npos) << r.Out;
}

TEST_F(Tools, PlaysNamedFiles) {
    const Bytes doc = textBytes("orvl0130 named");
    writeBytes(path("doc.qsd"), doc);
    // The trailer's area matches the parts before it: "MZ windows image" is 16 bytes long, so the
    // document starts at offset 16, and "orvl0130 named" is 14 bytes long. The image part cannot
    // run on its own; the player only reads the file it is given.
    writeBytes(path("game.exe"), concat({textBytes("MZ windows image"), doc, trailerBytes(16, 14, 0x12349876u, 1024, 768, 1, 4)}));
    writeBytes(path("plain"), textBytes("just text"));

    struct SCase {
        std::string Args;
        int Status;
        std::string Out;
        std::string Err;
    };
    // The first two cases succeed, the others exit with 1. A bare document reports driver 4 as its
    // default, whereas a game published without options reports driver 5, so the two sets of
    // defaults must not be merged.
    const SCase cases[] = {
        {quoted(path("game.exe")), 0, "document 'archive' of 14 bytes from " + path("game.exe") +
                                          " (trailer: 1024x768 full screen, driver 4", ""},
        {quoted(path("doc.qsd")) + " -debug", 0, "document 'archive' of 14 bytes from " + path("doc.qsd") +
                                                      " (bare document, defaults: 640x480 windowed, driver 4", ""},
        {quoted(path("missing")), 1, "", "qsplayer: " + path("missing") + ": no such file\n"},
        {quoted(Dir.string()), 1, "", "qsplayer: " + Dir.string() + ": is a directory\n"},
        {quoted(path("plain")), 1, "",
         "qsplayer: " + path("plain") + ": no trailer at its end and no document header at its start\n"},
        {"-frames:x", 1, "", "qsplayer: bad value in '-frames:x': expected a frame count of at least 1\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Args);
        const SRun r = qsplayer(c.Args);
        EXPECT_EQ(r.Status, c.Status);
        // For the failing cases Out is empty, and find of an empty string gives 0, so this passes
        // whatever was printed. Err is compared whole, so a successful run must print nothing
        // there.
        EXPECT_NE(r.Out.find(c.Out), std::string::npos) << r.Out;
        EXPECT_EQ(r.Err, c.Err);
    }
}

TEST_F(Tools, InfoShowsTheGivenSettings) {
    writeBytes(path("doc"), textBytes("orvl0130"));
    SRun r = qsdoc("publish " + quoted(path("doc")) + " -o " + quoted(path("game")) +
                   " --width 800 --height 600 --fullscreen --driver 0 --stencil --vsync --antialias"
                   " --depth-bits 24 --color-bits 32");
    ASSERT_EQ(r.Status, 0) << r.Err;
    r = qsdoc("info " + quoted(path("game")));
    EXPECT_EQ(r.Status, 0);
    // Publishing puts the document straight after the player program, so its offset equals the
    // size of the player file.
    const long offset = static_cast<long>(fs::file_size(QSPLAYER_PATH));
    EXPECT_NE(r.Out.find("offset: " + std::to_string(offset) +
                         "\nsize: 8\nwidth: 800\nheight: 600\nfullscreen: 1\ndriver: 0\nstencil: 1\nvsync: 1\n"
                         "depth_bits: 24\ncolor_bits: 32\nantialias: 1\n"),
              std::string::npos)
        << r.Out;

    // With no settings given, publish writes its own defaults into the trailer, and info reads
    // them back from there.
    r = qsdoc("publish " + quoted(path("doc")) + " -o " + quoted(path("plain")));
    r = qsdoc("info " + quoted(path("plain")));
    EXPECT_NE(r.Out.find("width: 640\nheight: 480\nfullscreen: 0\ndriver: 5\nstencil: 0\nvsync: 0\n"
                         "depth_bits: 16\ncolor_bits: 16\nantialias: 0\n"),
              std::string::npos)
        << r.Out;

    // Having no trailer is a normal answer for info, not an error: the status stays 0.
    r = qsdoc("info " + quoted(path("doc")));
    EXPECT_EQ(r.Status, 0);
    EXPECT_NE(r.Out.find("trailer: none"), std::string::npos) << r.Out;
}

TEST_F(Tools, ErrorsPrintOneLineAndLeaveNoOutput) {
    writeBytes(path("doc"), textBytes("orvl0130"));
    // The file is 8 + 48 = 56 bytes long, but its trailer claims an area from 4 to 104, which ends
    // past the end of the file.
    writeBytes(path("outside"), concat({textBytes("orvl0130"), trailerBytes(4, 100)}));
    // Taken after the input files are written and before the first run, so that an equal listing
    // later proves that the failed command left no file behind, not even a partial output.
    const std::vector<std::string> before = listDir();
    struct SCase {
        std::string Args;
        std::string Err;
    };
    const std::string doc = quoted(path("doc")), out = " -o " + quoted(path("out"));
    // Err is a part of the expected message, and an empty Err marks a case that succeeds. The
    // numbers lie just outside the accepted ranges: width 0, driver 6 (5 is in use as the default)
    // and depth 256, one more than a byte holds. "--height" stands last so that nothing follows
    // it.
    const SCase cases[] = {
        {"publish " + doc + out + " --width abc", "bad number 'abc' for --width"},
        {"publish " + doc + out + " --width 0", "bad number '0' for --width"},
        {"publish " + doc + out + " --driver 6", "bad number '6' for --driver"},
        {"publish " + doc + out + " --depth-bits 256", "bad number '256' for --depth-bits"},
        {"publish " + doc + out + " --height", "missing number after '--height'"},
        {"publish " + doc + out + " --bogus", "unknown option '--bogus'"},
        {"publish " + doc, "no output given"},
        {"publish " + doc + out + " --player " + quoted(path("noplayer")), path("noplayer") + ": no such file"},
        {"publish " + quoted(path("nodoc")) + out, path("nodoc") + ": no such file"},
        {"publish " + doc + " -o " + quoted(path("no/out")), path("no/out") + ": the directory does not exist"},
        {"extract " + doc + out, ""}, // a bare document extracts whole: not an error
        {"extract " + quoted(path("outside")) + out, path("outside") + ": the document area"},
        {"info " + quoted(path("outside")), path("outside") + ": the document area lies outside the file"},
        {"info " + quoted(path("missing")), path("missing") + ": no such file"},
        {"frobnicate", "unknown command 'frobnicate'"},
        {"", "no command given"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Args);
        const SRun r = qsdoc(c.Args);
        if (c.Err.empty()) {
            EXPECT_EQ(r.Status, 0) << r.Err;
            // The successful case did create its output. It has to go, or the listing would differ
            // from the earlier one in all the cases that follow.
            fs::remove(path("out"));
            continue;
        }
        EXPECT_EQ(r.Status, 1);
        // Together these checks fix the form of an error: one line ending in a newline, starting
        // with the program's name and containing the cause.
        EXPECT_EQ(lineCount(r.Err), 1u) << r.Err;
        EXPECT_EQ(r.Err.rfind("qsdoc: ", 0), 0u) << r.Err;
        EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
        EXPECT_EQ(listDir(), before);
    }
}
