// CSoundEngine: the engine state and operations shared by every output driver: sources sorted
// by name, the playing sounds, the listener, master volume, stream loaders, file factories,
// plug-ins and the update thread. Output drivers derive from it and supply the driver part;
// every driver mixes in software (mixFrames) at 44100 Hz, 16-bit stereo.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CSound.h"
#include "CSoundSource.h"
#include "ISoundEngine.h"
#include "RefPtr.h"

namespace sonvale {

class CSoundEngine : public ISoundEngine {
public:
    static constexpr s32 OUTPUT_RATE = 44100;

    // The bare engine ("Unknown", never initialised); drivers call startUpdateThread when ready.
    explicit CSoundEngine(u32 options);
    ~CSoundEngine() override;

    const c8* getDriverName() override { return "Unknown"; }
    ISound* play2D(const c8* soundFileName, bool playLooped = false, bool startPaused = false, bool track = false,
                   E_STREAM_MODE streamMode = ESM_AUTO_DETECT, bool enableSoundEffects = false) override;
    ISound* play2D(ISoundSource* source, bool playLooped = false, bool startPaused = false, bool track = false,
                   bool enableSoundEffects = false) override;
    ISound* play3D(const c8* soundFileName, vec3df position, bool playLooped = false, bool startPaused = false,
                   bool track = false, E_STREAM_MODE streamMode = ESM_AUTO_DETECT,
                   bool enableSoundEffects = false) override;
    ISound* play3D(ISoundSource* source, vec3df position, bool playLooped = false, bool startPaused = false,
                   bool track = false, bool enableSoundEffects = false) override;
    void stopAllSounds() override;
    void setAllSoundsPaused(bool paused = true) override;
    ISoundSource* getSoundSource(s32 index) override;
    ISoundSource* getSoundSource(const c8* soundName, bool addIfNotFound = true) override;
    s32 getSoundSourceCount() override;
    ISoundSource* addSoundSourceFromFile(const c8* fileName, E_STREAM_MODE mode, bool preload) override;
    ISoundSource* addSoundSourceFromMemory(void* memory, s32 sizeInBytes, const c8* soundName,
                                           bool copyMemory) override;
    ISoundSource* addSoundSourceFromPCMData(void* memory, s32 sizeInBytes, const c8* soundName,
                                            SAudioStreamFormat format) override;
    ISoundSource* addSoundSourceAlias(ISoundSource* baseSource, const c8* soundName) override;
    void removeSoundSource(ISoundSource* source) override;
    void removeSoundSource(const c8* name) override;
    void removeAllSoundSources() override;
    void setSoundVolume(f32 volume) override;
    f32 getSoundVolume() override;
    void setListenerPosition(const vec3df& position, const vec3df& lookDirection, const vec3df& velocityPerSecond,
                             const vec3df& upVector) override;
    vec3df getListenerPosition() override;
    vec3df getListenerLookDirection() override;
    void update() override;
    bool isCurrentlyPlaying(ISoundSource* source) override;
    bool isCurrentlyPlaying(const c8* soundName) override;
    void registerAudioStreamLoader(IAudioStreamLoader* loader) override;
    bool isMultiThreaded() const override { return (Options & ESEO_MULTI_THREADED) != 0; }
    void addFileFactory(IFileFactory* fileFactory) override;
    void setDefault3DSoundMinDistance(f32 minDistance) override;
    f32 getDefault3DSoundMinDistance() override;
    void setDefault3DSoundMaxDistance(f32 maxDistance) override;
    f32 getDefault3DSoundMaxDistance() override;
    void setRolloffFactor(f32 rolloff) override;
    void setDopplerEffectParameters(f32 dopplerFactor, f32 distanceFactor) override;
    bool loadPlugins(const c8* path) override;
    ISound* playMusic(const c8* soundFileName, bool playLooped = true) override;

    // --- driver part ---
    virtual bool isDriverInitialized() { return false; }

    // Mixes frames output frames (16-bit stereo, OUTPUT_RATE) of every playing sound into out,
    // after giving each its per-sound update; silence when nothing plays.
    void mixFrames(s16* out, u32 frames);

    // Opens a sound file through the file factories (newest first); null when none can.
    krx::io::IReadFile* openFile(const c8* name);
    // An audio stream for file from the loaders (by name, then by trying), or null, logged.
    IAudioStream* createAudioStream(krx::io::IReadFile* file);

    u32 getOptions() const { return Options; }
    s32 getPlayingSoundCount();

protected:
    // One refresh of the output; the default runs the per-sound updates and lets finished
    // sounds go. Runs under the lock.
    virtual void driverUpdate();
    // Per-sound updates (the software 3D model) of every playing sound.
    void updateSounds();
    // Releases finished sounds and removes them from the playing list.
    void removeFinishedSounds();
    // True when a sound is unpaused and not finished.
    bool hasPlayingSounds();

    // Starts the update thread when the multi-threaded option is set.
    void startUpdateThread();
    // Tells the update thread to stop and waits for it; drivers call it first in their destructor.
    void stopUpdateThread();

    std::shared_ptr<std::recursive_mutex> Lock;

private:
    ISound* play(ISoundSource* source, bool is3D, vec3df position, bool looped, bool startPaused, bool track,
                 bool effects);
    CSoundSource* findSource(const c8* name, size_t* insertAt);
    void insertSource(CSoundSource* source, size_t at);
    void scanPluginDirectory(const std::string& directory);

    u32 Options;
    std::vector<krx::RefPtr<IFileFactory>> FileFactories;
    std::vector<krx::RefPtr<CSoundSource>> SoundSources; // sorted by name
    std::vector<krx::RefPtr<CSound>> PlayingSounds;
    std::vector<krx::RefPtr<IAudioStreamLoader>> StreamLoaders;
    std::set<std::string> LoadedPlugins;
    SListenerState Listener;
    f32 Default3DMinDistance = 1.0f;
    f32 Default3DMaxDistance = 1000000000.0f;
    bool ShuttingDown = false;
    std::vector<s32> Accumulator;

    std::thread UpdateThread;
    std::mutex ThreadMutex;
    std::condition_variable ThreadWake;
    bool StopUpdateThread = false;
    bool UpdateThreadRunning = false;
};

} // namespace sonvale
