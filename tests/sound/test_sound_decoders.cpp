// Sound file decoding: the WAV reader's layouts and refusals, Ogg Vorbis and WAV files of
// Debian packages against sox's decode, tracker modules, and damaged files of every kind
// (each refused or played without a crash, with one log line).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CModuleAudioStream.h"
#include "COggAudioStream.h"
#include "CSoundLog.h"
#include "CWavAudioStream.h"
#include "IReadFile.h"
#include "SoundTestFiles.h"
#include "sonvale.h"

using namespace sonvale;
using namespace soundtest;

namespace {

// Collects log lines while it is in scope. The hook holds this object's address, so the destructor
// must clear it. Tests declare it before the engine, which puts the engine's start-up lines at the
// front of Lines and destroys the engine while the hook can still be called.
struct CLogLines {
    std::vector<std::string> Lines;
    CLogLines() { setLogHook([this](const std::string& l) { Lines.push_back(l); }); }
    ~CLogLines() { setLogHook(nullptr); }
};

// A file that can't be opened gives an empty result and no error, so callers check exists() first
// or assert on the size.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

// sox's decode of a file as 16-bit signed frames of its own channel count, or empty.
std::vector<int16_t> soxDecode(const std::string& path) {
    std::vector<int16_t> out;
    // With no rate or channel option, sox keeps those of the file. The path is only put between
    // single quotes, so it must not contain one. Errors are dropped: a failed run returns an empty
    // vector, which shows up as a size mismatch in the caller.
    FILE* p = popen(("sox '" + path + "' -t raw -e signed-integer -b 16 -L - 2>/dev/null").c_str(), "r");
    if (!p)
        return out;
    int16_t buffer[4096];
    size_t n;
    // fread counts items of two bytes here, so n is a number of samples and not of bytes.
    while ((n = fread(buffer, 2, 4096, p)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    pclose(p);
    return out;
}

// The shell returns a non-zero status both when sox is missing and when it fails.
bool haveSox() { return std::system("sox --version >/dev/null 2>&1") == 0; }

// Every frame of a stream as 16-bit samples (8-bit data widened as the mixer does).
std::vector<int16_t> decodeAll(IAudioStream* stream) {
    // Reads blocks of 4096 frames until the stream gives nothing more, so it must only be used on
    // a stream that ends. The result holds one or two samples per frame, even if the stream has
    // more channels.
    const SAudioStreamFormat f = stream->getFormat();
    std::vector<int16_t> out;
    std::vector<uint8_t> raw(4096 * f.getFrameSize());
    std::vector<int16_t> conv(4096 * std::min(f.ChannelCount, 2));
    for (;;) {
        const s32 got = stream->readFrames(raw.data(), 4096);
        if (got <= 0)
            break;
        convertFrames(raw.data(), f, got, conv.data());
        // Only the frames just read are added, since the rest of conv still holds an earlier
        // block. A mono stream of 100 frames adds 100 samples here, then ends on the next read.
        out.insert(out.end(), conv.begin(), conv.begin() + got * std::min(f.ChannelCount, 2));
    }
    return out;
}

// Opens bytes through the engine's own choice of loader, under the given name. The cast needs an
// engine derived from CSoundEngine, as those from makeEngine() are. The result is empty when the
// stream can't be created, so callers assert on it.
krx::RefPtr<IAudioStream> openStream(ISoundEngine* e, const Bytes& bytes, const char* name) {
    krx::RefPtr<krx::io::IReadFile> file =
        krx::adoptRef(krx::io::openMemoryFile(bytes.data(), static_cast<long>(bytes.size()), name, false));
    return krx::adoptRef(static_cast<CSoundEngine*>(e)->createAudioStream(file.get()));
}

} // namespace

TEST(WavDecoder, LayoutsThatPlay) {
    // Frames is the size of Samples divided by the bytes of one file frame, which is channels
    // times bits / 8.
    struct SCase {
        const char* Name;
        SWavSpec Spec;
        Bytes Samples;
        s32 Frames;
        E_SAMPLE_FORMAT Format;
    };
    SWavSpec fmt18;
    fmt18.FmtSize = 18;
    SWavSpec list;
    list.ListBeforeFmt = true;
    SWavSpec stereo24;
    stereo24.Channels = 2;
    stereo24.Bits = 24;
    SWavSpec mono8;
    mono8.Bits = 8;
    mono8.Rate = 11025;
    SWavSpec oversized;
    // The field has 64 bits, so this value stays positive and makeWav() writes it as it is, while
    // the default of -1 selects the real size. The case still expects 200 frames, the 400 bytes
    // present at 2 bytes each.
    oversized.DataSizeOverride = 0xfffffff0; // claims far more than the file holds
    Bytes pattern24;
    // Neighbouring bytes always differ by 7 modulo 256, so a read that is off by one byte gives
    // other samples.
    for (int i = 0; i < 6000; ++i)
        pattern24.push_back(static_cast<uint8_t>(i * 7));
    // The 24-bit case has 6000 bytes at 6 per frame, hence 1000 frames. It expects ESF_S16 because
    // the format describes the samples that readFrames() delivers and not those stored in the
    // file.
    const SCase cases[] = {
        {"fmt chunk of 18 bytes", fmt18, Bytes(200, 1), 100, ESF_S16},
        {"LIST before fmt", list, Bytes(200, 1), 100, ESF_S16},
        {"24-bit stereo", stereo24, pattern24, 1000, ESF_S16},
        {"8-bit mono", mono8, Bytes(300, 200), 300, ESF_U8},
        {"data size beyond the file", oversized, Bytes(400, 3), 200, ESF_S16},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const Bytes wav = makeWav(c.Spec, c.Samples);
        krx::RefPtr<krx::io::IReadFile> file =
            krx::adoptRef(krx::io::openMemoryFile(wav.data(), static_cast<long>(wav.size()), "t.wav", false));
        // The reader is created directly, without an engine, so a failure here can't come from the
        // choice of loader.
        krx::RefPtr<IAudioStream> s = krx::adoptRef<IAudioStream>(CWavAudioStream::create(file.get()));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->getFormat().FrameCount, c.Frames);
        EXPECT_EQ(s->getFormat().SampleFormat, c.Format);
        // decodeAll() counts samples and not frames: 1000 stereo frames must give 2000.
        EXPECT_EQ(static_cast<s32>(decodeAll(s.get()).size()), c.Frames * c.Spec.Channels);
    }
    // A "fmt " chunk too short to hold the format is passed over; the full one after it counts.
    {
        Bytes wav = makeWav(SWavSpec(), Bytes(200, 1));
        // A complete chunk with a size field of 2 and just the format tag 1 as its content.
        const uint8_t shortFmt[] = {'f', 'm', 't', ' ', 2, 0, 0, 0, 1, 0};
        // Offset 12 is the first byte after "RIFF", the size and "WAVE", so the short chunk comes
        // before the real one. The RIFF size is not raised by these 10 bytes, and the file must
        // open all the same.
        wav.insert(wav.begin() + 12, std::begin(shortFmt), std::end(shortFmt));
        krx::RefPtr<krx::io::IReadFile> file =
            krx::adoptRef(krx::io::openMemoryFile(wav.data(), static_cast<long>(wav.size()), "t.wav", false));
        krx::RefPtr<IAudioStream> s = krx::adoptRef<IAudioStream>(CWavAudioStream::create(file.get()));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->getFormat().FrameCount, 100);
    }
    // 24-bit samples keep their two upper bytes; seeking goes by file frames of 6 bytes.
    const Bytes wav = makeWav(stereo24, pattern24);
    krx::RefPtr<krx::io::IReadFile> file =
        krx::adoptRef(krx::io::openMemoryFile(wav.data(), static_cast<long>(wav.size()), "t.wav", false));
    krx::RefPtr<IAudioStream> s = krx::adoptRef<IAudioStream>(CWavAudioStream::create(file.get()));
    // Frame 10 starts at byte 60 of the samples. The left sample is bytes 60 to 62 and the right
    // one 63 to 65, lowest byte first, so the bytes kept are 61, 62 and 64, 65.
    ASSERT_TRUE(s->setPosition(10));
    int16_t frame[2];
    ASSERT_EQ(s->readFrames(frame, 1), 1);
    // Byte 61 is 427 modulo 256 = 0xAB and byte 62 is 434 modulo 256 = 0xB2, so the left sample is
    // 0xB2AB. That is negative as int16_t, and without the cast it would not equal the positive
    // int on the right.
    EXPECT_EQ(static_cast<uint16_t>(frame[0]), pattern24[61] | (pattern24[62] << 8));
    EXPECT_EQ(static_cast<uint16_t>(frame[1]), pattern24[64] | (pattern24[65] << 8));
}

