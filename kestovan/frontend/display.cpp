// Start and end of the graphics: adapter choice, fonts, colours, pointer and menus;
// the way out of the program; the one saved screen area; the picture files; and the
// hidden-page redraws of the two-page displays.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "kestovan/frontend/data_files.h"
#include "kestovan/frontend/kestovan.h"
#include "platform/bios_video.h"
#include "platform/console.h"
#include "platform/dos_drives.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/timer.h"

namespace kestovan {

// Brings graphics up in a fixed order (adapter, fonts, pointer, menus) and leaves through
// exit_program when a checked step fails. exit_program undoes what init_graphics changed,
// including the text cursor. Saving and restoring a screen area share one heap block, while
// freezing and unfreezing share two video pages, so each pair belongs together. load_icon_image
// turns one-plane pictures into the layout of the adapter in use. Here an argument such as /vga or
// -VGA picks the adapter, and anything else asks for detection.
std::int16_t driver_from_command_line(int argc, const char* const* argv) {
  if (argc != 2 || argv[1] == nullptr) return bgi::DETECT;
  const char* arg = argv[1];
  if (arg[0] != '/' && arg[0] != '-') return bgi::DETECT;
  const char* rest = arg + 1;
  if (strcasecmp(rest, "CGA") == 0) return bgi::CGA;
  if (strcasecmp(rest, "HERC") == 0) return bgi::HERCMONO;
  if (strcasecmp(rest, "EGA") == 0) return bgi::EGA;
  if (strcasecmp(rest, "VGA") == 0) return bgi::VGA;
  return bgi::DETECT;
}

void Kestovan::init_graphics(int argc, const char* const* argv) {
  // Saved before it is changed, because exit_program needs it to bring the text cursor back. Bit
  // 0x2000 makes the BIOS hide the cursor: 0x0607 becomes 0x2607.
  display.saved_cursor_shape = bios::get_cursor_shape();
  bios::set_cursor_shape(static_cast<std::uint16_t>(display.saved_cursor_shape | 0x2000));
  int driver = driver_from_command_line(argc, argv);
  int mode = 0;
  // The mode found here is replaced by the switch, which also turns a driver without a case of its
  // own into CGA.
  if (driver == bgi::DETECT) bgi::detectgraph(&driver, &mode);
  switch (driver) {
    case bgi::EGA:
      mode = bgi::EGAHI;
      break;
    case bgi::EGA64:
      mode = bgi::EGA64LO;
      break;
    case bgi::EGAMONO:
      mode = 0;
      break;
    case bgi::HERCMONO:
      mode = bgi::HERCMONOHI;
      break;
    case bgi::VGA:
      // VGAMED rather than VGAHI, which has a single page where freeze_display needs two.
      mode = bgi::VGAMED;
      break;
    default:
      driver = bgi::CGA;
      mode = bgi::CGAHI;
      break;
  }
  display.graph_driver = static_cast<std::int16_t>(driver);
  display.graph_mode = static_cast<std::int16_t>(mode);
  bgi::initgraph(&driver, &mode, "");
  int result = bgi::graphresult();
  if (result != bgi::grOk) {
    console::print("%s\n", get_text(TEXT_NO_DISPLAY));
    if (result == bgi::grNoLoadMem) exit_program(EXIT_OUT_OF_MEMORY);
    if (result == bgi::grNotDetected) console::print("%s\n", get_text(TEXT_NO_GRAPHICS_ADAPTER));
    exit_program(1);
  }
  if (bgi::registerfarbgifont(bgi::triplex_font) < 0 || bgi::registerfarbgifont(bgi::small_font) < 0 ||
      bgi::registerfarbgifont(bgi::gothic_font) < 0) {
    exit_program(EXIT_OUT_OF_MEMORY);
  }
  display.max_x = static_cast<std::int16_t>(bgi::getmaxx());
  display.max_y = static_cast<std::int16_t>(bgi::getmaxy());
  display.max_colour = static_cast<std::uint8_t>(bgi::getmaxcolor());
  int xasp = 0, yasp = 0;
  bgi::getaspectratio(&xasp, &yasp);
  // Pixel aspect in 1/256 steps: 5000 over 10000 gives 128, and 256 means square pixels. A zero
  // yasp counts as square instead of dividing by zero.
  screen.aspect_x256 = yasp != 0 ? static_cast<std::int32_t>(static_cast<std::int32_t>(xasp) * 256 / yasp) : 256;
  display.two_page_display = (driver == bgi::EGA || driver == bgi::VGA) ? 1 : 0;
  display.colour_display = (display.two_page_display || driver == bgi::EGA64) ? 1 : 0;
  if (display.colour_display) {
    ui.ui_paper = 0x3F;
    ui.ui_ink = 0;
    display.text_colour = 0x3E;
    display.board_colour = 6;
    display.background_colour = 1;
    display.grid_colour = 0;
    bgi::setpalette(6, 20);
    bios::set_border_colour(1);
    bgi::setfillstyle(bgi::SOLID_FILL, display.background_colour);
    bgi::bar(0, 0, display.max_x, display.max_y);
  } else {
    ui.ui_paper = 1;
    ui.ui_ink = 0;
    display.text_colour = 1;
    display.board_colour = 0;
    display.background_colour = 0;
    display.grid_colour = 1;
  }
  dos::delay(0);
  init_pointer();
  set_pointer_limits(0, 0, display.max_x, display.max_y);
  std::uint8_t menus = load_menus("Kestovan");
  if (menus != 0) {
    console::print("%s\n", get_text(TEXT_NO_DISPLAY));
    // The codes come through an unsigned byte, so -3 arrives as 253 and must be compared after the
    // same cast.
    if (menus == static_cast<std::uint8_t>(-3)) exit_program(EXIT_OUT_OF_MEMORY);
    if (menus == static_cast<std::uint8_t>(-2))
      console::print("%s\n", get_text(TEXT_MENU_FILE_MISSING));
    else if (menus == static_cast<std::uint8_t>(-1))
      console::print("%s\n", get_text(TEXT_MENU_FILE_UNUSABLE));
    exit_program(2);
  }
  ui.menu_bar_enabled = 1;
  // Disk errors never prompt: the failing call reports them and the flag is set.
  dos::harderr([this](const dos::CriticalError&) {
    // Stays set until someone clears it, as read_file_list does after its message.
    display.critical_error_flag = 1;
    return dos::CriticalReply{dos::CriticalAction::Fail, dos::ERROR_FILE_NOT_FOUND};
  });
  // Ctrl-Break does nothing.
  platform::set_break_handler([] {});
}

void Kestovan::exit_program(std::int16_t code) {
  // The pointer goes before the graphics it is drawn on, and the message below waits for
  // closegraph so that it lands on the text screen.
  shut_down_pointer();
  bgi::closegraph();
  int exit_code = code;
  // This code asks for the message; the process itself ends with 1.
  if (code == EXIT_OUT_OF_MEMORY) {
    console::print("%s\n", get_text(TEXT_OUT_OF_MEMORY));
    exit_code = 1;
  }
  bios::set_cursor_shape(display.saved_cursor_shape);
  platform::exit_process(exit_code);
}

void Kestovan::save_screen_rect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  // One slot: a second save replaces the first, whose memory goes back.
  farfree(display.saved_rect);
  display.saved_rect = farmalloc(bgi::imagesize(left, top, right, bottom));
  if (display.saved_rect == nullptr) exit_program(EXIT_OUT_OF_MEMORY);
  // Hidden while reading, or the pointer's own pixels would be saved with the area.
  hide_pointer();
  bgi::getimage(left, top, right, bottom, display.saved_rect);
  show_pointer();
}

