/*
 * Sets up the graphics screen and the mouse, and holds small drawing and keyboard helpers.
 * start_graphics picks a mode, derives the square size from it, allocates the buffers in the
 * program's graphics state and has draw_pictures fill the five square images. stop_graphics undoes
 * this and also cleans up when an allocation fails. The text, frame and scroll routines need the
 * mode started and hide the mouse pointer while they draw.
 */
#include "draughts/interface/graphics_setup.h"

#include "platform/console.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/runtime.h"

namespace draughts {

void show_mouse() { mouse::show(); }
void hide_mouse() { mouse::hide(); }

void read_mouse(Program& p) {
  int x = 0, y = 0;
  const int buttons = mouse::read(x, y);
  p.input.last_mouse_x = static_cast<int16_t>(x);
  p.input.last_mouse_y = static_cast<int16_t>(y);
  p.input.last_mouse_buttons = static_cast<int16_t>(buttons);
}

void move_mouse_to(int x, int y) { mouse::set_position(x, y); }
void set_mouse_x_range(int min, int max) { mouse::set_x_limits(min, max); }
void set_mouse_y_range(int min, int max) { mouse::set_y_limits(min, max); }

namespace {

// A buffer for the image of a rectangle; null when the heap is exhausted.
void* image_buffer(int left, int top, int right, int bottom) {
  return farmalloc(bgi::imagesize(left, top, right, bottom));
}

void draw_cross(int w, int h, int colour) {
  bgi::setcolor(colour);
  bgi::line(w / 3, h / 2, 2 * w / 3, h / 2);
  bgi::line(w / 2, h / 3, w / 2, 2 * h / 3);
  bgi::line(w / 2 - 1, h / 3, w / 2 - 1, 2 * h / 3);
}

// The five pictures, drawn one after another at the top-left corner.
void draw_pictures(GraphicsState& g) {
  using namespace bgi;
  const int w = g.square_width, h = g.square_height;
  const int top = g.highest_colour;
  // With more than four colours the discs are drawn straight onto a brown square. Each getimage
  // captures what the corner shows at that moment, so the order counts: the white man goes over
  // the bare square still on screen, and the square is put back before the black man is drawn.
  if (getmaxcolor() > 4) {
    setfillstyle(SOLID_FILL, BROWN);
    bar(0, 0, w, h);
    getimage(0, 0, w, h, g.image_empty_square);
    setfillstyle(SOLID_FILL, top);
    setcolor(0);
    fillellipse(w / 2, h / 2, w / 3, h / 3);
    getimage(0, 0, w, h, g.image_white_man);
    putimage(0, 0, g.image_empty_square, COPY_PUT);
    setfillstyle(SOLID_FILL, 0);
    setcolor(top);
    fillellipse(w / 2, h / 2, w / 3, h / 3);
    getimage(0, 0, w, h, g.image_black_man);
    putimage(0, 0, g.image_white_man, COPY_PUT);
    draw_cross(w, h, 0);
    getimage(0, 0, w, h, g.image_white_king);
    putimage(0, 0, g.image_black_man, COPY_PUT);
    draw_cross(w, h, top);
    getimage(0, 0, w, h, g.image_black_king);
  } else {
    setfillstyle(CLOSE_DOT_FILL, top);
    bar(0, 0, w, h);
    getimage(0, 0, w, h, g.image_empty_square);
    // The disc is drawn beside the square and laid over the dots with OR.
    setcolor(top);
    // The centre lies w + 4 to the right of the square's own: for w = 35, 3 * 35 / 2 + 4 = 56,
    // which is 17 + 39. The outline in colour top is the border that stops the flood fill.
    ellipse(3 * w / 2 + 4, h / 2, 0, 360, w / 3, h / 3);
    setfillstyle(SOLID_FILL, top);
    floodfill(3 * w / 2 + 4, h / 2, top);
    void* disc = image_buffer(w + 4, 0, 2 * w + 4, h);
    // Without room for this temporary copy the fill is skipped, and the man is only the outline
    // drawn below.
    if (disc != nullptr) {
      getimage(w + 4, 0, 2 * w + 4, h, disc);
      putimage(0, 0, disc, OR_PUT);
      farfree(disc);
    }
    setcolor(0);
    ellipse(w / 2, h / 2, 0, 360, w / 3, h / 3);
    getimage(0, 0, w, h, g.image_white_man);
    putimage(0, 0, g.image_white_man, NOT_PUT);
    getimage(0, 0, w, h, g.image_black_man);
    putimage(0, 0, g.image_white_man, COPY_PUT);
    draw_cross(w, h, 0);
    getimage(0, 0, w, h, g.image_white_king);
    // Inverting the finished white king also turns its dark cross into a lit one.
    putimage(0, 0, g.image_white_king, NOT_PUT);
    getimage(0, 0, w, h, g.image_black_king);
  }
}

}  // namespace

void start_graphics(Program& p) {
  using namespace bgi;
  GraphicsState& g = p.gfx;
  int driver = DETECT, mode = 0;
  detectgraph(&driver, &mode);
  switch (driver) {
    case CGA:
      mode = CGAHI;
      break;
    case MCGA:
      mode = MCGAHI;
      break;
    case EGA:
      mode = EGAHI;
      break;
    case EGA64:
      mode = EGA64HI;
      break;
    case VGA:
    case IBM8514:
      driver = EGA;
      mode = EGAHI;
      break;
    case ATT400:
      mode = ATT400HI;
      break;
    default:
      break;  // EGA monochrome, Hercules, 3270: the detected mode
  }
  initgraph(&driver, &mode, "");
  if (graphresult() != grOk) platform::exit_process(1);
  g.graphics_driver = driver;
  g.graphics_mode = mode;
  // Set before the buffers are allocated, so that stop_graphics closes the graphics if an
  // allocation fails.
  g.started = true;

  g.has_mouse = static_cast<int16_t>(mouse::reset());
  if (g.has_mouse != 0) {
    set_mouse_y_range(0, getmaxy());
    set_mouse_x_range(0, getmaxx());
    move_mouse_to(3 * getmaxx() / 4, 3 * getmaxy() / 4);
  }
  g.highest_colour = static_cast<int16_t>(getmaxcolor());
  // Integer division at each step: a maximum x of 639 gives 639 * 5 / 18 = 177, then 177 / 5 = 35;
  // a maximum y of 349 gives 145, then 29.
  g.square_width = static_cast<int16_t>(getmaxx() * 5 / 18 / BOARD_HALF_WIDTH);
  g.square_height = static_cast<int16_t>(getmaxy() * 5 / 12 / BOARD_HALF_WIDTH);
  setbkcolor(0);
  cleardevice();

  const int w = g.square_width, h = g.square_height;
  g.menu_save_image = image_buffer(0, 0, 200, 200);
  g.dialog_save_image = image_buffer(150, 100, 450, 140);
  g.move_list_save_image = image_buffer(435, 80, 630, 188);
  g.cursor_save_image = image_buffer(0, 0, w + 2, h);
  void** pictures[] = {&g.image_empty_square, &g.image_white_man, &g.image_black_man, &g.image_white_king,
                       &g.image_black_king};
  bool complete = g.menu_save_image && g.dialog_save_image && g.move_list_save_image && g.cursor_save_image;
  // The loop goes on after a failure, so each picture pointer is either a buffer or null when
  // stop_graphics runs.
  for (void** picture : pictures) {
    *picture = image_buffer(0, 0, w, h);
    complete = complete && *picture != nullptr;
  }
  if (!complete) {
    stop_graphics(p);
    platform::exit_process(1);
  }
  // Each save-under buffer holds a valid image from the start.
  getimage(0, 0, 200, 200, g.menu_save_image);
  getimage(150, 100, 450, 140, g.dialog_save_image);
  getimage(435, 80, 630, 188, g.move_list_save_image);
  getimage(0, 0, w + 2, h, g.cursor_save_image);
  draw_pictures(g);
  cleardevice();
}

void stop_graphics(Program& p) {
  GraphicsState& g = p.gfx;
  for (void** buffer :
       {&g.image_empty_square, &g.image_white_man, &g.image_black_man, &g.image_white_king, &g.image_black_king,
        &g.menu_save_image, &g.dialog_save_image, &g.move_list_save_image, &g.cursor_save_image}) {
    farfree(*buffer);
    *buffer = nullptr;
  }
  if (g.started) bgi::closegraph();
  g.started = false;
}

// The bar is sized by width, not by the text: a short text wipes a longer one before it, and a
// text longer than width runs on past the bar.
void draw_text_box(int x, int y, int foreground, int background, const char* text, int width) {
  hide_mouse();
  bgi::setfillstyle(bgi::SOLID_FILL, background);
  bgi::bar(x, y, x + 8 * width, y + bgi::textheight(text));
  bgi::setcolor(foreground);
  bgi::outtextxy(x, y, text);
  show_mouse();
}

void draw_frame(int left, int top, int right, int bottom) {
  hide_mouse();
  bgi::rectangle(left, top, right, bottom);
  show_mouse();
}

void scroll_move_list(Program& p) {
  hide_mouse();
  // Rows 102 to 189 move up ten pixels, one line, to 92 to 179; the bar below then clears 180 to
  // 192. The strip of 88 rows fits the buffer, which was sized for 109.
  bgi::getimage(435, 102, 630, 189, p.gfx.move_list_save_image);
  bgi::putimage(435, 92, p.gfx.move_list_save_image, bgi::COPY_PUT);
  bgi::setfillstyle(bgi::EMPTY_FILL, 0);
  bgi::bar(435, 180, 630, 192);
  show_mouse();
}

bool poll_space_key() {
  // bioskey(1) only looks at the buffer; bioskey(0) removes the key and would wait if there were
  // none, hence the test first. The low byte is the character.
  if (bios::bioskey(1) == 0) return false;
  return (bios::bioskey(0) & 0xFF) == ' ';
}

void sound_beep() { console::print("%c", 7); }

void discard_waiting_keys() {
  while (bios::bioskey(1) != 0) bios::bioskey(0);
}

}  // namespace draughts
