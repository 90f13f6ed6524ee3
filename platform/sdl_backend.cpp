// The SDL2 window: shows the visual page (or the text screen) at 4:3, letterboxed in the
// border colour, with the mouse driver's pointer over it; turns host keys, text and mouse
// motion into BIOS keystrokes and driver moves.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/capture.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/runtime.h"

namespace backend::sdl {
namespace {

// pump compares the time since the last batch with this, so a program polling in a tight loop does
// not pay for an SDL queue scan on each poll.
constexpr int64_t kEventIntervalUs = 1000;     // host events at most every millisecond
constexpr int64_t kRefreshIntervalUs = 16667;  // about 60 pictures a second
// Button changes not yet read; beyond this many the oldest are given up.
constexpr size_t kMaxButtonChanges = 64;

struct Window {
  bool open = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_w = 0, texture_h = 0;
  std::vector<uint32_t> argb;
  // Starts at 1 by 1 rather than empty because mouse motion is divided by its size.
  SDL_Rect shown{0, 0, 1, 1};  // where the picture lies in the window
  int frame_w = 640, frame_h = 350;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  // Both times start one interval in the past, so the first pump is due even when the clock reads
  // 0.
  int64_t last_events = -kEventIntervalUs;
  int64_t last_refresh = -kRefreshIntervalUs;
  bool force = true;           // the window needs drawing even if the picture is the same
  capture::Frame shown_frame;  // the picture on the window now
  bool text_pending = false;   // a printable key waits for its text event
  keyboard::Keystroke pending{};
  // Button masks not yet seen by a mouse read, oldest first: a press and its release in
  // the same batch of host events are read one after the other, so no press is lost.
  std::deque<int> button_changes;
  int queued_buttons = 0;  // the mask after every queued change
  long waits = 0;          // blocking waits for host events
};

// Built on first use, which also sets the clock's zero; now_us therefore works before a window is
// open.
Window& win() {
  static Window w;
  return w;
}

// A scan of 0 means the host key has no counterpart and is ignored; grey marks the keys that share
// a scan code with another key.
struct XtKey {
  uint8_t scan = 0;
  bool grey = false;
};

// Letters go through the keyboard's own table because XT codes follow the rows of the keyboard,
// while SDL numbers letters alphabetically. Digits and F1 to F10 are consecutive in both, so an
// offset is enough.
XtKey xt_key(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    uint8_t scan = 0;
    bool shift = false;
    keyboard::key_for_character(static_cast<uint8_t>('a' + (code - SDL_SCANCODE_A)), scan, shift);
    return {scan, false};
  }
  // SDL places 0 after 9, as the top row does: 1 gives 0x02 and 0 gives 0x02 + 9 = 0x0B.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0)
    return {static_cast<uint8_t>(0x02 + (code - SDL_SCANCODE_1)), false};
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10)
    return {static_cast<uint8_t>(0x3B + (code - SDL_SCANCODE_F1)), false};
  switch (code) {
    case SDL_SCANCODE_ESCAPE:
      return {0x01, false};
    case SDL_SCANCODE_MINUS:
      return {0x0C, false};
    case SDL_SCANCODE_EQUALS:
      return {0x0D, false};
    case SDL_SCANCODE_BACKSPACE:
      return {0x0E, false};
    case SDL_SCANCODE_TAB:
      return {0x0F, false};
    case SDL_SCANCODE_LEFTBRACKET:
      return {0x1A, false};
    case SDL_SCANCODE_RIGHTBRACKET:
      return {0x1B, false};
    case SDL_SCANCODE_RETURN:
      return {0x1C, false};
    case SDL_SCANCODE_KP_ENTER:
      return {0x1C, true};
    case SDL_SCANCODE_SEMICOLON:
      return {0x27, false};
    case SDL_SCANCODE_APOSTROPHE:
      return {0x28, false};
    case SDL_SCANCODE_GRAVE:
      return {0x29, false};
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH:
      return {0x2B, false};
    case SDL_SCANCODE_NONUSBACKSLASH:
      return {0x2B, false};
    case SDL_SCANCODE_COMMA:
      return {0x33, false};
    case SDL_SCANCODE_PERIOD:
      return {0x34, false};
    case SDL_SCANCODE_SLASH:
      return {0x35, false};
    case SDL_SCANCODE_KP_DIVIDE:
      return {0x35, true};
    case SDL_SCANCODE_KP_MULTIPLY:
      return {0x37, false};
    case SDL_SCANCODE_SPACE:
      return {0x39, false};
    // The keypad and the separate cursor keys share codes: keypad 7 and Home are both 0x47, and
    // only the grey flag lets translate tell them apart.
    case SDL_SCANCODE_KP_7:
      return {0x47, false};
    case SDL_SCANCODE_KP_8:
      return {0x48, false};
    case SDL_SCANCODE_KP_9:
      return {0x49, false};
    case SDL_SCANCODE_KP_MINUS:
      return {0x4A, false};
    case SDL_SCANCODE_KP_4:
      return {0x4B, false};
    case SDL_SCANCODE_KP_5:
      return {0x4C, false};
    case SDL_SCANCODE_KP_6:
      return {0x4D, false};
    case SDL_SCANCODE_KP_PLUS:
      return {0x4E, false};
    case SDL_SCANCODE_KP_1:
      return {0x4F, false};
    case SDL_SCANCODE_KP_2:
      return {0x50, false};
    case SDL_SCANCODE_KP_3:
      return {0x51, false};
    case SDL_SCANCODE_KP_0:
      return {0x52, false};
    case SDL_SCANCODE_KP_PERIOD:
      return {0x53, false};
    case SDL_SCANCODE_HOME:
      return {0x47, true};
    case SDL_SCANCODE_UP:
      return {0x48, true};
    case SDL_SCANCODE_PAGEUP:
      return {0x49, true};
    case SDL_SCANCODE_LEFT:
      return {0x4B, true};
    case SDL_SCANCODE_RIGHT:
      return {0x4D, true};
    case SDL_SCANCODE_END:
      return {0x4F, true};
    case SDL_SCANCODE_DOWN:
      return {0x50, true};
    case SDL_SCANCODE_PAGEDOWN:
      return {0x51, true};
    case SDL_SCANCODE_INSERT:
      return {0x52, true};
    case SDL_SCANCODE_DELETE:
      return {0x53, true};
    default:
      return {0, false};
  }
}

