// IAudioStreamLoader: recognises one sound file format and creates audio streams for it.
#pragma once

#include "IAudioStream.h"
#include "IReadFile.h"

namespace sonvale {

class IAudioStreamLoader : public IRefCounted {
public:
    // True when fileName (already lower-cased by the engine) looks like this loader's format.
    virtual bool acceptsExtension(const c8* fileName) = 0;

    // A new stream over file (the stream keeps a reference to it), or null with one log line
    // when the file is not of this format or is damaged.
    virtual IAudioStream* createAudioStream(krx::io::IReadFile* file) = 0;
};

} // namespace sonvale
