// Meshes: vertex layouts, mesh buffer boxes, appending, hints and change counters, mesh and
// animated mesh ownership and queries, and the mesh cache.
#include <gtest/gtest.h>

#include "CMeshBuffer.h"
#include "CMeshCache.h"
#include "CMeshManipulator.h"
#include "RefPtr.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"

using namespace krx;
using namespace krx::scene;
using core::vector3df;

namespace {

// Sets the position alone; every other field keeps what the default constructor gives it.
video::S3DVertex vertexAt(f32 x, f32 y, f32 z) {
    video::S3DVertex v;
    v.Pos = vector3df(x, y, z);
    return v;
}

// Ties the compile-time size of a vertex type to the type tag its buffer reports at run time. The
// two must agree, because code holding untyped vertices picks its cast from the tag.
template <class T> void expectVertexFormat(u32 size, video::E_VERTEX_TYPE type) {
    EXPECT_EQ(sizeof(T), size);
    RefPtr<CMeshBuffer<T>> buffer = adoptRef(new CMeshBuffer<T>());
    EXPECT_EQ(buffer->getVertexType(), type);
    EXPECT_EQ(buffer->getIndexType(), EIT_16BIT);
}

} // namespace

TEST(MeshBuffer, VertexFormatsHaveTheirSizesAndTypes) {
    expectVertexFormat<video::S3DVertex>(36, video::EVT_STANDARD);
    // The second texture coordinate pair, two floats, adds 8 bytes to the standard 36.
    expectVertexFormat<video::S3DVertex2TCoords>(44, video::EVT_2TCOORDS);
    expectVertexFormat<video::S3DVertexTangents>(60, video::EVT_TANGENTS);
}

TEST(MeshBuffer, BoundingBoxDefaultsAndRecalculation) {
    // adoptRef takes over the reference the new object starts with, so the count is 1 here and the
    // buffer is freed when the RefPtr goes.
    RefPtr<SMeshBuffer> buffer = adoptRef(new SMeshBuffer());
    EXPECT_TRUE(buffer->getBoundingBox().MinEdge.equals(vector3df(-1, -1, -1)));
    EXPECT_TRUE(buffer->getBoundingBox().MaxEdge.equals(vector3df(1, 1, 1)));

    // With no vertices, recomputing collapses the default box to the origin; it does not leave the
    // -1 to 1 cube in place.
    buffer->recomputeBoundingBox();
    EXPECT_TRUE(buffer->getBoundingBox().MinEdge.equals(vector3df(0, 0, 0)));
    EXPECT_TRUE(buffer->getBoundingBox().MaxEdge.equals(vector3df(0, 0, 0)));

    // Far from the origin: the box starts at the first vertex, not at the old box.
    buffer->Vertices.push_back(vertexAt(10, 20, 30));
    buffer->Vertices.push_back(vertexAt(12, 18, 35));
    buffer->recomputeBoundingBox();
    // Each axis is bounded on its own: X and Z take their minimum from the first vertex, Y takes
    // 18 from the second.
    EXPECT_TRUE(buffer->getBoundingBox().MinEdge.equals(vector3df(10, 18, 30)));
    EXPECT_TRUE(buffer->getBoundingBox().MaxEdge.equals(vector3df(12, 20, 35)));
}

