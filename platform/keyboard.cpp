/*
 * Turns scan codes, characters and key names into BIOS-style keystrokes and serves them from a
 * ring buffer. Keystrokes enter by push; bios::bioskey and dos::getch take them out through
 * wait_key, which polls the backend until one is there. The modifier rules sit in translate, and
 * key_by_name goes through it, so a named key gets the same codes as one given by scan code. Both
 * interfaces share one static state: the buffer, a pending break and the scan code that getch
 * still owes.
 */
#include "platform/keyboard.h"

#include <cctype>
#include <cstring>

#include "platform/backend.h"
#include "platform/runtime.h"

namespace keyboard {
namespace {

// Characters of the main keys by XT scan code: plain, shifted, with Ctrl (0: none).
struct MainKey {
  uint8_t plain, shifted, ctrl;
};

MainKey main_key(uint8_t scan) {
  static const MainKey digits[12] = {{'1', '!', 0}, {'2', '@', 0},    {'3', '#', 0},    {'4', '$', 0},
                                     {'5', '%', 0}, {'6', '^', 0x1E}, {'7', '&', 0},    {'8', '*', 0},
                                     {'9', '(', 0}, {'0', ')', 0},    {'-', '_', 0x1F}, {'=', '+', 0}};
  if (scan >= 0x02 && scan <= 0x0D) return digits[scan - 0x02];
  switch (scan) {
    case 0x01:
      return {27, 27, 27};
    case 0x0E:
      return {8, 8, 127};
    case 0x0F:
      return {9, 0, 0};
    case 0x1A:
      return {'[', '{', 0x1B};
    case 0x1B:
      return {']', '}', 0x1D};
    case 0x1C:
      return {13, 13, 10};
    case 0x27:
      return {';', ':', 0};
    case 0x28:
      return {'\'', '"', 0};
    case 0x29:
      return {'`', '~', 0};
    case 0x2B:
      return {'\\', '|', 0x1C};
    case 0x33:
      return {',', '<', 0};
    case 0x34:
      return {'.', '>', 0};
    case 0x35:
      return {'/', '?', 0};
    case 0x37:
      return {'*', '*', 0};
    case 0x39:
      return {' ', ' ', ' '};
    case 0x4A:
      return {'-', '-', 0};
    case 0x4E:
      return {'+', '+', 0};
    default:
      return {0, 0, 0};
  }
}

// Letters of the US layout by scan code row.
const char kLetterRow1[] = "qwertyuiop";  // 0x10..0x19
const char kLetterRow2[] = "asdfghjkl";   // 0x1E..0x26
const char kLetterRow3[] = "zxcvbnm";     // 0x2C..0x32

char letter_of(uint8_t scan) {
  if (scan >= 0x10 && scan <= 0x19) return kLetterRow1[scan - 0x10];
  if (scan >= 0x1E && scan <= 0x26) return kLetterRow2[scan - 0x1E];
  if (scan >= 0x2C && scan <= 0x32) return kLetterRow3[scan - 0x2C];
  return 0;
}

// 0x4A and 0x4E, the pad's minus and plus, type the same character with or without Num Lock, so
// they go through main_key instead.
bool is_cursor_pad(uint8_t scan) { return scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4E; }

// Ctrl with a cursor key (the BIOS's extended codes; 0 where it has none).
uint8_t ctrl_cursor_scan(uint8_t scan) {
  switch (scan) {
    case 0x47:
      return 0x77;
    case 0x49:
      return 0x84;
    case 0x4B:
      return 0x73;
    case 0x4D:
      return 0x74;
    case 0x4F:
      return 0x75;
    case 0x51:
      return 0x76;
    default:
      return 0;
  }
}

// A break seen since the last keyboard call reaches the program's handler now.
void deliver_break() {
  auto& s = state();
  if (!s.break_pending) return;
  // Cleared before the call, so that a handler that reads keys itself does not have the same break
  // delivered again.
  s.break_pending = false;
  platform::raise_break();
}

// One look at the buffer: every status, peek and wait goes through here.
bool check() {
  // The poll may bring in keys or a break, and the break's handler may change the buffer, so the
  // count comes after both. The backend then hears the result: an empty check lets the next
  // scripted key in.
  backend::pump(backend::Poll::keyboard);
  deliver_break();
  const bool found = count() > 0;
  backend::poll_result(found);
  return found;
}

Keystroke pop() {
  auto& s = state();
  const Keystroke k = s.buffer[s.head];
  s.head = (s.head + 1) % (kBufferKeys + 1);
  return k;
}

Keystroke wait_key() {
  while (!check()) {
  }
  return pop();
}

}  // namespace

KeyboardState& state() {
  static KeyboardState s;
  return s;
}

void reset() { state() = KeyboardState{}; }

bool push(Keystroke key) {
  auto& s = state();
  // One slot stays free, so that head == tail means empty and never full. A key that finds the
  // buffer full is dropped.
  const int next = (s.tail + 1) % (kBufferKeys + 1);
  if (next == s.head) return false;
  s.buffer[s.tail] = key;
  s.tail = next;
  backend::note_activity();
  return true;
}

int count() {
  const auto& s = state();
  // Adding the size keeps the difference from going negative once tail has wrapped: with 16 slots,
  // head 14 and tail 2 it is (2 - 14 + 16) % 16 = 4.
  return (s.tail - s.head + kBufferKeys + 1) % (kBufferKeys + 1);
}

// held_scan is untouched, so the second half of a key that getch has begun still comes.
void flush() { state().head = state().tail; }

void host_break(bool ctrl_break) {
  if (ctrl_break) flush();
  state().break_pending = true;
}

bool translate(uint8_t scan, const Modifiers& mods, Keystroke& out, bool grey) {
  // A path that returns true without setting a character yields an extended key. out is
  // overwritten even when the result is false.
  out = Keystroke{scan, 0};
  // Modified function keys have scan codes of their own, and Alt wins over Ctrl, Ctrl over Shift:
  // F1 (0x3B) becomes 0x68, 0x5E or 0x54.
  if (scan >= 0x3B && scan <= 0x44) {  // F1..F10
    if (mods.alt)
      out.scan = static_cast<uint8_t>(scan + 0x2D);
    else if (mods.ctrl)
      out.scan = static_cast<uint8_t>(scan + 0x23);
    else if (mods.shift)
      out.scan = static_cast<uint8_t>(scan + 0x19);
    return true;
  }
  if (is_cursor_pad(scan)) {
    // Shift reverses Num Lock while it is held: 0x47 types '7' with Num Lock on, but with Shift as
    // well it is Home.
    const bool digits = !grey && (mods.num_lock != mods.shift) && !mods.ctrl && !mods.alt;
    if (digits) {
      static const char pad[] = "789-456+1230.";
      out.character = static_cast<uint8_t>(pad[scan - 0x47]);
      return true;
    }
    if (scan == scan::Keypad5) return false;
    if (mods.alt) return false;
    if (mods.ctrl) {
      out.scan = ctrl_cursor_scan(scan);
      return out.scan != 0;
    }
    return true;
  }
  if (const char letter = letter_of(scan)) {
    if (mods.alt) return true;
    if (mods.ctrl) {
      out.character = static_cast<uint8_t>(letter - 'a' + 1);
      return true;
    }
    const bool upper = mods.shift != mods.caps_lock;
    out.character = static_cast<uint8_t>(upper ? std::toupper(letter) : letter);
    return true;
  }
  const MainKey key = main_key(scan);
  if (key.plain == 0) return false;
  if (mods.alt) {
    if (scan >= 0x02 && scan <= 0x0D) {
      out.scan = static_cast<uint8_t>(scan + 0x76);
      return true;
    }
    return false;
  }
  if (scan == scan::Tab) {
    if (mods.ctrl) return false;
    // Shift-Tab has no character, so getch returns 0 and then 0x0F.
    out.character = mods.shift ? 0 : 9;
    return true;
  }
  if (mods.ctrl) {
    // A 0 in the table means no Ctrl code and is refused below; here 0 is the real result.
    if (scan == 0x03) {  // Ctrl-2 is the NUL character
      out.character = 0;
      return true;
    }
    out.character = key.ctrl;
    return key.ctrl != 0;
  }
  out.character = mods.shift ? key.shifted : key.plain;
  return true;
}

bool key_for_character(uint8_t c, uint8_t& scan_out, bool& shift) {
  // Tab's shifted entry is 0 and would otherwise match.
  if (c == 0) return false;
  // The lowest scan code wins: '*' is found as Shift with 0x09, not as the pad's 0x37.
  for (uint8_t scan = 0x01; scan <= 0x39; ++scan) {
    if (const char letter = letter_of(scan)) {
      if (c == letter || c == std::toupper(letter)) {
        scan_out = scan;
        shift = c != letter;
        return true;
      }
      continue;
    }
    const MainKey key = main_key(scan);
    if (key.plain == 0) continue;
    if (c == key.plain || c == key.shifted) {
      scan_out = scan;
      shift = c != key.plain;
      return true;
    }
  }
  return false;
}

bool key_by_name(std::string_view name, bool num_lock, Keystroke& out, bool& break_key) {
  break_key = false;
  Modifiers mods;
  mods.num_lock = num_lock;
  for (;;) {
    auto strip = [&](std::string_view prefix) {
      // The name must be longer than the prefix, so that a key is left to look up: "Ctrl--" is
      // Ctrl with the minus key.
      if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
        name.remove_prefix(prefix.size());
        return true;
      }
      return false;
    };
    if (strip("Shift-"))
      mods.shift = true;
    else if (strip("Ctrl-"))
      mods.ctrl = true;
    else if (strip("Alt-"))
      mods.alt = true;
    else
      break;
  }
  // A break leaves out unset, so callers must look at break_key before they use it.
  if (mods.ctrl && !mods.alt && (name == "Break" || name == "C" || name == "c")) {
    break_key = true;
    return true;
  }
  // Keys marked grey stay cursor keys under Num Lock: Home and KP7 share scan code 0x47, but KP7
  // then types '7'.
  struct Named {
    const char* name;
    uint8_t scan;
    bool grey;
  };
  // clang-format off
  static const Named named[] = {
      {"Esc", 0x01, false},   {"Backspace", 0x0E, false}, {"Tab", 0x0F, false},
      {"Enter", 0x1C, false}, {"Space", 0x39, false},     {"Home", 0x47, true},
      {"Up", 0x48, true},     {"PgUp", 0x49, true},       {"Left", 0x4B, true},
      {"Right", 0x4D, true},  {"End", 0x4F, true},        {"Down", 0x50, true},
      {"PgDn", 0x51, true},   {"Ins", 0x52, true},        {"Del", 0x53, true},
      {"KP7", 0x47, false},   {"KP8", 0x48, false},       {"KP9", 0x49, false},
      {"KP-", 0x4A, false},   {"KP4", 0x4B, false},       {"KP5", 0x4C, false},
      // clang-format on
      {"KP6", 0x4D, false},
      {"KP+", 0x4E, false},
      {"KP1", 0x4F, false},
      {"KP2", 0x50, false},
      {"KP3", 0x51, false},
      {"KP0", 0x52, false},
      {"KP.", 0x53, false},
      {"KP*", 0x37, false},
      {"F11", 0x57, false},
      {"F12", 0x58, false},
  };
  for (const auto& n : named) {
    if (name == n.name) return translate(n.scan, mods, out, n.grey);
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && std::isdigit(name[1])) {
    const int f = std::atoi(std::string(name.substr(1)).c_str());
    if (f >= 1 && f <= 10) return translate(static_cast<uint8_t>(0x3A + f), mods, out, false);
    return false;
  }
  if (name.size() == 1) {
    uint8_t scan = 0;
    bool shift = false;
    if (!key_for_character(static_cast<uint8_t>(name[0]), scan, shift)) return false;
    // The character may need Shift by itself: '!' gives scan code 0x02 with Shift, which translate
    // turns back into '!'.
    mods.shift = mods.shift || shift;
    return translate(scan, mods, out, false);
  }
  return false;
}

}  // namespace keyboard

namespace bios {

int bioskey(int cmd) {
  using namespace keyboard;
  switch (cmd) {
    case 0:
      return wait_key().word();
    case 1:
      return check() ? state().buffer[state().head].word() : 0;
    case 2:
      backend::pump(backend::Poll::keyboard);
      return state().shift_flags;
    default:
      return 0;
  }
}

}  // namespace bios

namespace dos {

int getch() {
  using namespace keyboard;
  auto& s = state();
  if (s.held_scan >= 0) {
    const int held = s.held_scan;
    s.held_scan = -1;
    return held;
  }
  const Keystroke k = wait_key();
  // A key without a character takes two calls: F1 returns 0 now and 0x3B on the next call, which
  // takes it from held_scan without a poll. -1 means that nothing is held.
  if (k.character == 0) s.held_scan = k.scan;
  return k.character;
}

int kbhit() {
  using namespace keyboard;
  // The held half counts as a waiting key even when the buffer is empty. The backend is still
  // polled, so a loop around kbhit keeps it running.
  if (state().held_scan >= 0) {
    backend::pump(backend::Poll::keyboard);
    backend::poll_result(true);
    return 1;
  }
  return check() ? 1 : 0;
}

}  // namespace dos
