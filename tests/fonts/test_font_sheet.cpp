// Font sheets: glyph rectangles found from the corner markers, the conversion of the sheet to
// white glyphs on transparency, and sheets that give no font.
#include <gtest/gtest.h>

#include <random>

#include "FontTestSupport.h"

namespace krx {
namespace {

using test::CFontLog;
using test::makeSheet;

// Sheets are painted pixel by pixel in memory, passed to loadFromImage and then judged by what
// comes out: glyph rectangles and areas, the texture created through the driver, and the log. The
// two pixel readers look into the converted texture; each assumes a fixed pixel size, so a test
// has to establish the colour format before it picks one. Well-formed sheets come first, then
// sheets with missing or unbalanced markers, random pixels, and finally absent input or an absent
// driver. In the failing cases the font object stays in use afterwards, because it must still
// accept calls.
u32 texturePixel32(video::ITexture* texture, s32 x, s32 y) {
    const u8* data = static_cast<const u8*>(texture->lock(true));
    const u32 value = *reinterpret_cast<const u32*>(data + texture->getPitch() * static_cast<u32>(y) + 4u * x);
    texture->unlock();
    return value;
}

// Counterpart for 16-bit textures, with two bytes per pixel. Rows are stepped by the pitch in
// bytes, which can exceed the width times the pixel size. The value is copied out before the
// unlock, since the pointer must not be used after it.
u16 texturePixel16(video::ITexture* texture, s32 x, s32 y) {
    const u8* data = static_cast<const u8*>(texture->lock(true));
    const u16 value = *reinterpret_cast<const u16*>(data + texture->getPitch() * static_cast<u32>(y) + 2u * x);
    texture->unlock();
    return value;
}

TEST(FontSheet, FindsGlyphRectanglesInRowsAndMapsThemFromTheSpace) {
    RefPtr<video::CRecordingDriver> driver = test::makeRecordingDriver();
    // Two rows: three glyphs in the first, one in the second.
    const std::vector<core::rect<s32>> glyphs = {
        {0, 0, 4, 7}, {5, 0, 8, 7}, {9, 0, 15, 7}, {0, 9, 10, 19}};
    RefPtr<video::CImage> sheet = makeSheet(16, 20, glyphs);
    gui::CGUIFont font(driver.get(), "sheet");
    ASSERT_TRUE(font.loadFromImage(sheet.get(), "sheet.bmp"));

    // The order has to match too: left to right within a row, then the next row. Pixel (0, 0)
    // serves as reference pixel and as marker of the first glyph, while the reference pixel at (1,
    // 0) has the lower-right colour but must not count as a marker, or there would be five of them
    // for four glyphs.
    EXPECT_EQ(font.getGlyphRectangles(), glyphs);
    ASSERT_EQ(font.getAreas().size(), 4u);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(font.getAreas()[i].width, glyphs[i].getWidth());
        EXPECT_EQ(font.getAreas()[i].spriteIndex, i);
        // Characters 32 to 35, the space to '#', take sprites 0 to 3 in that order.
        EXPECT_EQ(font.spriteIndexOf(static_cast<wchar_t>(32 + i)), i);
    }
    EXPECT_EQ(font.spriteIndexOf(L'A'), 0u);  // unmapped: the space glyph
    // The tallest glyph sets the line height: the first row is 7 high, the glyph in the second 19
    // - 9 = 10.
    EXPECT_EQ(font.getLineHeight(), 10);
    ASSERT_NE(font.getTexture(), nullptr);
    // The texture is registered under the name given to loadFromImage, not under the font name
    // given to the constructor.
    EXPECT_EQ(driver->findTexture("sheet.bmp"), font.getTexture());
}

TEST(FontSheet, ConvertsMarkersAndBackgroundToTransparencyAndInkToWhiteAlpha) {
    RefPtr<video::CRecordingDriver> driver = test::makeRecordingDriver();
    RefPtr<video::CImage> sheet = makeSheet(8, 6, {{0, 0, 5, 5}}, video::ECF_R8G8B8);
    // Equal channels of 128 must come out as alpha 0x80 with the colour forced to white, so that
    // the brightness of the ink becomes its coverage.
    sheet->setPixel(2, 2, video::SColor(255, 128, 128, 128));
    // Unequal channels: the expected alpha 0x3C is 60, the mean (30 + 60 + 90) / 3. A weighting by
    // perceived brightness would give about 54.
    sheet->setPixel(3, 2, video::SColor(255, 30, 60, 90));
    gui::CGUIFont font(driver.get(), "grey");
    ASSERT_TRUE(font.loadFromImage(sheet.get(), "grey.bmp"));

    video::ITexture* texture = font.getTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->getColorFormat(), video::ECF_A8R8G8B8);
    EXPECT_EQ(texturePixel32(texture, 2, 2), 0x80FFFFFFu);
    EXPECT_EQ(texturePixel32(texture, 3, 2), 0x3CFFFFFFu);
    // This is the pixel makeSheet inks next to the marker; full white stays fully opaque.
    EXPECT_EQ(texturePixel32(texture, 1, 1), 0xFFFFFFFFu);
    // The three reference pixels, the lower-right marker and a background pixel outside the glyph.
    // All 32 bits must be zero, not just the alpha; a marker left in place would appear as a dot
    // in the corner of its glyph.
    for (const auto& p : {core::position2di(0, 0), core::position2di(1, 0), core::position2di(2, 0),
                          core::position2di(5, 5), core::position2di(7, 5)})
        EXPECT_EQ(texturePixel32(texture, p.X, p.Y), 0u) << p.X << "," << p.Y;
}

