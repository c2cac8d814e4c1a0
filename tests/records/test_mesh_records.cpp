// Static mesh records: buffers of the three vertex formats with every vertex field, indices,
// materials and boxes through writer and reader; hand-made buffers for chunk order, competing
// vertex chunks, missing vertices, odd index chunks and indices beyond the vertices.
#include "COrvelMaterialRecord.h"
#include "RecordsTestKit.h"

using namespace qs_records;

namespace {

template <class T> RefPtr<CMeshBuffer<T>> makeBuffer(const std::vector<T>& vertices, std::vector<u16> indices, s32 type) {
    auto buffer = RefPtr<CMeshBuffer<T>>::adopt(new CMeshBuffer<T>());
    for (const T& v : vertices)
        buffer->Vertices.push_back(v);
    for (u16 i : indices)
        buffer->Indices.push_back(i);
    // The box is computed once the vertices are in, since it is derived from them and is later
    // compared with the stored one.
    buffer->recomputeBoundingBox();
    buffer->Material.MaterialType = type;
    // The type also goes into the low byte of the colour, so type 17 gives 0xFF000011. Buffers
    // that exchange their materials are then told apart by two fields.
    buffer->Material.DiffuseColor = video::SColor(0xFF000000u + static_cast<u32>(type));
    return buffer;
}

// The ASSERT macros need a function returning void and leave only this helper, so the calling test
// goes on to its next buffer after a failure.
template <class T> void expectSameBuffer(const IMeshBuffer* read, const CMeshBuffer<T>* source) {
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getVertexType(), T::getType());
    // The cast is valid only because the vertex type was checked just above; with another format
    // it would read the vertices with the wrong size.
    const auto* typed = static_cast<const CMeshBuffer<T>*>(read);
    ASSERT_EQ(typed->Vertices.size(), source->Vertices.size());
    for (u32 i = 0; i < source->Vertices.size(); ++i)
        EXPECT_TRUE(typed->Vertices[i] == source->Vertices[i]) << "vertex " << i;
    EXPECT_TRUE(typed->Indices == source->Indices);
    EXPECT_EQ(typed->BoundingBox.MinEdge, source->BoundingBox.MinEdge);
    EXPECT_EQ(typed->BoundingBox.MaxEdge, source->BoundingBox.MaxEdge);
    EXPECT_TRUE(typed->Material == source->Material);
}

// A mesh buffer chunk built from the given sub-chunks (id and raw content), after a box.
Bytes bufferChunk(const std::vector<std::pair<u16, Bytes>>& chunks) {
    MemoryWriter w;
    w->beginChunk(EOC_MESH_BUFFER);
    // This box is fixed and does not depend on the vertices in the chunks, so a test can tell a
    // box taken from the record from one computed anew.
    w->writeBox(core::aabbox3df(-1, -2, -3, 1, 2, 3));
    for (const auto& [id, content] : chunks) {
        w->beginChunk(id);
        w->writeBytes(content.data(), static_cast<u32>(content.size()));
        w->endChunk();
    }
    w->endChunk();
    return w.bytes();
}

template <class T> Bytes rawBytes(const std::vector<T>& items) {
    // The items are copied as they lie in memory, which is also how the record is expected to hold
    // them: three 16-bit indices give 6 bytes with no count in front.
    const auto* p = reinterpret_cast<const u8*>(items.data());
    return Bytes(p, p + items.size() * sizeof(T));
}

RefPtr<IMeshBuffer> readBuffer(const Bytes& bytes) {
    ChunkReader r(bytes);
    EXPECT_EQ(r.id, EOC_MESH_BUFFER);
    // The result may be null when the chunk has no usable vertices, so callers must check it
    // before use.
    RefPtr<IMeshBuffer> buffer = RefPtr<IMeshBuffer>::adopt(COrvelMeshRecord::readMeshBuffer(r.reader.get(), nullptr));
    // Even when no buffer results, reading must end at the end of the chunk, or the next chunk of
    // a mesh would be read from the wrong place.
    EXPECT_EQ(r->getPos(), static_cast<long>(bytes.size()));
    return buffer;
}

} // namespace

