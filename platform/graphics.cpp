/*
 * Emulates the BGI drawing calls on memory pages that hold one colour index per byte. initgraph
 * chooses driver and mode, checks the driver file, charges the far heap and allocates the pages;
 * closegraph gives the charge back. Drawing goes through a few clipping primitives that write to
 * the active page with the colours and styles kept in the shared state. Errors stay in that state
 * as a code until graphresult collects it. Text comes from an 8x8 bitmap table or from registered
 * stroke fonts.
 */
#include "platform/graphics.h"
#include "platform/dos_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <system_error>
#include <vector>

#include "platform/farheap.h"
#include "platform/font_tables.h"
#include "platform/graphics_state.h"
#include "platform/runtime.h"

namespace bgi {

GraphicsState graphics;

namespace {

struct ModeInfo {
  int width, height, colours, pages;
  uint8_t palette[4];  // EGA colours of a 2- or 4-colour mode (16 colours: the EGA default)
};

// clang-format off
constexpr ModeInfo kCgaModes[] = {{320, 200, 4, 1, {0, 58, 60, 62}}, {320, 200, 4, 1, {0, 59, 61, 63}},
                                  {320, 200, 4, 1, {0, 2, 4, 20}},   {320, 200, 4, 1, {0, 3, 5, 7}},
                                  {640, 200, 2, 1, {0, 63}}};
// clang-format on
constexpr ModeInfo kMcgaModes[] = {{320, 200, 4, 1, {0, 58, 60, 62}}, {320, 200, 4, 1, {0, 59, 61, 63}},
                                   {320, 200, 4, 1, {0, 2, 4, 20}},   {320, 200, 4, 1, {0, 3, 5, 7}},
                                   {640, 200, 2, 1, {0, 63}},         {640, 480, 2, 1, {0, 63}}};
// The 16-colour modes leave their palette empty, because initgraph fills it from kDefaultPalette.
constexpr ModeInfo kEgaModes[] = {{640, 200, 16, 4, {}}, {640, 350, 16, 2, {}}};
constexpr ModeInfo kEga64Modes[] = {{640, 200, 16, 1, {}}, {640, 350, 4, 1, {0, 3, 5, 63}}};
constexpr ModeInfo kEgaMonoModes[] = {{640, 350, 2, 1, {0, 63}}};
constexpr ModeInfo kHercModes[] = {{720, 348, 2, 2, {0, 63}}};
constexpr ModeInfo kAttModes[] = {{320, 200, 4, 1, {0, 58, 60, 62}}, {320, 200, 4, 1, {0, 59, 61, 63}},
                                  {320, 200, 4, 1, {0, 2, 4, 20}},   {320, 200, 4, 1, {0, 3, 5, 7}},
                                  {640, 200, 2, 1, {0, 63}},         {640, 400, 2, 1, {0, 63}}};
constexpr ModeInfo kVgaModes[] = {{640, 200, 16, 4, {}}, {640, 350, 16, 2, {}}, {640, 480, 16, 1, {}}};
constexpr ModeInfo kPc3270Modes[] = {{720, 350, 2, 1, {0, 63}}};

// Entry 6 is 20, not 6: ega_to_rgb turns 20 into 0xAA5500, a brown, where 6 would give 0xAAAA00.
constexpr uint8_t kDefaultPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The mode table of a driver; count 0 for drivers we do not emulate.
const ModeInfo* modes_of(int driver, int* count) {
  // The table is indexed by driver number, so its rows must stay in the order of the driver
  // constants.
  struct Entry {
    const ModeInfo* modes;
    int count;
  };
  static const Entry table[] = {
      {nullptr, 0},     {kCgaModes, 5},     {kMcgaModes, 6}, {kEgaModes, 2},
      {kEga64Modes, 2}, {kEgaMonoModes, 1}, {nullptr, 0},  // IBM 8514: 256 colours, not emulated
      {kHercModes, 1},  {kAttModes, 6},     {kVgaModes, 3},  {kPc3270Modes, 1},
  };
  if (driver < 0 || driver > PC3270) {
    *count = 0;
    return nullptr;
  }
  *count = table[driver].count;
  return table[driver].modes;
}

// Indexed by fill style, with one byte for each of eight screen rows and the leftmost pixel in the
// top bit. There is no row for USER_FILL, so fill_span must replace that style before indexing.
constexpr uint8_t kFillPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // line
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slash
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // slash
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // backslash
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // light backslash
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dot
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dot
};

// Stroked sizes as num/den of the font's own units (size 4 is the font's normal size).
constexpr int kStrokeScale[11][2] = {{1, 1}, {3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                     {5, 3}, {2, 1}, {8, 3}, {3, 1}, {4, 1}};

// A reference to the one global state. reset_graphics assigns into that object, so the reference
// stays valid.
GraphicsState& g = graphics;

// The modes have 2, 4 or 16 colours, so maxcolor is a bit mask: with 15, colour 20 wraps to 4.
int mask(int colour) { return colour & g.maxcolor; }

// Start of a row in the active page. There is no range check, so callers clip y first and make
// sure that pages exist.
uint8_t* row(int y) { return g.page_memory[g.active].data() + static_cast<size_t>(y) * g.width; }

// Bits per pixel on the emulated adapter, which set the image format and the memory charge; the
// pages here use a whole byte per pixel.
int planes() { return g.maxcolor == 15 ? 4 : g.maxcolor == 3 ? 2 : 1; }

// Memory a page takes on the adapter (planar bytes), charged against the far heap.
unsigned long page_bytes() { return static_cast<unsigned long>(g.width) * g.height * planes() / 8; }

// One pixel in the current write mode, clipped.
inline void plot(int x, int y, uint8_t c, bool xor_mode) {
  // As unsigned numbers, negative coordinates become very large, so one comparison covers both
  // ends of the range.
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(g.width) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(g.height))
    return;
  uint8_t& p = row(y)[x];
  p = xor_mode ? static_cast<uint8_t>(p ^ c) : c;
}

// Horizontal run x0..x1 (inclusive) in one colour, clipped.
void hspan(int y, int x0, int x1, uint8_t c, bool xor_mode) {
  if (y < 0 || y >= g.height) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max(x0, 0);
  x1 = std::min(x1, g.width - 1);
  // A run wholly off the screen ends up reversed after the clamping. Without this return its
  // negative length would turn into a huge count for memset.
  if (x0 > x1) return;
  uint8_t* p = row(y) + x0;
  if (xor_mode) {
    for (int i = 0; i <= x1 - x0; ++i) p[i] ^= c;
  } else {
    std::memset(p, c, static_cast<size_t>(x1 - x0 + 1));
  }
}

// Eight pixels of one plane byte (MSB leftmost) as eight 0/1 bytes in memory order.
struct PlaneBytes {
  uint64_t of[256];
  // Pixel i goes to bits 8 * i and up, which is address i on a little-endian host. For example,
  // of[0x81] is 0x0100000000000001: the first and the last pixel set.
  constexpr PlaneBytes() : of() {
    for (int b = 0; b < 256; ++b)
      for (int i = 0; i < 8; ++i)
        if (b & (0x80 >> i)) of[b] |= uint64_t(1) << (8 * i);
  }
};
constexpr PlaneBytes kPlaneBytes;

// Run x0..x1 of row y in the fill pattern, aligned to the screen.
void fill_span(int y, int x0, int x1) {
  if (y < 0 || y >= g.height) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max(x0, 0);
  x1 = std::min(x1, g.width - 1);
  if (x0 > x1) return;
  // No user pattern is ever given, so USER_FILL keeps the default one: solid.
  const uint8_t* pattern = kFillPatterns[g.fill_style == USER_FILL ? SOLID_FILL : g.fill_style];
  // The pattern row follows the screen's y, not the shape's top, so neighbouring fills join
  // without a seam.
  uint8_t bits = pattern[y & 7];
  uint8_t* p = row(y);
  if (bits == 0xFF || bits == 0x00) {
    // Clear pattern bits write colour 0 and do not leave the old pixel, so EMPTY_FILL erases the
    // run.
    std::memset(p + x0, bits ? g.fill_colour : 0, static_cast<size_t>(x1 - x0 + 1));
    return;
  }
  // Eight pixels of the pattern row as one word, written at screen-aligned addresses.
  const uint64_t word = kPlaneBytes.of[bits] * g.fill_colour;
  int x = x0;
  // Single pixels up to the next multiple of 8. From there the word's first byte lines up with the
  // pattern's top bit; the last loop handles what is left after the whole words.
  for (; x <= x1 && (x & 7); ++x) p[x] = (bits & (0x80 >> (x & 7))) ? g.fill_colour : 0;
  for (; x + 7 <= x1; x += 8) std::memcpy(p + x, &word, 8);
  for (; x <= x1; ++x) p[x] = (bits & (0x80 >> (x & 7))) ? g.fill_colour : 0;
}

// A one-pixel line with both end points, in the given colour and mode; pattern bits
// (MSB first, repeating every 16 pixels) decide which pixels are drawn.
void raw_line(int x1, int y1, int x2, int y2, uint8_t c, bool xor_mode, unsigned pattern) {
  // A solid horizontal line looks the same from either end, so it can be filled as one run. Dashed
  // ones depend on the starting point and must be stepped.
  if (pattern == 0xFFFF && y1 == y2) {
    hspan(y1, x1, x2, c, xor_mode);
    return;
  }
  // Coordinates past the 16-bit range are first cut to it, so that the stepping below
  // neither overflows nor walks for ever; within it every line is stepped whole, and
  // pixels off the screen are dropped one by one.
  constexpr int kFar = 32767;
  // Widened to 64 bits before abs, since the size of the smallest int does not fit in an int.
  if (std::max({std::abs(int64_t(x1)), std::abs(int64_t(y1)), std::abs(int64_t(x2)), std::abs(int64_t(y2))}) > kFar) {
    // The part of the line to keep, as fractions of its length. For a dashed line from (0,0) to
    // (65534,0) the right limit gives t = 32767 / 65534 = 0.5, so t1 drops to 0.5 and x2 becomes
    // 32767.
    double t0 = 0, t1 = 1;
    const double ax = x1, ay = y1, dx = double(x2) - x1, dy = double(y2) - y1;
    for (auto [p, q] : {std::pair{-dx, ax + kFar}, {dx, kFar - ax}, {-dy, ay + kFar}, {dy, kFar - ay}}) {
      if (p == 0) {
        // The line runs parallel to this limit and lies outside it, so no part of it can be kept.
        if (q < 0) return;
        continue;
      }
      double t = q / p;
      // A negative p means the line enters through this limit and moves the start; a positive p
      // means it leaves and moves the end.
      if (p < 0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
    }
    if (t0 > t1) return;
    x1 = int(std::lround(ax + t0 * dx)), y1 = int(std::lround(ay + t0 * dy));
    x2 = int(std::lround(ax + t1 * dx)), y2 = int(std::lround(ay + t1 * dy));
  }
  // Integer error stepping, with dy kept negative. At most 65534 apart on each axis, the points
  // keep twice the error within an int.
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (int i = 0;; ++i) {
    // The step count goes on for pixels that plot drops, so the dashes do not shift where a line
    // crosses the screen edge.
    if (pattern & (0x8000u >> (i & 15))) plot(x1, y1, c, xor_mode);
    if (x1 == x2 && y1 == y2) break;
    // Taken once before either step: both tests must see the same error, and when both pass the
    // line moves diagonally.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

unsigned line_pattern() {
  static constexpr unsigned kStyles[4] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
  // The user pattern is cut to 16 bits, so that one with its low 16 bits set is recognised by
  // raw_line as solid. The table has no entry for USERBIT_LINE, which is why it is tested first.
  return g.line_style == USERBIT_LINE ? (g.user_line_pattern & 0xFFFF) : kStyles[g.line_style];
}

// A line in the current colour, style, thickness and write mode. A thick line is the
// nominal line with one more on each side across its main direction.
void styled_line(int x1, int y1, int x2, int y2) {
  uint8_t c = static_cast<uint8_t>(mask(g.colour));
  bool xor_mode = g.write_mode == XOR_PUT;
  unsigned pattern = line_pattern();
  raw_line(x1, y1, x2, y2, c, xor_mode, pattern);
  if (g.thickness != THICK_WIDTH) return;
  // A mostly horizontal line has one pixel per column, so copies shifted up and down do not
  // overlap it, and XOR does not cancel itself. Steep lines are shifted sideways for the same
  // reason.
  if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
    raw_line(x1, y1 - 1, x2, y2 - 1, c, xor_mode, pattern);
    raw_line(x1, y1 + 1, x2, y2 + 1, c, xor_mode, pattern);
  } else {
    raw_line(x1 - 1, y1, x2 - 1, y2, c, xor_mode, pattern);
    raw_line(x1 + 1, y1, x2 + 1, y2, c, xor_mode, pattern);
  }
}

// A one-pixel rectangle outline touching every pixel once (so XOR twice restores).
void outline_once(int l, int t, int r, int b) {
  uint8_t c = static_cast<uint8_t>(mask(g.colour));
  bool xor_mode = g.write_mode == XOR_PUT;
  unsigned pattern = line_pattern();
  raw_line(l, t, r, t, c, xor_mode, pattern);
  // With one row the top edge is the whole figure; drawing the bottom edge too would undo it in
  // XOR mode.
  if (b == t) return;
  raw_line(l, b, r, b, c, xor_mode, pattern);
  if (b - t < 2) return;
  // The sides leave out the corner rows, which the horizontal edges have already drawn.
  raw_line(l, t + 1, l, b - 1, c, xor_mode, pattern);
  if (r != l) raw_line(r, t + 1, r, b - 1, c, xor_mode, pattern);
}

// Half-widths of an ellipse with radii rx, ry for rows 0..ry: the pixels whose centres
// lie inside the ellipse of radii rx + 1/2, ry + 1/2. Fill and outline both use it.
// Radii are taken as their size, at most 16383, which keeps the products below in 64 bits.
int radius(int r) { return static_cast<int>(std::min<int64_t>(std::abs(int64_t(r)), 16383)); }

// Needs radii that have passed through radius(). With both radii 2, a and b are 25, and the rows
// 0, 1 and 2 get half-widths 2, 2 and 1.
std::vector<int> ellipse_half_widths(int rx, int ry) {
  std::vector<int> hw(static_cast<size_t>(ry) + 1);
  const int64_t a = int64_t(2 * rx + 1) * (2 * rx + 1), b = int64_t(2 * ry + 1) * (2 * ry + 1);
  for (int dy = 0; dy <= ry; ++dy) {
    const int64_t rhs = a * b - int64_t(4) * dy * dy * a;
    // The ellipse equation multiplied out to whole numbers, so the decision on a border pixel does
    // not depend on rounding.
    auto inside = [&](int64_t dx) { return 4 * dx * dx * b <= rhs; };
    // The floating-point root is a first guess; the two loops after it move the guess to the exact
    // largest dx inside.
    int64_t dx = static_cast<int64_t>(std::sqrt(static_cast<double>(rhs) / (4.0 * b)));
    while (dx > 0 && !inside(dx)) --dx;
    while (inside(dx + 1)) ++dx;
    hw[dy] = static_cast<int>(dx);
  }
  return hw;
}

bool angle_in(double deg, int start, int end) {
  // Keeps the length of the arc while moving its start into 0..360. From -30 to 30 becomes 330 to
  // 390, and an angle of 10 is then tested as 370.
  double s = std::fmod(start, 360.0), e = end - start + s;
  if (s < 0) s += 360, e += 360;
  if (deg < s) deg += 360;
  return deg <= e;
}

// Outline of an ellipse: the pixels of its filled shape that have a 4-neighbour outside.
void ellipse_outline(int xc, int yc, int rx, int ry, int start, int end, uint8_t c) {
  std::vector<int> hw = ellipse_half_widths(rx, ry);
  // A full turn can be drawn as runs without computing angles. Equal start and end do not count as
  // one.
  bool full = end - start >= 360 || (start % 360 == 0 && end % 360 == 0 && end != start);
  // Rows beyond the top and bottom report -1, so the outermost rows are drawn over their whole
  // width.
  auto half = [&](int dy) { return std::abs(dy) > ry ? -1 : hw[std::abs(dy)]; };
  for (int dy = -ry; dy <= ry; ++dy) {
    int h = half(dy);
    int m = std::min(half(dy - 1), half(dy + 1));  // inner run bounded by both neighbour rows
    // Pixels farther out than the narrower neighbour row lie on the edge. If that row is as wide
    // or wider, the end pixel alone is left. For radius 2, row 1 draws dx 2 and row 2 draws dx 0
    // to 1.
    int from = std::min(m + 1, h);
    // Both sides may draw the centre column. That does no harm, because the outline is copied and
    // not XORed.
    for (int side : {-1, 1}) {
      if (full) {
        hspan(yc + dy, xc + side * from, xc + side * h, c, false);
        continue;
      }
      for (int dx = from; dx <= h; ++dx) {
        // The angle is measured as if the ellipse were stretched to a circle, with y turned
        // upwards so that 90 degrees is the top. The radii count as at least 1, which keeps the
        // direction defined for a flat ellipse.
        double deg =
            std::atan2(-double(dy) * std::max(rx, 1), double(side * dx) * std::max(ry, 1)) * 180.0 / std::numbers::pi;
        if (deg < 0) deg += 360;
        if (angle_in(deg, start, end)) plot(xc + side * dx, yc + dy, c, false);
      }
    }
  }
}

// ---- stroked fonts ----

struct FontView {
  const uint8_t* blob = nullptr;
  int ascent = 0, descent = 0;
};

// Built from single bytes, so the blob needs no alignment and the host's byte order does not
// matter.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// 16 bytes of general data, then three bytes per character: a two-byte stroke offset, low byte
// first, and the advance width.
constexpr size_t kFontHeader = 16 + 256 * 3;

bool valid_font(const uint8_t* b) {
  // Byte 4 is the font number, which registerfarbgifont uses as an index, so it must be within 1
  // to 10.
  if (std::memcmp(b, "MVSF", 4) != 0 || b[5] != 1 || b[4] < 1 || b[4] > 10) return false;
  uint32_t size = le32(b + 8);
  // Bytes 12 and 13 multiply and divide in the scaling functions; a zero divisor would stop the
  // program.
  if (size < kFontHeader || b[12] == 0 || b[13] == 0) return false;
  for (int c = 0; c < 256; ++c) {
    uint32_t off = b[16 + c * 3] | (b[17 + c * 3] << 8);
    // Offset 0 marks a character without strokes, such as a blank; it still has an advance.
    // draw_stroked follows the same rule.
    if (off == 0) continue;
    for (;; off += 3) {  // every glyph must end inside the blob
      if (off + 3 > size) return false;
      if (b[off] == 0) break;
    }
  }
  return true;
}

FontView font_view() {
  FontView f;
  // A null entry selects the bitmap font in the text functions.
  f.blob = g.fonts[g.font];
  if (f.blob) {
    f.ascent = f.blob[6];
    f.descent = f.blob[7];
  }
  return f;
}

// Font units to pixels at the current size, rounded half away from zero (heights).
int scale(const FontView& f, int v) {
  const int* s = kStrokeScale[g.char_size];
  int n = v * s[0] * f.blob[12], d = s[1] * f.blob[13];
  // Adds half the divisor before dividing. At size 3, which is 3/4, with a font factor of 1, a
  // height of 2 gives 1.5 and becomes 2, and -2 becomes -2.
  return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

// Horizontal positions round down and widths up, so that every stroke left of a
// glyph's advance stays inside the text's width.
int scale_down(const FontView& f, int v) {
  const int* s = kStrokeScale[g.char_size];
  int n = v * s[0] * f.blob[12], d = s[1] * f.blob[13];
  // Division in C++ cuts towards zero, so negative values need the extra d - 1 to round down: -3 /
  // 4 gives -1 here.
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// Rounding down the negated value and negating again rounds up: a width of 0.75 becomes 1.
int scale_up(const FontView& f, int v) { return -scale_down(f, -v); }

int stroke_advance_units(const uint8_t* blob, const char* text) {
  // Advances are summed in font units and scaled once by the caller, so rounding errors do not add
  // up over a long text.
  int units = 0;
  for (const char* p = text; *p; ++p) units += blob[16 + static_cast<uint8_t>(*p) * 3 + 2];
  return units;
}

void draw_stroked(int x0, int top, const char* text, const FontView& f) {
  uint8_t c = static_cast<uint8_t>(mask(g.colour));
  int baseline = top + scale(f, f.ascent);
  int pen = 0;
  // The cast keeps characters above 127 from becoming negative table indexes.
  for (const char* p = text; *p; ++p) {
    const uint8_t* entry = f.blob + 16 + static_cast<uint8_t>(*p) * 3;
    unsigned off = entry[0] | (entry[1] << 8);
    if (off) {
      int px = 0, py = 0;
      // Strokes are triples of command, x and y, ended by a zero command. Command 2 draws from the
      // last point; other values just move there.
      for (const uint8_t* s = f.blob + off; s[0] != 0; s += 3) {
        // The pen stays in font units and is scaled together with the offset, which matches how
        // textwidth rounds the whole string.
        int x = x0 + scale_down(f, pen + static_cast<int8_t>(s[1]));
        int y = baseline + scale(f, static_cast<int8_t>(s[2]));
        // Strokes are drawn solid and copied, whatever line style and write mode are set.
        if (s[0] == 2) raw_line(px, py, x, y, c, false, 0xFFFF);
        px = x, py = y;
      }
    }
    pen += entry[2];
  }
}

void draw_bitmap_text(int x0, int y0, const char* text) {
  uint8_t c = static_cast<uint8_t>(mask(g.colour));
  int s = g.char_size;
  for (const char* p = text; *p; ++p, x0 += 8 * s) {
    const uint8_t* glyph = fonttab::bitmap_8x8 + static_cast<uint8_t>(*p) * 8;
    // True when the whole character cell is on the screen, which the eight-byte access below
    // needs, since it does not clip.
    bool inside = x0 >= 0 && y0 >= 0 && x0 + 8 * s <= g.width && y0 + 8 * s <= g.height;
    for (int r = 0; r < 8; ++r) {
      uint8_t bits = glyph[r];
      if (!bits) continue;
      for (int sy = 0; sy < s; ++sy) {
        int y = y0 + r * s + sy;
        if (inside && s == 1) {  // the whole glyph row as one masked word
          uint8_t* d = row(y) + x0;
          uint64_t set = kPlaneBytes.of[bits] * 0xFF, v;
          std::memcpy(&v, d, 8);
          // Replaces the glyph's set pixels with the colour and keeps the background. The mask has
          // 0xFF in each set pixel's byte.
          v = (v & ~set) | (set & (0x0101010101010101ull * c));
          std::memcpy(d, &v, 8);
          continue;
        }
        // Each glyph bit becomes an s by s block, built one row at a time, and hspan clips it.
        for (int b = 0; b < 8; ++b)
          if (bits & (0x80 >> b)) hspan(y, x0 + b * s, x0 + b * s + s - 1, c, false);
      }
    }
  }
}

// Needs maxcolor of the new mode, so initgraph calls it after choosing the mode. Registered fonts
// are not touched and stay usable after graphics is closed and opened again.
void set_defaults() {
  g.colour = g.maxcolor;
  g.fill_style = SOLID_FILL;
  g.fill_colour = static_cast<uint8_t>(g.maxcolor);
  g.line_style = SOLID_LINE;
  g.user_line_pattern = 0xFFFF;
  g.thickness = NORM_WIDTH;
  g.write_mode = COPY_PUT;
  g.font = DEFAULT_FONT;
  g.direction = HORIZ_DIR;
  g.char_size = 1;
  g.horiz = LEFT_TEXT;
  g.vert = TOP_TEXT;
  g.active = g.visual = 0;
}

std::string upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// The adapter the machine has: VGA unless MORVA_ADAPTER names another, or NONE.
int adapter(int* mode) {
  struct Adapter {
    const char* name;
    int driver, mode;
  };
  // clang-format off
  static const Adapter adapters[] = {
      {"CGA", CGA, CGAHI},      {"MCGA", MCGA, MCGAHI},       {"EGA", EGA, EGAHI},
      {"EGA64", EGA64, EGA64HI}, {"EGAMONO", EGAMONO, EGAMONOHI}, {"HERC", HERCMONO, HERCMONOHI},
      {"ATT400", ATT400, ATT400HI}, {"VGA", VGA, VGAHI},       {"PC3270", PC3270, PC3270HI},
      // clang-format on
  };
  // The name is compared in upper case. NONE has no row, so it ends as not detected, and so does
  // any unknown name.
  std::string name = upper(platform::option("MORVA_ADAPTER", "VGA"));
  for (const Adapter& a : adapters) {
    if (name == a.name) {
      *mode = a.mode;
      return a.driver;
    }
  }
  *mode = 0;
  return grNotDetected;
}

void release_pages() {
  if (g.charged) farheap::release(g.charged);
  // Cleared after the release, so a second close gives nothing back twice.
  g.charged = 0;
  g.page_memory.clear();
  g.open = false;
}

}  // namespace

uint32_t ega_to_rgb(int e) {
  // Each channel has a strong bit worth 0xAA and a weak one worth 0x55. For 20, bits 2 and 4 are
  // set: red gets 0xAA, green 0x55 and blue 0.
  auto level = [&](int low, int high) { return ((e >> low) & 1) * 0xAA + ((e >> high) & 1) * 0x55; };
  return (uint32_t(level(2, 5)) << 16) | (uint32_t(level(1, 4)) << 8) | uint32_t(level(0, 3));
}

const char* driver_file_name(int driver) {
  switch (driver) {
    case CGA:
    case MCGA:
      return "CGA.BGI";
    case EGA:
    case EGA64:
    case EGAMONO:
    case VGA:
      return "EGAVGA.BGI";
    case IBM8514:
      return "IBM8514.BGI";
    case HERCMONO:
      return "HERC.BGI";
    case ATT400:
      return "ATT.BGI";
    case PC3270:
      return "PC3270.BGI";
    default:
      // initgraph turns this null into grInvalidDriver.
      return nullptr;
  }
}

std::string driver_file_contents(const char* file_name) {
  std::string stem = upper(file_name);
  // The extension is dropped: "EGAVGA.BGI" gives the text with "EGAVGA" in it.
  stem = stem.substr(0, stem.find('.'));
  return "MORVA BGI driver " + stem + "\r\n\x1a";
}

void detectgraph(int* graphdriver, int* graphmode) {
  int mode = 0;
  int driver = adapter(&mode);
  *graphdriver = driver;
  // Without an adapter the caller's mode variable is left as it was.
  if (driver == grNotDetected) {
    g.result = grNotDetected;
    return;
  }
  *graphmode = mode;
}

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver) {
  // Closing first returns the old pages' charge before the new one is made. If a later step fails,
  // graphics stays closed.
  if (g.open) closegraph();
  int detected_mode = 0;
  int detected = adapter(&detected_mode);
  // The error goes to both places a program may look: graphresult and its own driver variable. The
  // mode variable is not changed.
  auto fail = [&](int code) {
    g.result = code;
    *graphdriver = code;
  };
  if (detected == grNotDetected) return fail(grNotDetected);
  int driver = *graphdriver, mode = *graphmode;
  // With DETECT the mode passed in is ignored as well.
  if (driver == DETECT) {
    driver = detected;
    mode = detected_mode;
  }
  const char* file = driver_file_name(driver);
  if (!file) return fail(grInvalidDriver);
  // The driver file is looked up through DOS, in the given directory or the current one.
  std::string dos_path = (pathtodriver && *pathtodriver) ? std::string(pathtodriver) : std::string();
  // No backslash after a colon: "A:" means the current directory of that drive, while "A:\" would
  // mean its root.
  if (!dos_path.empty() && dos_path.back() != '\\' && dos_path.back() != ':') dos_path += '\\';
  dos_path += file;
  dos::Stream* in = dos::fopen(dos_path.c_str(), "rb");
  if (in == nullptr) return fail(grFileNotFound);
  std::string contents;
  char chunk[256];
  for (std::size_t n; (n = dos::fread(chunk, 1, sizeof chunk, in)) > 0;) contents.append(chunk, n);
  dos::fclose(in);
  std::string expected = driver_file_contents(file);
  // The final 0x1A is left out of the comparison, so a file may lack it or continue differently. A
  // shorter file does not match.
  if (contents.compare(0, expected.size() - 1, expected, 0, expected.size() - 1) != 0) return fail(grInvalidDriver);
  int count = 0;
  const ModeInfo* modes = modes_of(driver, &count);
  // EGAMONO has a single mode, accepted as 0 or as EGAMONOHI. Both become table index 0, and
  // g.mode reports EGAMONOHI afterwards.
  if (driver == EGAMONO && mode == 0) mode = EGAMONOHI;
  if (driver == EGAMONO && mode == EGAMONOHI) mode = 0;  // index into the one-entry table
  // A driver that is known but not emulated has a count of 0, so it fails here for whatever mode
  // is asked.
  if (mode < 0 || mode >= count) return fail(grInvalidMode);
  const ModeInfo& m = modes[mode];
  g.width = m.width;
  g.height = m.height;
  g.maxcolor = m.colours - 1;
  // page_bytes reads the width, height and colours just stored. For 640x350 in 16 colours it gives
  // 112000, so two pages are charged as 224000.
  unsigned long bytes = page_bytes() * m.pages;
  if (!farheap::charge(bytes)) return fail(grNoLoadMem);
  g.charged = bytes;
  g.driver = driver;
  g.mode = driver == EGAMONO ? EGAMONOHI : mode;
  g.pages = m.pages;
  g.page_memory.assign(static_cast<size_t>(m.pages), std::vector<uint8_t>(size_t(m.width) * m.height, 0));
  if (m.colours == 16)
    std::copy(std::begin(kDefaultPalette), std::end(kDefaultPalette), g.palette);
  else
    std::copy(m.palette, m.palette + 4, g.palette);
  g.mode_palette_size = m.colours;
  set_defaults();
  // Set after the pages and defaults exist, because the drawing calls take it as leave to use
  // them.
  g.open = true;
  g.result = grOk;
  *graphdriver = driver;
  *graphmode = g.mode;
}

int graphresult() {
  int r = g.result;
  // Reading clears the code, so a second call reports no error.
  g.result = grOk;
  return r;
}

const char* grapherrormsg(int code) {
  switch (code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "(BGI) graphics not installed";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Device driver file not found";
    case grInvalidDriver:
      return "Invalid device driver file";
    case grNoLoadMem:
      return "Not enough memory to load driver";
    case grNoScanMem:
      return "Out of memory in scan fill";
    case grNoFloodMem:
      return "Out of memory in flood fill";
    case grFontNotFound:
      return "Font file not found";
    case grNoFontMem:
      return "Not enough memory to load font";
    case grInvalidMode:
      return "Invalid graphics mode for selected driver";
    case grError:
      return "Graphics error";
    case grIOerror:
      return "Graphics I/O error";
    case grInvalidFont:
      return "Invalid font file";
    case grInvalidFontNum:
      return "Invalid font number";
    case grInvalidVersion:
      return "Invalid File Version Number";
    default:
      return "Unknown graphics error";
  }
}

void closegraph() { release_pages(); }

void reset_graphics() {
  // The charge must go back before the state that records it is overwritten.
  release_pages();
  g = GraphicsState{};
}

int getmaxx() { return g.width - 1; }
int getmaxy() { return g.height - 1; }
int getmaxcolor() { return g.maxcolor; }

// Pixel width relative to height on a 4:3 screen, scaled to 10000 and rounded. For 640x350 it is
// (14000000 + 960) / 1920 = 7292; for 640x480 it is 10000.
void getaspectratio(int* xasp, int* yasp) {
  *yasp = 10000;
  *xasp = g.width ? (40000 * g.height + 3 * g.width / 2) / (3 * g.width) : 10000;
}

void setcolor(int colour) { g.colour = mask(colour); }

void setbkcolor(int colour) {
  // Changes how index 0 is shown and leaves the pixels alone. Modes with fewer colours ignore the
  // call.
  if (g.mode_palette_size == 16) g.palette[0] = kDefaultPalette[mask(colour)];
}

void setfillstyle(int pattern, int colour) {
  // fill_span uses the style as a table index, so a bad value is refused here and the old style
  // and colour stay.
  if (pattern < EMPTY_FILL || pattern > USER_FILL) {
    g.result = grError;
    return;
  }
  g.fill_style = pattern;
  g.fill_colour = static_cast<uint8_t>(mask(colour));
}

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
  if (linestyle < SOLID_LINE || linestyle > USERBIT_LINE || (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
    g.result = grError;
    return;
  }
  g.line_style = linestyle;
  g.user_line_pattern = upattern;
  g.thickness = thickness;
}

void setwritemode(int mode) {
  // Other values keep the old mode and leave no error code.
  if (mode == COPY_PUT || mode == XOR_PUT) g.write_mode = mode;
}

void line(int x1, int y1, int x2, int y2) {
  if (g.open) styled_line(x1, y1, x2, y2);
}

void rectangle(int l, int t, int r, int b) {
  if (!g.open) return;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  outline_once(l, t, r, b);
  if (g.thickness != THICK_WIDTH) return;
  outline_once(l - 1, t - 1, r + 1, b + 1);
  // A thin rectangle has no inner outline: with r - l = 1 the inner corners would come out in
  // reverse order.
  if (l + 1 <= r - 1 && t + 1 <= b - 1) outline_once(l + 1, t + 1, r - 1, b - 1);
}

void bar(int l, int t, int r, int b) {
  if (!g.open) return;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // Rows are clipped before the loop, so a very tall bar does not step through rows off the
  // screen. fill_span clips the columns.
  t = std::max(t, 0);
  b = std::min(b, g.height - 1);
  for (int y = t; y <= b; ++y) fill_span(y, l, r);
}

void drawpoly(int n, const int* pts) {
  if (!g.open) return;
  // n points give n - 1 segments, so the figure is closed only if the last point repeats the
  // first.
  for (int i = 0; i + 1 < n; ++i) styled_line(pts[2 * i], pts[2 * i + 1], pts[2 * i + 2], pts[2 * i + 3]);
}

void fillpoly(int n, const int* pts) {
  if (!g.open || n < 2) return;
  int ymin = pts[1], ymax = pts[1];
  for (int i = 1; i < n; ++i) {
    ymin = std::min(ymin, pts[2 * i + 1]);
    ymax = std::max(ymax, pts[2 * i + 1]);
  }
  ymin = std::max(ymin, 0);
  ymax = std::min(ymax, g.height - 1);
  std::vector<int> xs;
  // Finds where the edges cross each screen row, sorts the crossings and fills between pairs of
  // them.
  for (int y = ymin; y <= ymax; ++y) {
    xs.clear();
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      int x0 = pts[2 * i], y0 = pts[2 * i + 1], x1 = pts[2 * j], y1 = pts[2 * j + 1];
      // Horizontal edges have no single crossing; the outline drawn at the end covers them.
      if (y0 == y1) continue;
      if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
      if (y < y0 || y >= y1) continue;  // half-open, so vertices count once
      int64_t num = int64_t(y - y0) * (x1 - x0);
      int dy = y1 - y0;
      // Rounds to the nearest pixel, halves away from zero: with num 5 and dy 10 it is (10 + 10) /
      // 20 = 1, and num -5 gives -1.
      xs.push_back(x0 + static_cast<int>((2 * num + (num >= 0 ? dy : -dy)) / (2 * dy)));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) fill_span(y, xs[k], xs[k + 1]);
  }
  // The outline comes last, over the fill. It also covers the lowest row, which the half-open test
  // left empty, and the next call adds the closing side that drawpoly omits.
  drawpoly(n, pts);
  styled_line(pts[2 * (n - 1)], pts[2 * (n - 1) + 1], pts[0], pts[1]);
}

void circle(int x, int y, int r) {
  if (!g.open) return;
  int xasp, yasp;
  getaspectratio(&xasp, &yasp);
  // The ratio is kept in 256ths and cut, not rounded. In 640x350 it is 186, so a radius of 100
  // gives 72 rows above and below the centre.
  long aspect_x256 = long(xasp) * 256 / yasp;
  int rx = radius(r);
  int ry = static_cast<int>(rx * aspect_x256 / 256);
  ellipse_outline(x, y, rx, radius(ry), 0, 360, static_cast<uint8_t>(mask(g.colour)));
}

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
  if (!g.open) return;
  // An arc across 0 degrees gets an end past 360: 350 to 10 becomes 350 to 370.
  if (endangle < stangle) endangle += 360;
  ellipse_outline(x, y, radius(xradius), radius(yradius), stangle, endangle, static_cast<uint8_t>(mask(g.colour)));
}

void fillellipse(int x, int y, int xradius, int yradius) {
  if (!g.open) return;
  int rx = radius(xradius), ry = radius(yradius);
  std::vector<int> hw = ellipse_half_widths(rx, ry);
  // The fill takes its widths from the same function as the outline, so no gap appears between the
  // two.
  for (int dy = -ry; dy <= ry; ++dy) fill_span(y + dy, x - hw[std::abs(dy)], x + hw[std::abs(dy)]);
  ellipse_outline(x, y, rx, ry, 0, 360, static_cast<uint8_t>(mask(g.colour)));
}

void floodfill(int x, int y, int border) {
  if (!g.open || x < 0 || y < 0 || x >= g.width || y >= g.height) return;
  const uint8_t edge = static_cast<uint8_t>(mask(border));
  // Visited pixels are marked apart from the page, because a filled pixel may hold any colour,
  // even the border's or its old one.
  std::vector<uint8_t> seen(size_t(g.width) * g.height, 0);
  auto open_at = [&](int px, int py) {
    size_t i = size_t(py) * g.width + px;
    return !seen[i] && row(py)[px] != edge;
  };
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    // A run handled since this point was pushed may already have covered it. A start on the border
    // colour also ends here.
    if (!open_at(sx, sy)) continue;
    int l = sx, r = sx;
    while (l > 0 && open_at(l - 1, sy)) --l;
    while (r < g.width - 1 && open_at(r + 1, sy)) ++r;
    // Marked before the neighbour rows are searched, so this row is not entered again from there.
    std::fill(seen.begin() + long(sy) * g.width + l, seen.begin() + long(sy) * g.width + r + 1, 1);
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= g.height) continue;
      // Pushes one point for each open stretch next to the run, at its left end, which keeps the
      // stack short.
      for (int px = l; px <= r; ++px)
        if (open_at(px, ny) && (px == l || !open_at(px - 1, ny))) stack.push_back({px, ny});
    }
    fill_span(sy, l, r);
  }
}

