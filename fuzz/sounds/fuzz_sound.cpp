// libFuzzer target over one sound decoder (QS_SOUND_DECODER: Wav, Ogg or Module): the input is a
// sound file held in memory; the stream is created, read to its end (at most a few seconds),
// seeked back and read again. Any crash, hang or huge allocation is a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CModuleAudioStream.h"
#include "COggAudioStream.h"
#include "CSoundLog.h"
#include "CWavAudioStream.h"
#include "IReadFile.h"
#include "RefPtr.h"

using namespace sonvale;

namespace {

IAudioStream* createStream(krx::io::IReadFile* file) {
#if QS_SOUND_DECODER_Wav
    return CWavAudioStream::create(file);
#elif QS_SOUND_DECODER_Ogg
    return COggAudioStream::create(file);
#else
    return CModuleAudioStream::create(file, true);
#endif
}

const char* fileName() {
#if QS_SOUND_DECODER_Wav
    return "fuzz.wav";
#elif QS_SOUND_DECODER_Ogg
    return "fuzz.ogg";
#else
    return "fuzz.mod";
#endif
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        setLogHook([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    krx::RefPtr<krx::io::IReadFile> file =
        krx::adoptRef(krx::io::openMemoryFile(data, static_cast<long>(size), fileName(), false));
    krx::RefPtr<IAudioStream> stream = krx::adoptRef(createStream(file.get()));
    if (!stream)
        return 0;
    const SAudioStreamFormat format = stream->getFormat();
    if (format.ChannelCount <= 0 || format.getFrameSize() <= 0)
        return 0;
    std::vector<uint8_t> buffer(4096 * static_cast<size_t>(format.getFrameSize()));
    // At most about three seconds of a 44.1 kHz stream.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 32; ++i)
            if (stream->readFrames(buffer.data(), 4096) <= 0)
                break;
        stream->setPosition(format.FrameCount > 0 ? format.FrameCount / 2 : 0);
    }
    return 0;
}
