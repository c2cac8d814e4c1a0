// The path node: its curve at known progress values (open, closed, degenerate), payload and
// attribute round trips, cut and hostile payloads, and the clone.
#include <gtest/gtest.h>

#include <limits>

#include "BehaviourTestKit.h"
#include "CAttributes.h"

using namespace krx;
using namespace qs_test;

namespace {

void expectNear(const core::vector3df& actual, const core::vector3df& expected, f32 eps = 1e-4f) {
    EXPECT_NEAR(actual.X, expected.X, eps);
    EXPECT_NEAR(actual.Y, expected.Y, eps);
    EXPECT_NEAR(actual.Z, expected.Z, eps);
}

Bytes payloadOf(scene::COrvelPathSceneNode* path) {
    MemoryWriter out;
    out->beginChunk(scene::EOC_NODE_PAYLOAD);
    path->writeToDocument(out.writer.get());
    out->endChunk();
    return out.bytes();
}

} // namespace

TEST(PathNode, CurvePositions) {
    SMotionEngine engine;
    scene::ISceneManager* m = engine.SceneManager.get();
    auto* path = new scene::COrvelPathSceneNode(m->getRootSceneNode(), m, 1, {0, 100, 0});
    path->releaseReference();
    path->updateWorldTransform();
    constexpr f32 inf = std::numeric_limits<f32>::infinity();
    constexpr f32 nan = std::numeric_limits<f32>::quiet_NaN();

    struct SCase {
        std::vector<core::vector3df> Points;
        bool Closed;
        f32 T;
        core::vector3df Local;
    };
    const SCase cases[] = {
        {{{0, 0, 0}, {10, 0, 0}}, false, 0.5f, {5, 0, 0}},
        {{{0, 0, 0}, {10, 0, 0}}, false, 1.0f, {10, 0, 0}},
        {{{0, 0, 0}, {10, 0, 0}}, false, 2.0f, {10, 0, 0}},   // clamped
        {{{0, 0, 0}, {10, 0, 0}}, false, -3.0f, {0, 0, 0}},
        {{{0, 0, 0}, {10, 0, 0}}, false, nan, {0, 0, 0}},
        {{{0, 0, 0}, {10, 0, 0}}, false, inf, {10, 0, 0}},
        {{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, false, 0.5f, {10, 0, 0}},
        {{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true, 0.25f, {10, 0, 0}},
        {{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true, 1.5f, {10, 0, 10}},  // repeats
        {{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true, -0.25f, {0, 0, 10}},
        {{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true, 1e30f, {0, 0, 0}},
        {{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true, -inf, {0, 0, 0}},
        {{{3, 3, 3}}, false, 0.5f, {0, 0, 0}},   // fewer than two points
        {{{3, 3, 3}}, true, 0.5f, {0, 0, 0}},
        {{}, false, 0.5f, {0, 0, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.T);
        SCOPED_TRACE(c.Points.size());
        path->getPoints().clear();
        for (const core::vector3df& p : c.Points)
            path->getPoints().push_back(p);
        path->setClosedCircle(c.Closed);
        expectNear(path->getPathPosition(c.T, true), c.Local);
        const core::vector3df world = path->getPathPosition(c.T);
        expectNear(world, c.Points.size() < 2 ? core::vector3df(0, 0, 0) : c.Local + core::vector3df(0, 100, 0));
    }
    // Points in world coordinates; out of range gives the origin.
    expectNear(path->getPoint(0), {0, 0, 0});
    path->getPoints().push_back({1, 2, 3});
    expectNear(path->getPoint(0), {1, 102, 3});
    expectNear(path->getPoint(5), {0, 0, 0});
}

TEST(PathNode, PayloadAttributesCloneAndHostileBytes) {
    SMotionEngine engine;
    scene::ISceneManager* m = engine.SceneManager.get();
    auto* path = new scene::COrvelPathSceneNode(m->getRootSceneNode(), m, 1);
    path->releaseReference();
    EXPECT_EQ(path->getPointCount(), 3u); // a new path: (0,0,0) (10,5,5) (20,0,0)
    EXPECT_EQ(path->getBoundingBox().MaxEdge, core::vector3df(20, 5, 5));
    path->setTightness(0.25f);
    path->setClosedCircle(true);
    path->getPoints().push_back({-4, 8, 1});
    path->recalculateBox();
    const Bytes bytes = payloadOf(path);
    EXPECT_EQ(bytes.size(), 6u + 24 + 4 + 1 + 4 + 4 + 4 * 12);

    auto read = adoptRef(new scene::COrvelPathSceneNode(nullptr, m));
    {
        MemoryReader in(bytes);
        in->readChunkHeader();
        read->readFromDocument(in.reader.get());
    }
    EXPECT_EQ(payloadOf(read.get()), bytes);
    EXPECT_TRUE(read->isClosedCircle());
    EXPECT_EQ(read->getTightness(), 0.25f);

    // Every cut, and a point count larger than the chunk, read without overruns.
    for (size_t n = 0; n < bytes.size(); ++n) {
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        MemoryReader in(cut);
        in->readChunkHeader();
        auto p = adoptRef(new scene::COrvelPathSceneNode(nullptr, m));
        p->readFromDocument(in.reader.get());
        EXPECT_LE(p->getPointCount(), 4u);
        p->getPathPosition(0.5f);
    }
    Bytes huge = bytes;
    huge[6 + 24 + 4 + 1 + 4] = 0xFF;
    huge[6 + 24 + 4 + 1 + 4 + 3] = 0x7F;
    MemoryReader in(huge);
    in->readChunkHeader();
    read->readFromDocument(in.reader.get());
    EXPECT_EQ(read->getPointCount(), 0u);

    // Document attributes; the engine set is empty.
    auto attributes = adoptRef(new io::CAttributes());
    path->writeAttributes(attributes.get());
    EXPECT_TRUE(attributes->getAsBool("IsClosedCircle"));
    EXPECT_EQ(attributes->getAsFloat("Tightness"), 0.25f);
    attributes->setFloat("Tightness", 0.75f);
    attributes->setBool("IsClosedCircle", false);
    read->readAttributes(attributes.get());
    EXPECT_EQ(read->getTightness(), 0.75f);
    EXPECT_FALSE(read->isClosedCircle());
    auto engineSet = adoptRef(new io::CAttributes());
    io::SAttributeReadWriteOptions options;
    options.Flags = io::EARWF_ENGINE_SET;
    path->writeAttributes(engineSet.get(), &options);
    EXPECT_EQ(engineSet->getAttributeCount(), 0);

    // The clone copies the curve.
    scene::ISceneNode* clone = path->clone(m->getRootSceneNode());
    auto* copy = dynamic_cast<scene::COrvelPathSceneNode*>(clone);
    ASSERT_TRUE(copy);
    EXPECT_EQ(payloadOf(copy), bytes);
}
