// "-screenshot:FILE": the real qsplayer plays a generated document and writes its last frame.
// Over OpenGL (SDL's offscreen video driver) the picture has the window's size and the scene's
// background colour; the null driver, an unknown extension and an unwritable folder end the run
// with status 1 and one message naming the file, and never leave a file behind. In process: the
// frame is taken when Escape or the window's close button ends the main loop.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CImageLoaderPng.h"
#include "COrvelDocument.h"
#include "COrvelMemoryWriteFile.h"
#include "COrvelScene.h"
#include "CPlayer.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "KrellixDevice.h"
#include "SelectorTestKit.h"

using namespace krx;
namespace fs = std::filesystem;

// Mesa, which draws in process here, keeps allocations it never frees and is unloaded before the
// leak check; the slow unwinder that could name their callers deadlocks in llvmpipe's compiler.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr u32 BACKGROUND = 0xFF336699;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::path(QS_BINARY_DIR) / "tests" / "cplayer" / "screenshot" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        writeDocument();
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(Dir);
    }

    // A bare document whose start scene is empty but for its background colour.
    void writeDocument() {
        qs::registerPlayerTypes();
        cplayer_test::SceneFixture f;
        scene::SOrvelDocumentServices services;
        services.SceneManager = f.Manager.get();
        RefPtr<scene::COrvelDocument> document = adoptRef(new scene::COrvelDocument(services));
        scene::COrvelScene* start = document->addScene(scene::EOSK_3D, "start");
        ASSERT_TRUE(start);
        start->getSceneManager()->setBackgroundColor(video::SColor(BACKGROUND));
        document->setStartSceneIndex(0);
        RefPtr<io::COrvelMemoryWriteFile> bytes = adoptRef(new io::COrvelMemoryWriteFile("screenshot.qsd"));
        ASSERT_TRUE(document->save(bytes.get()));
        std::ofstream(Dir / "screenshot.qsd", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->getBytes().data()),
                   static_cast<std::streamsize>(bytes->getBytes().size()));
    }

    struct SRun {
        int Status = -1;
        std::string Err;
    };

    SRun play(const std::string& driver, const std::string& screenshot) const {
        const std::string err = (Dir / "stderr.txt").string(), status = (Dir / "status.txt").string();
        // Mesa's leaks cannot be told from the player's once Mesa is unloaded, and the slow
        // unwinder that could name their callers deadlocks in llvmpipe: no leak check here.
        const std::string command = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" QSPLAYER_PATH "' '" +
                                    (Dir / "screenshot.qsd").string() + "' -driver:" + driver +
                                    " -size:160x120 -frames:2 '-screenshot:" + screenshot + "' >/dev/null 2>'" +
                                    err + "'; echo $? >'" + status + "'";
        SRun run;
        if (std::system(command.c_str()) == -1)
            return run;
        run.Status = std::stoi(readText(status));
        run.Err = readText(err);
        return run;
    }

    fs::path Dir;
};

} // namespace

TEST_F(Screenshot, OpenGLWritesTheLastFrameInTheWindowSize) {
    const fs::path shot = Dir / "shot.png";
    const SRun run = play("opengl", shot.string());
    if (run.Err.find("no usable display") != std::string::npos)
        GTEST_SKIP() << "no OpenGL context under the offscreen video driver";
    ASSERT_EQ(run.Status, 0) << run.Err;
    RefPtr<io::IReadFile> file = adoptRef(io::createReadFile(shot.string().c_str()));
    ASSERT_TRUE(file);
    RefPtr<video::IImageLoader> loader = adoptRef(video::createImageLoaderPNG());
    RefPtr<video::IImage> image = adoptRef(loader->loadImage(file.get()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getDimension(), core::dimension2d<s32>(160, 120));
    u32 other = 0;
    for (s32 y = 0; y < 120; ++y)
        for (s32 x = 0; x < 160; ++x)
            other += image->getPixel(x, y).color != BACKGROUND;
    EXPECT_EQ(other, 0u) << "first pixel " << std::hex << image->getPixel(0, 0).color;
    // No temporary file is left beside the picture.
    for (const fs::directory_entry& e : fs::directory_iterator(Dir))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST_F(Screenshot, FailuresNameTheFileAndLeaveNothingBehind) {
    struct SCase {
        const char* Driver;
        std::string File;
        const char* Cause;
    };
    const SCase cases[] = {
        {"null", (Dir / "null.png").string(), "the video driver cannot capture the screen"},
        {"opengl", (Dir / "shot.jpg").string(), "could not be encoded for this file name"},
        {"opengl", (Dir / "missing" / "shot.png").string(), "the directory does not exist"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.File);
        const SRun run = play(c.Driver, c.File);
        if (run.Err.find("no usable display") != std::string::npos)
            continue;
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find(c.File), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find(c.Cause), std::string::npos) << run.Err;
        EXPECT_FALSE(fs::exists(c.File));
    }
    u32 leftovers = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(Dir))
        leftovers += e.path().extension() == ".tmp";
    EXPECT_EQ(leftovers, 0u);
}

TEST(ScreenshotInProcess, EscapeAndTheCloseButtonTakeTheLastFrame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close button");
        qs::SPlayerStartup startup;
        startup.DriverType = video::EDT_OPENGL;
        startup.WindowWidth = 160;
        startup.WindowHeight = 120;
        startup.CaptureLastFrame = true;
        qs::CPlayer player(startup);
        if (!player.getDevice())
            GTEST_SKIP() << "no OpenGL context under the offscreen video driver";
        scene::COrvelScene* start = player.getDocument()->addScene(scene::EOSK_3D, "start");
        start->getSceneManager()->setBackgroundColor(video::SColor(BACKGROUND));
        player.getDocument()->setStartSceneIndex(0);
        player.switchToScene("start");
        ASSERT_TRUE(player.drawFrame());
        // Every frame is kept as it is drawn, before it is shown.
        EXPECT_NE(player.getLastFrame(), nullptr);

        SDL_Event event{};
        if (escape) {
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = SDLK_ESCAPE;
            event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            event.key.state = SDL_PRESSED;
            event.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        } else {
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_CLOSE;
            event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        }
        SDL_PushEvent(&event);
        player.run();
        EXPECT_EQ(player.getFramesDrawn(), 1u);
        ASSERT_NE(player.getLastFrame(), nullptr);
        EXPECT_EQ(player.getLastFrame()->getDimension(), core::dimension2d<s32>(160, 120));
        EXPECT_EQ(player.getLastFrame()->getPixel(80, 60).color, BACKGROUND);
    }
}
