// The real qsplayer on the trigger document. Off screen with fixed time steps, the proximity and
// timer triggers change the picture at the frames they are due. In a real X window (xvfb-run)
// driven by xdotool, a click on the button's pixels hides it and a click beside it does not, key
// D opens the door, key S switches to the second scene, and key Q quits with status 0 and writes
// the last frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ActionTestKit.h"
#include "CImageLoaderPng.h"
#include "IReadFile.h"

using namespace krx;
using namespace qs_test;
namespace fs = std::filesystem;

// Mesa keeps allocations it never frees; the slow unwinder deadlocks in llvmpipe.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool haveProgram(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

// Pixels of a picture by colour (each channel within 8 of the wanted one).
struct SPicture {
    RefPtr<video::IImage> Image;
    u32 count(u32 argb) const {
        const video::SColor want(argb);
        u32 n = 0;
        const core::dimension2d<s32> size = Image->getDimension();
        for (s32 y = 0; y < size.Height; ++y)
            for (s32 x = 0; x < size.Width; ++x) {
                const video::SColor c = Image->getPixel(x, y);
                n += std::abs(static_cast<int>(c.getRed()) - static_cast<int>(want.getRed())) <= 8 &&
                     std::abs(static_cast<int>(c.getGreen()) - static_cast<int>(want.getGreen())) <= 8 &&
                     std::abs(static_cast<int>(c.getBlue()) - static_cast<int>(want.getBlue())) <= 8;
            }
        return n;
    }
};

constexpr u32 RED = 0xFFFF0000, BLUE = 0xFF0000FF, GREEN = 0xFF00FF00, YELLOW = 0xFFFFFF00;

class TriggerPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::path(QS_BINARY_DIR) / "tests" / "actions" / "player" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        SMotionEngine engine;
        RefPtr<scene::COrvelDocument> doc = engine.newDocument();
        qs_samples::buildTriggerDocument(*doc, engine.Driver.get());
        const Bytes bytes = qs_samples::save(*doc);
        std::ofstream(Document, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(Dir);
    }

    bool load(const fs::path& png, SPicture& picture) {
        RefPtr<io::IReadFile> file = adoptRef(io::createReadFile(png.string().c_str()));
        if (!file)
            return false;
        RefPtr<video::IImageLoader> loader = adoptRef(video::createImageLoaderPNG());
        picture.Image = adoptRef(loader->loadImage(file.get()));
        return static_cast<bool>(picture.Image);
    }

    // The last of frames frames drawn off screen at 100 ms steps; false when there is no context.
    bool stepped(u32 frames, SPicture& picture) {
        const fs::path shot = Dir / ("frames" + std::to_string(frames) + ".png");
        const std::string err = (Dir / "stderr.txt").string();
        const std::string command = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" QSPLAYER_PATH "' '" +
                                    Document.string() + "' -driver:opengl -size:320x240 -timestep:100 -frames:" +
                                    std::to_string(frames) + " '-screenshot:" + shot.string() + "' >/dev/null 2>'" +
                                    err + "'";
        const int status = std::system(command.c_str());
        if (readText(err).find("no usable display") != std::string::npos)
            return false;
        EXPECT_EQ(status, 0) << readText(err);
        EXPECT_TRUE(load(shot, picture)) << shot;
        return static_cast<bool>(picture.Image);
    }

    // Plays in a real window under xvfb-run, runs the xdotool commands, quits with Q.
    std::string driven(const std::string& commands, SPicture& picture) {
        const fs::path shot = Dir / "window.png";
        const std::string out = (Dir / "driver.txt").string();
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER= xvfb-run -a -s '-screen 0 640x480x24' '" +
                                    std::string(QS_SOURCE_DIR) + "/tests/actions/xdotool_triggers.sh' '" QSPLAYER_PATH
                                    "' '" + Document.string() + "' '" + shot.string() + "' '" +
                                    (Dir / "player.txt").string() +
                                    "' 'Triggers - Testing. Press ESCAPE to close' '" + commands + "' >'" + out +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string report = readText(out) + readText(Dir / "player.txt");
        EXPECT_EQ(status, 0) << report;
        EXPECT_NE(report.find("exit code 0"), std::string::npos) << report;
        EXPECT_TRUE(load(shot, picture)) << report;
        return report;
    }

    fs::path Dir;
    fs::path Document = fs::path(QS_BINARY_DIR) / "tests" / "actions" / "triggers.qsd";
};

} // namespace

TEST_F(TriggerPlayer, ProximityAndTimerChangeThePictureWhenDue) {
    const struct {
        u32 Frames; // the last frame is drawn at (Frames - 1) x 100 ms
        bool Goal;  // hidden once the runner is within 10 units (600 ms)
        bool Flag;  // shown once more than 1000 ms have passed (1100 ms)
    } cases[] = {{6, true, false}, {7, false, false}, {11, false, false}, {12, false, true}};
    for (const auto& c : cases) {
        SPicture picture;
        if (!stepped(c.Frames, picture))
            GTEST_SKIP() << "no OpenGL context under the offscreen video driver";
        EXPECT_EQ(picture.count(GREEN) > 0, c.Goal) << c.Frames << " frames";
        EXPECT_EQ(picture.count(YELLOW) > 0, c.Flag) << c.Frames << " frames";
        EXPECT_GT(picture.count(RED), 0u);
        EXPECT_GT(picture.count(BLUE), 0u);
    }
}

TEST_F(TriggerPlayer, ClicksAndKeysInARealWindow) {
    if (!haveProgram("xvfb-run") || !haveProgram("xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool missing";
    SPicture beside, on, door, second;
    driven("click 10 10", beside);
    ASSERT_TRUE(beside.Image);
    EXPECT_GT(beside.count(RED), 0u) << "a click beside the button hides nothing";
    driven("click 160 120", on);
    ASSERT_TRUE(on.Image);
    EXPECT_EQ(on.count(RED), 0u) << "a click on the button hides it";
    driven("key d", door);
    ASSERT_TRUE(door.Image);
    EXPECT_EQ(door.count(BLUE), 0u) << "key D opens the door";
    EXPECT_GT(door.count(RED), 0u);
    driven("key s", second);
    ASSERT_TRUE(second.Image);
    EXPECT_GT(second.count(GREEN), 320u * 240u / 2) << "key S shows the second scene";
}
