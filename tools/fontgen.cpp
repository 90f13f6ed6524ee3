// Converts the fonts the graphics layer carries into C++ tables:
//   - the 8x8 bitmap font, code page 437, from a console-setup PSF1 font
//     (Uni2-VGA8.psf.gz) looked up through its Unicode table;
//   - three stroked fonts from Hershey .jhf files (roman triplex, roman simplex
//     as "small", gothic English), with the accented letters of code page 437
//     composed from their base letter and an accent.
// Usage: fontgen <Uni2-VGA8.psf.gz> <rowmant.jhf> <rowmans.jhf> <gothiceng.jhf> <out.cpp>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

std::vector<uint8_t> read_gz(const char* path) {
  std::vector<uint8_t> data;
  gzFile f = gzopen(path, "rb");
  if (!f) return data;
  uint8_t buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  gzclose(f);
  return data;
}

// PSF1: magic 36 04, mode, glyph height; mode bit 0 = 512 glyphs, bit 1 = Unicode table.
bool bitmap_font(const char* path, uint8_t out[256 * 8]) {
  std::vector<uint8_t> d = read_gz(path);
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04 || d[3] != 8 || !(d[2] & 2)) {
    std::fprintf(stderr, "%s: not an 8-row PSF1 font with a Unicode table\n", path);
    return false;
  }
  size_t glyphs = (d[2] & 1) ? 512 : 256;
  size_t table = 4 + glyphs * 8;
  std::map<char32_t, size_t> by_code;
  size_t pos = table, glyph = 0;
  bool in_sequence = false;
  while (pos + 1 < d.size() && glyph < glyphs) {
    unsigned v = d[pos] | (d[pos + 1] << 8);
    pos += 2;
    if (v == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (v == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence && !by_code.count(v)) {
      by_code[v] = glyph;
    }
  }
  for (int b = 0; b < 256; ++b) {
    char32_t u = cp437::to_unicode(static_cast<uint8_t>(b));
    if (b == 0 || b == 0x20 || b == 0xFF) u = 0x20;  // blank cells
    auto it = by_code.find(u);
    if (it == by_code.end()) {
      std::fill(out + b * 8, out + b * 8 + 8, 0);
      continue;  // drawn below
    }
    std::copy(d.begin() + 4 + it->second * 8, d.begin() + 4 + it->second * 8 + 8, out + b * 8);
  }
  // The font's entries for these two point at arrows; the PC shows solid triangles.
  static const uint8_t up[8] = {0x00, 0x10, 0x38, 0x38, 0x7C, 0x7C, 0xFE, 0x00};
  static const uint8_t down[8] = {0x00, 0xFE, 0x7C, 0x7C, 0x38, 0x38, 0x10, 0x00};
  std::copy(up, up + 8, out + 0x1E * 8);
  std::copy(down, down + 8, out + 0x1F * 8);
  // Symbols this console font lacks, drawn here.
  struct Own {
    int code;
    uint8_t rows[8];
  } own[] = {{0x10, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},
             {0x11, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},
             {0x9E, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},
             {0xEC, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}},
             {0xEF, {0x38, 0x6C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x00}},
             {0xF0, {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00}}};
  for (const Own& o : own)
    if (!by_code.count(cp437::to_unicode(static_cast<uint8_t>(o.code))))
      std::copy(o.rows, o.rows + 8, out + o.code * 8);
  if (!by_code.count(0x2310))  // reversed not sign: the not sign mirrored
    for (int r = 0; r < 8; ++r) {
      uint8_t v = out[0xAA * 8 + r], m = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (v & (1 << bit)) m |= static_cast<uint8_t>(0x80 >> bit);
      out[0xA9 * 8 + r] = m;
    }
  for (int b = 1; b < 256; ++b) {
    bool blank = std::all_of(out + b * 8, out + b * 8 + 8, [](uint8_t v) { return v == 0; });
    if (blank && b != 0x20 && b != 0xFF) std::fprintf(stderr, "warning: CP437 %02X is blank\n", b);
  }
  return true;
}