TEST(FontSheet, SixteenBitSheetsTurnInkOpaqueWhite) {
    RefPtr<video::CRecordingDriver> driver = test::makeRecordingDriver();
    RefPtr<video::CImage> sheet = makeSheet(8, 6, {{0, 0, 3, 4}, {4, 0, 7, 4}}, video::ECF_R5G6B5);
    // With a single alpha bit there are no shades, so even this dark grey has to become opaque
    // white, 0xFFFF.
    sheet->setPixel(5, 2, video::SColor(255, 64, 64, 64));
    gui::CGUIFont font(driver.get(), "small");
    ASSERT_TRUE(font.loadFromImage(sheet.get(), "small.bmp"));

    EXPECT_EQ(font.getAreas().size(), 2u);
    video::ITexture* texture = font.getTexture();
    ASSERT_EQ(texture->getColorFormat(), video::ECF_A1R5G5B5);
    EXPECT_EQ(texturePixel16(texture, 5, 2), 0xFFFFu);
    // The upper-left marker of the second glyph; the next two checks take its lower-right marker
    // and a background pixel inside it.
    EXPECT_EQ(texturePixel16(texture, 4, 0), 0u);
    EXPECT_EQ(texturePixel16(texture, 7, 4), 0u);
    EXPECT_EQ(texturePixel16(texture, 6, 3), 0u);
}

struct SBadSheet {
    const char* what;
    s32 width;
    s32 height;
    std::vector<core::rect<s32>> glyphs;
    // Extra pixels set after the glyphs.
    std::vector<std::pair<core::position2di, u32>> pixels;
    // Expected result of loadFromImage, and also whether the font has a texture afterwards. A
    // sheet may load and still log a complaint.
    bool loads;
    size_t glyphCount;
    // Part of the text that has to be logged, whether or not the sheet loads.
    const char* message;
};

TEST(FontSheet, SheetsWithoutUsableMarkersGiveNoFont) {
    const char* noCorners = "Either no upper or lower corner pixels";
    const char* unequal = "The amount of upper corner pixels and the lower corner pixels is not equal";
    // The two kinds of imbalance end differently. One lower-right marker too many, 1 upper against
    // 2 lower, rejects the sheet; one upper-left marker too many, 2 against 1, only drops the
    // unclosed glyph and loads the remaining one.
    const std::vector<SBadSheet> cases = {
        {"empty image", 0, 0, {}, {}, false, 0, noCorners},
        {"too narrow for the reference pixels", 2, 4, {}, {}, false, 0, noCorners},
        {"single row", 3, 1, {}, {}, false, 0, noCorners},
        {"only the reference pixels", 8, 8, {}, {}, false, 0, noCorners},
        {"no lower-right markers", 8, 8, {}, {{{4, 2}, test::SHEET_UPPER_LEFT}}, false, 0, noCorners},
        {"more lower-right than upper-left markers", 8, 8, {{0, 0, 3, 3}},
         {{{6, 6}, test::SHEET_LOWER_RIGHT}}, false, 0, noCorners},
        {"unclosed glyph", 12, 8, {{0, 0, 3, 3}}, {{{6, 4}, test::SHEET_UPPER_LEFT}}, true, 1, unequal},
    };
    for (const SBadSheet& c : cases) {
        SCOPED_TRACE(c.what);
        CFontLog log;
        // Log and driver are new for each case, so messages and drawing calls counted below belong
        // to this sheet alone.
        RefPtr<video::CRecordingDriver> driver = test::makeRecordingDriver();
        RefPtr<video::CImage> sheet = makeSheet(c.width, c.height, c.glyphs);
        // These pixels go in after makeSheet has finished, so they add markers that have no
        // partner.
        for (const auto& p : c.pixels)
            sheet->setPixel(p.first.X, p.first.Y, p.second);
        gui::CGUIFont font(driver.get(), "bad");
        EXPECT_EQ(font.loadFromImage(sheet.get(), "bad.bmp"), c.loads);
        EXPECT_EQ(font.getAreas().size(), c.glyphCount);
        EXPECT_EQ(font.getTexture() != nullptr, c.loads);
        EXPECT_TRUE(log.contains(c.message));
        // The message must name the sheet, so that a user can tell which file is at fault.
        EXPECT_TRUE(log.contains("bad.bmp"));

        // A font that failed to load measures and draws nothing.
        font.draw(L"abc", core::rect<s32>(0, 0, 100, 100), video::SColor(0xFFFFFFFFu), true, true);
        if (!c.loads) {
            EXPECT_EQ(driver->count("draw2DImage"), 0u);
            // Height 0 sets a failed font apart from a loaded one, which gives an empty text the
            // height of one line.
            EXPECT_EQ(font.measureText(L"abc"), core::dimension2d<s32>(0, 0));
            EXPECT_EQ(font.characterIndexAt(L"abc", 1), -1);
        }
    }
}

