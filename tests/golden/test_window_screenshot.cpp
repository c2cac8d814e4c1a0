// -screenshot from a real X window (xvfb-run): the picture must be the one the window showed, as
// the same document drawn under SDL's offscreen driver shows it, whether the run ends after
// -frames or by Escape (sent with xdotool), with a multisampled context, and after the window was
// resized. Skipped without xvfb-run and xdotool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GoldenDocument.h"
#include "GoldenImages.h"
#include "IImage.h"

using namespace krx;
namespace fs = std::filesystem;

namespace {

const fs::path WORK_DIR = fs::path(QS_BINARY_DIR) / "tests" / "golden" / "window";
const video::SColor BACKGROUND(255, 40, 60, 90);
const video::SColor LEFT_COLOUR(255, 200, 40, 40);
const video::SColor RIGHT_COLOUR(255, 40, 200, 40);
constexpr const char* TITLE = "Golden picture"; // the caption begins with the title

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

bool haveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A still scene: two solid squares of different colours before a coloured background.
bool writeDocument(const fs::path& path, std::string& error) {
    golden::CGoldenDocument document;
    scene::ISceneManager* m = document.addScene("Squares", BACKGROUND);
    video::SMaterial material = golden::makeMaterial(video::EMT_SOLID, nullptr);
    const video::SColor left[4] = {LEFT_COLOUR, LEFT_COLOUR, LEFT_COLOUR, LEFT_COLOUR};
    const video::SColor right[4] = {RIGHT_COLOUR, RIGHT_COLOUR, RIGHT_COLOUR, RIGHT_COLOUR};
    document.addMesh(m, golden::makeQuad(8, material, left), core::vector3df(-5, 0, 0));
    document.addMesh(m, golden::makeQuad(8, material, right), core::vector3df(5, 0, 0));
    document.addCamera(m, core::vector3df(0, 0, -20), core::vector3df(0, 0, 0));
    return document.save(path.string(), error);
}

// Runs command in a shell; its output goes to log. The exit status of the command.
int run(const std::string& command, const fs::path& log) {
    const int status = std::system(("(" + command + ") >" + quoted(log) + " 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Plays file in an X window of Xvfb until the player has drawn some frames, then, unless the
// run ends by -frames, resizes the window when asked and sends Escape.
std::string xvfbCommand(const fs::path& file, const fs::path& picture, bool byEscape, bool resize) {
    const std::string player = std::string("'") + QSPLAYER_PATH + "' " + quoted(file) + " -windowed -size:160x120 " +
                               "'-screenshot:" + picture.string() + "'";
    std::string script;
    if (!byEscape) {
        script = player + " -frames:30";
    } else {
        script = player + " & pid=$!; w=; for i in $(seq 1 100); do w=$(xdotool search --name '" + TITLE +
                 "' 2>/dev/null | head -n 1); [ -n \"$w\" ] && break; sleep 0.1; done; [ -n \"$w\" ] || exit 9; ";
        if (resize)
            script += "xdotool windowsize --sync \"$w\" 200 150; ";
        script += "sleep 1; xdotool key --window \"$w\" Escape; wait $pid";
    }
    return "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER= xvfb-run -a -s '-screen 0 800x600x24' sh -c " +
           std::string("\"") + [&] {
               std::string escaped;
               for (char c : script) {
                   if (c == '"' || c == '$' || c == '\\')
                       escaped += '\\';
                   escaped += c;
               }
               return escaped;
           }() + "\"";
}

struct SCase {
    const char* Name;
    bool ByEscape;
    bool Multisampled;
    bool Resized;
};

class WindowScreenshot : public ::testing::TestWithParam<SCase> {};

} // namespace

TEST_P(WindowScreenshot, ShowsWhatTheWindowShowed) {
    const SCase& c = GetParam();
    if (!haveTool("xvfb-run") || !haveTool("xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    const fs::path dir = WORK_DIR / c.Name;
    fs::create_directories(dir);
    std::string error;
    const fs::path document = dir / "squares.qsd";
    ASSERT_TRUE(writeDocument(document, error)) << error;

    // The offscreen picture of the same document is the reference.
    const fs::path reference = dir / "offscreen.png";
    fs::remove(reference);
    ASSERT_EQ(run("SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" QSPLAYER_PATH "' " + quoted(document) +
                      " -size:160x120 -frames:3 '-screenshot:" + reference.string() + "'",
                  dir / "offscreen.log"),
              0)
        << readText(dir / "offscreen.log");

    fs::path played = document;
    if (c.Multisampled) {
        played = dir / "squares-published";
        ASSERT_EQ(run("'" QSDOC_PATH "' publish " + quoted(document) + " -o " + quoted(played) +
                          " --player '" QSPLAYER_PATH "' --antialias --color-bits 32 --depth-bits 24",
                      dir / "publish.log"),
                  0)
            << readText(dir / "publish.log");
    }
    const fs::path picture = dir / "window.png";
    fs::remove(picture);
    const int status = run(xvfbCommand(played, picture, c.ByEscape, c.Resized), dir / "window.log");
    ASSERT_EQ(status, 0) << readText(dir / "window.log");

    RefPtr<video::IImage> expected = golden::loadPng(reference.string(), error);
    ASSERT_TRUE(expected) << error;
    RefPtr<video::IImage> actual = golden::loadPng(picture.string(), error);
    ASSERT_TRUE(actual) << error << "\n" << readText(dir / "window.log");
    if (c.Resized) {
        // A new size draws a new picture: the background and both squares are where they belong.
        ASSERT_EQ(actual->getDimension(), core::dimension2d<s32>(200, 150));
        const s32 w = 200, h = 150;
        const video::SColor corner = actual->getPixel(2, 2);
        EXPECT_EQ(corner.color & 0xFFFFFF, BACKGROUND.color & 0xFFFFFF);
        EXPECT_EQ(actual->getPixel(w / 2 - w / 8, h / 2).color & 0xFFFFFF, LEFT_COLOUR.color & 0xFFFFFF);
        EXPECT_EQ(actual->getPixel(w / 2 + w / 8, h / 2).color & 0xFFFFFF, RIGHT_COLOUR.color & 0xFFFFFF);
        return;
    }
    ASSERT_EQ(actual->getDimension(), expected->getDimension());
    const golden::SComparison comparison = golden::comparePictures(actual.get(), expected.get(), 8);
    // Multisampling softens the squares' edges only.
    const double allowed = c.Multisampled ? 0.05 : 0.002;
    EXPECT_LE(static_cast<double>(comparison.Differing), allowed * static_cast<double>(comparison.Total))
        << comparison.Differing << " of " << comparison.Total << " pixels differ; see " << picture.string();
}

INSTANTIATE_TEST_SUITE_P(Endings, WindowScreenshot,
                         ::testing::Values(SCase{"frames", false, false, false}, SCase{"escape", true, false, false},
                                           SCase{"multisampled", false, true, false},
                                           SCase{"resized", true, false, true}),
                         [](const ::testing::TestParamInfo<SCase>& info) { return std::string(info.param.Name); });
