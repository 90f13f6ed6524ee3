/*
 * Emulates the text cursor and border calls of INT 10h on one static state; the wrappers load
 * registers and go through int10, so masking and activity notes stay in one place.
 */
#include "platform/bios_video.h"

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/framebuffer.h"

namespace bios {

VideoState& video_state() {
  static VideoState s;
  return s;
}

void reset_video() { video_state() = VideoState{}; }

int int10(int ax, int& bx, int& cx, int& dx) {
  switch ((ax >> 8) & 0xFF) {
    case 0x01:
      video_state().cursor_shape = static_cast<uint16_t>(cx & 0xFFFF);
      backend::note_activity();
      break;
    case 0x03:
      cx = video_state().cursor_shape;
      // Row 2, column 5 gives 0x0205; bx is not read here, so the page number makes no difference.
      dx = console::cursor_row() << 8 | console::cursor_column();
      break;
    case 0x10:
      if ((ax & 0xFF) == 0x01) {
        // BH 0x7F keeps its low six bits, 0x3F.
        video_state().border_colour = (bx >> 8) & 0x3F;
        framebuffer::set_border_colour(video_state().border_colour);
        backend::note_activity();
      }
      break;
    default:
      break;
  }
  return ax;
}

uint16_t get_cursor_shape() {
  int bx = 0, cx = 0, dx = 0;
  int10(0x0300, bx, cx, dx);
  return static_cast<uint16_t>(cx);
}

void set_cursor_shape(uint16_t shape) {
  int bx = 0, cx = shape, dx = 0;
  int10(0x0100, bx, cx, dx);
}

bool text_cursor_visible() { return (video_state().cursor_shape & kCursorHiddenBit) == 0; }

void set_border_colour(int ega_colour) {
  int bx = (ega_colour & 0x3F) << 8, cx = 0, dx = 0;
  int10(0x1001, bx, cx, dx);
}

}  // namespace bios
