// The list box: items, selection that follows removals, automatic scrolling and drawing.
#include <gtest/gtest.h>

#include "CGUIListBox.h"
#include "GUITestKit.h"

namespace krx {
namespace gui {
namespace {

// The start of the recorded call that draws a rectangle.
std::string rectangleCall(s32 x1, s32 y1, s32 x2, s32 y2) {
    // The closing space ends the last number, so a prefix ending in 24 cannot match a call ending
    // in 240. Whatever follows the coordinates is not compared.
    return "draw2DRectangle " + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
           std::to_string(y2) + " ";
}

IGUIListBox* addItems(IGUIListBox* box, int count) {
    // Each text carries the item's original index, so drawn texts still identify items after
    // scrolling or removal.
    for (int i = 0; i < count; ++i)
        box->addItem((L"line " + std::to_wstring(i)).c_str());
    return box;
}

TEST(ListBox, AddsAndReadsItems) {
    SGUIFixture fixture;
    IGUIListBox* box = fixture.Environment->addListBox(core::rect<s32>(0, 0, 100, 50));
    EXPECT_EQ(box->getItemCount(), 0u);
    EXPECT_EQ(box->addItem(L"first"), 0u);
    // A null text is accepted and stored as an empty string; the result is the new item's index.
    EXPECT_EQ(box->addItem(nullptr), 1u);
    EXPECT_EQ(box->getItemCount(), 2u);
    EXPECT_STREQ(box->getListItem(0), L"first");
    EXPECT_STREQ(box->getListItem(1), L"");
    EXPECT_EQ(box->getListItem(2), nullptr);
    EXPECT_EQ(box->getSelected(), -1);

    box->setSelected(1);
    EXPECT_EQ(box->getSelected(), 1);
    // Index 2 is one past the end; it clears the selection instead of leaving item 1 selected.
    box->setSelected(2);
    EXPECT_EQ(box->getSelected(), -1);
    box->setSelected(1);
    box->clear();
    EXPECT_EQ(box->getItemCount(), 0u);
    EXPECT_EQ(box->getSelected(), -1);
}

TEST(ListBox, SelectionFollowsRemovedItems) {
    struct SCase {
        s32 Selected;
        u32 Removed;
        s32 SelectedAfter;
    };
    // In order: removing an item above shifts the selection from 2 to 1, removing the selected
    // item clears it, removing one below leaves it, no selection stays none, and index 9 of 4
    // items removes nothing.
    const SCase cases[] = {{2, 0, 1}, {2, 2, -1}, {2, 3, 2}, {-1, 1, -1}, {2, 9, 2}};
    for (const SCase& c : cases) {
        SGUIFixture fixture;
        IGUIListBox* box = addItems(fixture.Environment->addListBox(core::rect<s32>(0, 0, 100, 50)), 4);
        box->setSelected(c.Selected);
        box->removeItem(c.Removed);
        EXPECT_EQ(box->getSelected(), c.SelectedAfter) << "selected " << c.Selected << ", removed " << c.Removed;
        EXPECT_EQ(box->getItemCount(), c.Removed < 4 ? 3u : 4u);
    }
}

TEST(ListBox, AutomaticScrollingKeepsTheSelectedLineInView) {
    SGUIFixture fixture;
    CRecordingFont* font = fixture.installFont(10);
    auto* box = static_cast<CGUIListBox*>(fixture.Environment->addListBox(core::rect<s32>(0, 0, 200, 100)));
    addItems(box, 20);
    // The 10-pixel font gives 12-pixel lines, and 100 / 12 leaves room for 8 whole ones.
    ASSERT_EQ(box->getItemHeight(), 12);
    ASSERT_EQ(box->getVisibleItemCount(), 8u);

    box->setSelected(19);
    EXPECT_EQ(box->getFirstVisibleItem(), 0u) << "no scrolling unless switched on";

    box->setAutoScrollEnabled(true);
    // Item 19 is selected again because the earlier call did not scroll. It becomes the last of 8
    // whole lines, so the first is 19 - 8 + 1 = 12.
    box->setSelected(19);
    EXPECT_EQ(box->getFirstVisibleItem(), 12u);
    fixture.Environment->drawAll();
    std::vector<std::wstring> expected;
    for (int i = 12; i < 20; ++i)
        expected.push_back(L"line " + std::to_wstring(i));
    EXPECT_EQ(font->drawnTexts(), expected);
    EXPECT_EQ(font->Draws.front().Rect.UpperLeftCorner.Y, 0);
    EXPECT_EQ(font->Draws.back().Rect.UpperLeftCorner.Y, 7 * 12);

    box->setSelected(3);
    EXPECT_EQ(box->getFirstVisibleItem(), 3u);

    // Removing lines never leaves empty space below the last one.
    box->setSelected(19);
    // Five of the 20 lines remain, fewer than the 8 that fit, so the view must return from 12 to
    // 0.
    for (int i = 0; i < 15; ++i)
        box->removeItem(0);
    EXPECT_EQ(box->getFirstVisibleItem(), 0u);
}

TEST(ListBox, DrawsBackgroundHighlightAndLinesInsideItsRectangle) {
    SGUIFixture fixture;
    CRecordingFont* font = fixture.installFont(10);
    IGUIListBox* box =
        addItems(fixture.Environment->addListBox(core::rect<s32>(300, 0, 400, 30), nullptr, -1, true), 5);
    box->setSelected(1);
    fixture.Environment->drawAll();

    // Order matters: the background comes first, or it would cover the highlight.
    std::vector<std::string> rectangles = fixture.Driver->callsStartingWith("draw2DRectangle");
    ASSERT_EQ(rectangles.size(), 2u) << "background and highlight";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(rectangles[0].rfind(rectangleCall(300, 0, 400, 30), 0), 0u) << rectangles[0];
    EXPECT_EQ(rectangles[1].rfind(rectangleCall(300, 12, 400, 24), 0), 0u) << rectangles[1];
    // Lines start at the box's corner; the third line is cut off by the box's bottom edge.
    ASSERT_EQ(font->drawnTexts(), (std::vector<std::wstring>{L"line 0", L"line 1", L"line 2"}));
    EXPECT_GE(font->Draws[0].Rect.UpperLeftCorner.X, 300);
    EXPECT_TRUE(font->Draws[0].VCenter);
}

TEST(ListBox, WorksWithoutFontAndDrawsNothingWhenHidden) {
    SGUIFixture fixture;
    IGUIListBox* box =
        addItems(fixture.Environment->addListBox(core::rect<s32>(0, 0, 100, 100), nullptr, -1, true), 3);
    box->setSelected(0);
    fixture.Environment->drawAll();
    EXPECT_EQ(fixture.Driver->callsStartingWith("draw2DRectangle").size(), 2u);

    // Without this, the two rectangles of the first drawing would still be in the record.
    fixture.Driver->clearCalls();
    box->setVisible(false);
    // Installed before the second drawing so that any text drawn by the hidden box would be
    // recorded.
    CRecordingFont* font = fixture.installFont();
    fixture.Environment->drawAll();
    EXPECT_TRUE(fixture.Driver->callsStartingWith("draw2DRectangle").empty());
    EXPECT_TRUE(font->Draws.empty());
}

} // namespace
} // namespace gui
} // namespace krx
