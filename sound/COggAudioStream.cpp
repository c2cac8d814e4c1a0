// Ogg Vorbis decoding through vorbisfile; the callbacks keep every read inside the file object.
#include "COggAudioStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CSoundLog.h"
#include "RefPtr.h"

namespace sonvale {

// Decodes Vorbis data into interleaved 16-bit frames of one or two channels. create opens the file
// through the callbacks, checks the format and hands the decoder state to a new stream, whose
// setPosition and readFrames then move the same vorbisfile position. vorbisfile keeps a raw
// pointer to the file, so the reference in File has to last until ov_clear has run; the destructor
// body clears before its members are released.
struct COggAudioStream::SDecoder {
    krx::RefPtr<krx::io::IReadFile> File;
    OggVorbis_File Vorbis{};
    bool Open = false;
    s32 SourceChannels = 0;
    std::vector<s16> Scratch;
};

namespace {

constexpr s32 MAX_CHANNELS = 255;

size_t readCallback(void* ptr, size_t size, size_t count, void* source) {
    auto* file = static_cast<krx::io::IReadFile*>(source);
    if (size == 0 || count == 0)
        return 0;
    const size_t want = size * count;
    const s32 got = file->read(ptr, static_cast<u32>(std::min<size_t>(want, 0x7fffffff)));
    // Items, not bytes, are counted: 10 bytes read with size 4 give 2. A failed read gives 0.
    return got > 0 ? static_cast<size_t>(got) / size : 0;
}

int seekCallback(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<krx::io::IReadFile*>(source);
    s64 target = offset;
    if (whence == SEEK_CUR)
        target += file->getPos();
    else if (whence == SEEK_END)
        target += file->getSize();
    // The end itself is a valid target, because vorbisfile seeks there to learn the length. With
    // 1000 bytes, SEEK_END and -100 give 900.
    if (target < 0 || target > file->getSize())
        return -1;
    return file->seek(static_cast<long>(target)) ? 0 : -1;
}

long tellCallback(void* source) { return static_cast<krx::io::IReadFile*>(source)->getPos(); }

} // namespace

bool COggAudioStreamLoader::acceptsExtension(const c8* fileName) {
    return fileName && (std::strstr(fileName, ".ogg") || std::strstr(fileName, ".oga"));
}

COggAudioStream* COggAudioStream::create(krx::io::IReadFile* file) {
    if (!file)
        return nullptr;
    auto decoder = std::make_unique<SDecoder>();
    decoder->File = krx::RefPtr<krx::io::IReadFile>::grab(file);
    // No close callback: the reference in SDecoder releases the file.
    ov_callbacks callbacks{readCallback, seekCallback, nullptr, tellCallback};
    if (ov_open_callbacks(file, &decoder->Vorbis, nullptr, 0, callbacks) != 0) {
        logMessage("Could not open Ogg Vorbis stream", file->getFileName());
        return nullptr;
    }
    decoder->Open = true;
    vorbis_info* info = ov_info(&decoder->Vorbis, -1);
    if (!info || info->channels < 1 || info->channels > MAX_CHANNELS || info->rate < 100 || info->rate > 400000) {
        logMessage("Ogg Vorbis stream has an unsupported format", file->getFileName());
        // SDecoder has no destructor that clears Vorbis, and no stream owns it yet, so it is
        // cleared by hand here.
        ov_clear(&decoder->Vorbis);
        return nullptr;
    }
    COggAudioStream* stream = new COggAudioStream();
    stream->Format.ChannelCount = std::min(info->channels, 2);
    stream->Format.SampleRate = static_cast<s32>(info->rate);
    stream->Format.SampleFormat = ESF_S16;
    const ogg_int64_t total = ov_pcm_total(&decoder->Vorbis, -1);
    // A negative total (an error) or one too large for s32 is reported as -1.
    stream->Format.FrameCount = total < 0 || total > 0x7fffffff ? -1 : static_cast<s32>(total);
    decoder->SourceChannels = info->channels;
    stream->Decoder = std::move(decoder);
    return stream;
}

COggAudioStream::~COggAudioStream() {
    if (Decoder && Decoder->Open)
        ov_clear(&Decoder->Vorbis);
}

bool COggAudioStream::setPosition(s32 pos) {
    // A position past the end makes ov_pcm_seek fail, so false is returned.
    return ov_pcm_seek(&Decoder->Vorbis, pos < 0 ? 0 : pos) == 0;
}

s32 COggAudioStream::readFrames(void* target, s32 frameCountToRead) {
    if (!target || frameCountToRead <= 0)
        return 0;
    const s32 sourceFrameSize = 2 * Decoder->SourceChannels;
    const s32 outChannels = Format.ChannelCount;
    s16* out = static_cast<s16*>(target);
    s32 done = 0;
    int failures = 0;
    while (done < frameCountToRead) {
        const s32 want = frameCountToRead - done;
        const size_t bytes = static_cast<size_t>(want) * sourceFrameSize;
        char* into = reinterpret_cast<char*>(out + static_cast<size_t>(done) * outChannels);
        if (Decoder->SourceChannels > 2) {
            // Scratch is sized in samples, hence half the bytes.
            Decoder->Scratch.resize(bytes / 2);
            into = reinterpret_cast<char*>(Decoder->Scratch.data());
        }
        int section = 0;
        const long got = ov_read(&Decoder->Vorbis, into, static_cast<int>(std::min<size_t>(bytes, 1 << 20)), 0, 2, 1,
                                 &section);
        // Fifteen gaps per call are skipped; the sixteenth falls through to the break below.
        if (got == OV_HOLE && ++failures < 16)
            continue; // a gap in the data: go on with what follows
        if (got <= 0)
            break;
        const s32 frames = static_cast<s32>(got / sourceFrameSize);
        if (Decoder->SourceChannels > 2) {
            for (s32 i = 0; i < frames; ++i) {
                // With six channels, frame 3 is taken from samples 18 and 19.
                out[(done + i) * 2] = Decoder->Scratch[static_cast<size_t>(i) * Decoder->SourceChannels];
                out[(done + i) * 2 + 1] = Decoder->Scratch[static_cast<size_t>(i) * Decoder->SourceChannels + 1];
            }
        }
        done += frames;
        // Less than one whole frame would make no progress and loop forever.
        if (frames == 0)
            break;
    }
    return done;
}

} // namespace sonvale
