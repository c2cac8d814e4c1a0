// Scene node base: transformations, parent chains, child and animator ownership, the animation
// and registration traversals, cloning and the engine attribute set.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CAttributes.h"
#include "ISceneNode.h"
#include "ISceneNodeAnimator.h"
#include "RefPtr.h"
#include "StubSceneManager.h"

using namespace krx;
using namespace krx::scene;
using core::matrix4;
using core::vector3df;

namespace {

// A node with a settable box that logs its registrations and can be cloned.
class TestNode : public ISceneNode {
public:
    // A node built with a parent starts with two references, the creator's and the parent's. The
    // tests therefore call releaseReference once they no longer need their own, and the raw
    // pointer stays usable for as long as the parent holds the node.
    TestNode(ISceneNode* parent, ISceneManager* manager = nullptr, s32 id = -1,
             const vector3df& position = vector3df(0, 0, 0), const vector3df& rotation = vector3df(0, 0, 0),
             const vector3df& scale = vector3df(1, 1, 1))
        : ISceneNode(parent, manager, id, position, rotation, scale) {}

    // The name is logged before the base call, which goes on to the children, so a log shared by a
    // whole tree lists parents first. The base is called even when nothing is logged.
    void registerForRendering() override {
        if (IsVisible && Log)
            Log->push_back(Name.charData());
        ISceneNode::registerForRendering();
    }
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }

    // A null argument falls back to this node's own parent or scene manager, so clone(nullptr,
    // nullptr) makes a sibling of the original.
    ISceneNode* clone(ISceneNode* newParent, ISceneManager* newManager) override {
        auto* node = new TestNode(newParent ? newParent : Parent, newManager ? newManager : SceneManager);
        node->copyMembersFrom(this, newManager);
        // The base class does not know Box, so it is copied here. Log is not carried over, and a
        // clone logs nothing until it is given one.
        node->Box = Box;
        // With an explicit parent, the creation reference is dropped and the parent is the sole
        // owner, leaving a count of 1. Without one the caller receives the creation reference and
        // has to release it.
        if (newParent)
            node->releaseReference();
        return node;
    }

    // Handed out by reference from getBoundingBox, so a test may fill it in after construction.
    core::aabbox3df Box;
    // Borrowed, and null turns logging off. The vector has to outlive each registration pass over
    // the node.
    std::vector<std::string>* Log = nullptr;
};

// An animator that logs its runs and may remove itself or another animator from its node.
class TestAnimator : public ISceneNodeAnimator {
public:
    TestAnimator(std::vector<std::string>* log, const char* label, s32 type = 50) : Log(log), Label(label), Type(type) {}

    // The run is logged first, so it is on record even if the animator then takes itself or its
    // node out of the tree. The actions below are independent and happen in this order.
    void animateNode(ISceneNode* node, u32 timeMs) override {
        if (Log)
            Log->push_back(Label + "@" + std::to_string(timeMs));
        if (RemoveSelf)
            node->removeAnimator(this);
        if (RemoveOther)
            node->removeAnimator(RemoveOther);
        if (DetachNode)
            DetachNode->detach();
    }
    // The added apostrophe lets a test tell a copy from the original: "copy" becomes "copy'". The
    // removal and detach settings are not passed on, and null means that the animator refuses to
    // be copied.
    ISceneNodeAnimator* duplicate(ISceneNode*, ISceneManager*) override {
        return Copyable ? new TestAnimator(Log, (Label + "'").c_str(), Type) : nullptr;
    }
    s32 getType() const override { return Type; }

    // Shared with duplicates, so originals and copies write to the same log.
    std::vector<std::string>* Log;
    std::string Label;
    s32 Type;
    bool RemoveSelf = false;
    bool Copyable = true;
    // A plain pointer without a reference. It may name the animated node itself or a sibling, and
    // the test has to keep the target alive until the animator runs.
    ISceneNode* DetachNode = nullptr;
    ISceneNodeAnimator* RemoveOther = nullptr;
};

