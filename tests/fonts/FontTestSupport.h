// Helpers of the font tests: font sheets drawn in memory, a logger that keeps every message and
// a null driver that records its drawing calls.
#pragma once

#include <string>
#include <vector>

#include "CGUIFont.h"
#include "CImage.h"
#include "CRecordingDriver.h"
#include "CCapturedLog.h"
#include "RefPtr.h"
#include "krxLog.h"

namespace krx {
namespace test {

constexpr u32 SHEET_UPPER_LEFT = 0xFFFFFF00u;   // yellow
constexpr u32 SHEET_LOWER_RIGHT = 0xFFFF0000u;  // red
constexpr u32 SHEET_BACKGROUND = 0xFF000000u;   // black
constexpr u32 SHEET_INK = 0xFFFFFFFFu;

// A 32-bit font sheet with the reference pixels set and one glyph per rectangle: upper-left
// marker at its upper-left corner, lower-right marker at its lower-right corner and the pixel
// right of the upper-left marker inked.
inline RefPtr<video::CImage> makeSheet(s32 width, s32 height, const std::vector<core::rect<s32>>& glyphs,
                                       video::ECOLOR_FORMAT format = video::ECF_A8R8G8B8) {
    RefPtr<video::CImage> sheet =
        RefPtr<video::CImage>::adopt(new video::CImage(format, core::dimension2d<s32>(width, height)));
    for (s32 y = 0; y < height; ++y)
        for (s32 x = 0; x < width; ++x)
            sheet->setPixel(x, y, SHEET_BACKGROUND);
    for (const core::rect<s32>& r : glyphs) {
        sheet->setPixel(r.UpperLeftCorner.X, r.UpperLeftCorner.Y, SHEET_UPPER_LEFT);
        sheet->setPixel(r.UpperLeftCorner.X + 1, r.UpperLeftCorner.Y + 1, SHEET_INK);
        sheet->setPixel(r.LowerRightCorner.X, r.LowerRightCorner.Y, SHEET_LOWER_RIGHT);
    }
    if (width >= 3) {
        sheet->setPixel(0, 0, SHEET_UPPER_LEFT);
        sheet->setPixel(1, 0, SHEET_LOWER_RIGHT);
        sheet->setPixel(2, 0, SHEET_BACKGROUND);
    }
    return sheet;
}

// Glyph rectangles of the given widths side by side in one row from (0, 0), height pixels
// high, one pixel apart.
inline std::vector<core::rect<s32>> glyphRow(const std::vector<s32>& widths, s32 height) {
    std::vector<core::rect<s32>> rects;
    s32 x = 0;
    for (s32 w : widths) {
        rects.emplace_back(x, 0, x + w, height);
        x += w + 1;
    }
    return rects;
}

using CFontLog = CCapturedLog;

inline RefPtr<video::CRecordingDriver> makeRecordingDriver() {
    return RefPtr<video::CRecordingDriver>::adopt(new video::CRecordingDriver());
}

// A font loaded from a sheet of glyphs of the given widths and height.
inline RefPtr<gui::CGUIFont> makeFont(video::IVideoDriver* driver, const std::vector<s32>& widths, s32 height) {
    s32 total = 0;
    for (s32 w : widths)
        total += w + 1;
    RefPtr<video::CImage> sheet = makeSheet(total + 1, height + 1, glyphRow(widths, height));
    RefPtr<gui::CGUIFont> font = RefPtr<gui::CGUIFont>::adopt(new gui::CGUIFont(driver, "test.bmp"));
    font->loadFromImage(sheet.get(), "test.bmp");
    return font;
}

} // namespace test
} // namespace krx
