// The real qsplayer playing documents with sound nodes, its output captured through ALSA's file
// plug-in (SONVALE_ALSA_DEVICE): a 3D sound left of the camera is louder on the left, a 2D
// sound keeps its frequency and volume, distance attenuates, a play-once sound ends, an Ogg
// Vorbis file arrives as sox decodes it, a module is not silent, and a node naming a missing
// file leaves the player running silently with one log line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "COrvel3DSoundSceneNode.h"
#include "OrvelSampleDocument.h"
#include "SoundTestFiles.h"

using namespace krx;
using namespace soundtest;
namespace fs = std::filesystem;

namespace {

struct SNode {
    const char* File; // embedded under this name unless Missing
    double Frequency;
    uint32_t Frames;
    core::vector3df Position;
    s32 PlayMode;
    f32 Volume;
    bool As2D;
    bool Missing;
    const Bytes* Data = nullptr; // the file embedded instead of a sine
};

struct SRun {
    Frames Output;
    std::string Log;
    int Status = -1;
};

// Saves a document with a camera at the origin looking along +Z and the given sound nodes, plays
// it with qsplayer for some frames and returns what the sound device received.
SRun play(const std::string& tag, const std::vector<SNode>& nodes, const char* device = nullptr) {
    qs_samples::SEngine engine;
    RefPtr<scene::COrvelDocument> doc = engine.newDocument();
    doc->getSettings().Title = "Sound test";
    doc->setStartSceneIndex(0);
    scene::COrvelScene* sceneEntry = doc->addScene(scene::EOSK_3D, "Sounds");
    scene::ISceneManager* m = sceneEntry->getSceneManager();
    auto* camera = new scene::COrvelCameraSceneNode(m->getRootSceneNode(), m, 1);
    camera->setTarget(core::vector3df(0, 0, 100));
    camera->setActive(true);
    camera->releaseReference();
    s32 id = 10;
    for (const SNode& n : nodes) {
        if (!n.Missing) {
            const Bytes wav = n.Data ? *n.Data : sineWav(n.Frequency, 0.5, n.Frames);
            doc->getEmbeddedFiles().add(n.File, scene::EOEK_SOUND, wav.data(), static_cast<u32>(wav.size()));
        }
        auto* node = new scene::COrvel3DSoundSceneNode(m->getRootSceneNode(), m, id++, nullptr, n.Position);
        node->setSoundFileName(n.File);
        node->setPlayMode(n.PlayMode);
        node->setVolume(n.Volume);
        node->setPlayAs2D(n.As2D);
        node->releaseReference();
    }
    const fs::path dir = fs::path(QS_BINARY_DIR) / "sound-player" / tag;
    fs::create_directories(dir);
    const fs::path document = dir / "sound.qsd";
    const fs::path raw = dir / "out.raw";
    const fs::path log = dir / "log.txt";
    fs::remove(raw);
    {
        const Bytes bytes = qs_samples::save(*doc);
        std::ofstream(document, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
    }
    const std::string command = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 "
                                "SONVALE_ALSA_DEVICE='" + (device ? std::string(device) : "file:FILE=" + raw.string() + ",FORMAT=raw") +
                                "' '" QSPLAYER_PATH "' '" +
                                document.string() + "' -driver:null -size:64x48 -frames:150000 -timestep:1 >'" +
                                log.string() + "' 2>&1";
    SRun run;
    run.Status = std::system(command.c_str());
    std::ifstream logIn(log);
    run.Log.assign(std::istreambuf_iterator<char>(logIn), std::istreambuf_iterator<char>());
    std::ifstream in(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    run.Output.resize(bytes.size() / 2);
    if (!bytes.empty())
        std::memcpy(run.Output.data(), bytes.data(), run.Output.size() * 2);
    return run;
}

// The output runs from the device's opening, silent until the first sound, 32 blocks of 256
// frames ahead of real time; analysis starts a little after the first sounding frame.
constexpr size_t steadyCount = 6000;

size_t firstSounding(const Frames& f) {
    for (size_t i = 0; i < f.size() / 2; ++i)
        if (f[i * 2] != 0 || f[i * 2 + 1] != 0)
            return i;
    return f.size() / 2;
}
size_t steadyStartOf(const SRun& run) { return firstSounding(run.Output) + 512; }

} // namespace

TEST(SoundPlayer, ThreeDSoundLeftOfTheCameraIsLouderOnTheLeft) {
    const SRun run = play("left", {{"left.wav", 500, 44100, core::vector3df(-50, 0, 0), 2, 1.0f, false, false}});
    ASSERT_EQ(run.Status, 0) << run.Log;
    const size_t steadyStart = steadyStartOf(run);
    ASSERT_GE(run.Output.size() / 2, steadyStart + steadyCount) << run.Log;
    const double l = rms(run.Output, 0, steadyStart, steadyCount), r = rms(run.Output, 1, steadyStart, steadyCount);
    EXPECT_GT(l, 1.5 * r);
    EXPECT_NEAR(l, 0.5 * 32767 / std::sqrt(2.0), 300); // inside the node's radius of 100
    EXPECT_NEAR(zeroCrossingFrequency(run.Output, 0, 44100, steadyStart, steadyCount), 500, 10);
}

TEST(SoundPlayer, TwoDSoundAtHalfVolumeAndDistanceAttenuation) {
    const SRun flat = play("flat", {{"flat.wav", 1000, 44100, core::vector3df(0, 0, 0), 2, 0.5f, true, false}});
    size_t steadyStart = steadyStartOf(flat);
    ASSERT_GE(flat.Output.size() / 2, steadyStart + steadyCount) << flat.Log;
    const double expected = 0.25 * 32767 / std::sqrt(2.0);
    EXPECT_NEAR(rms(flat.Output, 0, steadyStart, steadyCount), expected, expected * 0.03);
    EXPECT_NEAR(rms(flat.Output, 1, steadyStart, steadyCount), expected, expected * 0.03);
    EXPECT_NEAR(zeroCrossingFrequency(flat.Output, 1, 44100, steadyStart, steadyCount), 1000, 10);

    // Straight ahead, 300 units away with the node's radius 100: 100 / (300 - 100) = 0.5.
    const SRun far = play("far", {{"far.wav", 440, 44100, core::vector3df(0, 0, 300), 2, 1.0f, false, false}});
    steadyStart = steadyStartOf(far);
    ASSERT_GE(far.Output.size() / 2, steadyStart + steadyCount) << far.Log;
    const double half = 0.5 * 0.5 * 32767 / std::sqrt(2.0);
    EXPECT_NEAR(rms(far.Output, 0, steadyStart, steadyCount), half, half * 0.03);
    EXPECT_NEAR(rms(far.Output, 1, steadyStart, steadyCount), half, half * 0.03);
}

TEST(SoundPlayer, PlayOnceEndsAndAMissingFileIsSilent) {
    const SRun once = play("once", {{"once.wav", 1000, 4410, core::vector3df(0, 0, 10), 3, 1.0f, false, false},
                                    {"missing.wav", 0, 0, core::vector3df(0, 0, 0), 2, 1.0f, false, true}});
    ASSERT_EQ(once.Status, 0) << once.Log;
    ASSERT_GE(once.Output.size() / 2, size_t(4410)) << once.Log;
    size_t sounding = 0, last = 0;
    for (size_t i = 0; i < once.Output.size() / 2; ++i)
        if (once.Output[i * 2] != 0) {
            ++sounding;
            last = i;
        }
    EXPECT_NEAR(static_cast<double>(sounding), 4410.0, 300.0); // 0.1 s, once
    EXPECT_LT(last - firstSounding(once.Output), size_t(44100));
    // The output goes on with silence after the sound has ended.
    EXPECT_GT(once.Output.size() / 2, last + 2048) << once.Log;
    // One line for the missing file, none again in later frames.
    size_t count = 0;
    for (size_t at = once.Log.find("missing.wav"); at != std::string::npos; at = once.Log.find("missing.wav", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << once.Log;
}

// An embedded Ogg Vorbis file played once in 2D at full volume reaches the device exactly as sox
// decodes it (44.1 kHz stereo: nothing is resampled); an embedded tracker module is not silent.
TEST(SoundPlayer, OggAndModuleFilesPlayThroughThePlayer) {
    const std::string ogg = "/usr/share/sounds/freedesktop/stereo/complete.oga";
    if (!fs::exists(ogg) || std::system("sox --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sound-theme-freedesktop or sox is not installed";
    std::ifstream oggIn(ogg, std::ios::binary);
    const Bytes oggBytes((std::istreambuf_iterator<char>(oggIn)), std::istreambuf_iterator<char>());
    Frames reference;
    if (FILE* p = popen(("sox '" + ogg + "' -t raw -e signed-integer -b 16 -L - 2>/dev/null").c_str(), "r")) {
        int16_t buffer[4096];
        size_t n;
        while ((n = fread(buffer, 2, 4096, p)) > 0)
            reference.insert(reference.end(), buffer, buffer + n);
        pclose(p);
    }
    ASSERT_GT(reference.size(), size_t(40000 * 2));
    SNode node{"complete.ogg", 0, 0, core::vector3df(0, 0, 0), 3, 1.0f, true, false};
    node.Data = &oggBytes;
    const SRun run = play("ogg", {node});
    ASSERT_EQ(run.Status, 0) << run.Log;
    const size_t at = firstSounding(run.Output), from = firstSounding(reference);
    // As much of the sound as reached the device before the player stopped it on the way out
    // (at least a quarter of a second) is compared.
    size_t last = run.Output.size() / 2;
    while (last > at && run.Output[(last - 1) * 2] == 0 && run.Output[(last - 1) * 2 + 1] == 0)
        --last;
    ASSERT_GE(last, at + 11025) << run.Log;
    const size_t count = std::min(reference.size() / 2 - from, last - at);
    size_t differing = 0;
    for (size_t i = 0; i < count * 2; ++i)
        differing += std::abs(run.Output[at * 2 + i] - reference[from * 2 + i]) > 1;
    EXPECT_EQ(differing, 0u);

    std::ifstream modIn(fs::path(QS_SOURCE_DIR) / "fuzz" / "sounds" / "corpus" / "module" / "demo.mod", std::ios::binary);
    const Bytes modBytes((std::istreambuf_iterator<char>(modIn)), std::istreambuf_iterator<char>());
    SNode music{"music.mod", 0, 0, core::vector3df(0, 0, 0), 2, 1.0f, true, false};
    music.Data = &modBytes;
    const SRun tune = play("module", {music});
    ASSERT_EQ(tune.Status, 0) << tune.Log;
    const size_t steadyStart = steadyStartOf(tune);
    ASSERT_GE(tune.Output.size() / 2, steadyStart + steadyCount) << tune.Log;
    EXPECT_GT(rms(tune.Output, 0, steadyStart, steadyCount) + rms(tune.Output, 1, steadyStart, steadyCount), 300);
}

// Without a usable sound device the player runs silently: no sound engine, one line, exit 0.
TEST(SoundPlayer, NoSoundDeviceRunsSilently) {
    const SRun run = play("nodevice", {{"a.wav", 440, 4410, core::vector3df(0, 0, 10), 2, 1.0f, false, false}},
                          "no_such_sound_device");
    EXPECT_EQ(run.Status, 0) << run.Log;
    EXPECT_NE(run.Log.find("Could not start up ALSA device no_such_sound_device"), std::string::npos) << run.Log;
    EXPECT_TRUE(run.Output.empty());
}