// Rotation part of the relative transformation as the formula gives it, with translation.
matrix4 expectedRelative(const vector3df& rotationDegrees, const vector3df& position) {
    // Degrees to radians, cut to nine decimals. For 90 degrees it gives 1.57079628 instead of
    // 1.57079633, an error far below the tolerances used here.
    const f64 k = 0.017453292;
    // The letters r, p and y stand for the angles about X, Y and Z in that order. The work is done
    // in f64 and narrowed at the end, so rounding here adds little to the difference being
    // measured.
    const f64 cr = std::cos(rotationDegrees.X * k), sr = std::sin(rotationDegrees.X * k);
    const f64 cp = std::cos(rotationDegrees.Y * k), sp = std::sin(rotationDegrees.Y * k);
    const f64 cy = std::cos(rotationDegrees.Z * k), sy = std::sin(rotationDegrees.Z * k);
    // Elements 3, 7 and 11 are never assigned and stay 0. Elements 0 to 2, 4 to 6 and 8 to 10 are
    // the images of the X, Y and Z axes. For the rotation (90, 90, 0), elements 4 to 6 come out as
    // about (1, 0, 0), which is where +Y ends up.
    f32 m[16] = {};
    m[0] = static_cast<f32>(cy * cp);
    m[1] = static_cast<f32>(sy * cp);
    m[2] = static_cast<f32>(-sp);
    m[4] = static_cast<f32>(cy * sp * sr - sy * cr);
    m[5] = static_cast<f32>(sy * sp * sr + cy * cr);
    m[6] = static_cast<f32>(cp * sr);
    m[8] = static_cast<f32>(cy * sp * cr + sy * sr);
    m[9] = static_cast<f32>(sy * sp * cr - cy * sr);
    m[10] = static_cast<f32>(cp * cr);
    // The position goes in unrotated, because translation is applied after the rotation.
    m[12] = position.X;
    m[13] = position.Y;
    m[14] = position.Z;
    m[15] = 1;
    return matrix4(m);
}

