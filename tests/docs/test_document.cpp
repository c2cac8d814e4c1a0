// Documents: a full round trip of the sample, load results, the start index, settings groups,
// scene kinds and the panorama's cube and hotspots.
#include "DocsTestKit.h"

#include "CEmptySceneNode.h"
#include "COrvelDeserializer.h"

#include "IMesh.h"
#include "IMeshBuffer.h"
#include "ITexture.h"

using namespace qs_docs_test;
using namespace krx;
using namespace krx::scene;

namespace {

// A stand-in for the hotspot kind: an empty node that reports the hotspot type.
class CTestHotspot : public CEmptySceneNode {
public:
    using CEmptySceneNode::CEmptySceneNode;
    // Scenes recognise hotspots by this value, and it is also the type under which the node kind
    // is registered below.
    u32 getType() const override { return ESNT_ORVEL_HOTSPOT; }
};

// Compares two node trees field by field, mesh bytes included.
void expectSameTree(ISceneNode* a, ISceneNode* b, const std::string& path) {
    // The trace grows with the depth, for example "root/Floor", and names the node that differs.
    // An ASSERT leaves just the current call, so after a mismatch in one child the caller still
    // goes on with its siblings.
    SCOPED_TRACE(path);
    ASSERT_EQ(a->getType(), b->getType());
    EXPECT_EQ(a->getId(), b->getId());
    EXPECT_STREQ(a->getName(), b->getName());
    EXPECT_EQ(a->getPosition(), b->getPosition());
    EXPECT_EQ(a->getRotation(), b->getRotation());
    EXPECT_EQ(a->getScale(), b->getScale());
    EXPECT_EQ(a->isVisible(), b->isVisible());
    EXPECT_EQ(a->getAutomaticCulling(), b->getAutomaticCulling());
    // The counts must agree before the loop, which indexes both nodes with a's count.
    ASSERT_EQ(a->getMaterialCount(), b->getMaterialCount());
    for (u32 i = 0; i < a->getMaterialCount(); ++i) {
        const video::SMaterial& ma = a->getMaterial(i);
        const video::SMaterial& mb = b->getMaterial(i);
        EXPECT_EQ(ma.MaterialType, mb.MaterialType);
        EXPECT_EQ(ma.Shininess, mb.Shininess);
        // Two texture layers are compared for each material.
        for (u32 l = 0; l < 2; ++l) {
            const video::ITexture* ta = ma.getTexture(l);
            const video::ITexture* tb = mb.getTexture(l);
            // Both must be null or neither, or the name comparison below would follow a null
            // pointer. Names are compared rather than pointers, because the two trees take their
            // textures from different drivers.
            ASSERT_EQ(ta == nullptr, tb == nullptr) << "material " << i << " layer " << l;
            if (ta) {
                EXPECT_EQ(ta->getName(), tb->getName());
            }
        }
    }
    auto* meshA = dynamic_cast<IMeshSceneNode*>(a);
    auto* meshB = dynamic_cast<IMeshSceneNode*>(b);
    // A mesh on a demands one on b; the asserts then keep the buffer loop within both meshes.
    if (meshA && meshA->getMesh()) {
        ASSERT_TRUE(meshB && meshB->getMesh());
        const IMesh* ma = meshA->getMesh();
        const IMesh* mb = meshB->getMesh();
        ASSERT_EQ(ma->getMeshBufferCount(), mb->getMeshBufferCount());
        for (u32 i = 0; i < ma->getMeshBufferCount(); ++i) {
            const IMeshBuffer* ba = ma->getMeshBuffer(i);
            const IMeshBuffer* bb = mb->getMeshBuffer(i);
            ASSERT_EQ(ba->getVertexType(), bb->getVertexType());
            ASSERT_EQ(ba->getVertexCount(), bb->getVertexCount());
            ASSERT_EQ(ba->getIndexCount(), bb->getIndexCount());
            // The vertex type decides the size of one vertex, so types and counts are asserted
            // before raw memory is compared. Memory is compared bit by bit, without a float
            // tolerance.
            const size_t vertexSize = video::getVertexPitchFromType(ba->getVertexType());
            EXPECT_EQ(0, std::memcmp(ba->getVertices(), bb->getVertices(), vertexSize * ba->getVertexCount()));
            // Indices are 16 bits wide, hence two bytes for each.
            EXPECT_EQ(0, std::memcmp(ba->getIndices(), bb->getIndices(), 2 * ba->getIndexCount()));
        }
    }
    const auto& ca = a->getChildren();
    const auto& cb = b->getChildren();
    // Children are matched by position, so a changed order fails even when the same nodes are
    // present.
    ASSERT_EQ(ca.size(), cb.size());
    for (u32 i = 0; i < ca.size(); ++i)
        expectSameTree(ca[i], cb[i], path + "/" + ca[i]->getName());
}

} // namespace

