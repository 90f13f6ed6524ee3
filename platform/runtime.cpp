/*
 * Reads options from the environment and keeps the exit routines, break handler and trapping flag
 * in one process-wide state. A break goes to the handler or, without one, to exit_process, which
 * runs the routines and then throws or ends the process.
 */
#include "platform/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

struct RuntimeState {
  std::vector<std::function<void()>> exit_routines;
  std::function<void()> break_handler;
  bool trap_exit = false;
};

RuntimeState& state() {
  static RuntimeState s;
  return s;
}

}  // namespace

std::string option(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  return value;
}

long option_number(const char* name, long fallback) {
  const std::string text = option(name);
  if (text.empty()) return fallback;
  char* end = nullptr;
  // Base 0 also accepts 0x and octal forms; trailing text, as in "12x", gives the fallback.
  const long value = std::strtol(text.c_str(), &end, 0);
  return (end != nullptr && *end == '\0') ? value : fallback;
}

void register_exit_routine(std::function<void()> routine) { state().exit_routines.push_back(std::move(routine)); }

void set_exit_trapping(bool on) { state().trap_exit = on; }

void exit_process(int code) {
  auto& routines = state().exit_routines;
  while (!routines.empty()) {
    // Removed before it runs, so a routine that itself calls exit_process is not run again.
    auto routine = std::move(routines.back());
    routines.pop_back();
    routine();
  }
  std::fflush(stdout);
  if (state().trap_exit) throw ProcessExit{code};
  std::exit(code);
}

void set_break_handler(std::function<void()> handler) { state().break_handler = std::move(handler); }

void raise_break() {
  if (state().break_handler) {
    state().break_handler();
    return;
  }
  exit_process(130);
}

// Exit trapping stays as it was.
void reset_runtime() {
  state().exit_routines.clear();
  state().break_handler = nullptr;
}

}  // namespace platform
