// Depth writes of transparent materials: two overlapping untextured quads of one transparent
// material type, the blue one's node farther from the camera (so the transparent pass draws it
// first) but its vertices nearer. A transparent type writes no depth even when its material sets
// ZWriteEnable, so both quads add up at the centre; with the scene manager's
// "Allow_ZWrite_On_Transparent" parameter the blue quad writes depth and hides the red one.
// Documents are played by the real qsplayer; the parameter case is drawn in this process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CMeshBuffer.h"
#include "GoldenDocument.h"
#include "GoldenImages.h"
#include "IAttributes.h"
#include "IImage.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "KrellixDevice.h"

using namespace krx;
namespace fs = std::filesystem;

namespace {

constexpr s32 WIDTH = 160;
constexpr s32 HEIGHT = 120;
const video::SColor BACKGROUND(255, 16, 32, 24);
const fs::path WORK_DIR = fs::path(QS_BINARY_DIR) / "tests" / "golden" / "work";

// A square of edge 20 facing the camera at local depth z, in one vertex colour.
scene::SMesh* makeSquare(video::E_MATERIAL_TYPE type, bool zwrite, f32 z, video::SColor colour) {
    auto* buffer = new scene::SMeshBuffer();
    buffer->Material.MaterialType = type;
    buffer->Material.Lighting = false;
    buffer->Material.BackfaceCulling = false;
    buffer->Material.ZWriteEnable = zwrite;
    const f32 corners[4][2] = {{-10, 10}, {10, 10}, {10, -10}, {-10, -10}};
    for (const auto& c : corners)
        buffer->Vertices.push_back(video::S3DVertex(c[0], c[1], z, 0, 0, -1, colour, 0, 0));
    for (u16 i : {0, 1, 2, 0, 2, 3})
        buffer->Indices.push_back(i);
    buffer->recomputeBoundingBox();
    auto* mesh = new scene::SMesh();
    mesh->addMeshBuffer(buffer);
    buffer->releaseReference();
    mesh->recomputeBoundingBox();
    return mesh;
}

// The blue node stands at z = 40 with its square 45 units nearer (world z = -5); the red node at
// z = 0 with its square at z = 0. The camera looks along +Z from z = -50.
template <class AddMesh>
void buildQuads(video::E_MATERIAL_TYPE type, bool blueWritesDepth, AddMesh addMesh) {
    addMesh(makeSquare(type, blueWritesDepth, -45, video::SColor(255, 0, 0, 128)), core::vector3df(0, 0, 40));
    addMesh(makeSquare(type, false, 0, video::SColor(255, 128, 0, 0)), core::vector3df(0, 0, 0));
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Expected centre colours: both squares drawn (the red one last, over or added to the blue one),
// or the red one hidden behind the depth the blue one wrote.
struct SCase {
    const char* Name;
    video::E_MATERIAL_TYPE Type;
    video::SColor BothDrawn;
    video::SColor RedHidden;
};

void expectColour(video::SColor actual, video::SColor expected, const char* what) {
    EXPECT_NEAR(actual.getRed(), expected.getRed(), 6) << what;
    EXPECT_NEAR(actual.getGreen(), expected.getGreen(), 6) << what;
    EXPECT_NEAR(actual.getBlue(), expected.getBlue(), 6) << what;
}

class TransparentDepth : public ::testing::TestWithParam<SCase> {};

} // namespace

TEST_P(TransparentDepth, WritesNoDepthWhenTheMaterialAsksForIt) {
    const SCase& c = GetParam();
    fs::create_directories(WORK_DIR);
    const std::string name = std::string("depth_") + c.Name;
    const fs::path documentPath = WORK_DIR / (name + ".qsd");
    const fs::path picturePath = WORK_DIR / (name + ".png");
    const fs::path logPath = WORK_DIR / (name + ".log");

    golden::CGoldenDocument document;
    scene::ISceneManager* m = document.addScene("Quads", BACKGROUND);
    buildQuads(c.Type, true, [&](scene::SMesh* mesh, const core::vector3df& at) { document.addMesh(m, mesh, at); });
    document.addCamera(m, core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
    std::string error;
    ASSERT_TRUE(document.save(documentPath.string(), error)) << error;

    fs::remove(picturePath);
    const std::string command = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" QSPLAYER_PATH "' '" +
                                documentPath.string() + "' -driver:opengl -size:160x120 -frames:3 -timestep:16 '" +
                                "-screenshot:" + picturePath.string() + "' >'" + logPath.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = readText(logPath);
    if (log.find("no usable display") != std::string::npos)
        GTEST_SKIP() << "no OpenGL context under the offscreen video driver";
    ASSERT_EQ(status, 0) << log;
    RefPtr<video::IImage> picture = golden::loadPng(picturePath.string(), error);
    ASSERT_TRUE(picture) << error;

    expectColour(picture->getPixel(WIDTH / 2, HEIGHT / 2), c.BothDrawn, c.Name);
}

TEST_P(TransparentDepth, WritesDepthWhenTheSceneAllowsIt) {
    const SCase& c = GetParam();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDeviceParameters parameters;
    parameters.DriverType = video::EDT_OPENGL;
    parameters.WindowSize = core::dimension2d<s32>(WIDTH, HEIGHT);
    parameters.Bits = 32;
    parameters.ZBufferBits = 24;
    RefPtr<KrellixDevice> device = adoptRef(createDevice(parameters));
    if (!device)
        GTEST_SKIP() << "no OpenGL context under the offscreen video driver";
    scene::ISceneManager* m = device->getSceneManager();
    m->getParameters()->setBool("Allow_ZWrite_On_Transparent", true);
    buildQuads(c.Type, true, [&](scene::SMesh* mesh, const core::vector3df& at) {
        m->addMeshSceneNode(mesh, nullptr, -1, at);
        mesh->releaseReference();
    });
    m->addCameraSceneNode(nullptr, core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
    video::IVideoDriver* driver = device->getVideoDriver();
    for (u32 frame = 0; frame < 3 && device->run(); ++frame) {
        driver->beginScene(true, true, BACKGROUND);
        m->drawScene();
        driver->endScene();
    }
    RefPtr<video::IImage> picture = adoptRef(driver->captureScreen());
    ASSERT_TRUE(picture);
    expectColour(picture->getPixel(WIDTH / 2, HEIGHT / 2), c.RedHidden, c.Name);
}

INSTANTIATE_TEST_SUITE_P(Types, TransparentDepth,
                         ::testing::Values(SCase{"trans_add", video::EMT_TRANSPARENT_ADD_COLOR,
                                                 video::SColor(255, 136, 32, 140), video::SColor(255, 16, 32, 140)},
                                           SCase{"trans_alphach", video::EMT_TRANSPARENT_ALPHA_CHANNEL,
                                                 video::SColor(255, 128, 0, 0), video::SColor(255, 0, 0, 128)},
                                           SCase{"trans_vertex_alpha", video::EMT_TRANSPARENT_VERTEX_ALPHA,
                                                 video::SColor(255, 128, 0, 0), video::SColor(255, 0, 0, 128)},
                                           SCase{"trans_reflection_2layer",
                                                 video::EMT_TRANSPARENT_REFLECTION_2_LAYER,
                                                 video::SColor(255, 136, 32, 140), video::SColor(255, 16, 32, 140)}),
                         [](const ::testing::TestParamInfo<SCase>& info) { return std::string(info.param.Name); });
