// The ALSA output driver: a non-blocking PCM fed block by block from the update.
#include "CSoundEngineAlsa.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

#include "CSoundLog.h"

namespace sonvale {

namespace {

// ALSA's own error printer writes to standard error; the driver reports its failures itself.
void silentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

} // namespace

CSoundEngineAlsa::CSoundEngineAlsa(u32 options, const c8* deviceName) : CSoundEngine(options) {
    std::string name;
    if (deviceName && *deviceName)
        name = deviceName;
    else if (const char* env = std::getenv("SONVALE_ALSA_DEVICE"); env && *env)
        name = env;
    else
        name = "default";
    if (!open(name))
        return;
    Block.resize(BLOCK_FRAMES * 2);
    Start = std::chrono::steady_clock::now();
    logMessage("Using ALSA driver", name.c_str());
    startUpdateThread();
}

CSoundEngineAlsa::~CSoundEngineAlsa() {
    stopUpdateThread();
    // A last refresh queues what was due, so a short run still hands its sounds to the device.
    {
        std::lock_guard<std::recursive_mutex> guard(*Lock);
        driverUpdate();
    }
    stopAllSounds();
    close();
}

bool CSoundEngineAlsa::open(const std::string& name) {
    snd_lib_error_set_handler(silentAlsaErrors);
    int error = snd_pcm_open(&Pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error >= 0) {
        snd_pcm_hw_params_t* hw = nullptr;
        snd_pcm_hw_params_alloca(&hw);
        unsigned int rate = OUTPUT_RATE;
        snd_pcm_uframes_t period = BLOCK_FRAMES;
        snd_pcm_uframes_t buffer = BLOCK_FRAMES * BLOCK_COUNT;
        int dir = 0;
        if ((error = snd_pcm_hw_params_any(Pcm, hw)) >= 0 &&
            (error = snd_pcm_hw_params_set_access(Pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) >= 0 &&
            (error = snd_pcm_hw_params_set_format(Pcm, hw, SND_PCM_FORMAT_S16_LE)) >= 0 &&
            (error = snd_pcm_hw_params_set_channels(Pcm, hw, 2)) >= 0 &&
            (error = snd_pcm_hw_params_set_rate_resample(Pcm, hw, 1)) >= 0 &&
            (error = snd_pcm_hw_params_set_rate(Pcm, hw, rate, 0)) >= 0) {
            snd_pcm_hw_params_set_period_size_near(Pcm, hw, &period, &dir);
            snd_pcm_hw_params_set_buffer_size_near(Pcm, hw, &buffer);
            error = snd_pcm_hw_params(Pcm, hw);
        }
        if (error >= 0)
            error = snd_pcm_prepare(Pcm);
    }
    if (error < 0) {
        logMessage(std::string("Could not start up ALSA device ") + name, snd_strerror(error));
        close();
        return false;
    }
    return true;
}

void CSoundEngineAlsa::close() {
    if (Pcm) {
        snd_pcm_drop(Pcm);
        snd_pcm_close(Pcm);
        Pcm = nullptr;
    }
}

void CSoundEngineAlsa::driverUpdate() {
    if (!Pcm) {
        CSoundEngine::driverUpdate();
        return;
    }
    updateSounds();
    // Keep up to 32 blocks queued ahead of real time; while nothing plays they hold silence,
    // so the output runs on without gaps from the start.
    const auto elapsed = std::chrono::steady_clock::now() - Start;
    const s64 due = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * OUTPUT_RATE / 1000000 +
                    BLOCK_FRAMES * BLOCK_COUNT;
    if (FramesWritten + static_cast<s64>(BLOCK_FRAMES * BLOCK_COUNT) * 4 < due)
        FramesWritten = due - BLOCK_FRAMES * BLOCK_COUNT; // after a stall: do not try to catch up
    for (u32 block = 0; block < BLOCK_COUNT && FramesWritten + BLOCK_FRAMES <= due; ++block) {
        snd_pcm_sframes_t avail = snd_pcm_avail_update(Pcm);
        if (avail < 0) {
            if (snd_pcm_recover(Pcm, static_cast<int>(avail), 1) < 0)
                break;
            avail = snd_pcm_avail_update(Pcm);
        }
        if (avail < static_cast<snd_pcm_sframes_t>(BLOCK_FRAMES))
            break;
        mixFrames(Block.data(), BLOCK_FRAMES);
        snd_pcm_sframes_t written = snd_pcm_writei(Pcm, Block.data(), BLOCK_FRAMES);
        if (written < 0) {
            if (written == -EAGAIN || snd_pcm_recover(Pcm, static_cast<int>(written), 1) < 0)
                break;
            written = snd_pcm_writei(Pcm, Block.data(), BLOCK_FRAMES);
            if (written < 0)
                break;
        }
        FramesWritten += BLOCK_FRAMES;
    }
    removeFinishedSounds();
}

} // namespace sonvale