TEST(WavDecoder, RefusalsNameTheCauseOnce) {
    struct SCase {
        const char* Name;
        Bytes File;
        const char* Message;
    };
    // Builds a file with 64 bytes of samples, so that a case is refused for its header field and
    // not for being empty.
    auto spec = [](uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
        SWavSpec s;
        s.FormatTag = tag;
        s.Channels = channels;
        s.Rate = rate;
        s.Bits = bits;
        return makeWav(s, Bytes(64, 0));
    };
    Bytes noData = spec(1, 1, 44100, 16);
    // The RIFF header takes 12 bytes, the fmt chunk's header 8 and its content 16, together 36.
    noData.resize(36); // ends after the fmt chunk
    Bytes badRiff = spec(1, 1, 44100, 16);
    // Bytes 4 to 7 hold the RIFF size that makeWav() filled in.
    badRiff[4] = badRiff[5] = badRiff[6] = badRiff[7] = 0;
    Bytes hugeChunk = spec(1, 1, 44100, 16);
    // The tag "fmt " is at bytes 12 to 15 and its size at 16 to 19, which now reads 0xffffffff.
    hugeChunk[16] = hugeChunk[17] = hugeChunk[18] = hugeChunk[19] = 0xff; // fmt size
    // Message need only be part of the logged line, so it can stop before a number, as the one for
    // the absurd rate does.
    const SCase cases[] = {
        {"MS ADPCM", spec(2, 1, 44100, 16), "Wave file has an unsupported format: MS ADPCM (only PCM supported currently)"},
        {"unknown tag", spec(999, 1, 44100, 16), "Wave file has an unsupported format: 999 (only PCM supported currently)"},
        {"three channels", spec(1, 3, 44100, 16), "Wave file has an unsupported amount of channels 2 channels: 3"},
        {"no channels", spec(1, 0, 44100, 16), "Wave file has an unsupported amount of channels 2 channels: 0"},
        {"12 bits", spec(1, 1, 44100, 12), "Wave file has an unsupported bits per sample size: 12"},
        {"rate 0", spec(1, 1, 0, 16), "Wave file has an unsupported sample rate: 0"},
        {"absurd rate", spec(1, 1, 4000000000u, 16), "Wave file has an unsupported sample rate"},
        {"no data chunk", noData, "Wave file has no data chunk."},
        {"RIFF size 0", badRiff, "Unknown wave header in file"},
        {"fmt size beyond the file", hugeChunk, "Wave file has unknown or not supported format."},
        {"empty", Bytes(), "Unknown wave header in file"},
        {"zero samples", spec(1, 1, 44100, 16).size() ? makeWav(SWavSpec(), Bytes()) : Bytes(), "Sound file holds no samples"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CLogLines log;
        auto engine = makeEngine();
        engine->addSoundSourceFromMemory(const_cast<uint8_t*>(c.File.empty() ? nullptr : c.File.data()),
                                         static_cast<s32>(c.File.size()), "bad.wav", true);
        // Empty input is already refused when it is added, so no source exists to play and Message
        // is not checked.
        if (c.File.empty()) {
            EXPECT_EQ(engine->getSoundSourceCount(), 0);
            continue;
        }
        EXPECT_EQ(engine->play2D("bad.wav", false, false, true), nullptr);
        EXPECT_EQ(engine->play2D("bad.wav", false, false, true), nullptr); // tried once only
        // Banner, driver, the cause; then, when no loader took the file, the loader choice's line.
        const bool noStream = std::string(c.Message) != "Sound file holds no samples";
        // This count also proves that the second play2D() logged nothing. It is an ASSERT because
        // the lines below index into Lines.
        ASSERT_EQ(log.Lines.size(), noStream ? 4u : 3u) << log.Lines.back();
        EXPECT_NE(log.Lines[2].find(c.Message), std::string::npos) << log.Lines[2];
        EXPECT_NE(log.Lines[2].find("bad.wav"), std::string::npos);
        if (noStream) {
            EXPECT_EQ(log.Lines[3], "Could not open audio stream for sound file: bad.wav");
        }
    }
}

TEST(Decoders, NamesAreMatchedLowerCased) {
    // The loaders are asked directly here, with names already in lower case.
    COggAudioStreamLoader ogg;
    CModuleAudioStreamLoader modules;
    CWavAudioStreamLoader wav;
    EXPECT_TRUE(ogg.acceptsExtension("music.ogg"));
    EXPECT_TRUE(modules.acceptsExtension("song.s3m"));
    EXPECT_FALSE(wav.acceptsExtension("step.ogg"));
    // The engine lower-cases the name first: an upper-case OGG file plays.
    const std::string path = "/usr/share/sounds/freedesktop/stereo/bell.oga";
    // The skip leaves only the rest of the test; the loader checks above have run by then.
    if (!exists(path))
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    auto engine = makeEngine();
    const Bytes bytes = readFile(path);
    // The name given here, and not the path on disk, is what the source is known by, so the .oga
    // data is played as "BELL.OGG".
    engine->addSoundSourceFromMemory(const_cast<uint8_t*>(bytes.data()), static_cast<s32>(bytes.size()), "BELL.OGG", true);
    krx::RefPtr<ISound> s = krx::adoptRef(engine->play2D("BELL.OGG", false, false, true));
    ASSERT_TRUE(s);
    // 100 is small against a full scale of 32767. The check is for sound as opposed to silence,
    // not for the right sound.
    EXPECT_GT(rms(mix(engine.get(), 22050), 0), 100);
}

TEST(Decoders, DebianFilesMatchSoxDecode) {
    if (!haveSox())
        GTEST_SKIP() << "sox is not installed";
    const char* files[] = {"/usr/share/sounds/freedesktop/stereo/bell.oga",
                           "/usr/share/sounds/freedesktop/stereo/audio-channel-front-left.oga",
                           "/usr/share/sounds/alsa/Front_Center.wav",
                           "/usr/share/games/tecnoballz/sounds/ralarm.wav"};
    auto engine = makeEngine();
    int compared = 0;
    for (const char* path : files) {
        // A file that is not installed is passed over, but the check after the loop needs at least
        // one to have been compared.
        if (!exists(path))
            continue;
        SCOPED_TRACE(path);
        const Bytes bytes = readFile(path);
        krx::RefPtr<IAudioStream> s = openStream(engine.get(), bytes, path);
        ASSERT_TRUE(s);
        const std::vector<int16_t> ours = decodeAll(s.get());
        const std::vector<int16_t> sox = soxDecode(path);
        // The loop below indexes both vectors by the size of ours. Since decodeAll() gives at most
        // two channels and sox gives all of them, the files listed must be mono or stereo.
        ASSERT_EQ(ours.size(), sox.size());
        EXPECT_EQ(static_cast<s32>(ours.size()), s->getFormat().FrameCount * s->getFormat().ChannelCount);
        size_t differing = 0;
        // A difference of one step is allowed, as two decoders may round differently. Counting
        // gives one failure per file in place of one per sample.
        for (size_t i = 0; i < ours.size(); ++i)
            differing += std::abs(ours[i] - sox[i]) > 1;
        EXPECT_EQ(differing, 0u);
        // Seeking back to the middle gives the same frames again.
        const s32 channels = s->getFormat().ChannelCount;
        const s32 middle = s->getFormat().FrameCount / 2;
        ASSERT_TRUE(s->setPosition(middle));
        std::vector<uint8_t> again(64 * s->getFormat().getFrameSize());
        // Needs 64 frames from the middle on, so a file of at least 127 frames.
        ASSERT_EQ(s->readFrames(again.data(), 64), 64);
        std::vector<int16_t> conv(64 * channels);
        convertFrames(again.data(), s->getFormat(), 64, conv.data());
        // ours is interleaved, so the offset is in samples: with a stereo file and a middle of
        // 1000, i = 3 is compared with ours[2003].
        for (s32 i = 0; i < 64 * channels; ++i)
            ASSERT_NEAR(conv[i], ours[static_cast<size_t>(middle) * channels + i], 1);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST(Decoders, TrackerModulesAreNotSilent) {
    const char* files[] = {"/usr/share/games/tecnoballz/musics/area1-game.mod",
                           "/usr/share/games/pingus/data/music/gd-giirm.s3m",
                           "/usr/share/games/pingus/data/music/gd-matth.it"};
    int played = 0;
    for (const char* path : files) {
        if (!exists(path))
            continue;
        SCOPED_TRACE(path);
        auto engine = makeEngine();
        const Bytes bytes = readFile(path);
        ISoundSource* src = engine->addSoundSourceFromMemory(const_cast<uint8_t*>(bytes.data()),
                                                             static_cast<s32>(bytes.size()), path, true);
        krx::RefPtr<ISound> s = krx::adoptRef(engine->play2D(src, false, false, true));
        ASSERT_TRUE(s);
        // The format and the length are asked for after play2D() has succeeded on this source.
        EXPECT_EQ(src->getAudioFormat().SampleRate, 44100);
        EXPECT_GT(src->getPlayLength(), 1000);
        const Frames out = mix(engine.get(), 44100 * 2);
        // The two sides are added so that music panned entirely to one of them still counts.
        EXPECT_GT(rms(out, 0) + rms(out, 1), 100);
        ++played;
    }
    // Decided after the loop, so that a single installed module is enough for the test to count.
    if (played == 0)
        GTEST_SKIP() << "tecnoballz-data and pingus-data are not installed";
    // The measured length is where the song really ends.
    const char* mod = files[0];
    if (exists(mod)) {
        auto engine = makeEngine();
        krx::RefPtr<IAudioStream> s = openStream(engine.get(), readFile(mod), mod);
        ASSERT_TRUE(s);
        const s32 length = s->getFormat().FrameCount;
        // More than a minute at 44100 frames per second, so 2646000 frames.
        EXPECT_GT(length, 44100 * 60);
        // The stream is stereo, so half the number of samples is the number of frames. decodeAll()
        // returns only because the stream stops at the song's end.
        EXPECT_NEAR(static_cast<double>(decodeAll(s.get()).size() / 2), length, 1.0);
    }
}

// A Startrekker "FLT8" module (8-channel patterns kept as pairs of 4-channel ones) plays as
// the same music in the ordinary "8CHN" layout does.
TEST(Decoders, Flt8ModulesPlayAsTheirEightChannelForm) {
    const Bytes mk = readFile(std::string(QS_SOURCE_DIR) + "/fuzz/sounds/corpus/module/demo.mod");
    // A MOD file with 31 samples has its order table at bytes 952 to 1079, the four-letter layout
    // tag at 1080 and the patterns from 1084.
    ASSERT_GT(mk.size(), 1084u);
    size_t patterns = 0;
    // The header holds no pattern count, so it is taken as the highest entry of the order table
    // plus one. A highest entry of 3 means 4 patterns, and the sample data then starts at 1084 + 4
    // * 1024 = 5180.
    for (size_t i = 952; i < 1080; ++i)
        patterns = std::max<size_t>(patterns, mk[i] + 1u);
    const size_t header = 1084, block = 1024, samples = header + patterns * block;
    ASSERT_LE(samples, mk.size());
    // Each 4-channel pattern with four silent channels beside it.
    Bytes eight(mk.begin(), mk.begin() + header), flt8(eight);
    std::memcpy(eight.data() + 1080, "8CHN", 4);
    std::memcpy(flt8.data() + 1080, "FLT8", 4);
    // FLT8 orders count 4-channel halves: pattern p is stored as halves 2p and 2p + 1, and the
    // order names the first. Entry 3 becomes 6. Doubling fits a byte for entries up to 127.
    for (size_t i = 952; i < 1080; ++i)
        flt8[i] = static_cast<uint8_t>(mk[i] * 2);
    for (size_t p = 0; p < patterns; ++p) {
        const auto pattern = mk.begin() + static_cast<long>(header + p * block);
        // A row is 4 channels of 4 bytes. For "8CHN" every row is followed at once by 16 zero
        // bytes, which are empty cells, giving rows of 32 bytes.
        for (size_t r = 0; r < 64; ++r) {
            eight.insert(eight.end(), pattern + static_cast<long>(r * 16), pattern + static_cast<long>(r * 16 + 16));
            eight.insert(eight.end(), 16, 0);
        }
        // For "FLT8" the whole 1024-byte pattern comes first and its silent partner after it. Both
        // forms grow by 2048 bytes per pattern and differ only in the order of the bytes.
        flt8.insert(flt8.end(), pattern, pattern + static_cast<long>(block));
        flt8.insert(flt8.end(), block, 0);
    }
    // The sample data follows the last pattern unchanged in both files.
    eight.insert(eight.end(), mk.begin() + static_cast<long>(samples), mk.end());
    flt8.insert(flt8.end(), mk.begin() + static_cast<long>(samples), mk.end());
    auto engine = makeEngine();
    krx::RefPtr<IAudioStream> a = openStream(engine.get(), eight, "eight.mod");
    krx::RefPtr<IAudioStream> b = openStream(engine.get(), flt8, "startrekker.mod");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    const std::vector<int16_t> ea = decodeAll(a.get()), eb = decodeAll(b.get());
    // Keeps two empty or very short decodes from passing as equal.
    EXPECT_GT(ea.size(), 44100u);
    // The match must be exact. Comparing inside EXPECT_TRUE keeps a failure from printing the
    // vectors.
    EXPECT_TRUE(ea == eb);
}

// Modules whose header gives a tempo of 0 (DUMB would divide by it) open at the default tempo.
TEST(Decoders, ModulesWithATempoOfZeroOpen) {
    auto engine = makeEngine();
    for (const char* name : {"it-tempo-0.it", "s3m-tempo-0.s3m", "xm-tempo-0.xm"}) {
        SCOPED_TRACE(name);
        const Bytes bytes = readFile(std::string(QS_SOURCE_DIR) + "/fuzz/sounds/crashes/" + name);
        // readFile() returns nothing for a missing file, so this tells a missing input from a
        // refused one.
        ASSERT_FALSE(bytes.empty());
        krx::RefPtr<IAudioStream> s = openStream(engine.get(), bytes, name);
        ASSERT_TRUE(s);
        // Room for 4096 stereo frames of 16 bits.
        std::vector<int16_t> frames(2 * 4096);
        EXPECT_EQ(s->readFrames(frames.data(), 4096), 4096);
    }
}

// A damaged module whose song never ends or loops (DUMB's own run-through at loading never
// returns on it) opens, with a length taken as unknown.
TEST(Decoders, EndlessModulesOpenWithAnUnknownLength) {
    auto engine = makeEngine();
    const Bytes bytes = readFile(std::string(QS_SOURCE_DIR) + "/fuzz/sounds/crashes/mod-endless.mod");
    ASSERT_FALSE(bytes.empty());
    krx::RefPtr<IAudioStream> s = openStream(engine.get(), bytes, "endless.mod");
    ASSERT_TRUE(s);
    // -1 stands for an unknown length. The stream is only opened here and not passed to
    // decodeAll(), which would loop for as long as frames keep coming.
    EXPECT_EQ(s->getFormat().FrameCount, -1);
}

// Truncated and corrupted files of every format: no crash, nothing or something played, and
// for a refused file at most the cause and the line saying no loader took it.
TEST(Decoders, DamagedFilesAreRefusedOrPlayedSafely) {
    // The generated tone of 4044 bytes gives the test something to damage even when none of the
    // packages is installed.
    std::vector<std::pair<std::string, Bytes>> originals = {{"tone.wav", sineWav(440, 0.5, 2000)}};
    const char* real[] = {"/usr/share/sounds/freedesktop/stereo/bell.oga",
                          "/usr/share/games/tecnoballz/musics/area1-game.mod",
                          "/usr/share/games/pingus/data/music/gd-matth.it",
                          "/usr/share/games/pingus/data/music/gd-giirm.s3m"};
    for (const char* path : real)
        if (exists(path))
            originals.emplace_back(path, readFile(path));
    for (const auto& [name, bytes] : originals) {
        std::vector<Bytes> damaged;
        // Cutting at 12 leaves just the RIFF header of the tone, and at 44 its full header without
        // samples. Cuts that are not shorter than the file are dropped, so no case is the whole
        // file.
        for (size_t cut : {size_t(1), size_t(4), size_t(12), size_t(44), size_t(100), bytes.size() / 3, bytes.size() - 1})
            if (cut < bytes.size())
                damaged.emplace_back(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        for (size_t step : {size_t(7), size_t(61), size_t(997)}) {
            Bytes b = bytes;
            // Only the first 4000 bytes are touched, as headers are found near the start. Index 0
            // is always hit, so the first byte of a signature changes too: 'R' (0x52) becomes
            // 0x08. XOR with a non-zero value changes each byte it touches.
            for (size_t i = 0; i < std::min<size_t>(b.size(), 4000); i += step)
                b[i] ^= 0x5a;
            damaged.push_back(b);
        }
        for (size_t i = 0; i < damaged.size(); ++i) {
            SCOPED_TRACE(name + " case " + std::to_string(i));
            CLogLines log;
            // A new engine per case, since every damaged copy uses the same name and the line
            // counts below start from a fresh banner.
            auto engine = makeEngine();
            engine->addSoundSourceFromMemory(damaged[i].data(), static_cast<s32>(damaged[i].size()), name.c_str(), true);
            krx::RefPtr<ISound> s = krx::adoptRef(engine->play2D(name.c_str(), false, false, true));
            // Mixing also runs when nothing was opened, so the engine must cope with a refused
            // file as well.
            mix(engine.get(), 44100);
            if (!s) {
                // Banner, driver, then one or two lines for the file.
                EXPECT_GE(log.Lines.size(), 3u);
                EXPECT_LE(log.Lines.size(), 4u) << log.Lines.back();
                if (log.Lines.size() == 4u) {
                    // Searching backwards from position 0 can only match at the start, so this is
                    // a test for a prefix.
                    EXPECT_EQ(log.Lines[3].rfind("Could not open audio stream for sound file", 0), 0u) << log.Lines[3];
                }
            }
        }
    }
}

// The fuzz seed corpora and any crash inputs kept from fuzzing, through the engine.
TEST(Decoders, FuzzCorporaReplay) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(QS_SOURCE_DIR) / "fuzz" / "sounds";
    int replayed = 0;
    for (const char* kind : {"corpus/wav", "corpus/ogg", "corpus/module", "crashes"}) {
        std::error_code error;
        // With an error code, a missing folder sets error in place of throwing, and the loop is
        // passed over. The code is declared anew for each folder, so one failure doesn't stop the
        // next.
        for (fs::directory_iterator it(root / kind, error), end; !error && it != end; it.increment(error)) {
            SCOPED_TRACE(it->path().string());
            auto engine = makeEngine();
            Bytes bytes = readFile(it->path().string());
            engine->addSoundSourceFromMemory(bytes.data(), static_cast<s32>(bytes.size()),
                                             it->path().filename().string().c_str(), true);
            krx::RefPtr<ISound> s =
                krx::adoptRef(engine->play2D(it->path().filename().string().c_str(), false, false, true));
            // Inputs under "crashes" may be refused; for them it is enough that opening and mixing
            // return.
            if (std::string(kind).rfind("corpus", 0) == 0) {
                EXPECT_TRUE(s); // seeds are valid files
            }
            mix(engine.get(), 22050);
            ++replayed;
        }
    }
    // Fails when no folder could be read, which would otherwise look like a pass.
    EXPECT_GT(replayed, 0);
}
