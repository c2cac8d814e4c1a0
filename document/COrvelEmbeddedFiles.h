// COrvelEmbeddedFiles: the files a document carries inside itself (textures, sounds, animated
// meshes). Reading the embedded-files chunk registers each file under its name with the video
// driver, the sound engine or the mesh cache, and keeps every entry so that writing the
// document again stores the same bytes: by default as a window onto the document's own file
// (no copy is held), or as a copy in memory.
#pragma once

#include <functional>
#include <vector>

#include "IReadFile.h"
#include "IAnimatedMesh.h"
#include "RefPtr.h"
#include "krxString.h"

namespace krx {
namespace io {
class IFileSystem;
}
namespace video {
class IVideoDriver;
}
namespace scene {

class COrvelDeserializer;
class COrvelSerializer;
class IAnimatedMesh;
class IMeshCache;

// Where embedded sounds go: implemented over the sound engine by its owner.
class IOrvelSoundSourceSink {
public:
    virtual ~IOrvelSoundSourceSink() = default;
    // True when a sound source of that name exists already.
    virtual bool hasSoundSource(const c8* name) = 0;
    // Adds a sound source under name from size bytes of a sound file; the bytes are copied.
    virtual void addSoundSourceFromMemory(const void* data, u32 size, const c8* name) = 0;
};

// What the embedded files are registered with; every member may be null or empty, and the
// entries of that kind are then only kept.
struct SOrvelEmbeddingServices {
    video::IVideoDriver* Driver = nullptr;
    IMeshCache* MeshCache = nullptr;
    IOrvelSoundSourceSink* Sounds = nullptr;
    // Reads an animated mesh record of size bytes at the reader's position; the result (owned
    // by the caller) or null. Empty: the document's own animated mesh record reader.
    std::function<IAnimatedMesh*(COrvelDeserializer* reader, u32 size)> ReadAnimatedMesh;
};

// One embedded file as listed.
struct SOrvelEmbeddedFile {
    core::stringc Name;
    u32 KindFlags = 0; // EOrvelEmbeddedKind bits
    u32 Size = 0;
};

// How read entries keep their bytes for writing.
enum class EOrvelEmbeddedBytes {
    Window, // a reference to the document's read file and the data's position in it
    Copy    // a copy in memory
};

class COrvelEmbeddedFiles {
public:
    COrvelEmbeddedFiles() = default;
    COrvelEmbeddedFiles(const COrvelEmbeddedFiles&) = delete;
    COrvelEmbeddedFiles& operator=(const COrvelEmbeddedFiles&) = delete;

    // Reads the content of the embedded-files chunk whose header was just read: for every
    // embedded-file chunk, registers the file (a texture when flagged so and the driver has none
    // of that name; else a sound when flagged so and the sink has none; else an animated mesh
    // when flagged so and the cache has none) and appends the entry. An entry whose size is
    // more than its chunk holds is refused and not kept. Ends at the end of the chunk.
    void read(COrvelDeserializer* reader, const SOrvelEmbeddingServices& services,
              EOrvelEmbeddedBytes keep = EOrvelEmbeddedBytes::Window);

    // Writes the whole embedded-files chunk with every entry's bytes unchanged, in entry order.
    // False when the bytes of an entry could not be read back in full (zeros fill the gap).
    bool write(COrvelSerializer* writer) const;

    u32 getCount() const { return static_cast<u32>(entries_.size()); }
    // The entry at index (index below getCount).
    const SOrvelEmbeddedFile& getEntry(u32 index) const { return entries_[index].Info; }
    // Index of the first entry of that name (exact comparison), or -1.
    s32 find(const c8* name) const;
    // The bytes of an entry; false when index is out of range or they cannot be read back.
    bool getBytes(u32 index, std::vector<u8>& out) const;

    // Appends an entry holding a copy of size bytes of data.
    void add(const c8* name, u32 kindFlags, const void* data, u32 size);
    // Appends an entry over the whole of file (referenced, read when writing); false for a
    // null file or one of 4 GiB or more.
    bool add(const c8* name, u32 kindFlags, io::IReadFile* file);
    // Appends the files the writer recorded for embedding that have no entry of their name yet,
    // each read from its source path (through fileSystem when given). Files that cannot be
    // opened are logged and left out; returns how many were added.
    u32 addRecordedFiles(const COrvelSerializer* writer, io::IFileSystem* fileSystem);

    void clear() { entries_.clear(); }

private:
    struct SEntry {
        SOrvelEmbeddedFile Info;
        RefPtr<io::IReadFile> Source; // with Offset: where the bytes are; else Data holds them
        long Offset = 0;
        std::vector<u8> Data;
        RefPtr<IAnimatedMesh> Mesh; // an animated mesh read from the entry: written from it
    };

    void registerFile(COrvelDeserializer* reader, const SOrvelEmbeddingServices& services, SEntry& entry);
    // Streams entry's bytes to writer; false when the source came up short.
    static bool writeBytes(COrvelSerializer* writer, const SEntry& entry);

    std::vector<SEntry> entries_;
};

} // namespace scene
} // namespace krx
