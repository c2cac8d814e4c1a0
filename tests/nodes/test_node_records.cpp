// The node kinds inside whole node records: a tree of a mesh node with its own mesh and
// metadata, a mesh node with stored materials, a sky box and a camera is written and read back
// through the document's record reader with a table of these kinds.
#include <gtest/gtest.h>

#include "CEmptySceneNode.h"
#include "COrvelCameraSceneNode.h"
#include "COrvelMetaDataEntryRoomMesh.h"
#include "COrvelNodeRecord.h"
#include "COrvelSkyBoxSceneNode.h"
#include "COrvelTypeTable.h"
#include "NodeTestKit.h"

using namespace krx;
using namespace krx::scene;
using namespace qs_test;

namespace {

// Wraps a node and all below it in one EOC_NODE_TREE chunk and returns the bytes, header included.
// The test builds a tree under an empty root, writes it, reads it into a second empty root and
// checks kinds, order and values there. Writing the second tree again must give equal bytes. The
// type table is filled with the three node kinds before any record is read, and the same table
// serves writing and reading.
Bytes writeTree(const COrvelNodeRecord& records, ISceneNode* root, ISceneManager* manager) {
    MemoryWriter out;
    // The metadata has to be switched on here, as the test expects the mesh node's entry to come
    // back.
    out->setWriteMetadata(true);
    out->beginChunk(EOC_NODE_TREE);
    records.writeNode(out.writer.get(), root, manager);
    out->endChunk();
    return out.bytes();
}

TEST(NodeRecords, TreeOfMeshSkyAndCameraRoundTrips) {
    RefPtr<video::CRecordingDriver> driver = adoptRef(createFlagDriver());
    PassSceneManager manager(driver.get());
    COrvelTypeTable table;
    table.registerNodeKind(COrvelMeshSceneNode::getDocumentKind());
    table.registerNodeKind(COrvelSkyBoxSceneNode::getDocumentKind());
    table.registerNodeKind(COrvelCameraSceneNode::getDocumentKind());
    const COrvelNodeRecord records(&table);

    auto root = adoptRef(new CEmptySceneNode(nullptr, &manager));
    auto* owning = new COrvelMeshSceneNode(nullptr, root.get(), &manager, 1, core::vector3df(1, 2, 3));
    // The parent given to the constructor holds the node from here on, so the raw pointer stays
    // usable as long as root lives. The same goes for the other nodes below.
    owning->releaseReference();
    auto quad = makeQuad<video::S3DVertex2TCoords>(0, video::EMT_LIGHTMAP);
    owning->setOwnedMesh(makeMesh({quad.get()}).get());
    owning->setCollision(false);
    auto entry = adoptRef(new COrvelMetaDataEntryRoomMesh());
    entry->setGridSize(2, 2);
    owning->addMetaDataEntry(entry.get());

    // A node without a mesh, placed one level deeper than its siblings; after reading it must
    // still have zero materials.
    auto* bare = new COrvelMeshSceneNode(nullptr, owning, &manager, 2);
    bare->releaseReference();
    auto* sky = new COrvelSkyBoxSceneNode(root.get(), &manager, 3);
    sky->releaseReference();
    auto* camera = new COrvelCameraSceneNode(root.get(), &manager, 4, core::vector3df(0, 5, 0));
    camera->releaseReference();
    camera->setActive(true);
    camera->setFarValue(500.0f);

    const Bytes bytes = writeTree(records, root.get(), &manager);

    auto readRoot = adoptRef(new CEmptySceneNode(nullptr, &manager));
    {
        MemoryReader in(bytes);
        ASSERT_EQ(in->readChunkHeader(), EOC_NODE_TREE);
        records.readNodeTree(in.reader.get(), readRoot.get(), &manager);
    }
    // Three, not four: the node with id 2 hangs below the mesh node. The children keep the order
    // in which they were attached.
    ASSERT_EQ(readRoot->getChildren().size(), 3u);
    auto* mesh = dynamic_cast<COrvelMeshSceneNode*>(readRoot->getChildren()[0]);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_FALSE(mesh->getCollision());
    ASSERT_NE(mesh->getOwnedMesh(), nullptr);
    // The vertex type must survive too, or the second set of texture coordinates would be lost.
    EXPECT_EQ(mesh->getMesh()->getMeshBuffer(0)->getVertexType(), video::EVT_2TCOORDS);
    EXPECT_EQ(mesh->getMaterial(0).MaterialType, video::EMT_LIGHTMAP);
    ASSERT_EQ(mesh->getMetaDataEntryCount(), 1u);
    ASSERT_EQ(mesh->getChildren().size(), 1u);
    EXPECT_EQ(mesh->getChildren()[0]->getId(), 2);
    EXPECT_EQ(mesh->getChildren()[0]->getMaterialCount(), 0u);

    auto* readSky = dynamic_cast<COrvelSkyBoxSceneNode*>(readRoot->getChildren()[1]);
    ASSERT_NE(readSky, nullptr);
    EXPECT_EQ(readSky->getMaterialCount(), 6u);
    auto* readCamera = dynamic_cast<COrvelCameraSceneNode*>(readRoot->getChildren()[2]);
    ASSERT_NE(readCamera, nullptr);
    EXPECT_TRUE(readCamera->isActive());
    EXPECT_EQ(readCamera->getFarValue(), 500.0f);
    EXPECT_EQ(readCamera->getPosition(), core::vector3df(0, 5, 0));

    EXPECT_EQ(writeTree(records, readRoot.get(), &manager), bytes);

    // Each cut gets a fresh root, so nothing from a shorter part is left when the next is read.
    forEveryTruncation(bytes, [&](const Bytes& part) {
        auto partial = adoptRef(new CEmptySceneNode(nullptr, &manager));
        MemoryReader in(part);
        in->readChunkHeader();
        records.readNodeTree(in.reader.get(), partial.get(), &manager);
    });
}

} // namespace
