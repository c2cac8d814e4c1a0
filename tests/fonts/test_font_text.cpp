// Text with a bitmap font: measuring lines, the glyph rectangles drawn per character with
// centring, clipping and kerning, and finding the character at a pixel offset.
#include <gtest/gtest.h>

#include "FontTestSupport.h"

namespace krx {
namespace {

// Glyphs: ' ' 3 wide, '!' 2 wide, '"' 5 wide, all 8 high.
struct FontText : ::testing::Test {
    // Declared before the font, whose initializer needs it: members are initialized in order of
    // declaration. Each test gets its own fixture, so kerning and recorded calls do not carry
    // over.
    RefPtr<video::CRecordingDriver> driver = test::makeRecordingDriver();
    // With one pixel between glyphs they start at x = 0, 4 and 7, which gives the source
    // rectangles expected below.
    RefPtr<gui::CGUIFont> font = test::makeFont(driver.get(), {3, 2, 5}, 8);
};

TEST_F(FontText, MeasuresLinesSeparatedByAnyLineBreak) {
    struct SCase {
        const wchar_t* text;
        core::dimension2d<s32> size;
    };
    // Width is that of the widest line and height is 8 per line. "\r\n" is one break, but "\n\r"
    // is two and leaves an empty line between: 3 * 8 = 24. A break at the end opens another line.
    const SCase cases[] = {
        {L"", {0, 8}},
        {L"!\"", {7, 8}},
        {L"!!\r\n\"\"", {10, 16}},
        {L"\"\"\r\n!!", {10, 16}},
        {L"!\r!\n!", {2, 24}},
        {L"!\n\r!", {2, 24}},
        {L"!\n", {2, 16}},
        {L"AB", {6, 8}},  // unmapped characters measure as spaces
    };
    for (const SCase& c : cases)
        EXPECT_EQ(font->measureText(c.text), c.size) << "text of length " << wcslen(c.text);
    EXPECT_EQ(font->measureText(nullptr), core::dimension2d<s32>(0, 8));

    font->setLetterKerning(2);
    // Kerning follows every character, the last included: 2 + 5 + 2 + 3 * 2 = 15.
    EXPECT_EQ(font->measureText(L"!\"!"), core::dimension2d<s32>(15, 8));
}

TEST_F(FontText, DrawsOneGlyphRectanglePerCharacter) {
    font->draw(L"!A\"\n", core::rect<s32>(10, 20, 200, 200), video::SColor(0xFFFFFFFFu));
    const std::vector<std::string> expected = {
        "draw2DImage test.bmp at 10,20 source 4,0,6,8",   // '!'
        "draw2DImage test.bmp at 12,20 source 0,0,3,8",   // 'A' has no glyph: the space
        "draw2DImage test.bmp at 15,20 source 7,0,12,8",  // '"'
        "draw2DImage test.bmp at 20,20 source 0,0,3,8",   // line breaks are not interpreted
    };
    EXPECT_EQ(driver->callsStartingWith("draw2DImage"), expected);

    driver->clearCalls();
    font->setLetterKerning(1);
    // The second glyph starts at 2 + 1 = 3, glyph width plus kerning.
    font->draw(L"!!", core::rect<s32>(0, 0, 50, 50), video::SColor(0xFFFFFFFFu));
    EXPECT_EQ(driver->callsStartingWith("draw2DImage"),
              (std::vector<std::string>{"draw2DImage test.bmp at 0,0 source 4,0,6,8",
                                        "draw2DImage test.bmp at 3,0 source 4,0,6,8"}));
}

TEST_F(FontText, CentresWithRoundingDownAndSkipsTextClippedAway) {
    // '"' + '"' is 10 wide, 8 high; the rectangle is 15 x 13.
    font->draw(L"\"\"", core::rect<s32>(100, 100, 115, 113), video::SColor(0xFFFFFFFFu), true, true);
    ASSERT_EQ(driver->count("draw2DImage"), 2u);
    // Both margins are 5 pixels, and half of that rounds down to 2.
    EXPECT_EQ(driver->Calls.front(), "draw2DImage test.bmp at 102,102 source 7,0,12,8");

    driver->clearCalls();
    const core::rect<s32> farAway(500, 500, 600, 600);
    font->draw(L"\"\"", core::rect<s32>(0, 0, 15, 13), video::SColor(0xFFFFFFFFu), false, false, &farAway);
    EXPECT_EQ(driver->count("draw2DImage"), 0u);

    // The first glyph covers x 0 to 5 and so lies wholly left of this clip, yet both calls are
    // expected: skipping is decided for the text as a whole, not per glyph.
    const core::rect<s32> partly(5, 0, 600, 600);
    font->draw(L"\"\"", core::rect<s32>(0, 0, 15, 13), video::SColor(0xFFFFFFFFu), false, false, &partly);
    EXPECT_EQ(driver->count("draw2DImage"), 2u);
}

TEST_F(FontText, FindsTheCharacterAtAPixelOffsetAndReportsKerning) {
    // Glyph ends: '!' 2, '"' 7, '!' 9.
    EXPECT_EQ(font->characterIndexAt(L"!\"!", 0), 0);
    // The end of a glyph still belongs to it: offset 2 gives character 0, offset 3 character 1.
    // Past the last end, 9, the result is -1.
    EXPECT_EQ(font->characterIndexAt(L"!\"!", 2), 0);
    EXPECT_EQ(font->characterIndexAt(L"!\"!", 3), 1);
    EXPECT_EQ(font->characterIndexAt(L"!\"!", 9), 2);
    EXPECT_EQ(font->characterIndexAt(L"!\"!", 10), -1);
    EXPECT_EQ(font->characterIndexAt(L"", 0), -1);
    font->setLetterKerning(4);
    EXPECT_EQ(font->characterIndexAt(L"!\"!", 3), 1);  // letter kerning does not count here

    EXPECT_EQ(font->kerningBetween(L'!', L'"'), 4);
    font->setLineKerning(3);
    EXPECT_EQ(font->getLineKerning(), 3);
}

} // namespace
} // namespace krx
