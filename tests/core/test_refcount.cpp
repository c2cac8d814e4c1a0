// Reference counting: counter semantics, one counter through virtual bases, RefPtr ownership.
#include <gtest/gtest.h>

#include "RefPtr.h"

using namespace krx;

namespace {
// Virtual inheritance gives Both a single IReferenceCounted base. Without it each interface would
// bring its own counter.
struct IFirst : virtual IReferenceCounted {};
struct ISecond : virtual IReferenceCounted {};
struct Both : IFirst, ISecond {
    // The flag belongs to the test and must outlive the object, because the destructor writes to
    // it.
    explicit Both(bool& deleted) : deleted_(deleted) { deleted_ = false; }
    ~Both() override { deleted_ = true; }
    bool& deleted_;
};
} // namespace

TEST(ReferenceCounted, ReleaseAtOneDeletes) {
    bool deleted = false;
    Both* o = new Both(deleted);
    EXPECT_EQ(o->referenceCount(), 1);
    EXPECT_EQ(o->debugLabel(), nullptr);
    o->setDebugName("both");
    EXPECT_STREQ(o->debugLabel(), "both");

    o->addReference();
    // The return value tells whether this call deleted the object, so it is false while a
    // reference remains.
    EXPECT_FALSE(o->releaseReference());
    EXPECT_FALSE(deleted);
    EXPECT_EQ(o->referenceCount(), 1);
    EXPECT_TRUE(o->releaseReference());
    EXPECT_TRUE(deleted);
}

TEST(ReferenceCounted, InterfacesShareOneCounter) {
    bool deleted = false;
    Both* o = new Both(deleted);
    IFirst* a = o;
    ISecond* b = o;
    a->addReference();
    EXPECT_EQ(b->referenceCount(), 2);
    EXPECT_FALSE(b->releaseReference());
    EXPECT_TRUE(a->releaseReference());
    EXPECT_TRUE(deleted);
}

TEST(RefPtr, AdoptGrabCopyMoveReset) {
    bool deleted = false;
    {
        // adopt takes over the reference that new created, so the count stays at one.
        RefPtr<Both> p = RefPtr<Both>::adopt(new Both(deleted));
        EXPECT_EQ(p->referenceCount(), 1);
        {
            RefPtr<IFirst> q = p; // converting copy
            EXPECT_EQ(p->referenceCount(), 2);
            RefPtr<ISecond> g = grabRef<ISecond>(p.get());
            EXPECT_EQ(p->referenceCount(), 3);
            // A move hands over the reference: p, g and m hold three, and q is empty.
            RefPtr<IFirst> m = std::move(q);
            EXPECT_FALSE(q);
            EXPECT_EQ(p->referenceCount(), 3);
        }
        EXPECT_EQ(p->referenceCount(), 1);

        // detach gives up the pointer without releasing it; resetAdopt takes the same reference
        // back.
        Both* raw = p.detach();
        EXPECT_FALSE(p);
        EXPECT_EQ(raw->referenceCount(), 1);
        p.resetAdopt(raw);
        const RefPtr<Both>& same = p;
        // Releasing before adding a reference would delete the object here.
        p = same; // self-assignment keeps the object
        EXPECT_EQ(p->referenceCount(), 1);
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);

    RefPtr<Both> r = adoptRef(new Both(deleted));
    // The constructor set the flag back to false, so true now comes from this second object.
    r = nullptr;
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(r == nullptr);
}
