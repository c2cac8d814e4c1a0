// SAudioStreamFormat: the PCM layout an audio stream delivers.
#pragma once

#include "IRefCounted.h"

namespace sonvale {

enum E_SAMPLE_FORMAT : s32 {
    ESF_U8 = 0, // 8-bit unsigned
    ESF_S16 = 1 // 16-bit signed, native byte order
};

struct SAudioStreamFormat {
    s32 ChannelCount = 0;
    s32 FrameCount = -1; // negative when unknown
    s32 SampleRate = 0;
    E_SAMPLE_FORMAT SampleFormat = ESF_S16;

    s32 getSampleSize() const { return SampleFormat == ESF_U8 ? 1 : 2; }
    s32 getFrameSize() const { return getSampleSize() * ChannelCount; }
    // Bytes of the whole stream; -1 when the frame count is unknown.
    s64 getSampleDataSize() const {
        return FrameCount < 0 ? -1 : static_cast<s64>(getFrameSize()) * FrameCount;
    }
};

} // namespace sonvale
