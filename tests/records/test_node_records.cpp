// Node records: a tree of registered, engine and unknown kinds written and read back (common
// fields, payloads, materials, behaviours, children), byte-identical when written again; the
// root record; material chunks beyond the node's count; unknown behaviours; metadata; the
// writer's material rules; the document's fixed tables.
#include "CEmptySceneNode.h"
#include "COrvelMaterialRecord.h"
#include "RecordsTestKit.h"

using namespace qs_records;

namespace {

template <class T> T* childAs(ISceneNode* parent, u32 index) {
    // A null parent or an index past the end gives null, as does a child of another type below.
    // Tests can therefore assert on the result without checking the tree first.
    if (!parent || index >= parent->getChildren().size())
        return nullptr;
    return dynamic_cast<T*>(parent->getChildren()[index]);
}

Bytes writeTree(const COrvelTypeTable& table, Scene& scene, bool metadata = false) {
    MemoryWriter w;
    // Names are kept so that the texture path in the tree is written unchanged and the target
    // scene's driver can find it.
    w->setKeepNames(true);
    w->setWriteMetadata(metadata);
    // writeNode opens the chunk of the root itself, unlike the mesh writer, whose caller has to do
    // it.
    COrvelNodeRecord(&table).writeNode(w.writer.get(), scene.root(), scene.manager.get());
    return w.bytes();
}

// Reads a root record (the header of chunk 9 first) into scene.
void readTree(const COrvelTypeTable& table, Scene& scene, const Bytes& bytes, gui::ICursorControl* cursor = nullptr) {
    ChunkReader r(bytes);
    ASSERT_EQ(r.id, EOC_NODE);
    // The existing root is passed in: its record changes that node, and the nodes read from the
    // record are created below it.
    COrvelNodeRecord(&table, cursor).readNode(r.reader.get(), scene.root(), scene.manager.get(), 0);
    EXPECT_TRUE(r->isAtEnd());
}

// source scene: root "Scene" with
//   ftst "first" (id 7, two materials, behaviours 100, engine 7, 100)
//     fmsh "mesh" (owned mesh of two buffers, materials not its own)
//     fdyt "plain" (Number 42)
//   empt (engine kind, not in the table) holding ftst "orphan"
//   ftst "debug" marked as debug object (not written)
struct SourceTree {
    // The scene is held by reference and must outlive this object. Only the nodes that tests touch
    // later are kept as members; the others live on through the tree they are attached to.
    explicit SourceTree(Scene& s) : scene(s) {
        scene.root()->setName("Scene");
        // The ambient light belongs to the manager, but it is stored in the payload of the root
        // record.
        scene.manager->setAmbientLight(video::SColorf(0.2f, 0.3f, 0.4f, 1.f));

        first = RefPtr<CTestNode>::adopt(new CTestNode(scene.root(), scene.manager.get(), 7, core::vector3df(1, 2, 3)));
        first->setName("first");
        first->setRotation(core::vector3df(10, 20, 30));
        first->setScale(core::vector3df(2, 3, 4));
        first->setVisible(false);
        first->setAutomaticCulling(EAC_FRUSTUM_SPHERE);
        first->Value = 6.5f;
        first->Tag = "tag";
        // The number of materials travels in the node's payload, so the reader can size the array
        // before the material chunks arrive.
        first->Materials.resize(2);
        first->Materials[0].MaterialType = 12;
        first->Materials[1].Shininess = 9.f;
        first->Materials[1].TextureLayer[0].Texture = scene.texture("c:/tex/wood.png");
        for (u32 n : {1u, 2u}) {
            // The behaviour is created without a manager, so a manager found after reading must
            // have come from the reader.
            auto b = RefPtr<CTestBehaviour>::adopt(new CTestBehaviour(nullptr, nullptr));
            b->Vector = core::vector3df(static_cast<f32>(n), 0, -1);
            b->Number = n * 100;
            first->addAnimator(b.get());
            // The engine animator is added after the first behaviour, giving the order 100,
            // engine, 100. The reader has to skip the middle record and still find the one after
            // it.
            if (n == 1) {
                auto engine = RefPtr<CEngineAnimator>::adopt(new CEngineAnimator(ESNAT_CAMERA_FPS));
                first->addAnimator(engine.get());
            }
        }

        mesh = RefPtr<CTestMeshNode>::adopt(new CTestMeshNode(first.get(), scene.manager.get(), 8, core::vector3df(0, 0, 0)));
        mesh->setName("mesh");
        mesh->Mesh = RefPtr<SMesh>::adopt(new SMesh());
        // Each buffer gets its own type, 3 and then 4, so a material index can be matched to a
        // buffer after reading.
        for (s32 type : {3, 4}) {
            auto buffer = RefPtr<SMeshBuffer>::adopt(new SMeshBuffer());
            buffer->Vertices.push_back(vertexFrom(static_cast<f32>(type)));
            buffer->Indices.push_back(0);
            buffer->Material.MaterialType = type;
            buffer->recomputeBoundingBox();
            mesh->Mesh->addMeshBuffer(buffer.get());
        }
        mesh->Mesh->recomputeBoundingBox();

        plain = RefPtr<CTestPlainNode>::adopt(new CTestPlainNode(first.get(), scene.manager.get(), 9, core::vector3df(5, 5, 5)));
        plain->setName("plain");
        plain->Number = 42;

        // A node of this kind is written but cannot be created again, because the table has no
        // factory for it. Its child shows what happens to the nodes below such a record.
        auto empty = RefPtr<CEmptySceneNode>::adopt(new CEmptySceneNode(scene.root(), scene.manager.get(), 10));
        empty->setName("group");
        auto orphan = RefPtr<CTestNode>::adopt(new CTestNode(empty.get(), scene.manager.get(), 11, core::vector3df(0, 1, 0)));
        orphan->setName("orphan");

        auto debug = RefPtr<CTestNode>::adopt(new CTestNode(scene.root(), scene.manager.get(), 12, core::vector3df()));
        debug->setIsDebugObject(true);
    }
    Scene& scene;
    RefPtr<CTestNode> first;
    RefPtr<CTestMeshNode> mesh;
    RefPtr<CTestPlainNode> plain;
};

} // namespace

