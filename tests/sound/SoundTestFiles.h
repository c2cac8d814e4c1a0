// Sound test helpers: WAV files built in memory, sine analysis of mixed 16-bit stereo frames,
// and a null-driver engine driven by hand.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CSoundEngine.h"
#include "CSoundEngineNull.h"
#include "RefPtr.h"

namespace soundtest {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
inline void putTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

struct SWavSpec {
    uint16_t FormatTag = 1;
    uint16_t Channels = 1;
    uint32_t Rate = 44100;
    uint16_t Bits = 16;
    uint32_t FmtSize = 16;           // 18: two extra bytes
    bool ListBeforeFmt = false;      // a LIST chunk before "fmt "
    int64_t DataSizeOverride = -1;   // written size of the data chunk
};

// A WAV file around the given sample bytes.
inline Bytes makeWav(const SWavSpec& s, const Bytes& samples) {
    Bytes b;
    putTag(b, "RIFF");
    put32(b, 0); // patched
    putTag(b, "WAVE");
    if (s.ListBeforeFmt) {
        putTag(b, "LIST");
        put32(b, 4);
        putTag(b, "INFO");
    }
    putTag(b, "fmt ");
    put32(b, s.FmtSize);
    put16(b, s.FormatTag);
    put16(b, s.Channels);
    put32(b, s.Rate);
    put32(b, s.Rate * s.Channels * (s.Bits / 8));
    put16(b, static_cast<uint16_t>(s.Channels * (s.Bits / 8)));
    put16(b, s.Bits);
    for (uint32_t i = 16; i < s.FmtSize; ++i)
        b.push_back(0);
    putTag(b, "data");
    put32(b, s.DataSizeOverride >= 0 ? static_cast<uint32_t>(s.DataSizeOverride) : static_cast<uint32_t>(samples.size()));
    b.insert(b.end(), samples.begin(), samples.end());
    const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

// 16-bit mono sine samples.
inline Bytes sine16(double frequency, double amplitude, uint32_t rate, uint32_t frames) {
    Bytes b;
    for (uint32_t i = 0; i < frames; ++i)
        put16(b, static_cast<uint16_t>(static_cast<int16_t>(
                     std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * frequency * i / rate)))));
    return b;
}

inline Bytes sineWav(double frequency, double amplitude, uint32_t frames, uint32_t rate = 44100) {
    SWavSpec s;
    s.Rate = rate;
    return makeWav(s, sine16(frequency, amplitude, rate, frames));
}

// Interleaved stereo 16-bit frames.
using Frames = std::vector<int16_t>;

// Root mean square of one channel (0 left, 1 right) over [first, first + count) frames.
inline double rms(const Frames& f, int channel, size_t first = 0, size_t count = SIZE_MAX) {
    const size_t total = f.size() / 2;
    if (first >= total)
        return 0;
    count = std::min(count, total - first);
    double sum = 0;
    for (size_t i = first; i < first + count; ++i)
        sum += double(f[i * 2 + channel]) * f[i * 2 + channel];
    return count ? std::sqrt(sum / count) : 0;
}

// Peak absolute value of one channel.
inline int peak(const Frames& f, int channel) {
    int p = 0;
    for (size_t i = channel; i < f.size(); i += 2)
        p = std::max(p, std::abs(int(f[i])));
    return p;
}

// Frequency estimated from the zero crossings of one channel over [first, first+count).
inline double zeroCrossingFrequency(const Frames& f, int channel, double rate, size_t first = 0,
                                    size_t count = SIZE_MAX) {
    const size_t total = f.size() / 2;
    count = std::min(count, total - first);
    int crossings = 0;
    for (size_t i = first + 1; i < first + count; ++i)
        if ((f[(i - 1) * 2 + channel] < 0) != (f[i * 2 + channel] < 0))
            ++crossings;
    return crossings / 2.0 / (count / rate);
}

// A null-driver engine without update thread; the test mixes by hand.
inline krx::RefPtr<sonvale::CSoundEngineNull> makeEngine(uint32_t options = 0) {
    return krx::adoptRef(new sonvale::CSoundEngineNull(options));
}

inline Frames mix(sonvale::CSoundEngine* engine, size_t frames) {
    Frames out(frames * 2);
    engine->mixFrames(out.data(), static_cast<uint32_t>(frames));
    return out;
}

} // namespace soundtest
