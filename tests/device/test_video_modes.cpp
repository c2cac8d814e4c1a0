// The display mode list: order, duplicates and the choice of a mode between two sizes.
#include <gtest/gtest.h>

#include "CVideoModeList.h"
#include "RefPtr.h"

namespace krx {
namespace video {
namespace {

using size2 = core::dimension2d<s32>;

// Supplies both tests with a list filled out of order: 1024 x 768 comes in two depths, and 640 x
// 480 at 32 bits is added twice. Six calls therefore leave five modes, and the tests check their
// order and the choice among them.
RefPtr<CVideoModeList> modeList() {
    auto modes = RefPtr<CVideoModeList>::adopt(new CVideoModeList());
    modes->addMode(size2(1024, 768), 32);
    modes->addMode(size2(640, 480), 32);
    modes->addMode(size2(1024, 768), 16);
    modes->addMode(size2(800, 600), 32);
    modes->addMode(size2(1024, 600), 32);
    modes->addMode(size2(640, 480), 32);
    return modes;
}

TEST(VideoModeList, KeepsModesSortedAndOnce) {
    RefPtr<CVideoModeList> modes = modeList();
    ASSERT_EQ(modes->getDisplayModeCount(), 5);
    // Sorted by width, then height, then depth: 1024 x 600 precedes 1024 x 768, whose 16 bit mode
    // precedes the 32 bit one.
    const size2 sizes[] = {size2(640, 480), size2(800, 600), size2(1024, 600), size2(1024, 768), size2(1024, 768)};
    const s32 depths[] = {32, 32, 32, 16, 32};
    for (s32 i = 0; i < 5; ++i) {
        EXPECT_EQ(modes->getDisplayModeSize(i), sizes[i]) << i;
        EXPECT_EQ(modes->getDisplayModeDepth(i), depths[i]) << i;
    }
    // Indexes past either end give an empty size instead of failing.
    EXPECT_EQ(modes->getDisplayModeSize(5), size2(0, 0));
    EXPECT_EQ(modes->getDisplayModeSize(-1), size2(0, 0));
    EXPECT_EQ(modes->getDisplayModeDepth(5), 0);

    modes->setDesktop(size2(1920, 1080), 24);
    EXPECT_EQ(modes->getDesktopSize(), size2(1920, 1080));
    EXPECT_EQ(modes->getDesktopDepth(), 24);
}

TEST(VideoModeList, ChoosesTheLastModeWithinTheBoundsOrTheNearestInPixels) {
    RefPtr<CVideoModeList> modes = modeList();
    struct SCase {
        size2 Min;
        size2 Max;
        size2 Chosen;
    };
    // Bounds are inclusive, as the third case shows. In the first, 640 x 480 and 800 x 600 both
    // fit and the later one wins. In the last nothing fits: 1024 x 768 has 786432 pixels, the most
    // in the list and so the nearest to bounds that start at 1920000.
    const SCase cases[] = {
        {size2(600, 400), size2(900, 700), size2(800, 600)},
        {size2(0, 0), size2(5000, 5000), size2(1024, 768)},
        {size2(1024, 768), size2(1024, 768), size2(1024, 768)},
        // Nothing within: 300 x 200 is nearest to 640 x 480 in pixels.
        {size2(100, 100), size2(300, 200), size2(640, 480)},
        {size2(1600, 1200), size2(2000, 1500), size2(1024, 768)},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(modes->getDisplayModeSize(c.Min, c.Max), c.Chosen)
            << c.Min.Width << "x" << c.Min.Height << " to " << c.Max.Width << "x" << c.Max.Height;

    auto single = RefPtr<CVideoModeList>::adopt(new CVideoModeList());
    // With no modes there is nothing to fall back on, so the result is 0 x 0. Once one mode exists
    // it is chosen however far away the bounds are.
    EXPECT_EQ(single->getDisplayModeSize(size2(1, 1), size2(2, 2)), size2(0, 0));
    single->addMode(size2(320, 200), 8);
    EXPECT_EQ(single->getDisplayModeSize(size2(1000, 1000), size2(2000, 2000)), size2(320, 200));
}

} // namespace
} // namespace video
} // namespace krx
