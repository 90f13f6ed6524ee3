// The pointer: the mouse driver when there is one, otherwise a pointer of our own
// drawn on the screen and moved by the cursor keys (Ins and Del click, F1 asks for the
// menu bar).
#include <cstring>

#include "kestovan/frontend/kestovan.h"
#include "platform/dos_drives.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "platform/mouse.h"

namespace kestovan {

namespace {

// clang-format off
constexpr std::uint16_t ARROW_IMAGE[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7c00,
                                           0x7e00, 0x7f00, 0x7f80, 0x7f00, 0x7e00, 0x7600,
                                           0x4300, 0x0180, 0x00c0, 0x0000};
// clang-format on
// clang-format off
constexpr std::uint16_t ARROW_OUTLINE[16] = {0xc000, 0xe000, 0xf000, 0xf800, 0xfc00, 0xfe00,
                                             0xff00, 0xff80, 0xffc0, 0xffe0, 0xff80, 0xff00,
                                             0xf780, 0xc3c0, 0x01e0, 0x00f0};
// clang-format on
// clang-format off
constexpr std::uint16_t WAIT_MASK[16] = {0x800f, 0x0007, 0x800f, 0x800f, 0x800f, 0x800f,
                                         0x800f, 0x800f, 0x800f, 0x800f, 0x800f, 0x800f,
                                         0x800f, 0x800f, 0x0007, 0x800f};
// clang-format on
// clang-format off
constexpr std::uint16_t WAIT_IMAGE[16] = {0x0000, 0x7ff0, 0x2020, 0x3560, 0x2fa0, 0x2fa0,
                                          0x2720, 0x2220, 0x2220, 0x2520, 0x28a0, 0x28a0,
                                          0x3260, 0x2720, 0x7ff0, 0x0000};
// clang-format on

template <std::size_t N>
void build_image(std::uint8_t (&bytes)[N], const std::uint16_t (&rows)[16], int planes) {
  // The header is two words, low byte first, each one less than the size, so 15 stands for 16
  // pixels. The data takes 32 bytes a plane, and the array must hold 36 bytes in all for one plane
  // or 132 for four.
  bytes[0] = 15;
  bytes[1] = 0;
  bytes[2] = 15;
  bytes[3] = 0;
  std::size_t at = 4;
  for (int r = 0; r < 16; ++r) {
    // Each plane gets the same bits, so a set bit lights all planes and a clear one gives colour
    // 0. The high byte goes first because its top bit is the leftmost pixel.
    for (int p = 0; p < planes; ++p) {
      bytes[at++] = static_cast<std::uint8_t>(rows[r] >> 8);
      bytes[at++] = static_cast<std::uint8_t>(rows[r] & 0xFF);
    }
  }
}

template <std::size_t N>
void invert_data(std::uint8_t (&bytes)[N]) {
  // Starts at 4 to keep the size header intact. A second pass over the same array would undo the
  // first.
  for (std::size_t i = 4; i < N; ++i) bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
}

}  // namespace

// Both the one-plane and four-plane forms are built, because the choice between them is made only
// in init_pointer. ARROW_OUTLINE becomes an AND mask when init_pointer inverts it, while WAIT_MASK
// is used as it stands.
Kestovan::Kestovan() {
  build_image(pointer.arrow_image_mono.bytes, ARROW_IMAGE, 1);
  build_image(pointer.arrow_mask_mono.bytes, ARROW_OUTLINE, 1);
  build_image(pointer.arrow_image_planar.bytes, ARROW_IMAGE, 4);
  build_image(pointer.arrow_mask_planar.bytes, ARROW_OUTLINE, 4);
  build_image(pointer.wait_mask_mono.bytes, WAIT_MASK, 1);
  build_image(pointer.wait_image_mono.bytes, WAIT_IMAGE, 1);
  build_image(pointer.wait_mask_planar.bytes, WAIT_MASK, 4);
  build_image(pointer.wait_image_planar.bytes, WAIT_IMAGE, 4);
  // The driver takes one block of 32 words, the AND mask first and the image after it.
  for (int r = 0; r < 16; ++r) {
    pointer.driver_wait_masks[r] = WAIT_MASK[r];
    pointer.driver_wait_masks[16 + r] = WAIT_IMAGE[r];
  }
  engine.set_hooks(*this);
}

Kestovan::~Kestovan() {
  dos::harderr(nullptr);
  farfree(pointer.save_buffer);
  farfree(display.saved_rect);
  free_texts();
  forget_texts_owner();
}

std::uint16_t Kestovan::reset_mouse_driver() {
  mouse::enable();
  return static_cast<std::uint16_t>(mouse::reset());
}

void Kestovan::init_pointer() {
  // A sixteen-colour display reports a highest colour of 15 and gets the four-plane pictures; a
  // two-colour one reports 1 and gets the single-plane ones.
  pointer.use_planar_bitmaps = bgi::getmaxcolor() > 2 ? 1 : 0;
  if (reset_mouse_driver() == 0xFFFF) {
    pointer.has_mouse_driver = 1;
    pointer.driver_hides = 1;  // the reset leaves the driver's pointer hidden
  } else {
    pointer.has_mouse_driver = 0;
    if (pointer.use_planar_bitmaps) {
      invert_data(pointer.arrow_mask_planar.bytes);
      pointer.image = pointer.arrow_image_planar.bytes;
      pointer.mask = pointer.arrow_mask_planar.bytes;
    } else {
      invert_data(pointer.arrow_mask_mono.bytes);
      pointer.image = pointer.arrow_image_mono.bytes;
      pointer.mask = pointer.arrow_mask_mono.bytes;
    }
    farfree(pointer.save_buffer);
    // The corners are inclusive, so this is room for 17 by 17 pixels, the same area that
    // draw_soft_pointer saves.
    pointer.save_buffer = farmalloc(bgi::imagesize(0, 0, 16, 16));
    if (pointer.save_buffer == nullptr) exit_program(EXIT_OUT_OF_MEMORY);
    // A position of -1 means that no pointer is on the screen and there is nothing to restore.
    pointer.drawn_x = pointer.drawn_y = -1;
    pointer.x_step = pointer.y_step = 8;
    key_pushback.drop_plain_keys = 1;
  }
  set_pointer_limits(0, 0, static_cast<std::int16_t>(bgi::getmaxx()), static_cast<std::int16_t>(bgi::getmaxy()));
  set_pointer_position(static_cast<std::int16_t>(bgi::getmaxx() / 2), static_cast<std::int16_t>(bgi::getmaxy() / 2));
  // The pointer starts hidden once, so one show_pointer brings it out. On a first call initialised
  // is still 0 until the next line, which keeps set_pointer_position from drawing.
  pointer.hide_count = 1;
  pointer.initialised = 1;
}

void Kestovan::shut_down_pointer() {
  if (!pointer.initialised) return;
  hide_pointer();
  if (!pointer.has_mouse_driver) {
    farfree(pointer.save_buffer);
    // Cleared so that the destructor does not free the buffer a second time, and so that later
    // draws return early.
    pointer.save_buffer = nullptr;
  }
}

// Hides nest, and each one needs its own show_pointer before the pointer comes back.
void Kestovan::hide_pointer() {
  if (pointer.initialised) ++pointer.hide_count;
  if (pointer.has_mouse_driver) {
    mouse::hide();
    ++pointer.driver_hides;
  } else if (pointer.initialised) {
    // hide_count is already above 0, so this poll may move the position but draws nothing. The
    // erase goes by drawn_x and drawn_y, where the picture still is.
    poll_pointer_keys();
    erase_soft_pointer();
  }
}

void Kestovan::show_pointer() {
  if (pointer.has_mouse_driver) {
    if (pointer.initialised && pointer.hide_count > 0) --pointer.hide_count;
    // The driver counts its own hides: when none of ours is outstanding, show it as
    // often as it was hidden, so that it is visible however deep the hides nested.
    if (!pointer.initialised || pointer.hide_count == 0) {
      // Three nested hides leave driver_hides at 3, so the loop shows three times; it shows once
      // even when the count is 0.
      do {
        mouse::show();
        if (pointer.driver_hides > 0) --pointer.driver_hides;
      } while (pointer.driver_hides > 0);
    }
    return;
  }
  if (!pointer.initialised) return;
  // A show without a matching hide takes the count below 0, and it is put back to 0 before
  // drawing.
  --pointer.hide_count;
  if (pointer.hide_count >= 1) return;
  pointer.hide_count = 0;
  draw_soft_pointer();
  poll_pointer_keys();
}

std::uint16_t Kestovan::get_pointer_state(std::int16_t* x, std::int16_t* y) {
  if (pointer.has_mouse_driver) {
    int mx = 0, my = 0;
    int buttons = mouse::read(mx, my);
    *x = static_cast<std::int16_t>(mx);
    *y = static_cast<std::int16_t>(my);
    return static_cast<std::uint16_t>(buttons);
  }
  // Each poll clears the soft buttons before reading keys, so a click made by key lasts until the
  // next poll.
  poll_pointer_keys();
  *x = pointer.x;
  *y = pointer.y;
  return pointer.soft_buttons;
}

void Kestovan::set_pointer_position(std::int16_t x, std::int16_t y) {
  if (pointer.has_mouse_driver) {
    mouse::set_position(x, y);
    return;
  }
  if (x == pointer.x && y == pointer.y) return;
  pointer.x = x;
  pointer.y = y;
  draw_soft_pointer();
}

void Kestovan::set_pointer_limits(std::int16_t x_min, std::int16_t y_min, std::int16_t x_max, std::int16_t y_max) {
  if (pointer.has_mouse_driver) {
    mouse::set_x_limits(x_min, x_max);
    mouse::set_y_limits(y_min, y_max);
    return;
  }
  // The key steps respect these bounds; set_pointer_position does not consult them.
  pointer.x_min = x_min;
  pointer.y_min = y_min;
  pointer.x_max = x_max;
  pointer.y_max = y_max;
}

// Restores the screen from save_buffer at the place last drawn. Resetting that place to -1 makes a
// repeated call do nothing and lets the next draw go ahead.
void Kestovan::erase_soft_pointer() {
  if (pointer.drawn_x != -1 && pointer.drawn_y != -1 && pointer.save_buffer != nullptr) {
    bgi::putimage(pointer.drawn_x, pointer.drawn_y, pointer.save_buffer, bgi::COPY_PUT);
  }
  pointer.drawn_x = pointer.drawn_y = -1;
}

void Kestovan::draw_soft_pointer() {
  if (pointer.has_mouse_driver || !pointer.initialised || pointer.save_buffer == nullptr) return;
  if (pointer.hide_count != 0) return;
  // An unmoved pointer is not redrawn, so a caller that changes the picture must erase the old one
  // first.
  if (pointer.x == pointer.drawn_x && pointer.y == pointer.drawn_y) return;
  erase_soft_pointer();
  int left = pointer.x, top = pointer.y;
  // The wait picture lies around the position instead of starting at it: 100, 50 is drawn from 94,
  // 42. Near the left or top edge the corner stops at 0.
  if (pointer.wait_pointer_shown) {
    left = pointer.x - 6 > 0 ? pointer.x - 6 : 0;
    top = pointer.y - 8 > 0 ? pointer.y - 8 : 0;
  }
  // This must come before the two puts, or the buffer would hold the pointer itself and erasing
  // would leave it on the screen.
  bgi::getimage(left, top, left + 16, top + 16, pointer.save_buffer);
  pointer.drawn_x = static_cast<std::int16_t>(left);
  pointer.drawn_y = static_cast<std::int16_t>(top);
  // The AND clears the pointer's shape to colour 0, and the second put fills the picture into it.
  bgi::putimage(left, top, pointer.mask, bgi::AND_PUT);
  bgi::putimage(left, top, pointer.image, pointer.wait_pointer_shown ? bgi::OR_PUT : bgi::XOR_PUT);
}

// Moves only when the whole step fits: with y_min 0 and a step of 8, 8 goes to 0 but 7 stays. The
// other three directions work alike.
void Kestovan::step_soft_pointer_up() {
  if (pointer.y >= pointer.y_min + pointer.y_step) pointer.y = static_cast<std::int16_t>(pointer.y - pointer.y_step);
}
void Kestovan::step_soft_pointer_down() {
  if (pointer.y <= pointer.y_max - pointer.y_step) pointer.y = static_cast<std::int16_t>(pointer.y + pointer.y_step);
}
void Kestovan::step_soft_pointer_left() {
  if (pointer.x >= pointer.x_min + pointer.x_step) pointer.x = static_cast<std::int16_t>(pointer.x - pointer.x_step);
}
void Kestovan::step_soft_pointer_right() {
  if (pointer.x <= pointer.x_max - pointer.x_step) pointer.x = static_cast<std::int16_t>(pointer.x + pointer.x_step);
}

// Works through the waiting special keys until a plain key or none is left, then draws once at the
// final position.
void Kestovan::poll_pointer_keys() {
  if (pointer.has_mouse_driver) return;
  pointer.soft_buttons = 0;
  while (is_key_waiting()) {
    std::uint8_t k = get_key();
    if (k != 0) {
      if (!key_pushback.drop_plain_keys) push_key(k);
      // The loop must stop here, since a key just put back would be found waiting again without
      // end.
      break;
    }
    // Each special key withdraws an earlier menu request, and only 0x3B makes a new one.
    ui.menu_key_request = 0;
    switch (get_key()) {
      case 0x3B:
        ui.menu_key_request = 1;
        break;
      // A diagonal key makes two independent steps, so at the left edge this one still moves up.
      case 0x47:
        step_soft_pointer_left();
        step_soft_pointer_up();
        break;
      case 0x48:
        step_soft_pointer_up();
        break;
      case 0x49:
        step_soft_pointer_up();
        step_soft_pointer_right();
        break;
      case 0x4B:
        step_soft_pointer_left();
        break;
      case 0x4D:
        step_soft_pointer_right();
        break;
      case 0x4F:
        step_soft_pointer_left();
        step_soft_pointer_down();
        break;
      case 0x50:
        step_soft_pointer_down();
        break;
      case 0x51:
        step_soft_pointer_down();
        step_soft_pointer_right();
        break;
      case 0x52:
        pointer.soft_buttons = 1;
        break;
      case 0x53:
        pointer.soft_buttons = 2;
        break;
      default:
        break;
    }
  }
  draw_soft_pointer();
}

void Kestovan::set_arrow_pointer() {
  pointer.wait_pointer_shown = 0;
  if (pointer.has_mouse_driver) {
    if (!pointer.initialised) return;
    std::int16_t x = 0, y = 0;
    // The reset brings back the driver's own arrow but also moves the pointer, so the position is
    // kept here and restored at the end.
    get_pointer_state(&x, &y);
    reset_mouse_driver();
    // The reset hides the driver's pointer once and drops its nesting.
    pointer.driver_hides = 1;
    if (pointer.hide_count == 0) {
      mouse::show();
      pointer.driver_hides = 0;
    } else {
      // The reset already counts as one hide, so a hide_count of 3 needs two more for the driver's
      // nesting to match ours.
      pointer.driver_hides = pointer.hide_count;
      for (int i = 1; i < pointer.hide_count; ++i) mouse::hide();
    }
    set_pointer_position(x, y);
    return;
  }
  // Erasing also resets drawn_x and drawn_y; without it draw_soft_pointer could take the pointer
  // as unmoved and keep the old picture.
  erase_soft_pointer();
  if (pointer.use_planar_bitmaps) {
    pointer.image = pointer.arrow_image_planar.bytes;
    pointer.mask = pointer.arrow_mask_planar.bytes;
  } else {
    pointer.image = pointer.arrow_image_mono.bytes;
    pointer.mask = pointer.arrow_mask_mono.bytes;
  }
  draw_soft_pointer();
}

void Kestovan::set_wait_pointer() {
  pointer.wait_pointer_shown = 1;
  if (pointer.has_mouse_driver) {
    if (!pointer.initialised) return;
    // Changing the picture needs no reset, so the driver's position and hide nesting stay as they
    // are.
    mouse::set_graphics_pointer(8, 8, pointer.driver_wait_masks);
    return;
  }
  erase_soft_pointer();
  if (pointer.use_planar_bitmaps) {
    pointer.image = pointer.wait_image_planar.bytes;
    pointer.mask = pointer.wait_mask_planar.bytes;
  } else {
    pointer.image = pointer.wait_image_mono.bytes;
    pointer.mask = pointer.wait_mask_mono.bytes;
  }
  draw_soft_pointer();
}

void Kestovan::wait_for_no_button() {
  std::int16_t x = 0, y = 0;
  // With the soft pointer each turn polls the keys afresh, so the wait ends at the first poll that
  // finds neither Ins nor Del.
  while (get_pointer_state(&x, &y) != 0) {
  }
}

}  // namespace kestovan