// Rebuilds the whole byte from SDL's modifier state, on key down and key up alike, so a released
// modifier drops out without any tracking here.
void update_shift_flags(Uint16 mod) {
  uint8_t flags = 0;
  if (mod & KMOD_RSHIFT) flags |= keyboard::kShiftRight;
  if (mod & KMOD_LSHIFT) flags |= keyboard::kShiftLeft;
  if (mod & KMOD_CTRL) flags |= keyboard::kCtrl;
  if (mod & KMOD_ALT) flags |= keyboard::kAlt;
  if (mod & KMOD_NUM) flags |= keyboard::kNumLock;
  if (mod & KMOD_CAPS) flags |= keyboard::kCapsLock;
  keyboard::state().shift_flags = flags;
}

// Pushes a printable key whose text event never came, with the character translate gave it. Called
// before the next key and at the end of a batch, so a key is neither lost nor overtaken by a later
// one.
void flush_pending_text() {
  Window& w = win();
  if (w.text_pending) keyboard::push(w.pending);
  w.text_pending = false;
}

// Either queues a finished keystroke at once or parks a printable one for text_input. The break
// keys are tested first and return before any translation.
void key_down(const SDL_KeyboardEvent& e) {
  flush_pending_text();
  const Uint16 mod = e.keysym.mod;
  update_shift_flags(mod);
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  // Without Ctrl these keys do nothing at all.
  if (e.keysym.scancode == SDL_SCANCODE_PAUSE || e.keysym.scancode == SDL_SCANCODE_CANCEL) {
    if (ctrl) keyboard::host_break(true);
    return;
  }
  if (ctrl && e.keysym.scancode == SDL_SCANCODE_C) {
    keyboard::host_break(false);
    return;
  }
  const XtKey key = xt_key(e.keysym.scancode);
  if (key.scan == 0) return;
  keyboard::Modifiers mods;
  mods.shift = (mod & KMOD_SHIFT) != 0;
  mods.ctrl = ctrl;
  mods.alt = (mod & KMOD_ALT) != 0;
  mods.num_lock = (mod & KMOD_NUM) != 0;
  mods.caps_lock = (mod & KMOD_CAPS) != 0;
  keyboard::Keystroke stroke;
  if (!keyboard::translate(key.scan, mods, stroke, key.grey)) return;
  // Enter (13), keys with character 0 and Ctrl or Alt combinations do not wait, since their
  // character does not depend on the host's text event.
  const bool printable = stroke.character >= 32 && stroke.character != 127 && !mods.ctrl && !mods.alt;
  if (printable) {
    // The character comes from the host's text event (its layout); the scan code from here.
    win().pending = stroke;
    win().text_pending = true;
    return;
  }
  keyboard::push(stroke);
}