TEST(NodeRecord, TreeSurvivesARoundTrip) {
    const COrvelTypeTable table = makeTestTable();
    Scene source;
    SourceTree tree(source);
    const Bytes bytes = writeTree(table, source);

    Scene target;
    // Textures are looked up by name while the tree is read, so this one must be in the target's
    // driver beforehand; otherwise the layer would end up with null.
    target.texture("c:/tex/wood.png");
    readTree(table, target, bytes);
    ISceneNode* root = target.root();
    EXPECT_STREQ(root->getName(), "Scene");
    EXPECT_EQ(target.manager->getAmbientLight().g, 0.3f);

    // The records of "first" and the orphan (lifted from the skipped engine node) remain.
    ASSERT_EQ(root->getChildren().size(), 2u);
    // The debug node was the third child of the source root and left no record, which is why two
    // children remain.
    auto* first = childAs<CTestNode>(root, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getName(), "first");
    EXPECT_EQ(first->getId(), 7);
    EXPECT_EQ(first->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(first->getRotation(), core::vector3df(10, 20, 30));
    EXPECT_EQ(first->getScale(), core::vector3df(2, 3, 4));
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->getAutomaticCulling(), EAC_FRUSTUM_SPHERE);
    EXPECT_EQ(first->Value, 6.5f);
    EXPECT_STREQ(first->Tag.charData(), "tag");
    ASSERT_EQ(first->getMaterialCount(), 2u);
    EXPECT_EQ(first->Materials[0].MaterialType, 12);
    EXPECT_EQ(first->Materials[1].Shininess, 9.f);
    // The texture must belong to the target's driver, since the source scene has a driver of its
    // own.
    EXPECT_EQ(first->Materials[1].TextureLayer[0].Texture, target.driver->findTexture("c:/tex/wood.png"));

    // Behaviours: the two of type 100 in order; the engine one is gone.
    ASSERT_EQ(first->getAnimators().size(), 2u);
    for (u32 i = 0; i < 2; ++i) {
        auto* b = dynamic_cast<CTestBehaviour*>(first->getAnimators()[i]);
        ASSERT_NE(b, nullptr);
        // The numbers 100 and 200 show that the two behaviours kept their order around the dropped
        // one.
        EXPECT_EQ(b->Number, (i + 1) * 100);
        EXPECT_EQ(b->Vector, core::vector3df(static_cast<f32>(i + 1), 0, -1));
        EXPECT_EQ(b->Manager, target.manager.get());
    }

    ASSERT_EQ(first->getChildren().size(), 2u);
    auto* mesh = childAs<CTestMeshNode>(first, 0);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->Mesh, nullptr);
    ASSERT_EQ(mesh->Mesh->getMeshBufferCount(), 2u);
    // The node wrote no material chunks, so type 4 here comes from the material stored with the
    // second mesh buffer.
    EXPECT_EQ(mesh->getMaterial(1).MaterialType, 4);
    auto* plain = childAs<CTestPlainNode>(first, 1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Number, 42);
    EXPECT_EQ(plain->getPosition(), core::vector3df(5, 5, 5));

    // The orphan takes the place of its skipped parent and becomes a direct child of the root,
    // after "first".
    auto* orphan = childAs<CTestNode>(root, 1);
    ASSERT_NE(orphan, nullptr);
    EXPECT_STREQ(orphan->getName(), "orphan");

    // Written again, the tree gives the same bytes less the records that were not read.
    Scene expected;
    SourceTree again(expected);
    // Index 1 is the engine animator, which sits between the two behaviours and is not read back.
    again.first->removeAnimator(again.first->getAnimators()[1]);
    ISceneNode* group = expected.root()->getChildren()[1];
    // The orphan is moved before the group is detached, so only the group leaves the tree. It
    // lands behind the debug node, but since that one is not written, the records come out as
    // "first" and then "orphan", as in the target.
    expected.root()->addChild(group->getChildren()[0]);
    group->detach();
    EXPECT_EQ(writeTree(table, target), writeTree(table, expected));
}