TEST(Document, SampleRoundTripsWithEveryField) {
    qs_samples::SEngine author;
    RefPtr<COrvelDocument> original = author.newDocument();
    qs_samples::buildSampleDocument(*original, author.Driver.get());
    const Bytes written = qs_samples::save(*original);

    // A separate engine: every texture must come from the document itself.
    qs_samples::SEngine player;
    // Starts at a value that is no load result, so a load that leaves it untouched fails the next
    // check.
    s32 result = -1;
    RefPtr<COrvelDocument> loaded = player.load(written, &result);
    ASSERT_EQ(result, EOLR_LOADED);
    EXPECT_EQ(loaded->getFileName(), "archive");

    EXPECT_EQ(loaded->getSettings(), original->getSettings());
    EXPECT_EQ(loaded->getScript(), original->getScript());
    EXPECT_EQ(loaded->getStartSceneIndex(), 0);
    ASSERT_EQ(loaded->getSceneCount(), 3);

    const COrvelEmbeddedFiles& files = loaded->getEmbeddedFiles();
    ASSERT_EQ(files.getCount(), original->getEmbeddedFiles().getCount());
    for (u32 i = 0; i < files.getCount(); ++i) {
        std::vector<u8> a, b;
        ASSERT_TRUE(files.getBytes(i, a));
        ASSERT_TRUE(original->getEmbeddedFiles().getBytes(i, b));
        EXPECT_EQ(a, b) << files.getEntry(i).Name.charData();
        // The player's driver started without these textures, so finding one by its embedded name
        // shows that loading registered it.
        EXPECT_NE(player.Driver->findTexture(files.getEntry(i).Name.charData()), nullptr);
    }

    for (s32 i = 0; i < 3; ++i) {
        COrvelScene* a = original->getScene(i);
        COrvelScene* b = loaded->getScene(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(a->getName(), b->getName());
        EXPECT_EQ(a->getSceneType(), b->getSceneType());
        EXPECT_EQ(a->getSceneManager()->getBackgroundColor().color, b->getSceneManager()->getBackgroundColor().color);
        const core::SColorf aa = a->getSceneManager()->getAmbientLight();
        const core::SColorf ab = b->getSceneManager()->getAmbientLight();
        // The components are compared with ==, since a float stored in binary must come back
        // unchanged.
        EXPECT_TRUE(aa.r == ab.r && aa.g == ab.g && aa.b == ab.b && aa.a == ab.a);
        // Original and loaded scenes have managers of their own, while a loaded scene's manager
        // shares the mesh cache of the engine that loaded it.
        EXPECT_NE(a->getSceneManager(), b->getSceneManager());
        EXPECT_EQ(b->getSceneManager()->getMeshCache(), player.SceneManager->getMeshCache());
        expectSameTree(a->getSceneManager()->getRootSceneNode(), b->getSceneManager()->getRootSceneNode(), "root");
    }

    // These casts are unchecked and rely on scene 0 of the sample being the 3D kind, as the cast
    // of scene 1 below relies on the panorama kind.
    auto* hallA = static_cast<COrvel3DScene*>(original->getScene(0));
    auto* hallB = static_cast<COrvel3DScene*>(loaded->getScene(0));
    EXPECT_EQ(hallB->DefaultCameraPosition, hallA->DefaultCameraPosition);
    EXPECT_EQ(hallB->DefaultCameraTarget, hallA->DefaultCameraTarget);
    // Fixed numbers, not hallA's members, so the test also notices when the sample stops setting
    // them.
    EXPECT_EQ(hallB->Setting1, 9);
    EXPECT_EQ(hallB->Setting4, 0.25f);
    EXPECT_TRUE(hallB->Flag1);
    EXPECT_FALSE(hallB->Flag2);

    auto* viewB = static_cast<COrvelPanoramaScene*>(loaded->getScene(1));
    EXPECT_EQ(viewB->CubeSizeX, 64);
    EXPECT_EQ(viewB->CubeSizeY, 32);
    EXPECT_EQ(viewB->ViewValue2, 90);
    EXPECT_FALSE(viewB->ViewFlag);
    ASSERT_NE(viewB->getPanoramaTexture(), nullptr);
    EXPECT_EQ(viewB->getPanoramaTexture()->getName(), "textures/sky0.bmp");
    ASSERT_NE(viewB->getCubeNode(), nullptr);

    // Two scenes share a name: the first one is found.
    EXPECT_EQ(loaded->findScene("Hall"), loaded->getScene(0));
    // The search is case-sensitive.
    EXPECT_EQ(loaded->findScene("hall"), nullptr);

    // The dumps agree, and writing the loaded document gives the same bytes again.
    EXPECT_EQ(dumpJson(*loaded), dumpJson(*original));
    // The byte comparison also covers stored fields that neither the tree comparison nor the dump
    // looks at.
    EXPECT_EQ(qs_samples::save(*loaded), written);
}

TEST(Document, LoadResults) {
    // The smallest loadable document: a header and an empty document chunk, without settings,
    // start index or scenes.
    const Bytes good = documentWith([](COrvelSerializer&) {});
    // Copies the good document and replaces the four version digits that follow the four bytes of
    // magic.
    auto withVersion = [&](const char* version) {
        Bytes b = good;
        std::memcpy(b.data() + 4, version, 4);
        return b;
    };
    Bytes upperMagic = good;
    // Offset 3 is the last letter of the magic, which is accepted in either case. A wrong first
    // letter is refused.
    upperMagic[3] = 'L';
    Bytes wrongMagic = good;
    wrongMagic[0] = 'x';
    // The header is valid, but a scene chunk stands where the document chunk must come first.
    const Bytes sceneFirst = writeWith([](COrvelSerializer& w) {
        w.writeHeader();
        writeScene(w, 0, "s");
    });
    const Bytes newerWithScene = [&] {
        // This document holds a scene on purpose. The scene count of 0 checked below then shows
        // that a newer file is turned away before its content is read; with the empty document the
        // count would be 0 anyway.
        Bytes b = documentWith([](COrvelSerializer& w) { writeScene(w, 0, "s"); });
        std::memcpy(b.data() + 4, "0131", 4);
        return b;
    }();

    // The version rule has one direction: "0129" loads like the current version, while "0131" and
    // "1000" are refused as newer. Twelve bytes are the header alone, which lacks the document
    // chunk and so counts as no document, just like an empty file.
    const struct {
        const char* Name;
        Bytes Data;
        s32 Result;
    } cases[] = {
        {"current version", good, EOLR_LOADED},
        {"older version", withVersion("0129"), EOLR_LOADED},
        {"upper-case magic", upperMagic, EOLR_LOADED},
        {"newer version", newerWithScene, EOLR_NEWER_VERSION},
        {"much newer version", withVersion("1000"), EOLR_NEWER_VERSION},
        {"wrong magic", wrongMagic, EOLR_NOT_A_DOCUMENT},
        {"first chunk not the document", sceneFirst, EOLR_NOT_A_DOCUMENT},
        {"header only", Bytes(good.begin(), good.begin() + 12), EOLR_NOT_A_DOCUMENT},
        {"empty file", Bytes(), EOLR_NOT_A_DOCUMENT},
    };
    qs_samples::SEngine engine;
    for (const auto& c : cases) {
        // Reset for each case, so a result left over from the case before cannot pass.
        s32 result = -1;
        RefPtr<COrvelDocument> doc = engine.load(c.Data, &result);
        EXPECT_EQ(result, c.Result) << c.Name;
        // A failed load still returns a document object, so doc can be used here; it has no scenes
        // and no file name.
        if (result != EOLR_LOADED) {
            EXPECT_EQ(doc->getSceneCount(), 0) << c.Name;
            EXPECT_TRUE(doc->getFileName().empty()) << c.Name;
        }
    }
    RefPtr<COrvelDocument> doc = engine.newDocument();
    EXPECT_EQ(doc->load(nullptr), EOLR_NO_FILE);
}

TEST(Document, StartSceneIndex) {
    // Kept is the stored index after loading, StartScene the scene it leads to. Three scenes are
    // written, so 5 is greater than 3 and becomes 0, while 3 is not greater and stays, though no
    // scene has that index. Negative values stay as they are and lead to no scene.
    const struct {
        bool Written;
        s32 Index;
        s32 Kept;
        s32 StartScene; // -1: none
    } cases[] = {
        {true, 5, 0, 0},   // beyond the count: the first scene
        {true, 3, 3, -1},  // equal to the count: kept, no start scene
        {true, 2, 2, 2},
        {true, -4, -4, -1},
        {false, 0, -1, -1}, // no chunk: no start scene
    };
    qs_samples::SEngine engine;
    for (const auto& c : cases) {
        // The index chunk comes before the scenes, so the limit must be applied once all scenes
        // are read. Checked on arrival, against a count of 0, the indices 2 and 3 would be reset
        // as well, and the cases expect them to be kept.
        const Bytes b = documentWith([&](COrvelSerializer& w) {
            if (c.Written)
                writeStartIndex(w, c.Index);
            for (const char* name : {"a", "b", "c"})
                writeScene(w, 0, name);
        });
        RefPtr<COrvelDocument> doc = engine.load(b);
        SCOPED_TRACE(c.Index);
        ASSERT_EQ(doc->getSceneCount(), 3);
        EXPECT_EQ(doc->getStartSceneIndex(), c.Kept);
        // getScene is called for a real index alone; -1 in the table stands for an expected null.
        EXPECT_EQ(doc->getStartScene(), c.StartScene < 0 ? nullptr : doc->getScene(c.StartScene));
    }
}

TEST(Document, SettingsGroups) {
    qs_samples::SEngine engine;
    // Flags stored as 1, 0, 0, 0 land in the slots as 0, 0, 0, 1; a missing web group keeps its
    // defaults; a web image is read only when the fifth value has one of its low bits set.
    const Bytes b = documentWith([](COrvelSerializer& w) {
        w.beginChunk(EOC_DOCUMENT_SETTINGS);
        w.writeInt(3);
        w.writeString("Title");
        w.beginChunk(99); // unknown group, skipped
        w.writeInt(1);
        w.endChunk();
        // A known group after the unknown one shows that the reader resumes at the next chunk,
        // whatever the skipped one held.
        w.beginChunk(EOC_SETTINGS_EXECUTABLE);
        // Seven integers come first, then four flag bytes. The order of writing is the format, so
        // neither loop can move.
        for (s32 v : {800, 600, 5, 32, 1, 24, 2})
            w.writeInt(v);
        for (u8 f : {1, 0, 0, 0})
            w.writeByte(f);
        w.endChunk();
        w.beginChunk(EOC_SETTINGS_FOURTH);
        for (s32 v : {1, 2, 3, 4, 5, 6, 7})
            w.writeInt(v);
        for (u8 f : {0, 2, 0, 0})
            w.writeByte(f);
        w.endChunk();
        w.endChunk();
    });
    RefPtr<COrvelDocument> doc = engine.load(b);
    const SDocumentSettings& s = doc->getSettings();
    EXPECT_EQ(s.Value0, 3);
    EXPECT_EQ(s.Title, "Title");
    EXPECT_EQ(s.Executable[0], 800);
    EXPECT_EQ(s.Executable[6], 2);
    // The slots run against the stored order: stored byte k lands in slot 3 - k. The 1 stored
    // first goes to slot 3, and the 2 stored second in the other group goes to slot 2. That 2 also
    // shows that a flag byte need not be 1 to count as true.
    const bool expectedExecutable[4] = {false, false, false, true};
    const bool expectedFourth[4] = {false, false, true, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.ExecutableFlags[i], expectedExecutable[i]) << i;
        EXPECT_EQ(s.FourthFlags[i], expectedFourth[i]) << i;
    }
    // No web group was written, so these are the values a new settings object starts with.
    const s32 webDefaults[5] = {512, 375, 40, 1, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.Web[i], webDefaults[i]);
    EXPECT_TRUE(s.WebImageName.empty());
    // The third group is absent too and keeps its default.
    EXPECT_EQ(s.Third[0], 640);

    // The web image name is present only with a low bit of the fifth value set.
    for (s32 fifth : {0, 8, 4, 1}) {
        const Bytes web = documentWith([&](COrvelSerializer& w) {
            w.beginChunk(EOC_DOCUMENT_SETTINGS);
            w.writeInt(1);
            w.writeString("");
            w.beginChunk(EOC_SETTINGS_WEB);
            for (s32 v : {1, 2, 3, 4})
                w.writeInt(v);
            w.writeInt(fifth);
            // The mask 7 covers the three lowest bits. 4 & 7 is 4 and 1 & 7 is 1, so both bring a
            // name; 8 & 7 is 0, so 8 brings none although it is not zero. The name must be written
            // under the same condition as it is read, or the reader would take the wrong bytes.
            if (fifth & 7)
                w.writeString("C:/web/image.png");
            w.endChunk();
            w.endChunk();
        });
        RefPtr<COrvelDocument> d = engine.load(web);
        EXPECT_EQ(d->getSettings().Web[4], fifth);
        EXPECT_EQ(d->getSettings().WebImageName, (fifth & 7) ? "C:/web/image.png" : "") << fifth;
        // Saving and loading again checks that the writer applies the same condition as the
        // reader.
        EXPECT_EQ(engine.load(qs_samples::save(*d))->getSettings(), d->getSettings()) << fifth;
    }
}

