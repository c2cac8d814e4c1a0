// The document animated mesh node: frames on the virtual clock, looping and ends, frame ranges,
// named animations through attributes, bone nodes in both joint modes and the payload.
#include <gtest/gtest.h>

#include "CAttributes.h"
#include "COrvelAnimatedMeshSceneNode.h"
#include "CharacterKit.h"

using namespace krx;
using namespace qs_test;

namespace {

// Checks how a skinned mesh node plays by moving a virtual clock and reading back its frame,
// range, speed, bone nodes and payload. Each fixture test starts with a fresh walker mesh and a
// node with id 5 under the root node, which then holds it, so the raw pointer is good only while
// the scene keeps the node. The attribute helpers go through writeAttributes and readAttributes
// with a new set per call. The payload test reads chunks into parentless nodes and compares the
// bytes they write. The deep chain test builds its own scene and mesh instead of using the
// fixture.
struct NodeFixture : ::testing::Test {
    NullScene scene;
    RefPtr<scene::CSkinnedMesh> mesh = makeWalkerMesh();
    scene::COrvelAnimatedMeshSceneNode* node = nullptr;

    void SetUp() override {
        node = new scene::COrvelAnimatedMeshSceneNode(mesh.get(), scene.Manager->getRootSceneNode(),
                                                      scene.Manager.get(), 5);
        // Drops the creating reference; the root node, passed as parent, keeps the node alive from
        // here on.
        node->releaseReference();
    }
    core::stringc animationAttribute() {
        auto out = adoptRef(new io::CAttributes());
        node->writeAttributes(out.get());
        return out->getAsString("Animation");
    }
    // The set holds this one attribute and nothing else, so settings that are absent from it have
    // to survive the read.
    void readAttribute(const c8* name, const c8* value) {
        auto in = adoptRef(new io::CAttributes());
        in->addString(name, value);
        node->readAttributes(in.get());
    }
};

// The test keeps its own reference, so Calls can still be read whatever the node does with the
// callback.
struct EndCounter : public scene::IAnimationEndCallBack {
    void OnAnimationEnd(scene::IAnimatedMeshSceneNode*) override { ++Calls; }
    int Calls = 0;
};

} // namespace

TEST_F(NodeFixture, FramesFollowTheVirtualClockAndLoop) {
    // The mesh's 10 frames per second; 30 frames give the range 0..29.
    EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.01f);
    EXPECT_EQ(node->getStartFrame(), 0);
    EXPECT_EQ(node->getEndFrame(), 29);
    // One pass is end minus start, 29 frames and not 30: 3000 ms at 0.01 frames per ms is frame
    // 30, which wraps to 1, and 5800 ms is 58, exactly two passes, which wraps to 0.
    const struct {
        u32 ms;
        f32 frame;
    } steps[] = {{0, 0.f}, {500, 5.f}, {1000, 10.f}, {2899, 28.99f}, {3000, 1.f}, {5800, 0.f}};
    for (const auto& step : steps) {
        scene.animateAt(step.ms);
        EXPECT_NEAR(node->getCurrentFrame(), step.frame, 1e-3f) << step.ms;
    }
    // Backwards.
    node->setAnimationSpeed(-0.01f);
    // The loop above left the clock at 5800 ms, so the next step is relative to Now: 29 - 400 *
    // 0.01 = 25.
    node->setCurrentFrame(29.f);
    scene.animateAt(scene.Timer->Now + 400);
    EXPECT_NEAR(node->getCurrentFrame(), 25.f, 1e-3f);
}

TEST_F(NodeFixture, RangesAreClampedAndPlayingOnceEndsWithTheCallback) {
    // Ends given in the wrong order are swapped; ends outside the mesh are pulled in to 0 and 29.
    node->setFrameRange(20, 10);
    EXPECT_EQ(node->getStartFrame(), 10);
    EXPECT_EQ(node->getEndFrame(), 20);
    node->setFrameRange(-5, 900);
    EXPECT_EQ(node->getStartFrame(), 0);
    EXPECT_EQ(node->getEndFrame(), 29);

    auto counter = adoptRef(new EndCounter());
    node->setEndCallback(counter.get());
    node->setLoopMode(false);
    node->setFrameRange(0, 10);
    // At 999 ms the frame is 9.99, just short of the end. At 1100 ms it would be 11, so it is held
    // at 10 and the callback runs, and runs again at 1200 ms.
    scene.animateAt(999);
    EXPECT_EQ(counter->Calls, 0);
    scene.animateAt(1100);
    scene.animateAt(1200);
    EXPECT_EQ(counter->Calls, 2) << "once per pass while it stays at the end";
    EXPECT_FLOAT_EQ(node->getCurrentFrame(), 10.f);

    // Played once backwards, a range set afterwards runs from its end down to its start.
    node->setAnimationSpeed(-0.01f);
    node->setFrameRange(0, 10);
    // Setting the range restarts playback at the current clock time, so the steps are counted from
    // here: 10 - 3 = 7 after 300 ms, and 10 - 11 is held at 0 after 1100 ms, which brings the
    // third call.
    const u32 begin = scene.Timer->Now;
    scene.animateAt(begin + 300);
    EXPECT_NEAR(node->getCurrentFrame(), 7.f, 1e-3f);
    scene.animateAt(begin + 1100);
    EXPECT_FLOAT_EQ(node->getCurrentFrame(), 0.f);
    EXPECT_EQ(counter->Calls, 3);
}