TEST(NodeRecord, RootRecordSetsTheRootAndTheAmbientLight) {
    MemoryWriter w;
    w->beginChunk(EOC_NODE);
    SOrvelNodeCommon common;
    common.Name = "Level";
    common.Id = 55;
    common.Position = core::vector3df(9, 9, 9);
    common.Visible = false;
    common.AutomaticCulling = EAC_OFF;
    // The common fields stand directly behind the chunk header without a header of their own; the
    // payload and the other parts follow as chunks.
    common.write(w.writer.get());
    w->beginChunk(EOC_NODE_PAYLOAD);
    // For the root, the payload is the ambient colour alone.
    w->writeColorf(video::SColorf(0.2f, 0.2f, 0.2f, 1.f));
    w->endChunk();
    w->endChunk();

    Scene scene;
    readTree(makeTestTable(), scene, w.bytes());
    ISceneNode* root = scene.root();
    EXPECT_STREQ(root->getName(), "Level");
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(root->getAutomaticCulling(), EAC_OFF);
    // Id and position are present in the record but must leave the root untouched, while name,
    // visibility and culling are taken over.
    EXPECT_NE(root->getId(), 55);                               // not applied
    EXPECT_EQ(root->getPosition(), core::vector3df(0, 0, 0)); // not applied
    const video::SColorf ambient = scene.manager->getAmbientLight();
    EXPECT_EQ(ambient.r, 0.2f);
    EXPECT_EQ(ambient.b, 0.2f);
    EXPECT_EQ(ambient.a, 1.f);
}

