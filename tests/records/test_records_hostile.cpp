// Hostile record input: counts and lengths beyond their chunks, deep nesting, every truncation
// and random corruption of a document made of embedded files and a node tree.
#include <random>

#include "../document/alloc_tracking.h"
#include "COrvelEmbeddedFiles.h"
#include "COrvelMaterialRecord.h"
#include "RecordsTestKit.h"

using namespace qs_records;

namespace {

// Header, embedded files (a texture and a sound), then a node tree with a registered node
// holding materials, behaviours and a mesh node with buffers of two vertex formats.
Bytes sampleDocument() {
    const COrvelTypeTable table = makeTestTable();
    Scene scene;
    scene.root()->setName("Scene");
    auto node = RefPtr<CTestNode>::adopt(new CTestNode(scene.root(), scene.manager.get(), 1, core::vector3df(1, 2, 3)));
    node->setName("node");
    node->Tag = "payload";
    node->Materials.resize(2);
    node->Materials[0].TextureLayer[0].Texture = scene.texture("tex");
    auto behaviour = RefPtr<CTestBehaviour>::adopt(new CTestBehaviour(nullptr, nullptr));
    node->addAnimator(behaviour.get());
    auto mesh = RefPtr<CTestMeshNode>::adopt(new CTestMeshNode(node.get(), scene.manager.get(), 2, core::vector3df()));
    mesh->StoredMaterials = true;
    mesh->Mesh = RefPtr<SMesh>::adopt(new SMesh());
    auto a = RefPtr<SMeshBuffer>::adopt(new SMeshBuffer());
    auto b = RefPtr<SMeshBufferTangents>::adopt(new SMeshBufferTangents());
    for (u16 i = 0; i < 3; ++i) {
        a->Vertices.push_back(vertexFrom(i));
        b->Vertices.push_back(video::S3DVertexTangents(vertexFrom(i)));
        a->Indices.push_back(i);
        // These indices run 2, 1, 0 while the first buffer's run 0, 1, 2, so the two buffers
        // differ in index order as well as in vertex format.
        b->Indices.push_back(static_cast<u16>(2 - i));
    }
    mesh->Mesh->addMeshBuffer(a.get());
    mesh->Mesh->addMeshBuffer(b.get());

    MemoryWriter w;
    w->setKeepNames(true);
    w->writeHeader();
    COrvelEmbeddedFiles files;
    // The count test searches the written bytes for this name followed by the size 6. Changing
    // either one here means changing its pattern too.
    files.add("tex", EOEK_TEXTURE, testImage().data(), 6);
    files.add("sound.wav", EOEK_SOUND, "RIFF....", 8);
    // The files are written ahead of the node tree. load() takes chunks in file order, so the
    // texture has been read by the time the node whose material uses it is built.
    files.write(w.writer.get());
    w->beginChunk(EOC_NODE_TREE);
    COrvelNodeRecord(&table).writeNode(w.writer.get(), scene.root(), scene.manager.get());
    w->endChunk();
    return w.bytes();
}

// Takes the place of the sound engine: it reports no source as already present, and adds up the
// sizes it is offered without touching the data.
class CCountingSink : public IOrvelSoundSourceSink {
public:
    bool hasSoundSource(const c8*) override { return false; }
    void addSoundSourceFromMemory(const void*, u32 size, const c8*) override { Bytes += size; }
    u32 Bytes = 0;
};

struct LoadResult {
    u32 embedded = 0;
    u32 nodes = 0;
    bool atEnd = false;
};

// Counts the descendants and leaves out the node passed in. For the sample, the root has one child
// that has one child, giving 1 + (1 + 0) = 2.
u32 countNodes(ISceneNode* node) {
    u32 n = 0;
    for (u32 i = 0; i < node->getChildren().size(); ++i)
        n += 1 + countNodes(node->getChildren()[i]);
    return n;
}

// Reads a document of the sample's shape the way the document loader does.
LoadResult load(const Bytes& bytes, const COrvelTypeTable& table) {
    Scene scene;
    CCountingSink sounds;
    SOrvelEmbeddingServices services;
    services.Driver = scene.driver.get();
    services.MeshCache = scene.manager->getMeshCache();
    services.Sounds = &sounds;
    COrvelEmbeddedFiles files;
    MemoryReader r(bytes);
    LoadResult result;
    // When the header is refused no chunk is read, and atEnd then depends on where readHeader()
    // left the reader. The truncation test expects it to be at the end in that case too.
    if (r->readHeader()) {
        while (!r->isAtEnd()) {
            const u16 id = r->readChunkHeader();
            // Fetched before a record reader runs, so the seek below returns to this chunk's
            // boundary wherever that reader stopped. The same seek steps over chunks whose id
            // neither branch handles.
            const long end = r->getChunkEnd();
            if (id == EOC_EMBEDDED_FILES)
                files.read(r.reader.get(), services);
            else if (id == EOC_NODE_TREE)
                COrvelNodeRecord(&table).readNodeTree(r.reader.get(), scene.root(), scene.manager.get());
            r->seek(end);
        }
    }
    result.embedded = files.getCount();
    result.nodes = countNodes(scene.root());
    result.atEnd = r->isAtEnd();
    return result;
}

// Overwrites four bytes in place, in the machine's byte order. The caller must keep at + 4 within
// the array.
void patchU32(Bytes& bytes, size_t at, u32 value) { std::memcpy(bytes.data() + at, &value, 4); }

size_t find(const Bytes& bytes, const Bytes& pattern, size_t from = 0) {
    const auto it = std::search(bytes.begin() + static_cast<long>(from), bytes.end(), pattern.begin(), pattern.end());
    return it == bytes.end() ? std::string::npos : static_cast<size_t>(it - bytes.begin());
}

} // namespace

