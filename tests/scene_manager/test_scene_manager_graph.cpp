// The scene manager's services around the frame: the deletion queue, node lookups, copies that
// share the mesh cache, input routing, factories and their names, meshes and loaders, clearing
// and the manager's own attributes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CAttributes.h"
#include "CMemoryReadFile.h"
#include "ICameraSceneNode.h"
#include "IFileSystem.h"
#include "ILightSceneNode.h"
#include "IMeshCache.h"
#include "IMeshLoader.h"
#include "IMeshSceneNode.h"
#include "ISceneNodeFactory.h"
#include "SAnimatedMesh.h"
#include "SceneManagerTestKit.h"

using namespace krx;
using namespace krx::scene;
using namespace qstest;
using core::vector3df;

namespace {

// Fixture for the services around the frame: the same driver and manager pair as in the frame
// tests, but the nodes write to a log of their own. The log then holds just the renders, and whole
// vectors can be compared without the driver calls in between.
class SceneGraph : public ::testing::Test {
protected:
    void SetUp() override {
        driver = RefPtr<TestDriver>::adopt(TestDriver::create());
        manager = RefPtr<ISceneManager>::adopt(createSceneManager(driver.get(), nullptr));
    }

    // A null parent means the root. Culling is off so that a node is drawn wherever a test's
    // camera looks, and the creator's reference is dropped, which leaves the parent as the owner
    // of the returned node.
    LogNode* addNode(ISceneNode* parent, const std::string& name, s32 id = -1, s32 pass = ESNRP_SOLID) {
        auto* node = new LogNode(parent ? parent : manager->getRootSceneNode(), manager.get(), name, pass, &log, id);
        node->setAutomaticCulling(EAC_OFF);
        node->releaseReference();
        return node;
    }

    RefPtr<TestDriver> driver;
    RefPtr<ISceneManager> manager;
    // Nodes keep a raw pointer to this vector. As the last member it is destroyed before the
    // manager and its nodes, so a node must not write to it from its destructor.
    std::vector<std::string> log;
};

// ---- deletion queue ---------------------------------------------------------------------------

TEST_F(SceneGraph, NodeQueuedDuringTheFrameIsDrawnAndFreedOnlyAtTheEnd) {
    // Set by the LogNode destructor through its Destroyed pointer, so the test can see the moment
    // a node is freed without touching the node.
    bool firstGone = false;
    bool secondGone = false;
    LogNode* first = addNode(nullptr, "first");
    LogNode* second = addNode(nullptr, "second", -1, ESNRP_TRANSPARENT);
    first->Destroyed = &firstGone;
    second->Destroyed = &secondGone;

    // The first node queues itself while animating and the second while the first is drawn.
    auto* animator = new CallbackAnimator();
    // Queued before the passes run, the node must still register and render in this frame; the log
    // expects "render first".
    animator->OnAnimate = [&](ISceneNode* node, u32) { manager->queueForDeletion(node); };
    first->addAnimator(animator);
    animator->releaseReference();
    first->OnRender = [&]() {
        // The second node is queued during the solid pass and has yet to be drawn in the
        // transparent pass. Freeing it at once would leave that pass with a dead node.
        manager->queueForDeletion(second);
        EXPECT_FALSE(secondGone);
    };
    second->OnRender = [&]() { EXPECT_FALSE(firstGone); };

    manager->drawScene(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"render first", "render second"}));
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(secondGone);
    // The queue both detaches and releases, so the root is left without children.
    EXPECT_TRUE(manager->getRootSceneNode()->getChildren().empty());
}

TEST_F(SceneGraph, NodeQueuedTwiceIsDetachedOnceAndReleasedTwice) {
    LogNode* node = addNode(nullptr, "twice");
    // Keeps the node alive past the end of the frame, so that its parent and reference count can
    // still be read.
    node->addReference(); // the test's own
    manager->queueForDeletion(node);
    manager->queueForDeletion(node);
    manager->queueForDeletion(nullptr);
    // One reference from the parent, one from the test and one for each of the two queue entries.
    // The null entry is ignored.
    EXPECT_EQ(node->referenceCount(), 4);
    manager->drawScene(nullptr);
    EXPECT_EQ(node->getParent(), nullptr);
    // Detaching took away the parent's reference and emptying the queue took away two, so 4 - 1 -
    // 2 leaves the test's own. The second entry finds no parent to detach from and just releases.
    EXPECT_EQ(node->referenceCount(), 1);
    node->releaseReference();
}