TEST_F(NodeFixture, NamedAnimationsThroughAttributes) {
    EXPECT_EQ(animationAttribute(), "");
    // The name sets range and speed together: 20 frames per second become 0.02 frames per ms.
    readAttribute("Animation", "walk");
    EXPECT_EQ(node->getStartFrame(), 10);
    EXPECT_EQ(node->getEndFrame(), 20);
    EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.02f);
    EXPECT_EQ(animationAttribute(), "walk");
    readAttribute("Animation", "no such animation");
    readAttribute("Animation", "<edit>");
    EXPECT_EQ(animationAttribute(), "walk");
    // "None" leaves a range that ends at frame 0, so even 5000 ms of clock time cannot move the
    // frame.
    readAttribute("Animation", "None");
    EXPECT_EQ(node->getEndFrame(), 0);
    EXPECT_EQ(animationAttribute(), "None");
    scene.animateAt(5000);
    EXPECT_EQ(node->getCurrentFrame(), 0.f);
    readAttribute("Animation", "");
    EXPECT_EQ(node->getEndFrame(), 29);
    EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.01f);
    EXPECT_FALSE(node->setAnimation("missing"));

    // The attribute is in frames per second, the node's speed in frames per ms: 25 / 1000 = 0.025,
    // and writing converts it back.
    readAttribute("FramesPerSecond", "25");
    EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.025f);
    auto out = adoptRef(new io::CAttributes());
    node->writeAttributes(out.get());
    EXPECT_FLOAT_EQ(out->getAsFloat("FramesPerSecond"), 25.f);
    EXPECT_EQ(node->getId(), 5) << "the document set leaves the id alone";
}

TEST_F(NodeFixture, BoneNodesReadTheAnimationOrControlIt) {
    scene::IBoneSceneNode* a = node->getBoneNode("A");
    ASSERT_TRUE(a);
    EXPECT_EQ(node->getJointMode(), scene::EJUOR_READ);
    EXPECT_EQ(node->getBoneNode("nobody"), nullptr);
    // The walker has two joints, so index 9 is out of range and gives null, as an unknown name
    // does.
    EXPECT_EQ(node->getBoneNode(9u), nullptr);
    // Something carried by the joint, two levels below its bone node, follows it at once.
    scene::ISceneNode* holder = scene.Manager->addEmptySceneNode(a);
    scene::ISceneNode* carried = scene.Manager->addEmptySceneNode(holder);
    carried->setPosition(core::vector3df(0, 2, 0));
    scene.animateAt(500); // frame 5
    // No further animate pass follows, so by the end of render the new joint position must have
    // reached the absolute transformations of the whole branch. The carried node takes X = 5 from
    // the joint and keeps its own Y offset of 2.
    node->render();
    EXPECT_NEAR(a->getPosition().X, 5.f, 1e-4f);
    EXPECT_NEAR(a->getAbsoluteTransformation().getTranslation().X, 5.f, 1e-4f);
    EXPECT_NEAR(carried->getAbsoluteTransformation().getTranslation().X, 5.f, 1e-4f);
    EXPECT_NEAR(carried->getAbsoluteTransformation().getTranslation().Y, 2.f, 1e-4f);

    // In control mode the data flows the other way: the bone node's position replaces the animated
    // one and moves the skin at render. X returns from the animated 5 to 0, so vertex 0 ends at X
    // = 1 and Z = -4, and the node's box has to grow with it.
    node->setJointMode(scene::EJUOR_CONTROL);
    a->setPosition(core::vector3df(0, 0, -4));
    node->render();
    const scene::SSkinMeshBuffer* buffer = mesh->getSkinBuffer(0);
    EXPECT_NEAR(buffer->vertex(0).Pos.Z, -4.f, 1e-4f);
    EXPECT_NEAR(buffer->vertex(0).Pos.X, 1.f, 1e-4f);
    EXPECT_NEAR(node->getBoundingBox().MinEdge.Z, -4.f, 1e-4f);

    // A removed bone node is forgotten.
    node->removeChild(a);
    // The removal may have freed the bone node, so the lookup must give null and not the old
    // pointer; a is not used after this.
    EXPECT_EQ(node->getBoneNode("A"), nullptr);
}

