// CWavAudioStream: PCM frames of a RIFF WAVE file (8-, 16- and 24-bit PCM, one or two channels;
// 24-bit samples are delivered as 16-bit). Reads only inside the file's data chunk.
#pragma once

#include "IAudioStreamLoader.h"
#include "IReadFile.h"
#include "RefPtr.h"

namespace sonvale {

class CWavAudioStream : public IAudioStream {
public:
    // A stream over file (grabbed) or null, with one log line naming the file and the cause.
    static CWavAudioStream* create(krx::io::IReadFile* file);

    SAudioStreamFormat getFormat() override { return Format; }
    bool setPosition(s32 pos) override;
    s32 readFrames(void* target, s32 frameCountToRead) override;

private:
    CWavAudioStream() = default;

    krx::RefPtr<krx::io::IReadFile> File;
    SAudioStreamFormat Format;
    bool Is24Bit = false;
    long DataStart = 0;
    s32 FileFrameSize = 0; // bytes of one frame in the file
    s32 CurrentFrame = 0;
};

// The built-in loader for names containing ".wav".
class CWavAudioStreamLoader : public IAudioStreamLoader {
public:
    bool acceptsExtension(const c8* fileName) override;
    IAudioStream* createAudioStream(krx::io::IReadFile* file) override { return CWavAudioStream::create(file); }
};

} // namespace sonvale