void Kestovan::restore_screen_rect(std::int16_t left, std::int16_t top) {
  // A restore uses up the save: the block is freed and the field cleared below, so a second call
  // returns here.
  if (display.saved_rect == nullptr) return;
  hide_pointer();
  bgi::putimage(left, top, display.saved_rect, bgi::COPY_PUT);
  show_pointer();
  farfree(display.saved_rect);
  display.saved_rect = nullptr;
}

// Answers a heap image the caller must farfree, or nullptr for a missing, short or unreadable file
// or lack of memory. Width and height are written only on success and hold one less than the pixel
// counts.
std::uint8_t* Kestovan::load_icon_image(const char* name, std::int16_t* width, std::int16_t* height) {
  set_wait_pointer();
  dos::Stream* f = dos::fopen(name, "rb");
  if (f == nullptr) {
    char message[160];
    // TEXT_PICTURE_MISSING holds exactly one %s (FORMATTED_TEXTS, checked by load_texts).
    std::snprintf(message, sizeof message, get_text(TEXT_PICTURE_MISSING), name);
    show_message_box(message, 0);
    set_arrow_pointer();
    return nullptr;
  }
  long length = data_file_length(f);
  unsigned char header[4];
  bool ok = length >= 4 && dos::fread(header, 1, 4, f) == 4;
  std::uint16_t stored_w = static_cast<std::uint16_t>(header[0] | (header[1] << 8));
  std::uint16_t stored_h = static_cast<std::uint16_t>(header[2] | (header[3] << 8));
  // Rows hold (width + 7) / 8 bytes; the header must agree with the file's length.
  unsigned long row_bytes = (static_cast<unsigned long>(stored_w) + 1 + 7) / 8;
  unsigned long rows = static_cast<unsigned long>(stored_h) + 1;
  // For stored sizes 9 and 2 a row takes (9 + 8) / 8 = 2 bytes and there are 3 rows, so the file
  // needs 4 + 6 = 10 bytes. A longer file passes.
  if (ok && static_cast<unsigned long>(length) < 4 + row_bytes * rows) ok = false;
  int planes = display.colour_display ? 4 : 1;
  std::uint8_t* image = nullptr;
  if (ok) image = static_cast<std::uint8_t*>(farmalloc(4 + row_bytes * rows * planes));
  if (image == nullptr) {
    dos::fclose(f);
    set_arrow_pointer();
    return nullptr;
  }
  std::memcpy(image, header, 4);
  std::uint8_t* out = image + 4;
  for (unsigned long r = 0; r < rows; ++r) {
    if (dos::fread(out, 1, row_bytes, f) != row_bytes) {
      // A read that fails halfway gives no picture rather than half of one.
      farfree(image);
      dos::fclose(f);
      set_arrow_pointer();
      return nullptr;
    }
    // The same bits go to each plane, so a pixel comes out as colour 0 or 15.
    for (int p = 1; p < planes; ++p) std::memcpy(out + p * row_bytes, out, row_bytes);
    out += row_bytes * planes;
  }
  dos::fclose(f);
  *width = static_cast<std::int16_t>(stored_w);
  *height = static_cast<std::int16_t>(stored_h);
  set_arrow_pointer();
  return image;
}

// Shows a copy of page 0 while drawing goes on unseen in page 0 itself. Callers test
// two_page_display first. A second freeze before the unfreeze would copy the half-drawn page into
// view.
void Kestovan::freeze_display() {
  hide_pointer();
  bgi::setvisualpage(0);
  bgi::copy_page(0, 1);
  bgi::setactivepage(0);
  bgi::setvisualpage(1);
  show_pointer();
}

// The new drawing is already in page 0, so showing that page reveals it at once and nothing is
// copied back.
void Kestovan::unfreeze_display() {
  hide_pointer();
  bgi::setvisualpage(0);
  bgi::setactivepage(0);
  show_pointer();
}

}  // namespace kestovan