struct Point {
  int op;  // 1 move, 2 draw
  int x, y;
};

struct Glyph {
  bool defined = false;
  int left = 0, right = 0;  // Hershey side bearings
  std::vector<Point> points;
};

// Hershey .jhf: per line a 5-column number, 3-column count, then coordinate pairs
// (each a character minus 'R'); the first pair gives the left and right bounds and
// " R" lifts the pen. Lines follow ASCII from 32.
bool hershey_font(const char* path, std::vector<Glyph>& glyphs) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return false;
  }
  glyphs.assign(256, Glyph{});
  std::string line;
  int code = 32;
  while (std::getline(in, line) && code < 128) {
    if (line.size() < 10) continue;
    Glyph g;
    g.defined = true;
    g.left = line[8] - 'R';
    g.right = line[9] - 'R';
    bool pen_up = true;
    for (size_t i = 10; i + 1 < line.size(); i += 2) {
      if (line[i] == ' ' && line[i + 1] == 'R') {
        pen_up = true;
        continue;
      }
      g.points.push_back({pen_up ? 1 : 2, line[i] - 'R', line[i + 1] - 'R'});
      pen_up = false;
    }
    glyphs[code++] = g;
  }
  return code == 128;
}

struct Extent {
  int x0 = 1000, x1 = -1000, y0 = 1000, y1 = -1000;
};

Extent extent(const Glyph& g) {
  Extent e;
  for (const Point& p : g.points) {
    e.x0 = std::min(e.x0, p.x);
    e.x1 = std::max(e.x1, p.x);
    e.y0 = std::min(e.y0, p.y);
    e.y1 = std::max(e.y1, p.y);
  }
  return e;
}

enum Accent { kAcute, kGrave, kCircumflex, kDiaeresis, kRing, kTilde, kCedilla };

// Accent strokes around centre cx, sitting on row base (y grows downwards), drawn
// k times the nominal size (fonts shown smaller than their units get larger accents).
std::vector<Point> accent_strokes(Accent a, int cx, int base, int k) {
  std::vector<Point> unit;
  switch (a) {
    case kAcute:
      unit = {{1, -1, 0}, {2, 2, -4}};
      break;
    case kGrave:
      unit = {{1, 1, 0}, {2, -2, -4}};
      break;
    case kCircumflex:
      unit = {{1, -3, 0}, {2, 0, -3}, {2, 3, 0}};
      break;
    case kDiaeresis:
      for (int dx : {-3, 2}) {
        unit.push_back({1, dx, -1});
        unit.push_back({2, dx + 1, -1});
        unit.push_back({2, dx + 1, 0});
        unit.push_back({2, dx, 0});
        unit.push_back({2, dx, -1});
      }
      break;
    case kRing:
      unit = {{1, -1, 0}, {2, -2, -1}, {2, -2, -2}, {2, -1, -3}, {2, 1, -3},
              {2, 2, -2}, {2, 2, -1},  {2, 1, 0},   {2, -1, 0}};
      break;
    case kTilde:
      unit = {{1, -3, -1}, {2, -2, -2}, {2, -1, -2}, {2, 1, -1}, {2, 2, -1}, {2, 3, -2}};
      break;
    case kCedilla:
      unit = {{1, 0, 0}, {2, 0, 2}, {2, 2, 3}, {2, 1, 5}, {2, -1, 5}};
      break;
  }
  for (Point& p : unit) p = {p.op, cx + p.x * k, base + p.y * k};
  return unit;
}

struct Composition {
  uint8_t code;
  char base;
  Accent accent;
};

