// The real programs on documents with behaviours: qsplayer, stepping its virtual clock by a fixed
// amount per frame, shows a flying box where its fly straight behaviour puts it at the time of
// the last frame; in a real X window (Xvfb) the cursor-up key walks the first-person camera
// forwards; qsdoc resaves behaviour records byte for byte and dumps their attributes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "BehaviourTestKit.h"
#include "CImageLoaderPng.h"
#include "IReadFile.h"

using namespace krx;
using namespace qs_test;
namespace fs = std::filesystem;

// Mesa, run by the player, keeps allocations it never frees; see tests/cplayer.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct SRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

SRun run(const fs::path& dir, const std::string& commandLine) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt", status = dir / "status.txt";
    const std::string command = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " + commandLine + " >'" +
                                out.string() + "' 2>'" + err.string() + "'; echo $? >'" + status.string() + "'";
    SRun r;
    if (std::system(command.c_str()) == -1)
        return r;
    r.Status = std::stoi(readText(status));
    r.Out = readText(out);
    r.Err = readText(err);
    return r;
}

class MotionPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::path(QS_BINARY_DIR) / "tests" / "behaviours" / "programs" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(Dir);
    }
    fs::path Dir;
};

// A black scene: the active camera at (0,0,-30) looks at the origin; an unlit white box flies
// from (-10,0,0) to (10,0,0) in 1000 ms, looping.
Bytes flightDocument() {
    SMotionEngine engine;
    RefPtr<scene::COrvelDocument> doc = engine.newDocument();
    doc->setStartSceneIndex(0);
    scene::COrvelScene* s = doc->addScene(scene::EOSK_3D, "Flight");
    scene::ISceneManager* m = s->getSceneManager();
    m->setBackgroundColor(video::SColor(0xFF000000));
    scene::ISceneNode* root = m->getRootSceneNode();
    auto* box = qs_samples::addMeshNode(m, root, 1, "Box",
                                        qs_samples::makeBoxBuffer<video::S3DVertex>(1, {}, video::SColor(0xFFFFFFFF)), {});
    box->getMaterial(0).Lighting = false;
    qs_samples::attach(box, new scene::COrvelAnimatorFlyStraight({-10, 0, 0}, {10, 0, 0}, 1000, true, 0));
    auto* camera = new scene::COrvelCameraSceneNode(root, m, 2, {0, 0, -30}, {0, 0, 0});
    camera->setActive(true);
    camera->releaseReference();
    return qs_samples::save(*doc);
}

// The mean column of the bright pixels of a PNG, or -1 when there are none.
f32 brightColumn(const fs::path& png) {
    RefPtr<io::IReadFile> file = adoptRef(io::createReadFile(png.string().c_str()));
    if (!file)
        return -1;
    RefPtr<video::IImageLoader> loader = adoptRef(video::createImageLoaderPNG());
    RefPtr<video::IImage> image = adoptRef(loader->loadImage(file.get()));
    if (!image)
        return -1;
    f64 sum = 0;
    u32 count = 0;
    for (s32 y = 0; y < image->getDimension().Height; ++y)
        for (s32 x = 0; x < image->getDimension().Width; ++x)
            if (image->getPixel(x, y).getGreen() > 128) {
                sum += x;
                ++count;
            }
    return count ? static_cast<f32>(sum / count) : -1.0f;
}

} // namespace

TEST_F(MotionPrograms, PlayerShowsTheFlightAtThePredictedPlaces) {
    writeBytes(Dir / "flight.qsd", flightDocument());
    // -timestep:100 -frames:N draws the last frame at 100 * (N - 1) ms: the box is then at
    // x = -10 + 20 * t / 1000.
    struct SCase {
        u32 Frames;
        f32 X;
        f32 Column = 0;
    };
    SCase cases[] = {{4, -4}, {6, 0}, {9, 6}, {14, 6}};
    for (SCase& c : cases) {
        SCOPED_TRACE(c.Frames);
        const fs::path shot = Dir / ("frame" + std::to_string(c.Frames) + ".png");
        const SRun r = run(Dir, std::string("'" QSPLAYER_PATH "' '") + (Dir / "flight.qsd").string() +
                                    "' -driver:opengl -size:160x120 -timestep:100 -frames:" +
                                    std::to_string(c.Frames) + " '-screenshot:" + shot.string() + "'");
        if (r.Err.find("no usable display") != std::string::npos)
            GTEST_SKIP() << "no OpenGL context under the offscreen video driver";
        ASSERT_EQ(r.Status, 0) << r.Err;
        c.Column = brightColumn(shot);
        ASSERT_GE(c.Column, 0.0f) << "the box is not in the picture";
    }
    // At x = 0 the box is in the middle; the same depth maps x linearly to columns.
    EXPECT_NEAR(cases[1].Column, 79.5f, 1.0f);
    const f32 perUnit = (cases[2].Column - cases[1].Column) / 6.0f;
    EXPECT_GT(perUnit, 1.0f);
    EXPECT_NEAR(cases[0].Column, cases[1].Column - 4 * perUnit, 1.0f);
    // The flight loops: 1300 ms is 300 ms into the second pass.
    EXPECT_NEAR(cases[3].Column, cases[0].Column, 0.01f);
}