TEST(MeshBuffer, AppendShiftsIndicesAndGrowsTheBox) {
    RefPtr<SMeshBuffer> buffer = adoptRef(new SMeshBuffer());
    for (int i = 0; i < 4; ++i)
        buffer->Vertices.push_back(vertexAt(static_cast<f32>(i), 0, 0));
    // Brings the box to (0, 0, 0)..(3, 0, 0) before the append, so that the default cube has no
    // part in the result checked below.
    buffer->recomputeBoundingBox();

    const video::S3DVertex more[3] = {vertexAt(0, 5, 0), vertexAt(0, 0, -7), vertexAt(1, 1, 1)};
    const u16 indices[3] = {0, 1, 2};
    // The incoming indices count from the first appended vertex. Four vertices are already
    // present, so 0, 1, 2 must be stored as 4, 5, 6.
    buffer->append(more, 3, indices, 3);
    ASSERT_EQ(buffer->getVertexCount(), 7u);
    ASSERT_EQ(buffer->getIndexCount(), 3u);
    EXPECT_EQ(buffer->getIndices()[0], 4);
    EXPECT_EQ(buffer->getIndices()[1], 5);
    EXPECT_EQ(buffer->getIndices()[2], 6);
    EXPECT_TRUE(buffer->getBoundingBox().MinEdge.equals(vector3df(0, 0, -7)));
    // X keeps 3 from the older vertices, while Y takes 5 and Z takes 1 from the new ones, so the
    // box has to cover both sets.
    EXPECT_TRUE(buffer->getBoundingBox().MaxEdge.equals(vector3df(3, 5, 1)));

    // The buffer's own array is not appended to itself; appending another buffer does nothing.
    buffer->append(buffer->getVertices(), buffer->getVertexCount(), buffer->getIndices(), 3);
    buffer->appendBuffer(buffer.get());
    EXPECT_EQ(buffer->getVertexCount(), 7u);
    EXPECT_EQ(buffer->getIndexCount(), 3u);

    // Index 5 is the second appended vertex, at 4 + 1.
    EXPECT_TRUE(buffer->getPosition(5).equals(vector3df(0, 0, -7)));
    // An index beyond the count yields a harmless scratch value.
    EXPECT_TRUE(buffer->getPosition(100).equals(vector3df(0, 0, 0)));
    // 7 equals the vertex count, which makes it the first index out of range.
    EXPECT_TRUE(buffer->getNormal(7).equals(vector3df(0, 0, 0)));
}

TEST(MeshBuffer, MappingHintsAndChangeCounters) {
    RefPtr<SMeshBufferTangents> buffer = adoptRef(new SMeshBufferTangents());
    // Counters start at 1, so each value below is 1 plus the number of setDirty calls that named
    // that half of the buffer.
    EXPECT_EQ(buffer->getVertexChangeCount(), 1u);
    EXPECT_EQ(buffer->getIndexChangeCount(), 1u);
    EXPECT_EQ(buffer->getVertexMappingHint(), EHM_NEVER);

    // The second argument selects which hint changes; the vertex hint must stay as it was.
    buffer->setMappingHint(EHM_STATIC, EBT_INDEX);
    EXPECT_EQ(buffer->getVertexMappingHint(), EHM_NEVER);
    EXPECT_EQ(buffer->getIndexMappingHint(), EHM_STATIC);
    buffer->setMappingHint(EHM_STREAM, EBT_VERTEX_AND_INDEX);
    EXPECT_EQ(buffer->getVertexMappingHint(), EHM_STREAM);
    EXPECT_EQ(buffer->getIndexMappingHint(), EHM_STREAM);

    buffer->setDirty(EBT_VERTEX_AND_INDEX);
    EXPECT_EQ(buffer->getVertexChangeCount(), 2u);
    EXPECT_EQ(buffer->getIndexChangeCount(), 2u);
    buffer->setDirty(EBT_VERTEX);
    EXPECT_EQ(buffer->getVertexChangeCount(), 3u);
    EXPECT_EQ(buffer->getIndexChangeCount(), 2u);
}

