// The document 3D sound node over a null-driver engine: the play modes (looping, play once,
// random pauses), the sound following the node, attribute changes, a missing file, and the
// payload written and read back.
#include <gtest/gtest.h>

#include "CAttributes.h"
#include "COrvel3DSoundSceneNode.h"
#include "CSoundLog.h"
#include "OrvelSampleDocument.h"
#include "SoundTestFiles.h"

using namespace krx;
using namespace krx::scene;
using namespace soundtest;

namespace {

// Gives each test its own scene and a null-driver sound engine that knows one source, beep.wav,
// 0.1 s long. Two clocks run independently: the sound moves on only when the test mixes, while a
// node sees only the time passed to animate(). Manager is initialised from Engine and so must be
// declared after it. Log messages are swallowed until the destructor removes the hook.
struct SFixture {
    qs_samples::SEngine Engine;
    RefPtr<sonvale::CSoundEngineNull> Sound = makeEngine();
    ISceneManager* Manager = Engine.SceneManager.get();

    SFixture() {
        sonvale::setLogHook([](const std::string&) {});
        const Bytes wav = sineWav(440, 0.5, 4410);
        Sound->addSoundSourceFromMemory(const_cast<u8*>(wav.data()), static_cast<s32>(wav.size()), "beep.wav", true);
    }
    ~SFixture() { sonvale::setLogHook(nullptr); }

    // The scene's root keeps the node alive once the creating reference is released, so the
    // returned pointer is borrowed and valid only while the node stays in the scene. Nothing plays
    // yet; the first animate() starts the sound.
    COrvel3DSoundSceneNode* node(const c8* file, s32 mode) {
        auto* n = new COrvel3DSoundSceneNode(Manager->getRootSceneNode(), Manager, 7, Sound.get(),
                                             core::vector3df(1, 2, 3));
        n->setSoundFileName(file);
        n->setPlayMode(mode);
        n->releaseReference();
        return n;
    }
    // Plays everything to its end.
    void finishSounds() {
        // 8820 frames are twice the length of beep.wav, enough for a one-shot sound but not for a
        // looped one, which never ends. update() then lets the engine drop what has finished, so
        // its count is current.
        mix(Sound.get(), 8820);
        Sound->update();
    }
};

} // namespace

TEST(SoundNode, LoopingFollowsTheNodeAndRestartsOnlyWhenReleased) {
    SFixture f;
    COrvel3DSoundSceneNode* n = f.node("beep.wav", EOSPM_LOOPING);
    // Set before the first animate(), so the sound must already have these distances when it
    // starts.
    n->setDistances(10, 50);
    n->animate(0);
    ASSERT_NE(n->getSound(), nullptr);
    EXPECT_FALSE(n->getSound()->getIsPaused());
    EXPECT_TRUE(n->getSound()->isLooped());
    EXPECT_EQ(n->getSound()->getMinDistance(), 10.0f);
    EXPECT_EQ(n->getSound()->getMaxDistance(), 50.0f);
    EXPECT_EQ(n->getSound()->getPosition(), core::vector3df(1, 2, 3));
    n->setPosition(core::vector3df(4, 5, 6));
    // Moving the node is checked on the sound only after animate(), the step that carries the
    // position over.
    n->animate(10);
    EXPECT_EQ(n->getSound()->getPosition(), core::vector3df(4, 5, 6));
    // Stopped by the engine: the node keeps its (finished) sound and does not start another.
    sonvale::ISound* first = n->getSound();
    f.Sound->stopAllSounds();
    n->animate(20);
    EXPECT_EQ(n->getSound(), first);
    EXPECT_EQ(f.Sound->getPlayingSoundCount(), 0);
}

TEST(SoundNode, PlayOnceAndMissingFiles) {
    SFixture f;
    COrvel3DSoundSceneNode* once = f.node("beep.wav", EOSPM_PLAY_ONCE);
    once->animate(0);
    ASSERT_NE(once->getSound(), nullptr);
    EXPECT_FALSE(once->getSound()->isLooped());
    f.finishSounds();
    once->animate(100);
    // The count covers every sound in the engine, so it is taken before the other nodes of this
    // test exist.
    EXPECT_EQ(f.Sound->getPlayingSoundCount(), 0); // not started again

    COrvel3DSoundSceneNode* missing = f.node("missing.wav", EOSPM_LOOPING);
    missing->animate(0);
    EXPECT_EQ(missing->getSound(), nullptr);
    EXPECT_EQ(missing->getPlayMode(), EOSPM_NOTHING); // does not try every frame

    COrvel3DSoundSceneNode* hidden = f.node("beep.wav", EOSPM_LOOPING);
    // An invisible node must not start its sound, even in looping mode.
    hidden->setVisible(false);
    hidden->animate(0);
    EXPECT_EQ(hidden->getSound(), nullptr);
}

