// Tracker modules through DUMB: the file is read into memory, recognised by its signature (or
// its name), and rendered on demand.
#include "CModuleAudioStream.h"

#include <dumb.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CSoundLog.h"

namespace sonvale {

namespace {

constexpr long MAX_MODULE_BYTES = 64L << 20;
constexpr s32 OUTPUT_RATE = 44100;
constexpr s32 MAX_LENGTH_SECONDS = 3600; // longer modules count as of unknown length

enum class EModuleKind { Unknown, Mod, S3m, Xm, It };

bool isModSignature(const u8* s) {
    static const c8* const tags[] = {"M.K.", "M!K!", "M&K!", "N.T.", "FLT4", "FLT8", "4CHN", "6CHN", "8CHN",
                                     "CD81", "OKTA", "OCTA", "16CN", "32CN", "FA04", "FA06", "FA08"};
    for (const c8* tag : tags)
        if (std::memcmp(s, tag, 4) == 0)
            return true;
    // "xCHN" and "xxCH"
    if (s[0] >= '1' && s[0] <= '9' && std::memcmp(s + 1, "CHN", 3) == 0)
        return true;
    return s[0] >= '1' && s[0] <= '3' && s[1] >= '0' && s[1] <= '9' && s[2] == 'C' && s[3] == 'H';
}

EModuleKind kindOf(const std::vector<u8>& d) {
    if (d.size() >= 4 && std::memcmp(d.data(), "IMPM", 4) == 0)
        return EModuleKind::It;
    if (d.size() >= 17 && std::memcmp(d.data(), "Extended Module: ", 17) == 0)
        return EModuleKind::Xm;
    if (d.size() >= 48 && std::memcmp(d.data() + 44, "SCRM", 4) == 0)
        return EModuleKind::S3m;
    if (d.size() >= 1084 && isModSignature(d.data() + 1080))
        return EModuleKind::Mod;
    return EModuleKind::Unknown;
}

int stopAtLoop(void*) { return 1; }

// Startrekker's "FLT8" modules keep every 8-channel pattern as two 4-channel ones (channels 1-4,
// then 5-8) and list only the first of each pair; DUMB cannot read them (it crashes). They are
// rewritten as the ordinary 8-channel layout: pairs joined row by row, orders halved, "8CHN".
void rewriteFlt8(std::vector<u8>& d) {
    constexpr size_t header = 1084, rowBytes4 = 16, rows = 64, block = rowBytes4 * rows;
    std::vector<u8> out(d.begin(), d.begin() + header);
    size_t patterns = 0;
    for (size_t i = 952; i < 1080; ++i) {
        out[i] = static_cast<u8>(d[i] >> 1);
        patterns = std::max<size_t>(patterns, out[i] + 1u);
    }
    std::memcpy(out.data() + 1080, "8CHN", 4);
    out.resize(header + patterns * 2 * block, 0);
    for (size_t p = 0; p < patterns; ++p)
        for (size_t half = 0; half < 2; ++half)
            for (size_t r = 0; r < rows; ++r) {
                const size_t from = header + (2 * p + half) * block + r * rowBytes4;
                const size_t to = header + p * 2 * block + r * 2 * rowBytes4 + half * rowBytes4;
                if (from < d.size())
                    std::memcpy(out.data() + to, d.data() + from, std::min(rowBytes4, d.size() - from));
            }
    const size_t samples = header + patterns * 2 * block;
    if (samples < d.size())
        out.insert(out.end(), d.begin() + static_cast<long>(samples), d.end());
    d.swap(out);
}

// An initial tempo of 0 cannot be played (DUMB divides by it); it becomes the trackers' default
// of 125. The tempo lies at byte 0x33 of an IT header, 0x32 of an S3M header, and is the 16-bit
// value at 78 of an XM header.
// Impulse Tracker's commands are 1 (A) to 26 (Z). DUMB keeps its own effects for other formats
// above those numbers, and an IT file naming one of them makes it follow a null pointer (a
// note-off with command 32, for example). Such commands are cleared in the packed patterns, as
// Impulse Tracker itself ignores them.
void clearForeignItCommands(std::vector<u8>& d) {
    auto u16At = [&](size_t at) -> size_t { return at + 2 <= d.size() ? d[at] | (d[at + 1] << 8) : 0; };
    auto u32At = [&](size_t at) -> size_t {
        return at + 4 <= d.size() ? d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<size_t>(d[at + 3]) << 24)
                                  : 0;
    };
    const size_t orders = u16At(0x20), instruments = u16At(0x22), samples = u16At(0x24), patterns = u16At(0x26);
    const size_t table = 0xC0 + orders + 4 * (instruments + samples);
    for (size_t p = 0; p < patterns; ++p) {
        const size_t at = u32At(table + 4 * p);
        if (at == 0 || at + 8 > d.size())
            continue;
        const size_t end = std::min(d.size(), at + 8 + u16At(at));
        u8 masks[64] = {};
        for (size_t i = at + 8; i < end;) {
            const u8 channelByte = d[i++];
            if (channelByte == 0)
                continue; // end of row
            const size_t channel = (channelByte - 1) & 63;
            if (channelByte & 0x80) {
                if (i >= end)
                    break;
                masks[channel] = d[i++];
            }
            const u8 mask = masks[channel];
            i += (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1);
            if (mask & 8) {
                if (i + 2 > end)
                    break;
                if (d[i] > 26)
                    d[i] = 0;
                i += 2;
            }
        }
    }
}

void replaceZeroTempo(EModuleKind kind, std::vector<u8>& d) {
    constexpr u8 defaultTempo = 125;
    if (kind == EModuleKind::It && d.size() > 0x33 && d[0x33] == 0)
        d[0x33] = defaultTempo;
    else if (kind == EModuleKind::S3m && d.size() > 0x32 && d[0x32] == 0)
        d[0x32] = defaultTempo;
    else if (kind == EModuleKind::Xm && d.size() > 79 && d[78] == 0 && d[79] == 0)
        d[78] = defaultTempo;
}

} // namespace

