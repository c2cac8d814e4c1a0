// Embedded files: reading and registering the entries of the embedded-files chunk, keeping their
// bytes, and writing them back unchanged.
#include "COrvelEmbeddedFiles.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "COrvelAnimatedMeshRecord.h"
#include "COrvelDeserializer.h"
#include "COrvelMemoryWriteFile.h"
#include "CSkinnedMesh.h"
#include "COrvelSerializer.h"
#include "EOrvelChunkIds.h"
#include "IAnimatedMesh.h"
#include "IFileSystem.h"
#include "IMeshCache.h"
#include "IVideoDriver.h"
#include "krxLog.h"

namespace krx {
namespace scene {

namespace {

// Bytes moved per step when an entry is copied from its source file to the writer.
constexpr u32 COPY_BLOCK_SIZE = 64 * 1024;

// Used for log messages only; a reader without a file gives empty text.
const c8* fileNameOf(COrvelDeserializer* reader) {
    io::IReadFile* file = reader->getReadFile();
    return file ? file->getFileName() : "";
}

// The animated mesh record of mesh as bytes.
std::vector<u8> animatedMeshBytes(const ISkinnedMesh* mesh) {
    RefPtr<io::COrvelMemoryWriteFile> file = RefPtr<io::COrvelMemoryWriteFile>::adopt(new io::COrvelMemoryWriteFile());
    {
        RefPtr<COrvelSerializer> writer = RefPtr<COrvelSerializer>::adopt(new COrvelSerializer(file.get()));
        COrvelAnimatedMeshRecord::write(writer.get(), mesh);
    }
    return file->takeBytes();
}

} // namespace

void COrvelEmbeddedFiles::read(COrvelDeserializer* reader, const SOrvelEmbeddingServices& services,
                               EOrvelEmbeddedBytes keep) {
    if (!reader)
        return;
    // Taken before the loop, because after each readChunkHeader getChunkEnd refers to the inner
    // chunk.
    const long end = reader->getChunkEnd();
    while (!reader->isAtEnd() && reader->getPos() < end) {
        const u16 id = reader->readChunkHeader();
        const long chunkEnd = reader->getChunkEnd();
        if (id == EOC_EMBEDDED_FILE) {
            SEntry entry;
            entry.Info.KindFlags = reader->readUInt();
            const bool named = reader->readString(entry.Info.Name);
            entry.Info.Size = reader->readUInt();
            if (!named) {
                os::log("Embedded file without a readable name; left out", fileNameOf(reader), ELL_WARNING);
            } else if (!reader->fitsInChunk(entry.Info.Size, 1)) {
                // The size comes from the file, so it is tested before the resize below; a damaged
                // size leads to a log line and not to a huge allocation.
                os::log("Embedded file larger than its chunk; left out", entry.Info.Name.charData(), ELL_WARNING);
            } else {
                const long dataStart = reader->getPos();
                if (keep == EOrvelEmbeddedBytes::Copy) {
                    entry.Data.resize(entry.Info.Size);
                    if (entry.Info.Size)
                        reader->readBytes(entry.Data.data(), entry.Info.Size);
                } else {
                    // Only a reference and a position are kept, so the document's file has to stay
                    // open and unchanged until the entry has been written or fetched.
                    entry.Source.resetGrab(reader->getReadFile());
                    entry.Offset = dataStart;
                }
                // In Copy mode the reader now stands behind the data. registerFile expects it at
                // the first data byte in either mode, so it is moved back.
                reader->seek(dataStart);
                // Registration must come before the move into entries_, which empties the local
                // entry.
                registerFile(reader, services, entry);
                entries_.push_back(std::move(entry));
            }
        }
        // Moves on to the next chunk from wherever the reader stands. This skips chunks with other
        // ids, refused entries and data that registration left unread.
        reader->seek(chunkEnd);
    }
}

void COrvelEmbeddedFiles::registerFile(COrvelDeserializer* reader, const SOrvelEmbeddingServices& services,
                                       SEntry& entry) {
    const c8* name = entry.Info.Name.charData();
    const u32 flags = entry.Info.KindFlags;
    const u32 size = entry.Info.Size;

    if ((flags & EOEK_TEXTURE) && services.Driver && !services.Driver->findTexture(name)) {
        RefPtr<io::IReadFile> window = RefPtr<io::IReadFile>::adopt(io::openFileWindow(name, reader->getReadFile(), size));
        if (window)
            services.Driver->getTexture(window.get());
        return;
    }

    if ((flags & EOEK_SOUND) && services.Sounds && !services.Sounds->hasSoundSource(name)) {
        if (!entry.Data.empty() || size == 0) {
            services.Sounds->addSoundSourceFromMemory(entry.Data.data(), size, name);
            return;
        }
        std::unique_ptr<u8[]> bytes(new (std::nothrow) u8[size]);
        if (!bytes) {
            os::log("Not enough memory for embedded sound", name, ELL_ERROR);
            return;
        }
        reader->readBytes(bytes.get(), size);
        services.Sounds->addSoundSourceFromMemory(bytes.get(), size, name);
        return;
    }

    if ((flags & EOEK_ANIMATED_MESH) && services.MeshCache && !services.MeshCache->isMeshLoaded(name)) {
        RefPtr<IAnimatedMesh> mesh = RefPtr<IAnimatedMesh>::adopt(
            services.ReadAnimatedMesh ? services.ReadAnimatedMesh(reader, size)
                                      : static_cast<IAnimatedMesh*>(COrvelAnimatedMeshRecord::read(reader, size, services.Driver)));
        if (mesh) {
            services.MeshCache->addMesh(name, mesh.get());
            entry.Mesh = mesh;
        }
    }
}

bool COrvelEmbeddedFiles::write(COrvelSerializer* writer) const {
    if (!writer)
        return false;
    bool complete = true;
    writer->beginChunk(EOC_EMBEDDED_FILES);
    for (const SEntry& entry : entries_) {
        writer->beginChunk(EOC_EMBEDDED_FILE);
        writer->writeUInt(entry.Info.KindFlags);
        writer->writeString(entry.Info.Name);
        if (const ISkinnedMesh* mesh = dynamic_cast<const ISkinnedMesh*>(entry.Mesh.get())) {
            const std::vector<u8> record = animatedMeshBytes(mesh);
            writer->writeUInt(static_cast<u32>(record.size()));
            writer->writeBytes(record.data(), static_cast<u32>(record.size()));
        } else {
            writer->writeUInt(entry.Info.Size);
            if (!writeBytes(writer, entry)) {
                os::log("Embedded file could not be read back in full", entry.Info.Name.charData(), ELL_ERROR);
                complete = false;
            }
        }
        writer->endChunk(EOC_EMBEDDED_FILE);
    }
    writer->endChunk(EOC_EMBEDDED_FILES);
    return complete;
}

// Writes exactly Info.Size bytes even when the source fails, because that size is already in the
// chunk. A windowed entry of 150000 bytes goes out in steps of 65536, 65536 and 18928.
bool COrvelEmbeddedFiles::writeBytes(COrvelSerializer* writer, const SEntry& entry) {
    if (!entry.Source) {
        writer->writeBytes(entry.Data.data(), static_cast<u32>(entry.Data.size()));
        return true;
    }
    io::IReadFile* source = entry.Source.get();
    // The source may be the file a reader is still using, so its position is restored at the end.
    const long oldPos = source->getPos();
    bool complete = source->seek(entry.Offset);
    std::vector<u8> block(std::min<u32>(entry.Info.Size, COPY_BLOCK_SIZE));
    u32 left = entry.Info.Size;
    while (left > 0) {
        const u32 step = std::min<u32>(left, COPY_BLOCK_SIZE);
        // After a failed seek or a short read nothing more is read; this step's remainder and all
        // later steps are zeros.
        const s32 got = complete ? source->read(block.data(), step) : 0;
        if (got < static_cast<s32>(step)) {
            complete = false;
            // A negative result counts as zero bytes, so the fill then starts at the beginning of
            // the block.
            std::memset(block.data() + (got > 0 ? got : 0), 0, step - static_cast<u32>(got > 0 ? got : 0));
        }
        writer->writeBytes(block.data(), step);
        left -= step;
    }
    source->seek(oldPos);
    return complete;
}

s32 COrvelEmbeddedFiles::find(const c8* name) const {
    if (!name)
        return -1;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Info.Name == name)
            return static_cast<s32>(i);
    return -1;
}

// When reading back fails, out still has the entry's full size: the bytes that were read, then
// zeros. An index out of range leaves out untouched.
bool COrvelEmbeddedFiles::getBytes(u32 index, std::vector<u8>& out) const {
    if (index >= entries_.size())
        return false;
    const SEntry& entry = entries_[index];
    if (!entry.Source) {
        out = entry.Data;
        return true;
    }
    io::IReadFile* source = entry.Source.get();
    const long oldPos = source->getPos();
    out.assign(entry.Info.Size, 0);
    bool complete = source->seek(entry.Offset);
    if (complete && entry.Info.Size) {
        u32 total = 0;
        while (total < entry.Info.Size) {
            // Unlike writeBytes, this accepts partial reads and asks for the rest until the source
            // returns nothing more.
            const s32 got = source->read(out.data() + total, entry.Info.Size - total);
            if (got <= 0)
                break;
            total += static_cast<u32>(got);
        }
        complete = total == entry.Info.Size;
    }
    source->seek(oldPos);
    return complete;
}

void COrvelEmbeddedFiles::add(const c8* name, u32 kindFlags, const void* data, u32 size) {
    SEntry entry;
    entry.Info.Name = name ? name : "";
    entry.Info.KindFlags = kindFlags;
    // Null data forces the size to 0, so the recorded size always equals the number of bytes in
    // Data, as writing relies on.
    entry.Info.Size = data ? size : 0;
    if (data && size)
        entry.Data.assign(static_cast<const u8*>(data), static_cast<const u8*>(data) + size);
    entries_.push_back(std::move(entry));
}

bool COrvelEmbeddedFiles::add(const c8* name, u32 kindFlags, io::IReadFile* file) {
    if (!file)
        return false;
    const long size = file->getSize();
    // The size field has 32 bits: 4294967295 bytes are accepted, one more is refused. A negative
    // size is refused as well.
    if (size < 0 || static_cast<u64>(size) > 0xFFFFFFFFull)
        return false;
    SEntry entry;
    entry.Info.Name = name ? name : "";
    entry.Info.KindFlags = kindFlags;
    entry.Info.Size = static_cast<u32>(size);
    entry.Source.resetGrab(file);
    entry.Offset = 0;
    entries_.push_back(std::move(entry));
    return true;
}

u32 COrvelEmbeddedFiles::addRecordedFiles(const COrvelSerializer* writer, io::IFileSystem* fileSystem) {
    if (!writer)
        return 0;
    u32 added = 0;
    for (u32 i = 0; i < writer->getFileToEmbedCount(); ++i) {
        const SOrvelFileToEmbed& recorded = writer->getFileToEmbed(i);
        // Entries added earlier in this loop are found too, so a name recorded twice is embedded
        // once, from the first path that could be added.
        if (find(recorded.Name.charData()) >= 0)
            continue;
        const c8* path = recorded.SourcePath.charData();
        RefPtr<io::IReadFile> file = RefPtr<io::IReadFile>::adopt(
            fileSystem ? fileSystem->openFileForReading(path) : io::createReadFile(path));
        if (!file) {
            os::log("Could not open file to embed", path, ELL_WARNING);
            continue;
        }
        // The new entry takes its own reference, so the file stays open after the local pointer is
        // gone.
        if (add(recorded.Name.charData(), recorded.KindFlags, file.get()))
            ++added;
    }
    return added;
}

} // namespace scene
} // namespace krx
