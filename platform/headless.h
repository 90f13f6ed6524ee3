// The headless backend: no window, a virtual clock, scripted input (from the file named
// by MORVA_SCRIPT, or pushed by in-process tests) and PNG captures. See README.md for the
// script language.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace headless {

// Exit codes of a run that ends by itself.
constexpr int kExitScriptExhausted = 97;  // the script is done and the program waits
constexpr int kExitTimeLimit = 98;        // MORVA_TIME_LIMIT virtual seconds passed
constexpr int kExitScriptError = 99;      // the script cannot be read or parsed

// Replaces the script by this text; false with a message naming the line on an error.
bool load_script_text(std::string_view text, std::string* error = nullptr);
bool load_script_file(const std::string& path, std::string* error = nullptr);

// Events from in-process tests, delivered like scripted ones.
void push_key(keyboard::Keystroke key);
void push_break(bool ctrl_break);
void mouse_move(int x, int y);
void mouse_buttons(int mask);

// The virtual clock, in microseconds since start.
int64_t now_us();
void advance_us(int64_t us);
void advance_ticks(long ticks);
// Virtual time each poll takes (MORVA_QUANTUM_US, default 100).
int64_t quantum_us();

// Where the run's last picture goes when it ends by itself (MORVA_CAPTURE; else the script
// path with ".png" added; empty: none).
std::string final_capture_path();

// Appends a line to the run log (MORVA_LOG), if there is one.
void log_line(const std::string& line);

// The headless state back to the start: no script, clock at 0.
void reset();
// A fresh in-process session: the headless backend chosen and everything of the input,
// time and video services as at program start (tests call it in their set-up).
void fresh_session();

// Called by the backend.
void start();
void pump(int what);                // backend::Poll as int
void keyboard_checked(bool found);  // after a keyboard poll
void on_idle(bool waiting_for_input);
int64_t start_wall_seconds();

}  // namespace headless
