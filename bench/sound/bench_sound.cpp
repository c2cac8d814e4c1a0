// Sound engine costs: mixing 16 and 64 looping 3D voices (distance and pan from the listener,
// resampled from 22050 and 44100 Hz sources) as the share of one core needed to keep up with
// real time (core_percent), and decoding speed of Ogg Vorbis and tracker files in seconds of
// audio per second (audio_s_per_s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CSoundEngineNull.h"
#include "CSoundLog.h"
#include "IReadFile.h"
#include "RefPtr.h"

using namespace sonvale;

namespace {

using Bytes = std::vector<krx::u8>;

// Appends the low byte first, as WAV files need on any host: 0x1234 becomes 0x34, 0x12.
void put16(Bytes& b, krx::u32 v) {
    b.push_back(static_cast<krx::u8>(v));
    b.push_back(static_cast<krx::u8>(v >> 8));
}
void put32(Bytes& b, krx::u32 v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// Builds a mono 16-bit PCM WAV in memory: a 44-byte header, then two bytes per frame.
Bytes sineWav(double frequency, krx::u32 rate, krx::u32 frames) {
    Bytes b = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out the first 8 bytes of the file. With 44100 frames the data takes
    // 88200 bytes, this field holds 88236 and the whole file is 88244 bytes.
    put32(b, 36 + frames * 2);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, rate);
    // Bytes per second, then bytes per frame and bits per sample; these must agree with one
    // channel of two-byte samples.
    put32(b, rate * 2);
    put16(b, 2);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, frames * 2);
    // The peak of 8000 is about a quarter of the 16-bit range. Casting through s16 keeps negative
    // samples in two's complement, so -1 is stored as 0xFFFF.
    for (krx::u32 i = 0; i < frames; ++i)
        put16(b, static_cast<krx::u16>(static_cast<krx::s16>(8000 * std::sin(2 * M_PI * frequency * i / rate))));
    return b;
}

// A file that cannot be opened gives an empty result, which decode checks for.
Bytes readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_Mix3DVoices(benchmark::State& state) {
    setLogHook([](const std::string&) {});
    krx::RefPtr<CSoundEngineNull> engine = krx::adoptRef(new CSoundEngineNull(0));
    const int voices = static_cast<int>(state.range(0));
    std::vector<krx::RefPtr<ISound>> sounds;
    for (int i = 0; i < voices; ++i) {
        const std::string name = "voice" + std::to_string(i) + ".wav";
        // Odd voices have the lower rate. Passing rate as the frame count too makes each source
        // one second long, and the whole-number frequencies (200, 237, 274 Hz and so on) then
        // complete full cycles, so the loop point has no jump.
        const krx::u32 rate = i % 2 ? 22050 : 44100;
        Bytes wav = sineWav(200.0 + 37.0 * i, rate, rate); // one second, looped
        engine->addSoundSourceFromMemory(wav.data(), static_cast<krx::s32>(wav.size()), name.c_str(), true);
        // Spreads the voices around a circle of radius 20 about the listener in steps of 0.7
        // radians, giving them different directions at the same distance, beyond the minimum
        // distance of 5.
        const f32 angle = static_cast<f32>(i) * 0.7f;
        // Finds the source by the name registered just above. The vector holds a reference to each
        // sound until the benchmark ends.
        sounds.push_back(krx::adoptRef(engine->play3D(
            name.c_str(), vec3df(20.0f * std::cos(angle), 0, 20.0f * std::sin(angle)), true, false, true)));
        sounds.back()->setMinDistance(5.0f);
    }
    engine->setListenerPosition(vec3df(0, 0, 0), vec3df(0, 0, 1), vec3df(0, 0, 0), vec3df(0, 1, 0));
    // Room for 256 stereo frames, about 5.8 ms of audio at 44100 Hz.
    std::vector<krx::s16> block(256 * 2);
    for (auto _ : state) {
        engine->mixFrames(block.data(), 256);
        benchmark::DoNotOptimize(block.data());
    }
    // Seconds of processor time per 100 seconds of audio: the share of one core in percent.
    const double audioSeconds = static_cast<double>(state.iterations()) * 256.0 / 44100.0;
    // For example, 10 s of audio mixed in 0.2 s of processor time gives 0.1 / 0.2 = 0.5, inverted
    // to 2 percent.
    state.counters["core_percent"] =
        benchmark::Counter(audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix3DVoices)->Arg(16)->Arg(64);

// Reads the file into memory once, outside the timed loop, so disk access is not measured. Every
// iteration opens a new stream over those bytes, so the cost of opening counts as well as
// decoding.
void decode(benchmark::State& state, const char* path, const char* name) {
    setLogHook([](const std::string&) {});
    const Bytes bytes = readFile(path);
    if (bytes.empty()) {
        state.SkipWithError("fixture missing (sound-theme-freedesktop / pingus-data)");
        return;
    }
    krx::RefPtr<CSoundEngineNull> engine = krx::adoptRef(new CSoundEngineNull(0));
    double audioSeconds = 0;
    std::vector<krx::u8> buffer(4096 * 4);
    for (auto _ : state) {
        krx::RefPtr<krx::io::IReadFile> file =
            krx::adoptRef(krx::io::openMemoryFile(bytes.data(), static_cast<long>(bytes.size()), name, false));
        krx::RefPtr<IAudioStream> stream = krx::adoptRef(engine->createAudioStream(file.get()));
        if (!stream) {
            state.SkipWithError("cannot decode");
            return;
        }
        const SAudioStreamFormat format = stream->getFormat();
        // Sized from the stream's own format so that a read of 4096 frames fits whatever its
        // channel count and sample size.
        buffer.resize(4096 * static_cast<size_t>(format.getFrameSize()));
        // The limit is 882,000 frames for every format, checked before each read, so full reads
        // end at 216 x 4096 = 884,736. A read returning zero or less ends the loop sooner.
        krx::s64 frames = 0;
        // At most 20 seconds of a module.
        for (krx::s32 got; frames < 20 * 44100 && (got = stream->readFrames(buffer.data(), 4096)) > 0;)
            frames += got;
        // Divides by the stream's own rate, so files with different sample rates compare in
        // seconds of audio.
        audioSeconds += static_cast<double>(frames) / format.SampleRate;
    }
    state.counters["audio_s_per_s"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}

void BM_DecodeOgg(benchmark::State& state) {
    decode(state, "/usr/share/sounds/freedesktop/stereo/alarm-clock-elapsed.oga", "alarm.ogg");
}
void BM_DecodeModuleIT(benchmark::State& state) {
    decode(state, "/usr/share/games/pingus/data/music/pingus-1.it", "pingus-1.it");
}
void BM_DecodeModuleS3M(benchmark::State& state) {
    decode(state, "/usr/share/games/pingus/data/music/gd-giirm.s3m", "gd-giirm.s3m");
}
void BM_DecodeModuleMOD(benchmark::State& state) {
    decode(state, "/usr/share/games/tecnoballz/musics/area1-game.mod", "area1-game.mod");
}
BENCHMARK(BM_DecodeOgg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeModuleIT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeModuleS3M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeModuleMOD)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