TEST(NodeRecord, ChunksAfterThePayloadApplyInFileOrder) {
    // The materials differ only in their type, which serves as a mark to see which chunk reached
    // which slot.
    auto material = [](MemoryWriter& w, s32 type) {
        video::SMaterial m;
        m.MaterialType = type;
        w->beginChunk(EOC_MATERIAL);
        COrvelMaterialRecord::write(w.writer.get(), m);
        w->endChunk();
    };
    // All behaviours get the same content, whether the table knows the type or not, so skipping
    // one means passing over 16 bytes after the type. The number identifies the chunk in the
    // checks below.
    auto behaviour = [](MemoryWriter& w, u32 type, u32 number) {
        w->beginChunk(EOC_BEHAVIOUR);
        w->writeUInt(type);
        w->writeVector3(core::vector3df(1, 2, 3));
        w->writeUInt(number);
        w->endChunk();
    };

    MemoryWriter w;
    w->beginChunk(EOC_NODE);
    writeCommon(w, ESNT_UNKNOWN, -1, "Scene");
    w->beginChunk(EOC_NODE);
    writeCommon(w, TEST_NODE_TYPE, 1, "test");
    // This chunk uses up index 0 although the node has no materials yet, so the next one goes to
    // slot 1 and slot 0 keeps its default.
    material(w, 1); // before the payload: counted, not applied
    w->beginChunk(EOC_NODE_PAYLOAD);
    // The payload of the test node is its value, its tag and the number of its materials, here
    // two.
    w->writeFloat(1.f);
    w->writeString("t");
    w->writeUInt(2);
    w->endChunk();
    material(w, 2); // index 1: applied
    material(w, 3); // index 2: beyond the two materials
    // Of the five behaviours only numbers 3 and 5 have type 100, the one type in the table. The
    // others are skipped without stopping the read.
    behaviour(w, 105, 1); // a document type this table does not know
    behaviour(w, 7, 2);   // an engine type
    behaviour(w, 100, 3);
    behaviour(w, 999, 4);
    behaviour(w, 100, 5);
    // This node sits inside "test", which makes leaks visible: a behaviour passed on to the parent
    // would raise its count from two to three.
    w->beginChunk(EOC_NODE); // unknown kind: its materials and behaviours are dropped
    writeCommon(w, makeTypeCode("zzzz"), 2, "unknown");
    w->beginChunk(EOC_NODE_PAYLOAD);
    w->writeUInt(123);
    w->endChunk();
    material(w, 4);
    behaviour(w, 100, 6);
    // The child of the unknown node has a known kind, so it is read and attached to "test", the
    // nearest ancestor that exists.
    w->beginChunk(EOC_NODE);
    writeCommon(w, TEST_PLAIN_TYPE, 3, "lifted");
    w->beginChunk(EOC_NODE_PAYLOAD);
    w->writeInt(-8);
    w->endChunk();
    w->endChunk();
    w->endChunk();
    w->beginChunk(EOC_NODE);
    writeCommon(w, TEST_MESH_TYPE, 4, "mesh");
    // An empty payload must leave the node without a mesh.
    w->beginChunk(EOC_NODE_PAYLOAD);
    w->endChunk();
    w->beginChunk(EOC_METADATA);
    w->endChunk();
    // The second metadata chunk has to be passed over: the node may see only one.
    w->beginChunk(EOC_METADATA);
    w->endChunk();
    // The three closing calls end the mesh node, the test node and the root, in that order.
    w->endChunk();
    w->endChunk();
    w->endChunk();

    Scene scene;
    readTree(makeTestTable(), scene, w.bytes());
    auto* test = childAs<CTestNode>(scene.root(), 0);
    ASSERT_NE(test, nullptr);
    ASSERT_EQ(test->getMaterialCount(), 2u);
    // Slot 0 still has the default type, neither 1 from the early chunk nor 3 from the surplus
    // one.
    EXPECT_EQ(test->Materials[0].MaterialType, video::EMT_SOLID);
    EXPECT_EQ(test->Materials[1].MaterialType, 2);
    ASSERT_EQ(test->getAnimators().size(), 2u);
    EXPECT_EQ(static_cast<CTestBehaviour*>(test->getAnimators()[0])->Number, 3u);
    EXPECT_EQ(static_cast<CTestBehaviour*>(test->getAnimators()[1])->Number, 5u);

    // The lifted node comes before the mesh node, as its record comes first in the file.
    ASSERT_EQ(test->getChildren().size(), 2u);
    auto* lifted = childAs<CTestPlainNode>(test, 0);
    ASSERT_NE(lifted, nullptr);
    EXPECT_EQ(lifted->Number, -8);
    EXPECT_STREQ(lifted->getName(), "lifted");
    auto* mesh = childAs<CTestMeshNode>(test, 1);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->MetadataChunksRead, 1u);
    EXPECT_EQ(mesh->Mesh, nullptr);
}

