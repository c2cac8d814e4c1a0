// Sound sources: preparing, the stream-mode decision and full decoding.
#include "CSoundSource.h"

#include <algorithm>
#include <cstring>

#include "CSoundEngine.h"
#include "CSoundLog.h"

namespace sonvale {

namespace {
// Largest sample data size, in bytes, that an auto-detect source still loads fully: 512000 loads,
// 512001 streams.
constexpr s64 AUTO_STREAM_BYTES = 512000;
constexpr s64 MAX_DECODED_BYTES = 256LL << 20;
constexpr s32 DECODE_CHUNK_FRAMES = 16384;
} // namespace

// out must hold count frames of min(channels, 2) samples. The input index steps by the full
// channel count, so dropped channels do not shift the next frame.
void convertFrames(const void* in, const SAudioStreamFormat& format, s32 count, s16* out) {
    const s32 channels = format.ChannelCount;
    const s32 outChannels = std::min(channels, 2);
    if (format.SampleFormat == ESF_U8) {
        const u8* p = static_cast<const u8*>(in);
        // Unsigned 8-bit samples are centred on 128, so silence becomes 0: 128 gives 0, 0 gives
        // -32768 and 255 gives 32512.
        for (s32 f = 0; f < count; ++f)
            for (s32 c = 0; c < outChannels; ++c)
                out[f * outChannels + c] = static_cast<s16>((p[f * channels + c] - 128) * 256);
    } else {
        const s16* p = static_cast<const s16*>(in);
        if (channels == outChannels) {
            std::memcpy(out, p, static_cast<size_t>(count) * channels * sizeof(s16));
            return;
        }
        for (s32 f = 0; f < count; ++f)
            for (s32 c = 0; c < outChannels; ++c)
                out[f * outChannels + c] = p[f * channels + c];
    }
}

CSoundSource::CSoundSource(CSoundEngine* engine, const c8* name, E_STREAM_MODE mode)
    : Engine(engine), Name(name ? name : ""), Mode(mode) {}

CSoundSource::CSoundSource(CSoundEngine* engine, const c8* name, const void* memory, s32 size, bool copy)
    : Engine(engine), Name(name ? name : ""), FromMemory(true), MemorySize(size) {
    if (copy) {
        OwnedMemory.assign(static_cast<const u8*>(memory), static_cast<const u8*>(memory) + size);
        Memory = OwnedMemory.data();
    } else {
        Memory = static_cast<const u8*>(memory);
    }
}

CSoundSource::CSoundSource(CSoundEngine* engine, const c8* name, const void* memory, s32 size,
                           SAudioStreamFormat format)
    : Engine(engine), Name(name ? name : ""), Mode(ESM_NO_STREAMING), ResolvedMode(ESM_NO_STREAMING) {
    // Makes prepare return at once, so no file is looked up for raw frames.
    Prepared = true;
    Format = format;
    Channels = std::min(format.ChannelCount, 2);
    // Integer division drops a trailing partial frame: 10 bytes of 16-bit stereo, at 4 bytes a
    // frame, give 2 frames.
    FrameCount = size / format.getFrameSize();
    Format.FrameCount = FrameCount;
    Samples.resize(static_cast<size_t>(FrameCount) * Channels);
    convertFrames(memory, format, FrameCount, Samples.data());
}

// The reference keeps base alive as long as the alias. Mode and volume are copied once; later
// changes to base do not reach the alias.
CSoundSource::CSoundSource(CSoundEngine* engine, const c8* name, CSoundSource* base)
    : Engine(engine), Name(name ? name : ""), Mode(base->Mode), Base(krx::RefPtr<CSoundSource>::grab(base)) {
    DefaultVolume = base->DefaultVolume;
}

// Once prepared, ResolvedMode keeps the decision already made, because the samples are either
// loaded or not; only the requested Mode changes.
void CSoundSource::setStreamMode(E_STREAM_MODE mode) {
    Mode = mode;
    if (!Prepared)
        ResolvedMode = mode;
}

E_STREAM_MODE CSoundSource::getStreamMode() { return Prepared ? ResolvedMode : Mode; }

void CSoundSource::setDefaultVolume(f32 volume) { DefaultVolume = std::clamp(volume, 0.0f, 1.0f); }

s32 CSoundSource::getPlayLength() {
    if (!Prepared || Format.FrameCount < 0 || Format.SampleRate <= 0)
        return -1;
    // The product needs 64 bits: one minute at 44100 Hz is 2646000 frames, and times 1000 that
    // exceeds s32 before the division brings it to 60000.
    return static_cast<s32>(static_cast<s64>(Format.FrameCount) * 1000 / Format.SampleRate);
}

SAudioStreamFormat CSoundSource::getAudioFormat() {
    if (!prepare())
        return SAudioStreamFormat{0, 0, 0, ESF_S16};
    return Format;
}

// The caller owns the returned reference. An alias delegates to its base, so the base's name or
// memory block is opened, not the alias's own name.
krx::io::IReadFile* CSoundSource::openFile() {
    if (Base)
        return Base->openFile();
    if (FromMemory)
        return krx::io::openMemoryFile(Memory, MemorySize, Name.c_str(), false);
    return Engine ? Engine->openFile(Name.c_str()) : nullptr;
}

// Every call opens the file anew, giving each playing sound its own read position.
IAudioStream* CSoundSource::createStream() {
    if (!Engine)
        return nullptr;
    krx::RefPtr<krx::io::IReadFile> file = krx::adoptRef(openFile());
    if (!file)
        return nullptr;
    return Engine->createAudioStream(file.get());
}

bool CSoundSource::prepare() {
    if (Prepared)
        return true;
    if (Failed || !Engine)
        return false;
    // Each early return below leaves this set, so a later play neither reopens the file nor logs
    // again. Only the end of the method clears it.
    Failed = true; // until proven otherwise

    krx::RefPtr<krx::io::IReadFile> file = krx::adoptRef(openFile());
    if (!file) {
        logMessage("Could not open sound file", Name.c_str());
        return false;
    }
    krx::RefPtr<IAudioStream> stream = krx::adoptRef(Engine->createAudioStream(file.get()));
    if (!stream)
        return false;
    Format = stream->getFormat();
    // A negative frame count passes, since it means the length is unknown; only a known zero is
    // rejected.
    if (Format.ChannelCount < 1 || Format.SampleRate <= 0 || Format.FrameCount == 0) {
        logMessage("Sound file holds no samples", Name.c_str());
        return false;
    }
    Channels = std::min(Format.ChannelCount, 2);

    E_STREAM_MODE mode = Mode;
    const s64 bytes = Format.getSampleDataSize();
    if (mode == ESM_AUTO_DETECT)
        mode = bytes < 0 || bytes > AUTO_STREAM_BYTES ? ESM_STREAMING : ESM_NO_STREAMING;
    // Also overrides an automatic choice: with a threshold of 100000, a 300000-byte sound is first
    // marked for loading, then streamed. An unknown size streams even with threshold 0.
    if (mode == ESM_NO_STREAMING && (bytes < 0 || (ForcedStreamingThreshold > 0 && bytes > ForcedStreamingThreshold))) {
        logMessage("No streaming was specified, but forcing to play sound streamed "
                   "(See ISoundSource::setForcedStreamingThreshold)",
                   Name.c_str());
        mode = ESM_STREAMING;
    }
    ResolvedMode = mode;
    // This stream serves only the format and full decoding; streamed playback gets its own from
    // createStream.
    if (mode == ESM_NO_STREAMING && !decodeAll(stream.get()))
        return false;
    Failed = false;
    Prepared = true;
    return true;
}

bool CSoundSource::decodeAll(IAudioStream* stream) {
    const s32 frameSize = Format.getFrameSize();
    std::vector<u8> chunk(static_cast<size_t>(DECODE_CHUNK_FRAMES) * frameSize);
    Samples.clear();
    s64 frames = 0;
    for (;;) {
        const s32 got = stream->readFrames(chunk.data(), DECODE_CHUNK_FRAMES);
        if (got <= 0)
            break;
        // Checked in 64 bits before the buffer grows. Stereo may reach 67108864 frames (4 bytes
        // each); beyond that the source fails instead of switching to streaming. The cap also
        // keeps the frame count within s32.
        if ((frames + got) * Channels * 2 > MAX_DECODED_BYTES) {
            logMessage("Sound is too long to be loaded fully", Name.c_str());
            return false;
        }
        Samples.resize(static_cast<size_t>(frames + got) * Channels);
        convertFrames(chunk.data(), Format, got, Samples.data() + frames * Channels);
        frames += got;
    }
    if (frames == 0) {
        logMessage("Sound file holds no samples", Name.c_str());
        return false;
    }
    // The count actually decoded replaces the one the stream announced, so the play length matches
    // the samples held.
    FrameCount = static_cast<s32>(frames);
    Format.FrameCount = FrameCount;
    return true;
}

} // namespace sonvale