TEST_F(MotionPrograms, QsdocResavesBehavioursByteForByteAndDumpsTheirAttributes) {
    SMotionEngine engine;
    const Bytes original = behaviourDocumentBytes(engine);
    writeBytes(Dir / "in.qsd", original);
    const SRun resave = run(Dir, std::string("'" QSDOC_PATH "' resave '") + (Dir / "in.qsd").string() + "' -o '" +
                                     (Dir / "out.qsd").string() + "'");
    ASSERT_EQ(resave.Status, 0) << resave.Err;
    EXPECT_EQ(readText(Dir / "out.qsd"), readText(Dir / "in.qsd"));

    const SRun dump = run(Dir, std::string("'" QSDOC_PATH "' dump '") + (Dir / "in.qsd").string() + "'");
    ASSERT_EQ(dump.Status, 0) << dump.Err;
    for (const char* text : {"behaviour type 100 (COrvelAnimatorRotation):", "Rotation", "TimeForWay",
                             "behaviour type 102 (COrvelAnimatorFlyCircle):", "Direction",
                             "behaviour type 106 (COrvelAnimatorFollowPath):", "PathToFollow", "Track",
                             "WhenEndReached", "Stop", "behaviour type 109 (COrvelAnimatorAnimateTextures):",
                             "TimePerFrame", "behaviour type 104 (COrvelAnimatorCameraFPS):", "CanFly",
                             "behaviour type 105 (COrvelAnimatorCameraModelViewer):", "VerticalMovementAllowed"})
        EXPECT_NE(dump.Out.find(text), std::string::npos) << text;
    const SRun json = run(Dir, std::string("'" QSDOC_PATH "' dump --json '") + (Dir / "in.qsd").string() + "'");
    ASSERT_EQ(json.Status, 0) << json.Err;
    for (const char* text : {"\"type\":101", "\"TimeForWay\"", "\"type\":105", "\"Radius\""})
        EXPECT_NE(json.Out.find(text), std::string::npos) << text;
}

namespace {

// A black scene titled "Walk test": an unlit white box at the origin, the active camera at
// (0,0,-40) looking at it with a first-person controller (0.01 units per ms, looking only while
// the button is held, so the pointer cannot turn it).
Bytes walkDocument() {
    SMotionEngine engine;
    RefPtr<scene::COrvelDocument> doc = engine.newDocument();
    doc->getSettings().Title = "Walk test";
    doc->setStartSceneIndex(0);
    scene::COrvelScene* s = doc->addScene(scene::EOSK_3D, "Walk");
    scene::ISceneManager* m = s->getSceneManager();
    m->setBackgroundColor(video::SColor(0xFF000000));
    scene::ISceneNode* root = m->getRootSceneNode();
    auto* box = qs_samples::addMeshNode(m, root, 1, "Box",
                                        qs_samples::makeBoxBuffer<video::S3DVertex>(4, {}, video::SColor(0xFFFFFFFF)), {});
    box->getMaterial(0).Lighting = false;
    auto* camera = new scene::COrvelCameraSceneNode(root, m, 2, {0, 0, -40}, {0, 0, 0});
    camera->setActive(true);
    auto* fps = new scene::COrvelAnimatorCameraFPS(m, nullptr, 100.0f, 0.01f);
    fps->setLookOnlyWhenMouseDown(true);
    qs_samples::attach(camera, fps);
    camera->releaseReference();
    return qs_samples::save(*doc);
}

u32 brightPixels(const fs::path& png) {
    RefPtr<io::IReadFile> file = adoptRef(io::createReadFile(png.string().c_str()));
    if (!file)
        return 0;
    RefPtr<video::IImageLoader> loader = adoptRef(video::createImageLoaderPNG());
    RefPtr<video::IImage> image = adoptRef(loader->loadImage(file.get()));
    u32 count = 0;
    for (s32 y = 0; image && y < image->getDimension().Height; ++y)
        for (s32 x = 0; x < image->getDimension().Width; ++x)
            count += image->getPixel(x, y).getGreen() > 128;
    return count;
}

} // namespace

TEST_F(MotionPrograms, CursorUpWalksTheFirstPersonCameraInARealWindow) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool missing";
    writeBytes(Dir / "walk.qsd", walkDocument());
    // drive.sh PLAYER DOCUMENT SHOT HOLD_SECONDS: plays in a window, holds cursor up for the given
    // time (0: no key), then closes with Escape; the last frame is written on exit.
    std::ofstream(Dir / "drive.sh") << R"(#!/bin/sh
set -u
unset SDL_VIDEODRIVER
"$1" "$2" -driver:opengl -size:160x120 "-screenshot:$3" &
pid=$!
window=""
for i in $(seq 1 150); do
    window=$(xdotool search --name "Walk test" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
[ -n "$window" ] || { echo "no window"; kill "$pid" 2>/dev/null; exit 1; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null
sleep 0.5
if [ "$4" != 0 ]; then
    xdotool keydown Up
    sleep "$4"
    xdotool keyup Up
fi
sleep 0.3
xdotool key Escape
for i in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill "$pid" 2>/dev/null
wait "$pid"
)";
    fs::permissions(Dir / "drive.sh", fs::perms::owner_all);
    u32 pixels[2] = {0, 0};
    const char* holds[2] = {"0", "1.5"};
    for (int i = 0; i < 2; ++i) {
        const fs::path shot = Dir / ("walk" + std::to_string(i) + ".png");
        const SRun r = run(Dir, "xvfb-run -a -s '-screen 0 640x480x24' '" + (Dir / "drive.sh").string() + "' '" +
                                    QSPLAYER_PATH + "' '" + (Dir / "walk.qsd").string() + "' '" + shot.string() +
                                    "' " + holds[i]);
        if (r.Out.find("no window") != std::string::npos)
            GTEST_SKIP() << "the player's window did not appear under Xvfb: " << r.Err;
        pixels[i] = brightPixels(shot);
        ASSERT_GT(pixels[i], 0u) << r.Out << r.Err;
    }
    // Standing still the box stays small; walking 15 or more units towards it makes it at least
    // (40/25)^2 = 2.56 times larger on the screen.
    EXPECT_GT(pixels[1], pixels[0] * 2) << pixels[0] << " " << pixels[1];
}
