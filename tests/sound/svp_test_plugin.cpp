// A sound plug-in for the tests: registers a loader for ".tone" files that plays a constant
// 16-bit mono level of 1000 for as many frames as the file has bytes.
#include <cstring>

#include "IAudioStreamLoader.h"
#include "ISoundEngine.h"

using namespace sonvale;

namespace {

class CToneStream : public IAudioStream {
public:
    explicit CToneStream(s32 frames) : Frames(frames) {}
    SAudioStreamFormat getFormat() override { return SAudioStreamFormat{1, Frames, 22050, ESF_S16}; }
    bool setPosition(s32 pos) override {
        Position = pos < 0 ? 0 : pos;
        return true;
    }
    s32 readFrames(void* target, s32 count) override {
        const s32 n = count < Frames - Position ? count : Frames - Position;
        for (s32 i = 0; i < n; ++i)
            static_cast<s16*>(target)[i] = 1000;
        Position += n > 0 ? n : 0;
        return n > 0 ? n : 0;
    }

private:
    s32 Frames;
    s32 Position = 0;
};

class CToneLoader : public IAudioStreamLoader {
public:
    bool acceptsExtension(const c8* fileName) override { return std::strstr(fileName, ".tone") != nullptr; }
    IAudioStream* createAudioStream(krx::io::IReadFile* file) override {
        return file->getSize() > 0 ? new CToneStream(static_cast<s32>(file->getSize())) : nullptr;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void SonvalePluginInit(ISoundEngine* engine, const c8* version) {
    if (!engine || std::strcmp(version, SONVALE_SDK_VERSION) != 0)
        return;
    CToneLoader* loader = new CToneLoader();
    engine->registerAudioStreamLoader(loader);
    loader->releaseReference();
}