TEST(MeshRecord, BuffersOfAllThreeVertexFormatsSurviveARoundTrip) {
    std::vector<video::S3DVertex> standard;
    std::vector<video::S3DVertex2TCoords> twoCoords;
    std::vector<video::S3DVertexTangents> tangents;
    for (u32 i = 0; i < 4; ++i) {
        // The half keeps the values exact in binary, and the offsets 10 and 20 below give each
        // format its own vertices, so mixed-up buffers cannot look equal.
        const f32 s = static_cast<f32>(i) + 0.5f;
        standard.push_back(vertexFrom(s));
        twoCoords.emplace_back(vertexFrom(s + 10));
        twoCoords.back().TCoords2 = core::vector2df(s * 3, -s);
        tangents.emplace_back(vertexFrom(s + 20));
        tangents.back().Tangent = core::vector3df(s, -s, s * 4);
        tangents.back().Binormal = core::vector3df(-s * 5, s * 6, 0.75f);
    }
    // The three buffers have six, three and no indices, so the empty list is part of the round
    // trip as well.
    auto a = makeBuffer(standard, {0, 1, 2, 0, 2, 3}, 1);
    auto b = makeBuffer(twoCoords, {3, 2, 1}, 2);
    auto c = makeBuffer(tangents, {}, 17);

    SMesh mesh;
    mesh.addMeshBuffer(a.get());
    mesh.addMeshBuffer(b.get());
    mesh.addMeshBuffer(c.get());
    mesh.recomputeBoundingBox();

    MemoryWriter w;
    // The caller opens and closes the chunk because writeMesh writes only the content. In the same
    // way, the header has already been read when readMesh is called.
    w->beginChunk(EOC_MESH);
    COrvelMeshRecord::writeMesh(w.writer.get(), &mesh);
    w->endChunk();

    // Box, three buffer chunks: box, material, indices, vertices.
    const u32 materialBytes = 4 + 16 + 12 + 9 + 4 * (4 + 3 + 2);
    // Each chunk header takes 6 bytes and each box 24. A material with empty layer names takes 41
    // + 4 * 9 = 77. The buffers come to 281, 307 and 365 bytes, and with 30 for the mesh header
    // and box the total is 983. The third buffer still pays 6 bytes for an index chunk without
    // content.
    const u32 expected = 6 + 24 + (6 + 24 + 6 + materialBytes + 6 + 12 + 6 + 4 * 36) +
                         (6 + 24 + 6 + materialBytes + 6 + 6 + 6 + 4 * 44) + (6 + 24 + 6 + materialBytes + 6 + 6 + 4 * 60);
    EXPECT_EQ(w.bytes().size(), expected);

    ChunkReader r(w.bytes());
    ASSERT_EQ(r.id, EOC_MESH);
    RefPtr<SMesh> read = RefPtr<SMesh>::adopt(COrvelMeshRecord::readMesh(r.reader.get(), nullptr));
    EXPECT_TRUE(r->isAtEnd());
    ASSERT_EQ(read->getMeshBufferCount(), 3u);
    EXPECT_EQ(read->BoundingBox.MinEdge, mesh.BoundingBox.MinEdge);
    EXPECT_EQ(read->BoundingBox.MaxEdge, mesh.BoundingBox.MaxEdge);
    expectSameBuffer(read->getMeshBuffer(0), a.get());
    expectSameBuffer(read->getMeshBuffer(1), b.get());
    expectSameBuffer(read->getMeshBuffer(2), c.get());

    // Writing the read mesh again compares the complete record, including anything the field
    // checks above do not look at.
    MemoryWriter again;
    again->beginChunk(EOC_MESH);
    COrvelMeshRecord::writeMesh(again.writer.get(), read.get());
    again->endChunk();
    EXPECT_EQ(again.bytes(), w.bytes());
}