TEST(NodeRecord, WriterStoresMaterialsAndMetadataByKind) {
    const COrvelTypeTable table = makeTestTable();
    auto countChunks = [](const Bytes& bytes, u16 wanted) {
        // Walks the record tree and counts chunks of one id.
        MemoryReader r(bytes);
        u32 count = 0;
        // The lambda calls itself for nested nodes, which needs a named std::function captured by
        // reference.
        std::function<void(long)> walk = [&](long end) {
            while (!r->isAtEnd() && r->getPos() < end) {
                const u16 id = r->readChunkHeader();
                // The end is kept in a local because the nested walk reads further headers before
                // this value is used for the seek.
                const long chunkEnd = r->getChunkEnd();
                count += id == wanted;
                // Only node chunks are entered. Materials inside the mesh buffers of a payload are
                // therefore not counted, which is what makes the expected counts below hold.
                if (id == EOC_NODE) {
                    // The common fields have no chunk header and must be read past, or the walk
                    // would take their bytes for one.
                    SOrvelNodeCommon::read(r.reader.get());
                    walk(chunkEnd);
                }
                // Seeking to the stored end skips content that was not entered and also corrects
                // the position after a nested walk.
                r->seek(chunkEnd);
            }
        };
        walk(static_cast<long>(bytes.size()));
        return count;
    };

    Scene scene;
    SourceTree tree(scene);
    // The mesh node's materials are not its own: only "first" writes materials (2).
    EXPECT_EQ(countChunks(writeTree(table, scene), EOC_MATERIAL), 2u);
    // Once the mesh node reports its materials as stored, its two are added to the two of "first".
    tree.mesh->StoredMaterials = true;
    EXPECT_EQ(countChunks(writeTree(table, scene), EOC_MATERIAL), 4u);
    EXPECT_EQ(countChunks(writeTree(table, scene), EOC_METADATA), 0u);
    // Metadata is written only when asked for, and then just one node of this tree has any.
    EXPECT_EQ(countChunks(writeTree(table, scene, true), EOC_METADATA), 1u);
    // Three behaviour chunks, the engine one as a bare type.
    EXPECT_EQ(countChunks(writeTree(table, scene), EOC_BEHAVIOUR), 3u);

    // A kind registered for a camera type stores no materials.
    COrvelTypeTable cameras = makeTestTable();
    // The kind is copied, so changing its type and store rule leaves the registered entry alone
    // until the new one is added.
    SOrvelNodeKind camera = *cameras.findNodeKind(TEST_NODE_TYPE);
    camera.Type = ESNT_ORVEL_CAMERA;
    // ByType leaves the choice to the table, which settles it during registration: the entry found
    // afterwards says None for this camera type.
    camera.Materials = EOrvelMaterialStore::ByType;
    cameras.registerNodeKind(camera);
    EXPECT_EQ(cameras.findNodeKind(ESNT_ORVEL_CAMERA)->Materials, EOrvelMaterialStore::None);
}

TEST(TypeTable, RegistrationAndDocumentTables) {
    COrvelTypeTable table = makeTestTable();
    EXPECT_EQ(table.getNodeKindCount(), 3u);
    EXPECT_EQ(table.getBehaviourTypeCount(), 1u);
    EXPECT_EQ(table.findNodeKind(makeTypeCode("zzzz")), nullptr);
    // An unknown type gives null, which lets a reader skip the behaviour and go on.
    EXPECT_EQ(table.createBehaviour(101, nullptr, nullptr), nullptr);

    // Registering a type again replaces it; entries without a factory are ignored.
    SOrvelBehaviourType replacement;
    replacement.Type = 100;
    replacement.ClassName = "Replacement";
    // The factory is never called here; it only has to be present, because an entry without one
    // would be ignored.
    replacement.Create = [](ISceneManager*, gui::ICursorControl*) -> ISceneNodeAnimator* { return nullptr; };
    table.registerBehaviourType(replacement);
    SOrvelBehaviourType incomplete;
    // Type 101 gets no factory, so the count stays at one after both registrations.
    incomplete.Type = 101;
    table.registerBehaviourType(incomplete);
    EXPECT_EQ(table.getBehaviourTypeCount(), 1u);
    EXPECT_STREQ(table.findBehaviourType(100)->ClassName, "Replacement");

    EXPECT_STREQ(COrvelTypeTable::getDocumentNodeClassName(ESNT_ORVEL_3D_SOUND), "COrvel3DSoundSceneNode");
    EXPECT_EQ(COrvelTypeTable::getDocumentNodeClassName(ESNT_CAMERA), nullptr);
    EXPECT_STREQ(COrvelTypeTable::getDocumentBehaviourClassName(113), "COrvelAnimatorGameAI");
    // The fixed document tables are separate from the registered entries: type 100 keeps this
    // class name although the table above now says "Replacement".
    EXPECT_STREQ(COrvelTypeTable::getDocumentBehaviourClassName(100), "COrvelAnimatorRotation");
    // Type 99 lies just below a known type and must give null instead of a neighbouring name.
    EXPECT_EQ(COrvelTypeTable::getDocumentBehaviourClassName(99), nullptr);
    // The three kinds cover three different rules: materials not stored, stored when the node says
    // so, and stored in every case.
    EXPECT_EQ(COrvelTypeTable::getDocumentMaterialStore(ESNT_ORVEL_HOTSPOT), EOrvelMaterialStore::None);
    EXPECT_EQ(COrvelTypeTable::getDocumentMaterialStore(ESNT_ORVEL_SKY_BOX), EOrvelMaterialStore::WhenStored);
    EXPECT_EQ(COrvelTypeTable::getDocumentMaterialStore(ESNT_ORVEL_PATH), EOrvelMaterialStore::Always);
}