// Elements are compared one by one so that a failure names the index, which tells a wrong
// translation (12 to 14) from a wrong rotation term.
void expectMatrixNear(const matrix4& actual, const matrix4& expected, f32 tolerance = 1e-5f) {
    for (u32 i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// The default tolerance is looser than the one for matrices, since transformed points add up
// several rounded products.
void expectVectorNear(const vector3df& actual, const vector3df& expected, f32 tolerance = 1e-4f) {
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    EXPECT_NEAR(actual.Z, expected.Z, tolerance);
}

} // namespace

// ---- transformations --------------------------------------------------------------------------------

TEST(SceneNodeTransform, RelativeTransformationFollowsTheEulerFormula) {
    // The first three cases isolate one axis each and would pass with any order of rotation. The
    // last two mix the axes, and the final one adds a negative angle and angles beyond 90 degrees.
    const vector3df rotations[] = {{30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {-75, 140, 200}};
    for (const auto& rotation : rotations) {
        SCOPED_TRACE(testing::Message() << rotation.X << "," << rotation.Y << "," << rotation.Z);
        TestNode node(nullptr, nullptr, 1, vector3df(1, -2, 3), rotation);
        expectMatrixNear(node.getRelativeTransformation(), expectedRelative(rotation, vector3df(1, -2, 3)));
    }
}

TEST(SceneNodeTransform, RotatesAboutXThenYThenZ) {
    // +Y turned 90 degrees about X becomes +Z, which 90 degrees about Y becomes +X; the other
    // order would leave +Z.
    TestNode node(nullptr, nullptr, -1, vector3df(0, 0, 0), vector3df(90, 90, 0));
    expectVectorNear(node.getRelativeTransformation().transformPoint(vector3df(0, 1, 0)), vector3df(1, 0, 0));

    // A single turn pins down the direction: a positive angle about Y takes +Z to +X, not to -X.
    TestNode yaw(nullptr, nullptr, -1, vector3df(0, 0, 0), vector3df(0, 90, 0));
    expectVectorNear(yaw.getRelativeTransformation().transformPoint(vector3df(0, 0, 1)), vector3df(1, 0, 0));
}

TEST(SceneNodeTransform, ScaleIsAppliedFirstAndNearUnitScaleIsSkipped) {
    TestNode scaled(nullptr, nullptr, -1, vector3df(5, 0, 0), vector3df(0, 90, 0), vector3df(2, 3, 4));
    // (0, 0, 1) scaled to (0, 0, 4), turned to (4, 0, 0), moved to (9, 0, 0).
    expectVectorNear(scaled.getRelativeTransformation().transformPoint(vector3df(0, 0, 1)), vector3df(9, 0, 0));

    TestNode unit(nullptr, nullptr, -1, vector3df(0, 0, 0), vector3df(10, 20, 30));
    // The scale 1.0000005 is a distinct f32 value, as the spacing just above 1 is about
    // 0.00000012. Equality with the unit node therefore comes from the skip and not from rounding
    // of the literal. A deviation of 0.00001 must already count as scale.
    TestNode nearUnit(nullptr, nullptr, -1, vector3df(0, 0, 0), vector3df(10, 20, 30), vector3df(1, 1.0000005f, 1));
    TestNode notUnit(nullptr, nullptr, -1, vector3df(0, 0, 0), vector3df(10, 20, 30), vector3df(1, 1.00001f, 1));
    EXPECT_TRUE(nearUnit.getRelativeTransformation() == unit.getRelativeTransformation());
    EXPECT_FALSE(notUnit.getRelativeTransformation() == unit.getRelativeTransformation());
}

TEST(SceneNodeTransform, AbsoluteTransformationChainsParents) {
    // The turn about Y carries the child's offset (0, 0, 5) to (5, 0, 0), and adding the root's 10
    // gives (15, 0, 0). The grandchild's offset lies along the turning axis and is unchanged,
    // giving (15, 1, 0).
    TestNode root(nullptr, nullptr, 0, vector3df(10, 0, 0), vector3df(0, 90, 0));
    auto* child = new TestNode(&root, nullptr, 1, vector3df(0, 0, 5));
    auto* grandchild = new TestNode(child, nullptr, 2, vector3df(0, 1, 0), vector3df(0, 0, 0), vector3df(2, 2, 2));
    child->releaseReference();
    grandchild->releaseReference();

    // The constructor computed each node from its parent at that time.
    expectVectorNear(child->getWorldPosition(), vector3df(15, 0, 0));
    expectVectorNear(grandchild->getWorldPosition(), vector3df(15, 1, 0));

    // Setters take effect at the next animation pass.
    root.setPosition(vector3df(0, 0, 0));
    // Still the old value, because the setter changes only the relative position.
    expectVectorNear(grandchild->getWorldPosition(), vector3df(15, 1, 0));
    // The pass updates a parent before its children, so one call is enough to bring the new root
    // position down to the grandchild.
    root.animate(0);
    expectVectorNear(child->getWorldPosition(), vector3df(5, 0, 0));
    expectVectorNear(grandchild->getWorldPosition(), vector3df(5, 1, 0));

    // The parent stands on the left and the rightmost matrix acts on a point first. Swapping the
    // factors would apply the root's turn before the child's offset.
    const matrix4 expected = root.getAbsoluteTransformation() * child->getRelativeTransformation() *
                             grandchild->getRelativeTransformation();
    expectMatrixNear(grandchild->getAbsoluteTransformation(), expected);
    // The grandchild's scale reaches points below it.
    expectVectorNear(grandchild->getAbsoluteTransformation().transformPoint(vector3df(1, 0, 0)), vector3df(5, 1, -2));
}

TEST(SceneNodeTransform, WorldBoundingBoxEnclosesTheTransformedBox) {
    // Turned by 45 degrees, the 2 by 2 footprint reaches the square root of 2 along X and Z. The Y
    // scale stretches the half height from 1 to 2, and the position shifts the Z range to be
    // centred on 10.
    TestNode node(nullptr, nullptr, -1, vector3df(0, 0, 10), vector3df(0, 45, 0), vector3df(1, 2, 1));
    node.Box = core::aabbox3df(vector3df(-1, -1, -1), vector3df(1, 1, 1));
    node.updateWorldTransform();
    const core::aabbox3df box = node.getWorldBoundingBox();
    const f32 r = std::sqrt(2.0f);
    expectVectorNear(box.MinEdge, vector3df(-r, -2, 10 - r));
    expectVectorNear(box.MaxEdge, vector3df(r, 2, 10 + r));

    // A copy is needed because transformBoxEx changes the box it is given.
    core::aabbox3df corners = node.Box;
    node.getAbsoluteTransformation().transformBoxEx(corners);
    expectVectorNear(box.MinEdge, corners.MinEdge);
    expectVectorNear(box.MaxEdge, corners.MaxEdge);
}

// ---- children -------------------------------------------------------------------------------------------

TEST(SceneNodeChildren, NullSelfAndAncestorsAreRefused) {
    TestNode root(nullptr);
    auto* child = new TestNode(&root);
    child->releaseReference();
    // Each of these five calls must leave the tree as it is. A node that became its own ancestor
    // would make the recursive passes endless, and the references would form a ring that never
    // reaches zero.
    root.addChild(nullptr);
    root.addChild(&root);
    child->addChild(&root);
    child->insertChild(&root, 0);
    child->setParent(child);
    EXPECT_EQ(root.getChildren().size(), 1u);
    EXPECT_EQ(root.getParent(), nullptr);
    EXPECT_TRUE(child->getChildren().empty());

    // Moving a node below its own descendant is refused as well.
    auto* grandchild = new TestNode(child);
    grandchild->releaseReference();
    // The new parent is two levels below the root, so checking the direct parent alone would not
    // catch this; the whole chain upwards has to be searched.
    root.setParent(grandchild);
    EXPECT_EQ(root.getParent(), nullptr);
}

TEST(SceneNodeChildren, MovingAChildKeepsItsReferenceCount) {
    StubSceneManager managerA;
    StubSceneManager managerB;
    TestNode parentA(nullptr, &managerA);
    TestNode parentB(nullptr, &managerB);
    // The creation reference is kept until the end, so the child can still be inspected after it
    // has left both parents.
    auto* child = new TestNode(&parentA, &managerA);
    auto* grandchild = new TestNode(child, &managerA);
    grandchild->releaseReference();
    EXPECT_EQ(child->referenceCount(), 2);

    parentB.addChild(child);
    // The old parent's reference is given up and the new parent's is taken, so the total remains
    // 2.
    EXPECT_EQ(child->referenceCount(), 2);
    EXPECT_TRUE(parentA.getChildren().empty());
    ASSERT_EQ(parentB.getChildren().size(), 1u);
    EXPECT_EQ(child->getParent(), &parentB);
    // The whole moved subtree takes the new parent's scene manager.
    EXPECT_EQ(child->getSceneManager(), &managerB);
    EXPECT_EQ(grandchild->getSceneManager(), &managerB);

    // Removing a node that is not a child reports false and must not disturb its real parent,
    // which the next call relies on.
    EXPECT_FALSE(parentA.removeChild(child));
    EXPECT_TRUE(parentB.removeChild(child));
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->referenceCount(), 1);
    child->releaseReference();
}

// Indices from 0 up to the child count insert at that place, the count itself meaning append.
// Anything larger puts the node at the front: with three children, 3 gives "abcx" but 4 gives
// "xabc".
TEST(SceneNodeChildren, InsertChildPositions) {
    struct Case {
        u32 index;
        const char* order;
    } cases[] = {{0, "xabc"}, {1, "axbc"}, {2, "abxc"}, {3, "abcx"}, {4, "xabc"}, {99, "xabc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Built anew for each case, since the insertion changes the order that the next case would
        // start from.
        TestNode root(nullptr);
        for (const char* name : {"a", "b", "c"}) {
            auto* n = new TestNode(&root);
            n->setName(name);
            n->releaseReference();
        }
        auto* x = new TestNode(nullptr);
        x->setName("x");
        root.insertChild(x, c.index);
        x->releaseReference();
        std::string order;
        for (ISceneNode* n : root.getChildren())
            order += n->getName();
        EXPECT_EQ(order, c.order);
    }
}

TEST(SceneNodeChildren, SetParentDetachAndDestructionClearParents) {
    TestNode a(nullptr);
    // The test holds its own reference throughout, so each way of leaving a parent can be checked
    // by a fall from 2 to 1 without losing the node.
    auto* b = new TestNode(nullptr);
    b->setParent(&a);
    EXPECT_EQ(b->referenceCount(), 2);
    EXPECT_EQ(b->getParent(), &a);
    // Setting the same parent again must not add a second reference or a second entry.
    b->setParent(&a);
    EXPECT_EQ(b->referenceCount(), 2);
    b->setParent(nullptr);
    EXPECT_EQ(b->referenceCount(), 1);
    EXPECT_TRUE(a.getChildren().empty());

    b->setParent(&a);
    b->detach();
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->referenceCount(), 1);

    {
        // The owner is destroyed at the end of this block while b lives on. Its destructor has to
        // clear b's parent pointer, which would otherwise point to a dead object.
        TestNode owner(nullptr);
        owner.addChild(b);
        EXPECT_EQ(b->referenceCount(), 2);
    }
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->referenceCount(), 1);

    a.addChild(b);
    a.removeAllChildren();
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->referenceCount(), 1);
    b->releaseReference();
}

