// Embedded files: registration with the driver, the sound sink and the mesh cache, names that
// exist already, entries kept and written back byte for byte (as windows or copies), files
// added from the writer's embedding list.
#include <cstdio>
#include <fstream>

#include "COrvelEmbeddedFiles.h"
#include "COrvelMaterialRecord.h"
#include "IMeshCache.h"
#include "RecordsTestKit.h"
#include "SAnimatedMesh.h"

using namespace qs_records;

namespace {

struct Entry {
    u32 flags;
    std::string name;
    Bytes data;
};

// An embedded-files chunk of entries, with an unknown chunk among them.
Bytes embeddedChunk(const std::vector<Entry>& entries) {
    // Each entry is written as flags, name, byte count and bytes, in a chunk of its own inside the
    // outer one. The layout is spelled out here by hand, so the tests do not depend on
    // COrvelEmbeddedFiles::write to make their input.
    MemoryWriter w;
    w->beginChunk(EOC_EMBEDDED_FILES);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        w->beginChunk(EOC_EMBEDDED_FILE);
        w->writeUInt(e.flags);
        w->writeString(e.name.c_str());
        w->writeUInt(static_cast<u32>(e.data.size()));
        w->writeBytes(e.data.data(), static_cast<u32>(e.data.size()));
        w->endChunk();
        // The unknown chunk goes after the first entry, so a reader that failed to skip it would
        // lose the entries behind it.
        if (i == 0) {
            w->beginChunk(200);
            w->writeUInt(0xDEADBEEF);
            w->endChunk();
        }
    }
    w->endChunk();
    return w.bytes();
}

class CSoundSink : public IOrvelSoundSourceSink {
public:
    bool hasSoundSource(const c8* name) override { return Sounds.count(name) != 0; }
    // Assignment replaces an existing sound, so this sink does not protect a name by itself. The
    // reading code has to ask hasSoundSource first, which the second read in the first test
    // checks.
    void addSoundSourceFromMemory(const void* data, u32 size, const c8* name) override {
        const auto* p = static_cast<const u8*>(data);
        Sounds[name] = Bytes(p, p + size);
    }
    std::map<std::string, Bytes> Sounds;
};

// The order matters: the tests look up entries 0 and 2 by index. The last entry has no kind and no
// bytes, and still has to be kept.
const std::vector<Entry> sampleEntries() {
    return {
        {EOEK_TEXTURE, "C:/Game/Textures/stone", testImage(3, 5)},       // no extension, decoded by content
        {EOEK_SOUND, "C:/Game/Sounds/step.wav", Bytes{'R', 'I', 'F', 'F', 1, 2, 3}},
        {EOEK_ANIMATED_MESH, "C:/Game/walker.anm", Bytes(40, 0x5A)},
        {EOEK_TEXTURE, "C:/Game/Textures/broken.png", Bytes{1, 2, 3}},  // cannot be decoded
        {EOEK_TEXTURE | EOEK_SOUND, "#internal_lightmap1", testImage(1, 1)},
        {0, "C:/Game/notes.txt", Bytes{}},
    };
}

} // namespace

