// Shows what the graphics layer draws: every primitive, the fonts at the sizes the games
// use, images with every put operation, fill patterns and the mouse pointer. A key or a
// click ends it. Drivers are looked for in the current directory, as the games do.
#include <cstdio>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/runtime.h"

namespace {

using namespace bgi;

// Sets font, justification and colour itself and leaves them changed, so drawing that follows a
// caption has to choose its own again.
void caption(int x, int y, const char* text) {
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  setcolor(15);
  outtextxy(x, y, text);
}

void draw_primitives() {
  caption(8, 4, "line rectangle bar poly circle ellipse fill");
  setcolor(14);
  // The ends move 6 pixels a step in opposite directions, from (8,20)-(56,60) to (50,20)-(14,60),
  // so the lines cross.
  for (int i = 0; i < 8; ++i) line(8 + i * 6, 20, 56 - i * 6, 60);
  setcolor(11);
  rectangle(64, 20, 104, 60);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  setcolor(12);
  rectangle(112, 20, 152, 60);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setfillstyle(SOLID_FILL, 2);
  bar(160, 20, 200, 60);
  // Eight corners, with the first repeated as the ninth point to close the outline.
  const int octagon[] = {220, 20, 240, 20, 252, 32, 252, 48, 240, 60, 220, 60, 208, 48, 208, 32, 220, 20};
  setfillstyle(SOLID_FILL, 0);
  setcolor(15);
  fillpoly(9, octagon);
  setcolor(13);
  circle(280, 40, 20);
  setcolor(10);
  ellipse(340, 40, 0, 360, 26, 14);
  setfillstyle(SOLID_FILL, 15);
  setcolor(0);
  fillellipse(400, 40, 20, 20 * 186 / 256);
  setcolor(9);
  ellipse(460, 40, 0, 360, 20, 16);
  setfillstyle(SOLID_FILL, 4);
  // The fill stops at colour 9, so this has to match the colour the ellipse was drawn in;
  // otherwise it would run out over the screen.
  floodfill(460, 40, 9);
  for (int i = 0; i < 12; ++i) putpixel(500 + i * 3, 40, i + 1);
  setwritemode(XOR_PUT);
  setcolor(15);
  line(540, 20, 620, 60);
  line(540, 20, 620, 60);  // drawn twice: gone again
  line(540, 60, 620, 20);
  // The write mode persists: without this the rectangles drawn later would be XORed too.
  setwritemode(COPY_PUT);
}

void draw_patterns() {
  caption(8, 70, "fill styles 0-11");
  for (int style = 0; style <= 11; ++style) {
    setfillstyle(style, 14);
    const int x = 8 + style * 52;
    bar(x, 84, x + 44, 112);
    setcolor(7);
    rectangle(x, 84, x + 44, 112);
  }
}

void draw_fonts() {
  caption(8, 122, "default 8x8: \x82\x8A\x88\x85\x83\x87\x93\x96\x81\x84\x94\xE1 \x1E\x1F\xFE \xC9\xCD\xBB");
  setcolor(15);
  settextjustify(LEFT_TEXT, BOTTOM_TEXT);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  outtextxy(8, 156, "Small 4: 0:12:45 A B C 19");
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 1);
  // The literal is split because a hex escape takes in all hex digits that follow: the "a" of
  // "ais" would become part of \x87.
  outtextxy(250, 156,
            "Triplex 1: Fran\x87"
            "ais");
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 3);
  outtextxy(8, 196, "Triplex 3: New game");
  settextstyle(GOTHIC_FONT, HORIZ_DIR, 4);
  outtextxy(330, 200, "Gothic 4");
}

// A 16x16 image built by hand in the library's layout: a ring in colour 12 on 0.
std::vector<unsigned char> make_ring_image() {
  const int planes = getmaxcolor() == 15 ? 4 : (getmaxcolor() == 3 ? 2 : 1);
  std::vector<unsigned char> image(imagesize(0, 0, 15, 15));
  // The header holds width - 1 and height - 1 as little-endian 16-bit words; the vector starts
  // zeroed, so setting the low bytes is enough.
  image[0] = 15;
  image[2] = 15;
  const int colour = 12 & getmaxcolor();
  for (int y = 0; y < 16; ++y) {
    unsigned row = 0;
    for (int x = 0; x < 16; ++x) {
      // Doubled coordinates put the centre at 7.5 without fractions, and the ring lies between
      // radius 5 and 7.5. On row 7, x = 1 gives 169 + 1 = 170 and is set, while x = 0 gives 225 +
      // 1 = 226 and is not.
      const int dx = 2 * x - 15, dy = 2 * y - 15, d = dx * dx + dy * dy;
      if (d < 225 && d > 100) row |= 0x8000u >> x;
    }
    for (int p = 0; p < planes; ++p) {
      // A row stores its planes one after another, two bytes each, with the leftmost pixel in the
      // high bit. With 4 planes, plane 2 of row 3 starts at 4 + (3 * 4 + 2) * 2 = 32.
      unsigned char* bytes = &image[4 + (y * planes + p) * 2];
      const unsigned bits = (colour >> p) & 1 ? row : 0;
      bytes[0] = static_cast<unsigned char>(bits >> 8);
      bytes[1] = static_cast<unsigned char>(bits & 0xFF);
    }
  }
  return image;
}

void draw_images() {
  caption(8, 212, "putimage COPY XOR OR AND NOT over a striped background");
  const auto ring = make_ring_image();
  const char* names[] = {"COPY", "XOR", "OR", "AND", "NOT"};
  for (int op = COPY_PUT; op <= NOT_PUT; ++op) {
    const int x = 8 + op * 72;
    for (int s = 0; s < 4; ++s) {
      setfillstyle(SOLID_FILL, s % 2 ? 3 : 5);
      // Stripes are 8 rows high and the image covers rows 234 to 249, the two middle stripes, so
      // the operation meets both background colours.
      bar(x, 226 + s * 8, x + 63, 233 + s * 8);
    }
    putimage(x + 24, 234, ring.data(), op);
    caption(x, 262, names[op]);
  }
  // A saved rectangle put back elsewhere.
  std::vector<unsigned char> saved(imagesize(160, 20, 252, 60));
  getimage(160, 20, 252, 60, saved.data());
  putimage(380, 226, saved.data(), COPY_PUT);
}

}  // namespace

int main() {
  backend::start_program("Platform demo");
  int driver = DETECT, mode = 0;
  detectgraph(&driver, &mode);
  if (driver == VGA) mode = VGAMED;  // the games' 640x350 two-page mode
  initgraph(&driver, &mode, "");
  // Reading the result clears it in the library, so it is kept for the message.
  const int result = graphresult();
  if (result != grOk) {
    console::print("Graphics error: %s\n", grapherrormsg(result));
    platform::exit_process(1);
  }
  registerfarbgifont(triplex_font);
  registerfarbgifont(small_font);
  registerfarbgifont(gothic_font);
  setpalette(6, 20);
  draw_primitives();
  draw_patterns();
  draw_fonts();
  draw_images();
  caption(8, getmaxy() - 10, "Press a key or click to end.");

  const bool has_mouse = mouse::reset() == 0xFFFF;
  if (has_mouse) mouse::show();
  for (;;) {
    if (dos::kbhit()) {
      // An extended key is 0 and then a scan code; the second byte is taken too, so that it is not
      // left waiting.
      if (dos::getch() == 0) dos::getch();
      break;
    }
    int x = 0, y = 0;
    if (has_mouse && mouse::read(x, y) != 0) break;
  }
  closegraph();
  platform::exit_process(0);
}
