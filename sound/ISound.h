// ISound: one playing instance of a sound source, 2D or 3D. Reference counted: the engine
// holds one reference while it plays; a caller that asked for tracking holds another and
// releases it when done.
#pragma once

#include "ISoundSource.h"

namespace sonvale {

class ISound : public IRefCounted {
public:
    virtual ISoundSource* getSoundSource() = 0;

    virtual void setIsPaused(bool paused = true) = 0;
    virtual bool getIsPaused() = 0;

    // Stops the sound for good; the engine lets it go at its next update.
    virtual void stop() = 0;
    // True once the sound ended (a one-shot sound reached its end, or it was stopped).
    virtual bool isFinished() = 0;

    virtual f32 getVolume() = 0;
    // Own volume, 0..1 (limited).
    virtual void setVolume(f32 volume) = 0;

    // Pan of a 2D sound, -1 (right) .. 1 (left); 3D sounds get theirs from the listener.
    virtual void setPan(f32 pan) = 0;
    virtual f32 getPan() = 0;

    virtual bool isLooped() = 0;
    virtual void setIsLooped(bool looped) = 0;

    // 3D sounds: distance up to which the sound is not attenuated, and from which it is not
    // attenuated further.
    virtual void setMinDistance(f32 minDistance) = 0;
    virtual f32 getMinDistance() = 0;
    virtual void setMaxDistance(f32 maxDistance) = 0;
    virtual f32 getMaxDistance() = 0;

    virtual void setPosition(vec3df position) = 0;
    virtual vec3df getPosition() = 0;
    virtual void setVelocity(vec3df velocity) = 0;
    virtual vec3df getVelocity() = 0;

    // Play position in milliseconds (-1 when unknown); setting it is false when not possible.
    virtual s32 getPlayPosition() = 0;
    virtual bool setPlayPosition(s32 positionMs) = 0;
    // Length in milliseconds, -1 when unknown.
    virtual s32 getPlayLength() = 0;
};

} // namespace sonvale
