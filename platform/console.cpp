/*
 * Keeps a text screen of kRows by kColumns cells and reads keys from standard input in the form a
 * PC program expects. Output passes through write, which updates the cells, the transcript, the
 * host terminal and, in headless runs, the log. Input passes from read_byte through next_key to
 * read_key or read_line; an extended key becomes 0 followed by a scan code that waits in the
 * pending queue. The terminal is raw only while a key or line is being read.
 */
#include "platform/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/runtime.h"
#include "platform/sound.h"

namespace console {
namespace {

struct ConsoleState {
  uint8_t screen[kRows * kColumns];
  int row = 0;
  int column = 0;
  std::string transcript;
  bool echo = true;
  ConsoleState() { std::memset(screen, ' ', sizeof screen); }
};

ConsoleState& state() {
  static ConsoleState s;
  return s;
}

void scroll(ConsoleState& s) {
  std::memmove(s.screen, s.screen + kColumns, (kRows - 1) * kColumns);
  std::memset(s.screen + (kRows - 1) * kColumns, ' ', kColumns);
  s.row = kRows - 1;
}

void put(ConsoleState& s, uint8_t c) {
  switch (c) {
    case '\n':
      s.column = 0;  // the C run time writes CR LF for a text-mode line end
      if (++s.row >= kRows) scroll(s);
      return;
    case '\r':
      s.column = 0;
      return;
    case '\b':
      if (s.column > 0) --s.column;
      return;
    case '\t':
      // Column 5 goes to 8; column 75 would go to 80 and is held at 79.
      s.column = (s.column / 8 + 1) * 8;
      if (s.column >= kColumns) s.column = kColumns - 1;
      return;
    case 7:
      sound::beep();
      return;
    default:
      break;
  }
  s.screen[s.row * kColumns + s.column] = c;
  // The wrap happens at once, so a character in the bottom right cell scrolls the screen before
  // the next one arrives.
  if (++s.column >= kColumns) {
    s.column = 0;
    if (++s.row >= kRows) scroll(s);
  }
}

}  // namespace

void write(const char* bytes, std::size_t length) {
  auto& s = state();
  std::string host;
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<uint8_t>(bytes[i]);
    put(s, c);
    s.transcript += static_cast<char>(c);
    if (c == 7) continue;  // a beep, not a glyph
    cp437::append_host(host, c);
  }
  if (s.echo && !host.empty()) {
    std::fwrite(host.data(), 1, host.size(), stdout);
    std::fflush(stdout);
  }
  // Headless runs keep what the program printed in their log, beside beeps and captures.
  if (!host.empty() && backend::kind() == backend::Kind::headless) headless::log_line("console " + host);
}

void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }

void print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring call uses up its argument list, so it gets a copy and the real formatting keeps
  // args.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    write(buffer.data(), static_cast<std::size_t>(n));
  }
  va_end(args);
}

const uint8_t* text_screen() { return state().screen; }
int cursor_row() { return state().row; }
int cursor_column() { return state().column; }
const std::string& transcript() { return state().transcript; }
void set_echo_to_host(bool on) { state().echo = on; }

void reset() {
  auto& s = state();
  const bool echo = s.echo;
  s = ConsoleState{};
  s.echo = echo;
}

}  // namespace console

// ---- Input ----

namespace console {
namespace {

struct InputState {
  std::deque<int> pending;  // scan codes of extended keys, bytes read ahead
  std::function<void()> key_hook;
  bool ended = false;
};

InputState& input() {
  static InputState s;
  return s;
}

// Raw mode for the duration of one read from a terminal.
class RawTerminal {
 public:
  RawTerminal() {
    active_ = ::isatty(0) && ::tcgetattr(0, &saved_) == 0;
    if (!active_) return;
    termios raw = saved_;
    // Without ISIG, Ctrl-C arrives as byte 3, which the readers turn into a break themselves;
    // without ICRNL, Enter arrives as 13 instead of a line feed.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(0, TCSANOW, &raw);
  }
  ~RawTerminal() { restore(); }
  // Clearing active_ makes a second call, such as the destructor's, do nothing.
  void restore() {
    if (active_) ::tcsetattr(0, TCSANOW, &saved_);
    active_ = false;
  }
  bool terminal() const { return active_; }

