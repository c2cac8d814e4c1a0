// ISoundSource: a named sound (a file or a block of memory) that can be played any number of
// times at once; holds the decoded samples once fully loaded.
#pragma once

#include "SAudioStreamFormat.h"
#include "sonvaleTypes.h"

namespace sonvale {

class ISoundSource : public IRefCounted {
public:
    virtual const c8* getName() = 0;

    virtual void setStreamMode(E_STREAM_MODE mode) = 0;
    // The mode asked for, or the one it resolved to once the source was prepared for playing.
    virtual E_STREAM_MODE getStreamMode() = 0;

    // Length in milliseconds; -1 when unknown or not yet prepared.
    virtual s32 getPlayLength() = 0;

    // Format of the decoded data (prepares the source when needed; zeros when it cannot be read).
    virtual SAudioStreamFormat getAudioFormat() = 0;

    // True when the source can be decoded fully into memory (not streamed).
    virtual bool getIsSeekingSupported() = 0;

    // Volume (0..1) every new sound of this source starts with.
    virtual void setDefaultVolume(f32 volume = 1.0f) = 0;
    virtual f32 getDefaultVolume() = 0;

    // Distances every new 3D sound of this source starts with; negative: the engine's default.
    virtual void setDefaultMinDistance(f32 minDistance) = 0;
    virtual f32 getDefaultMinDistance() = 0;
    virtual void setDefaultMaxDistance(f32 maxDistance) = 0;
    virtual f32 getDefaultMaxDistance() = 0;

    // Sources to be fully loaded whose data exceed this many bytes are streamed (0: never).
    virtual void setForcedStreamingThreshold(s32 thresholdBytes) = 0;
    virtual s32 getForcedStreamingThreshold() = 0;

    // The decoded samples of a fully loaded source, or null.
    virtual void* getSampleData() = 0;
};

} // namespace sonvale
