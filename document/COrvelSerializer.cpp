// The document writer: header, chunks with back-patched lengths, little-endian primitives and the
// embedding bookkeeping.
#include "COrvelSerializer.h"

#include <algorithm>
#include <cstring>

#include "krxLog.h"

namespace krx {
namespace scene {

namespace {

// Turns typed values into little-endian bytes on a write file and groups them into chunks whose
// lengths are known only once their content is out. The typed writers all end in writeBytes, which
// clears ok_ when a write fails; nothing sets ok_ again, so a caller can write a whole document
// and test isOk once at the end. Open chunks form a stack, so beginChunk and endChunk must nest
// like brackets. The replacement names and the embedding list are kept in memory beside this and
// write no bytes themselves.
void encodeU32(u8* b, u32 v) {
    b[0] = static_cast<u8>(v);
    b[1] = static_cast<u8>(v >> 8);
    b[2] = static_cast<u8>(v >> 16);
    b[3] = static_cast<u8>(v >> 24);
}

// Copies the bit pattern instead of converting the number: 1.0f gives 0x3F800000, stored as the
// bytes 00 00 80 3F.
u32 floatBits(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

COrvelSerializer::COrvelSerializer(io::IWriteFile* file) : file_(RefPtr<io::IWriteFile>::grab(file)) {
    setDebugName("COrvelSerializer");
    ok_ = file != nullptr;
}

COrvelSerializer::~COrvelSerializer() = default;

// ---------------------------------------------------------------------------------------------
// Header and chunks

void COrvelSerializer::writeHeader() {
    writeBytes(ORVEL_MAGIC, 4);
    writeBytes(ORVEL_VERSION, 4);
    writeUInt(0);
}

void COrvelSerializer::beginChunk(u16 id) {
    writeUShort(id);
    writeUInt(0);
    // The position is taken after the six header bytes, so the length excludes the header and its
    // field lies four bytes before contentStart. Without a file 0 is stored, which still keeps
    // begin and end calls balanced.
    openChunks_.push_back({id, file_ ? file_->getPos() : 0});
}

void COrvelSerializer::endChunk(u16) {
    if (openChunks_.empty()) {
        os::log("Document writer: chunk ended that was never begun", file_ ? file_->getFileName() : "",
                ELL_ERROR);
        ok_ = false;
        return;
    }
    const SOpenChunk chunk = openChunks_.back();
    // Popped before any of the later exits, so a failed chunk does not leave its parent's endChunk
    // working on the wrong entry.
    openChunks_.pop_back();
    if (!file_)
        return;

    const long end = file_->getPos();
    const long length = end - chunk.contentStart;
    // Leaving here keeps the placeholder length of 0 in the file. The u64 cast lets the comparison
    // compile sensibly where long has 32 bits.
    if (length < 0 || static_cast<u64>(length) > 0xFFFFFFFFull) {
        os::log("Document writer: chunk too large", file_->getFileName(), ELL_ERROR);
        ok_ = false;
        return;
    }
    // For a chunk begun at offset 12, contentStart is 18; ending at 30 gives a length of 12, which
    // is written at offset 14.
    if (!file_->seek(chunk.contentStart - 4)) {
        ok_ = false;
        return;
    }
    writeUInt(static_cast<u32>(length));
    // Goes back behind the content; otherwise the next write would land on top of this chunk's
    // first bytes.
    if (!file_->seek(end))
        ok_ = false;
}

// ---------------------------------------------------------------------------------------------
// Primitives

void COrvelSerializer::writeBytes(const void* buffer, u32 size) {
    // Tested before the null checks, so an empty string with a null pointer is not counted as a
    // failure.
    if (size == 0)
        return;
    if (!file_ || !buffer) {
        ok_ = false;
        return;
    }
    if (file_->write(buffer, size) != static_cast<s32>(size))
        ok_ = false;
}

void COrvelSerializer::writeUInt(u32 value) {
    u8 b[4];
    encodeU32(b, value);
    writeBytes(b, 4);
}

void COrvelSerializer::writeInt(s32 value) { writeUInt(static_cast<u32>(value)); }

void COrvelSerializer::writeFloat(f32 value) { writeUInt(floatBits(value)); }

void COrvelSerializer::writeByte(u8 value) { writeBytes(&value, 1); }

void COrvelSerializer::writeBool(bool value) { writeByte(value ? 1 : 0); }

void COrvelSerializer::writeUShort(u16 value) {
    const u8 b[2] = {static_cast<u8>(value), static_cast<u8>(value >> 8)};
    writeBytes(b, 2);
}

void COrvelSerializer::writeShort(s16 value) { writeUShort(static_cast<u16>(value)); }

void COrvelSerializer::writeString(const core::stringc& text) {
    writeUInt(text.size());
    writeBytes(text.charData(), text.size());
}

// Null is written just like an empty string: a count of 0 and no characters.
void COrvelSerializer::writeString(const c8* text) {
    const u32 length = text ? static_cast<u32>(std::strlen(text)) : 0;
    writeUInt(length);
    writeBytes(text, length);
}

void COrvelSerializer::writeVector2(const core::vector2df& v) {
    writeFloat(v.X);
    writeFloat(v.Y);
}

void COrvelSerializer::writeVector3(const core::vector3df& v) {
    writeFloat(v.X);
    writeFloat(v.Y);
    writeFloat(v.Z);
}

void COrvelSerializer::writeBox(const core::aabbox3df& box) {
    writeVector3(box.MinEdge);
    writeVector3(box.MaxEdge);
}

void COrvelSerializer::writeColor(core::SColor color) { writeUInt(color.color); }

void COrvelSerializer::writeColorf(const core::SColorf& color) {
    writeFloat(color.r);
    writeFloat(color.g);
    writeFloat(color.b);
    writeFloat(color.a);
}

// W goes first, ahead of X, Y and Z; the reader depends on this order.
void COrvelSerializer::writeQuaternion(const core::quaternion& q) {
    writeFloat(q.W);
    writeFloat(q.X);
    writeFloat(q.Y);
    writeFloat(q.Z);
}

void COrvelSerializer::writeMatrix(const core::matrix4& m) {
    const f32* values = m.pointer();
    for (u32 i = 0; i < 16; ++i)
        writeFloat(values[i]);
}

// ---------------------------------------------------------------------------------------------
// Embedding bookkeeping

void COrvelSerializer::setReplacementName(const c8* originalName, const c8* replacementName) {
    if (!originalName)
        return;
    if (!replacementName || !*replacementName)
        replacementNames_.erase(originalName);
    else
        replacementNames_[originalName] = replacementName;
}

// The result points into the stored entry, so it must not be used after that name is replaced or
// removed.
const c8* COrvelSerializer::getReplacementName(const c8* originalName) const {
    if (!originalName)
        return nullptr;
    const auto it = replacementNames_.find(originalName);
    return it == replacementNames_.end() ? nullptr : it->second.charData();
}

void COrvelSerializer::addFileToEmbed(const c8* name, const c8* sourcePath, u32 kindFlags) {
    SOrvelFileToEmbed entry;
    entry.Name = name ? name : "";
    entry.SourcePath = sourcePath ? sourcePath : "";
    entry.KindFlags = kindFlags;
    // Finds the first entry whose name is not smaller, which is both where a duplicate would sit
    // and where a new entry belongs: with "a" and "c" recorded, "b" goes in at index 1.
    const auto at = std::lower_bound(filesToEmbed_.begin(), filesToEmbed_.end(), entry,
                                     [](const SOrvelFileToEmbed& a, const SOrvelFileToEmbed& b) { return a.Name < b.Name; });
    if (at != filesToEmbed_.end() && at->Name == entry.Name)
        return;
    // Inserting can move the entries, so references obtained from getFileToEmbed do not survive
    // this call.
    filesToEmbed_.insert(at, entry);
}

} // namespace scene
} // namespace krx
