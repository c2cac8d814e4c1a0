// Golden pictures of characters: a document of skinned worms written with our own writer is
// played by the real qsplayer under SDL's offscreen driver with -timestep, and the last frame
// (-screenshot) is compared with tests/characters/expected/NAME.png. Three worms are held at
// frames 5 (swayed one way), 10 (the other way) and 30 (sunk at the end of "die"); a fourth
// loops "walk" and is caught at the frame the virtual clock gives. QS_UPDATE_GOLDEN=1 writes the
// expected pictures instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CQSActionMakeSceneNodeInvisible.h"
#include "GoldenImages.h"
#include "OrvelCharacterDocument.h"
#include "krxRegisterBehaviourTypes.h"

using namespace krx;
namespace fs = std::filesystem;

namespace {

constexpr u32 TOLERANCE = 8;
constexpr double DIFFERING_SHARE = 0.002;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes bytes to work/NAME.qsd and plays it with qsplayer for frames frames of 35 ms at 160 x 120;
// the -screenshot picture, or null with why (the player's output) when there is none. skip is set
// when there is no OpenGL context to play with.
RefPtr<video::IImage> playForFrames(const qs_samples::Bytes& bytes, const std::string& name, int frames, bool& skip,
                                    std::string& why) {
    const fs::path work = fs::path(QS_BINARY_DIR) / "tests" / "characters" / "work";
    fs::create_directories(work);
    const fs::path documentPath = work / (name + ".qsd");
    const fs::path picturePath = work / (name + "_" + std::to_string(frames) + ".png");
    const fs::path logPath = work / (name + ".log");
    {
        std::ofstream out(documentPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::remove(picturePath);
    const std::string command = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" QSPLAYER_PATH "' '" +
                                documentPath.string() + "' -driver:opengl -size:160x120 -frames:" +
                                std::to_string(frames) + " -timestep:35 '-screenshot:" + picturePath.string() +
                                "' >'" + logPath.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    why = readText(logPath);
    skip = why.find("no usable display") != std::string::npos;
    if (skip || status != 0)
        return nullptr;
    std::string error;
    RefPtr<video::IImage> picture = golden::loadPng(picturePath.string(), error);
    if (!picture)
        why = error + "\n" + why;
    return picture;
}

// The document's start scene, a 3D scene called name with an active camera above and before
// the origin, looking ahead.
scene::ISceneManager* addStartScene(scene::COrvelDocument& doc, const c8* name) {
    doc.setStartSceneIndex(0);
    scene::ISceneManager* m = doc.addScene(scene::EOSK_3D, name)->getSceneManager();
    m->setBackgroundColor(core::SColor(0xFF202830));
    auto* camera = new scene::COrvelCameraSceneNode(m->getRootSceneNode(), m, 1, core::vector3df(0, 12, -12),
                                                    core::vector3df(0, 0, 6));
    camera->setActive(true);
    camera->releaseReference();
    return m;
}

qs_samples::Bytes wormDocument() {
    qs_samples::SEngine engine;
    scene::registerOrvelBehaviourTypes(engine.Types);
    auto doc = engine.newDocument();
    scene::ISceneManager* m = addStartScene(*doc, "Worms");
    scene::ISceneNode* root = m->getRootSceneNode();
    const struct {
        f32 x;
        s32 frame;
        core::SColor colour;
    } held[] = {{-9, 5, core::SColor(0xFF40E040)}, {-3, 10, core::SColor(0xFFE0E040)}, {3, 30, core::SColor(0xFFE04040)}};
    s32 id = 2;
    for (const auto& h : held) {
        RefPtr<scene::CSkinnedMesh> mesh = qs_samples::makeWorm(h.colour);
        auto* node = new scene::COrvelAnimatedMeshSceneNode(mesh.get(), root, m, id++, core::vector3df(h.x, 0, 0));
        node->setFrameRange(h.frame, h.frame);
        node->releaseReference();
    }
    RefPtr<scene::CSkinnedMesh> mesh = qs_samples::makeWorm(core::SColor(0xFF4080FF));
    auto* walker = new scene::COrvelAnimatedMeshSceneNode(mesh.get(), root, m, id, core::vector3df(9, 0, 0));
    walker->setAnimation("walk");
    walker->releaseReference();
    return qs_samples::save(*doc);
}

} // namespace

TEST(CharacterGolden, WormsAtKnownFrames) {
    bool skip = false;
    std::string why;
    RefPtr<video::IImage> actual = playForFrames(wormDocument(), "worms", 20, skip, why);
    if (skip)
        GTEST_SKIP() << "no OpenGL context under the offscreen video driver";
    ASSERT_TRUE(actual) << why;

    std::string error;
    const fs::path expectedPath = fs::path(QS_SOURCE_DIR) / "tests" / "characters" / "expected" / "worms.png";
    const char* update = std::getenv("QS_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(golden::savePng(actual.get(), expectedPath.string(), error)) << error;
        return;
    }
    RefPtr<video::IImage> expected = golden::loadPng(expectedPath.string(), error);
    ASSERT_TRUE(expected) << error;
    const golden::SComparison comparison = golden::comparePictures(actual.get(), expected.get(), TOLERANCE);
    if (static_cast<double>(comparison.Differing) > DIFFERING_SHARE * static_cast<double>(comparison.Total)) {
        const fs::path failures = fs::path(QS_BINARY_DIR) / "golden-failures";
        golden::savePng(actual.get(), (failures / "worms.actual.png").string(), error);
        golden::savePng(golden::makeDifferencePicture(actual.get(), expected.get(), TOLERANCE).get(),
                        (failures / "worms.diff.png").string(), error);
        FAIL() << comparison.Differing << " of " << comparison.Total << " pixels differ; see " << failures.string();
    }
}

namespace {

// A guard standing still that shoots the hero (tags "hero") directly for 100 damage during its
// first attack; the hero's death hides it. Green: the hero, red: the guard.
qs_samples::Bytes duelDocument() {
    qs_samples::SEngine engine;
    scene::registerOrvelBehaviourTypes(engine.Types);
    auto doc = engine.newDocument();
    scene::ISceneManager* m = addStartScene(*doc, "Duel");
    scene::ISceneNode* root = m->getRootSceneNode();

    RefPtr<scene::CSkinnedMesh> red = qs_samples::makeWorm(core::SColor(0xFFE04040));
    auto* guard = new scene::COrvelAnimatedMeshSceneNode(red.get(), root, m, 2, core::vector3df(-6, 0, 0));
    guard->releaseReference();
    auto guardActor = adoptRef(new scene::COrvelAnimatorGameAI(m, 0));
    guardActor->setMode(scene::EOGAM_STAND_STILL);
    guardActor->setAttacksActorsWithTags("hero");
    auto shots = adoptRef(new scene::CQSActionHandler(nullptr, nullptr));
    auto shoot = adoptRef(new scene::CQSActionShoot());
    shoot->Damage = 100;
    shots->addAction(shoot.get());
    guardActor->setActions(0, shots.get());
    guard->addAnimator(guardActor.get());

    RefPtr<scene::CSkinnedMesh> green = qs_samples::makeWorm(core::SColor(0xFF40E040));
    auto* hero = new scene::COrvelAnimatedMeshSceneNode(green.get(), root, m, 3, core::vector3df(6, 0, 0));
    hero->releaseReference();
    auto heroActor = adoptRef(new scene::COrvelAnimatorGameAI(m, 0));
    heroActor->setMode(scene::EOGAM_PLAYER);
    heroActor->setTags("hero");
    auto dying = adoptRef(new scene::CQSActionHandler(nullptr, nullptr));
    auto hide = adoptRef(new scene::CQSActionMakeSceneNodeInvisible());
    hide->VisibilityChangeType = 0;
    hide->Target.UseCurrentNode = true;
    dying->addAction(hide.get());
    heroActor->setActions(3, dying.get());
    hero->addAnimator(heroActor.get());
    return qs_samples::save(*doc);
}

u32 countGreenPixels(video::IImage* image) {
    u32 count = 0;
    for (s32 y = 0; y < image->getDimension().Height; ++y)
        for (s32 x = 0; x < image->getDimension().Width; ++x) {
            const video::SColor c = image->getPixel(x, y);
            count += c.getGreen() > 150 && c.getRed() < 120 ? 1 : 0;
        }
    return count;
}

} // namespace

TEST(CharacterGolden, AGuardShootsTheHeroOnTheVirtualClock) {
    // The guard sees the hero in the first frame (0 ms) and attacks for 500 ms; its shot falls
    // once more than half of it has passed (frame 8, 280 ms at 35 ms a frame) and hides the
    // hero in that frame.
    const qs_samples::Bytes bytes = duelDocument();
    const struct {
        int frames;
        bool heroShown;
    } runs[] = {{8, true}, {9, false}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.frames);
        bool skip = false;
        std::string why;
        RefPtr<video::IImage> picture = playForFrames(bytes, "duel", run.frames, skip, why);
        if (skip)
            GTEST_SKIP() << "no OpenGL context under the offscreen video driver";
        ASSERT_TRUE(picture) << why;
        if (run.heroShown)
            EXPECT_GT(countGreenPixels(picture.get()), 50u);
        else
            EXPECT_EQ(countGreenPixels(picture.get()), 0u);
    }
}