TEST(Mesh, OwnsBuffersAndAnswersQueries) {
    // a and b keep equal default materials and c differs by its wireframe flag, which gives the
    // lookup by material both an ambiguous and a unique case.
    RefPtr<SMeshBuffer> a = adoptRef(new SMeshBuffer());
    RefPtr<SMeshBuffer> b = adoptRef(new SMeshBuffer());
    RefPtr<SMeshBuffer> c = adoptRef(new SMeshBuffer());
    c->getMaterial().Wireframe = true;
    a->Vertices.push_back(vertexAt(-5, 0, 0));
    b->Vertices.push_back(vertexAt(0, 9, 0));
    a->recomputeBoundingBox();
    b->recomputeBoundingBox();
    {
        // The mesh lives in an inner scope so that its destruction can be seen in the reference
        // count of a, which outlives it.
        RefPtr<SMesh> mesh = adoptRef(new SMesh());
        EXPECT_EQ(mesh->getMeshBuffer(0u), nullptr);
        EXPECT_EQ(mesh->getMeshBuffer(a->getMaterial()), nullptr);
        // A mesh without buffers also gets a box collapsed to the origin.
        mesh->recomputeBoundingBox();
        EXPECT_TRUE(mesh->getBoundingBox().MaxEdge.equals(vector3df(0, 0, 0)));

        mesh->addMeshBuffer(a.get());
        mesh->addMeshBuffer(b.get());
        mesh->addMeshBuffer(c.get());
        // A null buffer is ignored, so the count stays at 3.
        mesh->addMeshBuffer(nullptr);
        // One reference belongs to the test and one to the mesh.
        EXPECT_EQ(a->referenceCount(), 2);
        EXPECT_EQ(mesh->getMeshBufferCount(), 3u);
        EXPECT_EQ(mesh->getMeshBuffer(3u), nullptr);
        // Equal materials: the later buffer wins.
        EXPECT_EQ(mesh->getMeshBuffer(a->getMaterial()), b.get());
        EXPECT_EQ(mesh->getMeshBuffer(c->getMaterial()), c.get());

        // c has no vertices and still carries the default cube. Recomputing shrinks it to the
        // origin, which lies inside the span of a and b and so leaves the expected box unaffected.
        c->recomputeBoundingBox();
        mesh->recomputeBoundingBox();
        EXPECT_TRUE(mesh->getBoundingBox().MinEdge.equals(vector3df(-5, 0, 0)));
        EXPECT_TRUE(mesh->getBoundingBox().MaxEdge.equals(vector3df(0, 9, 0)));

        // The flag, the dirty mark and the hint are set on the mesh but read back from a, b and c
        // in turn, to show that the mesh passes them on to its buffers.
        mesh->setMaterialFlag(video::EMF_WIREFRAME, true);
        EXPECT_TRUE(a->getMaterial().Wireframe);
        mesh->setDirty(EBT_INDEX);
        // One setDirty call since construction takes the counter from 1 to 2.
        EXPECT_EQ(b->getIndexChangeCount(), 2u);
        mesh->setMappingHint(EHM_DYNAMIC, EBT_VERTEX);
        EXPECT_EQ(c->getVertexMappingHint(), EHM_DYNAMIC);
    }
    EXPECT_EQ(a->referenceCount(), 1);
}

TEST(AnimatedMesh, FramesQueriesAndEmptyMeshes) {
    RefPtr<SAnimatedMesh> empty = adoptRef(new SAnimatedMesh());
    EXPECT_EQ(empty->getFrameCount(), 0u);
    EXPECT_EQ(empty->getMesh(0), nullptr);
    EXPECT_EQ(empty->getMeshBufferCount(), 0u);
    EXPECT_EQ(empty->getMeshBuffer(0u), nullptr);
    EXPECT_EQ(empty->getMeshType(), EAMT_UNKNOWN);
    // There is no frame to forward to; the call only has to return.
    empty->setMaterialFlag(video::EMF_LIGHTING, false);

    RefPtr<SMeshBuffer> buffer = adoptRef(new SMeshBuffer());
    RefPtr<SMesh> frame0 = adoptRef(new SMesh());
    RefPtr<SMesh> frame1 = adoptRef(new SMesh());
    // frame1 stays without buffers, so the single buffer reported below can only come from frame0.
    frame0->addMeshBuffer(buffer.get());
    {
        // The constructor stores its mesh as frame 0, so the addMesh call that follows creates
        // frame 1.
        RefPtr<SAnimatedMesh> animated = adoptRef(new SAnimatedMesh(frame0.get(), EAMT_SKINNED));
        animated->addMesh(frame1.get());
        EXPECT_EQ(frame0->referenceCount(), 2);
        EXPECT_EQ(animated->getFrameCount(), 2u);
        // The first argument alone decides the frame here; the other three do not change the
        // result.
        EXPECT_EQ(animated->getMesh(1, 0, 5, 9), frame1.get());
        // 2 equals the frame count and -1 lies below the range; both give null and neither is
        // wrapped or clamped to a frame.
        EXPECT_EQ(animated->getMesh(2), nullptr);
        EXPECT_EQ(animated->getMesh(-1), nullptr);
        EXPECT_EQ(animated->getMeshBufferCount(), 1u);
        EXPECT_EQ(animated->getMeshBuffer(0u), buffer.get());
        EXPECT_EQ(animated->getMeshType(), EAMT_SKINNED);
        // Called without an argument, setDirty still covers the vertices, and it reaches the
        // buffer through the frame that holds it.
        animated->setDirty();
        EXPECT_EQ(buffer->getVertexChangeCount(), 2u);
    }
    EXPECT_EQ(frame0->referenceCount(), 1);
}

