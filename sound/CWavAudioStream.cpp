// WAV decoding: the RIFF header, the "fmt " chunk and the data chunk, with every size checked
// against the bytes the file holds.
#include "CWavAudioStream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CSoundLog.h"

namespace sonvale {
namespace {

constexpr const c8* UNSUPPORTED = "Wave file has unknown or not supported format.";
constexpr s32 MIN_SAMPLE_RATE = 100;
constexpr s32 MAX_SAMPLE_RATE = 400000;

// Assembles little-endian bytes regardless of host byte order or alignment: 44 AC 00 00 (hex)
// gives 44100. The top byte is made unsigned first, as shifting 128 or more by 24 would not fit a
// signed int.
u32 readU32(const u8* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24); }
u16 readU16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }

// A short read counts as failure, so callers never parse a partly filled buffer.
bool readExactly(krx::io::IReadFile* file, void* buffer, u32 size) {
    return file->read(buffer, size) == static_cast<s32>(size);
}

// Skips size bytes; false when that leaves the file.
bool skip(krx::io::IReadFile* file, u32 size) {
    const long pos = file->getPos();
    // The 64-bit sum keeps a huge declared size from wrapping past the check. Landing exactly on
    // the file's end is allowed; the next chunk header read then fails and ends the search.
    if (static_cast<s64>(pos) + size > file->getSize())
        return false;
    return file->seek(static_cast<long>(pos + size));
}

// Gives null for a tag not in the table, and the caller prints the number instead: 85 gives
// "MPEGLAYER3", 3 is shown as "3".
const c8* formatName(u16 tag) {
    struct SName {
        u16 Tag;
        const c8* Name;
    };
    static const SName names[] = {
        {2, "MS ADPCM"}, {5, "IBM CVSD"}, {6, "ALAW"}, {7, "MULAW"}, {16, "OKI ADPCM"},
        {17, "DVI/IMA ADPCM"}, {18, "MEDIASPACE ADPCM"}, {19, "SIERRA ADPCM"}, {20, "G723 ADPCM"},
        {21, "DIGISTD"}, {22, "DIGIFIX"}, {23, "DIALOGIC OKI ADPCM"}, {32, "YAMAHA ADPCM"},
        {33, "SONARC"}, {34, "DSPGROUP TRUESPEECH"}, {35, "ECHOSC1"}, {36, "AUDIOFILE AF36"},
        {37, "APTX"}, {38, "AUDIOFILE AF10"}, {48, "DOLBY AC2"}, {49, "GSM610"},
        {51, "ANTEX ADPCME"}, {52, "CONTROL RES VQLPC"}, {53, "CONTROL RES VQLPC"},
        {54, "DIGIADPCM"}, {55, "CONTROL RES CR10"}, {56, "NMS VBXADPCM"}, {57, "CS IMAADPCM"},
        {64, "G721 ADPCM"}, {80, "MPEG"}, {82, "RT24"}, {85, "MPEGLAYER3"}, {98, "VOXWARE"},
        {257, "IBM mu-law"}, {258, "IBM a-law"}, {259, "IBM AVC ADPCM"}, {512, "CREATIVE ADPCM"},
        {514, "CREATIVE FASTSPEECH8"}, {515, "CREATIVE FASTSPEECH10"}, {768, "FM TOWNS SND"},
        {4096, "OLIGSM"}, {4097, "OLIADPCM"}, {4098, "OLICELP"}, {4099, "OLISBC"}, {4100, "OLIOPR"},
        {65534, "EXTENSIBLE"}};
    for (const SName& n : names)
        if (n.Tag == tag)
            return n.Name;
    return nullptr;
}

} // namespace

// Matches ".wav" anywhere in the name and in lower case only, so it relies on the engine's
// lower-casing. The content is checked later, in create.
bool CWavAudioStreamLoader::acceptsExtension(const c8* fileName) {
    return fileName && std::strstr(fileName, ".wav") != nullptr;
}