// clang-format off
const Composition kComposed[] = {
    {0x80, 'C', kCedilla},   {0x81, 'u', kDiaeresis}, {0x82, 'e', kAcute},     {0x83, 'a', kCircumflex},
    {0x84, 'a', kDiaeresis}, {0x85, 'a', kGrave},     {0x86, 'a', kRing},      {0x87, 'c', kCedilla},
    {0x88, 'e', kCircumflex}, {0x89, 'e', kDiaeresis}, {0x8A, 'e', kGrave},    {0x8B, 'i', kDiaeresis},
    {0x8C, 'i', kCircumflex}, {0x8D, 'i', kGrave},    {0x8E, 'A', kDiaeresis}, {0x8F, 'A', kRing},
    {0x90, 'E', kAcute},     {0x93, 'o', kCircumflex}, {0x94, 'o', kDiaeresis}, {0x95, 'o', kGrave},
    {0x96, 'u', kCircumflex}, {0x97, 'u', kGrave},    {0x98, 'y', kDiaeresis}, {0x99, 'O', kDiaeresis},
    {0x9A, 'U', kDiaeresis}, {0xA0, 'a', kAcute},     {0xA1, 'i', kAcute},     {0xA2, 'o', kAcute},
    {0xA3, 'u', kAcute},     {0xA4, 'n', kTilde},     {0xA5, 'N', kTilde},
    // clang-format on
};

// Adds the accented letters and sharp s (drawn as "ss", its usual substitute).
void compose(std::vector<Glyph>& g, bool bold, int k) {
  int x_top = extent(g['x']).y0;
  int cap_top = extent(g['X']).y0;
  int baseline = extent(g['X']).y1;
  for (const Composition& c : kComposed) {
    Glyph out = g[static_cast<uint8_t>(c.base)];
    bool lower = c.base >= 'a';
    if (c.base == 'i') {  // dotless i: drop the strokes that lie wholly above the x-height
      std::vector<Point> kept;
      for (size_t i = 0; i < out.points.size();) {
        size_t j = i + 1;
        while (j < out.points.size() && out.points[j].op == 2) ++j;
        bool above = true;
        for (size_t k = i; k < j; ++k) above = above && out.points[k].y < x_top;
        if (!above) kept.insert(kept.end(), out.points.begin() + i, out.points.begin() + j);
        i = j;
      }
      out.points = kept;
    }
    Extent e = extent(out);
    int cx = (e.x0 + e.x1) / 2;
    // Lower-case accents get the larger size; capital accents and the cedilla keep the
    // nominal size and sit close, so that they add little to the font's height.
    int size = lower && c.accent != kCedilla ? k : 1;
    int base = c.accent == kCedilla ? baseline : lower ? x_top - 2 * size : cap_top - 1;
    std::vector<Point> a = accent_strokes(c.accent, cx, base, size);
    out.points.insert(out.points.end(), a.begin(), a.end());
    if (bold && c.accent != kDiaeresis) {
      for (Point p : a) {
        p.x += 1;
        out.points.push_back(p);
      }
    }
    g[c.code] = out;
  }
  Glyph ss = g['s'];
  int shift = g['s'].right - g['s'].left;
  for (Point p : g['s'].points) {
    p.x += shift;
    ss.points.push_back(p);
  }
  ss.right += shift;
  g[0xE1] = ss;
}