// Decodes the UTF-8 text and pushes one keystroke per character, all with the scan code of the
// waiting key. Text with no key waiting gets scan 0: an e acute alone becomes 0x0082.
void text_input(const char* utf8) {
  Window& w = win();
  const uint8_t scan = w.text_pending ? w.pending.scan : 0;
  w.text_pending = false;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p != 0) {
    // The top bits of the lead byte give the length, and the mask removes them. For C3 A9: C3 >> 5
    // is 6, so two bytes; C3 & 1F is 3, and 3 << 6 | 29 makes E9.
    int len = *p < 0x80 ? 1 : (*p >> 5) == 6 ? 2 : (*p >> 4) == 14 ? 3 : 4;
    char32_t cp = len == 1 ? *p : *p & (0xFF >> (len + 1));
    for (int k = 1; k < len && p[k] != 0; ++k) cp = cp << 6 | (p[k] & 0x3F);
    // Advances byte by byte and stops at the terminator, so a sequence cut short cannot carry p
    // past the end of the text.
    for (int k = 0; k < len && *p != 0; ++k) ++p;
    const uint8_t ch = cp < 0x80 ? static_cast<uint8_t>(cp) : cp437::from_unicode(cp);
    if (ch != 0) keyboard::push(keyboard::Keystroke{scan, ch});
  }
}

// Compares with the last mask queued, not the last one read, so a repeated state adds no entry
// that would cost the program a mouse read.
void queue_buttons(int mask) {
  Window& w = win();
  if (mask == w.queued_buttons) return;
  w.queued_buttons = mask;
  w.button_changes.push_back(mask);
  if (w.button_changes.size() > kMaxButtonChanges) {
    // The oldest mask still goes to the driver as it leaves the queue, so the changes keep their
    // order; it just no longer has a read of its own.
    mouse::host_buttons(w.button_changes.front());
    w.button_changes.pop_front();
  }
}

// One mouse read takes one button change.
void apply_button_change() {
  Window& w = win();
  if (w.button_changes.empty()) return;
  mouse::host_buttons(w.button_changes.front());
  w.button_changes.pop_front();
}

void handle(const SDL_Event& e) {
  Window& w = win();
  switch (e.type) {
    case SDL_QUIT:
      // There is no break: this relies on exit_process not returning, whether it ends the process
      // or throws while exits are trapped.
      platform::exit_process(0);
    case SDL_KEYDOWN:
      key_down(e.key);
      break;
    case SDL_KEYUP:
      update_shift_flags(e.key.keysym.mod);
      break;
    case SDL_TEXTINPUT:
      text_input(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      // Scales window pixels to frame pixels. With a 640 wide frame shown 960 wide, a move of 3
      // becomes 2.0; doubles keep the fractions of slow moves.
      mouse::host_motion(double(e.motion.xrel) * w.frame_w / std::max(1, w.shown.w),
                         double(e.motion.yrel) * w.frame_h / std::max(1, w.shown.h));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                      : e.button.button == SDL_BUTTON_RIGHT  ? 2
                      : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                             : 0;
      // Built on the newest queued mask, so left then right in one batch queues 1 and then 3. An
      // unlisted button has bit 0 and leaves the mask as it is, which queue_buttons ignores.
      const int mask = w.queued_buttons;
      queue_buttons(e.type == SDL_MOUSEBUTTONDOWN ? (mask | bit) : (mask & ~bit));
      break;
    }
    case SDL_WINDOWEVENT:
      // A release that happens over another window may not be reported here, so all buttons are
      // let go to keep none stuck down.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) queue_buttons(0);
      w.force = true;
      // Backdating makes the next pump redraw at once, and force gets that redraw past the
      // unchanged-picture test.
      w.last_refresh = -kRefreshIntervalUs;
      break;
    default:
      break;
  }
}

}  // namespace

int64_t now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - win().start).count();
}

// Returns true at once if the window is open. Each failure fills why and undoes what was set up,
// leaving open false, so that a later call can try again.
bool start(const std::string& title, std::string& why) {
  Window& w = win();
  if (w.open) return true;
  // Nearest-pixel scaling; SDL reads this when a texture is created, so it must be set before the
  // first refresh.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // Set before SDL starts, or SDL would turn interrupt and terminate signals into quit events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    why = SDL_GetError();
    return false;
  }
  // Finding no display, SDL falls back to a driver whose windows nobody sees; that one
  // only when asked for by name (tests, benchmarks).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && platform::option("SDL_VIDEODRIVER").empty()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    why = "SDL found no display";
    return false;
  }
  w.window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 960, 720, SDL_WINDOW_RESIZABLE);
  if (w.window != nullptr) {
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
    if (w.renderer == nullptr) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  }
  // Covers both failures, as a missing window leaves the renderer null too. The error text is
  // copied before the cleanup calls can replace it.
  if (w.renderer == nullptr) {
    why = SDL_GetError();
    if (w.window != nullptr) SDL_DestroyWindow(w.window);
    w.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_ShowCursor(SDL_DISABLE);
  // Enables the text events that printable keys wait for.
  SDL_StartTextInput();
  std::atexit(SDL_Quit);
  w.open = true;
  // Time zero moves to here, so the time SDL took to start is not counted.
  w.start = std::chrono::steady_clock::now();
  refresh_now();
  return true;
}