// ---- traversals and animators ------------------------------------------------------------------------

TEST(SceneNodeAnimators, RunInOrderBeforeChildrenAndSurviveSelfRemoval) {
    // Declared before the nodes and so destroyed after them, as the animators they hold keep a
    // pointer to it.
    std::vector<std::string> log;
    TestNode root(nullptr);
    auto* child = new TestNode(&root);
    child->releaseReference();

    auto* first = new TestAnimator(&log, "first");
    auto* second = new TestAnimator(&log, "second");
    auto* onChild = new TestAnimator(&log, "child");
    first->RemoveSelf = true;
    root.addAnimator(first);
    root.addAnimator(second);
    child->addAnimator(onChild);
    EXPECT_EQ(first->referenceCount(), 2);
    first->releaseReference();
    second->releaseReference();
    onChild->releaseReference();

    root.animate(40);
    // The first animator erases itself from the list during the pass, yet the second is neither
    // skipped nor run twice. The child follows once both of the root's animators are done.
    EXPECT_EQ(log, (std::vector<std::string>{"first@40", "second@40", "child@40"}));
    ASSERT_EQ(root.getAnimators().size(), 1u);
    EXPECT_EQ(root.getAnimators()[0], second);

    // An animator removed by an earlier one before its turn does not run.
    log.clear();
    auto* remover = new TestAnimator(&log, "remover");
    remover->RemoveOther = second;
    // Index 0 puts the remover ahead of its target, so the target is gone before its turn comes.
    root.insertAnimator(remover, 0);
    remover->releaseReference();
    root.animate(50);
    EXPECT_EQ(log, (std::vector<std::string>{"remover@50", "child@50"}));
}

