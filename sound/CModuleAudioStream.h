// CModuleAudioStream: tracker modules (MOD, S3M, XM, IT) rendered by DUMB into 16-bit stereo
// frames at 44100 Hz. The module plays once; looping is left to the engine.
#pragma once

#include <memory>

#include "IAudioStreamLoader.h"
#include "IReadFile.h"

namespace sonvale {

class CModuleAudioStream : public IAudioStream {
public:
    // A stream over the module held by file (read whole, at most 64 MiB) or null with one log
    // line. When nameMatched is false (the name did not say which format) only modules with a
    // format signature are taken.
    static CModuleAudioStream* create(krx::io::IReadFile* file, bool nameMatched);
    ~CModuleAudioStream() override;

    SAudioStreamFormat getFormat() override { return Format; }
    bool setPosition(s32 pos) override;
    s32 readFrames(void* target, s32 frameCountToRead) override;

private:
    struct SRenderer;
    CModuleAudioStream() = default;

    std::unique_ptr<SRenderer> Renderer;
    SAudioStreamFormat Format;
};

// The built-in loader for names containing ".mod", ".xm", ".s3m" or ".it".
class CModuleAudioStreamLoader : public IAudioStreamLoader {
public:
    bool acceptsExtension(const c8* fileName) override;
    IAudioStream* createAudioStream(krx::io::IReadFile* file) override;
};

} // namespace sonvale
