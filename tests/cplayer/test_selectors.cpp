// Triangle selectors: plain selector through the node's transformation, the box selector's
// twelve outward triangles, octree box queries, meta selector capacity sharing, factories.
#include <gtest/gtest.h>

#include <vector>

#include "CMetaTriangleSelector.h"
#include "COctTreeTriangleSelector.h"
#include "CTriangleBBSelector.h"
#include "CTriangleSelector.h"
#include "IMeshSceneNode.h"
#include "IMetaTriangleSelector.h"
#include "SelectorTestKit.h"

using namespace krx;
using namespace cplayer_test;

namespace {

// Runs getTriangles with the given capacity and returns just the triangles the selector reports.
// The buffer has at least one element, so data() stays a usable pointer for a capacity of 0.
std::vector<core::triangle3df> query(const scene::ITriangleSelector& s, s32 capacity) {
    std::vector<core::triangle3df> out(static_cast<size_t>(capacity > 0 ? capacity : 1));
    // Starts at -1 so that a selector which never sets the count is noticed: the cast below turns
    // -1 into a huge size and resize throws.
    s32 count = -1;
    s.getTriangles(out.data(), capacity, count);
    out.resize(static_cast<size_t>(count));
    return out;
}

} // namespace

TEST(TriangleSelector, AppliesTransformAfterNodeTransformation) {
    SceneFixture f;
    RefPtr<scene::SMesh> mesh = adoptRef(createGridMesh(1));
    scene::IMeshSceneNode* node = f.Manager->addMeshSceneNode(mesh.get());
    node->setPosition(core::vector3df(10, 0, 0));
    node->setScale(core::vector3df(2, 2, 2));
    // Position and scale are set first, then the world transformation is brought up to date, so
    // that the selector's queries see both.
    node->updateWorldTransform();

    scene::CTriangleSelector selector(mesh.get(), node);
    ASSERT_EQ(selector.getTriangleCount(), 2);

    core::matrix4 lift;
    // The lift shows the order of the two transformations in Y. Applied after the node it gives 5;
    // applied before, the node's scale of 2 would double it to 10.
    lift.setTranslation(core::vector3df(0, 5, 0));
    core::triangle3df out[2];
    s32 count = 0;
    selector.getTrianglesInBox(out, 2, count, core::aabbox3df(), &lift);
    ASSERT_EQ(count, 2);
    // Scale and move by the node first, then lift: local (1, 0, 1) -> (12, 5, 2).
    EXPECT_TRUE(out[0].pointC.equals(core::vector3df(12, 5, 2)));

    // Capacity caps the output; a capacity of 0 writes nothing.
    EXPECT_EQ(query(selector, 1).size(), 1u);
    EXPECT_EQ(query(selector, 0).size(), 0u);
}

TEST(TriangleSelector, BoundingBoxSelectorGivesTwelveOutwardTriangles) {
    SceneFixture f;
    RefPtr<scene::SMesh> mesh = adoptRef(createGridMesh(2));
    // The box is set by hand and does not match the flat grid, so the corners checked below can
    // only come from the box and not from the mesh's own 8 triangles. Its unequal sides would also
    // reveal swapped axes.
    mesh->setBoundingBox(core::aabbox3df(core::vector3df(-1, -2, -3), core::vector3df(4, 5, 6)));
    scene::IMeshSceneNode* node = f.Manager->addMeshSceneNode(mesh.get());
    node->setPosition(core::vector3df(0, 10, 0));
    node->updateWorldTransform();
    scene::CTriangleBBSelector selector(node);
    // The capacity of 20 leaves room for more than 12, so surplus triangles would show up in the
    // size.
    const std::vector<core::triangle3df> triangles = query(selector, 20);
    ASSERT_EQ(triangles.size(), 12u);
    // The local centre (1.5, 1.5, 1.5) moves to (1.5, 11.5, 1.5). Adding the position is enough
    // because the node is neither rotated nor scaled.
    const core::vector3df centre = node->getBoundingBox().getCenter() + core::vector3df(0, 10, 0);
    // Grown from a real corner, so that the extent holds nothing but points of the returned
    // triangles.
    core::aabbox3df covered(triangles[0].pointA);
    for (const core::triangle3df& t : triangles) {
        const core::vector3df middle = (t.pointA + t.pointB + t.pointC) / 3.0f;
        // A triangle faces outward when its normal points the same way as the line from the box
        // centre to its middle. Just the sign matters, so the normal's length plays no part.
        EXPECT_GT(t.getNormal().dotProduct(middle - centre), 0.0f);
        covered.addInternalPoint(t.pointA);
        covered.addInternalPoint(t.pointB);
        covered.addInternalPoint(t.pointC);
    }
    // The node's Y offset of 10 moves the box's Y range from -2..5 to 8..15; X and Z stay as they
    // were.
    EXPECT_TRUE(covered.MinEdge.equals(core::vector3df(-1, 8, -3)));
    EXPECT_TRUE(covered.MaxEdge.equals(core::vector3df(4, 15, 6)));
}