TEST(Document, ScenesOfUnknownKindOrWithoutBase) {
    qs_samples::SEngine engine;
    const Bytes b = documentWith([](COrvelSerializer& w) {
        writeScene(w, 0, "first");
        writeScene(w, 7, "unknown kind");
        // A scene of a known kind is still added when its base chunk is missing; what the base
        // would have set stays at its default.
        w.beginChunk(EOC_SCENE); // no scene base chunk
        w.writeInt(0);
        w.beginChunk(EOC_3D_SCENE_SETTINGS);
        // The order is fixed: three integers, a float, an integer and two flags. The checks below
        // find the third integer in Setting3, the float in Setting4 and the first flag in Flag1.
        for (s32 v : {1, 2, 3})
            w.writeInt(v);
        w.writeFloat(0.5f);
        w.writeInt(5);
        w.writeBool(true);
        w.writeBool(false);
        w.endChunk();
        w.endChunk();
        writeScene(w, 1, "panorama");
    });
    RefPtr<COrvelDocument> doc = engine.load(b);
    // Four scene chunks were written, but the one of kind 7 is dropped. The later scenes move up:
    // the scene without a base is at index 1 and the panorama at index 2.
    ASSERT_EQ(doc->getSceneCount(), 3);
    EXPECT_EQ(doc->getScene(0)->getName(), "first");
    EXPECT_EQ(doc->getScene(0)->getSceneManager()->getBackgroundColor().color, 0xFF112233u);
    auto* bare = static_cast<COrvel3DScene*>(doc->getScene(1));
    EXPECT_TRUE(bare->getName().empty());
    // A new manager from the same engine supplies the default background, so the test need not
    // repeat the colour as a constant.
    RefPtr<ISceneManager> fresh = adoptRef(engine.SceneManager->createSceneManagerCopy(false));
    EXPECT_EQ(bare->getSceneManager()->getBackgroundColor().color, fresh->getBackgroundColor().color);
    EXPECT_EQ(bare->Setting3, 3);
    EXPECT_EQ(bare->Setting4, 0.5f);
    EXPECT_TRUE(bare->Flag1);
    EXPECT_EQ(doc->getScene(2)->getSceneType(), EOSK_PANORAMA);
    // An index equal to the count and a negative one both give null.
    EXPECT_EQ(doc->getScene(3), nullptr);
    EXPECT_EQ(doc->getScene(-1), nullptr);
}

