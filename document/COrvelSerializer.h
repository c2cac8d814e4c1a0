// COrvelSerializer: writes a document (header, nested chunks, primitives) to a write file in
// exactly the layout COrvelDeserializer reads. Chunk lengths are patched in place when a chunk
// ends, so the write file must seek backwards. It also keeps the writer-side lists that
// embedding referenced files needs and the switch for metadata chunks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "CMatrix4.h"
#include "EOrvelChunkIds.h"
#include "IReferenceCounted.h"
#include "IWriteFile.h"
#include "RefPtr.h"
#include "SColor.h"
#include "aabbox3d.h"
#include "krxString.h"
#include "quaternion.h"
#include "vector2d.h"
#include "vector3d.h"

namespace krx {
namespace scene {

// One file recorded for the embedded-files chunk.
struct SOrvelFileToEmbed {
    core::stringc Name;       // the name the document refers to it by
    core::stringc SourcePath; // where its bytes are read from when the chunk is built
    u32 KindFlags = 0;        // EOrvelEmbeddedKind bits
};

class COrvelSerializer : public virtual IReferenceCounted {
public:
    // A writer onto file (grabbed; must not be null to write anything).
    explicit COrvelSerializer(io::IWriteFile* file);
    ~COrvelSerializer() override;

    COrvelSerializer(const COrvelSerializer&) = delete;
    COrvelSerializer& operator=(const COrvelSerializer&) = delete;

    io::IWriteFile* getWriteFile() const { return file_.get(); }

    // False once any write or seek came up short, a chunk grew beyond 4 GiB or endChunk was called
    // with no chunk open.
    bool isOk() const { return ok_; }

    // --- header and chunks ---

    // Writes "orvl", the current version "0130" and a zero reserved word.
    void writeHeader();

    // Writes the id and a placeholder length, and opens the chunk.
    void beginChunk(u16 id);

    // Closes the innermost open chunk and writes its content length into its header. The id is
    // not checked against the open chunk.
    void endChunk(u16 id = 0);

    // Number of chunks begun and not yet ended.
    u32 getOpenChunkCount() const { return static_cast<u32>(openChunks_.size()); }

    // --- primitives (little-endian) ---

    void writeInt(s32 value);
    void writeUInt(u32 value);
    void writeFloat(f32 value);
    void writeByte(u8 value);
    // 0 or 1.
    void writeBool(bool value);
    void writeShort(s16 value);
    void writeUShort(u16 value);
    // Count without terminator, then the characters.
    void writeString(const core::stringc& text);
    void writeString(const c8* text);
    void writeVector2(const core::vector2df& v);
    void writeVector3(const core::vector3df& v);
    void writeBox(const core::aabbox3df& box);
    void writeColor(core::SColor color);
    void writeColorf(const core::SColorf& color);
    void writeQuaternion(const core::quaternion& q);
    void writeMatrix(const core::matrix4& m);
    void writeBytes(const void* buffer, u32 size);

    // --- options and embedding bookkeeping ---

    // Whether node records write their metadata chunks; off by default.
    void setWriteMetadata(bool on) { writeMetadata_ = on; }
    bool getWriteMetadata() const { return writeMetadata_; }

    // Whether texture references keep their names as they are instead of being made relative and
    // recorded for embedding; off by default.
    void setKeepNames(bool on) { keepNames_ = on; }
    bool getKeepNames() const { return keepNames_; }

    // A name to write instead of a texture's own name; an empty replacement removes it.
    void setReplacementName(const c8* originalName, const c8* replacementName);
    // The replacement for originalName, or null when none was given.
    const c8* getReplacementName(const c8* originalName) const;

    // Records a file for the embedded-files chunk. The list stays sorted by name without
    // duplicates; a name recorded again keeps its first entry.
    void addFileToEmbed(const c8* name, const c8* sourcePath, u32 kindFlags);
    u32 getFileToEmbedCount() const { return static_cast<u32>(filesToEmbed_.size()); }
    // The entry at index in name order; index must be below getFileToEmbedCount.
    const SOrvelFileToEmbed& getFileToEmbed(u32 index) const { return filesToEmbed_[index]; }

private:
    struct SOpenChunk {
        u16 id;
        long contentStart;
    };

    RefPtr<io::IWriteFile> file_;
    std::vector<SOpenChunk> openChunks_;
    std::vector<SOrvelFileToEmbed> filesToEmbed_;
    std::map<std::string, core::stringc> replacementNames_;
    bool writeMetadata_ = false;
    bool keepNames_ = false;
    bool ok_ = true;
};

} // namespace scene
} // namespace krx