void putpixel(int x, int y, int colour) {
  // Copies the colour even when XOR mode is set for lines.
  if (g.open) plot(x, y, static_cast<uint8_t>(mask(colour)), false);
}

unsigned getpixel(int x, int y) {
  if (!g.open || x < 0 || y < 0 || x >= g.width || y >= g.height) return 0;
  return row(y)[x];
}

void cleardevice() {
  if (!g.open) return;
  std::fill(g.page_memory[g.active].begin(), g.page_memory[g.active].end(), 0);
}

unsigned long imagesize(int l, int t, int r, int b) {
  unsigned long w = static_cast<unsigned long>(std::abs(r - l)) + 1;
  unsigned long h = static_cast<unsigned long>(std::abs(b - t)) + 1;
  // Four bytes of size, then each plane's rows padded to whole bytes. In 16 colours, 9 by 10
  // pixels take 4 + 4 * 2 * 10 = 84 bytes.
  return 4 + static_cast<unsigned long>(planes()) * ((w + 7) / 8) * h;
}

namespace {

// Image row planes to colour indices (colours holds bpr * 8 bytes).
void decode_row(const uint8_t* in, int planes, int bpr, uint8_t* colours) {
  for (int k = 0; k < bpr; ++k) {
    uint64_t v = 0;
    // The planes of a row follow one another, and plane p supplies bit p of the colour: bits in
    // planes 0 and 2 make colour 5.
    for (int p = 0; p < planes; ++p) v |= kPlaneBytes.of[in[p * bpr + k]] << p;
    std::memcpy(colours + 8 * k, &v, 8);
  }
}

// Colour indices to image row planes; gathers bit p of eight pixel bytes into one byte.
void encode_row(const uint8_t* colours, int planes, int bpr, uint8_t* out) {
  for (int k = 0; k < bpr; ++k) {
    uint64_t v;
    std::memcpy(&v, colours + 8 * k, 8);
    // The mask leaves one bit in each pixel byte, and the multiplication gathers the eight bits in
    // the top byte, first pixel highest.
    for (int p = 0; p < planes; ++p)
      out[p * bpr + k] = static_cast<uint8_t>((((v >> p) & 0x0101010101010101ull) * 0x8040201008040201ull) >> 56);
  }
}

}  // namespace