// Checks everything before allocating the stream, so the failure paths have nothing to free. On
// success the caller owns the stream's initial reference, and the file stands at the first sample
// byte, where readFrames expects it.
CWavAudioStream* CWavAudioStream::create(krx::io::IReadFile* file) {
    if (!file)
        return nullptr;
    const c8* name = file->getFileName();

    u8 header[12];
    // The RIFF size only has to be non-zero; chunk sizes are checked against the real file length
    // instead.
    if (!readExactly(file, header, 12) || std::memcmp(header, "RIFF", 4) != 0 || readU32(header + 4) == 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        logMessage("Unknown wave header in file", name);
        return nullptr;
    }

    // The "fmt " chunk.
    u8 fmt[16];
    bool found = false;
    while (!found) {
        u8 chunk[8];
        if (!readExactly(file, chunk, 8)) {
            logMessage(UNSUPPORTED, name);
            return nullptr;
        }
        const u32 size = readU32(chunk + 4);
        // A "fmt " chunk too short for the format is passed over like any other chunk.
        if (std::memcmp(chunk, "fmt ", 4) != 0 || size < 16) {
            if (!skip(file, size)) {
                logMessage(UNSUPPORTED, name);
                return nullptr;
            }
            continue;
        }
        // Longer format chunks carry extra bytes after the 16 used here; a size of 18 skips 2 more
        // to reach the next chunk.
        if (!readExactly(file, fmt, 16) || !skip(file, size - 16)) {
            logMessage(UNSUPPORTED, name);
            return nullptr;
        }
        found = true;
    }

    // Offsets follow the PCM format layout. The byte rate and block size at offsets 8 to 13 are
    // not read; the frame size is computed from channels and bits.
    const u16 tag = readU16(fmt);
    const u16 channels = readU16(fmt + 2);
    const u32 rate = readU32(fmt + 4);
    const u16 bits = readU16(fmt + 14);
    if (tag != 1) {
        const c8* formatText = formatName(tag);
        std::string text = "Wave file has an unsupported format: ";
        text += formatText ? formatText : std::to_string(tag);
        text += " (only PCM supported currently)";
        logMessage(text, name);
        return nullptr;
    }
    if (channels == 0 || channels >= 3) {
        logMessage("Wave file has an unsupported amount of channels 2 channels: " + std::to_string(channels), name);
        return nullptr;
    }
    if (bits != 8 && bits != 16 && bits != 24) {
        logMessage("Wave file has an unsupported bits per sample size: " + std::to_string(bits), name);
        return nullptr;
    }
    if (rate < MIN_SAMPLE_RATE || rate > MAX_SAMPLE_RATE) {
        logMessage("Wave file has an unsupported sample rate: " + std::to_string(rate), name);
        return nullptr;
    }

    // The data chunk, searched from the first chunk again.
    if (!file->seek(12)) {
        logMessage(UNSUPPORTED, name);
        return nullptr;
    }
    u32 dataSize = 0;
    for (;;) {
        u8 chunk[8];
        if (!readExactly(file, chunk, 8)) {
            logMessage("Wave file has no data chunk.", name);
            return nullptr;
        }
        const u32 size = readU32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            // A truncated file plays the samples it holds.
            const s64 remaining = file->getSize() - file->getPos();
            // A chunk declaring 1000 bytes with 600 left in the file gives 600. Zero is accepted
            // here and yields a stream of no frames.
            dataSize = static_cast<u32>(std::min<s64>(size, remaining > 0 ? remaining : 0));
            break;
        }
        if (!skip(file, size)) {
            logMessage("Wave file has no data chunk.", name);
            return nullptr;
        }
    }

    CWavAudioStream* stream = new CWavAudioStream();
    stream->File = krx::RefPtr<krx::io::IReadFile>::grab(file);
    stream->Is24Bit = bits == 24;
    stream->DataStart = file->getPos();
    // Size in the file, not in the caller's buffer: 24-bit stereo takes 6 bytes here but is
    // delivered as 4. The checks above make it at least 1, so the division below is valid.
    stream->FileFrameSize = channels * (bits / 8);
    stream->Format.ChannelCount = channels;
    stream->Format.SampleRate = static_cast<s32>(rate);
    stream->Format.SampleFormat = bits == 8 ? ESF_U8 : ESF_S16;
    // Drops a trailing partial frame and limits the count before the cast, since a data chunk near
    // 4 GiB of 8-bit mono holds more frames than s32 can express.
    stream->Format.FrameCount = static_cast<s32>(std::min<u32>(dataSize / stream->FileFrameSize, 0x7fffffffu));
    return stream;
}

bool CWavAudioStream::setPosition(s32 pos) {
    if (pos < 0)
        pos = 0;
    // The position just past the last frame is valid; reading there returns 0.
    if (pos > Format.FrameCount)
        pos = Format.FrameCount;
    if (!File->seek(static_cast<long>(DataStart + static_cast<s64>(pos) * FileFrameSize)))
        return false;
    // Updated only after the seek succeeded, so a failed seek leaves the frame counter as it was.
    CurrentFrame = pos;
    return true;
}

// Reads from wherever the file stands, so its position must match CurrentFrame; moving the shared
// file elsewhere would deliver wrong samples.
s32 CWavAudioStream::readFrames(void* target, s32 frameCountToRead) {
    // Limiting to the frames left keeps chunks that follow the sample data from being played as
    // sound.
    const s32 frames = std::min(frameCountToRead, Format.FrameCount - CurrentFrame);
    if (frames <= 0 || !target)
        return 0;
    s32 done = 0;
    if (!Is24Bit) {
        const s32 bytes = File->read(target, static_cast<u32>(frames * FileFrameSize));
        done = bytes > 0 ? bytes / FileFrameSize : 0;
    } else {
        // Needs its own buffer because target is sized for 16-bit frames, a third smaller than the
        // packed 24-bit ones.
        std::vector<u8> raw(static_cast<size_t>(frames) * FileFrameSize);
        const s32 bytes = File->read(raw.data(), static_cast<u32>(raw.size()));
        done = bytes > 0 ? bytes / FileFrameSize : 0;
        s16* out = static_cast<s16*>(target);
        const s32 samples = done * Format.ChannelCount;
        // Keeps the upper two of each sample's three little-endian bytes, without rounding: 56 34
        // 12 (hex) becomes 0x1234.
        for (s32 i = 0; i < samples; ++i)
            out[i] = static_cast<s16>(raw[i * 3 + 1] | (raw[i * 3 + 2] << 8));
    }
    CurrentFrame += done;
    // A short read can end inside a frame: with 4-byte frames, 10 bytes give 2 whole frames, and
    // seeking back to byte 8 lets the next read start on a frame boundary.
    if (done * FileFrameSize != 0 && done < frames)
        File->seek(static_cast<long>(DataStart + static_cast<s64>(CurrentFrame) * FileFrameSize));
    return done;
}

} // namespace sonvale
