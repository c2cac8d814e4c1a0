// COggAudioStream: 16-bit PCM frames of an Ogg Vorbis file, decoded by vorbisfile over the
// engine's read file (custom read, seek, tell and close callbacks).
#pragma once

#include <memory>

#include "IAudioStreamLoader.h"
#include "IReadFile.h"

namespace sonvale {

class COggAudioStream : public IAudioStream {
public:
    // A stream over file (grabbed) or null with one log line.
    static COggAudioStream* create(krx::io::IReadFile* file);
    ~COggAudioStream() override;

    SAudioStreamFormat getFormat() override { return Format; }
    bool setPosition(s32 pos) override;
    // Frames of 16-bit samples; streams of more than two channels deliver their first two.
    s32 readFrames(void* target, s32 frameCountToRead) override;

private:
    struct SDecoder;
    COggAudioStream() = default;

    std::unique_ptr<SDecoder> Decoder;
    SAudioStreamFormat Format;
};

// The built-in loader for names containing ".ogg" (and ".oga").
class COggAudioStreamLoader : public IAudioStreamLoader {
public:
    bool acceptsExtension(const c8* fileName) override;
    IAudioStream* createAudioStream(krx::io::IReadFile* file) override { return COggAudioStream::create(file); }
};

} // namespace sonvale