TEST(SceneNodeAnimators, ChildrenTakenOutDuringThePassLeaveTheirSiblingsAnimating) {
    // Children a, b, c, d: a takes itself out, b takes d out before d's turn; c still animates
    // this frame and d, no longer a child, does not.
    std::vector<std::string> log;
    TestNode root(nullptr);
    std::vector<TestNode*> children;
    for (const char* label : {"a", "b", "c", "d"}) {
        auto* child = new TestNode(&root);
        auto* animator = new TestAnimator(&log, label);
        child->addAnimator(animator);
        animator->releaseReference();
        children.push_back(child);
    }
    // The loop below gives up the creation references, and the detach by b then drops the
    // parent's. This extra reference keeps d alive beyond that point.
    RefPtr<ISceneNode> keepD = RefPtr<ISceneNode>::grab(children[3]);
    for (TestNode* child : children)
        child->releaseReference();
    // Set only now because b's animator needs d, which did not exist when that animator was made.
    // The casts hold since the nodes here carry nothing but a TestAnimator.
    static_cast<TestAnimator*>(children[0]->getAnimators()[0])->DetachNode = children[0];
    static_cast<TestAnimator*>(children[1]->getAnimators()[0])->DetachNode = children[3];

    root.animate(10);
    EXPECT_EQ(log, (std::vector<std::string>{"a@10", "b@10", "c@10"}));
    // The remaining two are b and c.
    EXPECT_EQ(root.getChildren().size(), 2u);
}

