// CSoundEngineNull: the null output driver ("NULL"): sounds play and end in real time, mixed
// into nothing.
#pragma once

#include <chrono>
#include <vector>

#include "CSoundEngine.h"

namespace sonvale {

class CSoundEngineNull : public CSoundEngine {
public:
    explicit CSoundEngineNull(u32 options);
    ~CSoundEngineNull() override;

    const c8* getDriverName() override { return "NULL"; }
    bool isDriverInitialized() override { return true; }

protected:
    // Mixes the frames of the real time passed since the last update and discards them.
    void driverUpdate() override;

private:
    std::chrono::steady_clock::time_point LastUpdate;
    std::vector<s16> Scratch;
};

} // namespace sonvale
