// The real qsplayer on a document with collision responses: the player hands the scene's world
// to them on the first visit; after a fixed number of frames at a fixed time step the falling
// crate rests on the floor and the flying crate stands at the wall, where the screenshot shows
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../behaviours/BehaviourTestKit.h"
#include "CImageLoaderPng.h"
#include "COrvelAnimatorCollisionResponse.h"
#include "COrvelAnimatorFlyStraight.h"
#include "COrvelCameraSceneNode.h"
#include "IReadFile.h"

using namespace krx;
using namespace qs_test;
namespace fs = std::filesystem;

// Mesa, run by the player, keeps allocations it never frees; see tests/cplayer.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr s32 Width = 320, Height = 240;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Camera at (0, 5, -60) looking along +z: the pixel of a world point, by hand.
struct SView {
    f32 Fov = 0, Aspect = 0;
    core::vector2df pixel(const core::vector3df& p) const {
        const f32 depth = p.Z + 60.0f;
        const f32 t = std::tan(Fov / 2.0f);
        return core::vector2df(Width / 2.0f + (Width / 2.0f) * p.X / (depth * t * Aspect),
                               Height / 2.0f - (Height / 2.0f) * (p.Y - 5.0f) / (depth * t));
    }
};

// Black sky, a grey floor block whose top is y = 0, a blue wall block at x = 19..21, a green
// crate (half size 2) that falls from y = 30 at x = -15, and a red crate that flies from x = 0
// towards x = 60 at y = 10 straight into the wall. The crates do not collide with each other.
Bytes crateDocument(SView& view) {
    SMotionEngine engine;
    RefPtr<scene::COrvelDocument> doc = engine.newDocument();
    doc->setStartSceneIndex(0);
    scene::COrvelScene* s = doc->addScene(scene::EOSK_3D, "Crates");
    scene::ISceneManager* m = s->getSceneManager();
    m->setBackgroundColor(video::SColor(0xFF000000));
    scene::ISceneNode* root = m->getRootSceneNode();
    auto box = [&](s32 id, const c8* name, f32 half, const core::vector3df& at, u32 colour) {
        auto* node = qs_samples::addMeshNode(
            m, root, id, name, qs_samples::makeBoxBuffer<video::S3DVertex>(half, {}, video::SColor(colour)), at);
        node->getMaterial(0).Lighting = false;
        return node;
    };
    box(1, "Floor", 100, {0, -100, 0}, 0xFF404040);
    box(2, "Wall", 1, {20, 5, 0}, 0xFF0000FF)->setScale(core::vector3df(1, 5, 5));

    auto* green = box(3, "Falling crate", 2, {-15, 30, 0}, 0xFF00FF00);
    green->setCollision(false);
    qs_samples::attach(green, new scene::COrvelAnimatorCollisionResponse(m, nullptr, nullptr, {2, 2, 2}, {0, -1, 0},
                                                                         {0, 0, 0}));
    auto* red = box(4, "Flying crate", 2, {0, 10, 0}, 0xFFFF0000);
    red->setCollision(false);
    qs_samples::attach(red, new scene::COrvelAnimatorFlyStraight({0, 10, 0}, {60, 10, 0}, 2000, false, 0));
    qs_samples::attach(red, new scene::COrvelAnimatorCollisionResponse(m, nullptr, nullptr, {2, 2, 2}, {0, 0, 0},
                                                                       {0, 0, 0}));

    auto* camera = new scene::COrvelCameraSceneNode(root, m, 5, {0, 5, -60}, {0, 5, 0});
    camera->setActive(true);
    view.Fov = camera->getFOV();
    view.Aspect = static_cast<f32>(Width) / static_cast<f32>(Height);
    camera->releaseReference();
    return qs_samples::save(*doc);
}

// The mean pixel position of the pixels that match, or (-1, -1) when none do.
template <class Match> core::vector2df centroid(video::IImage* image, const Match& match) {
    f64 sx = 0, sy = 0;
    u32 count = 0;
    for (s32 y = 0; y < image->getDimension().Height; ++y)
        for (s32 x = 0; x < image->getDimension().Width; ++x)
            if (match(image->getPixel(x, y))) {
                sx += x;
                sy += y;
                ++count;
            }
    return count ? core::vector2df(static_cast<f32>(sx / count), static_cast<f32>(sy / count))
                 : core::vector2df(-1, -1);
}

} // namespace

TEST(CollisionPlayer, CratesRestOnTheFloorAndAtTheWall) {
    const fs::path dir = fs::path(QS_BINARY_DIR) / "tests" / "collision" / "player";
    fs::remove_all(dir);
    fs::create_directories(dir);
    SView view;
    const Bytes bytes = crateDocument(view);
    std::ofstream(dir / "crates.qsd", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    // 150 frames, 20 ms apart: 3 s of virtual time, long enough to land and to reach the wall.
    const fs::path shot = dir / "crates.png";
    const std::string command = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" QSPLAYER_PATH "' '" +
                                (dir / "crates.qsd").string() + "' -driver:opengl -size:320x240 -timestep:20" +
                                " -frames:150 '-screenshot:" + shot.string() + "' >'" + (dir / "out.txt").string() +
                                "' 2>&1; echo $? >'" + (dir / "status.txt").string() + "'";
    ASSERT_NE(std::system(command.c_str()), -1);
    const std::string output = readText(dir / "out.txt");
    if (output.find("no usable display") != std::string::npos)
        GTEST_SKIP() << "no OpenGL context under the offscreen video driver";
    ASSERT_EQ(std::stoi(readText(dir / "status.txt")), 0) << output;

    RefPtr<io::IReadFile> file = adoptRef(io::createReadFile(shot.string().c_str()));
    ASSERT_TRUE(file) << "no screenshot";
    RefPtr<video::IImageLoader> loader = adoptRef(video::createImageLoaderPNG());
    RefPtr<video::IImage> image = adoptRef(loader->loadImage(file.get()));
    ASSERT_TRUE(image);

    const core::vector2df green = centroid(image.get(), [](video::SColor c) {
        return c.getGreen() > 200 && c.getRed() < 60 && c.getBlue() < 60;
    });
    const core::vector2df red = centroid(image.get(), [](video::SColor c) {
        return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60;
    });
    // The falling crate's centre rests 2 above the floor; the flying one stops 2 before x = 19.
    const core::vector2df greenExpected = view.pixel(core::vector3df(-15, 2, 0));
    const core::vector2df redExpected = view.pixel(core::vector3df(17, 10, 0));
    EXPECT_NEAR(green.X, greenExpected.X, 3.0f);
    EXPECT_NEAR(green.Y, greenExpected.Y, 3.0f);
    EXPECT_NEAR(red.X, redExpected.X, 3.0f);
    EXPECT_NEAR(red.Y, redExpected.Y, 3.0f);
    fs::remove_all(dir);
}