TEST(SceneNodeAnimators, InvisibleNodeHidesItsSubtree) {
    std::vector<std::string> log;
    std::vector<std::string> registered;
    TestNode root(nullptr);
    root.setName("root");
    root.Log = &registered;
    auto* hidden = new TestNode(&root);
    hidden->setName("hidden");
    hidden->Log = &registered;
    auto* below = new TestNode(hidden);
    below->setName("below");
    below->Log = &registered;
    auto* animator = new TestAnimator(&log, "below");
    below->addAnimator(animator);
    animator->releaseReference();
    below->releaseReference();
    hidden->releaseReference();

    // Only the middle node is hidden. The one below keeps its own visible flag, so its silence has
    // to come from the pass stopping at its parent.
    hidden->setVisible(false);
    below->setPosition(vector3df(1, 2, 3));
    root.animate(10);
    root.registerForRendering();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(registered, std::vector<std::string>{"root"});
    // The new position was set while the parent was hidden, and the skipped pass left the world
    // transform at its constructed value.
    expectVectorNear(below->getWorldPosition(), vector3df(0, 0, 0));

    hidden->setVisible(true);
    root.animate(20);
    root.registerForRendering();
    EXPECT_EQ(log, std::vector<std::string>{"below@20"});
    // This log is not cleared between the passes: the first "root" is from the hidden pass, and
    // the other three entries are from the second one.
    EXPECT_EQ(registered, (std::vector<std::string>{"root", "root", "hidden", "below"}));
    expectVectorNear(below->getWorldPosition(), vector3df(1, 2, 3));
}

TEST(SceneNodeAnimators, InsertFindAndRemove) {
    TestNode node(nullptr);
    EXPECT_EQ(node.findAnimatorByType(50), nullptr);
    node.addAnimator(nullptr);
    EXPECT_TRUE(node.getAnimators().empty());

    // The smart pointer takes over the creation reference without adding one. A count of 2
    // therefore means pointer plus node, and 1 means that the node has let go.
    RefPtr<TestAnimator> a = adoptRef(new TestAnimator(nullptr, "a", 1));
    RefPtr<TestAnimator> b = adoptRef(new TestAnimator(nullptr, "b", 2));
    RefPtr<TestAnimator> c = adoptRef(new TestAnimator(nullptr, "c", 2));
    RefPtr<TestAnimator> d = adoptRef(new TestAnimator(nullptr, "d", 3));
    RefPtr<TestAnimator> e = adoptRef(new TestAnimator(nullptr, "e", 3));
    node.addAnimator(a.get());      // a
    node.insertAnimator(b.get(), 1); // a b   (index equal to the count appends)
    node.insertAnimator(c.get(), 1); // a c b
    node.insertAnimator(d.get(), 0); // d a c b
    node.insertAnimator(e.get(), 9); // e d a c b
    std::string order;
    for (ISceneNodeAnimator* x : node.getAnimators())
        order += static_cast<TestAnimator*>(x)->Label;
    EXPECT_EQ(order, "edacb");
    // Both b and c have type 2. The list reads e, d, a, c, b at this point, so the first match is
    // c, although b was added earlier.
    EXPECT_EQ(node.findAnimatorByType(2), c.get());
    EXPECT_EQ(a->referenceCount(), 2);

    node.removeAnimator(a.get());
    // The repeated call must find nothing to remove; releasing again would take away the reference
    // that belongs to the smart pointer.
    node.removeAnimator(a.get());
    EXPECT_EQ(a->referenceCount(), 1);
    EXPECT_EQ(node.getAnimators().size(), 4u);

    struct Observer : ISceneNodeChangeObserver {
        std::vector<u32> removed;
        void onAnimatorRemoved(ISceneNode*, ISceneNodeAnimator*, u32 index) override { removed.push_back(index); }
    } observer;
    node.removeAllAnimators(&observer);
    // Removal works from the front. The rest move down each time, so all four reports carry index
    // 0 instead of 0, 1, 2, 3.
    EXPECT_EQ(observer.removed, (std::vector<u32>{0, 0, 0, 0}));
    EXPECT_TRUE(node.getAnimators().empty());
    EXPECT_EQ(b->referenceCount(), 1);
}

