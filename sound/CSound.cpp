// Playing sounds: the software 3D model and resampling mixer.
#include "CSound.h"

#include <algorithm>
#include <cmath>

namespace sonvale {

namespace {

// Adds one sound's frames to a shared 32-bit stereo accumulator. The engine calls updateMix to
// turn the settings and the listener into MixVolume and MixPan, then render, which walks Cursor
// through Frames by Step. ensureFrames keeps Cursor on readable data: it wraps a loaded, looping
// source, and for a stream it calls refill, which shifts Buffer and moves Cursor and BufferStart
// along with it. The setters and getters defined here take the recursive lock themselves;
// updateMix and render rely on the caller holding it.
constexpr s32 STREAM_BUFFER_FRAMES = 8192;

using Guard = std::lock_guard<std::recursive_mutex>;

// Angle in degrees (0..360) of the plane vector (a, b).
f64 planeAngle(f64 a, f64 b) {
    // Angles grow from +a through -b: (1, 0) is 0, (0, -1) is 90, (-1, 0) is 180 and (0, 1) is
    // 270. b == 0 is handled first because the arctangent below divides by c, which would be 0.
    if (b == 0)
        return a < 0 ? 180.0 : 0.0;
    if (a == 0)
        return b < 0 ? 90.0 : 270.0;
    const f64 r = std::sqrt(a * a + b * b);
    const f64 c = b / r;
    const f64 t = std::atan(std::sqrt(std::max(0.0, 1.0 - c * c)) / c) * 180.0 / 3.14159265358979323846;
    if (a > 0 && b > 0)
        return t + 270.0;
    if (a > 0 && b < 0)
        return t + 90.0;
    if (a < 0 && b < 0)
        return 90.0 - t;
    return 270.0 - t;
}

f64 wrap360(f64 a) {
    while (a < 0)
        a += 360.0;
    while (a >= 360.0)
        a -= 360.0;
    return a;
}

} // namespace

CSound::CSound(std::shared_ptr<std::recursive_mutex> lock, CSoundSource* source, IAudioStream* stream, bool looped,
               s32 outputRate)
    : Lock(std::move(lock)), Source(krx::RefPtr<CSoundSource>::grab(source)), Stream(krx::adoptRef(stream)),
      Looped(looped) {
    if (Stream) {
        StreamFormat = Stream->getFormat();
        Channels = std::min(StreamFormat.ChannelCount, 2);
        SampleRate = StreamFormat.SampleRate;
        Buffer.reserve(static_cast<size_t>(STREAM_BUFFER_FRAMES) * Channels);
    } else {
        // Source keeps these frames alive; the engine prepares it before building the sound.
        Frames = source->getFrames().data();
        FrameCount = static_cast<u64>(source->getFrameCount());
        Channels = source->getChannels();
        SampleRate = source->getSampleRate();
    }
    // Step is a 32.32 ratio: 22050 Hz into 44100 Hz gives 0x80000000, half a source frame per
    // output frame.
    if (SampleRate <= 0 || Channels <= 0)
        Finished = true;
    else
        Step = (static_cast<u64>(SampleRate) << 32) / static_cast<u64>(outputRate);
}

void CSound::setIsPaused(bool paused) {
    Guard g(*Lock);
    Paused = paused;
}
bool CSound::getIsPaused() {
    Guard g(*Lock);
    return Paused;
}
void CSound::stop() {
    Guard g(*Lock);
    // Nothing here resets Finished, so a stopped sound cannot resume; the engine drops it in
    // removeFinishedSounds.
    Finished = true;
}
bool CSound::isFinished() {
    Guard g(*Lock);
    return Finished;
}
f32 CSound::getVolume() {
    Guard g(*Lock);
    return Volume;
}
void CSound::setVolume(f32 volume) {
    Guard g(*Lock);
    Volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}
void CSound::setPan(f32 pan) {
    Guard g(*Lock);
    Pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
}
f32 CSound::getPan() {
    Guard g(*Lock);
    return Pan;
}
bool CSound::isLooped() {
    Guard g(*Lock);
    return Looped;
}
void CSound::setIsLooped(bool looped) {
    Guard g(*Lock);
    Looped = looped;
}
void CSound::setMinDistance(f32 d) {
    Guard g(*Lock);
    MinDistance = d;
}
f32 CSound::getMinDistance() {
    Guard g(*Lock);
    return MinDistance;
}
void CSound::setMaxDistance(f32 d) {
    Guard g(*Lock);
    MaxDistance = d;
}
f32 CSound::getMaxDistance() {
    Guard g(*Lock);
    return MaxDistance;
}
void CSound::setPosition(vec3df position) {
    Guard g(*Lock);
    Position = position;
}
vec3df CSound::getPosition() {
    Guard g(*Lock);
    return Position;
}
void CSound::setVelocity(vec3df velocity) {
    Guard g(*Lock);
    Velocity = velocity;
}
vec3df CSound::getVelocity() {
    Guard g(*Lock);
    return Velocity;
}

s32 CSound::getPlayPosition() {
    Guard g(*Lock);
    if (SampleRate <= 0)
        return -1;
    // BufferStart stays 0 for a loaded source, so Cursor alone gives the frame.
    const s64 frame = BufferStart + static_cast<s64>(Cursor >> 32);
    return static_cast<s32>(frame * 1000 / SampleRate);
}

bool CSound::setPlayPosition(s32 positionMs) {
    Guard g(*Lock);
    if (SampleRate <= 0 || positionMs < 0)
        return false;
    const s64 frame = static_cast<s64>(positionMs) * SampleRate / 1000;
    if (!Stream) {
        if (static_cast<u64>(frame) >= FrameCount)
            return false;
        Cursor = static_cast<u64>(frame) << 32;
        return true;
    }
    if (frame > 0x7fffffff || !Stream->setPosition(static_cast<s32>(frame)))
        return false;
    // Cursor counts from Buffer's first frame, so an emptied buffer restarts it at 0; EndOfStream
    // must be cleared or refill would refuse to read.
    Buffer.clear();
    BufferStart = frame;
    EndOfStream = false;
    Cursor = 0;
    return true;
}

s32 CSound::getPlayLength() {
    Guard g(*Lock);
    return Source->getPlayLength();
}

void CSound::updateMix(const SListenerState& listener) {
    f32 volume = listener.MasterVolume * Volume;
    MixPan = Pan;
    if (!Is3D) {
        MixVolume = volume;
        return;
    }
    const vec3df toSound = Position - listener.Position;
    const f32 d = toSound.getLength();
    if (d >= MinDistance) {
        const f32 range = MaxDistance - MinDistance;
        if (range > 0) {
            f32 dd = d - MinDistance;
            f32 factor;
            // With MinDistance 1, MaxDistance 11 and the sound at 6, dd is 5 and range 10: linear
            // rolloff gives 0.5, the other branch 1 / 5 = 0.2.
            if (listener.LinearRolloff) {
                factor = 1.0f - dd / range;
                if (factor < 0)
                    factor = 0;
            } else {
                dd = std::min(dd, range);
                factor = dd == 0 ? 1.0f : MinDistance / dd;
            }
            volume = std::min(volume * factor, 1.0f);
        } else {
            volume = 1.0f;
        }
    }
    // render converts the gain to an integer, which is undefined for NaN or infinity.
    if (!std::isfinite(volume) || volume < 0)
        volume = 0;
    MixVolume = volume;

    // Pan from the angles of the look direction and of the sound in the plane across the
    // listener's up axis.
    vec3df up = listener.UpVector;
    up.normalize();
    const f32 x2 = up.X * up.X, y2 = up.Y * up.Y, z2 = up.Z * up.Z;
    auto project = [&](const vec3df& v, f64& a, f64& b) {
        // The axis with the largest up component is dropped: up (0, 1, 0) leaves X and Z.
        if (y2 >= x2 && y2 >= z2) {
            a = v.X;
            b = v.Z;
        } else if (x2 >= z2) {
            a = v.Y;
            b = v.Z;
        } else {
            a = v.X;
            b = v.Y;
        }
    };
    f64 la, lb, sa, sb;
    project(listener.LookDirection, la, lb);
    project(toSound, sa, sb);
    // With up along Y, looking along +Z (270) and a sound on +X (0), diff is 270, wrapped to -90
    // and scaled by about 1/180 to a pan of -0.5.
    f64 diff = wrap360(planeAngle(la, lb)) - wrap360(planeAngle(sa, sb));
    while (diff > 180.0)
        diff -= 360.0;
    while (diff < -180.0)
        diff += 360.0;
    MixPan = static_cast<f32>(diff * 0.0055555557);
}

bool CSound::refill() {
    if (EndOfStream)
        return false;
    // Keep the last frame (it is needed to interpolate towards the first new one).
    size_t keep = 0;
    const size_t have = Buffer.size() / Channels;
    if (have > 0) {
        std::copy(Buffer.end() - Channels, Buffer.end(), Buffer.begin());
        keep = 1;
        // Both shift by the same amount, so Cursor stays on its frame: with 8192 frames buffered,
        // index 8191 becomes 0. ensureFrames calls refill when index is at least have - 1, so the
        // subtraction cannot wrap.
        BufferStart += static_cast<s64>(have - 1);
        Cursor -= static_cast<u64>(have - 1) << 32;
    }
    Buffer.resize(static_cast<size_t>(STREAM_BUFFER_FRAMES) * Channels);
    RawBuffer.resize(static_cast<size_t>(STREAM_BUFFER_FRAMES) * StreamFormat.getFrameSize());
    const s32 want = STREAM_BUFFER_FRAMES - static_cast<s32>(keep);
    s32 got = Stream->readFrames(RawBuffer.data(), want);
    // A looping stream rewinds once a read brings nothing; the kept frame then blends into the
    // first one.
    if (got <= 0 && Looped && Stream->setPosition(0))
        got = Stream->readFrames(RawBuffer.data(), want);
    if (got <= 0) {
        EndOfStream = true;
        Buffer.resize(keep * Channels);
        return false;
    }
    got = std::min(got, want);
    convertFrames(RawBuffer.data(), StreamFormat, got, Buffer.data() + keep * Channels);
    Buffer.resize((keep + static_cast<size_t>(got)) * Channels);
    return true;
}

bool CSound::ensureFrames(u64 index) {
    if (!Stream) {
        if (index < FrameCount)
            return true;
        if (!Looped || FrameCount == 0)
            return false;
        // Whole passes are subtracted and the fraction kept: with 1000 frames, index 2003 becomes
        // 3.
        Cursor -= (index / FrameCount) * FrameCount << 32;
        return true;
    }
    while (index + 1 >= Buffer.size() / Channels && !EndOfStream) {
        const u64 before = Cursor >> 32;
        if (!refill())
            break;
        // refill moves Cursor, so the old index no longer applies.
        index = Cursor >> 32;
        (void)before;
    }
    index = Cursor >> 32;
    // Set after refilling, since resizing can move Buffer's storage.
    Frames = Buffer.data();
    FrameCount = Buffer.size() / Channels;
    return index < FrameCount;
}

void CSound::render(s32* accumulator, u32 frames) {
    if (Paused || Finished)
        return;
    // Pan attenuates the far channel as a buffer's pan does: pan x 100 dB (pan > 0 leans left).
    f32 left = MixVolume, right = MixVolume;
    // A pan of 0.2 scales the right channel by 0.1, which is -20 dB.
    if (MixPan > 0)
        right *= std::pow(10.0f, -5.0f * MixPan);
    else if (MixPan < 0)
        left *= std::pow(10.0f, 5.0f * MixPan);
    const s32 gl = static_cast<s32>(left * 65536.0f);
    const s32 gr = static_cast<s32>(right * 65536.0f);
    // A 3D sound feeds its first channel to both sides.
    const bool mono = Channels == 1 || Is3D;
    for (u32 i = 0; i < frames; ++i) {
        if (!ensureFrames(Cursor >> 32)) {
            Finished = true;
            return;
        }
        const u64 index = Cursor >> 32;
        u64 next = index + 1;
        // The last frame blends into frame 0 when a loaded sound loops, otherwise into itself.
        if (next >= FrameCount)
            next = (!Stream && Looped) ? 0 : index;
        // A 15-bit fraction keeps (b - a) * fraction inside 32 bits.
        const s32 frac = static_cast<s32>((Cursor >> 17) & 0x7fff);
        const s16* a = Frames + index * Channels;
        const s16* b = Frames + next * Channels;
        const s32 l = a[0] + (((b[0] - a[0]) * frac) >> 15);
        const s32 r = mono ? l : a[1] + (((b[1] - a[1]) * frac) >> 15);
        accumulator[i * 2] += static_cast<s32>((static_cast<s64>(l) * gl) >> 16);
        accumulator[i * 2 + 1] += static_cast<s32>((static_cast<s64>(r) * gr) >> 16);
        Cursor += Step;
    }
}

} // namespace sonvale
