// Animated mesh records: writing a built mesh, reading it back into an equal skinned mesh, byte
// for byte round trips (also through a document's embedded files), parents by index and
// damaged records.
#include <gtest/gtest.h>

#include "COrvelAnimatedMeshRecord.h"
#include "COrvelDocument.h"
#include "COrvelMemoryWriteFile.h"
#include "CharacterKit.h"
#include "EOrvelChunkIds.h"
#include "IMeshCache.h"

using namespace krx;
using namespace qs_test;

namespace {

// Turns skinned meshes into record bytes and back in memory, expecting a mesh that was read to
// write exactly the bytes it came from. recordOf and readRecord are the two directions that the
// tests combine, while jointRecord lays out joint chunks by hand to get parent indices of its own
// choosing. Because unknown chunks, stray bytes and cut records must come out again unchanged, a
// mesh has to carry along what the reader could not interpret. The last test sends a record
// through a whole document, whose load puts the mesh into the scene manager's cache.
Bytes recordOf(const scene::ISkinnedMesh* mesh) {
    MemoryWriter out;
    scene::COrvelAnimatedMeshRecord::write(out.writer.get(), mesh);
    return out.bytes();
}

// The full byte count is passed as the record's size, so trailing bytes belong to the record too.
// The reader is gone on return, so the mesh must not depend on it; adoptRef takes over the
// reference that read returns.
RefPtr<scene::CSkinnedMesh> readRecord(const Bytes& bytes) {
    MemoryReader in(bytes);
    return adoptRef(scene::COrvelAnimatedMeshRecord::read(in.reader.get(), static_cast<u32>(bytes.size()), nullptr));
}

// A record by hand: reserved, speed, then joints named J0.. with the given parent indices.
Bytes jointRecord(std::initializer_list<s32> parents) {
    MemoryWriter out;
    out->writeUInt(0);
    out->writeFloat(25.f);
    int index = 0;
    for (s32 parent : parents) {
        out->beginChunk(scene::EOC_JOINT);
        out->writeString(("J" + std::to_string(index++)).c_str());
        out->writeMatrix(core::matrix4());
        out->writeMatrix(core::matrix4());
        // Written as given, without a range check, so that a test can name a joint that does not
        // exist.
        out->writeInt(parent);
        // Five empty lists, one 32-bit count each: the last 20 bytes of the joint, which the
        // damaged count test finds by stepping back from the end.
        for (int list = 0; list < 5; ++list)
            out->writeInt(0);
        out->endChunk();
    }
    return out.bytes();
}

} // namespace

TEST(AnimatedMeshRecord, BuiltMeshReadsBackEqualAndWritesTheSameBytes) {
    RefPtr<scene::CSkinnedMesh> built = makeWalkerMesh();
    const Bytes first = recordOf(built.get());
    RefPtr<scene::CSkinnedMesh> read = readRecord(first);
    ASSERT_TRUE(read);
    EXPECT_EQ(recordOf(read.get()), first);
    EXPECT_EQ(read->getAnimationSpeed(), 10.f);
    ASSERT_EQ(read->getJointCount(), 2u);
    EXPECT_STREQ(read->getJointName(1), "B");
    EXPECT_EQ(read->getAllJoints()[1]->Parent, read->getAllJoints()[0]);
    EXPECT_EQ(read->getAllJoints()[0]->PositionKeys.size(), 3u);
    EXPECT_EQ(read->getAllJoints()[1]->RotationKeys.size(), 2u);
    ASSERT_EQ(read->getNamedAnimationRangeCount(), 3u);
    EXPECT_EQ(read->getNamedAnimationRange(1)->Name, "walk");
    EXPECT_EQ(read->getNamedAnimationRange(1)->Speed, 20.f);
    EXPECT_EQ(read->getFrameCount(), 30u);
    ASSERT_EQ(read->getMeshBufferCount(), 1u);
    EXPECT_EQ(read->getMeshBuffer(0)->getVertexCount(), 3u);
    EXPECT_EQ(read->getMeshBuffer(0)->getIndexCount(), 3u);
    // Both meshes must be posed at the same frame first, since the comparison reads the skinned
    // vertex positions in their buffers.
    read->getMeshAt(5.f);
    built->getMeshAt(5.f);
    EXPECT_EQ(read->getSkinBuffer(0)->vertex(1).Pos, built->getSkinBuffer(0)->vertex(1).Pos);
}

