// Golden pictures: each scene of GoldenScenes.cpp is rendered by the OpenGL driver under SDL's
// offscreen video driver (documents through the real qsplayer with -screenshot, the rest with a
// device in this process) and compared with tests/golden/expected/NAME.png.
//
// QS_UPDATE_GOLDEN=1 writes the expected pictures instead of comparing; look at every one before
// committing it. A failed comparison leaves NAME.actual.png and NAME.diff.png (differing pixels
// in red) in golden-failures/ of the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GoldenImages.h"
#include "GoldenScenes.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "KrellixDevice.h"

using namespace krx;
using namespace golden;
namespace fs = std::filesystem;

namespace {

constexpr s32 WIDTH = 160;
constexpr s32 HEIGHT = 120;
constexpr u32 FRAMES = 3;
// Largest difference of one colour channel that still counts as equal.
constexpr u32 TOLERANCE = 8;
// Share of pixels that may differ beyond the tolerance (edges, rasterisation).
constexpr double DIFFERING_SHARE = 0.002;

const fs::path EXPECTED_DIR = fs::path(QS_SOURCE_DIR) / "tests" / "golden" / "expected";
const fs::path FAILURE_DIR = fs::path(QS_BINARY_DIR) / "golden-failures";
const fs::path WORK_DIR = fs::path(QS_BINARY_DIR) / "tests" / "golden" / "work";

bool updating() {
    const char* value = std::getenv("QS_UPDATE_GOLDEN");
    return value && std::string(value) == "1";
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a rendering produced: a picture, a reason to skip (no OpenGL here) or an error.
struct SRendered {
    RefPtr<video::IImage> Picture;
    std::string Skip;
    std::string Error;
};

// The document played by qsplayer for a few frames and its -screenshot picture.
SRendered renderDocument(const SGoldenCase& c) {
    SRendered r;
    fs::create_directories(WORK_DIR);
    CGoldenDocument document;
    const std::string name = c.Name;
    const fs::path documentPath = WORK_DIR / (name + ".qsd");
    const fs::path picturePath = WORK_DIR / (name + ".png");
    const fs::path logPath = WORK_DIR / (name + ".log");
    const fs::path statusPath = WORK_DIR / (name + ".status");
    if (!c.Document(document)) {
        r.Error = "the scene could not be built";
        return r;
    }
    if (!document.save(documentPath.string(), r.Error))
        return r;
    fs::remove(picturePath);
    // No leak check in the player: see sanitizer_options.cpp.
    const std::string command = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" QSPLAYER_PATH "' '" +
                                documentPath.string() + "' -driver:opengl -size:" + std::to_string(WIDTH) + "x" +
                                std::to_string(HEIGHT) + " -frames:" + std::to_string(FRAMES) +
                                " -timestep:16 '-screenshot:" + picturePath.string() + "' >'" + logPath.string() +
                                "' 2>&1; echo $? >'" + statusPath.string() + "'";
    if (std::system(command.c_str()) == -1) {
        r.Error = "qsplayer could not be started";
        return r;
    }
    const std::string log = readText(logPath);
    if (log.find("no usable display") != std::string::npos) {
        r.Skip = "no OpenGL context under the offscreen video driver";
        return r;
    }
    if (std::stoi("0" + readText(statusPath)) != 0) {
        r.Error = "qsplayer failed:\n" + log;
        return r;
    }
    r.Picture = loadPng(picturePath.string(), r.Error);
    return r;
}

// The scene drawn by an OpenGL device in this process and read back after the last frame.
SRendered renderDirect(const SGoldenCase& c) {
    SRendered r;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDeviceParameters parameters;
    parameters.DriverType = video::EDT_OPENGL;
    parameters.WindowSize = core::dimension2d<s32>(WIDTH, HEIGHT);
    parameters.Bits = 32;
    parameters.ZBufferBits = 24;
    RefPtr<KrellixDevice> device = adoptRef(createDevice(parameters));
    if (!device) {
        r.Skip = "no OpenGL context under the offscreen video driver";
        return r;
    }
    if (c.Setup)
        c.Setup(device.get());
    video::IVideoDriver* driver = device->getVideoDriver();
    for (u32 frame = 0; frame < FRAMES && device->run(); ++frame) {
        driver->beginScene(true, true, c.Background);
        device->getSceneManager()->drawScene();
        if (c.Draw)
            c.Draw(device.get());
        driver->endScene();
    }
    r.Picture = adoptRef(driver->captureScreen());
    if (!r.Picture)
        r.Error = "the OpenGL driver could not capture the screen";
    return r;
}

class Golden : public ::testing::TestWithParam<size_t> {};

} // namespace

TEST_P(Golden, MatchesTheExpectedPicture) {
    const SGoldenCase& c = goldenCases()[GetParam()];
    const std::string name = c.Name;
    SCOPED_TRACE(name + " shows: " + c.Shows);
    SRendered rendered = c.Document ? renderDocument(c) : renderDirect(c);
    if (!rendered.Skip.empty())
        GTEST_SKIP() << rendered.Skip;
    ASSERT_TRUE(rendered.Picture) << rendered.Error;
    video::IImage* actual = rendered.Picture.get();
    ASSERT_EQ(actual->getDimension(), core::dimension2d<s32>(WIDTH, HEIGHT));

    const fs::path expectedPath = EXPECTED_DIR / (name + ".png");
    std::string error;
    if (updating()) {
        ASSERT_TRUE(savePng(actual, expectedPath.string(), error)) << error;
        std::printf("golden: wrote %s; check that it shows: %s\n", expectedPath.string().c_str(), c.Shows);
        return;
    }
    const fs::path actualPath = FAILURE_DIR / (name + ".actual.png");
    const fs::path diffPath = FAILURE_DIR / (name + ".diff.png");
    std::error_code ec;
    fs::remove(actualPath, ec);
    fs::remove(diffPath, ec);
    if (!fs::exists(expectedPath)) {
        savePng(actual, actualPath.string(), error);
        FAIL() << "no expected picture " << expectedPath.string() << "; the rendered one is " << actualPath.string()
               << ". Check that it shows " << c.Shows
               << ", then create the expected pictures with QS_UPDATE_GOLDEN=1 ctest -R test_golden";
    }
    RefPtr<video::IImage> expected = loadPng(expectedPath.string(), error);
    ASSERT_TRUE(expected) << error;
    ASSERT_EQ(expected->getDimension(), actual->getDimension()) << expectedPath.string();
    const SComparison comparison = comparePictures(actual, expected.get(), TOLERANCE);
    if (static_cast<double>(comparison.Differing) > DIFFERING_SHARE * static_cast<double>(comparison.Total)) {
        savePng(actual, actualPath.string(), error);
        savePng(makeDifferencePicture(actual, expected.get(), TOLERANCE).get(), diffPath.string(), error);
        FAIL() << comparison.Differing << " of " << comparison.Total << " pixels differ by more than " << TOLERANCE
               << " (largest difference " << comparison.LargestDifference << "); see " << actualPath.string()
               << " and " << diffPath.string();
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Golden, ::testing::Range<size_t>(0, goldenCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(goldenCases()[info.param].Name);
                         });