// Freeing the parent first drops its reference to the child. The queue's own reference keeps the
// child valid until its entry is handled.
TEST_F(SceneGraph, QueuedParentAndChildAreBothFreed) {
    bool parentGone = false;
    bool childGone = false;
    LogNode* parent = addNode(nullptr, "parent");
    LogNode* child = addNode(parent, "child");
    parent->Destroyed = &parentGone;
    child->Destroyed = &childGone;
    manager->queueForDeletion(parent);
    manager->queueForDeletion(child);
    manager->drawScene(nullptr);
    EXPECT_TRUE(parentGone);
    EXPECT_TRUE(childGone);
}

// ---- lookups --------------------------------------------------------------------------------------

TEST_F(SceneGraph, LookupsSearchDepthFirstFromTheStartNode) {
    // The tree in pre-order is root (-1), a (1), same (2), deep (3), same (2), light (4). Id 2 and
    // the name "same" occur twice, so a lookup that went breadth-first or backwards would be
    // caught returning b.
    ISceneNode* root = manager->getRootSceneNode();
    LogNode* a = addNode(nullptr, "a", 1);
    LogNode* a1 = addNode(a, "same", 2);
    addNode(a1, "deep", 3);
    LogNode* b = addNode(nullptr, "same", 2);
    ILightSceneNode* light = manager->addLightSceneNode(b, vector3df(0, 0, 0), video::SColorf(1, 1, 1, 1), 10.0f, 4);

    struct Case {
        const c8* what;
        ISceneNode* found;
        ISceneNode* expected;
    };
    // The lookups run while the table is built; the loop below just compares. The start node
    // belongs to its own search, which is why -1 finds the root and a search for any type returns
    // the node it started from.
    const Case cases[] = {
        {"id first in pre-order", manager->findNodeById(2, nullptr), a1},
        {"id from a subtree", manager->findNodeById(2, b), b},
        {"id of the root", manager->findNodeById(-1, nullptr), root},
        {"missing id", manager->findNodeById(99, nullptr), nullptr},
        {"name first in pre-order", manager->findNodeByName("same", nullptr), a1},
        {"name below start", manager->findNodeByName("deep", a), a->getChildren()[0]->getChildren()[0]},
        {"name outside start", manager->findNodeByName("deep", b), nullptr},
        {"name is case-sensitive", manager->findNodeByName("DEEP", nullptr), nullptr},
        {"null name", manager->findNodeByName(nullptr, nullptr), nullptr},
        {"type", manager->findNodeByType(ESNT_LIGHT, nullptr), light},
        {"missing type", manager->findNodeByType(ESNT_MESH, nullptr), nullptr},
        {"any is the start", manager->findNodeByType(ESNT_ANY, a), a},
        {"any from the root", manager->findNodeByType(ESNT_ANY, nullptr), root},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.what;

    core::array<ISceneNode*> all;
    manager->collectNodesByType(ESNT_UNKNOWN, all, nullptr);
    ASSERT_EQ(all.size(), 5u); // root, a, same, deep, same; the light is of its own type
    EXPECT_EQ(all[0], root);
    // In pre-order b comes last, after the whole subtree of a.
    EXPECT_EQ(all[4], b);
    core::array<ISceneNode*> any;
    // Something already in the array shows whether collecting clears it. The null stays at index 0
    // and the results follow.
    any.push_back(nullptr);
    manager->collectNodesByType(ESNT_ANY, any, b);
    ASSERT_EQ(any.size(), 3u); // appended after what was there
    EXPECT_EQ(any[1], b);
    EXPECT_EQ(any[2], light);
}

// ---- copies -------------------------------------------------------------------------------------

class CountingLoader : public IMeshLoader {
public:
    // Accepts names that end in lower-case ".tst" and have at least one character before it. The
    // comparison is case-sensitive, so a file named "Level.TST" gets through only when the manager
    // asks with a lower-cased name.
    bool isALoadableFileExtension(const c8* fileName) const override {
        const size_t length = std::strlen(fileName);
        return length > 4 && std::strcmp(fileName + length - 4, ".tst") == 0;
    }
    // Counts attempts, failed ones included, so a test can tell which loader was asked. A file
    // whose first byte is 'M' gives an empty mesh; other content, or an empty file, is a failure.
    IAnimatedMesh* createMesh(io::IReadFile* file) override {
        ++Created;
        c8 first = 0;
        if (file->read(&first, 1) != 1 || first != 'M')
            return nullptr;
        return new SAnimatedMesh(nullptr);
    }
    s32 Created = 0;
};

// Wraps a string as a file, without its terminating zero. The caller owns the result.
io::IReadFile* memoryFile(const c8* name, const c8* content) {
    return new io::CMemoryReadFile(content, static_cast<long>(std::strlen(content)), name, false);
}

TEST_F(SceneGraph, CopiesShareTheMeshCacheLoadersAndServices) {
    const RefPtr<CountingLoader> loader = RefPtr<CountingLoader>::adopt(new CountingLoader());
    manager->addMeshLoader(loader.get());
    LogNode* original = addNode(nullptr, "original", 7);
    addNode(original, "child", 8);
    manager->getRootSceneNode()->setName("Scene");

    // A copy without content has its own empty root and no camera, but shares the mesh cache and
    // the driver.
    const RefPtr<ISceneManager> empty = RefPtr<ISceneManager>::adopt(manager->createSceneManagerCopy(false));
    EXPECT_EQ(empty->getMeshCache(), manager->getMeshCache());
    EXPECT_EQ(empty->getVideoDriver(), manager->getVideoDriver());
    EXPECT_TRUE(empty->getRootSceneNode()->getChildren().empty());
    EXPECT_EQ(empty->getActiveCamera(), nullptr);

    // A mesh loaded through the copy, with the original's loader, is cached for both.
    const RefPtr<io::IReadFile> file = RefPtr<io::IReadFile>::adopt(memoryFile("Level.TST", "Mesh"));
    IAnimatedMesh* mesh = empty->getMesh(file.get());
    ASSERT_NE(mesh, nullptr);
    // The cache answers to the name as the file spells it, although the loader was chosen by a
    // lower-cased one.
    EXPECT_EQ(manager->getMeshCache()->getMeshByName("Level.TST"), mesh);
    EXPECT_EQ(manager->getMesh(file.get()), mesh);
    // Asking the original manager for the same file came from the shared cache. A second load
    // would make this 2.
    EXPECT_EQ(loader->Created, 1);

    const RefPtr<ISceneManager> full = RefPtr<ISceneManager>::adopt(manager->createSceneManagerCopy(true));
    ISceneNode* copyRoot = full->getRootSceneNode();
    EXPECT_STREQ(copyRoot->getName(), "Scene");
    ISceneNode* copied = full->findNodeById(7, nullptr);
    // LogNode cannot be cloned; only clonable kinds come along.
    EXPECT_EQ(copied, nullptr);

    // Both of these kinds can be cloned, so the next copy shows that the parent and child
    // structure survives.
    ISceneNode* empties = manager->addEmptySceneNode(nullptr, 20);
    manager->addLightSceneNode(empties, vector3df(1, 2, 3), video::SColorf(1, 0, 0, 1), 50.0f, 21);
    const RefPtr<ISceneManager> second = RefPtr<ISceneManager>::adopt(manager->createSceneManagerCopy(true));
    ISceneNode* light = second->findNodeById(21, nullptr);
    ASSERT_NE(light, nullptr);
    // A cloned node must belong to the manager it was cloned into; otherwise it would register
    // itself for passes in the original's frame.
    EXPECT_EQ(light->getSceneManager(), second.get());
    EXPECT_EQ(light->getParent()->getId(), 20);
    EXPECT_EQ(light->getParent()->getParent(), second->getRootSceneNode());
    // Copying must leave the source nodes with their own manager.
    EXPECT_EQ(manager->findNodeById(21, nullptr)->getSceneManager(), manager.get());
}

TEST_F(SceneGraph, MeshLoadingFailuresAndLoaderOrder) {
    const RefPtr<CountingLoader> older = RefPtr<CountingLoader>::adopt(new CountingLoader());
    const RefPtr<CountingLoader> newer = RefPtr<CountingLoader>::adopt(new CountingLoader());
    manager->addMeshLoader(older.get());
    manager->addMeshLoader(newer.get());
    // A null loader is ignored; it must not become the newest entry in the list that is searched
    // next.
    manager->addMeshLoader(nullptr);

    // The newest accepting loader decides; a failure is not retried with older ones.
    const RefPtr<io::IReadFile> bad = RefPtr<io::IReadFile>::adopt(memoryFile("bad.tst", "x"));
    // The name is accepted but the content starts with 'x', so the loader returns null. The counts
    // below show that the search ended with that loader.
    EXPECT_EQ(manager->getMesh(bad.get()), nullptr);
    EXPECT_EQ(newer->Created, 1);
    EXPECT_EQ(older->Created, 0);
    const RefPtr<io::IReadFile> other = RefPtr<io::IReadFile>::adopt(memoryFile("model.obj", "M"));
    // The content would load, but no loader takes the ".obj" name, so the extension decides before
    // the content is read.
    EXPECT_EQ(manager->getMesh(other.get()), nullptr);
    // getMesh has overloads for a file and for a name, and the cast tells the compiler which one
    // the null is meant for.
    EXPECT_EQ(manager->getMesh(static_cast<io::IReadFile*>(nullptr)), nullptr);
    // No file system: cannot open.
    EXPECT_EQ(manager->getMesh("missing.tst"), nullptr);
    EXPECT_EQ(manager->getMesh(static_cast<const c8*>(nullptr)), nullptr);
    // Failed loads leave no entry behind, so a later request for the same name is not answered
    // with an earlier failure.
    EXPECT_EQ(manager->getMeshCache()->getMeshCount(), 0u);

    // A name that is cached is answered without opening anything.
    const RefPtr<SAnimatedMesh> cached = RefPtr<SAnimatedMesh>::adopt(new SAnimatedMesh());
    manager->getMeshCache()->addMesh("missing.tst", cached.get());
    // The same name gave null a few lines up. The cache is looked at before the file system, so
    // the missing file system no longer matters.
    EXPECT_EQ(manager->getMesh("missing.tst"), cached.get());
}

// Unlike the fixture's manager, this one has a file system, so the failure comes from opening the
// file. A mesh reports it as null and a scene as false.
TEST_F(SceneGraph, MeshFromAMissingFileOnDiskIsNull) {
    const RefPtr<io::IFileSystem> files = RefPtr<io::IFileSystem>::adopt(io::createFileSystem());
    const RefPtr<ISceneManager> withFiles =
        RefPtr<ISceneManager>::adopt(createSceneManager(driver.get(), files.get()));
    EXPECT_EQ(withFiles->getMesh("tests/scene_manager/no-such-mesh.tst"), nullptr);
    EXPECT_FALSE(withFiles->loadScene("tests/scene_manager/no-such-scene.irr"));
}

// ---- input --------------------------------------------------------------------------------------

TEST_F(SceneGraph, InputGoesToTheActiveCameraThenToTheReceiversInOrder) {
    std::vector<std::string> seen;
    // Makes a receiver that logs its name and answers with consume. The callback outlives this
    // call, so it copies name and consume and refers just to seen, which belongs to the test.
    auto makeReceiver = [&](const std::string& name, bool consume) {
        auto* receiver = new CallbackAnimator();
        receiver->OnEvent = [&seen, name, consume](const SEvent&) {
            seen.push_back(name);
            return consume;
        };
        return RefPtr<CallbackAnimator>::adopt(receiver);
    };
    SEvent event{};
    event.EventType = EET_KEY_INPUT_EVENT;

    EXPECT_FALSE(manager->postInputEvent(event)); // nobody listens

    const auto first = makeReceiver("first", false);
    const auto second = makeReceiver("second", true);
    const auto third = makeReceiver("third", false);
    EXPECT_EQ(manager->addEventReceiver(first.get()), 0);
    EXPECT_EQ(manager->addEventReceiver(second.get()), 1);
    EXPECT_EQ(manager->addEventReceiver(third.get()), 2);
    // Adding a receiver again returns its existing position and makes no second entry, so "first"
    // is seen once per event below. The return value is the receiver's index, with -1 for null.
    EXPECT_EQ(manager->addEventReceiver(first.get()), 0);
    EXPECT_EQ(manager->addEventReceiver(nullptr), -1);

    EXPECT_TRUE(manager->postInputEvent(event));
    // The second receiver consumes the event, so the third is not asked and the post reports true.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));

    // The camera's controller consumes: the receivers do not see the event.
    ICameraSceneNode* camera = manager->addCameraSceneNode(nullptr, vector3df(0, 0, 0), vector3df(0, 0, 1), -1);
    const auto controller = makeReceiver("controller", true);
    // Marks the animator as one that takes camera input, the condition for being fed events
    // through the camera it is attached to.
    controller->CameraInput = true;
    camera->addAnimator(controller.get());
    seen.clear();
    EXPECT_TRUE(manager->postInputEvent(event));
    EXPECT_EQ(seen, (std::vector<std::string>{"controller"}));

    // A camera that ignores input passes the event on; the answer is the last receiver's.
    camera->setReceivesInput(false);
    manager->removeEventReceiver(second.get());
    seen.clear();
    // With the consuming receiver removed, both remaining ones are asked and both return false.
    EXPECT_FALSE(manager->postInputEvent(event));
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "third"}));
}

