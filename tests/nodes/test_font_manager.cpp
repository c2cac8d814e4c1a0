// Font manager: description parsing, sheets drawn once per description into the private
// directory (mode 0700) in the marker format the GUI fonts read, bold and italic faces, and
// hostile descriptions that must yield no font (or a fallback face) without writing elsewhere.
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "CGUIFont.h"
#include "CNullDriver.h"
#include "COrvelFontManager.h"
#include "IGUIEnvironment.h"
#include "IImage.h"
#include "krxPrivateDirectory.h"

using namespace krx;
using namespace krx::scene;

namespace {

// Exercises the font manager on a null driver of 320 x 240 pixels and a GUI environment made from
// that driver. A description string is parsed into fields, the fields are drawn into a sheet, and
// the sheet becomes a GUI font that later requests find again. The fixture is built anew for each
// TEST_F, but the count of drawn sheets is static in the manager, so it is compared with a value
// taken beforehand. Parsing and file naming are static too, which lets the first test do without
// the fixture.
class FontManagerTest : public ::testing::Test {
protected:
    RefPtr<video::IVideoDriver> driver =
        RefPtr<video::IVideoDriver>::adopt(video::createNullDriver(nullptr, core::dimension2d<s32>(320, 240)));
    // Members are built in the order declared and destroyed in reverse, so the driver outlives the
    // environment, and both outlive the manager that is given raw pointers to them.
    RefPtr<gui::IGUIEnvironment> environment =
        RefPtr<gui::IGUIEnvironment>::adopt(gui::createGUIEnvironment(nullptr, driver.get()));
    RefPtr<COrvelFontManager> manager = adoptRef(new COrvelFontManager(driver.get(), environment.get()));
};

struct ParseCase {
    const c8* Text;
    bool Parses;
    // The fields from here on are compared only when Parses is true; refused rows carry fillers.
    s32 Size;
    const c8* Face;
    bool Bold;
    bool Italic;
};

TEST(FontDescription, ParsesTheSixFields) {
    // In the second row 12.9 is cut to 12, the face loses its outer blanks but keeps the inner
    // one, and both style words count in any letter case. Sizes 0 and -4 do parse here; it is
    // getFont that refuses such sizes.
    const ParseCase cases[] = {
        {"#fnt_10;Default;Arial;Normal;Normal;False", true, 10, "Arial", false, false},
        {"  #FNT_ 12.9 ;x; Liberation Serif \t;ITALIC;bold;true\r\n", true, 12, "Liberation Serif", true, true},
        {"#fnt_0;a;b;c;d;e", true, 0, "b", false, false},
        {"#fnt_-4;a;b;c;d;e", true, -4, "b", false, false},
        {"#fnt_10;Default;Arial;Normal;Normal", false, 0, "", false, false},
        {"#fnt_10;Default;Arial;Normal;Normal;False;extra", false, 0, "", false, false},
        {"#fnt_ten;Default;Arial;Normal;Normal;False", false, 0, "", false, false},
        {"#fnt_nan;Default;Arial;Normal;Normal;False", false, 0, "", false, false},
        {"#fnt_;Default;Arial;Normal;Normal;False", false, 0, "", false, false},
        {"fnt_10;Default;Arial;Normal;Normal;False", false, 0, "", false, false},
        {"", false, 0, "", false, false},
    };
    for (const ParseCase& c : cases) {
        SOrvelFontDescription d;
        ASSERT_EQ(COrvelFontManager::parseFontString(c.Text, d), c.Parses) << c.Text;
        if (!c.Parses)
            continue;
        EXPECT_EQ(d.Size, c.Size) << c.Text;
        EXPECT_EQ(d.Face, core::stringc(c.Face)) << c.Text;
        EXPECT_EQ(d.Bold, c.Bold) << c.Text;
        EXPECT_EQ(d.Italic, c.Italic) << c.Text;
    }
    SOrvelFontDescription d;
    // This text has the right six fields, so the 300 character face alone is the reason for
    // refusal.
    const std::string longFace = "#fnt_10;x;" + std::string(300, 'A') + ";n;n;f";
    EXPECT_FALSE(COrvelFontManager::parseFontString(longFace.c_str(), d));
}

TEST_F(FontManagerTest, DrawsEachDescriptionOnceIntoThePrivateDirectory) {
    const u32 drawnBefore = COrvelFontManager::getSheetsDrawn();
    gui::IGUIFont* font = manager->getFont("#fnt_11;Default;Arial;Normal;Normal;False");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(COrvelFontManager::getSheetsDrawn(), drawnBefore + 1);
    // Found again by its description, from this manager and from a new one.
    EXPECT_EQ(manager->getFont(" #FNT_11;Default;Arial;Normal;Normal;False "), font);
    RefPtr<COrvelFontManager> other = adoptRef(new COrvelFontManager(driver.get(), environment.get()));
    // Getting the same pointer from a second manager shows that the font is not kept by the first
    // manager alone.
    EXPECT_EQ(other->getFont("#fnt_11;Default;Arial;Normal;Normal;False"), font);
    EXPECT_EQ(COrvelFontManager::getSheetsDrawn(), drawnBefore + 1);

    // Every code from 32 to 380 has its glyph; the space glyph is as tall as the 15-pixel face.
    auto* bitmap = dynamic_cast<gui::CGUIFont*>(font);
    // The glyph areas and the line height are read through CGUIFont, and a null pointer here would
    // crash the checks below.
    ASSERT_NE(bitmap, nullptr);
    // Both ends count: 380 - 32 + 1 = 349.
    EXPECT_EQ(bitmap->getAreas().size(), 349u);
    EXPECT_GE(bitmap->getLineHeight(), 14);
    EXPECT_LE(bitmap->getLineHeight(), 19);
    EXPECT_GT(font->measureText(L"Wide text").Width, font->measureText(L"i").Width * 5);

    const core::stringc directory = os::getPrivateDirectory();
    struct stat info {};
    ASSERT_EQ(stat(directory.charData(), &info), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // After the face and the size come bold and italic, written as t or f.
    const std::string sheet = std::string(directory.charData()) + "/quillstone_Arial_11_f_f.bmp";
    EXPECT_EQ(stat(sheet.c_str(), &info), 0) << sheet;
}

TEST_F(FontManagerTest, BoldAndItalicDrawHeavierAndSlanted) {
    SOrvelFontDescription regular;
    ASSERT_TRUE(COrvelFontManager::parseFontString("#fnt_20;x;Liberation Sans;normal;normal;false", regular));
    // Both variants are copies of the regular description, so a difference in ink can come from
    // one flag only.
    SOrvelFontDescription bold = regular;
    bold.Bold = true;
    SOrvelFontDescription italic = regular;
    italic.Italic = true;
    auto ink = [&](const SOrvelFontDescription& d) {
        // The sheet arrives with a reference that the caller must release; adopt takes it over
        // without adding another.
        RefPtr<video::IImage> sheet = RefPtr<video::IImage>::adopt(manager->createFontSheet(d));
        EXPECT_TRUE(sheet);
        u64 sum = 0;
        // EXPECT_TRUE does not leave the lambda, so the loop tests the pointer again and a missing
        // sheet sums to 0. Row 0 is skipped.
        for (s32 y = 1; sheet && y < sheet->getDimension().Height; ++y)
            for (s32 x = 0; x < sheet->getDimension().Width; ++x) {
                const video::SColor c = sheet->getPixel(x, y);
                // Pixels whose red and blue differ, as in coloured markers, are not counted as
                // glyph ink.
                if (c.getRed() == c.getBlue())
                    sum += c.getRed();
            }
        return sum;
    };
    const u64 regularInk = ink(regular);
    // Bold needs more than a tenth of extra ink: for a regular sum of 1000, at least 1101.
    EXPECT_GT(ink(bold), regularInk + regularInk / 10);
    // Slanting may add or remove ink, so just a difference is asked for.
    EXPECT_NE(ink(italic), regularInk);
    EXPECT_EQ(COrvelFontManager::getSheetFileName(bold), core::stringc("quillstone_Liberation Sans_20_t_f.bmp"));
}

TEST_F(FontManagerTest, HostileDescriptionsGiveNoFontOrAFallbackFace) {
    const std::string longText(20000, ';');
    // Sizes 0 and -12 stand in otherwise complete descriptions, so they pass the parser and are
    // turned down afterwards.
    const c8* const noFont[] = {"", "#fnt_", "#fnt_0;Default;Arial;Normal;Normal;False",
                                "#fnt_-12;Default;Arial;Normal;Normal;False", longText.c_str(),
                                "#fnt_1e40;a;b;c;d;e;f"};
    for (const c8* text : noFont)
        EXPECT_EQ(manager->getFont(text), nullptr) << text;
    EXPECT_EQ(manager->getFont(nullptr), nullptr);

    // Unknown faces and path-like names are drawn with a fallback face, inside the directory.
    const c8* const fallback[] = {"#fnt_9;x;No Such Face Anywhere;n;n;f", "#fnt_9;x;../../../tmp/evil;n;n;f",
                                  "#fnt_9;x;;n;n;f", "#fnt_100000;x;DejaVu Sans;n;n;f",
                                  "#fnt_9;x;\xC3\x28\xFF\x80 Latin-1 \xE9;n;n;f"};
    for (const c8* text : fallback)
        EXPECT_NE(manager->getFont(text), nullptr) << text;
    SOrvelFontDescription d;
    ASSERT_TRUE(COrvelFontManager::parseFontString(fallback[1], d));
    // Each dot and slash of "../../../" becomes an underscore. Those nine and the separator after
    // the prefix make ten in a row, and no path separator is left in the name.
    EXPECT_EQ(COrvelFontManager::getSheetFileName(d), core::stringc("quillstone__________tmp_evil_9_f_f.bmp"));
}

} // namespace