void refresh_now() {
  Window& w = win();
  if (!w.open) return;
  capture::Frame f = capture::compose(true);
  // Stamped even if nothing is drawn below, so an unchanged picture is composed again only after a
  // full interval.
  w.last_refresh = now_us();
  // An unchanged picture is not drawn again: a waiting program costs next to nothing.
  const capture::Frame& old = w.shown_frame;
  if (!w.force && f.width == old.width && f.height == old.height && f.border == old.border &&
      std::equal(f.palette, f.palette + 16, old.palette) && f.pixels == old.pixels)
    return;
  w.force = false;
  if (f.width != w.texture_w || f.height != w.texture_h || w.texture == nullptr) {
    if (w.texture != nullptr) SDL_DestroyTexture(w.texture);
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, f.width, f.height);
    w.texture_w = f.width;
    w.texture_h = f.height;
  }
  // Kept together with shown below: mouse motion is scaled by the ratio of the two.
  w.frame_w = f.width;
  w.frame_h = f.height;
  w.argb.resize(f.pixels.size());
  uint32_t rgb[16];
  // The alpha byte is set to opaque; masking each pixel with 15 keeps the index inside the table.
  for (int i = 0; i < 16; ++i) rgb[i] = 0xFF000000u | f.palette[i];
  for (size_t i = 0; i < f.pixels.size(); ++i) w.argb[i] = rgb[f.pixels[i] & 15];
  if (w.texture != nullptr) SDL_UpdateTexture(w.texture, nullptr, w.argb.data(), f.width * 4);
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(w.renderer, &out_w, &out_h);
  // The largest 4:3 area that fits; the rest is the border.
  int shown_w = out_w, shown_h = out_w * 3 / 4;
  // A 960 by 720 window is filled exactly. At 1000 by 600 the full width would need 750 rows, so
  // the height rules: 800 by 600, with 100 columns of border on each side.
  if (shown_h > out_h) {
    shown_h = out_h;
    shown_w = out_h * 4 / 3;
  }
  w.shown = SDL_Rect{(out_w - shown_w) / 2, (out_h - shown_h) / 2, std::max(1, shown_w), std::max(1, shown_h)};
  SDL_SetRenderDrawColor(w.renderer, static_cast<Uint8>(f.border >> 16), static_cast<Uint8>(f.border >> 8),
                         static_cast<Uint8>(f.border), 255);
  SDL_RenderClear(w.renderer);
  if (w.texture != nullptr) SDL_RenderCopy(w.renderer, w.texture, nullptr, &w.shown);
  SDL_RenderPresent(w.renderer);
  // Moved last, because the border colour and sizes are still read from f above; the next refresh
  // compares against it.
  w.shown_frame = std::move(f);
}

// Runs on each poll the program makes: takes in host events, then hands over a button change, then
// redraws, each only when due. In this order a mouse read can already see a click from the batch
// just taken.
void pump(Poll what) {
  Window& w = win();
  if (!w.open) return;
  const int64_t now = now_us();
  if (now - w.last_events >= kEventIntervalUs) {
    w.last_events = now;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    flush_pending_text();
  }
  // Other polls leave the queue alone, so a click cannot pass unseen while the program checks the
  // keyboard or clock.
  if (what == Poll::mouse) apply_button_change();
  if (now - w.last_refresh >= kRefreshIntervalUs) refresh_now();
}

// Sleeps until until_us or the first host event, whichever comes first; a moment already past
// returns without blocking.
void wait_for_events(int64_t until_us, bool picture_changed) {
  Window& w = win();
  if (!w.open) return;
  // The program waits: what it drew last is shown now, not a frame later.
  if (picture_changed) refresh_now();
  // Measured after the redraw, so drawing time shortens the wait. With 54001 left, the timeout is
  // 55 ms.
  const int64_t left = until_us - now_us();
  if (left <= 0) return;
  ++w.waits;
  SDL_Event e;
  // Rounded up, so that the wait ends after the moment, never just before it.
  if (SDL_WaitEventTimeout(&e, static_cast<int>((left + 999) / 1000)) != 0) {
    // The wait has already removed this event from SDL's queue, so it is handled before the rest
    // are drained.
    handle(e);
    while (SDL_PollEvent(&e)) handle(e);
    flush_pending_text();
  }
  // The queue was just emptied, so the next pump need not look again for a millisecond.
  w.last_events = now_us();
}

long waits() { return win().waits; }

}  // namespace backend::sdl