void getimage(int l, int t, int r, int b, void* bitmap) {
  if (!g.open) return;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  int w = r - l + 1, h = b - t + 1, p = planes(), bpr = (w + 7) / 8;
  uint8_t* out = static_cast<uint8_t*>(bitmap);
  // Width and height are stored less one, low byte first, and putimage adds the one again. The
  // buffer must have the size imagesize gives.
  out[0] = (w - 1) & 0xFF, out[1] = ((w - 1) >> 8) & 0xFF;
  out[2] = (h - 1) & 0xFF, out[3] = ((h - 1) >> 8) & 0xFF;
  out += 4;
  std::vector<uint8_t> colours(static_cast<size_t>(bpr) * 8);
  const int x0 = std::max(l, 0), x1 = std::min(r, g.width - 1);
  for (int y = t; y <= b; ++y, out += size_t(p) * bpr) {
    std::fill(colours.begin(), colours.end(), 0);  // off the screen and padding read as 0
    // The offset keeps visible pixels in their place: with l = -3, screen column 0 goes to
    // position 3.
    if (y >= 0 && y < g.height && x0 <= x1) std::memcpy(colours.data() + (x0 - l), row(y) + x0, size_t(x1 - x0 + 1));
    encode_row(colours.data(), p, bpr, out);
  }
}