TEST_F(SceneGraph, ReceiversMayUnregisterWhileHandlingAnEvent) {
    auto* receiver = new CallbackAnimator();
    s32 calls = 0;
    receiver->OnEvent = [&](const SEvent&) {
        ++calls;
        // The removal drops the manager's reference, by then the one keeping the receiver, while
        // its callback is still running. The callback therefore touches none of its captures
        // afterwards.
        manager->removeEventReceiver(receiver);
        return false;
    };
    manager->addEventReceiver(receiver);
    // Added twice on purpose. A second entry would survive the single removal, or be called for
    // the same event, and calls would exceed 1.
    manager->addEventReceiver(receiver);
    receiver->releaseReference(); // the manager's reference keeps it
    SEvent event{};
    EXPECT_FALSE(manager->postInputEvent(event));
    // After the first post the receiver may be gone, so the test no longer uses its pointer and
    // looks at its own counter instead.
    EXPECT_FALSE(manager->postInputEvent(event));
    EXPECT_EQ(calls, 1);
}

TEST_F(SceneGraph, ClearRemovesNodesCameraAndReceivers) {
    auto* receiver = new CallbackAnimator();
    // A reference beyond the creator's. With the manager's that makes 3, and a count of 2 after
    // clearing shows that the manager let go exactly once.
    receiver->addReference();
    manager->addEventReceiver(receiver);
    manager->addCameraSceneNode(nullptr, vector3df(0, 0, 0), vector3df(0, 0, 1), -1);
    addNode(nullptr, "n");
    ASSERT_EQ(receiver->referenceCount(), 3);

    manager->clear();
    EXPECT_TRUE(manager->getRootSceneNode()->getChildren().empty());
    EXPECT_EQ(manager->getActiveCamera(), nullptr);
    EXPECT_EQ(receiver->referenceCount(), 2);

    manager->addEventReceiver(receiver);
    manager->addCameraSceneNode(nullptr, vector3df(0, 0, 0), vector3df(0, 0, 1), -1);
    // Emptying the root directly has the same effect as clear(): the camera and the receivers go
    // with the nodes, so neither can refer to a scene that no longer exists.
    manager->getRootSceneNode()->removeAllChildren();
    EXPECT_EQ(manager->getActiveCamera(), nullptr);
    EXPECT_EQ(receiver->referenceCount(), 2);
    // The two references the test holds: the one from creation and the one added at the top.
    receiver->releaseReference();
    receiver->releaseReference();
}

