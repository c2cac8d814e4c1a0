// The script's 2D drawing through the real qsplayer over OpenGL (SDL's offscreen video driver):
// the frame handler's rectangles and textures (with and without their alpha channel) appear
// over the scene in the picture written by -screenshot; drawing outside the frame handler
// leaves nothing; a script that moves and hides nodes changes the picture; script output and
// errors reach the standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CImageLoaderPng.h"
#include "IImage.h"
#include "IReadFile.h"
#include "ScriptTestDocument.h"

using namespace krx;
namespace fs = std::filesystem;

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 4 x 4 32-bit TGA (top-left origin) whose every pixel is blue with the given alpha.
void writeBlueTga(const fs::path& path, u8 alpha) {
    u8 header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 32, 0x28};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int i = 0; i < 16; ++i) {
        const u8 pixel[4] = {0xFF, 0, 0, alpha};
        out.write(reinterpret_cast<const char*>(pixel), 4);
    }
}

class ScriptDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::path(QS_BINARY_DIR) / "tests" / "scripting" / "drawing" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(Dir);
    }

    // Plays the test document with script for a few frames; false (test skipped) without a
    // display. Err receives the standard error.
    bool play(const std::string& script) {
        const std::vector<u8> bytes = script_test::makeScriptDocument(script);
        EXPECT_FALSE(bytes.empty());
        std::ofstream(Dir / "doc.qsd", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        const std::string command = "cd '" + Dir.string() +
                                    "' && SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" QSPLAYER_PATH
                                    "' doc.qsd -driver:opengl -size:160x120 -frames:3 -timestep:20 "
                                    "-screenshot:shot.png >/dev/null 2>stderr.txt";
        const int status = std::system(command.c_str());
        Err = readText(Dir / "stderr.txt");
        if (Err.find("no usable display") != std::string::npos)
            return false;
        EXPECT_EQ(status, 0) << Err;
        RefPtr<io::IReadFile> file = adoptRef(io::createReadFile((Dir / "shot.png").string().c_str()));
        RefPtr<video::IImageLoader> loader = adoptRef(video::createImageLoaderPNG());
        Shot = adoptRef(file ? loader->loadImage(file.get()) : nullptr);
        EXPECT_TRUE(Shot);
        return Shot != nullptr;
    }

    u32 pixel(s32 x, s32 y) const { return Shot->getPixel(x, y).color; }

    // Pixels of the picture that are not the start scene's background.
    u32 sceneOnScreen() const {
        u32 count = 0;
        for (s32 y = 0; y < 120; ++y)
            for (s32 x = 0; x < 160; ++x)
                count += pixel(x, y) != script_test::START_BACKGROUND;
        return count;
    }

    fs::path Dir;
    std::string Err;
    RefPtr<video::IImage> Shot;
};

} // namespace

TEST_F(ScriptDrawing, FrameHandlerDrawsRectanglesAndTextures) {
    writeBlueTga(Dir / "clear.tga", 0);
    const bool played = play(R"(
qsbDrawColoredRectangle(0xFF00FF00, 0, 60, 160, 120);
function frame() {
    qsbDrawColoredRectangle(0xFFFF0000, 0, 0, 40, 30);
    qsbDrawTextureRectangle("clear.tga", 50, 0, 90, 30);
    qsbDrawTextureRectangleWithAlpha("clear.tga", 100, 0, 140, 30);
    qsbDrawTextureRectangle("missing.tga", 0, 0, 160, 120);
    qsbDrawColoredRectangle(0xFFFF0000);
    // Below the picture, as wide as 32 bits allow: nothing seen, no overflow in the driver.
    qsbDrawTextureRectangle("clear.tga", -2147483647 - 1, 200, 0x7FFFFFFF, 300);
    qsbDrawColoredRectangle(0xFFFF0000, -2147483647 - 1, 200, 0x7FFFFFFF, 300);
}
qsbRegisterOnFrameEvent("frame");
)");
    if (!played)
        GTEST_SKIP() << "no OpenGL context under the offscreen video driver";
    EXPECT_EQ(pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(pixel(45, 10), script_test::START_BACKGROUND);
    // Without its alpha channel the transparent texture is opaque blue; with it, it is not seen.
    EXPECT_EQ(pixel(70, 15), 0xFF0000FFu);
    EXPECT_EQ(pixel(120, 15), script_test::START_BACKGROUND);
    // The rectangle drawn by the script's start, outside the frame handler, is not there.
    EXPECT_EQ(pixel(10, 100), script_test::START_BACKGROUND);
    EXPECT_EQ(Err.find("runtime error"), std::string::npos) << Err;
}

TEST_F(ScriptDrawing, ScriptMovesAndHidesNodesSeenInThePicture) {
    // The camera looks down at the two grids from above; the script hides them in the second
    // frame: the picture shows only the background.
    const std::string camera = R"(
local camera = qsbGetActiveCamera();
qsbSetSceneNodeProperty(camera, "Position", 2, 6, 2);
qsbSetSceneNodeProperty(camera, "Target", 2, 0, 2.01);
)";
    if (!play(camera))
        GTEST_SKIP() << "no OpenGL context under the offscreen video driver";
    EXPECT_GT(sceneOnScreen(), 1000u);

    ASSERT_TRUE(play(camera + R"(
frames <- 0;
function frame() {
    if (++frames == 2)
        foreach (name in ["Floor", "Box"]) qsbSetSceneNodeProperty(qsbGetSceneNodeFromName(name), "Visible", false);
}
qsbRegisterOnFrameEvent("frame");
)"));
    EXPECT_EQ(sceneOnScreen(), 0u);

    // Moved far beyond the camera's far plane, the floor leaves the picture too.
    ASSERT_TRUE(play(camera + "foreach (name in [\"Floor\", \"Box\"])"
                              "qsbSetSceneNodePositionWithoutCollision(qsbGetSceneNodeFromName(name), 1e6, 1e6, 1e6);"));
    EXPECT_EQ(sceneOnScreen(), 0u);
}

TEST_F(ScriptDrawing, OutputAndErrorsReachTheStandardError) {
    if (!play("print(\"hello from the script\"); function frame() { throw \"frame error\"; }"
              "qsbRegisterOnFrameEvent(\"frame\"); qsbGetChildSceneNode(null, 0);"))
        GTEST_SKIP() << "no OpenGL context under the offscreen video driver";
    EXPECT_NE(Err.find("hello from the script"), std::string::npos) << Err;
    EXPECT_NE(Err.find("AN ERROR HAS OCCURED [frame error]"), std::string::npos) << Err;
    EXPECT_NE(Err.find("Could not get child, provided scene node is invalid."), std::string::npos) << Err;

    ASSERT_TRUE(play("local x = ;"));
    EXPECT_NE(Err.find("script line = (1) column = ("), std::string::npos) << Err;
    EXPECT_NE(Err.find("Script compilation failed"), std::string::npos) << Err;
}
