// IAudioStream: decoded PCM frames of one sound file, read in order and seekable.
#pragma once

#include "SAudioStreamFormat.h"

namespace sonvale {

class IAudioStream : public IRefCounted {
public:
    virtual SAudioStreamFormat getFormat() = 0;

    // Moves to frame pos (0 or less: the start); false when the stream cannot seek there.
    virtual bool setPosition(s32 pos) = 0;

    virtual bool getIsSeekingSupported() { return true; }

    // Reads up to frameCountToRead frames into target (frame size × count bytes); returns the
    // number of whole frames read, 0 at the end.
    virtual s32 readFrames(void* target, s32 frameCountToRead) = 0;
};

} // namespace sonvale