// ---- factories ----------------------------------------------------------------------------------

TEST_F(SceneGraph, EngineNodeKindsHaveTheirNames) {
    // The names are matched exactly, including odd capitals such as "billBoard". Code that creates
    // nodes by type name depends on these spellings.
    const std::pair<u32, const c8*> names[] = {
        {ESNT_CUBE, "cube"},       {ESNT_SPHERE, "sphere"},
        {ESNT_TEXT, "text"},       {ESNT_WATER_SURFACE, "waterSurface"},
        {ESNT_TERRAIN, "terrain"}, {ESNT_SKY_BOX, "skyBox"},
        {ESNT_SHADOW_VOLUME, "shadowVolume"}, {ESNT_OCT_TREE, "octTree"},
        {ESNT_MESH, "mesh"},       {ESNT_LIGHT, "light"},
        {ESNT_EMPTY, "empty"},     {ESNT_DUMMY_TRANSFORMATION, "dummyTransformation"},
        {ESNT_CAMERA, "camera"},   {ESNT_BILLBOARD, "billBoard"},
        {ESNT_ANIMATED_MESH, "animatedMesh"}, {ESNT_PARTICLE_SYSTEM, "particleSystem"},
        {ESNT_CAMERA_MAYA, "cameraMaya"}, {ESNT_CAMERA_FPS, "cameraFPS"},
    };
    for (const auto& [type, name] : names) {
        const c8* got = manager->getNodeTypeName(type);
        ASSERT_NE(got, nullptr) << name;
        EXPECT_STREQ(got, name);
    }
    // A type without a name gives null, not an empty string, so callers have to check before using
    // the result. The casts give the list a single element type, which the loop needs to deduce
    // it.
    for (u32 type : {u32(ESNT_ORVEL_MESH), u32(ESNT_ORVEL_CAMERA), u32(ESNT_UNKNOWN), u32(ESNT_ANY), 0u})
        EXPECT_EQ(manager->getNodeTypeName(type), nullptr);
    EXPECT_STREQ(manager->getAnimatorTypeName(ESNAT_CAMERA_FPS), "cameraFPS");
    EXPECT_EQ(manager->getAnimatorTypeName(104), nullptr);
    EXPECT_EQ(manager->getAnimatorTypeName(-1), nullptr);
}

