// The sound engine mixed by hand through the null driver: volume, pan and distance of 3D
// sounds, looping and one-shot sounds, streamed against fully loaded sources, source
// bookkeeping, driver choice and its messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CSoundLog.h"
#include "SoundTestFiles.h"
#include "sonvale.h"

using namespace sonvale;
using namespace soundtest;

namespace {

// Collects log lines while it is in scope. The hook captures this, so the object must stay where
// it was built until the destructor clears the hook. Clearing leaves no hook at all rather than an
// earlier one, so two of these cannot be nested. The tests declare it before their engines; locals
// die in reverse order, so whatever an engine logs on its way out still finds a live collector.
struct CLogLines {
    std::vector<std::string> Lines;
    CLogLines() { setLogHook([this](const std::string& l) { Lines.push_back(l); }); }
    ~CLogLines() { setLogHook(nullptr); }
    // Looks for a substring in everything logged since construction. An old line can satisfy a
    // later check, so each expected text has to be distinctive.
    bool has(const std::string& text) const {
        for (const auto& l : Lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Callers pass temporaries that are gone when the statement ends, so playback must not depend on
// wav's buffer after this call. The const_cast is needed only because the engine takes a non-const
// pointer. Returns null if the name is already taken.
ISoundSource* addWav(ISoundEngine* e, const char* name, const Bytes& wav) {
    return e->addSoundSourceFromMemory(const_cast<uint8_t*>(wav.data()), static_cast<s32>(wav.size()), name, true);
}

} // namespace

TEST(SoundEngine, SineKeepsItsFrequencyAndVolumeAcrossRates) {
    struct SCase {
        uint32_t Rate;
        float Volume;
    } cases[] = {{44100, 1.0f}, {44100, 0.5f}, {22050, 0.25f}, {48000, 0.8f}, {11025, 1.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Rate);
        auto engine = makeEngine();
        addWav(engine.get(), "sine.wav", sineWav(1000, 0.5, c.Rate, c.Rate)); // one second
        // Started paused so that the volume is in place before the first frame is mixed.
        krx::RefPtr<ISound> sound = krx::adoptRef(engine->play2D("sine.wav", false, true, true));
        ASSERT_TRUE(sound);
        sound->setVolume(c.Volume);
        sound->setIsPaused(false);
        // Half a second at 44100 Hz, so the one-second sound cannot run out inside the measured
        // stretch.
        const Frames out = mix(engine.get(), 22050);
        EXPECT_NEAR(zeroCrossingFrequency(out, 0, 44100), 1000.0, 5.0);
        // The RMS of a sine is its peak divided by the square root of 2. For volume 0.25 that is
        // 16383.5 * 0.25 / 1.414, about 2896, with a tolerance of about 118.
        const double expected = 0.5 * 32767 * c.Volume / std::sqrt(2.0);
        EXPECT_NEAR(rms(out, 0), expected, expected * 0.04 + 2); // linear interpolation dulls high tones a little
        EXPECT_NEAR(rms(out, 1), expected, expected * 0.04 + 2);
    }
}

TEST(SoundEngine, ThreeDSoundsArePannedTowardsTheirSideOfTheListener) {
    auto engine = makeEngine();
    addWav(engine.get(), "tone.wav", sineWav(440, 0.5, 44100));
    engine->setListenerPosition(vec3df(0, 0, 0), vec3df(0, 0, 1), vec3df(0, 0, 0), vec3df(0, 1, 0));
    struct SCase {
        vec3df Position;
        int Louder; // 0 left, 1 right, -1 balanced
    } cases[] = {{vec3df(-5, 0, 0), 0}, {vec3df(5, 0, 0), 1}, {vec3df(0, 0, 5), -1}, {vec3df(-4, 0, 1), 0}, {vec3df(-3, 0, 3), 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Position.X);
        // The sounds loop, so the previous case would otherwise keep playing and be mixed into
        // this one.
        engine->stopAllSounds();
        krx::RefPtr<ISound> s = krx::adoptRef(engine->play3D("tone.wav", c.Position, true, false, true));
        ASSERT_TRUE(s);
        s->setMinDistance(10); // no attenuation: only the pan differs
        const Frames out = mix(engine.get(), 4410);
        const double l = rms(out, 0), r = rms(out, 1);
        if (c.Louder == 0)
            EXPECT_GT(l, r * 1.2);
        else if (c.Louder == 1)
            EXPECT_GT(r, l * 1.2);
        else
            EXPECT_NEAR(l, r, 1.0);
    }
    // Straight to the left the pan is 0.5: the right channel is 50 dB down; a 2D sound's own
    // pan of -0.2 takes 20 dB off the left.
    engine->stopAllSounds();
    krx::RefPtr<ISound> s = krx::adoptRef(engine->play3D("tone.wav", vec3df(-5, 0, 0), true, false, true));
    s->setMinDistance(10);
    Frames out = mix(engine.get(), 4410);
    // Decibels become an amplitude ratio as 10^(-dB / 20): 50 dB gives 10^-2.5, about 0.0032.
    EXPECT_NEAR(rms(out, 1) / rms(out, 0), std::pow(10.0, -2.5), 0.001);
    engine->stopAllSounds();
    s = krx::adoptRef(engine->play2D("tone.wav", true, false, true));
    s->setPan(-0.2f);
    out = mix(engine.get(), 4410);
    // A negative pan on a 2D sound makes the left channel the quieter one, here a tenth of the
    // right. Both measurements fit 100 dB per unit of pan.
    EXPECT_NEAR(rms(out, 0) / rms(out, 1), 0.1, 0.005);
}

// The linear cases follow (max - d) / (max - min): at distance 6 with limits 1 and 11 this is 5 /
// 10 = 0.5, and at 11 it reaches 0. In the other mode d' is the distance less the minimum, so 5
// gives 1 / 4.
TEST(SoundEngine, DistanceAttenuation) {
    struct SCase {
        bool Linear;
        float Distance;
        double Factor;
    } cases[] = {
        {false, 0.5f, 1.0},  // inside the minimum distance
        {false, 1.0f, 1.0},  // at the minimum distance
        {false, 3.0f, 0.5},  // d' = 2: min / d' = 0.5
        {false, 5.0f, 0.25}, // d' = 4
        {true, 1.0f, 1.0},   {true, 6.0f, 0.5}, {true, 11.0f, 0.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Linear) + " " + std::to_string(c.Distance));
        // The rolloff model is an option given at creation, so each case needs its own engine.
        auto engine = makeEngine(c.Linear ? u32(ESEO_LINEAR_ROLLOFF) : 0u);
        addWav(engine.get(), "tone.wav", sineWav(440, 0.5, 44100));
        engine->setListenerPosition(vec3df(0, 0, 0), vec3df(0, 0, 1), vec3df(0, 0, 0), vec3df(0, 1, 0));
        // Straight ahead of the listener the pan is balanced, so measuring the left channel alone
        // shows the attenuation.
        krx::RefPtr<ISound> s = krx::adoptRef(engine->play3D("tone.wav", vec3df(0, 0, c.Distance), true, false, true));
        s->setMinDistance(1);
        s->setMaxDistance(11);
        const Frames out = mix(engine.get(), 4410);
        const double full = 0.5 * 32767 / std::sqrt(2.0);
        // The tolerance is taken from the full level, not the expected one, so it stays usable
        // when the factor is 0.
        EXPECT_NEAR(rms(out, 0), full * c.Factor, full * 0.02 + 2);
    }
}

TEST(SoundEngine, OneShotSoundsEndAndLoopedSoundsGoOn) {
    auto engine = makeEngine();
    addWav(engine.get(), "short.wav", sineWav(1000, 0.5, 4410)); // 0.1 s
    krx::RefPtr<ISound> once = krx::adoptRef(engine->play2D("short.wav", false, false, true));
    // Three times the length of the sound, which leaves room for silence here and for two more
    // passes in the looped case below.
    const Frames a = mix(engine.get(), 13230);
    // The undamped RMS is about 11585, so a threshold of 10000 means the sound plays at
    // practically full level.
    EXPECT_GT(rms(a, 0, 0, 4000), 10000);
    EXPECT_EQ(rms(a, 0, 4420), 0.0);
    // Mixing past the end is enough to mark the sound finished; the engine's count and name lookup
    // are checked only after update().
    EXPECT_TRUE(once->isFinished());
    engine->update();
    EXPECT_EQ(engine->getPlayingSoundCount(), 0);
    EXPECT_FALSE(engine->isCurrentlyPlaying("short.wav"));

    krx::RefPtr<ISound> looped = krx::adoptRef(engine->play2D("short.wav", true, false, true));
    const Frames b = mix(engine.get(), 13230);
    // Frames 9000 to 13000 lie inside the third pass, which covers 8820 to 13230.
    EXPECT_GT(rms(b, 0, 9000, 4000), 10000);
    EXPECT_FALSE(looped->isFinished());
    EXPECT_TRUE(engine->isCurrentlyPlaying("short.wav"));
    looped->stop();
    engine->update();
    EXPECT_EQ(engine->getPlayingSoundCount(), 0);
}

TEST(SoundEngine, StreamedAndFullyLoadedSourcesMixAlike) {
    // 128000 stereo 16-bit frames are 512000 bytes: loaded fully; one frame more is streamed.
    for (uint32_t frames : {128000u, 128001u}) {
        SWavSpec spec;
        spec.Channels = 2;
        Bytes samples;
        for (uint32_t i = 0; i < frames; ++i) {
            // The right channel carries the negated left one, so swapped or merged channels would
            // show. With a peak of 10000 neither sign can overflow 16 bits.
            const int16_t v = static_cast<int16_t>(10000 * std::sin(i * 0.05));
            put16(samples, static_cast<uint16_t>(v));
            put16(samples, static_cast<uint16_t>(-v));
        }
        auto engine = makeEngine();
        ISoundSource* src = addWav(engine.get(), "big.wav", makeWav(spec, samples));
        krx::RefPtr<ISound> s = krx::adoptRef(engine->play2D(src, true, false, true));
        ASSERT_TRUE(s);
        EXPECT_EQ(src->getStreamMode(), frames == 128000u ? ESM_NO_STREAMING : ESM_STREAMING) << frames;
        // Across the end of the sound and around the loop.
        const Frames out = mix(engine.get(), frames + 20000);
        // The odd step spreads the checks over the whole output without lining up with round block
        // sizes.
        for (size_t i = 0; i < out.size() / 2; i += 997) {
            // The modulo maps output past the end back to the start: with 128000 frames, i =
            // 128613 is compared with source frame 613. A slip of one frame changes the sine by up
            // to 500, far more than the tolerance of 2.
            const int16_t v = static_cast<int16_t>(10000 * std::sin((i % frames) * 0.05));
            ASSERT_NEAR(out[i * 2], v, 2) << i;
            ASSERT_NEAR(out[i * 2 + 1], -v, 2) << i;
        }
    }
}

// Two sounds of 30000 add up to 60000, which would wrap to -5536 in 16 bits; the mixer has to
// clamp it to 32767. Both are still playing at the frame examined, because only 500 of their 1000
// samples are needed. Indexes 200 and 201 are the left and right samples of frame 100.
TEST(SoundEngine, MixingSaturatesInsteadOfWrapping) {
    auto engine = makeEngine();
    SWavSpec spec;
    Bytes full;
    for (int i = 0; i < 1000; ++i)
        put16(full, 30000);
    addWav(engine.get(), "loud.wav", makeWav(spec, full));
    engine->play2D("loud.wav");
    engine->play2D("loud.wav");
    const Frames out = mix(engine.get(), 500);
    EXPECT_EQ(out[200], 32767);
    EXPECT_EQ(out[201], 32767);
}

TEST(SoundEngine, PausedSoundsHoldTheirPlace) {
    auto engine = makeEngine();
    addWav(engine.get(), "short.wav", sineWav(1000, 0.5, 4410));
    krx::RefPtr<ISound> s = krx::adoptRef(engine->play2D("short.wav", false, true, true));
    // Twice the length of the sound. If a paused sound moved on unheard, nothing would be left to
    // hear after resuming, and the last check would fail.
    EXPECT_EQ(rms(mix(engine.get(), 8820), 0), 0.0);
    EXPECT_FALSE(s->isFinished());
    engine->setAllSoundsPaused(false);
    EXPECT_GT(rms(mix(engine.get(), 4000), 0), 10000);
}

TEST(SoundEngine, SourceBookkeeping) {
    CLogLines log;
    auto engine = makeEngine();
    EXPECT_EQ(engine->getSoundSource("missing.wav", false), nullptr);
    EXPECT_EQ(engine->getSoundSourceCount(), 0);
    // With true as the second argument an unknown name gets an entry of its own; with false, as
    // above, the list stays unchanged.
    EXPECT_NE(engine->getSoundSource("added.wav", true), nullptr);
    EXPECT_EQ(engine->getSoundSourceCount(), 1);

    const Bytes wav = sineWav(440, 0.5, 100);
    EXPECT_NE(addWav(engine.get(), "b.wav", wav), nullptr);
    // A duplicate name is refused with null and a log line, and the first source stays usable: it
    // is played below.
    EXPECT_EQ(addWav(engine.get(), "b.wav", wav), nullptr);
    EXPECT_TRUE(log.has("Cannot add sound source, it exists already: b.wav"));
    EXPECT_EQ(engine->addSoundSourceFromMemory(nullptr, 10, "c.wav", true), nullptr);
    EXPECT_TRUE(log.has("Cannot add sound source from empty memory"));
    // Sorted by name.
    EXPECT_STREQ(engine->getSoundSource(0)->getName(), "added.wav");
    EXPECT_STREQ(engine->getSoundSource(1)->getName(), "b.wav");

    // Untracked playing returns null while the sound plays.
    EXPECT_EQ(engine->play2D("b.wav", true), nullptr);
    EXPECT_TRUE(engine->isCurrentlyPlaying("b.wav"));
    // Removing a source also stops the sounds playing from it. The looped one started above could
    // not be stopped through a pointer, as none was returned.
    engine->removeSoundSource("b.wav");
    EXPECT_FALSE(engine->isCurrentlyPlaying("b.wav"));
    EXPECT_EQ(engine->getSoundSourceCount(), 1);
    engine->removeSoundSource("b.wav");
    EXPECT_TRUE(log.has("Cannot find sound source to remove: b.wav"));

    const float before = engine->getDefault3DSoundMaxDistance();
    // A maximum of 0 is not accepted and the old value stays; after a minimum of -1 the getter
    // still gives 1.
    engine->setDefault3DSoundMaxDistance(0);
    EXPECT_EQ(engine->getDefault3DSoundMaxDistance(), before);
    engine->setDefault3DSoundMinDistance(-1);
    EXPECT_EQ(engine->getDefault3DSoundMinDistance(), 1.0f);

    // Aliases and PCM data play.
    std::vector<int16_t> pcm(2000, 12000);
    // One channel, 2000 frames, 22050 Hz, 16 bits: 2000 * 1 * 2 makes the 4000 bytes passed below.
    SAudioStreamFormat format{1, 2000, 22050, ESF_S16};
    ISoundSource* raw = engine->addSoundSourceFromPCMData(pcm.data(), 4000, "raw", format);
    ASSERT_NE(raw, nullptr);
    ASSERT_NE(engine->addSoundSourceAlias(raw, "alias"), nullptr);
    engine->play2D("alias");
    // The data is one constant level, so resampling from 22050 Hz leaves it at 12000. Index 100 is
    // the left sample of frame 50. Any other sound still playing would add to the level.
    EXPECT_NEAR(mix(engine.get(), 100)[100], 12000, 2);
    EXPECT_EQ(engine->playMusic("x.mod", true), nullptr);
    EXPECT_TRUE(log.has("playMusic() is not implemented in this version, yet. Sorry"));
}

TEST(SoundEngine, DriverChoiceAndMessages) {
    CLogLines log;
    // All cases share one log, which works because no message is contained in another:
    // "DirectSound is" does not occur in "DirectSound8 is".
    struct SCase {
        int Driver;
        const char* Message;
    } rejected[] = {{1, "DirectSound8 is not supported on this system."},
                    {2, "DirectSound is not supported on this system."},
                    {3, "winMM is not supported on this system."},
                    {5, "CoreAudio is not supported on this system."},
                    {9, "Invalid sound driver specified."}};
    for (const SCase& c : rejected) {
        EXPECT_EQ(createSoundDevice(static_cast<E_SOUND_OUTPUT_DRIVER>(c.Driver), 0), nullptr);
        EXPECT_TRUE(log.has(c.Message)) << c.Message;
    }
    // The version string differs from the library's on purpose. A mismatch only logs a warning;
    // the engine is still created.
    krx::RefPtr<ISoundEngine> null = krx::adoptRef(createSoundDevice(ESOD_NULL, ESEO_MULTI_THREADED, nullptr, "1.0"));
    ASSERT_TRUE(null);
    EXPECT_STREQ(null->getDriverName(), "NULL");
    EXPECT_TRUE(log.has("Warning: The library version of Sonvale (1.1.3) does not match the version the "
                        "application was compiled with (1.0). This may cause problems."));
    EXPECT_TRUE(log.has("Using NULL driver"));
    EXPECT_EQ(null->getListenerLookDirection(), vec3df(1, 1, 0));

    // ALSA through its "null" PCM works on any machine; a device that does not exist fails.
    krx::RefPtr<ISoundEngine> alsa = krx::adoptRef(createSoundDevice(ESOD_ALSA, ESEO_MULTI_THREADED, "null"));
    ASSERT_TRUE(alsa);
    EXPECT_STREQ(alsa->getDriverName(), "ALSA");
    EXPECT_EQ(createSoundDevice(ESOD_ALSA, 0, "no_such_pcm_device"), nullptr);
    EXPECT_TRUE(log.has("Could not start up ALSA device no_such_pcm_device"));
}

TEST(SoundEngine, PluginsRegisterTheirLoaders) {
    CLogLines log;
    auto engine = makeEngine();
    EXPECT_FALSE(engine->loadPlugins("/no/such/folder"));
    ASSERT_TRUE(engine->loadPlugins(QS_PLUGIN_DIR));
    EXPECT_TRUE(log.has("Loaded plugin: " QS_PLUGIN_DIR "/svptestplugin.so"));
    EXPECT_TRUE(log.has("Could not find function 'SonvalePluginInit' in plugin: " QS_PLUGIN_DIR "/svpnoentry.so"));
    EXPECT_FALSE(log.has("svp.so")); // shorter than 8 characters
    // Loaded once per name.
    const size_t lines = log.Lines.size();
    engine->loadPlugins(QS_PLUGIN_DIR);
    // An equal line count shows that the second call neither loads a plugin again nor repeats the
    // message about the one that failed.
    EXPECT_EQ(log.Lines.size(), lines);

    // The bytes are all zero, so a level of 1000 cannot come from playing them as samples; it has
    // to be produced by the loader the plugin registered for this name.
    std::vector<uint8_t> bytes(2000, 0);
    addWav(engine.get(), "level.TONE", bytes);
    krx::RefPtr<ISound> s = krx::adoptRef(engine->play2D("level.TONE", false, false, true));
    ASSERT_TRUE(s);
    EXPECT_EQ(mix(engine.get(), 100)[100], 1000);
}