TEST(MeshRecord, HandMadeBuffers) {
    const std::vector<video::S3DVertex> three = {vertexFrom(1), vertexFrom(2), vertexFrom(3)};
    std::vector<video::S3DVertexTangents> tangentVertices;
    // The tangent vertices are built from the same three vertices, so the position check below
    // holds for either format.
    for (const video::S3DVertex& v : three)
        tangentVertices.emplace_back(v);
    const Bytes standardChunk = rawBytes(three);
    const Bytes tangentChunk = rawBytes(tangentVertices);
    const Bytes indices = rawBytes(std::vector<u16>{2, 1, 0});
    Bytes oddIndices = rawBytes(std::vector<u16>{0, 1});
    // The content is now 5 bytes: two whole indices and half of a third, which the reader must
    // drop.
    oddIndices.push_back(0x7F);

    struct Case {
        const char* what;
        std::vector<std::pair<u16, Bytes>> chunks;
        s32 vertexType; // -1: no buffer
        std::vector<u16> indices;
    };
    // In the case with both vertex formats the tangent chunk comes first and still loses, so the
    // format decides and not the order. For indices the order does decide: the first chunk stays
    // and the later {0} is ignored. With three vertices the valid indices are 0 to 2, so a single
    // 3 empties the whole list instead of removing one entry.
    const Case cases[] = {
        {"indices before vertices", {{EOC_INDICES, indices}, {EOC_VERTICES_STANDARD, standardChunk}}, 0, {2, 1, 0}},
        {"indices after vertices", {{EOC_VERTICES_STANDARD, standardChunk}, {EOC_INDICES, indices}}, 0, {2, 1, 0}},
        {"standard wins over tangents",
         {{EOC_VERTICES_TANGENTS, tangentChunk}, {EOC_VERTICES_STANDARD, standardChunk}, {EOC_INDICES, indices}},
         0,
         {2, 1, 0}},
        {"tangents alone", {{EOC_VERTICES_TANGENTS, tangentChunk}}, 2, {}},
        {"only the first index chunk counts",
         {{EOC_INDICES, indices}, {EOC_INDICES, rawBytes(std::vector<u16>{0})}, {EOC_VERTICES_STANDARD, standardChunk}},
         0,
         {2, 1, 0}},
        {"odd index chunk", {{EOC_VERTICES_STANDARD, standardChunk}, {EOC_INDICES, oddIndices}}, 0, {0, 1}},
        {"unknown chunks skipped", {{99, Bytes(5, 1)}, {EOC_VERTICES_STANDARD, standardChunk}}, 0, {}},
        {"index beyond the vertices",
         {{EOC_VERTICES_STANDARD, standardChunk}, {EOC_INDICES, rawBytes(std::vector<u16>{0, 1, 3})}},
         0,
         {}},
        {"no vertices", {{EOC_INDICES, indices}, {EOC_MATERIAL, Bytes()}}, -1, {}},
    };
    for (const Case& c : cases) {
        // The trace adds the case name to each failure, including those raised inside readBuffer.
        SCOPED_TRACE(c.what);
        const RefPtr<IMeshBuffer> buffer = readBuffer(bufferChunk(c.chunks));
        // This case has to leave the loop here, because the checks that follow dereference the
        // buffer.
        if (c.vertexType < 0) {
            EXPECT_EQ(buffer, nullptr);
            continue;
        }
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->getVertexType(), c.vertexType);
        EXPECT_EQ(buffer->getVertexCount(), 3u);
        // The last vertex is checked because its place depends on the vertex size, which differs
        // between the standard and the tangent format.
        EXPECT_EQ(buffer->getPosition(2), three[2].Pos);
        // This is the corner written by bufferChunk, so the stored box is used.
        EXPECT_EQ(buffer->getBoundingBox().MaxEdge, core::vector3df(1, 2, 3));
        // Equal counts are asserted first, so the loop cannot read past the indices that were
        // read.
        ASSERT_EQ(buffer->getIndexCount(), c.indices.size());
        for (u32 i = 0; i < c.indices.size(); ++i)
            EXPECT_EQ(buffer->getIndices()[i], c.indices[i]);
    }
}

TEST(MeshRecord, MeshKeepsOnlyBuffersWithVertices) {
    MemoryWriter w;
    w->beginChunk(EOC_MESH);
    w->writeBox(core::aabbox3df(0, 0, 0, 5, 5, 5));
    w->beginChunk(EOC_MESH_BUFFER); // no vertices
    w->writeBox(core::aabbox3df());
    w->endChunk();
    w->beginChunk(77); // unknown
    w->writeUInt(1);
    w->endChunk();
    // Type 3 differs from the default material, which makes the left-out material visible after
    // reading.
    auto buffer = makeBuffer(std::vector<video::S3DVertex>{vertexFrom(1)}, {0, 0, 0}, 3);
    w->beginChunk(EOC_MESH_BUFFER);
    // The last argument leaves out the material chunk, so the buffer that is read keeps the
    // default type instead of 3.
    COrvelMeshRecord::writeMeshBuffer(w.writer.get(), buffer.get(), false);
    w->endChunk();
    w->endChunk();

    ChunkReader r(w.bytes());
    RefPtr<SMesh> mesh = RefPtr<SMesh>::adopt(COrvelMeshRecord::readMesh(r.reader.get(), nullptr));
    // Of the three chunks after the box only the last one counts: the buffer without vertices and
    // the unknown chunk are passed over without ending the read.
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    EXPECT_EQ(mesh->getMeshBuffer(0)->getVertexCount(), 1u);
    EXPECT_EQ(mesh->getMeshBuffer(0)->getMaterial().MaterialType, video::EMT_SOLID); // written without
    // The mesh box also comes from the record, although a single vertex could not span it.
    EXPECT_EQ(mesh->getBoundingBox().MaxEdge, core::vector3df(5, 5, 5));
    EXPECT_TRUE(r->isAtEnd());
}