TEST(MeshCache, NamesLookupsAndOwnership) {
    RefPtr<SMesh> frame = adoptRef(new SMesh());
    RefPtr<SAnimatedMesh> first = adoptRef(new SAnimatedMesh(frame.get()));
    RefPtr<SAnimatedMesh> second = adoptRef(new SAnimatedMesh());
    RefPtr<CMeshCache> cache = adoptRef(new CMeshCache());

    cache->addMesh("level.mesh", first.get());
    cache->addMesh("other", second.get());
    // An entry needs both a name and a mesh. These two calls each lack one and add nothing, which
    // keeps the count at 2.
    cache->addMesh(nullptr, second.get());
    cache->addMesh("none", nullptr);
    EXPECT_EQ(cache->getMeshCount(), 2u);
    // The cache holds its own reference next to the one in the RefPtr.
    EXPECT_EQ(first->referenceCount(), 2);

    EXPECT_EQ(cache->getMeshByName("level.mesh"), first.get());
    // Names are compared with case.
    EXPECT_EQ(cache->getMeshByName("LEVEL.MESH"), nullptr);
    EXPECT_EQ(cache->getMeshByName(nullptr), nullptr);
    EXPECT_TRUE(cache->isMeshLoaded("other"));
    // A frame mesh is found through its animated mesh.
    EXPECT_STREQ(cache->getMeshName(frame.get()), "level.mesh");
    EXPECT_EQ(cache->getMeshIndex(second.get()), 1);
    EXPECT_EQ(cache->getMeshByIndex(2), nullptr);
    // The unsigned literal selects the overload that takes an index; 2 equals the count and is out
    // of range.
    EXPECT_EQ(cache->getMeshName(2u), nullptr);

    EXPECT_TRUE(cache->renameMesh(1u, "renamed"));
    // Renaming fails for an index without an entry, here 5 with two entries.
    EXPECT_FALSE(cache->renameMesh(5u, "x"));
    EXPECT_EQ(cache->getMeshByName("renamed"), second.get());

    // Given a frame mesh, the cache removes the whole animated mesh containing it and releases its
    // reference to first.
    cache->removeMesh(frame.get());
    EXPECT_EQ(cache->getMeshCount(), 1u);
    EXPECT_EQ(first->referenceCount(), 1);

    // Only the cache holds the third mesh: clearing unused meshes drops it.
    {
        // Leaving this scope drops the test's reference and leaves the cache as sole owner.
        RefPtr<SAnimatedMesh> temporary = adoptRef(new SAnimatedMesh());
        cache->addMesh("temporary", temporary.get());
    }
    EXPECT_EQ(cache->getMeshCount(), 2u);
    cache->clearUnusedMeshes();
    EXPECT_EQ(cache->getMeshCount(), 1u);
    // second survives the clearing because the test still holds it: one reference here, one in the
    // cache.
    EXPECT_EQ(second->referenceCount(), 2);
}