TEST(EmbeddedFiles, EntriesAreRegisteredByKindAndKept) {
    Scene scene;
    CSoundSink sounds;
    u32 meshReads = 0;
    SOrvelEmbeddingServices services;
    services.Driver = scene.driver.get();
    services.MeshCache = scene.manager->getMeshCache();
    services.Sounds = &sounds;
    // Reads just one of the 40 bytes. The entries after the mesh must still be found, so the
    // position has to be moved to the end of the entry whatever the callback consumed.
    services.ReadAnimatedMesh = [&meshReads](COrvelDeserializer* reader, u32 size) -> IAnimatedMesh* {
        ++meshReads;
        EXPECT_EQ(size, 40u);
        EXPECT_EQ(reader->readByte(), 0x5A);
        return new SAnimatedMesh();
    };

    const Bytes chunk = embeddedChunk(sampleEntries());
    ChunkReader r(chunk);
    ASSERT_EQ(r.id, EOC_EMBEDDED_FILES);
    COrvelEmbeddedFiles files;
    files.read(r.reader.get(), services);
    EXPECT_TRUE(r->isAtEnd());

    // The count covers the picture that cannot be decoded and the entry without a kind, but not
    // the unknown chunk.
    ASSERT_EQ(files.getCount(), 6u);
    EXPECT_STREQ(files.getEntry(2).Name.charData(), "C:/Game/walker.anm");
    EXPECT_EQ(files.getEntry(2).KindFlags, static_cast<u32>(EOEK_ANIMATED_MESH));
    EXPECT_EQ(files.getEntry(0).Size, 6u);

    video::ITexture* stone = scene.driver->findTexture("C:/Game/Textures/stone");
    ASSERT_NE(stone, nullptr);
    // The size 3x5 comes from the two bytes after "TIMG", which shows that the picture was decoded
    // from its content although its name has no extension.
    EXPECT_EQ(stone->getOriginalSize(), core::dimension2d<s32>(3, 5));
    EXPECT_EQ(scene.driver->findTexture("C:/Game/Textures/broken.png"), nullptr);
    EXPECT_NE(scene.driver->findTexture("#internal_lightmap1"), nullptr);

    ASSERT_EQ(sounds.Sounds.size(), 1u); // the light map went to the driver only
    EXPECT_EQ(sounds.Sounds["C:/Game/Sounds/step.wav"], (Bytes{'R', 'I', 'F', 'F', 1, 2, 3}));
    EXPECT_EQ(meshReads, 1u);
    EXPECT_TRUE(scene.manager->getMeshCache()->isMeshLoaded("C:/Game/walker.anm"));

    // A material naming an embedded texture gets it (the driver has no file system to ask).
    MemoryWriter w;
    video::SMaterial material;
    material.TextureLayer[0].Texture = stone;
    w->setKeepNames(true);
    COrvelMaterialRecord::write(w.writer.get(), material);
    MemoryReader mr(w.bytes());
    EXPECT_EQ(COrvelMaterialRecord::read(mr.reader.get(), scene.driver.get()).TextureLayer[0].Texture, stone);

    // Existing names are not replaced: a second read registers nothing new.
    const u32 textures = scene.driver->getTextureCount();
    ChunkReader again(chunk);
    COrvelEmbeddedFiles second;
    // Empties the bytes but leaves the name in the map, so hasSoundSource still says yes. If the
    // second read added the sound again, its bytes would be back and the check below would fail.
    sounds.Sounds["C:/Game/Sounds/step.wav"].clear();
    second.read(again.reader.get(), services);
    EXPECT_EQ(scene.driver->getTextureCount(), textures);
    EXPECT_TRUE(sounds.Sounds["C:/Game/Sounds/step.wav"].empty());
    // The mesh cache already holds the name, so the callback must not run a second time.
    EXPECT_EQ(meshReads, 1u);
    EXPECT_EQ(second.getCount(), 6u);
}

// Default services give the entries nowhere to go. Reading must still pass over the whole chunk
// and keep every entry.
TEST(EmbeddedFiles, WithoutServicesEntriesAreOnlyKept) {
    const Bytes chunk = embeddedChunk(sampleEntries());
    ChunkReader r(chunk);
    COrvelEmbeddedFiles files;
    files.read(r.reader.get(), SOrvelEmbeddingServices());
    EXPECT_EQ(files.getCount(), 6u);
    EXPECT_TRUE(r->isAtEnd());
}

