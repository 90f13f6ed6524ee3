// Process-level services the DOS run time gave the programs: exit with registered
// routines, the Ctrl-Break hook, and the layer's options (environment variables only).
#pragma once
#include <functional>
#include <string>

namespace platform {

// Value of an option variable ("MORVA_..."), or fallback when unset or empty.
std::string option(const char* name, const std::string& fallback = "");
long option_number(const char* name, long fallback);

// Routines run by exit_process in reverse order of registration (like atexit).
void register_exit_routine(std::function<void()> routine);

// Thrown instead of ending the process while exit trapping is on (in-process tests).
struct ProcessExit {
  int code;
};

// In-process tests turn this on so that a program's exit can be observed.
void set_exit_trapping(bool on);

// Runs the registered routines (each once), then ends the process with code,
// or throws ProcessExit when trapping is on.
[[noreturn]] void exit_process(int code);

// Ctrl-C / Ctrl-Break: the program's handler, called synchronously from the layer's
// input routines. Without a handler the process ends with code 130 as DOS would abort.
void set_break_handler(std::function<void()> handler);
void raise_break();

// Forget registered exit routines and the break handler (tests starting fresh).
void reset_runtime();

}  // namespace platform
