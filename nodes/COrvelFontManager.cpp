// Font manager: description parsing, face lookup through fontconfig, glyph drawing with FreeType
// into a marker-format sheet, the sheet file in the private directory, per-run caching.
#include "COrvelFontManager.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "CGUIFont.h"
#include "CImage.h"
#include "CImageWriterBMP.h"
#include "IGUIEnvironment.h"
#include "IVideoDriver.h"
#include "IWriteFile.h"
#include "krxLog.h"
#include "krxPrivateDirectory.h"

namespace krx {
namespace scene {

namespace {

// Turns a font description into a GUI font by drawing its characters once and reloading the saved
// sheet afterwards. getFont looks in the run-wide cache first; on a miss it parses the
// description, picks a face, draws the sheet, writes it to disk and hands the file to loadSheet,
// which registers the font in the environment. The cache and the sheet counter are shared by all
// managers, so a second environment reuses the file without drawing. The path must be in the cache
// and the file closed before the sheet is loaded.
constexpr u32 firstCharacter = 32;
// Both ends are inclusive, so a full sheet has 380 - 32 + 1 = 349 cells in code order.
constexpr u32 lastCharacter = 380;
constexpr s32 sheetWidth = 512;
constexpr s32 maxSheetHeight = 8192;
constexpr s32 dotsPerInch = 96;
constexpr s32 maxPixelSize = 96;
constexpr size_t maxFaceLength = 255;
const c8* const fontPrefix = "#fnt_";

const core::SColor black(0xFF000000);
const core::SColor yellow(0xFFFFFF00);
const core::SColor red(0xFFFF0000);

u32 sheetsDrawn = 0;

// Descriptions drawn this run: key -> sheet file, and the environments they are registered in.
struct SCachedSheet {
    std::string Path;
    // The pointers serve as identities only: they are compared, never dereferenced, and hold no
    // reference to the environment.
    std::set<const gui::IGUIEnvironment*> Environments;
};
// The map is built on first use and shared by the whole run. Its keys are descriptions trimmed and
// lower-cased by getFont, so spellings that differ only in case share one entry.
std::map<std::string, SCachedSheet>& sheetCache() {
    static std::map<std::string, SCachedSheet> cache;
    return cache;
}

bool isBlank(c8 c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string lower(std::string text) {
    for (c8& c : text)
        c = core::detail::foldLower(c);
    return text;
}

// The face file fontconfig chooses for a description, and whether bold or italic must be
// made up because the chosen face lacks them. Empty path when fontconfig finds nothing.
struct SFaceChoice {
    std::string Path;
    // Selects the face within a font file that contains several; it goes to FT_New_Face together
    // with Path.
    int Index = 0;
    bool SynthesizeBold = false;
    bool SynthesizeItalic = false;
    std::string Family;
};

// fontconfig's current configuration, loaded on first use and released at exit.
FcConfig* fontConfig() {
    // The lambda runs once, so a failed FcInit is remembered as null and every later match gives
    // an empty choice. The exit handler is registered only when initialisation worked.
    static FcConfig* config = []() -> FcConfig* {
        if (!FcInit())
            return nullptr;
        std::atexit([]() { FcFini(); });
        return FcConfigGetCurrent();
    }();
    return config;
}

SFaceChoice matchPattern(FcPattern* pattern, bool bold, bool italic) {
    SFaceChoice choice;
    FcConfig* config = fontConfig();
    if (!config || !pattern)
        return choice;
    // The substitutions modify the caller's pattern in place, and FcFontMatch expects them to be
    // done first. The caller still owns the pattern afterwards.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    if (!match)
        return choice;
    // The strings returned here belong to match, so they are copied into the choice before
    // FcPatternDestroy frees them.
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        choice.Path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &choice.Index);
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
        choice.Family = reinterpret_cast<const char*>(family);
    // These defaults stay in place when the match lacks the property, so a face of unknown weight
    // counts as regular and is emboldened if bold was asked for.
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    // A face that is already demibold or heavier is used as it is; emboldening it again would make
    // the strokes too thick.
    choice.SynthesizeBold = bold && weight < FC_WEIGHT_DEMIBOLD;
    choice.SynthesizeItalic = italic && slant == FC_SLANT_ROMAN;
    FcPatternDestroy(match);
    return choice;
}

SFaceChoice chooseFace(const SOrvelFontDescription& description) {
    const int weight = description.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    const int slant = description.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;

    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return SFaceChoice();
    // An empty face adds no family, which leaves the choice to fontconfig's defaults.
    if (!description.Face.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(description.Face.charData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, slant);
    SFaceChoice choice = matchPattern(pattern, description.Bold, description.Italic);
    FcPatternDestroy(pattern);
    if (choice.Path.empty() || description.Face.empty())
        return choice;

    // A face fontconfig does not know ends at its default face; say so once per description.
    FcPattern* fallback = FcPatternCreate();
    if (!fallback)
        return choice;
    FcPatternAddInteger(fallback, FC_WEIGHT, weight);
    FcPatternAddInteger(fallback, FC_SLANT, slant);
    const SFaceChoice defaultChoice = matchPattern(fallback, description.Bold, description.Italic);
    FcPatternDestroy(fallback);
    // The requested name counts as unknown when the match is the very file that a search without a
    // family gives and its family name differs from the request. This affects the log only; the
    // choice is returned either way.
    if (defaultChoice.Path == choice.Path && lower(choice.Family) != lower(description.Face.charData())) {
        const std::string text = "Font face not installed, drawing it with " + choice.Family + " instead";
        os::log(text.c_str(), description.Face.charData(), ELL_WARNING);
    }
    return choice;
}

// One FreeType library and face, released on every path.
class CFreeTypeFace {
public:
    CFreeTypeFace(const SFaceChoice& choice) {
        if (FT_Init_FreeType(&Library) != 0) {
            Library = nullptr;
            return;
        }
        // If this fails, Library stays valid and the destructor still releases it. Callers need to
        // test only Face, which is null after either failure.
        if (FT_New_Face(Library, choice.Path.c_str(), choice.Index, &Face) != 0)
            Face = nullptr;
    }
    ~CFreeTypeFace() {
        // The face goes first because FT_Done_FreeType also destroys the faces of its library.
        if (Face)
            FT_Done_Face(Face);
        if (Library)
            FT_Done_FreeType(Library);
    }
    // A copy would hold the same handles and release them a second time.
    CFreeTypeFace(const CFreeTypeFace&) = delete;
    CFreeTypeFace& operator=(const CFreeTypeFace&) = delete;

    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
};

// One glyph drawn as 8-bit coverage, with its advance and offset from the cell's corner.
struct SGlyphBitmap {
    s32 Advance = 0;
    s32 Left = 0;
    s32 Top = 0; // rows from the cell's top to the bitmap's top
    s32 Width = 0;
    s32 Rows = 0;
    std::vector<u8> Coverage;
};

SGlyphBitmap renderGlyph(FT_Face face, u32 code, s32 ascent, const SFaceChoice& choice) {
    SGlyphBitmap glyph;
    // A character the face lacks gives index 0, the face's missing-glyph shape, so it still gets a
    // cell and later characters keep their place.
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Embedded bitmaps are refused because the slanting below works on outlines. On failure the
    // glyph stays empty with advance 0, which later becomes a cell one pixel wide.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (choice.SynthesizeItalic)
        FT_GlyphSlot_Oblique(slot);
    if (choice.SynthesizeBold)
        FT_GlyphSlot_Embolden(slot);
    // Advances are in 1/64 pixel and adding 32 rounds to nearest: 608 (9.5 pixels) gives 640 >> 6
    // = 10. It is read after emboldening, which can widen the advance.
    glyph.Advance = static_cast<s32>((slot->advance.x + 32) >> 6);
    // From here on a failure returns a glyph without coverage but with its advance, so it leaves a
    // blank of the right width.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return glyph;
    glyph.Left = slot->bitmap_left;
    // bitmap_top counts upwards from the baseline, and cell rows count downwards from the top.
    // With an ascent of 12 and a bitmap_top of 9, the bitmap starts 3 rows down.
    glyph.Top = ascent - slot->bitmap_top;
    glyph.Width = static_cast<s32>(bitmap.width);
    glyph.Rows = static_cast<s32>(bitmap.rows);
    glyph.Coverage.resize(static_cast<size_t>(glyph.Width) * static_cast<size_t>(glyph.Rows));
    for (s32 row = 0; row < glyph.Rows; ++row) {
        // Source rows are pitch bytes apart, which may exceed the width, while Coverage is packed
        // without gaps. The copy is needed because the next FT_Load_Glyph reuses the slot.
        const u8* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + glyph.Width, glyph.Coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.Width);
    }
    return glyph;
}

struct SCell {
    s32 X = 0;
    s32 Y = 0;
    s32 Width = 0;
};

// Smallest power of two not below value (at least 1).
s32 powerOfTwoAtLeast(s32 value) {
    s32 result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

} // namespace

COrvelFontManager::COrvelFontManager(video::IVideoDriver* driver, gui::IGUIEnvironment* environment)
    : Driver(RefPtr<video::IVideoDriver>::grab(driver)),
      Environment(RefPtr<gui::IGUIEnvironment>::grab(environment)) {}

COrvelFontManager::~COrvelFontManager() = default;

u32 COrvelFontManager::getSheetsDrawn() { return sheetsDrawn; }

bool COrvelFontManager::parseFontString(const c8* fontString, SOrvelFontDescription& out) {
    if (!fontString)
        return false;
    const std::string text = trim(fontString);
    if (text.size() < 5 || lower(text.substr(0, 5)) != fontPrefix)
        return false;
    std::vector<std::string> fields;
    size_t start = 5;
    for (;;) {
        const size_t end = text.find(';', start);
        // Empty fields are kept, so the count is exact: a trailing ';' yields a seventh field and
        // the description is refused.
        fields.push_back(trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Only the size must be non-empty here; an empty face is accepted and later resolves to the
    // default one.
    if (fields.size() != 6 || fields[0].empty() || fields[2].size() > maxFaceLength)
        return false;
    char* end = nullptr;
    const double size = std::strtod(fields[0].c_str(), &end);
    // The whole field must be a number, so "10pt" fails, as does a value that overflows to
    // infinity. out has not been touched yet, so a refused description leaves it unchanged.
    if (!end || *end != '\0' || !std::isfinite(size))
        return false;
    // The limits are applied before the cast because converting a double outside the s32 range is
    // undefined. The cast drops the fraction: 10.9 becomes 10, and 0.5 becomes 0, which getFont
    // refuses.
    out.Size = size >= 1.0e6 ? 1000000 : (size <= -1.0e6 ? -1000000 : static_cast<s32>(size));
    out.Style = fields[1].c_str();
    out.Face = fields[2].c_str();
    out.Italic = lower(fields[3]) == "italic";
    out.Bold = lower(fields[4]) == "bold";
    out.LastFlag = lower(fields[5]) == "true";
    return true;
}

// Bold comes before italic, so bold Arial at 10 points ends in "Arial_10_t_f.bmp". Style and
// LastFlag are left out because they do not influence the drawing.
core::stringc COrvelFontManager::getSheetFileName(const SOrvelFontDescription& description) {
    core::stringc name = "quillstone_";
    name += os::makeSafeFileName(description.Face.charData(), 64);
    name += "_";
    name += std::to_string(description.Size).c_str();
    name += description.Bold ? "_t" : "_f";
    name += description.Italic ? "_t" : "_f";
    name += ".bmp";
    return name;
}

video::IImage* COrvelFontManager::createFontSheet(const SOrvelFontDescription& description) {
    const SFaceChoice choice = chooseFace(description);
    if (choice.Path.empty())
        return nullptr;
    CFreeTypeFace face(choice);
    if (!face.Face)
        return nullptr;

    // Points become pixels at 96 dots per inch, with 36 added to round to nearest: 10 points give
    // 996 / 72 = 13 and 11 points give 1092 / 72 = 15. Anything above 72 points is drawn at 96
    // pixels.
    const s32 pixelSize = std::clamp((description.Size * dotsPerInch + 36) / 72, 1, maxPixelSize);
    if (FT_Set_Pixel_Sizes(face.Face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return nullptr;
    const FT_Size_Metrics& metrics = face.Face->size->metrics;
    // Both metrics are in 1/64 pixel and are rounded up so that no partly covered row is lost: 784
    // (12.25 pixels) gives 13. The descender is negative below the baseline, hence the sign
    // change.
    const s32 ascent = static_cast<s32>((metrics.ascender + 63) >> 6);
    const s32 descent = static_cast<s32>((-metrics.descender + 63) >> 6);
    const s32 cy = std::max(1, ascent + descent);

    // Cells left to right in rows of sheetWidth pixels.
    std::vector<SGlyphBitmap> glyphs;
    std::vector<SCell> cells;
    s32 x = 0;
    s32 y = 0;
    for (u32 code = firstCharacter; code <= lastCharacter; ++code) {
        SGlyphBitmap glyph = renderGlyph(face.Face, code, ascent, choice);
        SCell cell;
        // The extra column keeps the width at 1 or more even for a glyph without advance, and the
        // clamp keeps it at 511 or less, so a cell always fits in an empty row.
        cell.Width = std::clamp(glyph.Advance, 0, sheetWidth - 2) + 1;
        if (x + cell.Width > sheetWidth) {
            // A row takes cy + 1 pixels: cy for the glyphs and one for the lower-right markers.
            y += cy + 1;
            x = 0;
        }
        // When the next row would pass the height limit, the remaining characters get no cell; the
        // sheet then holds an unbroken run starting at firstCharacter.
        if (y + cy + 1 > maxSheetHeight)
            break;
        cell.X = x;
        cell.Y = y;
        x += cell.Width;
        cells.push_back(cell);
        glyphs.push_back(std::move(glyph));
    }
    if (cells.empty())
        return nullptr;

    // The last cell ends at Y + cy + 1, for example 270 + 17 + 1 = 288, which gives a sheet 512
    // high. The limit of 8192 is itself a power of two, so rounding up cannot pass it.
    const s32 height = powerOfTwoAtLeast(cells.back().Y + cy + 1);
    auto* sheet = new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(sheetWidth, height));
    u32* pixels = static_cast<u32*>(sheet->lock());
    // The pitch is in bytes and a pixel takes four, so this is the row step for indexing pixels.
    const u32 pitch = sheet->getPitch() / 4;
    std::fill(pixels, pixels + static_cast<size_t>(pitch) * static_cast<size_t>(height), black.color);
    for (size_t i = 0; i < cells.size(); ++i) {
        const SCell& cell = cells[i];
        const SGlyphBitmap& glyph = glyphs[i];
        // The glyph in white over black, kept inside its own cell.
        for (s32 row = 0; row < glyph.Rows; ++row) {
            const s32 py = cell.Y + glyph.Top + row;
            // Clipping keeps a glyph that overhangs its cell from painting over a neighbour, and
            // keeps row Y + cy free for the markers.
            if (py < cell.Y || py >= cell.Y + cy)
                continue;
            for (s32 column = 0; column < glyph.Width; ++column) {
                const s32 px = cell.X + glyph.Left + column;
                if (px < cell.X || px >= cell.X + cell.Width)
                    continue;
                const u32 level = glyph.Coverage[static_cast<size_t>(row) * glyph.Width + column];
                // Coverage becomes an opaque grey, for example 128 gives 0xFF808080. Its three
                // channels are equal, so a glyph pixel can never be mistaken for a yellow or red
                // marker.
                if (level)
                    pixels[static_cast<size_t>(py) * pitch + px] = 0xFF000000u | (level << 16) | (level << 8) | level;
            }
        }
        // The markers are set after the glyph because the yellow one shares the cell's first
        // pixel, which the glyph may have painted. Yellow marks the upper left corner, red the
        // lower right.
        pixels[static_cast<size_t>(cell.Y) * pitch + cell.X] = yellow.color;
        pixels[static_cast<size_t>(cell.Y + cy) * pitch + (cell.X + cell.Width - 1)] = red.color;
    }
    // The first three pixels state the colours used for the upper left marker, the lower right
    // marker and the background, in that order. They lie inside the first cell, so they must be
    // written after it.
    pixels[0] = yellow.color;
    pixels[1] = red.color;
    pixels[2] = black.color;
    sheet->unlock();
    ++sheetsDrawn;
    return sheet;
}

// Driver and Environment must not be null; getFont checks both before calling. The local reference
// ends on return, so the result lives through its registration in the environment.
gui::IGUIFont* COrvelFontManager::loadSheet(const std::string& key, const std::string& path) {
    RefPtr<gui::CGUIFont> font = RefPtr<gui::CGUIFont>::adopt(new gui::CGUIFont(Driver.get(), key.c_str()));
    if (!font->loadFromFile(path.c_str()))
        return nullptr;
    if (video::ITexture* texture = font->getTexture())
        Driver->renameTexture(texture, key.c_str());
    Environment->addFont(key.c_str(), font.get());
    sheetCache()[key].Environments.insert(Environment.get());
    return font.get();
}

gui::IGUIFont* COrvelFontManager::getFont(const c8* fontString) {
    if (!Driver || !Environment || !fontString)
        return nullptr;
    const std::string key = lower(trim(fontString));
    auto cached = sheetCache().find(key);
    if (cached != sheetCache().end()) {
        // The recorded environment alone is not enough: if it no longer returns a font under this
        // key, the sheet is loaded again below.
        if (cached->second.Environments.count(Environment.get()))
            if (gui::IGUIFont* font = Environment->getFont(key.c_str()))
                return font;
        // This serves an environment that has not used the description yet, from the file already
        // written. If the load fails, control falls through and the sheet is drawn anew.
        if (gui::IGUIFont* font = loadSheet(key, cached->second.Path))
            return font;
    }

    SOrvelFontDescription description;
    // The original text is parsed rather than the key, so the face name keeps its case in the file
    // name and in the log.
    if (!parseFontString(fontString, description)) {
        os::log("Font description not understood; the built-in font is used", fontString, ELL_WARNING);
        return nullptr;
    }
    if (description.Size <= 0) {
        os::log("Font size must be positive; the built-in font is used", fontString, ELL_WARNING);
        return nullptr;
    }
    const core::stringc directory = os::getPrivateDirectory();
    if (directory.empty())
        return nullptr;
    RefPtr<video::IImage> sheet = RefPtr<video::IImage>::adopt(createFontSheet(description));
    if (!sheet) {
        os::log("No font face could be drawn; the built-in font is used", fontString, ELL_WARNING);
        return nullptr;
    }
    const std::string path = std::string(directory.charData()) + "/" + getSheetFileName(description).charData();
    RefPtr<io::IWriteFile> file = RefPtr<io::IWriteFile>::adopt(io::createWriteFile(path.c_str(), false));
    RefPtr<video::IImageWriter> writer = RefPtr<video::IImageWriter>::adopt(video::createImageWriterBMP());
    if (!file || !writer->writeImage(file.get(), sheet.get())) {
        os::log("Could not write the font sheet", path.c_str(), ELL_ERROR);
        return nullptr;
    }
    // Dropping the reference closes the file, so its contents are complete before loadSheet reads
    // the same path.
    file = nullptr;
    // The path is stored only after a successful write, so a failed attempt leaves no new entry
    // and the next call tries again.
    sheetCache()[key].Path = path;
    return loadSheet(key, path);
}

} // namespace scene
} // namespace krx