struct CModuleAudioStream::SRenderer {
    DUH* Duh = nullptr;
    DUH_SIGRENDERER* Renderer = nullptr;
    s32 Position = 0;

    // Frames (at the output rate) until the song ends or loops, or -1 beyond MAX_LENGTH_SECONDS.
    // DUMB's own run-through at loading is not used: it never returns for some damaged songs.
    s32 measureLength() const {
        DUH_SIGRENDERER* measure = duh_start_sigrenderer(Duh, 0, 2, 0);
        if (!measure)
            return -1;
        if (DUMB_IT_SIGRENDERER* it = duh_get_it_sigrenderer(measure))
            dumb_it_set_loop_callback(it, stopAtLoop, nullptr);
        // Played through without output (no mixing), a second at a time.
        constexpr long chunk = OUTPUT_RATE;
        constexpr s64 limit = static_cast<s64>(MAX_LENGTH_SECONDS) * OUTPUT_RATE;
        s64 frames = 0;
        for (;;) {
            const long got = duh_sigrenderer_generate_samples(measure, 1.0f, 65536.0f / OUTPUT_RATE, chunk, nullptr);
            frames += got > 0 ? got : 0;
            if (got < chunk || frames > limit)
                break;
        }
        duh_end_sigrenderer(measure);
        return frames > limit ? -1 : static_cast<s32>(frames);
    }

    bool start(s32 frame) {
        if (Renderer)
            duh_end_sigrenderer(Renderer);
        Renderer = duh_start_sigrenderer(Duh, 0, 2, static_cast<long>(static_cast<s64>(frame) * 65536 / OUTPUT_RATE));
        if (!Renderer)
            return false;
        if (DUMB_IT_SIGRENDERER* it = duh_get_it_sigrenderer(Renderer))
            dumb_it_set_loop_callback(it, stopAtLoop, nullptr);
        Position = frame;
        return true;
    }
    ~SRenderer() {
        if (Renderer)
            duh_end_sigrenderer(Renderer);
        if (Duh)
            unload_duh(Duh);
    }
};

