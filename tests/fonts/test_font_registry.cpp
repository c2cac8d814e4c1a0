// The font registry and the built-in font: lookup without case, fonts loaded from sheet files
// on demand, missing and unusable files, and the compiled-in sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

#include "CGUIFontRegistry.h"
#include "CNullDriver.h"
#include "FontTestSupport.h"
#include "IGUIEnvironment.h"
#include "krxBuiltInFont.h"

namespace krx {
namespace {

using test::CFontLog;

// These tests run a registry through loading, lookup and failure, and judge each step by the
// returned font pointer, by measured text and, where the path to the result matters, by log
// messages or recorded drawing calls. The compiled-in sheet plays two parts: it is the source of
// the built-in font, and its bytes, written out by writeFile, are the sheet files loaded from
// disk. A log has to exist before the call whose messages it checks. The tests share no objects;
// the files they leave in the build directory are removed at the end of the test that wrote them.
RefPtr<video::IVideoDriver> makeNullDriver() {
    return RefPtr<video::IVideoDriver>::adopt(video::createNullDriver(nullptr, core::dimension2d<s32>(320, 240)));
}

// Binary mode matters: in text mode Windows would expand each 0x0A byte to two bytes and shift
// everything behind it. The stream closes on return, so the file is complete before a registry
// opens it.
void writeFile(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(BuiltInFont, SheetIsA128PixelSquareFourBitBmp) {
    const std::vector<u8> sheet = gui::builtinfont::createSheetFile();
    // File header 14, info header 40, four palette entries of 4 bytes and two pixels per byte: 14
    // + 40 + 16 + 8192 = 8262 bytes. This is an assertion because the checks below index into the
    // vector.
    ASSERT_EQ(sheet.size(), 14u + 40u + 4u * 4u + 128u * 128u / 2u);
    EXPECT_EQ(sheet[0], 'B');
    EXPECT_EQ(sheet[1], 'M');
    // The bit count is a field 14 bytes into the info header, which itself starts at byte 14; its
    // low byte is enough for the value 4.
    EXPECT_EQ(sheet[28], 4);  // bits per pixel
}

TEST(BuiltInFont, LoadsAllPrintableCharactersAsMonospaceGlyphs) {
    CFontLog log;
    RefPtr<video::IVideoDriver> driver = makeNullDriver();
    gui::CGUIFontRegistry registry(nullptr, driver.get());
    // Constructing the registry does not load the built-in font; it stays null until
    // loadBuiltInFont has succeeded.
    EXPECT_EQ(registry.getBuiltInFont(), nullptr);
    ASSERT_TRUE(registry.loadBuiltInFont());
    // The registry hands out the font interface, while areas, glyph rectangles and texture are
    // read from the concrete class. A null font and a font of another class both end in the null
    // check below.
    auto* font = dynamic_cast<gui::CGUIFont*>(registry.getBuiltInFont());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(registry.getFont("#defaultfont"), font);

    ASSERT_EQ(font->getAreas().size(), gui::builtinfont::GLYPH_COUNT);
    for (const core::rect<s32>& r : font->getGlyphRectangles()) {
        EXPECT_EQ(r.getWidth(), gui::builtinfont::GLYPH_WIDTH);
        EXPECT_EQ(r.getHeight(), gui::builtinfont::GLYPH_HEIGHT);
    }
    // Sprites count from the space, so '~' is 126 - 32 = 94, the last glyph. A character beyond
    // the sheet, such as 0xE9, falls back to sprite 0, the space.
    EXPECT_EQ(font->spriteIndexOf(L'~'), 94u);
    EXPECT_EQ(font->spriteIndexOf(L'\x00e9'), 0u);
    EXPECT_EQ(font->measureText(L"Quillstone Engine Loading..."), core::dimension2d<s32>(28 * 6, 11));

    // Every glyph but the space has ink; the space has none.
    video::ITexture* texture = font->getTexture();
    ASSERT_NE(texture, nullptr);
    // The scan below reads two bytes per pixel, so any other format has to stop the test here.
    ASSERT_EQ(texture->getColorFormat(), video::ECF_A1R5G5B5);
    const u8* data = static_cast<const u8*>(texture->lock(true));
    for (u32 i = 0; i < gui::builtinfont::GLYPH_COUNT; ++i) {
        const core::rect<s32>& r = font->getGlyphRectangles()[i];
        u32 ink = 0;
        // The right and bottom edges are exclusive, which leaves the lower-right marker outside
        // the scan. The upper-left marker lies inside it, so the space can only count zero if
        // loading has cleared that marker. The comparison binds before the addition: ink counts
        // non-zero pixels and does not sum their values.
        for (s32 y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
            for (s32 x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x)
                ink += *reinterpret_cast<const u16*>(data + texture->getPitch() * static_cast<u32>(y) + 2u * x) != 0;
        // One expectation covers both directions: glyph 0 must be empty and the others must not
        // be.
        EXPECT_EQ(ink == 0, i == 0) << "glyph of character " << 32 + i;
    }
    texture->unlock();
}

TEST(BuiltInFont, DrawsTheLoadingLineCentredOnTheScreen) {
    RefPtr<video::CRecordingDriver> driver = test::makeRecordingDriver();
    gui::CGUIFontRegistry registry(nullptr, driver.get());
    ASSERT_TRUE(registry.loadBuiltInFont());
    registry.getBuiltInFont()->draw(L"Quillstone Engine Loading...", core::rect<s32>(0, 0, 640, 480),
                                    video::SColor(0xFFFFFFFFu), true, true);
    const std::vector<std::string> calls = driver->callsStartingWith("draw2DImage");
    // One call per character, the two spaces included.
    ASSERT_EQ(calls.size(), 28u);
    // 28 glyphs of 6 x 11 pixels: from (236, 234); 'Q' is glyph 49, row 2, column 13 of the sheet.
    EXPECT_EQ(calls.front(), "draw2DImage #defaultfont at 236,234 source 91,24,97,35");
    // The last of the 28 glyphs starts at 236 + 27 * 6 = 398. The 35 characters compared end just
    // before the source rectangle.
    EXPECT_EQ(calls.back().substr(0, 35), "draw2DImage #defaultfont at 398,234");
}

TEST(BuiltInFont, WithoutABmpReaderThereIsNoBuiltInFont) {
    CFontLog log;
    // Passing no driver is how the test brings about the failed load. The failure has to show as a
    // false result, a null font and a logged error together.
    gui::CGUIFontRegistry registry(nullptr, nullptr);
    EXPECT_FALSE(registry.loadBuiltInFont());
    EXPECT_EQ(registry.getBuiltInFont(), nullptr);
    EXPECT_TRUE(log.contains("Error: Could not load built-in Font. Did you compile without the BMP loader?"));
}

TEST(BuiltInFont, GoesIntoTheEnvironmentAsItsDefaultFont) {
    RefPtr<video::IVideoDriver> driver = makeNullDriver();
    RefPtr<gui::IGUIEnvironment> environment =
        RefPtr<gui::IGUIEnvironment>::adopt(gui::createGUIEnvironment(nullptr, driver.get()));
    ASSERT_TRUE(gui::addBuiltInFont(environment.get()));
    gui::IGUIFont* font = environment->getDefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->measureText(L"Hi"), core::dimension2d<s32>(12, 11));

    // The null environment must be refused with a false result; the log is set up first so that it
    // is in place during that call.
    CFontLog log;
    EXPECT_FALSE(gui::addBuiltInFont(nullptr));
}

TEST(FontRegistry, LoadsSheetFilesOnceAndFindsThemWithoutCase) {
    CFontLog log;
    // The name mixes upper and lower case, so the upper-cased copy made below differs from the one
    // the font is stored under.
    const std::string path = std::string(QS_BINARY_DIR) + "/Test_Font_Sheet.bmp";
    writeFile(path, gui::builtinfont::createSheetFile());
    RefPtr<video::IVideoDriver> driver = makeNullDriver();
    gui::CGUIFontRegistry registry(nullptr, driver.get());

    gui::IGUIFont* font = registry.getFont(path.c_str());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->measureText(L"ab"), core::dimension2d<s32>(12, 11));
    std::string upper = path;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // plain char may hold for non-ASCII path bytes.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(registry.findFont(upper.c_str()), font);
    // A second request returns the same object, and the count of 1 shows that neither lookup added
    // an entry.
    EXPECT_EQ(registry.getFont(path.c_str()), font);
    EXPECT_EQ(registry.getFontCount(), 1u);
    std::remove(path.c_str());
}

TEST(FontRegistry, AddedFontsReplaceEntriesOfTheSameName) {
    RefPtr<video::CRecordingDriver> driver = test::makeRecordingDriver();
    // The local references keep both fonts alive for the pointer comparison even after the first
    // one has been replaced. Different glyph sizes make them distinct fonts.
    RefPtr<gui::CGUIFont> first = test::makeFont(driver.get(), {3, 2}, 8);
    RefPtr<gui::CGUIFont> second = test::makeFont(driver.get(), {4, 4}, 6);
    gui::CGUIFontRegistry registry(nullptr, driver.get());
    registry.addFont("#fnt_10;Default;Arial;Normal;Normal;False", first.get());
    registry.addFont("#FNT_10;default;arial;normal;normal;false", second.get());
    // A null font is ignored and does not create an entry that would later be found as null.
    registry.addFont("ignored", nullptr);
    EXPECT_EQ(registry.getFontCount(), 1u);
    EXPECT_EQ(registry.findFont("#fnt_10;default;arial;normal;normal;false"), second.get());
    EXPECT_EQ(registry.findFont("ignored"), nullptr);
}

TEST(FontRegistry, MissingAndUnusableFilesGiveNoFont) {
    const std::string dir = std::string(QS_BINARY_DIR) + "/";
    writeFile(dir + "font_vector.xml", std::vector<u8>{'<', 'f', 'o', 'n', 't', ' ', 't', 'y', 'p', 'e', '=', '"',
                                                        'v', 'e', 'c', 't', 'o', 'r', '"', '/', '>'});
    // 0x42 is 'B', so the file starts with "BB" and lacks the "BM" signature of a bitmap.
    writeFile(dir + "font_garbage.bmp", std::vector<u8>(100, 0x42));
    // The 70 bytes of headers and palette stay intact, so the image itself can be read and loading
    // gets as far as the search for markers.
    const std::vector<u8> picture = [] {
        std::vector<u8> bytes = gui::builtinfont::createSheetFile();
        // Only background: every pixel index 0 in the pixel data.
        std::fill(bytes.begin() + 14 + 40 + 16, bytes.end(), 0);
        return bytes;
    }();
    writeFile(dir + "font_blank.bmp", picture);

    struct SCase {
        std::string file;
        const char* message;
    };
    // The cases follow the loading steps: finding the file, telling XML from an image, reading the
    // image, finding the markers. An empty name counts as a missing file.
    const SCase cases[] = {
        {dir + "no_such_font.bmp", "Could not load font because the file does not exist"},
        {"", "Could not load font because the file does not exist"},
        {dir + "font_vector.xml", "Unable to load font, XML vector fonts are not supported yet"},
        {dir + "font_garbage.bmp", "Could not read the image of font"},
        {dir + "font_blank.bmp", "Either no upper or lower corner pixels"},
    };
    RefPtr<video::IVideoDriver> driver = makeNullDriver();
    gui::CGUIFontRegistry registry(nullptr, driver.get());
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        // A new log per case keeps a message from an earlier case from satisfying this one.
        CFontLog log;
        EXPECT_EQ(registry.getFont(c.file.c_str()), nullptr);
        EXPECT_TRUE(log.contains(c.message));
    }
    EXPECT_EQ(registry.getFont(nullptr), nullptr);
    // One registry served all the cases, so zero here means that no failed load left an entry
    // behind.
    EXPECT_EQ(registry.getFontCount(), 0u);
    for (const char* name : {"font_vector.xml", "font_garbage.bmp", "font_blank.bmp"})
        std::remove((dir + name).c_str());
}

} // namespace
} // namespace krx
