// The built-in font: a small monospace font compiled into the program, kept as one bit per
// pixel and turned into a 128 x 128 font sheet BMP file (4 bits per pixel, marker format) on
// demand.
#pragma once

#include <vector>

#include "krxTypes.h"

namespace krx {
namespace gui {
namespace builtinfont {

// Sheet size and glyph cell layout.
constexpr s32 SHEET_SIZE = 128;
constexpr s32 GLYPH_WIDTH = 6;   // advance: 5 columns of ink and one of space
constexpr s32 GLYPH_HEIGHT = 11; // line height: a top row, 9 rows of ink, a bottom row
constexpr u32 FIRST_CHARACTER = 32;
constexpr u32 GLYPH_COUNT = 95;  // ' ' to '~'

// The bytes of the font sheet as a BMP file.
std::vector<u8> createSheetFile();

} // namespace builtinfont
} // namespace gui
} // namespace krx