void putimage(int left, int top, const void* bitmap, int op) {
  if (!g.open || op < COPY_PUT || op > NOT_PUT) return;
  const uint8_t* in = static_cast<const uint8_t*>(bitmap);
  int w = (in[0] | (in[1] << 8)) + 1, h = (in[2] | (in[3] << 8)) + 1;
  // The plane count is that of the current mode, not of the image, so an image must come from a
  // mode with as many planes.
  int p = planes(), bpr = (w + 7) / 8;
  in += 4;
  const int x0 = std::max(left, 0), x1 = std::min(left + w - 1, g.width - 1);
  if (x0 > x1) return;
  std::vector<uint8_t> colours(static_cast<size_t>(bpr) * 8);
  const uint8_t m = static_cast<uint8_t>(g.maxcolor);
  // The source moves on in the loop header, so that a skipped row above the screen still passes
  // over its data.
  for (int r = 0; r < h; ++r, in += size_t(p) * bpr) {
    int y = top + r;
    if (y < 0 || y >= g.height) continue;
    decode_row(in, p, bpr, colours.data());
    const uint8_t* s = colours.data() + (x0 - left);
    uint8_t* d = row(y) + x0;
    const int n = x1 - x0 + 1;
    switch (op) {
      case COPY_PUT:
        std::memcpy(d, s, size_t(n));
        break;
      case XOR_PUT:
        for (int i = 0; i < n; ++i) d[i] ^= s[i];
        break;
      case OR_PUT:
        for (int i = 0; i < n; ++i) d[i] |= s[i];
        break;
      case AND_PUT:
        for (int i = 0; i < n; ++i) d[i] &= s[i];
        break;
      case NOT_PUT:
        // The mask keeps the complement within the mode's colours: in 16 colours, 5 becomes 10.
        for (int i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(~s[i] & m);
        break;
    }
  }
}

void setactivepage(int page) {
  // Drawing goes to the active page while the visual page is shown, so a picture can be prepared
  // out of sight.
  if (g.open && page >= 0 && page < g.pages) g.active = page;
}

void setvisualpage(int page) {
  if (g.open && page >= 0 && page < g.pages) g.visual = page;
}

void copy_page(int from, int to) {
  if (!g.open || from < 0 || to < 0 || from >= g.pages || to >= g.pages || from == to) return;
  g.page_memory[to] = g.page_memory[from];
}

void setpalette(int colournum, int colour) {
  if (!g.open || colournum < 0 || colournum >= g.mode_palette_size) {
    g.result = grError;
    return;
  }
  g.palette[colournum] = static_cast<uint8_t>(colour & 0x3F);
}

void settextstyle(int font, int direction, int charsize) {
  if (font < DEFAULT_FONT || font > 10) {
    g.result = grInvalidFontNum;
    return;
  }
  // A missing font sets an error but still falls back to the bitmap font, and direction and size
  // are applied. A font number out of range changes nothing.
  if (font != DEFAULT_FONT && !g.fonts[font]) {
    g.result = grFontNotFound;  // no font files on disk: only registered fonts exist
    font = DEFAULT_FONT;
  }
  g.font = font;
  g.direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
  // Size 0 asks for the font's usual size, 1 for bitmap and 4 for stroked text. The upper limit
  // keeps the size within kStrokeScale.
  g.char_size = std::clamp(charsize == 0 ? (font == DEFAULT_FONT ? 1 : 4) : charsize, 1, 10);
}

void settextjustify(int horiz, int vert) {
  if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) {
    g.result = grError;
    return;
  }
  g.horiz = horiz;
  g.vert = vert;
}

