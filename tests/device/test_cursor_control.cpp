// The cursor control without a window: positions in pixels and fractions, the reference
// rectangle and its even sides.
#include <gtest/gtest.h>

#include "CCursorControlSDL.h"
#include "RefPtr.h"

namespace krx {
namespace gui {
namespace {

// The null second argument stands for the missing window; the size passed in is all that pixels
// and fractions are converted with.
RefPtr<CCursorControlSDL> windowlessCursor(s32 width = 200, s32 height = 100) {
    return RefPtr<CCursorControlSDL>::adopt(new CCursorControlSDL(core::dimension2d<s32>(width, height), nullptr));
}

TEST(CursorControl, KeepsPositionsInPixelsAndFractionsOfTheWindow) {
    RefPtr<CCursorControlSDL> cursor = windowlessCursor(200, 100);
    EXPECT_TRUE(cursor->isVisible());
    cursor->setPosition(50, 25);
    EXPECT_EQ(cursor->getPosition(), core::position2di(50, 25));
    EXPECT_EQ(cursor->getRelativePosition(), core::position2df(0.25f, 0.25f));

    // Float arguments select the overload for fractions, integers the one for pixels. Half of 200
    // × 100 is (100, 50).
    cursor->setPosition(0.5f, 0.5f);
    EXPECT_EQ(cursor->getPosition(), core::position2di(100, 50));
    // 0.999 × 200 is 199.8, which becomes 199 and not 200, so the position stays inside the
    // window.
    cursor->setPosition(core::position2df(0.999f, 0.0f));
    EXPECT_EQ(cursor->getPosition(), core::position2di(199, 0)) << "fractions are truncated";

    cursor->onMouseMoved(20, 10);
    EXPECT_EQ(cursor->getPosition(), core::position2di(20, 10));
    cursor->setVisible(false);
    EXPECT_FALSE(cursor->isVisible());

    // A size of zero must not be divided by; the fraction is 0 on both axes instead.
    RefPtr<CCursorControlSDL> empty = windowlessCursor(0, 0);
    empty->setPosition(5, 5);
    EXPECT_EQ(empty->getRelativePosition(), core::position2df(0.0f, 0.0f)) << "no size, no fraction";
}

TEST(CursorControl, MeasuresAgainstTheReferenceRectangle) {
    struct SCase {
        core::rect<s32> Given;
        core::rect<s32> Stored;
    };
    // An odd side grows by one: width 101 becomes 102 and height 51 becomes 52. Even sides stay,
    // and an empty rectangle gets sides of 1, which are not rounded up to 2.
    const SCase cases[] = {
        {core::rect<s32>(10, 20, 111, 70), core::rect<s32>(10, 20, 112, 70)},
        {core::rect<s32>(10, 20, 110, 71), core::rect<s32>(10, 20, 110, 72)},
        {core::rect<s32>(0, 0, 0, 0), core::rect<s32>(0, 0, 1, 1)},
        {core::rect<s32>(0, 0, 64, 32), core::rect<s32>(0, 0, 64, 32)},
    };
    for (const SCase& c : cases) {
        RefPtr<CCursorControlSDL> cursor = windowlessCursor();
        cursor->setReferenceRect(&c.Given);
        EXPECT_TRUE(cursor->isReferenceRectEnabled());
        EXPECT_EQ(cursor->getReferenceRect(), c.Stored);
    }

    RefPtr<CCursorControlSDL> cursor = windowlessCursor(200, 100);
    core::rect<s32> reference(10, 20, 110, 70);
    cursor->setReferenceRect(&reference);
    // Fractions now refer to the 100 × 50 rectangle, and the position is counted from its corner:
    // (50, 25).
    cursor->setPosition(0.5f, 0.5f);
    EXPECT_EQ(cursor->getPosition(), core::position2di(50, 25));
    // Mouse movement arrives in window pixels. Subtracting the corner (10, 20) from (35, 45) gives
    // (25, 25), which is 25/100 and 25/50 of the sides.
    cursor->onMouseMoved(35, 45);
    EXPECT_EQ(cursor->getPosition(), core::position2di(25, 25));
    EXPECT_EQ(cursor->getRelativePosition(), core::position2df(0.25f, 0.5f));

    cursor->setReferenceRect(nullptr);
    EXPECT_FALSE(cursor->isReferenceRectEnabled());
    // Without the rectangle the same mouse position reads in window pixels again, with no corner
    // subtracted.
    EXPECT_EQ(cursor->getPosition(), core::position2di(35, 45));
}

} // namespace
} // namespace gui
} // namespace krx
