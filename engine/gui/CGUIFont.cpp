// Bitmap font: finding the glyph rectangles of a font sheet from its corner markers, converting
// the sheet to white glyphs on transparency, and measuring and drawing wide text with it.
#include "CGUIFont.h"

#include <algorithm>

#include "CImage.h"
#include "IReadFile.h"
#include "krxLog.h"

namespace krx {
namespace gui {

namespace {

// Turns a font sheet into glyph data and uses that to measure and draw text. The load functions
// obtain an image and hand it to loadFromImage, which picks a scanner by colour format; the
// scanner collects glyph rectangles from marker pixels and recolours the sheet in the same pass.
// The recoloured sheet becomes the texture, so scanning has to come before the texture is created.
// Measuring, drawing and hit tests all look characters up through areaOf, which falls back to the
// space glyph. A failed load leaves the font empty.
constexpr u32 FIRST_CHARACTER = 32;

const c8* const MSG_NO_CORNERS =
    "Either no upper or lower corner pixels in the font file. If this font was made using the new font tool, "
    "please load the XML file instead. If not, the font may be corrupted.";
const c8* const MSG_UNEQUAL_CORNERS =
    "The amount of upper corner pixels and the lower corner pixels is not equal, font file may be corrupted.";
const c8* const MSG_NO_LOCK = "Could not lock texture while preparing texture for a font.";

// A sheet must hold the three reference pixels of its first row.
bool hasReferencePixels(const video::IImage* image) {
    const core::dimension2d<s32>& size = image->getDimension();
    return size.Width >= 3 && size.Height >= 1;
}

// A new A1R5G5B5 copy of image, converted pixel by pixel.
video::IImage* copyToA1R5G5B5(video::IImage* image) {
    const core::dimension2d<s32>& size = image->getDimension();
    auto* copy = new video::CImage(video::ECF_A1R5G5B5, size);
    for (s32 y = 0; y < size.Height; ++y)
        for (s32 x = 0; x < size.Width; ++x)
            copy->setPixel(x, y, image->getPixel(x, y));
    // The caller owns the new image; loadFromImage adopts it into a RefPtr.
    return copy;
}

} // namespace

CGUIFont::CGUIFont(video::IVideoDriver* driver, const c8* name)
    : Driver(RefPtr<video::IVideoDriver>::grab(driver)), Name(name ? name : "") {}

CGUIFont::~CGUIFont() = default;

// Returns the font to its unloaded state, in which areaOf finds nothing and draw returns at once.
// LetterKerning is a setting and not glyph data, so it survives.
void CGUIFont::reset() {
    Areas.clear();
    CharToGlyph.clear();
    Rectangles.clear();
    Texture.reset();
    ClosedCount = 0;
    FallbackGlyph = 0;
    LineHeight = 0;
}

bool CGUIFont::loadFromFile(const c8* fileName) {
    if (!Driver || !fileName)
        return false;
    // adopt takes over the reference that came with the new image, so it is released when this
    // function returns.
    RefPtr<video::IImage> image = RefPtr<video::IImage>::adopt(Driver->createImageFromFile(fileName));
    if (!image) {
        os::log("Could not read the image of font", fileName, ELL_ERROR);
        return false;
    }
    return loadFromImage(image.get(), fileName);
}

bool CGUIFont::loadFromReadFile(io::IReadFile* file) {
    if (!Driver || !file)
        return false;
    RefPtr<video::IImage> image = RefPtr<video::IImage>::adopt(Driver->createImageFromFile(file));
    if (!image) {
        os::log("Could not read the image of font", file->getFileName(), ELL_ERROR);
        return false;
    }
    return loadFromImage(image.get(), file->getFileName());
}

bool CGUIFont::loadFromImage(video::IImage* image, const c8* textureName) {
    // The old glyphs go first, because the scanners append to Rectangles and Areas and count on
    // ClosedCount starting at 0. A failed reload therefore loses the previous font.
    reset();
    if (!image)
        return false;
    const c8* name = textureName ? textureName : "";

    // 16-bit sheets are scanned as A1R5G5B5, 24- and 32-bit ones as A8R8G8B8.
    RefPtr<video::IImage> sheet;
    switch (image->getColorFormat()) {
    case video::ECF_A1R5G5B5:
        // No copy is made for this format, so the scan rewrites the caller's own image. The same
        // holds for A8R8G8B8, while the other two formats are scanned in a private copy.
        sheet = RefPtr<video::IImage>::grab(image);
        scan16(sheet.get(), name);
        break;
    case video::ECF_R5G6B5:
        sheet = RefPtr<video::IImage>::adopt(copyToA1R5G5B5(image));
        scan16(sheet.get(), name);
        break;
    case video::ECF_R8G8B8:
        sheet = RefPtr<video::IImage>::adopt(new video::CImage(video::ECF_A8R8G8B8, image));
        scan32(sheet.get(), name);
        break;
    case video::ECF_A8R8G8B8:
        sheet = RefPtr<video::IImage>::grab(image);
        scan32(sheet.get(), name);
        break;
    // Other formats leave sheet null and the counts at 0, which ends in the no-corners message and
    // a false result.
    default:
        break;
    }

    FallbackGlyph = 0;
    // The map yields an index into Areas, not a character code. Without a space glyph the fallback
    // stays 0, the first area.
    auto space = CharToGlyph.find(FIRST_CHARACTER);
    if (space != CharToGlyph.end())
        FallbackGlyph = space->second;

    if (ClosedCount == 0 || Rectangles.empty())
        os::log(MSG_NO_CORNERS, name, ELL_ERROR);
    else if (ClosedCount != Rectangles.size())
        os::log(MSG_UNEQUAL_CORNERS, name, ELL_ERROR);

    bool loaded = false;
    // Unequal corner counts are logged but do not stop the load; at least one closed glyph is
    // enough.
    if (!Rectangles.empty() && ClosedCount > 0 && Driver && sheet) {
        Texture.resetGrab(Driver->addTexture(name, sheet.get()));
        loaded = Texture.get() != nullptr;
    }

    LineHeight = 0;
    // The tallest glyph sets the height of a line. A rectangle that was opened but never closed
    // has height 0 and does not count.
    for (const core::rect<s32>& r : Rectangles)
        LineHeight = std::max(LineHeight, r.LowerRightCorner.Y - r.UpperLeftCorner.Y);

    // Clears glyphs already collected when no texture came of them, so that the font is not left
    // half loaded.
    if (!loaded)
        reset();
    return loaded;
}

// Completes the oldest open rectangle: the nth lower-right marker in scan order pairs with the nth
// upper-left one. Requires ClosedCount < Rectangles.size(), which both scanners check first.
void CGUIFont::closeGlyph(s32 x, s32 y) {
    core::rect<s32>& r = Rectangles[ClosedCount];
    r.LowerRightCorner = core::position2di(x, y);
    SFontArea area;
    // The lower-right corner is exclusive: markers at (0, 0) and (8, 12) give a glyph 8 wide and
    // 12 high.
    area.width = r.LowerRightCorner.X - r.UpperLeftCorner.X;
    area.spriteIndex = ClosedCount;
    Areas.push_back(area);
    // Glyphs carry no codes of their own; their order assigns them, starting at the space. The
    // glyph with index 33 gets code 65, the letter A.
    CharToGlyph[FIRST_CHARACTER + ClosedCount] = static_cast<u32>(Areas.size() - 1);
    ++ClosedCount;
}

void CGUIFont::scan32(video::IImage* image, const c8* name) {
    if (!hasReferencePixels(image))
        return;
    u8* data = static_cast<u8*>(image->lock());
    if (!data) {
        os::log(MSG_NO_LOCK, name, ELL_ERROR);
        return;
    }
    const s32 width = image->getDimension().Width;
    const s32 height = image->getDimension().Height;
    const u32 pitch = image->getPitch();
    // Pitch counts bytes and may exceed the pixel width, so the row is found in bytes before the
    // cast to pixels.
    auto row = [&](s32 y) { return reinterpret_cast<u32*>(data + static_cast<size_t>(pitch) * static_cast<u32>(y)); };

    u32* first = row(0);
    // Gives the marker colour a known alpha, so that its opaque and its fully transparent form can
    // both be matched below.
    first[0] |= 0xFF000000u;
    const u32 upperLeft = first[0];
    const u32 upperLeftClear = upperLeft & 0x00FFFFFFu;
    const u32 lowerRight = first[1];
    const u32 background = first[2];
    // This pixel only defines the lower-right colour. Left as it was, the scan would take it for a
    // real marker and close the first glyph at (1, 0).
    first[1] = background;

    for (s32 y = 0; y < height; ++y) {
        u32* p = row(y);
        for (s32 x = 0; x < width; ++x) {
            const u32 c = p[x];
            // Pixel (0, 0) matches as well, so the first glyph always starts in the sheet's
            // corner.
            if (c == upperLeft || c == upperLeftClear) {
                p[x] = 0;
                // Starts with zero size; closeGlyph moves the lower-right corner later.
                Rectangles.emplace_back(x, y, x, y);
            } else if (c == lowerRight) {
                // A closing marker with no open glyph makes the pairing meaningless. Setting
                // ClosedCount to 0 makes loadFromImage reject the sheet, and the image must be
                // unlocked before leaving.
                if (ClosedCount == Rectangles.size()) {
                    image->unlock();
                    ClosedCount = 0;
                    return;
                }
                p[x] = 0;
                closeGlyph(x, y);
            } else if (c == background) {
                p[x] = 0;
            } else {
                const video::SColor colour(c);
                // Brightness becomes alpha over white, so smooth edges survive and the draw colour
                // can tint the glyph. An average of 128 gives 0x80FFFFFF.
                p[x] = (colour.getAverage() << 24) | 0x00FFFFFFu;
            }
        }
    }
    image->unlock();
}

void CGUIFont::scan16(video::IImage* image, const c8* name) {
    if (!hasReferencePixels(image))
        return;
    u8* data = static_cast<u8*>(image->lock());
    if (!data) {
        os::log(MSG_NO_LOCK, name, ELL_ERROR);
        return;
    }
    const s32 width = image->getDimension().Width;
    const s32 height = image->getDimension().Height;
    const u32 pitch = image->getPitch();
    auto row = [&](s32 y) { return reinterpret_cast<u16*>(data + static_cast<size_t>(pitch) * static_cast<u32>(y)); };

    u16* first = row(0);
    const u16 upperLeft = first[0];
    // The top bit is alpha in A1R5G5B5; matching with and without it accepts a marker stored
    // either way.
    const u16 upperLeftAlpha = static_cast<u16>(upperLeft | 0x8000u);
    const u16 lowerRight = first[1];
    const u16 background = first[2];
    // As in scan32, the reference pixel must not be read as a closing marker.
    first[1] = background;

    for (s32 y = 0; y < height; ++y) {
        u16* p = row(y);
        for (s32 x = 0; x < width; ++x) {
            const u16 c = p[x];
            if (c == upperLeft || c == upperLeftAlpha) {
                p[x] = 0;
                Rectangles.emplace_back(x, y, x, y);
            } else if (c == lowerRight) {
                if (ClosedCount == Rectangles.size()) {
                    image->unlock();
                    ClosedCount = 0;
                    return;
                }
                p[x] = 0;
                closeGlyph(x, y);
            } else if (c == background) {
                p[x] = 0;
            } else {
                // A single alpha bit cannot hold brightness, so any other colour becomes opaque
                // white.
                p[x] = 0xFFFFu;
            }
        }
    }
    image->unlock();
}

const SFontArea* CGUIFont::areaOf(wchar_t c) const {
    u32 index = FallbackGlyph;
    auto it = CharToGlyph.find(static_cast<u32>(c));
    if (it != CharToGlyph.end())
        index = it->second;
    // Null is possible only while the fallback index is out of range, as when no glyphs are
    // loaded.
    return index < Areas.size() ? &Areas[index] : nullptr;
}

core::dimension2d<s32> CGUIFont::measureText(const wchar_t* text) const {
    core::dimension2d<s32> dim(0, 0);
    s32 lineWidth = 0;
    if (text) {
        for (const wchar_t* p = text; *p; ++p) {
            bool lineBreak = false;
            if (*p == L'\r') {
                lineBreak = true;
                // Skips the second half of a \r\n pair, which would otherwise count as two breaks.
                if (p[1] == L'\n')
                    ++p;
            } else if (*p == L'\n') {
                lineBreak = true;
            }
            if (lineBreak) {
                dim.Height += LineHeight;
                dim.Width = std::max(dim.Width, lineWidth);
                lineWidth = 0;
                continue;
            }
            if (const SFontArea* area = areaOf(*p))
                lineWidth += area->advanceBefore + area->width + area->advanceAfter + LetterKerning;
        }
    }
    // The last line has no break after it, so its height is added here. Null or empty text
    // therefore measures one line high and 0 wide, and "A\r\nB" measures two lines.
    dim.Height += LineHeight;
    dim.Width = std::max(dim.Width, lineWidth);
    return dim;
}

void CGUIFont::draw(const wchar_t* text, const core::rect<s32>& rect, video::SColor color, bool hcenter,
                    bool vcenter, const core::rect<s32>* clip) {
    if (!Driver || !Texture || !text)
        return;
    core::position2di offset = rect.UpperLeftCorner;
    if (hcenter || vcenter || clip) {
        const core::dimension2d<s32> dim = measureText(text);
        // The difference may be negative: text 120 wide in a rectangle 100 wide starts 10 pixels
        // left of it and overhangs both sides equally.
        if (hcenter)
            offset.X += (rect.getWidth() - dim.Width) >> 1;
        if (vcenter)
            offset.Y += (rect.getHeight() - dim.Height) >> 1;
        if (clip) {
            // Skips the whole text when none of its box is left after clipping; partly visible
            // text is still clipped glyph by glyph in draw2DImage.
            core::rect<s32> textRect(offset.X, offset.Y, offset.X + dim.Width, offset.Y + dim.Height);
            textRect.clipAgainst(*clip);
            if (!textRect.isValid() || textRect.getWidth() == 0 || textRect.getHeight() == 0)
                return;
        }
    }
    for (const wchar_t* p = text; *p; ++p) {
        const SFontArea* area = areaOf(*p);
        if (!area)
            return;
        offset.X += area->advanceBefore;
        if (area->spriteIndex < Rectangles.size())
            Driver->draw2DImage(Texture.get(), offset, Rectangles[area->spriteIndex], clip, color, true);
        offset.X += area->width + area->advanceAfter + LetterKerning;
    }
}

s32 CGUIFont::characterIndexAt(const wchar_t* text, s32 pixelX) const {
    if (!text)
        return -1;
    s32 x = 0;
    for (s32 i = 0; text[i]; ++i) {
        if (const SFontArea* area = areaOf(text[i]))
            x += area->advanceBefore + area->width + area->advanceAfter;
        // The first character whose right edge reaches pixelX wins. With advances of 8, pixelX =
        // 10 fails at 8 and matches at 16, giving index 1; a position past the end gives -1.
        if (x >= pixelX)
            return i;
    }
    return -1;
}

s32 CGUIFont::kerningBetween(wchar_t thisLetter, wchar_t previousLetter) const {
    s32 result = LetterKerning;
    if (const SFontArea* area = areaOf(thisLetter))
        result += area->advanceAfter;
    // A zero previousLetter means there is no neighbour and adds nothing.
    if (previousLetter)
        if (const SFontArea* area = areaOf(previousLetter))
            result += area->advanceBefore;
    return result;
}

u32 CGUIFont::spriteIndexOf(wchar_t c) const {
    const SFontArea* area = areaOf(c);
    // 0 is also a valid sprite index, so the result does not tell a missing glyph from the first
    // one.
    return area ? area->spriteIndex : 0;
}

} // namespace gui
} // namespace krx