int textwidth(const char* text) {
  FontView f = font_view();
  if (!f.blob) return 8 * g.char_size * static_cast<int>(std::strlen(text));
  return scale_up(f, stroke_advance_units(f.blob, text));
}

int textheight(const char*) {
  FontView f = font_view();
  if (!f.blob) return 8 * g.char_size;
  // The rows run from the top of the ascent to the bottom of the descent, and the 1 counts the
  // baseline row between them.
  return scale(f, f.ascent) + scale(f, f.descent) + 1;
}

void outtextxy(int x, int y, const char* text) {
  if (!g.open) return;
  int w = textwidth(text), h = textheight(text);
  // The given point is the left end, middle or right end of the text; both drawing functions
  // expect the top left corner.
  int left = g.horiz == LEFT_TEXT ? x : g.horiz == CENTER_TEXT ? x - w / 2 : x - w;
  int top = g.vert == TOP_TEXT ? y : g.vert == CENTER_TEXT ? y - h / 2 : y - h;
  FontView f = font_view();
  if (f.blob)
    draw_stroked(left, top, text, f);
  else
    draw_bitmap_text(left, top, text);
}

int registerfarbgifont(const void* font) {
  const uint8_t* b = static_cast<const uint8_t*>(font);
  if (!b || !valid_font(b)) {
    g.result = grInvalidFont;
    return grInvalidFont;
  }
  // Keeps the pointer and makes no copy, so the blob must outlive its use. A second font with the
  // same number replaces the first.
  g.fonts[b[4]] = b;
  return b[4];
}

}  // namespace bgi