TEST(TriangleSelector, OctreeBoxQueryVisitsOnlyOverlappingNodes) {
    SceneFixture f;
    RefPtr<scene::SMesh> mesh = adoptRef(createGridMesh(16)); // 512 triangles on 16 × 16
    scene::IMeshSceneNode* node = f.Manager->addMeshSceneNode(mesh.get());
    node->setPosition(core::vector3df(100, 0, 0));
    node->updateWorldTransform();

    scene::COctTreeTriangleSelector selector(mesh.get(), node, 32);
    ASSERT_EQ(selector.getTriangleCount(), 512);
    // More than one node proves that the 512 triangles were split up; with a single node the box
    // query below could not leave any out.
    EXPECT_GT(selector.getOctTreeNodeCount(), 1u);
    EXPECT_EQ(query(selector, 1000).size(), 512u);

    // A small box around the world point (101.5, 0, 1.5) covers local square (1, 1).
    std::vector<core::triangle3df> out(1000);
    s32 count = 0;
    // The box is given in world space, while the mesh lies at 100 less in X: 101.4..101.6
    // corresponds to local 1.4..1.6. The triangles come back in world space too, hence the corner
    // (101, 0, 1) searched for below.
    selector.getTrianglesInBox(out.data(), 1000, count,
                               core::aabbox3df(core::vector3df(101.4f, -1, 1.4f), core::vector3df(101.6f, 1, 1.6f)));
    EXPECT_GT(count, 0);
    // The exact number depends on how the tree divides the grid, so the test asks for fewer than
    // all 512 and for the one triangle that must be among them.
    EXPECT_LT(count, 512);
    bool found = false;
    for (s32 i = 0; i < count; ++i)
        found = found || out[static_cast<size_t>(i)].pointA.equals(core::vector3df(101, 0, 1));
    EXPECT_TRUE(found);

    // A line far away from the mesh finds nothing.
    selector.getTrianglesNearLine(out.data(), 1000, count,
                                  core::line3df(core::vector3df(-50, 5, -50), core::vector3df(-40, 5, -40)));
    // count still held the box query's result, so 0 also shows that a query finding nothing resets
    // it.
    EXPECT_EQ(count, 0);
}