TEST(SceneNodeObserver, SettersReportOnlyRealChanges) {
    struct Observer : ISceneNodeChangeObserver {
        int changes = 0;
        void onPositionChanged(ISceneNode*, const vector3df&, const vector3df&) override { ++changes; }
        void onScaleChanged(ISceneNode*, const vector3df&, const vector3df&) override { ++changes; }
    } observer;
    TestNode node(nullptr);
    // The difference of 0.0000005 falls within the comparison tolerance, so it counts as no
    // change, just like setting the same scale again.
    node.setPosition(vector3df(0, 0, 0.0000005f), &observer);
    node.setScale(vector3df(1, 1, 1), &observer);
    EXPECT_EQ(observer.changes, 0);
    node.setPosition(vector3df(0, 0, 1), &observer);
    node.setScale(vector3df(2, 1, 1), &observer);
    EXPECT_EQ(observer.changes, 2);
    expectVectorNear(node.getPosition(), vector3df(0, 0, 1));
}

// ---- cloning -------------------------------------------------------------------------------------------------

TEST(SceneNodeClone, CopiesMembersChildrenAndAnimators) {
    std::vector<std::string> log;
    // Declared ahead of the root so that it outlives the nodes that point to it.
    StubSceneManager manager;
    TestNode root(nullptr, &manager);
    auto* source = new TestNode(&root, &manager, 7, vector3df(1, 2, 3), vector3df(0, 90, 0), vector3df(2, 2, 2));
    source->setName("source");
    source->setAutomaticCulling(EAC_FRUSTUM_BOX);
    source->setDebugDataVisible(EDS_BBOX);
    source->setIsDebugObject(true);
    auto* child = new TestNode(source, &manager, 8);
    child->releaseReference();
    auto* copyable = new TestAnimator(&log, "copy");
    auto* fixed = new TestAnimator(&log, "fixed");
    fixed->Copyable = false;
    source->addAnimator(copyable);
    source->addAnimator(fixed);
    copyable->releaseReference();
    fixed->releaseReference();

    // Cloning under the source itself must not clone the clone.
    ISceneNode* copy = source->clone(source, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), source);
    // The single reference belongs to the source, because clone released its own. The test must
    // not release the copy.
    EXPECT_EQ(copy->referenceCount(), 1);
    EXPECT_STREQ(copy->getName(), "source");
    EXPECT_EQ(copy->getId(), 7);
    expectVectorNear(copy->getScale(), vector3df(2, 2, 2));
    EXPECT_EQ(copy->getAutomaticCulling(), EAC_FRUSTUM_BOX);
    EXPECT_EQ(copy->getDebugDataVisible(), static_cast<u32>(EDS_BBOX));
    EXPECT_TRUE(copy->isDebugObject());
    EXPECT_EQ(copy->getSceneManager(), &manager);
    // The copy joins the source's children in its constructor, before the members are copied. A
    // count of 1 shows that only the original child was cloned, and its id 8 confirms which one
    // that is.
    ASSERT_EQ(copy->getChildren().size(), 1u);
    EXPECT_EQ(copy->getChildren()[0]->getId(), 8);
    ASSERT_EQ(copy->getAnimators().size(), 1u);
    // The second animator returned null from duplicate and was left out. The apostrophe proves
    // that the first was duplicated and not shared.
    EXPECT_EQ(static_cast<TestAnimator*>(copy->getAnimators()[0])->Label, "copy'");
    source->releaseReference();
}

