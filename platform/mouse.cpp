/*
 * Answers the mouse driver's numbered functions from a single state holding position, limits,
 * buttons, hide counter and pointer shape. The host functions feed motion and buttons into it,
 * programs reach it through call or the named wrappers, and draw_pointer lays the shape over a
 * page of colour indices. Moves and new limits end in a clamp, which keeps the position inside the
 * limits. Without a driver, call returns before it touches the state or the registers.
 */
#include "platform/mouse.h"

#include <algorithm>
#include <cmath>

#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/runtime.h"

namespace mouse {
namespace {

// clang-format off
PointerShape make_default_arrow() {
  static const uint16_t arrow[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
                                     0x7E00, 0x7F00, 0x7F80, 0x7F00, 0x7E00, 0x7600,
                                     0x4300, 0x0180, 0x00C0, 0x0000};
  // clang-format on
  // clang-format off
  static const uint16_t outline[16] = {0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00,
                                       0xFF00, 0xFF80, 0xFFC0, 0xFFE0, 0xFF80, 0xFF00,
                                       0xF780, 0xC3C0, 0x01E0, 0x00F0};
  // clang-format on
  PointerShape s;
  for (int i = 0; i < 16; ++i) {
    // Inverting the outline makes the AND clear its pixels to 0 and keep the picture elsewhere;
    // the XOR then lights the arrow inside it. Row 1 has outline 0xE000 and arrow 0x4000, which
    // gives black, white, black.
    s.screen_mask[i] = static_cast<uint16_t>(~outline[i]);
    s.cursor_mask[i] = arrow[i];
  }
  return s;
}

// std::clamp requires min <= max; reset and functions 7 and 8 keep the limits in that order.
void clamp_position(MouseState& s) {
  s.x = std::clamp(s.x, s.x_min, s.x_max);
  s.y = std::clamp(s.y, s.y_min, s.y_max);
}

// The screen the driver works on: the graphics mode's, or 640x200 in text mode.
void screen_size(int& w, int& h) {
  const framebuffer::View v = framebuffer::visual();
  if (v.graphics_on && v.width > 0 && v.height > 0) {
    w = v.width;
    h = v.height;
  } else {
    w = 640;
    h = 200;
  }
}

}  // namespace

const PointerShape& default_arrow() {
  // Built on first use, so it is ready whenever a MouseState takes it as its initial shape.
  static const PointerShape arrow = make_default_arrow();
  return arrow;
}

MouseState& state() {
  static MouseState s;
  if (!s.probed) {
    s.probed = true;
    s.installed = platform::option_number("MORVA_MOUSE", 1) != 0;
  }
  return s;
}

// This also clears probed, so the next access reads MORVA_MOUSE again; a changed setting has no
// effect before that.
void reset_state() { state() = MouseState{}; }

bool installed() { return state().installed; }

int call(int ax, int& bx, int& cx, int& dx, const void* es_dx) {
  MouseState& s = state();
  if (!s.installed) return ax;  // no driver: the vector points at a bare return
  switch (ax) {
    case 0x00: {
      int w = 0, h = 0;
      screen_size(w, h);
      s.shape = default_arrow();
      s.hide_counter = -1;
      s.x_min = 0;
      s.y_min = 0;
      s.x_max = w - 1;
      s.y_max = h - 1;
      // On the 640x200 text screen this gives 320,100 with limits 0..639 and 0..199. The buttons
      // keep their value.
      s.x = w / 2;
      s.y = h / 2;
      s.frac_x = s.frac_y = 0;
      bx = 2;
      backend::note_activity();
      return 0xFFFF;
    }
    case 0x01:
      // Shows do not accumulate above 0, so one hide after several shows hides the pointer again,
      // while nested hides each need their own show.
      if (s.hide_counter < 0) ++s.hide_counter;
      backend::note_activity();
      return ax;
    case 0x02:
      --s.hide_counter;
      backend::note_activity();
      return ax;
    case 0x03:
      // The pump comes before the registers are filled, so that any input it brings in is part of
      // this answer.
      backend::pump(backend::Poll::mouse);
      bx = s.buttons;
      cx = s.x;
      dx = s.y;
      backend::poll_result(s.buttons != 0);
      return ax;
    case 0x04:
      s.x = cx;
      s.y = dx;
      // A leftover fraction from earlier motion would otherwise be added to the first move from
      // the new position.
      s.frac_x = s.frac_y = 0;
      clamp_position(s);
      backend::note_activity();
      return ax;
    case 0x07:
      // The limits may come in either order: 100 and 10 give 10..100.
      s.x_min = std::min(cx, dx);
      s.x_max = std::max(cx, dx);
      clamp_position(s);
      return ax;
    case 0x08:
      s.y_min = std::min(cx, dx);
      s.y_max = std::max(cx, dx);
      clamp_position(s);
      return ax;
    case 0x09:
      if (es_dx != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(es_dx);
        for (int i = 0; i < 16; ++i) {
          // Joining bytes, low one first, works for any alignment and host byte order: 0x0F, 0x80
          // gives 0x800F. The cursor mask starts at byte 32.
          s.shape.screen_mask[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
          s.shape.cursor_mask[i] = static_cast<uint16_t>(bytes[32 + 2 * i] | bytes[32 + 2 * i + 1] << 8);
        }
        // Narrowing to 16 bits with sign lets a register value of 0xFFFF mean -1.
        s.shape.hot_x = static_cast<int16_t>(bx);
        s.shape.hot_y = static_cast<int16_t>(cx);
        backend::note_activity();
      }
      return ax;
    case 0x20:
      return 0x20;
    default:
      return ax;
  }
}

int reset() {
  int bx = 0, cx = 0, dx = 0;
  const int ax = call(0, bx, cx, dx);
  return installed() ? ax : 0;
}

void show() {
  int bx = 0, cx = 0, dx = 0;
  call(1, bx, cx, dx);
}

void hide() {
  int bx = 0, cx = 0, dx = 0;
  call(2, bx, cx, dx);
}

int read(int& x, int& y) {
  int bx = 0;
  call(3, bx, x, y);
  return bx;
}

void set_position(int x, int y) {
  int bx = 0;
  call(4, bx, x, y);
}

void set_x_limits(int min, int max) {
  int bx = 0;
  call(7, bx, min, max);
}

void set_y_limits(int min, int max) {
  int bx = 0;
  call(8, bx, min, max);
}

void set_graphics_pointer(int hot_x, int hot_y, const uint16_t masks[32]) {
  uint8_t bytes[64];
  for (int i = 0; i < 32; ++i) {
    // Low byte first, the order in which function 9 puts the words together again.
    bytes[2 * i] = static_cast<uint8_t>(masks[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(masks[i] >> 8);
  }
  int dx = 0;
  call(9, hot_x, hot_y, dx, bytes);
}

void enable() {
  int bx = 0, cx = 0, dx = 0;
  call(0x20, bx, cx, dx);
}

bool pointer_visible() { return state().installed && state().hide_counter == 0; }

void host_motion(double dx, double dy) {
  MouseState& s = state();
  s.frac_x += dx;
  s.frac_y += dy;
  // Truncation toward zero treats both directions alike: two motions of 0.5 move one pixel right,
  // two of -0.5 one pixel left.
  const double whole_x = std::trunc(s.frac_x);
  const double whole_y = std::trunc(s.frac_y);
  s.frac_x -= whole_x;
  s.frac_y -= whole_y;
  s.x += static_cast<int>(whole_x);
  s.y += static_cast<int>(whole_y);
  clamp_position(s);
  backend::note_activity();
}

void host_move_to(int x, int y) {
  MouseState& s = state();
  s.x = x;
  s.y = y;
  s.frac_x = s.frac_y = 0;
  clamp_position(s);
  backend::note_activity();
}

void host_buttons(int mask) {
  state().buttons = mask & 7;
  backend::note_activity();
}

void draw_pointer(uint8_t* pixels, int width, int height, int max_colour) {
  if (!pointer_visible()) return;
  const MouseState& s = state();
  const int left = s.x - s.shape.hot_x;
  const int top = s.y - s.shape.hot_y;
  const auto all = static_cast<uint8_t>(max_colour);
  for (int row = 0; row < 16; ++row) {
    const int y = top + row;
    if (y < 0 || y >= height) continue;
    for (int col = 0; col < 16; ++col) {
      const int x = left + col;
      if (x < 0 || x >= width) continue;
      const uint16_t bit = static_cast<uint16_t>(0x8000 >> col);
      uint8_t& p = pixels[y * width + x];
      // The two mask bits give four results: screen 1, cursor 0 keeps the pixel; 0, 0 makes it 0;
      // 0, 1 makes it max_colour; 1, 1 inverts it, so 6 becomes 9 when max_colour is 15.
      p = static_cast<uint8_t>((p & ((s.shape.screen_mask[row] & bit) ? all : 0)) ^
                               ((s.shape.cursor_mask[row] & bit) ? all : 0));
    }
  }
}

}  // namespace mouse
