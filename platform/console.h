// The console: everything a program writes to standard output goes through here.
// Output is CP437; it reaches the terminal as UTF-8 at once and is also kept on the
// 80x25 text screen that the window shows while no graphics mode is up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace console {

constexpr int kColumns = 80;
constexpr int kRows = 25;

void write(const char* bytes, std::size_t length);
void write(const std::string& bytes);
// printf-style formatting into the console.
void print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text screen: kRows x kColumns CP437 cells, row-major, and the cursor.
const uint8_t* text_screen();
int cursor_row();
int cursor_column();

// Everything written since the last reset, as CP437 bytes (tests read it).
const std::string& transcript();

// Whether output is also copied to the host's standard output (on by default).
void set_echo_to_host(bool on);

// Blank screen, cursor home, empty transcript.
void reset();

// ---- Input from standard input: raw mode while a key or line is read from a
// terminal, plain reads from a pipe or file (so that tests can feed it). ----

constexpr int kEndOfInput = -1;

// One key without echo, as DOS gives it: Enter is 13, an extended key (arrows,
// function keys) comes as 0 and then its scan code. Ctrl-C echoes "^C" and calls
// platform::raise_break(); when that returns, the key is 3. kEndOfInput at the end.
int read_key();
// One line with echo and Backspace editing. At most size - 1 characters are kept
// (further ones are dropped); the line end is not stored. Returns the length, or
// kEndOfInput when the input ended before anything was typed. Ctrl-C as read_key.
int read_line(char* buffer, int size);
// Called after every key read_key returns (the drive layer changes media by script).
void set_key_hook(std::function<void()> hook);
// Forget keys read ahead (tests starting fresh).
void reset_input();

}  // namespace console