bool CModuleAudioStreamLoader::acceptsExtension(const c8* fileName) {
    if (!fileName)
        return false;
    return std::strstr(fileName, ".mod") || std::strstr(fileName, ".xm") || std::strstr(fileName, ".s3m") ||
           std::strstr(fileName, ".it");
}

IAudioStream* CModuleAudioStreamLoader::createAudioStream(krx::io::IReadFile* file) {
    std::string name(file && file->getFileName() ? file->getFileName() : "");
    for (c8& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<c8>(c - 'A' + 'a');
    return CModuleAudioStream::create(file, acceptsExtension(name.c_str()));
}

CModuleAudioStream* CModuleAudioStream::create(krx::io::IReadFile* file, bool nameMatched) {
    if (!file)
        return nullptr;
    const c8* name = file->getFileName();
    const long size = file->getSize() - file->getPos();
    if (size <= 0 || size > MAX_MODULE_BYTES) {
        if (nameMatched)
            logMessage("Module file is empty or too large", name);
        return nullptr;
    }
    std::vector<u8> data(static_cast<size_t>(size));
    if (file->read(data.data(), static_cast<u32>(size)) != size) {
        logMessage("Could not read module file", name);
        return nullptr;
    }

    EModuleKind kind = kindOf(data);
    if (kind == EModuleKind::Unknown) {
        // Without a signature only a name ending in .mod says what it is (old 15-sample
        // modules); even then DUMB is asked only when the file is large enough to hold one.
        std::string lower(name ? name : "");
        for (c8& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<c8>(c - 'A' + 'a');
        if (nameMatched && lower.find(".mod") != std::string::npos && data.size() >= 600)
            kind = EModuleKind::Mod;
    }
    if (kind == EModuleKind::Unknown) {
        if (nameMatched)
            logMessage("Module file has an unknown format", name);
        return nullptr;
    }

    if (kind == EModuleKind::Mod && data.size() >= 1084 && std::memcmp(data.data() + 1080, "FLT8", 4) == 0)
        rewriteFlt8(data);
    replaceZeroTempo(kind, data);
    if (kind == EModuleKind::It)
        clearForeignItCommands(data);

    auto renderer = std::make_unique<SRenderer>();
    DUMBFILE* memory = dumbfile_open_memory(reinterpret_cast<const char*>(data.data()), static_cast<long>(data.size()));
    if (!memory)
        return nullptr;
    switch (kind) {
    case EModuleKind::It: renderer->Duh = dumb_read_it_quick(memory); break;
    case EModuleKind::Xm: renderer->Duh = dumb_read_xm_quick(memory); break;
    case EModuleKind::S3m: renderer->Duh = dumb_read_s3m_quick(memory); break;
    default: renderer->Duh = dumb_read_mod_quick(memory); break;
    }
    dumbfile_close(memory);
    if (!renderer->Duh || !renderer->start(0)) {
        logMessage("Could not read module file", name);
        return nullptr;
    }

    CModuleAudioStream* stream = new CModuleAudioStream();
    stream->Format.ChannelCount = 2;
    stream->Format.SampleRate = OUTPUT_RATE;
    stream->Format.SampleFormat = ESF_S16;
    const s32 length = renderer->measureLength();
    stream->Format.FrameCount = length > 0 ? length : -1;
    stream->Renderer = std::move(renderer);
    return stream;
}

CModuleAudioStream::~CModuleAudioStream() = default;

bool CModuleAudioStream::setPosition(s32 pos) { return Renderer->start(pos < 0 ? 0 : pos); }

s32 CModuleAudioStream::readFrames(void* target, s32 frameCountToRead) {
    if (!target || frameCountToRead <= 0 || !Renderer->Renderer)
        return 0;
    s32 frames = frameCountToRead;
    if (Format.FrameCount >= 0)
        frames = std::min(frames, Format.FrameCount - Renderer->Position);
    if (frames <= 0)
        return 0;
    const long got = duh_render(Renderer->Renderer, 16, 0, 1.0f, 65536.0f / OUTPUT_RATE, frames, target);
    const s32 done = got > 0 ? static_cast<s32>(got) : 0;
    Renderer->Position += done;
    return done;
}

} // namespace sonvale