// Stroke-font blob read by the graphics layer's font registration:
//   0 "MVSF", 4 font id, 5 version 1, 6 ascent, 7 descent (font units, y down),
//   8 uint32 total size, 12 pixels per unit at size 4 as numerator and denominator,
//   14 reserved (2), 16: 256 x (uint16 offset of the strokes or 0, uint8 advance),
//   then per glyph triples (op, x, y): op 1 move, 2 draw, 0 ends the glyph;
//   x counts from the glyph's left bearing, y from the baseline.
std::vector<uint8_t> blob(const std::vector<Glyph>& g, int id, int num, int den) {
  int baseline = extent(g['X']).y1;
  int ascent = 0, descent = 0;
  for (const Glyph& gl : g) {
    if (!gl.defined || gl.points.empty()) continue;
    Extent e = extent(gl);
    ascent = std::max(ascent, baseline - e.y0);
    descent = std::max(descent, e.y1 - baseline);
  }
  std::vector<uint8_t> out(16 + 256 * 3, 0);
  out[0] = 'M', out[1] = 'V', out[2] = 'S', out[3] = 'F';
  out[4] = static_cast<uint8_t>(id);
  out[5] = 1;
  out[6] = static_cast<uint8_t>(ascent);
  out[7] = static_cast<uint8_t>(descent);
  out[12] = static_cast<uint8_t>(num);
  out[13] = static_cast<uint8_t>(den);
  for (int c = 0; c < 256; ++c) {
    if (!g[c].defined) continue;
    // Strokes stay inside the advance, so that a text's width holds all its pixels.
    Glyph gl = g[c];
    if (!gl.points.empty()) {
      Extent e = extent(gl);
      gl.left = std::min(gl.left, e.x0);
      gl.right = std::max(gl.right, e.x1 + 1);
    }
    size_t off = out.size();
    out[16 + c * 3] = off & 0xFF;
    out[16 + c * 3 + 1] = (off >> 8) & 0xFF;
    out[16 + c * 3 + 2] = static_cast<uint8_t>(gl.right - gl.left);
    for (const Point& p : gl.points) {
      out.push_back(static_cast<uint8_t>(p.op));
      out.push_back(static_cast<uint8_t>(static_cast<int8_t>(p.x - gl.left)));
      out.push_back(static_cast<uint8_t>(static_cast<int8_t>(p.y - baseline)));
    }
    out.push_back(0);
    out.push_back(0);
    out.push_back(0);
  }
  uint32_t n = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[8 + i] = (n >> (8 * i)) & 0xFF;
  return out;
}

void write_array(std::ostream& o, const char* name, const uint8_t* d, size_t n) {
  o << "extern const unsigned char " << name << "[" << n << "] = {";
  for (size_t i = 0; i < n; ++i) {
    if (i % 16 == 0) o << "\n   ";
    char b[8];
    std::snprintf(b, sizeof b, " %u,", d[i]);
    o << b;
  }
  o << "\n};\n\n";
}

const char kAcknowledgement[] =
    "// The stroked fonts come from the Hershey fonts (Debian hershey-fonts-data:\n"
    "// rowmant.jhf as triplex, rowmans.jhf as small, gothiceng.jhf as gothic),\n"
    "// whose licence asks for these acknowledgements to travel with the data:\n"
    "//   - The Hershey Fonts were originally created by Dr. A. V. Hershey while\n"
    "//     working at the U. S. National Bureau of Standards.\n"
    "//   - The format of the Font data in this distribution was originally created by\n"
    "//     James Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821\n"
    "//     (mit-eddie!ci-dandelion!hurt)\n"
    "// The 8x8 bitmap font comes from Uni2-VGA8.psf.gz of Debian console-setup-linux\n"
    "// (\"All console fonts are public domain by nature\"), mapped to code page 437.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: fontgen VGA8.psf.gz triplex.jhf small.jhf gothic.jhf out.cpp\n");
    return 2;
  }
  uint8_t bitmap[256 * 8];
  if (!bitmap_font(argv[1], bitmap)) return 1;
  struct Stroked {
    const char* path;
    const char* name;
    int id;
    bool bold;
    int num, den;  // the small font is drawn at a third of the Hershey size
  } fonts[] = {{argv[2], "triplex_font", 1, true, 1, 1},
               {argv[3], "small_font", 2, false, 1, 3},
               {argv[4], "gothic_font", 4, true, 1, 1}};
  std::ostringstream o;
  o << "// Generated by tools/fontgen.cpp (target regenerate_fonts); do not edit.\n"
    << kAcknowledgement << "#include \"platform/font_tables.h\"\n\n"
    << "// clang-format off\n";
  o << "namespace fonttab {\n\n";
  write_array(o, "bitmap_8x8", bitmap, sizeof bitmap);
  o << "}  // namespace fonttab\n\nnamespace bgi {\n\n";
  for (const Stroked& f : fonts) {
    std::vector<Glyph> g;
    if (!hershey_font(f.path, g)) return 1;
    compose(g, f.bold, f.den);
    std::vector<uint8_t> b = blob(g, f.id, f.num, f.den);
    write_array(o, f.name, b.data(), b.size());
  }
  o << "}  // namespace bgi\n";
  std::ofstream out(argv[5]);
  out << o.str();
  return out ? 0 : 1;
}