// Creation by name asks the newest factory first and goes on to older ones as long as the answer
// is null. The first half uses the default factory alone; the second adds one that takes over a
// single name.
TEST_F(SceneGraph, NodesAreMadeByTypeNameNewestFactoryFirst) {
    ISceneNode* empty = manager->createNodeByTypeName("empty", nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getType(), static_cast<u32>(ESNT_EMPTY));
    EXPECT_EQ(empty->getParent(), manager->getRootSceneNode());
    EXPECT_EQ(empty->referenceCount(), 1); // held by its parent only

    ISceneNode* dummy = manager->createNodeByTypeName("dummyTransformation", empty);
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->getParent(), empty);
    ISceneNode* camera = manager->createNodeByTypeName("camera", nullptr);
    ASSERT_NE(camera, nullptr);
    // Creating a camera by name also makes it the active one, as adding it through the manager
    // does.
    EXPECT_EQ(static_cast<ISceneNode*>(manager->getActiveCamera()), camera);
    // Works without a mesh: creation by name yields a node whose mesh can be set later.
    ASSERT_NE(manager->createNodeByTypeName("mesh", nullptr), nullptr);
    ASSERT_NE(manager->createNodeByTypeName("light", nullptr), nullptr);
    // A kind can have a name and still not be creatable: "terrain" is the name reported for its
    // type, but the default factory makes no such node.
    EXPECT_EQ(manager->createNodeByTypeName("terrain", nullptr), nullptr);
    EXPECT_EQ(manager->createNodeByTypeName("nonsense", nullptr), nullptr);
    EXPECT_EQ(manager->createNodeByTypeName(nullptr, nullptr), nullptr);

    // A factory registered later is asked first, for names and for nodes.
    class OverrideFactory : public ISceneNodeFactory {
    public:
        // The factory keeps a plain pointer to the manager. The manager holds the factory, so a
        // counted reference back would keep both alive for good.
        explicit OverrideFactory(ISceneManager* m) : Manager(m) {}
        ISceneNode* addSceneNode(u32, ISceneNode*) override { return nullptr; }
        ISceneNode* addSceneNode(const c8* name, ISceneNode* parent) override {
            // Returning null for other names is what lets the search continue with the default
            // factory.
            if (std::strcmp(name, "empty") != 0)
                return nullptr;
            ++Made;
            // The id 77 marks nodes made here, so the check below can tell them from those of the
            // default factory.
            return Manager->addEmptySceneNode(parent, 77);
        }
        u32 getCreatableSceneNodeTypeCount() const override { return 1; }
        u32 getCreatableSceneNodeType(u32) const override { return ESNT_EMPTY; }
        const c8* getCreatableSceneNodeTypeName(u32) const override { return "empty"; }
        const c8* getTypeName(u32 type) const override { return type == ESNT_EMPTY ? "myEmpty" : nullptr; }
        u32 getTypeFromName(const c8*) const override { return ESNT_EMPTY; }
        ISceneManager* Manager;
        s32 Made = 0;
    };
    const RefPtr<OverrideFactory> factory = RefPtr<OverrideFactory>::adopt(new OverrideFactory(manager.get()));
    ISceneNodeFactory* defaultFactory = manager->getDefaultNodeFactory();
    manager->registerNodeFactory(factory.get());
    manager->registerNodeFactory(nullptr);
    // The default factory and the new one; the null registration left no entry. Indexes follow the
    // order of registration, although the search runs from the newest back.
    EXPECT_EQ(manager->getNodeFactoryCount(), 2u);
    EXPECT_EQ(manager->getNodeFactory(0), defaultFactory);
    EXPECT_EQ(manager->getNodeFactory(1), factory.get());
    EXPECT_EQ(manager->getNodeFactory(2), nullptr);
    EXPECT_STREQ(manager->getNodeTypeName(ESNT_EMPTY), "myEmpty");
    // The new factory returns null for this type, so the name comes from the default one.
    EXPECT_STREQ(manager->getNodeTypeName(ESNT_LIGHT), "light");
    ISceneNode* overridden = manager->createNodeByTypeName("empty", nullptr);
    ASSERT_NE(overridden, nullptr);
    EXPECT_EQ(overridden->getId(), 77);
    EXPECT_EQ(factory->Made, 1);

    EXPECT_NE(manager->getDefaultAnimatorFactory(), nullptr);
    EXPECT_EQ(manager->getAnimatorFactoryCount(), 1u);
    EXPECT_EQ(manager->getAnimatorFactory(1), nullptr);
}