TEST(Document, SkippedSceneSettingsKeepTheirValues) {
    qs_samples::SEngine engine;
    RefPtr<COrvelDocument> source = engine.newDocument();
    auto* scene = static_cast<COrvel3DScene*>(source->addScene(EOSK_3D, "named"));
    // The source gets values that differ from the defaults, or a skipped chunk could not be told
    // from one that was read.
    scene->Setting2 = 77;
    scene->DefaultCameraTarget = core::vector3df(1, 1, 1);
    RefPtr<io::COrvelMemoryWriteFile> file = adoptRef(new io::COrvelMemoryWriteFile());
    {
        // The inner scope releases the writer before the bytes are taken, as writeWith does.
        RefPtr<COrvelSerializer> w = adoptRef(new COrvelSerializer(file.get()));
        scene->writeToDocument(w.get());
    }
    // These bytes have no file header and no document chunk. They hold just what the scene writes,
    // and the scene reads them back directly.
    const Bytes b = file->takeBytes();
    // b is declared before the file and the reader, so its bytes outlive both.
    RefPtr<io::IReadFile> in = adoptRef(io::openMemoryFile(b.data(), static_cast<long>(b.size()), "archive", false));
    RefPtr<COrvelDeserializer> reader = adoptRef(new COrvelDeserializer(in.get()));
    RefPtr<ISceneManager> manager = adoptRef(engine.SceneManager->createSceneManagerCopy(false));
    RefPtr<COrvel3DScene> target = adoptRef(new COrvel3DScene(manager.get(), &engine.Types));
    target->setName("kept");
    // With true the stored settings are passed over. The name stays "kept" instead of "named",
    // Setting2 stays 256 instead of 77, and the camera target stays at the origin instead of (1,
    // 1, 1).
    target->readFromDocument(reader.get(), true);
    EXPECT_EQ(target->getName(), "kept");
    EXPECT_EQ(target->Setting2, 256);
    EXPECT_EQ(target->DefaultCameraTarget, core::vector3df(0, 0, 0));
}

