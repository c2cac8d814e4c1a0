// CSound: one playing instance, mixed in software. It reads the decoded frames of a fully
// loaded source or its own audio stream, resamples them to the output rate by linear
// interpolation, and adds them to the mix at the volume and pan the engine's software 3D
// model gave it. Every operation takes the engine's lock.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "CSoundSource.h"
#include "ISound.h"
#include "RefPtr.h"

namespace sonvale {

// What the engine hands every sound at its per-sound update.
struct SListenerState {
    vec3df Position{0, 0, 0};
    vec3df LookDirection{1, 1, 0};
    vec3df UpVector{0, 1, 0};
    f32 MasterVolume = 1.0f;
    f32 RolloffFactor = 1.0f;
    bool LinearRolloff = false;
};

class CSound : public ISound {
public:
    // A paused sound of source; stream (adopted) is null for a fully loaded source.
    CSound(std::shared_ptr<std::recursive_mutex> lock, CSoundSource* source, IAudioStream* stream, bool looped,
           s32 outputRate);

    ISoundSource* getSoundSource() override { return Source.get(); }
    void setIsPaused(bool paused) override;
    bool getIsPaused() override;
    void stop() override;
    bool isFinished() override;
    f32 getVolume() override;
    void setVolume(f32 volume) override;
    void setPan(f32 pan) override;
    f32 getPan() override;
    bool isLooped() override;
    void setIsLooped(bool looped) override;
    void setMinDistance(f32 minDistance) override;
    f32 getMinDistance() override;
    void setMaxDistance(f32 maxDistance) override;
    f32 getMaxDistance() override;
    void setPosition(vec3df position) override;
    vec3df getPosition() override;
    void setVelocity(vec3df velocity) override;
    vec3df getVelocity() override;
    s32 getPlayPosition() override;
    bool setPlayPosition(s32 positionMs) override;
    s32 getPlayLength() override;

    // --- engine side, under the lock ---
    void set3D(bool is3D) { Is3D = is3D; }
    bool is3D() const { return Is3D; }
    // The software 3D model: volume and pan from the listener.
    void updateMix(const SListenerState& listener);
    f32 getMixVolume() const { return MixVolume; }
    f32 getMixPan() const { return MixPan; }
    // Adds frames output frames (stereo, 32-bit) at the mix volume and pan; a sound that
    // reaches its end finishes.
    void render(s32* accumulator, u32 frames);
    bool isPlaying() const { return !Paused && !Finished; }

private:
    // Makes frame index (relative to the buffer) and the one after it readable; false at the end.
    bool ensureFrames(u64 index);
    bool refill();
    f32 ownPosition() const;

    std::shared_ptr<std::recursive_mutex> Lock;
    krx::RefPtr<CSoundSource> Source;
    krx::RefPtr<IAudioStream> Stream;
    SAudioStreamFormat StreamFormat;

    bool Looped;
    bool Paused = true;
    bool Finished = false;
    bool Is3D = false;
    vec3df Position{0, 0, 0};
    vec3df Velocity{0, 0, 0};
    f32 Volume = 1.0f;
    f32 Pan = 0.0f;
    f32 MinDistance = 1.0f;
    f32 MaxDistance = 1000000000.0f;
    f32 MixVolume = 1.0f;
    f32 MixPan = 0.0f;

    // Frames being read: the source's (fully loaded) or the stream's buffer.
    const s16* Frames = nullptr;
    u64 FrameCount = 0;
    s32 Channels = 1;
    std::vector<s16> Buffer;
    std::vector<u8> RawBuffer;
    s64 BufferStart = 0; // stream frame number of Buffer's first frame
    bool EndOfStream = false;
    u64 Cursor = 0; // 32.32 fixed-point position in Frames
    u64 Step = 0;
    s32 SampleRate = 0;
};

} // namespace sonvale