// ---- attributes ----------------------------------------------------------------------------------------------

TEST(SceneNodeAttributes, EngineSetRoundTrip) {
    TestNode source(nullptr, nullptr, 12, vector3df(1, 2, 3), vector3df(10, 20, 30), vector3df(4, 5, 6));
    source.setName("crate");
    source.setVisible(false);
    source.setAutomaticCulling(EAC_FRUSTUM_SPHERE);
    source.setDebugDataVisible(EDS_BBOX | EDS_NORMALS);
    source.setIsDebugObject(true);

    RefPtr<io::CAttributes> attributes = adoptRef(new io::CAttributes());
    source.writeAttributes(attributes.get());
    // The order is checked as well as the names, so adding, renaming or moving an attribute means
    // updating this list and the count below.
    const char* names[] = {"Name",    "Id",      "Position",         "Rotation",        "Scale",
                           "Visible", "AutomaticCulling", "DebugDataVisible", "IsDebugObject"};
    ASSERT_EQ(attributes->getAttributeCount(), 9);
    for (s32 i = 0; i < 9; ++i)
        EXPECT_STREQ(attributes->getAttributeName(i), names[i]);
    // The culling mode is stored as a word and not as a number, which is why an unknown word has
    // to be handled when reading.
    EXPECT_EQ(attributes->getAsString("AutomaticCulling"), core::stringc("frustum_sphere"));

    TestNode target(nullptr);
    target.readAttributes(attributes.get());
    EXPECT_STREQ(target.getName(), "crate");
    EXPECT_EQ(target.getId(), 12);
    expectVectorNear(target.getRotation(), vector3df(10, 20, 30));
    EXPECT_FALSE(target.isVisible());
    EXPECT_EQ(target.getAutomaticCulling(), EAC_FRUSTUM_SPHERE);
    // The two flags set above combine to 3, so both bits survive the round trip.
    EXPECT_EQ(target.getDebugDataVisible(), 3u);
    EXPECT_TRUE(target.isDebugObject());
    // Reading updates the absolute transformation.
    expectVectorNear(target.getWorldPosition(), vector3df(1, 2, 3));

    // An unknown culling literal leaves the mode unchanged.
    attributes->setString("AutomaticCulling", "sometimes");
    // Set to something other than the mode read before, so that a leftover or a reset value would
    // show up.
    target.setAutomaticCulling(EAC_BOX);
    target.readAttributes(attributes.get());
    EXPECT_EQ(target.getAutomaticCulling(), EAC_BOX);
}

TEST(SceneNodeAttributes, NullSetsAndBaseMaterialsAreHarmless) {
    // Overrides just the two methods needed to create an object, so the calls below reach the base
    // class versions.
    struct PlainNode : ISceneNode {
        PlainNode() : ISceneNode(nullptr, nullptr) {}
        void render() override {}
        const core::aabbox3df& getBoundingBox() const override { return Box; }
        core::aabbox3df Box;
    } node;
    node.writeAttributes(nullptr);
    node.readAttributes(nullptr);
    EXPECT_EQ(node.getMaterialCount(), 0u);
    // With a material count of 0 there is nothing to change, and the call must simply return.
    node.setMaterialFlag(video::EMF_LIGHTING, false);
    EXPECT_EQ(node.getType(), makeTypeCode('u', 'n', 'k', 'n'));
    // The base class cannot create an object of a derived type, so it returns null. A node type
    // that supports copying overrides clone, as TestNode does.
    EXPECT_EQ(node.clone(), nullptr);
}