TEST(MeshManipulator, FlipsColoursCopiesAndCounts) {
    RefPtr<IMeshManipulator> manipulator = adoptRef(createMeshManipulator());
    EXPECT_EQ(manipulator->createMeshCopy(nullptr), nullptr);
    // A bare nullptr would fit both overloads, so the casts choose which one is tested.
    EXPECT_EQ(manipulator->getPolyCount(static_cast<IMesh*>(nullptr)), 0);
    EXPECT_EQ(manipulator->getPolyCount(static_cast<IAnimatedMesh*>(nullptr)), 0);
    manipulator->flipSurfaces(nullptr);
    manipulator->setVertexColors(nullptr, video::SColor(0));

    RefPtr<SMeshBuffer> standard = adoptRef(new SMeshBuffer());
    RefPtr<SMeshBufferLightMap> twoCoords = adoptRef(new SMeshBufferLightMap());
    for (int i = 0; i < 3; ++i) {
        standard->Vertices.push_back(vertexAt(static_cast<f32>(i), 0, 0));
        video::S3DVertex2TCoords v(vertexAt(0, static_cast<f32>(i), 0));
        v.Color = video::SColor(0x10203040);
        v.TCoords2 = core::vector2df(0.25f, 0.75f);
        twoCoords->Vertices.push_back(v);
    }
    // Two whole triangles and one stray index. The count rounds down, 7 / 3 = 2, and the other
    // buffer adds 1, which gives the 3 expected below.
    const u16 triangles[7] = {0, 1, 2, 2, 1, 0, 1};
    for (u16 index : triangles)
        standard->Indices.push_back(index);
    twoCoords->Indices.push_back(0);
    twoCoords->Indices.push_back(1);
    twoCoords->Indices.push_back(2);
    twoCoords->getMaterial().Wireframe = true;

    RefPtr<SMesh> mesh = adoptRef(new SMesh());
    mesh->addMeshBuffer(standard.get());
    mesh->addMeshBuffer(twoCoords.get());
    // The vertices only reach from 0 to 2. A box set by hand to 3 lets the check on the copy tell
    // a copied box from a recomputed one.
    mesh->setBoundingBox(core::aabbox3df(vector3df(-3, -3, -3), vector3df(3, 3, 3)));
    EXPECT_EQ(manipulator->getPolyCount(mesh.get()), 3);

    manipulator->flipSurfaces(mesh.get());
    // Flipping swaps the second and third index of each triangle: 0 1 2 becomes 0 2 1, and 2 1 0
    // becomes 2 0 1. The seventh index belongs to no triangle and stays.
    const u16 flipped[7] = {0, 2, 1, 2, 0, 1, 1};
    for (u32 i = 0; i < 7; ++i)
        EXPECT_EQ(standard->Indices[i], flipped[i]) << i;

    // Alpha reaches every format, stepping by each format's vertex size.
    manipulator->setVertexColorAlpha(mesh.get(), 0x80);
    // Only the top byte changes: 0x10203040 becomes 0x80203040. Vertex 2 starts at byte 88 in this
    // format; a stride of 36 would land at 72, inside vertex 1.
    EXPECT_EQ(twoCoords->Vertices[2].Color.color, 0x80203040u);
    EXPECT_EQ(twoCoords->Vertices[2].TCoords2.X, 0.25f);
    EXPECT_EQ(standard->Vertices[1].Color.getAlpha(), 0x80u);
    // Unlike the call above, this replaces the whole colour, alpha included.
    manipulator->setVertexColors(mesh.get(), video::SColor(0xFF00FF00));
    EXPECT_EQ(twoCoords->Vertices[1].Color.color, 0xFF00FF00u);

    // The returned copy comes with a reference for the caller, which adoptRef takes over. Its
    // buffers must be new objects that keep the vertex format, material and indices.
    RefPtr<SMesh> copy = adoptRef(manipulator->createMeshCopy(mesh.get()));
    ASSERT_EQ(copy->getMeshBufferCount(), 2u);
    EXPECT_NE(copy->getMeshBuffer(1u), twoCoords.get());
    EXPECT_EQ(copy->getMeshBuffer(1u)->getVertexType(), video::EVT_2TCOORDS);
    EXPECT_TRUE(copy->getMeshBuffer(1u)->getMaterial().Wireframe);
    EXPECT_EQ(copy->getMeshBuffer(0u)->getIndexCount(), 7u);
    // The cast relies on the type check above, since getVertices returns untyped memory.
    EXPECT_EQ(static_cast<const video::S3DVertex2TCoords*>(copy->getMeshBuffer(1u)->getVertices())[2].TCoords2.Y, 0.75f);
    EXPECT_TRUE(copy->getBoundingBox().MaxEdge.equals(vector3df(3, 3, 3)));
    // The new buffer belongs to the copied mesh alone; no creation reference is left over.
    EXPECT_EQ(copy->getMeshBuffer(0u)->referenceCount(), 1);

    RefPtr<IAnimatedMesh> animated = adoptRef(manipulator->createAnimatedMesh(mesh.get(), EAMT_SKINNED));
    EXPECT_EQ(animated->getMeshType(), EAMT_SKINNED);
    // The animated mesh wraps the given mesh itself as frame 0 and makes no copy.
    EXPECT_EQ(animated->getMesh(0), mesh.get());
    EXPECT_EQ(manipulator->getPolyCount(animated.get()), 3);
}
