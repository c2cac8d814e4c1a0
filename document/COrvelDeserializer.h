// COrvelDeserializer: reads a document (header, nested chunks, primitives) from a read file.
// The bytes are untrusted: every read stays inside the file, a chunk whose length runs past the
// chunk around it (or past the file) is cut at that end, and callers check counts read from the
// file with fitsInChunk before allocating anything for them. Nothing here throws or aborts.
#pragma once

#include <vector>

#include "CMatrix4.h"
#include "EOrvelChunkIds.h"
#include "IReadFile.h"
#include "IReferenceCounted.h"
#include "RefPtr.h"
#include "SColor.h"
#include "aabbox3d.h"
#include "krxString.h"
#include "quaternion.h"
#include "vector2d.h"
#include "vector3d.h"

namespace krx {
class KrellixDevice;
}
namespace sonvale {
class ISoundEngine;
}

namespace krx {
namespace scene {

// What readHeader found: the four version characters, zero-terminated.
struct SOrvelHeader {
    c8 Version[5] = {0, 0, 0, 0, 0};
};

class COrvelDeserializer : public virtual IReferenceCounted {
public:
    // A reader over file (grabbed) without device or sound engine. A null file reads as empty.
    explicit COrvelDeserializer(io::IReadFile* file);

    // A reader that also grabs the device and the sound engine; either may be null (pass typed
    // pointers). A template so that this header needs only their declarations.
    template <class TDevice, class TSoundEngine>
    COrvelDeserializer(io::IReadFile* file, TDevice* device, TSoundEngine* soundEngine) : COrvelDeserializer(file) {
        if (device) {
            device->addReference();
            device_ = device;
            deviceHandle_ = {static_cast<void*>(device), [](void* p) { static_cast<TDevice*>(p)->releaseReference(); }};
        }
        if (soundEngine) {
            soundEngine->addReference();
            soundEngine_ = soundEngine;
            soundHandle_ = {static_cast<void*>(soundEngine),
                            [](void* p) { static_cast<TSoundEngine*>(p)->releaseReference(); }};
        }
    }

    ~COrvelDeserializer() override;

    COrvelDeserializer(const COrvelDeserializer&) = delete;
    COrvelDeserializer& operator=(const COrvelDeserializer&) = delete;

    // The services handed to the constructor (borrowed; may be null).
    KrellixDevice* getDevice() const { return device_; }
    sonvale::ISoundEngine* getSoundEngine() const { return soundEngine_; }

    // The file being read (borrowed; may be null).
    io::IReadFile* getReadFile() const { return file_.get(); }

    // --- header and chunks ---

    // Reads the 12-byte file header. False when the magic is neither "orvl" nor "orvL" or the
    // header is cut short (the caller reports it). Starts chunk tracking afresh.
    bool readHeader(SOrvelHeader& header);
    bool readHeader();

    // True when a file of this version can be read: the four characters compared with the
    // current version from the first one on, as signed characters; older or equal is readable.
    static bool isReadableVersion(const c8* version);

    // Reads a chunk header and returns its id; sets the current chunk's length and end. The end is
    // cut to the end of the chunk around it and to the end of the file. A header cut short by
    // the end of the file reads as id 0 with no content.
    u16 readChunkHeader();

    // Moves to the end of the current chunk.
    void skipChunk();

    // Moves back to the start of the chunk header read last.
    void unreadChunkHeader();

    // The current chunk's end (the position after its content) and content length, as set by the
    // last readChunkHeader; before the first one, the file's size and 0.
    long getChunkEnd() const { return chunkEnd_; }
    u32 getChunkLength() const { return chunkLength_; }

    // True at or beyond the end of the file.
    bool isAtEnd() const;

    // Position in the file.
    long getPos() const;

    // Moves to pos, kept within 0 and the file size.
    void seek(long pos);

    // Bytes from the position to the end of the innermost chunk that holds it (the file's end
    // outside every chunk).
    long getBytesLeft() const;

    // True when count elements of elementSize bytes fit into getBytesLeft. Check every count read
    // from the file with this before allocating for it.
    bool fitsInChunk(u64 count, u64 elementSize) const;

    // Number of chunks that hold the position (0 at the top level). Recursive readers use it to
    // bound their nesting.
    u32 getChunkDepth() const;

    // --- primitives (little-endian; bytes missing at the end of the file read as 0) ---

    s32 readInt();
    u32 readUInt();
    f32 readFloat();
    u8 readByte();
    // Any non-zero byte is true.
    bool readBool();
    s16 readShort();
    u16 readUShort();

    // Reads a u32 count and that many characters into target (up to the first zero character).
    // When the count is above ORVEL_MAX_STRING_LENGTH or more than the chunk holds, target keeps its
    // value, nothing more is read and the result is false.
    bool readString(core::stringc& target);

    core::vector2df readVector2();
    core::vector3df readVector3();
    // Minimum edge, then maximum edge.
    core::aabbox3df readBox();
    // 32-bit ARGB.
    core::SColor readColor();
    // Red, green, blue, alpha.
    core::SColorf readColorf();
    // W, then X, Y, Z.
    core::quaternion readQuaternion();
    // Sixteen floats in storage order; the identity flag is cleared.
    core::matrix4 readMatrix();

    // Reads up to size bytes into buffer; returns the count read. Bytes not read are zeroed.
    u32 readBytes(void* buffer, u32 size);

private:
    struct SChunkBounds {
        long start; // first content byte
        long end;   // byte after the content
    };

    // A grabbed service of a type this file only declares: the object and its release.
    struct SHandle {
        void* object = nullptr;
        void (*release)(void*) = nullptr;
    };

    long fileSize() const;
    // The end of the innermost tracked chunk that holds pos, or the file size.
    long enclosingEnd(long pos) const;
    void logProblem(const c8* text);

    RefPtr<io::IReadFile> file_;
    KrellixDevice* device_ = nullptr;
    sonvale::ISoundEngine* soundEngine_ = nullptr;
    SHandle deviceHandle_;
    SHandle soundHandle_;

    long chunkEnd_ = 0;
    u32 chunkLength_ = 0;
    long lastHeaderStart_ = 0;
    std::vector<SChunkBounds> openChunks_;
    bool reportedClipping_ = false;
};

} // namespace scene
} // namespace krx