TEST(FontSheet, RandomSheetsLoadOrFailWithoutHarm) {
    CFontLog log;
    RefPtr<video::CRecordingDriver> driver = test::makeRecordingDriver();
    // Besides the marker, background and ink colours there is the upper-left colour with alpha 0,
    // which differs from the real marker in alpha only, and a mid grey.
    const u32 colours[] = {test::SHEET_UPPER_LEFT, test::SHEET_LOWER_RIGHT, test::SHEET_BACKGROUND,
                           test::SHEET_INK, 0x00FFFF00u, 0xFF808080u};
    const video::ECOLOR_FORMAT formats[] = {video::ECF_A8R8G8B8, video::ECF_R8G8B8, video::ECF_A1R5G5B5,
                                            video::ECF_R5G6B5};
    // Characters 1 to 299 reach below the space and far up the character range, so mapped and
    // unmapped ones both occur. Zero is left out because it would end the text.
    std::wstring text;
    for (wchar_t c = 1; c < 300; ++c)
        text += c;
    // The fixed seed gives the same 400 sheets on every run, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 400; ++round) {
        // Sizes run from 0 to 23, so empty images and sheets too narrow for the reference pixels
        // are among them.
        const s32 width = static_cast<s32>(random() % 24);
        const s32 height = static_cast<s32>(random() % 24);
        RefPtr<video::CImage> sheet = RefPtr<video::CImage>::adopt(
            new video::CImage(formats[round % 4], core::dimension2d<s32>(width, height)));
        for (s32 y = 0; y < height; ++y)
            for (s32 x = 0; x < width; ++x)
                sheet->setPixel(x, y, colours[random() % 6]);
        gui::CGUIFont font(driver.get(), "random");
        const bool loaded = font.loadFromImage(sheet.get(), "random.bmp");
        // Success and having glyphs must agree. The results of the calls below are ignored: they
        // only have to return, whatever the sheet held.
        EXPECT_EQ(loaded, !font.getAreas().empty());
        font.draw(text.c_str(), core::rect<s32>(0, 0, 64, 64), video::SColor(0xFFFFFFFFu), true, true);
        font.measureText(text.c_str());
        font.characterIndexAt(text.c_str(), 40);
        font.kerningBetween(L'x', L'y');
    }
}

TEST(FontSheet, UnreadableFilesGiveNoFont) {
    CFontLog log;
    RefPtr<video::CRecordingDriver> driver = test::makeRecordingDriver();
    // This font has a driver, so its three failures come from the missing file, the null reader
    // and the null image.
    gui::CGUIFont font(driver.get(), "missing");
    EXPECT_FALSE(font.loadFromFile("tests/fonts/no-such-font.bmp"));
    EXPECT_FALSE(font.loadFromReadFile(nullptr));
    EXPECT_FALSE(font.loadFromImage(nullptr, "x"));
    gui::CGUIFont withoutDriver(nullptr, "none");
    // The sheet is well formed, which leaves the missing driver as the only reason for the
    // failure. Drawing afterwards must return without using the null driver.
    RefPtr<video::CImage> sheet = makeSheet(8, 8, {{0, 0, 3, 3}});
    EXPECT_FALSE(withoutDriver.loadFromImage(sheet.get(), "none.bmp"));
    withoutDriver.draw(L"a", core::rect<s32>(0, 0, 10, 10), video::SColor(0xFFFFFFFFu));
}

} // namespace
} // namespace krx