TEST_F(SceneGraph, NodeFactoriesHandleNullMeshesAndParents) {
    EXPECT_EQ(manager->addMeshSceneNode(nullptr), nullptr);
    // The last argument asks for a node even without a mesh; the call above leaves it out and gets
    // null. Such a node has no materials and takes part in the scene as a plain transformation.
    IMeshSceneNode* meshless = manager->addMeshSceneNode(nullptr, nullptr, 3, vector3df(0, 0, 0),
                                                         vector3df(0, 0, 0), vector3df(1, 1, 1), true);
    ASSERT_NE(meshless, nullptr);
    EXPECT_EQ(meshless->getMesh(), nullptr);
    EXPECT_EQ(meshless->getMaterialCount(), 0u);
    meshless->setMesh(nullptr); // ignored

    const RefPtr<SMesh> mesh = RefPtr<SMesh>::adopt(makeMesh({makeBuffer(1, video::EMT_SOLID)}));
    ISceneNode* parent = manager->addEmptySceneNode(nullptr, 1);
    IMeshSceneNode* node = manager->addMeshSceneNode(mesh.get(), parent, 2, vector3df(1, 0, 0),
                                                     vector3df(0, 0, 0), vector3df(1, 1, 1), false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), parent);
    EXPECT_EQ(node->getMaterialCount(), 1u);
    // The test's reference and the node's.
    EXPECT_EQ(mesh->referenceCount(), 2);

    // An empty mesh registers for nothing and draws nothing.
    const RefPtr<SMesh> emptyMesh = RefPtr<SMesh>::adopt(new SMesh());
    IMeshSceneNode* hollow = manager->addMeshSceneNode(emptyMesh.get());
    ASSERT_NE(hollow, nullptr);
    EXPECT_EQ(hollow->getMaterialCount(), 0u);
    driver->clearCalls();
    manager->drawScene(nullptr);
    // Three mesh nodes are in the scene, but the one without a mesh and the one with an empty mesh
    // add no draws. There is no camera yet, so culling plays no part in the count.
    EXPECT_EQ(driver->count("drawMeshBuffer"), 1u); // the one-buffer node only

    ICameraSceneNode* camera = manager->addCameraSceneNodeFPS(nullptr, 300.0f, 0.5f, -1, nullptr, 0, false, 0.0f);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(manager->getActiveCamera(), camera);
    EXPECT_EQ(camera->referenceCount(), 2); // parent and active camera

    // The colour and the radius of 50 determine the values checked below. The specular colour fits
    // 70% of the light's colour plus 30% white: green 0.7 * 0 + 0.3 = 0.3, red 0.7 + 0.3 = 1. The
    // linear attenuation is 1 / 50 = 0.02.
    ILightSceneNode* light = manager->addLightSceneNode(nullptr, vector3df(0, 0, 0), video::SColorf(1, 0, 0, 1), 50.0f, -1);
    const video::SLight& data = light->getLightData();
    EXPECT_FLOAT_EQ(data.SpecularColor.g, 0.3f);
    EXPECT_FLOAT_EQ(data.SpecularColor.r, 1.0f);
    EXPECT_FLOAT_EQ(data.Attenuation.Y, 0.02f);
}

