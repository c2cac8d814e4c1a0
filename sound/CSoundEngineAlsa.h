// CSoundEngineAlsa: output driver 4: the engine mixes every sound itself into 32 blocks of 256
// stereo 16-bit frames at 44100 Hz and writes them to an ALSA PCM (SONVALE_ALSA_DEVICE, default
// "default"), never more than 32 blocks ahead of real time, silence while nothing plays.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "CSoundEngine.h"

typedef struct _snd_pcm snd_pcm_t;

namespace sonvale {

class CSoundEngineAlsa : public CSoundEngine {
public:
    static constexpr u32 BLOCK_FRAMES = 256;
    static constexpr u32 BLOCK_COUNT = 32;

    // Opens deviceName (null: the environment variable, else "default"); stays uninitialised,
    // with one log line, when the device cannot be opened for that format.
    CSoundEngineAlsa(u32 options, const c8* deviceName);
    ~CSoundEngineAlsa() override;

    const c8* getDriverName() override { return "ALSA"; }
    bool isDriverInitialized() override { return Pcm != nullptr; }

protected:
    void driverUpdate() override;

private:
    bool open(const std::string& name);
    void close();

    snd_pcm_t* Pcm = nullptr;
    std::vector<s16> Block;
    std::chrono::steady_clock::time_point Start;
    s64 FramesWritten = 0;
};

} // namespace sonvale