TEST(EmbeddedFiles, BytesAreWrittenBackUnchanged) {
    // The written chunk holds no unknown chunk, so compare with a chunk built without it.
    std::vector<Entry> entries = sampleEntries();
    // Inserted at the front, so the unknown chunk now follows this large entry; the offset
    // computed further down relies on that.
    entries.insert(entries.begin(), Entry{EOEK_TEXTURE, "big.bin", Bytes(200000, 0)});
    // The shifted term makes neighbouring blocks of 256 bytes differ. i * 31 alone repeats every
    // 256 bytes, but with it byte 0 is 0 and byte 256 is 7936 + 1, which is 1 as a byte. A block
    // copied from the wrong place is therefore noticed.
    for (size_t i = 0; i < entries[0].data.size(); ++i)
        entries[0].data[i] = static_cast<u8>(i * 31 + (i >> 8));
    const Bytes withUnknown = embeddedChunk(entries);

    for (EOrvelEmbeddedBytes keep : {EOrvelEmbeddedBytes::Window, EOrvelEmbeddedBytes::Copy}) {
        Scene scene;
        SOrvelEmbeddingServices services;
        services.Driver = scene.driver.get();
        COrvelEmbeddedFiles files;
        {
            // In Window mode the entries need this reader for their bytes, so writing and
            // comparing happen inside its scope. In Copy mode it is dropped before the write, to
            // prove that the entries no longer need it.
            ChunkReader r(withUnknown);
            files.read(r.reader.get(), services, keep);
            if (keep == EOrvelEmbeddedBytes::Copy)
                r.reader.reset(); // copies outlive the reader
            MemoryWriter w;
            EXPECT_TRUE(files.write(w.writer.get()));

            ChunkReader back(w.bytes());
            COrvelEmbeddedFiles reread;
            reread.read(back.reader.get(), SOrvelEmbeddingServices(), EOrvelEmbeddedBytes::Copy);
            ASSERT_EQ(reread.getCount(), entries.size());
            for (u32 i = 0; i < reread.getCount(); ++i) {
                Bytes bytes;
                EXPECT_TRUE(reread.getBytes(i, bytes));
                EXPECT_EQ(bytes, entries[i].data) << i;
                EXPECT_STREQ(reread.getEntry(i).Name.charData(), entries[i].name.c_str());
                EXPECT_EQ(reread.getEntry(i).KindFlags, entries[i].flags);
                // Writing must not use up the source entries: their bytes can still be fetched
                // afterwards.
                EXPECT_TRUE(files.getBytes(i, bytes));
                EXPECT_EQ(bytes, entries[i].data) << i;
            }

            // The same layout as a chunk written by hand, less the unknown chunk.
            Bytes expected = withUnknown;
            // Skips the outer header of 6 bytes, then the first entry: its header 6, flags 4, name
            // length 4, the 7 letters of "big.bin", byte count 4 and 200000 bytes of data. That
            // gives 200031, where the unknown chunk begins; it takes 10 bytes, a header of 6 and a
            // number of 4.
            const size_t unknownAt = 6 + (6 + 4 + 4 + 7 + 4 + 200000);
            expected.erase(expected.begin() + static_cast<long>(unknownAt),
                           expected.begin() + static_cast<long>(unknownAt + 10));
            // A chunk's length leaves out its own 6-byte header and stands after the 2-byte id, so
            // it has to be corrected once the 10 bytes are gone.
            const u32 length = static_cast<u32>(expected.size() - 6);
            std::memcpy(expected.data() + 2, &length, 4);
            EXPECT_EQ(w.bytes(), expected);
        }
    }
}

TEST(EmbeddedFiles, RecordedFilesAreAddedFromTheirSourcePaths) {
    const std::string path = std::string(QS_BINARY_DIR) + "/records_embed_source.bin";
    {
        // The inner scope closes the stream, so the text is on disk before the file is read.
        std::ofstream out(path, std::ios::binary);
        out << "texture bytes";
    }
    MemoryWriter w;
    w->addFileToEmbed("tex/a.png", path.c_str(), EOEK_TEXTURE);
    // This name is already among the entries added below, so the kept bytes win over the recorded
    // path, which need not exist.
    w->addFileToEmbed("kept.png", "unused", EOEK_TEXTURE);
    w->addFileToEmbed("missing.png", "/no/such/file/anywhere.png", EOEK_TEXTURE);

    COrvelEmbeddedFiles files;
    files.add("kept.png", EOEK_TEXTURE, "abc", 3);
    // Of the three recorded files one is added: the second has a name that is already there, and
    // the third cannot be opened and is left out without stopping the rest. The new entry comes
    // after the kept one, at index 1.
    EXPECT_EQ(files.addRecordedFiles(w.writer.get(), nullptr), 1u);
    ASSERT_EQ(files.getCount(), 2u);
    Bytes bytes;
    EXPECT_TRUE(files.getBytes(1, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "texture bytes");
    EXPECT_TRUE(files.getBytes(0, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
    std::remove(path.c_str());
}
