// The null output driver.
#include "CSoundEngineNull.h"

#include <algorithm>

#include "CSoundLog.h"

namespace sonvale {

// Turns the real time since the last update into a frame count, mixes that many frames into a
// scratch buffer and drops them, so sounds advance and finish without a device.
CSoundEngineNull::CSoundEngineNull(u32 options) : CSoundEngine(options), LastUpdate(std::chrono::steady_clock::now()) {
    logMessage("Using NULL driver");
    startUpdateThread();
}

CSoundEngineNull::~CSoundEngineNull() { stopUpdateThread(); }

void CSoundEngineNull::driverUpdate() {
    const auto now = std::chrono::steady_clock::now();
    const auto elapsedUs = std::chrono::duration_cast<std::chrono::microseconds>(now - LastUpdate).count();
    LastUpdate = now;
    // A gap counts as one second at most, so a long stall mixes 44100 frames; 10 ms gives 441.
    const u32 frames = static_cast<u32>(std::min<s64>(elapsedUs, 1000000) * OUTPUT_RATE / 1000000);
    if (frames > 0) {
        Scratch.resize(static_cast<size_t>(frames) * 2);
        mixFrames(Scratch.data(), frames);
    } else {
        updateSounds();
    }
    removeFinishedSounds();
}

} // namespace sonvale