// Sets the baseline for the tests below: two embedded files (texture and sound) and two nodes (the
// registered node and the mesh node under it). The truncation test uses the same numbers as upper
// limits.
TEST(RecordsHostile, TheSampleLoadsWhole) {
    const LoadResult full = load(sampleDocument(), makeTestTable());
    EXPECT_EQ(full.embedded, 2u);
    EXPECT_EQ(full.nodes, 2u);
    EXPECT_TRUE(full.atEnd);
}

TEST(RecordsHostile, CountsBeyondTheirChunkAllocateNothingLarge) {
    const COrvelTypeTable table = makeTestTable();
    const Bytes doc = sampleDocument();
    // The pattern starts with the name's 32-bit count, low byte first, so the offset found is that
    // of the count itself and can be patched directly.
    const Bytes nodeName = {4, 0, 0, 0, 'n', 'o', 'd', 'e'};
    const Bytes textureEntry = {3, 0, 0, 0, 't', 'e', 'x', 6, 0, 0, 0};

    struct Case {
        const char* what;
        size_t at; // offset of the u32 to patch
        u32 value;
    };
    const size_t nameAt = find(doc, nodeName);
    // Skips the four count bytes and the three letters of the name, 4 + 3 = 7, to land on the file
    // size.
    const size_t sizeAt = find(doc, textureEntry) + 7;
    // A chunk header is a 16-bit id followed by a 32-bit length, so the length starts two bytes
    // after the id.
    const size_t treeAt = find(doc, Bytes{EOC_NODE_TREE, 0}) + 2;
    ASSERT_NE(nameAt, std::string::npos);
    // A failed search gives npos, and adding 7 wraps around to 6. Comparing with npos + 7 catches
    // that, where comparing with npos would not.
    ASSERT_NE(sizeAt, std::string::npos + 7);
    // 100000000 lies below 100 MiB (104857600), so a fixed cap of that size would let it through.
    // It has to be measured against what the chunk holds. The values near 2^32 also turn negative
    // if taken as signed.
    const Case cases[] = {
        {"node name count", nameAt, 0x7FFFFFF0u},
        {"node name count within 100 MiB", nameAt, 100000000u},
        {"embedded file size", sizeAt, 0xFFFFFFF0u},
        {"node tree length", treeAt, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = doc;
        patchU32(bad, c.at, c.value);
        // Tracking starts after the copy is made and patched, so what it measures comes from
        // load() and not from the test's own array.
        qs_test::startAllocationTracking();
        const LoadResult result = load(bad, table);
        const size_t largest = qs_test::stopAllocationTracking();
        EXPECT_LT(largest, 1u << 20);
        EXPECT_TRUE(result.atEnd);
    }
}

TEST(RecordsHostile, VertexChunkLongerThanTheFileIsCut) {
    MemoryWriter w;
    w->beginChunk(EOC_MESH_BUFFER);
    w->writeBox(core::aabbox3df());
    w->beginChunk(EOC_VERTICES_STANDARD);
    // 72 bytes are two standard vertices of 36 bytes, which is where the expected vertex count at
    // the end comes from.
    w->writeBytes(Bytes(72, 1).data(), 72);
    w->endChunk();
    w->endChunk();
    Bytes bad = w.bytes();
    patchU32(bad, 2, 0xFFFFFFF0u);      // buffer chunk length
    // The inner length follows the outer header (2 + 4 bytes), the box of six floats (24) and the
    // inner id (2), so it sits at offset 32.
    patchU32(bad, 6 + 24 + 2, 0x40000000u); // vertex chunk length
    qs_test::startAllocationTracking();
    ChunkReader r(bad);
    RefPtr<IMeshBuffer> buffer = RefPtr<IMeshBuffer>::adopt(COrvelMeshRecord::readMeshBuffer(r.reader.get(), nullptr));
    EXPECT_LT(qs_test::stopAllocationTracking(), 1u << 16);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->getVertexCount(), 2u);
}

