// ISoundEngine: the Sonvale sound engine: named sound sources, 2D and 3D playback, the 3D
// listener, master volume and the audio stream loaders. Every operation takes the engine's lock,
// so the application thread and the engine's update thread never overlap.
#pragma once

#include "IAudioStreamLoader.h"
#include "IFileFactory.h"
#include "ISound.h"
#include "ISoundSource.h"
#include "sonvaleTypes.h"

namespace sonvale {

class ISoundEngine : public IRefCounted {
public:
    // "ALSA", "NULL"; "Unknown" for the bare engine.
    virtual const c8* getDriverName() = 0;

    // Plays the source of that name (added with streamMode when missing) or the given source.
    // The sound is returned with a reference for the caller only when track, startPaused or
    // enableSoundEffects is true; otherwise null, and the engine alone owns the playing sound.
    // Null as well when the file cannot be opened or decoded.
    virtual ISound* play2D(const c8* soundFileName, bool playLooped = false, bool startPaused = false,
                           bool track = false, E_STREAM_MODE streamMode = ESM_AUTO_DETECT,
                           bool enableSoundEffects = false) = 0;
    virtual ISound* play2D(ISoundSource* source, bool playLooped = false, bool startPaused = false,
                           bool track = false, bool enableSoundEffects = false) = 0;
    virtual ISound* play3D(const c8* soundFileName, vec3df position, bool playLooped = false,
                           bool startPaused = false, bool track = false,
                           E_STREAM_MODE streamMode = ESM_AUTO_DETECT, bool enableSoundEffects = false) = 0;
    virtual ISound* play3D(ISoundSource* source, vec3df position, bool playLooped = false,
                           bool startPaused = false, bool track = false, bool enableSoundEffects = false) = 0;

    // Stops and lets go of every playing sound.
    virtual void stopAllSounds() = 0;
    virtual void setAllSoundsPaused(bool paused = true) = 0;

    // The source at index (0..count-1), or null.
    virtual ISoundSource* getSoundSource(s32 index) = 0;
    // The source of exactly that name; with addIfNotFound a new one (automatic stream mode) is
    // added when missing; otherwise null. Borrowed.
    virtual ISoundSource* getSoundSource(const c8* soundName, bool addIfNotFound = true) = 0;
    virtual s32 getSoundSourceCount() = 0;

    // Adds a source for a file (borrowed result); null when the name exists already. With
    // preload the file is decoded (or opened) now.
    virtual ISoundSource* addSoundSourceFromFile(const c8* fileName, E_STREAM_MODE mode = ESM_AUTO_DETECT,
                                                 bool preload = false) = 0;
    // Adds a source reading a sound file held in memory (copied when copyMemory; otherwise the
    // block must outlive the source). Null for empty memory or an existing name.
    virtual ISoundSource* addSoundSourceFromMemory(void* memory, s32 sizeInBytes, const c8* soundName,
                                                   bool copyMemory = true) = 0;
    // Adds a source of raw PCM frames in format (copied). Null for empty memory, a bad format
    // or an existing name.
    virtual ISoundSource* addSoundSourceFromPCMData(void* memory, s32 sizeInBytes, const c8* soundName,
                                                    SAudioStreamFormat format) = 0;
    // Makes source reachable under a second name as well; null when that name exists.
    virtual ISoundSource* addSoundSourceAlias(ISoundSource* baseSource, const c8* soundName) = 0;

    // Stops every playing sound of the source, then removes and drops it.
    virtual void removeSoundSource(ISoundSource* source) = 0;
    virtual void removeSoundSource(const c8* name) = 0;
    // Stops all sounds, then removes every source.
    virtual void removeAllSoundSources() = 0;

    // Master volume, 0..1.
    virtual void setSoundVolume(f32 volume) = 0;
    virtual f32 getSoundVolume() = 0;

    // The 3D listener: position, look direction and up vector (velocity is not used).
    virtual void setListenerPosition(const vec3df& position, const vec3df& lookDirection,
                                     const vec3df& velocityPerSecond = vec3df(0, 0, 0),
                                     const vec3df& upVector = vec3df(0, 1, 0)) = 0;
    virtual vec3df getListenerPosition() = 0;
    virtual vec3df getListenerLookDirection() = 0;

    // Without an update thread: refreshes the output and lets finished sounds go.
    virtual void update() = 0;

    virtual bool isCurrentlyPlaying(ISoundSource* source) = 0;
    virtual bool isCurrentlyPlaying(const c8* soundName) = 0;

    // Adds a loader (grabbed); later loaders are asked first.
    virtual void registerAudioStreamLoader(IAudioStreamLoader* loader) = 0;

    virtual bool isMultiThreaded() const = 0;

    // Adds a file factory (grabbed) that is asked before the ones added earlier.
    virtual void addFileFactory(IFileFactory* fileFactory) = 0;

    virtual void setDefault3DSoundMinDistance(f32 minDistance) = 0; // ignored when below 0
    virtual f32 getDefault3DSoundMinDistance() = 0;
    virtual void setDefault3DSoundMaxDistance(f32 maxDistance) = 0; // ignored when 0 or below
    virtual f32 getDefault3DSoundMaxDistance() = 0;

    // Distance roll-off factor, limited to 0..10.
    virtual void setRolloffFactor(f32 rolloff) = 0;
    virtual void setDopplerEffectParameters(f32 dopplerFactor = 1.0f, f32 distanceFactor = 1.0f) = 0;

    // Loads the sound plug-ins (svp*.so*) of a directory; false when it cannot be listed.
    virtual bool loadPlugins(const c8* path) = 0;

    // Not available: logs so and returns null.
    virtual ISound* playMusic(const c8* soundFileName, bool playLooped = true) = 0;
};

// Creates a sound engine with an output driver (E_SOUND_OUTPUT_DRIVER; automatic tries ALSA),
// the option bits (E_SOUND_ENGINE_OPTIONS) and an output device name (null: the environment
// variable SONVALE_ALSA_DEVICE, else "default"). Null when no driver could be initialised.
ISoundEngine* createSoundDevice(E_SOUND_OUTPUT_DRIVER driver = ESOD_AUTO_DETECT,
                                u32 options = ESEO_DEFAULT_OPTIONS, const c8* deviceName = nullptr,
                                const c8* versionText = SONVALE_SDK_VERSION);

} // namespace sonvale
