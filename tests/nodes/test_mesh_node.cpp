// Document mesh node: payload round trips and bad payloads, materials by ownership and read-only
// mode, pass registration and pass-filtered drawing, attributes and cloning.
#include <gtest/gtest.h>

#include "COrvelMeshSceneNode.h"
#include "COrvelMetaDataEntryRoomMesh.h"
#include "NodeTestKit.h"

using namespace krx;
using namespace krx::scene;
using namespace qs_test;

namespace {

// Exercises a mesh node whose materials come from different places: from the buffers when it owns
// the mesh or is in read-only mode, and from its own copies when the mesh is shared. Materials
// decide the passes a node registers in and which buffers a render call draws, so the tests alter
// them and compare registrations and driver calls. Payload, attribute and clone tests then check
// that flags, mesh and metadata survive a copy. Drawing goes through a helper that sets the pass
// by hand, in place of a full scene draw.
class MeshNodeTest : public ::testing::Test {
protected:
    RefPtr<video::CRecordingDriver> driver = adoptRef(createFlagDriver());
    // Needs the driver above to be constructed first, since it is given its pointer.
    PassSceneManager manager{driver.get()};

    // A node owning a mesh of a solid standard buffer and a transparent tangents buffer.
    RefPtr<COrvelMeshSceneNode> makeOwningNode() {
        auto node = adoptRef(new COrvelMeshSceneNode(nullptr, nullptr, &manager, 7));
        auto solid = makeQuad<video::S3DVertex>(0, video::EMT_SOLID);
        auto transparent = makeQuad<video::S3DVertexTangents>(5, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
        // The mesh handle is a temporary and the buffer handles end with the function, so this
        // works because the node takes its own reference. The two vertex formats and materials
        // make the buffers differ in both storage and pass.
        node->setOwnedMesh(makeMesh({solid.get(), transparent.get()}).get());
        return node;
    }

    // Renders in the given pass and returns the calls of that render alone. Lower-level
    // drawPrimitives calls are left out so that expectations stay at one entry per mesh buffer;
    // rfind from position 0 tests the start of the call.
    std::vector<std::string> drawIn(COrvelMeshSceneNode* node, s32 pass) {
        driver->clearCalls();
        manager.Pass = pass;
        node->render();
        std::vector<std::string> calls;
        for (const std::string& call : driver->Calls)
            if (call.rfind("drawPrimitives", 0) != 0)
                calls.push_back(call);
        return calls;
    }
};

TEST_F(MeshNodeTest, PayloadRoundTripKeepsEveryField) {
    auto node = makeOwningNode();
    // Set by hand to a box unlike the quads' own, so that a box recomputed from the loaded mesh
    // would not match.
    node->setBoundingBox(core::aabbox3df(core::vector3df(-2, -3, -4), core::vector3df(5, 6, 7)));
    node->setReadOnlyMaterials(true);
    node->setExtraFlag(false);
    node->setCollision(false);
    node->setOccludesLight(false);
    node->setMeshTag("c:/models/room.obj");
    // Read-only mode is already on, yet this write lands in the buffer of the owned mesh and is
    // therefore stored; the copy returns 12.5 below.
    node->getMaterial(0).Shininess = 12.5f;

    const Bytes bytes = writePayloadChunk(node.get());
    auto copy = adoptRef(new COrvelMeshSceneNode(nullptr, nullptr, &manager));
    readPayloadChunk(bytes, copy.get());

    EXPECT_EQ(copy->getBoundingBox(), node->getBoundingBox());
    EXPECT_TRUE(copy->isReadOnlyMaterials());
    EXPECT_FALSE(copy->getExtraFlag());
    EXPECT_FALSE(copy->getCollision());
    EXPECT_FALSE(copy->getOccludesLight());
    EXPECT_STREQ(copy->getMeshTag().charData(), "c:/models/room.obj");
    // Fatal if missing, because the loop below follows the mesh pointer into its buffers.
    ASSERT_NE(copy->getOwnedMesh(), nullptr);
    EXPECT_EQ(copy->getMesh(), copy->getOwnedMesh());
    ASSERT_EQ(copy->getMaterialCount(), 2u);
    for (u32 i = 0; i < 2; ++i) {
        const IMeshBuffer* a = node->getMesh()->getMeshBuffer(i);
        const IMeshBuffer* b = copy->getMesh()->getMeshBuffer(i);
        EXPECT_EQ(b->getVertexType(), a->getVertexType());
        EXPECT_EQ(b->getVertexCount(), a->getVertexCount());
        EXPECT_EQ(b->getIndexCount(), a->getIndexCount());
        EXPECT_TRUE(b->getMaterial() == a->getMaterial()) << "buffer " << i;
    }
    EXPECT_EQ(copy->getMaterial(0).Shininess, 12.5f);

    // Written again, the payload is byte for byte the same.
    EXPECT_EQ(writePayloadChunk(copy.get()), bytes);
}

TEST_F(MeshNodeTest, PayloadWithoutMeshChunkLeavesNoMeshAndSkipsUnknownChunks) {
    MemoryWriter out;
    out->beginChunk(EOC_NODE_PAYLOAD);
    out->writeBox(core::aabbox3df(core::vector3df(1, 2, 3), core::vector3df(4, 5, 6)));
    // Writes true, false, true, false, which are read back in this order as read-only, extra flag,
    // collision and occludes light. Swapping two neighbours in the reader would flip the
    // expectations.
    for (int i = 0; i < 4; ++i)
        out->writeBool(i % 2 == 0);
    // An unknown chunk placed before the file name: the reader has to step over its contents by
    // length, or the tag behind it would not be found.
    out->beginChunk(99);
    out->writeUInt(0xDEADBEEF);
    out->endChunk();
    out->beginChunk(EOC_MESH_FILE_NAME);
    out->writeString("tag");
    out->endChunk();
    out->endChunk();

    auto node = adoptRef(new COrvelMeshSceneNode(nullptr, nullptr, &manager));
    readPayloadChunk(out.bytes(), node.get());
    EXPECT_EQ(node->getMesh(), nullptr);
    EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(core::vector3df(1, 2, 3), core::vector3df(4, 5, 6)));
    EXPECT_TRUE(node->isReadOnlyMaterials());
    EXPECT_FALSE(node->getExtraFlag());
    EXPECT_TRUE(node->getCollision());
    EXPECT_FALSE(node->getOccludesLight());
    EXPECT_STREQ(node->getMeshTag().charData(), "tag");
    // Without a mesh, render returns before touching the driver, not even setting a transform.
    EXPECT_TRUE(drawIn(node.get(), ESNRP_SOLID).empty());
}

TEST_F(MeshNodeTest, TruncatedPayloadsDoNotCrash) {
    auto node = makeOwningNode();
    node->setMeshTag("tag");
    forEveryTruncation(writePayloadChunk(node.get()), [&](const Bytes& bytes) {
        auto copy = adoptRef(new COrvelMeshSceneNode(nullptr, nullptr, &manager));
        readPayloadChunk(bytes, copy.get());
        manager.Pass = ESNRP_SOLID;
        // Registering and rendering go on to use whatever was loaded, so a mesh cut off halfway
        // has to be fit to draw or absent, not merely read without failing.
        copy->registerForRendering();
        copy->render();
    });
}

TEST_F(MeshNodeTest, SolidAndTransparentBuffersRegisterTwiceAndDrawOncePerPass) {
    auto node = makeOwningNode();
    node->registerForRendering();
    ASSERT_EQ(manager.Registered.size(), 2u);
    EXPECT_EQ(manager.Registered[0].second, ESNRP_SOLID);
    EXPECT_EQ(manager.Registered[1].second, ESNRP_TRANSPARENT);

    // The node is enrolled twice, so render must filter by the current pass: type 0 is the solid
    // buffer and 13 the transparent one. Without the filter both buffers would be drawn in both
    // passes.
    EXPECT_EQ(drawIn(node.get(), ESNRP_SOLID),
              (std::vector<std::string>{"setTransform world", "setMaterial type 0", "drawMeshBuffer 2 triangles",
                                        "setTransform world"}));
    EXPECT_EQ(drawIn(node.get(), ESNRP_TRANSPARENT),
              (std::vector<std::string>{"setTransform world", "setMaterial type 13", "drawMeshBuffer 2 triangles",
                                        "setTransform world"}));
    EXPECT_EQ(node->getPassCount(), 2);
}

TEST_F(MeshNodeTest, MaterialsFollowOwnershipAndReadOnlyMode) {
    auto solid = makeQuad<video::S3DVertex>(0, video::EMT_SOLID);
    auto mesh = makeMesh({solid.get()});
    auto node = adoptRef(new COrvelMeshSceneNode(mesh.get(), nullptr, &manager));

    // Shared mesh: the node's own copy is drawn and may change.
    EXPECT_TRUE(node->hasStoredMaterials() == false);
    // Changes the node's copy only. The buffer stays solid, yet registration follows the copy and
    // enrols in the transparent pass alone.
    node->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
    EXPECT_EQ(solid->Material.MaterialType, video::EMT_SOLID);
    node->registerForRendering();
    ASSERT_EQ(manager.Registered.size(), 1u);
    EXPECT_EQ(manager.Registered[0].second, ESNRP_TRANSPARENT);

    // Read-only: changes to the material handed out have no effect on drawing.
    node->setReadOnlyMaterials(true);
    EXPECT_TRUE(node->hasStoredMaterials());
    node->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
    // Entry 1 follows the world transform. The solid type comes from the mesh's buffer, so the
    // write above went to a material that drawing ignores.
    EXPECT_EQ(drawIn(node.get(), ESNRP_SOLID)[1], "setMaterial type 0");

    // setMesh(null) keeps the mesh; owning a mesh makes its buffers' materials the node's.
    node->setMesh(nullptr);
    EXPECT_EQ(node->getMesh(), mesh.get());
    auto owned = makeOwningNode();
    EXPECT_FALSE(owned->hasStoredMaterials());
    owned->getMaterial(1).Shininess = 3.0f;
    // With an owned mesh the node hands out the buffer's own material, so a change through either
    // is seen by both.
    EXPECT_EQ(owned->getMesh()->getMeshBuffer(1)->getMaterial().Shininess, 3.0f);
    EXPECT_EQ(owned->getMaterialCount(), 2u);
    // Giving up ownership drops the mesh and its materials; turning it on again creates a new,
    // empty mesh instead of bringing the old one back.
    owned->makeMeshOwned(false);
    EXPECT_EQ(owned->getMesh(), nullptr);
    EXPECT_EQ(owned->getMaterialCount(), 0u);
    owned->makeMeshOwned(true);
    ASSERT_NE(owned->getOwnedMesh(), nullptr);
    EXPECT_EQ(owned->getMesh()->getMeshBufferCount(), 0u);
}

TEST_F(MeshNodeTest, AttributesByName) {
    auto node = makeOwningNode();
    node->setName("floor");
    node->setOccludesLight(false);
    auto attributes = adoptRef(new io::CAttributes());
    node->writeAttributes(attributes.get());
    const std::vector<std::string> expected = {"Name", "Position", "Rotation", "Scale", "Visible", "Collision",
                                               "OccludesLight"};
    ASSERT_EQ(attributes->getAttributeCount(), static_cast<s32>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(attributes->getAttributeName(static_cast<s32>(i)), expected[i]);
    EXPECT_FALSE(attributes->getAsBool("OccludesLight"));

    attributes->setBool("Collision", false);
    attributes->setBool("OccludesLight", true);
    attributes->setVector3d("Position", core::vector3df(1, 2, 3));
    node->readAttributes(attributes.get());
    EXPECT_FALSE(node->getCollision());
    EXPECT_TRUE(node->getOccludesLight());
    // Reading attributes refreshes the absolute transform too, so the new position counts without
    // a separate update.
    EXPECT_EQ(node->getAbsoluteTransformation().getTranslation(), core::vector3df(1, 2, 3));

    io::SAttributeReadWriteOptions engine;
    // Selects the engine's attribute set, which describes the mesh and material mode and leaves
    // out the document's collision flag.
    engine.Flags = io::EARWF_ENGINE_SET;
    auto engineSet = adoptRef(new io::CAttributes());
    node->writeAttributes(engineSet.get(), &engine);
    EXPECT_TRUE(engineSet->existsAttribute("Id"));
    EXPECT_TRUE(engineSet->existsAttribute("Mesh"));
    EXPECT_TRUE(engineSet->existsAttribute("ReadOnlyMaterials"));
    EXPECT_FALSE(engineSet->existsAttribute("Collision"));
}

TEST_F(MeshNodeTest, CloneCopiesOwnedMeshFlagsAndMetadata) {
    auto node = makeOwningNode();
    node->setCollision(false);
    node->setExtraFlag(false);
    node->setMeshTag("tag");
    auto entry = adoptRef(new COrvelMetaDataEntryRoomMesh());
    entry->setValue(4.0f);
    node->addMetaDataEntry(entry.get());

    // No parent is given, so nothing else holds the clone and the handle adopts its creation
    // reference.
    auto copy = adoptRef(static_cast<COrvelMeshSceneNode*>(node->clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getId(), 7);
    EXPECT_FALSE(copy->getCollision());
    EXPECT_FALSE(copy->getExtraFlag());
    ASSERT_NE(copy->getOwnedMesh(), nullptr);
    // The mesh is duplicated, not shared; otherwise editing a material of the copy would change
    // the original as well.
    EXPECT_NE(copy->getOwnedMesh(), node->getOwnedMesh());
    EXPECT_EQ(copy->getMaterialCount(), 2u);
    // Comparing payloads covers the box, the remaining flags, the tag and the mesh contents in one
    // step. Metadata is checked separately below.
    EXPECT_EQ(writePayloadChunk(copy.get()), writePayloadChunk(node.get()));
    ASSERT_EQ(copy->getMetaDataEntryCount(), 1u);
    // A separate entry with the same value 4, so later changes to one node's metadata do not reach
    // the other.
    EXPECT_NE(copy->getMetaDataEntry(0), entry.get());
    EXPECT_EQ(static_cast<COrvelMetaDataEntryRoomMesh*>(copy->getMetaDataEntry(0))->getValue(), 4.0f);
}

} // namespace