TEST(Document, PanoramaCubeAndHotspots) {
    qs_samples::SEngine engine;
    RefPtr<COrvelDocument> doc = engine.newDocument();
    auto* panorama = static_cast<COrvelPanoramaScene*>(doc->addScene(EOSK_PANORAMA, "p"));
    panorama->rebuild();
    auto* cube = dynamic_cast<IMeshSceneNode*>(panorama->getCubeNode());
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(panorama->getCubeNode()->getParent(), panorama->getSceneManager()->getRootSceneNode());
    ASSERT_NE(cube->getMesh(), nullptr);
    // One buffer for each face: four corners and two triangles, which makes six indices.
    ASSERT_EQ(cube->getMesh()->getMeshBufferCount(), 6u);
    for (u32 i = 0; i < 6; ++i) {
        const IMeshBuffer* buffer = cube->getMesh()->getMeshBuffer(i);
        ASSERT_EQ(buffer->getVertexCount(), 4u);
        ASSERT_EQ(buffer->getIndexCount(), 6u);
        // The two triangles share the diagonal from corner 0 to corner 2.
        const u16 expected[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_EQ(0, std::memcmp(buffer->getIndices(), expected, sizeof expected));
        for (u32 v = 0; v < 4; ++v) {
            const core::vector3df& p = buffer->getPosition(v);
            // A point lies on the surface of a cube of half size 50 exactly when its largest
            // absolute coordinate is 50. (50, -50, 50) passes; a corner moved inwards or outwards
            // on its largest axis does not.
            EXPECT_EQ(std::max({std::fabs(p.X), std::fabs(p.Y), std::fabs(p.Z)}), 50.0f);
        }
    }
    const core::aabbox3df& box = cube->getMesh()->getBoundingBox();
    EXPECT_EQ(box.MinEdge, core::vector3df(-50, -50, -50));
    EXPECT_EQ(box.MaxEdge, core::vector3df(50, 50, 50));

    // The cube is the node's own mesh, so it survives a round trip; a second mesh node is not
    // taken for the cube; hotspots are collected in search order, nested ones included.
    SOrvelNodeKind hotspot;
    // Registering the type with a Create function lets the loader build these nodes from the file,
    // so it must happen before the load below.
    hotspot.Type = ESNT_ORVEL_HOTSPOT;
    hotspot.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df&) -> ISceneNode* {
        // The node goes back with the reference from new still held. The nodes added by hand below
        // release theirs at once and are kept alive by their parent.
        return new CTestHotspot(parent, manager, id);
    };
    engine.Types.registerNodeKind(hotspot);
    ISceneManager* m = panorama->getSceneManager();
    // This node stands beside the cube under the root, has a mesh too, and carries id 9 to tell
    // them apart.
    auto* second = qs_samples::addMeshNode(
        m, m->getRootSceneNode(), 9, "second",
        qs_samples::makeBoxBuffer<video::S3DVertex>(1, core::vector3df(0, 0, 0), core::SColor(0xFFFFFFFF)),
        core::vector3df(0, 0, 0));
    // Hotspots 20 and 21 hang below the second mesh node, while 22 is a direct child of the root.
    for (s32 id : {20, 21})
        (new CTestHotspot(second, m, id))->releaseReference();
    (new CTestHotspot(m->getRootSceneNode(), m, 22))->releaseReference();

    RefPtr<COrvelDocument> loaded = engine.load(qs_samples::save(*doc));
    auto* back = static_cast<COrvelPanoramaScene*>(loaded->getScene(0));
    ASSERT_NE(back->getCubeNode(), nullptr);
    // The cube has id -1, so this check fails if the node with id 9 was taken for it.
    EXPECT_EQ(back->getCubeNode()->getId(), -1);
    auto* backCube = dynamic_cast<IMeshSceneNode*>(back->getCubeNode());
    ASSERT_TRUE(backCube && backCube->getMesh());
    EXPECT_EQ(backCube->getMesh()->getMeshBufferCount(), 6u);
    ASSERT_EQ(back->getHotspots().size(), 3u);
    // The order 20, 21, 22 shows a depth-first search. Going level by level would meet 22 first,
    // since it sits directly under the root.
    EXPECT_EQ(back->getHotspots()[0]->getId(), 20);
    EXPECT_EQ(back->getHotspots()[1]->getId(), 21);
    EXPECT_EQ(back->getHotspots()[2]->getId(), 22);
    // Rebuilding drops them and builds a fresh cube.
    back->rebuild();
    EXPECT_EQ(back->getHotspots().size(), 0u);
    // One child is left, so the second mesh node is gone along with the hotspots, and the old cube
    // does not remain beside the new one.
    EXPECT_EQ(back->getSceneManager()->getRootSceneNode()->getChildren().size(), 1u);
}