// A hundred copies of one triangle cannot be separated by dividing space. Splitting has to stop
// although 100 is far above the 4 passed to the selector, or it would go on without end.
TEST(TriangleSelector, OctreeOfIdenticalTrianglesStops) {
    RefPtr<scene::SMesh> mesh = adoptRef(new scene::SMesh());
    auto* buffer = new scene::SMeshBuffer();
    buffer->Vertices.push_back(video::S3DVertex(0, 0, 0, 0, 1, 0, video::SColor(0xFFFFFFFF), 0, 0));
    buffer->Vertices.push_back(video::S3DVertex(0, 0, 1, 0, 1, 0, video::SColor(0xFFFFFFFF), 0, 0));
    buffer->Vertices.push_back(video::S3DVertex(1, 0, 0, 0, 1, 0, video::SColor(0xFFFFFFFF), 0, 0));
    for (u32 i = 0; i < 100; ++i) {
        buffer->Indices.push_back(0);
        buffer->Indices.push_back(1);
        buffer->Indices.push_back(2);
    }
    mesh->addMeshBuffer(buffer);
    // Drops the reference held since new; from here on the mesh keeps the buffer alive.
    buffer->releaseReference();
    scene::COctTreeTriangleSelector selector(mesh.get(), nullptr, 4);
    EXPECT_EQ(selector.getOctTreeNodeCount(), 1u);
    // Identical triangles are not merged: all 100 come back.
    EXPECT_EQ(query(selector, 200).size(), 100u);
}

// The grids hold 2 and 8 triangles, which gives the total of 10 and the 8 left after the first
// selector is removed.
TEST(TriangleSelector, MetaSelectorSharesCapacityInOrder) {
    RefPtr<scene::SMesh> small = adoptRef(createGridMesh(1));
    RefPtr<scene::SMesh> large = adoptRef(createGridMesh(2));
    RefPtr<scene::ITriangleSelector> first = adoptRef<scene::ITriangleSelector>(new scene::CTriangleSelector(small.get(), nullptr));
    RefPtr<scene::ITriangleSelector> second = adoptRef<scene::ITriangleSelector>(new scene::CTriangleSelector(large.get(), nullptr));

    scene::CMetaTriangleSelector meta;
    meta.addTriangleSelector(first.get());
    meta.addTriangleSelector(nullptr);
    meta.addTriangleSelector(second.get());
    // The null selector added between the two is ignored and not counted.
    EXPECT_EQ(meta.getSelectorCount(), 2u);
    EXPECT_EQ(meta.getTriangleCount(), 10);

    EXPECT_EQ(query(meta, 100).size(), 10u);
    // The first selector uses 2 of the 3 places and the second gets the one that remains, so index
    // 2 is where its output begins.
    const std::vector<core::triangle3df> three = query(meta, 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_TRUE(three[2].pointA.equals(core::vector3df(0, 0, 0))); // the second selector's first
    // The first child fills the capacity: nothing comes from the second.
    EXPECT_EQ(query(meta, 2).size(), 2u);

    EXPECT_TRUE(meta.removeTriangleSelector(first.get()));
    // A second removal finds nothing and reports false, leaving the other selector in place.
    EXPECT_FALSE(meta.removeTriangleSelector(first.get()));
    EXPECT_EQ(meta.getTriangleCount(), 8);
}

TEST(TriangleSelector, SceneManagerFactories) {
    SceneFixture f;
    RefPtr<scene::SMesh> mesh = adoptRef(createGridMesh(1));
    scene::IMeshSceneNode* node = f.Manager->addMeshSceneNode(mesh.get());
    // Each factory returns a reference that the caller owns, so adoptRef takes it over without
    // adding another.
    RefPtr<scene::ITriangleSelector> plain = adoptRef(f.Manager->createTriangleSelector(mesh.get(), node));
    RefPtr<scene::ITriangleSelector> octree = adoptRef(f.Manager->createOctTreeTriangleSelector(mesh.get(), node, 32));
    RefPtr<scene::ITriangleSelector> box = adoptRef(f.Manager->createTriangleSelectorFromBoundingBox(node));
    RefPtr<scene::IMetaTriangleSelector> meta = adoptRef(f.Manager->createMetaTriangleSelector());
    ASSERT_TRUE(plain && octree && box && meta);
    EXPECT_EQ(plain->getTriangleCount(), 2);
    EXPECT_EQ(octree->getTriangleCount(), 2);
    EXPECT_EQ(box->getTriangleCount(), 12);
    // Without a mesh the factory returns null, so there is nothing to adopt here.
    EXPECT_EQ(f.Manager->createTriangleSelector(nullptr, node), nullptr);
}