// ---- attributes and defaults --------------------------------------------------------------------

TEST_F(SceneGraph, DefaultsAndTheManagersAttributes) {
    EXPECT_EQ(manager->getShadowColor().color, 0x96000000u);
    EXPECT_EQ(manager->getBackgroundColor().color, 0x80414141u);
    EXPECT_EQ(manager->getCurrentPass(), ESNRP_NONE);
    EXPECT_EQ(manager->getRootSceneNode()->getId(), -1);
    EXPECT_EQ(manager->getRootSceneNode()->getType(), static_cast<u32>(ESNT_UNKNOWN));
    EXPECT_TRUE(manager->getRootSceneNode()->getBoundingBox().isEmpty());

    manager->setAmbientLight(video::SColorf(0.25f, 0.5f, 0.75f, 1.0f));
    manager->setBackgroundColor(video::SColor(0xFF102030));
    const RefPtr<io::CAttributes> attributes = RefPtr<io::CAttributes>::adopt(new io::CAttributes());
    // The manager has no attribute interface of its own in use here: its settings are written and
    // read through the root node. Exactly two come out, so the root adds none of the usual node
    // attributes.
    manager->getRootSceneNode()->writeAttributes(attributes.get());
    ASSERT_EQ(attributes->getAttributeCount(), 2);
    EXPECT_STREQ(attributes->getAttributeName(0), "AmbientLight");
    EXPECT_STREQ(attributes->getAttributeName(1), "BackgroundColor");

    // A new manager starts with the default colours, so finding the written values in it shows
    // that they came through the attributes.
    const RefPtr<ISceneManager> other = RefPtr<ISceneManager>::adopt(createSceneManager(driver.get(), nullptr));
    other->getRootSceneNode()->readAttributes(attributes.get());
    EXPECT_FLOAT_EQ(other->getAmbientLight().b, 0.75f);
    EXPECT_EQ(other->getBackgroundColor().color, 0xFF102030u);
    // An empty set changes nothing.
    const RefPtr<io::CAttributes> none = RefPtr<io::CAttributes>::adopt(new io::CAttributes());
    // A missing attribute keeps the current value; it does not fall back to zero or to the
    // default.
    other->getRootSceneNode()->readAttributes(none.get());
    EXPECT_EQ(other->getBackgroundColor().color, 0xFF102030u);
}

} // namespace