// The first play starts at time 0. At 500 the node notices that its sound has ended, drops it and
// picks the next start, 500 plus the pause. 1400 is still too early, and 1502 lies beyond both
// possible starts.
TEST(SoundNode, RandomModePausesBetweenPlays) {
    SFixture f;
    COrvel3DSoundSceneNode* n = f.node("beep.wav", EOSPM_RANDOM);
    n->setTimeIntervals(1000, 1000);
    n->animate(0);
    ASSERT_NE(n->getSound(), nullptr);
    f.finishSounds();
    n->animate(500);
    EXPECT_EQ(n->getSound(), nullptr);
    // The range is raised to 2: 1000 or 1001 milliseconds.
    EXPECT_TRUE(n->getNextPlayTime() == 1500 || n->getNextPlayTime() == 1501) << n->getNextPlayTime();
    n->animate(1400);
    EXPECT_EQ(n->getSound(), nullptr);
    n->animate(1502);
    EXPECT_NE(n->getSound(), nullptr);
}

TEST(SoundNode, AttributesAndPayload) {
    SFixture f;
    COrvel3DSoundSceneNode* n = f.node("beep.wav", EOSPM_LOOPING);
    n->setVolume(0.25f);
    // Starts the sound, so that the attribute changes below have a playing one to act on.
    n->animate(0);
    RefPtr<io::CAttributes> attributes = adoptRef(new io::CAttributes());
    n->writeAttributes(attributes.get());
    // The volume is stored as a whole percentage: 0.25 becomes 25. On reading, 150 is limited to
    // 100 percent, which gives 1.0.
    EXPECT_EQ(attributes->getAsInt("Volume"), 25);
    EXPECT_EQ(attributes->getAsString("PlayMode"), core::stringc("looping"));
    EXPECT_EQ(attributes->getAsFloat("3DRadius"), 100.0f);
    // The pause limits are left out of the attributes in looping mode.
    EXPECT_FALSE(attributes->existsAttribute("MinTimeMsInterval"));

    // A new volume reaches the playing sound; a new play mode stops it at once.
    attributes->setInt("Volume", 150);
    n->readAttributes(attributes.get());
    EXPECT_EQ(n->getVolume(), 1.0f);
    ASSERT_NE(n->getSound(), nullptr);
    EXPECT_EQ(n->getSound()->getVolume(), 1.0f);
    attributes->setEnum("PlayMode", "play_once", OrvelSoundPlayModeNames);
    n->readAttributes(attributes.get());
    // Checked without another animate(), since the old sound must be gone as soon as the
    // attributes are read.
    EXPECT_EQ(n->getSound(), nullptr);
    EXPECT_EQ(n->getPlayMode(), EOSPM_PLAY_ONCE);

    // Payload round trip through a document.
    RefPtr<COrvelDocument> doc = f.Engine.newDocument();
    COrvelScene* scene = doc->addScene(EOSK_3D, "S");
    ISceneManager* m = scene->getSceneManager();
    // Built without a sound engine: saving needs only the node's settings. It hangs under the root
    // of the document's own scene manager, not the fixture's, because that is the scene being
    // saved.
    auto* saved = new COrvel3DSoundSceneNode(m->getRootSceneNode(), m, 3, nullptr);
    saved->setSoundFileName("sounds/a.wav");
    saved->setPlayMode(EOSPM_RANDOM);
    saved->setTimeIntervals(200, 900);
    saved->setVolume(0.5f);
    saved->setPlayAs2D(true);
    saved->setDistances(20, 400);
    saved->releaseReference();
    const qs_samples::Bytes bytes = qs_samples::save(*doc);
    RefPtr<COrvelDocument> loaded = f.Engine.load(bytes);
    ASSERT_EQ(loaded->getSceneCount(), 1);
    ISceneNode* root = loaded->getScene(0)->getSceneManager()->getRootSceneNode();
    ASSERT_EQ(root->getChildren().size(), 1u);
    auto* back = static_cast<COrvel3DSoundSceneNode*>(root->getChildren()[0]);
    // static_cast checks nothing at run time, so the type id is asserted before the sound node's
    // own getters are used.
    ASSERT_EQ(back->getType(), static_cast<u32>(ESNT_ORVEL_3D_SOUND));
    EXPECT_EQ(back->getSoundFileName(), core::stringc("sounds/a.wav"));
    EXPECT_EQ(back->getPlayMode(), EOSPM_RANDOM);
    EXPECT_EQ(back->getVolume(), 0.5f);
    EXPECT_TRUE(back->getPlayAs2D());
    EXPECT_EQ(back->getMinDistance(), 20.0f);
    EXPECT_EQ(back->getMaxDistance(), 400.0f);
}