 private:
  termios saved_{};
  bool active_ = false;
};

// One byte; kEndOfInput at the end, -2 when timeout_ms passed without one.
int read_byte(int timeout_ms) {
  InputState& s = input();
  if (!s.pending.empty()) {
    const int b = s.pending.front();
    s.pending.pop_front();
    return b;
  }
  if (s.ended) return kEndOfInput;
  if (timeout_ms >= 0) {
    pollfd p{0, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return -2;
  }
  for (;;) {
    unsigned char c;
    const ssize_t n = ::read(0, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    // An end or a read error is remembered until reset_input, so later calls do not touch the
    // descriptor.
    s.ended = true;
    return kEndOfInput;
  }
}

// Scan code of the escape sequence after ESC, 0 for one the PC has no key for,
// -1 for a lone ESC.
int read_escape_sequence() {
  const int first = read_byte(30);
  if (first != '[' && first != 'O') {
    // ESC followed at once by x is two keys: x goes back to the queue and ESC is returned alone.
    if (first >= 0) input().pending.push_front(first);
    return -1;
  }
  std::string body;
  for (;;) {
    const int b = read_byte(30);
    if (b < 0) break;
    body += static_cast<char>(b);
    // ESC [ 1 5 ~ gives the body "15~" and scan code 0x3F. The exception for a leading [ keeps
    // sequences such as ESC [ [ A together, so their tail is not taken for typed text.
    if (b >= 0x40 && b <= 0x7E && !(b == '[' && body.size() == 1)) break;
  }
  static const struct {
    const char* body;
    int scan;
  } kKeys[] = {{"A", 0x48},   {"B", 0x50},   {"C", 0x4D},   {"D", 0x4B},   {"H", 0x47},   {"F", 0x4F},   {"1~", 0x47},
               {"4~", 0x4F},  {"2~", 0x52},  {"3~", 0x53},  {"5~", 0x49},  {"6~", 0x51},  {"P", 0x3B},   {"Q", 0x3C},
               {"R", 0x3D},   {"S", 0x3E},   {"11~", 0x3B}, {"12~", 0x3C}, {"13~", 0x3D}, {"14~", 0x3E}, {"15~", 0x3F},
               {"17~", 0x40}, {"18~", 0x41}, {"19~", 0x42}, {"20~", 0x43}, {"21~", 0x44}};
  for (const auto& key : kKeys)
    if (body == key.body) return key.scan;
  return 0;
}

// One key: bytes, 0 followed by a pending scan code, kEndOfInput. On a terminal in
// raw mode Ctrl-D is the end of input, as it would be in a cooked read.
int next_key(bool pipe_line_ends, bool terminal) {
  for (;;) {
    const int b = read_byte(-1);
    if (b == 4 && terminal) {
      input().ended = true;
      return kEndOfInput;
    }
    if (b == 27) {
      const int scan = read_escape_sequence();
      if (scan < 0) return 27;
      if (scan == 0) continue;
      // At the front, so the scan code is the next byte read. The codes in kKeys lie from 0x3B to
      // 0x53, clear of 3, 4, 10 and 27, so next_key passes them through unchanged.
      input().pending.push_front(scan);
      return 0;
    }
    if (b == '\n' && !pipe_line_ends) return 13;
    return b;
  }
}

void handle_break(RawTerminal& raw) {
  write("^C\n");
  // The terminal is put back before raise_break, in case control does not return here.
  raw.restore();
  platform::raise_break();
}

}  // namespace

int read_key() {
  RawTerminal raw;
  const int key = next_key(false, raw.terminal());
  if (key == 3) handle_break(raw);
  raw.restore();
  // Runs with the terminal already restored, once per call, so an extended key triggers it twice:
  // for the 0 and for the scan code.
  if (key != kEndOfInput && input().key_hook) input().key_hook();
  return key;
}

int read_line(char* buffer, int size) {
  RawTerminal raw;
  int length = 0;
  bool any = false;
  for (;;) {
    const int key = next_key(true, raw.terminal());
    if (key == kEndOfInput) {
      if (!any) return kEndOfInput;
      write("\n");
      break;
    }
    any = true;
    if (key == 0) {  // an extended key: no place in a line
      // Takes the scan code off the queue, or it would enter the line as a letter, 0x48 being H.
      read_byte(-1);
      continue;
    }
    if (key == 3) {
      handle_break(raw);
      continue;
    }
    if (key == '\n' || (key == '\r' && raw.terminal())) {
      write("\n");
      break;
    }
    if (key == '\r') continue;  // CR LF from a file
    if (key == 8 || key == 127) {
      if (length > 0) {
        --length;
        write("\b \b");
      }
      continue;
    }
    if (key < 32) continue;
    // One byte is kept for the terminator: size 4 takes three characters and drops the rest
    // without echo, while the loop reads on to the line end.
    if (length < size - 1) {
      buffer[length++] = static_cast<char>(key);
      const char echo = static_cast<char>(key);
      write(&echo, 1);
    }
  }
  if (size > 0) buffer[length] = '\0';
  return length;
}

void set_key_hook(std::function<void()> hook) { input().key_hook = std::move(hook); }

// Allows reading again after an end of input; the key hook stays installed.
void reset_input() {
  input().pending.clear();
  input().ended = false;
}

}  // namespace console
