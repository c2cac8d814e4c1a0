// The qsplayer program: plays the document appended to its own executable, or the published
// player or bare document named by its first argument, in a window until it is closed or Escape
// is pressed. It first reports on standard output what it plays and with which settings.
#include "CCommandLine.h"
#include "CPlayer.h"
#include "CPlayerFiles.h"
#include "IReadFile.h"
#include "RefPtr.h"

#include <cstdio>

namespace qs {

using krx::core::stringc;

namespace {

// Builds one line such as "800x600 windowed, driver 3, 32 colour bits, 24 depth bits, stencil off,
// vsync on, antialias off". The casts have the values appended as unsigned numbers.
stringc describeTrailer(const SPlayerTrailer& t) {
    stringc s;
    s += t.WindowWidth;
    s += "x";
    s += t.WindowHeight;
    s += t.FullScreen ? " full screen" : " windowed";
    s += ", driver ";
    s += static_cast<krx::u32>(t.DriverType);
    s += ", ";
    s += static_cast<krx::u32>(t.ColorBits);
    s += " colour bits, ";
    s += static_cast<krx::u32>(t.DepthBits);
    s += " depth bits, stencil ";
    s += t.StencilBuffer ? "on" : "off";
    s += ", vsync ";
    s += t.VSync ? "on" : "off";
    s += ", antialias ";
    s += t.AntiAlias ? "on" : "off";
    return s;
}

// Each part brings its own leading space, so the result fits directly behind "options:", as in "
// debug windowed". An empty result means that none of these options was given, and reportRun then
// prints no line for them.
stringc describeOptions(const SPlayerOptions& o) {
    stringc s;
    if (o.Debug)
        s += " debug";
    if (o.Windowed)
        s += " windowed";
    if (o.scriptFileName()) {
        s += " script '";
        s += o.ScriptFile;
        s += "'";
    }
    return s;
}

// What the run plays: the document area and the settings it opens the window with; 1 when a
// named file holds no document.
int reportRun(const SPlayerOptions& options, const CPlayerFiles& files) {
    const c8* path = files.getPath().empty() ? "(own executable)" : files.getPath().charData();
    // A missing document is an error only for a file the user named. The player's own executable
    // may have none; the run then goes on with the trailer's defaults.
    if (!files.hasDocument()) {
        if (!options.PlayFile.empty()) {
            std::fprintf(stderr, "qsplayer: %s: no trailer at its end and no document header at its start\n", path);
            return 1;
        }
        std::printf("qsplayer: no document appended to %s (defaults: %s)\n", path,
                    describeTrailer(files.getTrailer()).charData());
        return 0;
    }
    // This area serves only to report its name and size and is released on return;
    // runPlayerProgram creates its own for the player.
    krx::RefPtr<krx::io::IReadFile> area = krx::adoptRef(files.createDocumentArea());
    std::printf("qsplayer: document '%s' of %ld bytes from %s (%s: %s)\n", area ? area->getFileName() : "archive",
                area ? area->getSize() : 0L, path,
                files.getDocumentSource() == EDocumentSource::Trailer ? "trailer" : "bare document, defaults",
                describeTrailer(files.getTrailer()).charData());
    // The size printed above is already cut to the file, while these are the numbers the trailer
    // names. In a file of 1000 bytes, a trailer naming 500 bytes at offset 700 gives 300 above and
    // 500 here.
    if (!files.isDocumentAreaInsideFile())
        std::printf("qsplayer: the trailer names %ld bytes at offset %ld, beyond the end of the file\n",
                    files.getDocumentSize(), files.getDocumentOffset());
    const stringc given = describeOptions(options);
    if (!given.empty())
        std::printf("qsplayer: options:%s\n", given.charData());
    return 0;
}

void printStats(const CPlayer& player) {
    // computeFrameStats takes its list by value, so it works on a copy and the player's frame
    // times stay as they were.
    const SFrameStats stats = computeFrameStats(player.getFrameTimes());
    std::printf("qsplayer: %u frames drawn, median frame time %.3f ms, 95th percentile %.3f ms\n", stats.Frames,
                stats.MedianMs, stats.Percentile95Ms);
}

} // namespace

int runPlayerProgram(int argc, char** argv) {
    SPlayerOptions options;
    stringc error;
    if (!parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "qsplayer: %s\n", error.charData());
        return 1;
    }
    if (options.Help) {
        std::fputs(commandLineHelp().charData(), stdout);
        return 0;
    }
    if (options.Version) {
        std::printf("qsplayer %s\n", playerVersion());
        return 0;
    }

    // Declared before the area and the player so that it is destroyed after them.
    CPlayerFiles files;
    if (options.PlayFile.empty()) {
        files.openOwnExecutable();
    } else if (!files.openFile(options.PlayFile.charData(), error)) {
        std::fprintf(stderr, "qsplayer: %s\n", error.charData());
        return 1;
    }

    const int reported = reportRun(options, files);
    if (reported != 0)
        return reported;

    // Stays null without a document; the player is started all the same.
    krx::RefPtr<krx::io::IReadFile> area;
    if (files.hasDocument())
        area = krx::adoptRef(files.createDocumentArea());

    SPlayerStartup startup;
    startup.Debug = options.Debug;
    startup.Windowed = options.Windowed;
    // Points into options, which therefore has to outlive the player.
    startup.ScriptFileName = options.scriptFileName();
    startup.Trailer = files.getTrailer();
    startup.DocumentArea = area.get();
    startup.DriverType = options.DriverType;
    startup.WindowWidth = options.WindowWidth;
    startup.WindowHeight = options.WindowHeight;
    startup.FullScreen = options.FullScreen;
    startup.MaxFrames = options.Frames;
    startup.TimeStepMs = options.TimeStepMs;
    // Has to be settled before the start, because drawFrame captures each picture just before
    // showing it and nothing can be fetched afterwards.
    startup.CaptureLastFrame = !options.ScreenshotFile.empty();
    startup.Sandbox = options.Sandbox;

    int result = 0;
    {
        // The inner block destroys the player before the area it borrows. Statistics and
        // screenshot read from the player, so they have to stay inside.
        CPlayer player(startup);
        if (!player.getDevice()) {
            std::fprintf(stderr, "qsplayer: no usable display: no window could be created with any video driver\n");
            result = 1;
        } else {
            player.run();
            if (options.Stats)
                printStats(player);
            // A screenshot that could not be written turns the exit code to 1 even though the run
            // itself went through.
            if (!options.ScreenshotFile.empty())
                result = writeScreenshot(player, options.ScreenshotFile.charData());
        }
    }
    return result;
}

} // namespace qs
