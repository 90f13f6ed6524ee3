// The console: everything a program writes to standard output goes through here.
// Output is CP437; it reaches the terminal as UTF-8 at once and is also kept on the
// 80x25 text screen that the window shows while no graphics mode is up.
#pragma once
#include <cstddef>
#include <cstdint>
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

}  // namespace console