TEST(RecordsHostile, DeepNestingIsCut) {
    // 5000 node records inside one another, each of a registered kind with an empty payload.
    const COrvelTypeTable table = makeTestTable();
    MemoryWriter w;
    for (int i = 0; i < 5000; ++i) {
        // This chunk stays open at the end of the pass, so the next record is written inside it.
        // The payload is closed each time, and the loop below closes the 5000 node chunks.
        w->beginChunk(EOC_NODE);
        writeCommon(w, TEST_PLAIN_TYPE, i, "");
        w->beginChunk(EOC_NODE_PAYLOAD);
        w->writeInt(i);
        w->endChunk();
    }
    for (int i = 0; i < 5000; ++i)
        w->endChunk();
    Scene scene;
    ChunkReader r(w.bytes());
    // Reading starts at depth 0, so the levels 0 to ORVEL_MAX_NODE_DEPTH each yield a node, one
    // more than the constant. Deeper records are passed over, yet the reader must still finish at
    // the end.
    COrvelNodeRecord(&table).readNode(r.reader.get(), scene.root(), scene.manager.get(), 0);
    EXPECT_TRUE(r->isAtEnd());
    EXPECT_EQ(countNodes(scene.root()), ORVEL_MAX_NODE_DEPTH + 1); // the outermost record and the levels inside it
}

TEST(RecordsHostile, EveryTruncationLoadsWhatItHolds) {
    const COrvelTypeTable table = makeTestTable();
    const Bytes doc = sampleDocument();
    for (size_t size = 0; size < doc.size(); ++size) {
        const LoadResult result = load(Bytes(doc.begin(), doc.begin() + static_cast<long>(size)), table);
        EXPECT_TRUE(result.atEnd) << size;
        EXPECT_LE(result.embedded, 2u) << size;
        EXPECT_LE(result.nodes, 2u) << size;
    }
}

TEST(RecordsHostile, RandomCorruptionLoadsWithoutFault) {
    const COrvelTypeTable table = makeTestTable();
    const Bytes doc = sampleDocument();
    // The fixed seed makes the sequence repeatable, so the round number printed by a failure
    // identifies the same damaged bytes on the next run.
    std::mt19937 random(4711);
    for (int round = 0; round < 1500; ++round) {
        Bytes bad = doc;
        const int flips = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < flips; ++i) {
            // Offsets start after the header, because damage there could get the whole document
            // refused before any record is read. One offset may be drawn twice, so fewer bytes
            // than flips can change.
            const size_t at = ORVEL_HEADER_SIZE + random() % (bad.size() - ORVEL_HEADER_SIZE);
            // About a third of the writes are forced to 0xFF, which makes very large counts and
            // lengths more frequent than uniform bytes would.
            bad[at] = static_cast<u8>(random() % 3 == 0 ? 0xFF : random());
        }
        const LoadResult result = load(bad, table);
        // The counts are not checked, since a flipped byte may legitimately alter what is found.
        // What must hold is that reading reaches the end.
        EXPECT_TRUE(result.atEnd) << round;
    }
}
