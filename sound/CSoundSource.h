// CSoundSource: a named sound of the engine: a file name, a sound file held in memory, or raw
// PCM frames. Prepared once on first play: the format is read, the stream mode resolved, and a
// fully loaded source decoded into 16-bit frames kept for every later play. A source that
// cannot be opened or decoded is marked failed and plays nothing afterwards (logged once).
#pragma once

#include <string>
#include <vector>

#include "IAudioStream.h"
#include "ISoundSource.h"
#include "IReadFile.h"
#include "RefPtr.h"

namespace sonvale {

class CSoundEngine;

class CSoundSource : public ISoundSource {
public:
    // A source that opens the file of that name through the engine's file factories.
    CSoundSource(CSoundEngine* engine, const c8* name, E_STREAM_MODE mode);
    // A source over a sound file in memory (copied when copy is true; otherwise borrowed).
    CSoundSource(CSoundEngine* engine, const c8* name, const void* memory, s32 size, bool copy);
    // A source of raw PCM frames in format (copied and converted at once).
    CSoundSource(CSoundEngine* engine, const c8* name, const void* memory, s32 size, SAudioStreamFormat format);
    // An alias: another name for base's data.
    CSoundSource(CSoundEngine* engine, const c8* name, CSoundSource* base);

    const c8* getName() override { return Name.c_str(); }
    void setStreamMode(E_STREAM_MODE mode) override;
    E_STREAM_MODE getStreamMode() override;
    s32 getPlayLength() override;
    SAudioStreamFormat getAudioFormat() override;
    bool getIsSeekingSupported() override { return true; }
    void setDefaultVolume(f32 volume) override;
    f32 getDefaultVolume() override { return DefaultVolume; }
    void setDefaultMinDistance(f32 d) override { DefaultMinDistance = d; }
    f32 getDefaultMinDistance() override { return DefaultMinDistance; }
    void setDefaultMaxDistance(f32 d) override { DefaultMaxDistance = d; }
    f32 getDefaultMaxDistance() override { return DefaultMaxDistance; }
    void setForcedStreamingThreshold(s32 bytes) override { ForcedStreamingThreshold = bytes; }
    s32 getForcedStreamingThreshold() override { return ForcedStreamingThreshold; }
    void* getSampleData() override { return Samples.empty() ? nullptr : Samples.data(); }

    // Reads the format and resolves the stream mode (decoding a fully loaded source); false,
    // logged once, when the sound cannot be played. Called under the engine's lock.
    bool prepare();
    bool isStreamed() const { return ResolvedMode == ESM_STREAMING; }
    // A new stream over the sound (for streamed sources), or null.
    IAudioStream* createStream();

    // Decoded frames of a fully loaded source: 16-bit, Channels per frame.
    const std::vector<s16>& getFrames() const { return Samples; }
    s32 getChannels() const { return Channels; }
    s32 getFrameCount() const { return FrameCount; }
    s32 getSampleRate() const { return Format.SampleRate; }

    // The source an alias stands for, or null.
    CSoundSource* getBase() const { return Base.get(); }

    // Lets go of the engine (it is ending); the source then fails to prepare.
    void detachEngine() { Engine = nullptr; }

private:
    krx::io::IReadFile* openFile();
    bool decodeAll(IAudioStream* stream);

    CSoundEngine* Engine;
    std::string Name;
    E_STREAM_MODE Mode = ESM_AUTO_DETECT;
    E_STREAM_MODE ResolvedMode = ESM_AUTO_DETECT;
    s32 ForcedStreamingThreshold = 0;
    f32 DefaultVolume = 1.0f;
    f32 DefaultMinDistance = -1.0f;
    f32 DefaultMaxDistance = -1.0f;

    bool FromMemory = false;
    std::vector<u8> OwnedMemory;
    const u8* Memory = nullptr;
    s32 MemorySize = 0;
    krx::RefPtr<CSoundSource> Base; // alias target

    bool Prepared = false;
    bool Failed = false;
    SAudioStreamFormat Format; // as the stream delivers it
    std::vector<s16> Samples;
    s32 Channels = 0;
    s32 FrameCount = 0;
};

// Converts count frames of format's samples (8-bit unsigned or 16-bit) to 16-bit frames of at
// most two channels (more channels: the first two).
void convertFrames(const void* in, const SAudioStreamFormat& format, s32 count, s16* out);

} // namespace sonvale