TEST_F(NodeFixture, PayloadRoundTripsWithItsMesh) {
    node->setAnimation("walk");
    node->setLoopMode(false);
    const Bytes payload = writePayloadChunk(node);
    // Built without mesh or parent: its mesh, range, loop mode and speed must come from reading
    // the payload, and adoptRef is what owns it.
    auto copy = adoptRef(new scene::COrvelAnimatedMeshSceneNode(nullptr, nullptr, scene.Manager.get()));
    readPayloadChunk(payload, copy.get());
    EXPECT_EQ(copy->getStartFrame(), 10);
    EXPECT_EQ(copy->getEndFrame(), 20);
    EXPECT_FALSE(copy->getLoopMode());
    EXPECT_FLOAT_EQ(copy->getAnimationSpeed(), 0.02f);
    ASSERT_TRUE(copy->getSkinnedMesh());
    EXPECT_EQ(copy->getSkinnedMesh()->getNamedAnimationRangeCount(), 3u);
    EXPECT_EQ(writePayloadChunk(copy.get()), payload);

    // A stored box that is not the mesh's (here all zero) is written back as read, but the node
    // is culled, picked and measured with the mesh's box.
    Bytes zeroBox = payload;
    // The box is two corners of three floats, 24 bytes, starting 6 bytes into the payload.
    std::fill(zeroBox.begin() + 6, zeroBox.begin() + 6 + 24, u8(0));
    auto boxed = adoptRef(new scene::COrvelAnimatedMeshSceneNode(nullptr, nullptr, scene.Manager.get()));
    readPayloadChunk(zeroBox, boxed.get());
    EXPECT_EQ(writePayloadChunk(boxed.get()), zeroBox);
    EXPECT_GT(boxed->getBoundingBox().getExtent().getLength(), 1.f);
    forEveryTruncation(payload, [&](const Bytes& cut) {
        auto damaged = adoptRef(new scene::COrvelAnimatedMeshSceneNode(nullptr, nullptr, scene.Manager.get()));
        readPayloadChunk(cut, damaged.get());
        scene.animateAt(100);
        // The damaged node has no parent, so animating the scene does not reach it and it must be
        // driven directly. Nothing is asserted; getting through animate and render with a partly
        // read node is the check.
        damaged->animate(100);
        damaged->render();
    });
}

TEST(AnimatedMeshNode, AVeryDeepJointChainExposesItsUpperJointsOnly) {
    // 20,000 joints in one chain: bone nodes that deep would run the stack out when the scene
    // is animated, drawn or freed.
    NullScene scene;
    auto deep = adoptRef(new scene::CSkinnedMesh());
    deep->createBuffer()->Vertices_Standard.push_back(video::S3DVertex());
    scene::ISkinnedMesh::SJoint* parent = nullptr;
    for (int i = 0; i < 20000; ++i) {
        // Each joint becomes the parent of the next, the first being a root, so a joint's index
        // equals its depth.
        parent = deep->createJoint(parent);
        *deep->createPositionKey(parent) = {0.f, core::vector3df(0, 0, 0)};
        *deep->createPositionKey(parent) = {10.f, core::vector3df(1, 0, 0)};
    }
    deep->finalize();
    auto* node = new scene::COrvelAnimatedMeshSceneNode(deep.get(), scene.Manager->getRootSceneNode(),
                                                        scene.Manager.get(), 5);
    node->releaseReference();
    node->setJointMode(scene::EJUOR_READ);
    // Bone nodes exist for indices 0 to 256, which is 257 joints; deeper ones give null although
    // the mesh still has them.
    EXPECT_TRUE(node->getBoneNode(256u));
    EXPECT_EQ(node->getBoneNode(257u), nullptr);
    EXPECT_EQ(node->getBoneNode(19999u), nullptr);
    for (u32 t = 0; t < 300; t += 100)
        scene.drawAt(t);
    node->setJointMode(scene::EJUOR_CONTROL);
    scene.drawAt(400);
    // Deletion is only queued here; the draw after it lets the manager work off the queue, so that
    // freeing the chain is exercised as well.
    scene.Manager->queueForDeletion(node);
    scene.drawAt(500);
}
