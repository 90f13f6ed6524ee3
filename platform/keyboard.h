// The keyboard: the BIOS type-ahead buffer of (scan code, character) pairs, read through
// the BIOS (bios::bioskey) or through DOS (dos::getch, dos::kbhit), and the translation
// of PC keys (XT scan-code set, US layout) with their shift states into keystrokes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace keyboard {

// The BIOS buffer holds 15 keystrokes; a key typed into a full buffer is lost.
constexpr int kBufferKeys = 15;

struct Keystroke {
  uint8_t scan = 0;
  uint8_t character = 0;
  uint16_t word() const { return static_cast<uint16_t>(scan << 8 | character); }
};

// Shift and lock states of a key press.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool num_lock = false;
  bool caps_lock = false;
};

// BIOS shift-state byte (INT 16h fn 02h) bits.
constexpr uint8_t kShiftRight = 0x01, kShiftLeft = 0x02, kCtrl = 0x04, kAlt = 0x08, kNumLock = 0x20, kCapsLock = 0x40;

struct KeyboardState {
  Keystroke buffer[kBufferKeys + 1] = {};  // ring: head == tail means empty
  int head = 0;
  int tail = 0;
  int held_scan = -1;  // scan code DOS holds after returning 0 for an extended key
  uint8_t shift_flags = kNumLock;
  bool break_pending = false;  // Ctrl-C / Ctrl-Break seen, delivered at the next call
};

KeyboardState& state();
void reset();

// Puts a keystroke into the buffer; false when the buffer is full.
bool push(Keystroke key);
int count();
// Removes everything waiting in the buffer (not DOS's held scan code).
void flush();

// The keystroke the BIOS stores for a PC key (XT scan code) with these modifiers; grey
// marks the separate cursor keys, which NumLock does not turn into digits. Returns false
// for keys that store nothing (shift keys, F11/F12 on the compatible read, keypad 5
// without NumLock...).
bool translate(uint8_t scan, const Modifiers& mods, Keystroke& out, bool grey = false);
// The US-layout key and shift that type a character; false when no key does.
bool key_for_character(uint8_t character, uint8_t& scan, bool& shift);
// A key by name ("Enter", "F1", "Up", "KP7", "Ctrl-C", "Alt-X", "a"...). Ctrl-C and
// Ctrl-Break give break_key = true instead of a keystroke.
bool key_by_name(std::string_view name, bool num_lock, Keystroke& out, bool& break_key);

// Ctrl-C or Ctrl-Break from the host: Ctrl-Break empties the buffer, as DOS does; the
// break reaches platform::raise_break() at the next keyboard call.
void host_break(bool ctrl_break);

// Scan codes of the XT set that the programs look for.
namespace scan {
constexpr uint8_t Esc = 0x01, Backspace = 0x0E, Tab = 0x0F, Enter = 0x1C, Space = 0x39, C = 0x2E, F1 = 0x3B, F10 = 0x44,
                  NumLock = 0x45, Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Keypad5 = 0x4C, Right = 0x4D,
                  End = 0x4F, Down = 0x50, PgDn = 0x51, Ins = 0x52, Del = 0x53, F11 = 0x57, F12 = 0x58;
}

}  // namespace keyboard

namespace bios {
// INT 16h through the Turbo C name: cmd 0 waits for and removes a keystroke (scan << 8 |
// character); cmd 1 answers the waiting keystroke without removing it, 0 when none;
// cmd 2 answers the shift-state byte.
int bioskey(int cmd);
}  // namespace bios

namespace dos {
// DOS console read without echo: one byte; an extended key gives 0, then its scan code
// on the next call (held by DOS: a BIOS read or flush does not remove it).
int getch();
// DOS key-waiting test: true when a byte is available, held scan code included.
int kbhit();
}  // namespace dos
