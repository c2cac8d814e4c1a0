// CGUIFont: a bitmap font read from a font sheet image. The sheet marks each glyph rectangle
// with an upper-left and a lower-right corner pixel (marker colours in pixels (0,0) and (1,0),
// background in (2,0)); the glyph found n-th is character 32 + n. Loading turns the sheet into
// a white-on-transparent texture; drawing draws one sheet rectangle per character.
#pragma once

#include <map>
#include <vector>

#include "IGUIFont.h"
#include "IImage.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "RefPtr.h"
#include "krxString.h"

namespace krx {
namespace io {
class IReadFile;
} // namespace io

namespace gui {

// The placement of one glyph: pixels before and after it, its width and its sheet rectangle.
struct SFontArea {
    s32 advanceBefore = 0;
    s32 advanceAfter = 0;
    s32 width = 0;
    u32 spriteIndex = 0;
};

class CGUIFont : public IGUIFontBitmap {
public:
    // A font without glyphs that will draw with driver (grabbed, may be null).
    CGUIFont(video::IVideoDriver* driver, const c8* name);
    ~CGUIFont() override;

    // Reads the font sheet image of fileName through the driver; false when it has no glyphs.
    bool loadFromFile(const c8* fileName);
    // The same from an open file; the file's name names the glyph texture.
    bool loadFromReadFile(io::IReadFile* file);
    // Turns image (changed in place when it is 16- or 32-bit ARGB) into the glyph sheet and
    // registers it with the driver as texture textureName; false when it has no glyphs.
    bool loadFromImage(video::IImage* image, const c8* textureName);

    void draw(const wchar_t* text, const core::rect<s32>& rect, video::SColor color, bool hcenter = false,
              bool vcenter = false, const core::rect<s32>* clip = nullptr) override;
    core::dimension2d<s32> measureText(const wchar_t* text) const override;
    s32 characterIndexAt(const wchar_t* text, s32 pixelX) const override;
    void setLetterKerning(s32 kerning) override { LetterKerning = kerning; }
    void setLineKerning(s32 kerning) override { LineKerning = kerning; }
    s32 kerningBetween(wchar_t thisLetter, wchar_t previousLetter = 0) const override;
    s32 getLineKerning() const override { return LineKerning; }
    u32 spriteIndexOf(wchar_t c) const override;

    const core::stringc& getName() const { return Name; }
    // The glyph texture (borrowed), null until a load succeeded.
    video::ITexture* getTexture() const { return Texture.get(); }
    // The glyph rectangles of the sheet, in the order their upper-left corners were found.
    const std::vector<core::rect<s32>>& getGlyphRectangles() const { return Rectangles; }
    const std::vector<SFontArea>& getAreas() const { return Areas; }
    // Height of the tallest glyph.
    s32 getLineHeight() const { return LineHeight; }

private:
    // Clears every glyph and the texture.
    void reset();
    // Finds the glyphs of a 32-bit A8R8G8B8 or 16-bit A1R5G5B5 sheet and converts its pixels.
    void scan32(video::IImage* image, const c8* name);
    void scan16(video::IImage* image, const c8* name);
    // Records the glyph closed by a lower-right corner at (x, y).
    void closeGlyph(s32 x, s32 y);
    // The area of character c (the fallback area when c has none), or null without glyphs.
    const SFontArea* areaOf(wchar_t c) const;

    std::vector<SFontArea> Areas;
    std::map<u32, u32> CharToGlyph;
    RefPtr<video::IVideoDriver> Driver;
    RefPtr<video::ITexture> Texture;
    std::vector<core::rect<s32>> Rectangles;
    core::stringc Name;
    u32 ClosedCount = 0;
    u32 FallbackGlyph = 0;
    s32 LineHeight = 0;
    s32 LetterKerning = 0;
    s32 LineKerning = 0;
};

} // namespace gui
} // namespace krx
