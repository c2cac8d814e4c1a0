// The document reader: header check, chunk walking with bounds kept per open chunk, and the
// little-endian primitives.
#include "COrvelDeserializer.h"

#include <cstring>
#include <memory>
#include <new>

#include "krxLog.h"

namespace krx {
namespace scene {

namespace {

// Lowest byte first, whatever the host's byte order: 01 02 00 00 gives 513. Each byte is widened
// before its shift because b[3] << 24 as a signed int could overflow.
u32 decodeU32(const u8* b) {
    return static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) | (static_cast<u32>(b[2]) << 16) |
           (static_cast<u32>(b[3]) << 24);
}

u16 decodeU16(const u8* b) { return static_cast<u16>(b[0] | (b[1] << 8)); }

// Copying the bytes keeps the bit pattern; reading a u32 through a float pointer would break the
// aliasing rules.
f32 bitsToFloat(u32 bits) {
    f32 value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

COrvelDeserializer::COrvelDeserializer(io::IReadFile* file) : file_(RefPtr<io::IReadFile>::grab(file)) {
    setDebugName("COrvelDeserializer");
    // Until a chunk header is read the whole file counts as the current chunk, so skipChunk would
    // go to the file's end.
    chunkEnd_ = fileSize();
}

COrvelDeserializer::~COrvelDeserializer() {
    if (deviceHandle_.object)
        deviceHandle_.release(deviceHandle_.object);
    if (soundHandle_.object)
        soundHandle_.release(soundHandle_.object);
}

long COrvelDeserializer::fileSize() const { return file_ ? file_->getSize() : 0; }

long COrvelDeserializer::getPos() const { return file_ ? file_->getPos() : 0; }

bool COrvelDeserializer::isAtEnd() const { return !file_ || file_->getPos() >= file_->getSize(); }

void COrvelDeserializer::seek(long pos) {
    if (!file_)
        return;
    const long size = file_->getSize();
    file_->seek(pos < 0 ? 0 : (pos > size ? size : pos));
}

void COrvelDeserializer::logProblem(const c8* text) {
    os::log(text, file_ ? file_->getFileName() : "", ELL_WARNING);
}

// ---------------------------------------------------------------------------------------------
// Header and chunks

bool COrvelDeserializer::readHeader() {
    SOrvelHeader header;
    return readHeader(header);
}

// Reads from the current position and does not rewind, so a second pass must seek to 0 first. The
// chunk state is cleared because bounds from an earlier pass would no longer apply.
bool COrvelDeserializer::readHeader(SOrvelHeader& header) {
    openChunks_.clear();
    chunkEnd_ = fileSize();
    chunkLength_ = 0;
    header = SOrvelHeader();

    u8 bytes[ORVEL_HEADER_SIZE] = {};
    const u32 got = readBytes(bytes, 4);
    if (got < 4 || (std::memcmp(bytes, ORVEL_MAGIC, 4) != 0 && std::memcmp(bytes, ORVEL_MAGIC_ALTERNATIVE, 4) != 0))
        return false;
    // Four version characters and four more bytes that are consumed but not used; a header that
    // ends within them is rejected.
    if (readBytes(bytes + 4, 8) < 8)
        return false;
    std::memcpy(header.Version, bytes + 4, 4);
    header.Version[4] = 0;
    return true;
}

bool COrvelDeserializer::isReadableVersion(const c8* version) {
    if (!version)
        return false;
    for (u32 i = 0; i < 4; ++i) {
        const s8 have = static_cast<s8>(version[i]);
        const s8 want = static_cast<s8>(ORVEL_VERSION[i]);
        // The first differing character decides and later ones are ignored. As the comparison is
        // signed, a byte of 0x80 or above is negative and sorts below any ASCII character.
        if (have != want)
            return have < want;
    }
    return true;
}

// Searches from the newest entry, since inner chunks are pushed after the ones around them.
// Entries left behind by a seek may still be listed, so each is tested against pos. A position
// equal to a chunk's end belongs to the chunk around it.
long COrvelDeserializer::enclosingEnd(long pos) const {
    for (auto it = openChunks_.rbegin(); it != openChunks_.rend(); ++it)
        if (it->start <= pos && pos < it->end)
            return it->end;
    return fileSize();
}

u16 COrvelDeserializer::readChunkHeader() {
    const long headerStart = getPos();
    lastHeaderStart_ = headerStart;

    // Chunks that do not hold the header are finished (or were left by a seek).
    while (!openChunks_.empty() &&
           !(openChunks_.back().start <= headerStart && headerStart < openChunks_.back().end))
        openChunks_.pop_back();
    // What remains on top is the innermost chunk holding this header, so its end bounds the new
    // chunk.
    const long limit = openChunks_.empty() ? fileSize() : openChunks_.back().end;

    u8 bytes[ORVEL_CHUNK_HEADER_SIZE] = {};
    const u32 got = readBytes(bytes, ORVEL_CHUNK_HEADER_SIZE);
    const long contentStart = getPos();
    if (got < ORVEL_CHUNK_HEADER_SIZE) {
        chunkLength_ = 0;
        // An empty chunk ending where reading stopped, so a caller that seeks to the chunk end
        // stays there.
        chunkEnd_ = contentStart;
        return 0;
    }

    const u16 id = decodeU16(bytes);
    const u32 declared = decodeU32(bytes + 2);
    long end = contentStart + static_cast<long>(declared);
    // With content starting at 100, a declared length of 50 and a container ending at 120, the end
    // becomes 120 and the length 20. The warning is logged once per reader, as a damaged file
    // could repeat it for many chunks.
    if (end > limit) {
        if (!reportedClipping_) {
            logProblem("Document chunk runs past its container; cut short");
            reportedClipping_ = true;
        }
        // The header itself can straddle the container's end, putting contentStart beyond limit;
        // the chunk is then empty rather than negative in length.
        end = limit < contentStart ? contentStart : limit;
    }
    chunkEnd_ = end;
    chunkLength_ = static_cast<u32>(end - contentStart);
    // An empty chunk holds no position, so tracking it would serve nothing.
    if (end > contentStart)
        openChunks_.push_back({contentStart, end});
    return id;
}

void COrvelDeserializer::skipChunk() { seek(chunkEnd_); }

// Restores the position only; chunk end and length keep their values until the header is read
// again. That read drops the entry pushed before, because its content starts after the header.
void COrvelDeserializer::unreadChunkHeader() { seek(lastHeaderStart_); }

long COrvelDeserializer::getBytesLeft() const {
    const long pos = getPos();
    const long end = enclosingEnd(pos);
    return end > pos ? end - pos : 0;
}

bool COrvelDeserializer::fitsInChunk(u64 count, u64 elementSize) const {
    const u64 left = static_cast<u64>(getBytesLeft());
    if (elementSize == 0)
        return true;
    // Dividing avoids the overflow that count * elementSize could have. With 10 bytes left and
    // 4-byte elements, 10 / 4 is 2, so a count of 2 fits and 3 does not.
    return count <= left / elementSize;
}

u32 COrvelDeserializer::getChunkDepth() const {
    const long pos = getPos();
    u32 depth = 0;
    for (const SChunkBounds& c : openChunks_)
        if (c.start <= pos && pos < c.end)
            ++depth;
    return depth;
}

// ---------------------------------------------------------------------------------------------
// Primitives

u32 COrvelDeserializer::readBytes(void* buffer, u32 size) {
    if (!buffer || size == 0)
        return 0;
    u8* out = static_cast<u8*>(buffer);
    u32 total = 0;
    if (file_) {
        // A read may deliver fewer bytes than asked for, so it is repeated until the request is
        // met or nothing more comes. Only the file limits this, not the open chunk; staying inside
        // a chunk is up to the caller.
        while (total < size) {
            const s32 n = file_->read(out + total, size - total);
            if (n <= 0)
                break;
            total += static_cast<u32>(n);
        }
    }
    // The primitives pass uninitialised buffers and ignore the returned count, so they depend on
    // this fill to yield zeros at the end of the file.
    if (total < size)
        std::memset(out + total, 0, size - total);
    return total;
}

u32 COrvelDeserializer::readUInt() {
    u8 b[4];
    readBytes(b, 4);
    return decodeU32(b);
}

s32 COrvelDeserializer::readInt() { return static_cast<s32>(readUInt()); }

f32 COrvelDeserializer::readFloat() { return bitsToFloat(readUInt()); }

u8 COrvelDeserializer::readByte() {
    u8 b;
    readBytes(&b, 1);
    return b;
}

bool COrvelDeserializer::readBool() { return readByte() != 0; }

u16 COrvelDeserializer::readUShort() {
    u8 b[2];
    readBytes(b, 2);
    return decodeU16(b);
}

s16 COrvelDeserializer::readShort() { return static_cast<s16>(readUShort()); }

bool COrvelDeserializer::readString(core::stringc& target) {
    const u32 count = readUInt();
    // Both checks come before the allocation, so a bad count costs no memory. On failure the
    // position is just after the count, and the caller has to seek to leave the string.
    if (count > ORVEL_MAX_STRING_LENGTH) {
        logProblem("Document string longer than 100 MiB; not read");
        return false;
    }
    if (!fitsInChunk(count, 1)) {
        logProblem("Document string longer than its chunk; not read");
        return false;
    }
    // One extra byte for the terminator, with the count widened before the addition. If memory
    // runs out the result is false and target is unchanged.
    std::unique_ptr<c8[]> text(new (std::nothrow) c8[static_cast<size_t>(count) + 1]);
    if (!text)
        return false;
    readBytes(text.get(), count);
    text[count] = 0;
    target = text.get();
    return true;
}

core::vector2df COrvelDeserializer::readVector2() {
    // Components go through named locals because the evaluation order of function arguments is
    // unspecified; reading inside the constructor call could swap them.
    const f32 x = readFloat();
    const f32 y = readFloat();
    return core::vector2df(x, y);
}

core::vector3df COrvelDeserializer::readVector3() {
    const f32 x = readFloat();
    const f32 y = readFloat();
    const f32 z = readFloat();
    return core::vector3df(x, y, z);
}

core::aabbox3df COrvelDeserializer::readBox() {
    const core::vector3df minEdge = readVector3();
    const core::vector3df maxEdge = readVector3();
    return core::aabbox3df(minEdge, maxEdge);
}

core::SColor COrvelDeserializer::readColor() { return core::SColor(readUInt()); }

core::SColorf COrvelDeserializer::readColorf() {
    const f32 r = readFloat();
    const f32 g = readFloat();
    const f32 b = readFloat();
    const f32 a = readFloat();
    return core::SColorf(r, g, b, a);
}

core::quaternion COrvelDeserializer::readQuaternion() {
    const f32 w = readFloat();
    const f32 x = readFloat();
    const f32 y = readFloat();
    const f32 z = readFloat();
    // The file stores W first but the constructor takes it last.
    return core::quaternion(x, y, z, w);
}

core::matrix4 COrvelDeserializer::readMatrix() {
    f32 m[16];
    for (f32& v : m)
        v = readFloat();
    core::matrix4 matrix;
    matrix.setM(m);
    return matrix;
}

} // namespace scene
} // namespace krx
