// Font data the graphics layer carries (generated into font_tables.cpp by tools/fontgen).
#pragma once

namespace fonttab {
// 256 glyphs of 8 rows, code page 437, most significant bit leftmost.
extern const unsigned char bitmap_8x8[2048];
}  // namespace fonttab

namespace bgi {
// Stroke-font blobs for registerfarbgifont.
extern const unsigned char triplex_font[];
extern const unsigned char small_font[];
extern const unsigned char gothic_font[];
}  // namespace bgi