TEST(AnimatedMeshRecord, ParentIndexOutsideTheJointsReadMakesARoot) {
    // Index 7 is beyond the five joints, so J2 becomes a root beside J0, which makes two roots.
    // Index 3 in J4 is valid because J3 has been read by then.
    RefPtr<scene::CSkinnedMesh> mesh = readRecord(jointRecord({-1, 0, 7, 1, 3}));
    const core::array<scene::ISkinnedMesh::SJoint*>& joints = mesh->getAllJoints();
    ASSERT_EQ(joints.size(), 5u);
    EXPECT_EQ(joints[0]->Parent, nullptr);
    EXPECT_EQ(joints[1]->Parent, joints[0]);
    EXPECT_EQ(joints[2]->Parent, nullptr);
    EXPECT_EQ(joints[3]->Parent, joints[1]);
    EXPECT_EQ(joints[4]->Parent, joints[3]) << "a later index may name only earlier joints";
    EXPECT_EQ(mesh->getRootJoints().size(), 2u);
}

TEST(AnimatedMeshRecord, UnknownChunksAndOddBytesStillRoundTrip) {
    Bytes bytes = recordOf(makeWalkerMesh().get());
    MemoryWriter extra;
    // An id the reader does not know, placed after the mesh's own chunks; its content must be kept
    // as raw bytes to be written again.
    extra->beginChunk(77);
    extra->writeUInt(0xDEADBEEF);
    extra->endChunk();
    bytes.insert(bytes.end(), extra.bytes().begin(), extra.bytes().end());
    bytes.push_back(0x42); // a stray byte after the last chunk
    EXPECT_EQ(recordOf(readRecord(bytes).get()), bytes);
}

TEST(AnimatedMeshRecord, DamagedRecordsReadWithoutOverrunsAndWriteBackAsRead) {
    const Bytes whole = recordOf(makeWalkerMesh().get());
    // The first 64 lengths are tried one by one, the rest in steps of 7, which moves the cut
    // through the fields at changing offsets and keeps the run short. Length 0 is included: even
    // an empty record must give a mesh.
    for (size_t n = 0; n < whole.size(); n += (n < 64 ? 1 : 7)) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(n));
        RefPtr<scene::CSkinnedMesh> mesh = readRecord(cut);
        ASSERT_TRUE(mesh);
        // Posing comes before writing, so this also shows that skinning a partial mesh leaves the
        // bytes to be saved alone.
        mesh->getMeshAt(3.f);
        EXPECT_EQ(recordOf(mesh.get()), cut);
    }
    // Counts far beyond the record.
    Bytes hostile = jointRecord({-1});
    // Only the first of the five counts is overwritten. It becomes 0x7F7F7F7F, or 2139062143,
    // which is positive even as a signed number, so a check for negative counts would not stop it.
    // The joint itself must still be there.
    const size_t counts = hostile.size() - 20;
    for (size_t i = 0; i < 4; ++i)
        hostile[counts + i] = 0x7F;
    RefPtr<scene::CSkinnedMesh> mesh = readRecord(hostile);
    EXPECT_EQ(mesh->getJointCount(), 1u);
    EXPECT_EQ(recordOf(mesh.get()), hostile);
}

TEST(AnimatedMeshRecord, EmbeddedMeshesAreReadIntoTheCacheAndSavedByteForByte) {
    NullScene scene;
    const Bytes record = recordOf(makeWalkerMesh().get());
    auto document = adoptRef(new scene::COrvelDocument());
    document->getEmbeddedFiles().add("walker.anm", scene::EOEK_ANIMATED_MESH, record.data(),
                                     static_cast<u32>(record.size()));
    auto first = adoptRef(new io::COrvelMemoryWriteFile());
    ASSERT_TRUE(document->save(first.get()));

    // The first document needed no services to store the bytes; this one gets the scene manager
    // whose mesh cache the load fills.
    scene::SOrvelDocumentServices services;
    services.SceneManager = scene.Manager.get();
    auto loaded = adoptRef(new scene::COrvelDocument(services));
    MemoryReader in(first->getBytes());
    ASSERT_EQ(loaded->load(in.file.get()), scene::EOLR_LOADED);
    scene::IAnimatedMesh* cached = scene.Manager->getMeshCache()->getMeshByName("walker.anm");
    ASSERT_TRUE(cached);
    ASSERT_EQ(cached->getMeshType(), scene::EAMT_SKINNED);
    // The type check above stops the test before this cast could give null for another kind of
    // mesh.
    EXPECT_EQ(dynamic_cast<scene::ISkinnedMesh*>(cached)->getJointCount(), 2u);
    auto second = adoptRef(new io::COrvelMemoryWriteFile());
    ASSERT_TRUE(loaded->save(second.get()));
    // Reading the record into a mesh must not change the embedded bytes that are saved.
    EXPECT_EQ(second->getBytes(), first->getBytes());
}
