// IGUIFont: a font of the GUI environment that measures and draws wide text with the video
// driver. IGUIFontBitmap: a font whose glyphs are rectangles of one glyph sheet texture (the
// kind the engine uses).
#pragma once

#include "IReferenceCounted.h"
#include "SColor.h"
#include "dimension2d.h"
#include "rect.h"

namespace krx {
namespace gui {

class IGUIFont : public virtual IReferenceCounted {
public:
    // Draws text from rect's upper-left corner, centred horizontally and/or vertically in rect
    // when asked, clipped against clip when it is not null.
    virtual void draw(const wchar_t* text, const core::rect<s32>& rect, video::SColor color, bool hcenter = false,
                      bool vcenter = false, const core::rect<s32>* clip = nullptr) = 0;

    // Width and height of text in pixels (line breaks start new lines).
    virtual core::dimension2d<s32> measureText(const wchar_t* text) const = 0;

    // Index of the character of text at pixel offset pixelX, or -1 past the end.
    virtual s32 characterIndexAt(const wchar_t* text, s32 pixelX) const = 0;

    // Extra pixels between letters and between lines.
    virtual void setLetterKerning(s32 kerning) = 0;
    virtual void setLineKerning(s32 kerning) = 0;

    // Pixels added between previousLetter (0 for none) and thisLetter.
    virtual s32 kerningBetween(wchar_t thisLetter, wchar_t previousLetter = 0) const = 0;
    virtual s32 getLineKerning() const = 0;
};

class IGUIFontBitmap : public IGUIFont {
public:
    // Index of the glyph sheet rectangle that draws character c (the fallback glyph's when c has
    // none, 0 when the font has no glyphs).
    virtual u32 spriteIndexOf(wchar_t c) const = 0;
};

} // namespace gui
} // namespace krx
