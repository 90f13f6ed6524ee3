#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/cp437.h"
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
    if (c < 32 || c == 127)
      host += static_cast<char>(c);
    else
      cp437::append_utf8(host, cp437::to_unicode(c));
  }
  if (s.echo && !host.empty()) {
    std::fwrite(host.data(), 1, host.size(), stdout);
    std::fflush(stdout);
  }
}

void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }

void print(const char* format, ...) {
  va_list args;
  va_start(args, format);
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
