#include "platform/headless.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/backend.h"
#include "platform/bios_video.h"
#include "platform/capture.h"
#include "platform/cp437.h"
#include "platform/mouse.h"
#include "platform/runtime.h"
#include "platform/timer.h"

namespace headless {
namespace {

enum class Op { key, numlock, move, buttons_down, buttons_up, wait, idle, capture };

struct Command {
  Op op = Op::idle;
  std::vector<keyboard::Keystroke> keys;
  bool break_key = false;
  bool ctrl_break = false;
  int x = 0, y = 0;
  int mask = 0;
  long ticks = 0;
  bool flag = false;  // numlock on; capture with the pointer
  std::string text;
  int line = 0;
};

struct PendingKey {
  keyboard::Keystroke key;
  bool is_break = false;
  bool ctrl_break = false;
};

struct MouseEvent {
  bool is_move = false;
  int x = 0, y = 0;
  int mask = 0;
};

enum class Barrier { none, until, idle };

struct HeadlessState {
  bool started = false;
  int64_t now = 0;
  int64_t quantum = 100;
  int64_t time_limit_us = 3600LL * 1000000;
  int64_t wall_start = 946684800;  // 2000-01-01, so runs repeat exactly
  std::vector<Command> commands;
  size_t next = 0;
  Barrier barrier = Barrier::none;
  int64_t until = 0;
  int idle_stalls = 0;
  bool num_lock = true;
  std::deque<PendingKey> keys;
  bool empty_check_seen = false;
  std::deque<MouseEvent> mouse_events;
  int buttons = 0;
  std::string script_path;
  std::string log_path;
  bool ended = false;
};

HeadlessState& st() {
  static HeadlessState s;
  return s;
}

bool parse_button(const std::string& word, int& mask) {
  if (word.empty() || word == "left") mask = 1;
  else if (word == "right") mask = 2;
  else if (word == "middle") mask = 4;
  else return false;
  return true;
}

bool parse_line(const std::string& raw, int number, std::vector<Command>& out, std::string& why) {
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line[start] == '#') return true;
  std::istringstream in(line.substr(start));
  std::string verb;
  in >> verb;
  Command c;
  c.line = number;
  std::string rest;
  if (verb == "type") {
    // The text is everything after one blank, kept as it stands.
    const size_t at = line.find("type", start) + 4;
    rest = at < line.size() ? line.substr(at + 1) : "";
    c.op = Op::key;
    std::vector<char32_t> points;
    for (size_t i = 0; i < rest.size();) {
      const auto b = static_cast<unsigned char>(rest[i]);
      int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
      if (len == 0 || i + len > rest.size()) {
        why = "bad UTF-8 in the text";
        return false;
      }
      char32_t cp = len == 1 ? b : b & (0xFF >> (len + 1));
      for (int k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(rest[i + k]) & 0x3F);
      i += len;
      const uint8_t ch = cp < 0x80 ? static_cast<uint8_t>(cp) : cp437::from_unicode(cp);
      if (ch == 0) {
        why = "a character the PC cannot type";
        return false;
      }
      keyboard::Keystroke k{0, ch};
      bool shift = false;
      keyboard::key_for_character(ch, k.scan, shift);
      c.keys.push_back(k);
    }
    out.push_back(c);
    return true;
  }
  if (verb == "key") {
    std::string name;
    bool any = false;
    while (in >> name) {
      any = true;
      Command k;
      k.line = number;
      k.op = Op::key;
      keyboard::Keystroke stroke;
      bool is_break = false;
      // NumLock of the moment of parsing: the script's own numlock lines come first.
      bool num_lock = true;
      for (auto it = out.rbegin(); it != out.rend(); ++it)
        if (it->op == Op::numlock) {
          num_lock = it->flag;
          break;
        }
      if (!keyboard::key_by_name(name, num_lock, stroke, is_break)) {
        why = "unknown key " + name;
        return false;
      }
      k.break_key = is_break;
      k.ctrl_break = is_break && name.find("Break") != std::string::npos;
      if (!is_break) k.keys.push_back(stroke);
      out.push_back(k);
    }
    if (!any) why = "key needs a name";
    return any;
  }
  if (verb == "numlock") {
    in >> rest;
    if (rest != "on" && rest != "off") {
      why = "numlock on or off";
      return false;
    }
    c.op = Op::numlock;
    c.flag = rest == "on";
    out.push_back(c);
    return true;
  }
  if (verb == "move" || verb == "click") {
    int x = 0, y = 0;
    const bool has_position = static_cast<bool>(in >> x >> y);
    if (verb == "move" && !has_position) {
      why = "move needs x and y";
      return false;
    }
    if (has_position) {
      c.op = Op::move;
      c.x = x;
      c.y = y;
      out.push_back(c);
    }
    if (verb == "click") {
      in.clear();
      std::string word;
      in >> word;
      Command d;
      d.line = number;
      if (!parse_button(word, d.mask)) {
        why = "unknown button " + word;
        return false;
      }
      d.op = Op::buttons_down;
      out.push_back(d);
      d.op = Op::buttons_up;
      out.push_back(d);
    }
    return true;
  }
  if (verb == "down" || verb == "up") {
    std::string word;
    in >> word;
    if (!parse_button(word, c.mask)) {
      why = "unknown button " + word;
      return false;
    }
    c.op = verb == "down" ? Op::buttons_down : Op::buttons_up;
    out.push_back(c);
    return true;
  }
  if (verb == "wait") {
    if (!(in >> c.ticks) || c.ticks < 0) {
      why = "wait needs a number of ticks";
      return false;
    }
    c.op = Op::wait;
    out.push_back(c);
    return true;
  }
  if (verb == "idle") {
    c.op = Op::idle;
    out.push_back(c);
    return true;
  }
  if (verb == "capture") {
    if (!(in >> c.text)) {
      why = "capture needs a file name";
      return false;
    }
    std::string option;
    in >> option;
    c.flag = option != "nopointer";
    c.op = Op::capture;
    out.push_back(c);
    return true;
  }
  why = "unknown command " + verb;
  return false;
}

void end_run(int code, const char* why) {
  HeadlessState& s = st();
  if (!s.ended) {
    s.ended = true;
    const std::string path = final_capture_path();
    std::string error;
    if (!path.empty() && !capture::capture_png(path, true, &error)) log_line("capture failed: " + error);
    char text[96];
    std::snprintf(text, sizeof text, "end at tick %ld: %s (exit %d)", dos::ticks_in_us(s.now), why, code);
    log_line(text);
  }
  platform::exit_process(code);
}

void run_commands() {
  HeadlessState& s = st();
  if (s.barrier == Barrier::until && s.now >= s.until) s.barrier = Barrier::none;
  while (s.barrier == Barrier::none && s.next < s.commands.size()) {
    const Command& c = s.commands[s.next++];
    switch (c.op) {
      case Op::key:
        if (c.break_key) s.keys.push_back(PendingKey{{}, true, c.ctrl_break});
        for (const auto& k : c.keys) s.keys.push_back(PendingKey{k, false, false});
        break;
      case Op::numlock:
        s.num_lock = c.flag;
        break;
      case Op::move:
        s.mouse_events.push_back(MouseEvent{true, c.x, c.y, 0});
        break;
      case Op::buttons_down:
        s.buttons |= c.mask;
        s.mouse_events.push_back(MouseEvent{false, 0, 0, s.buttons});
        break;
      case Op::buttons_up:
        s.buttons &= ~c.mask;
        s.mouse_events.push_back(MouseEvent{false, 0, 0, s.buttons});
        break;
      case Op::wait:
        s.barrier = Barrier::until;
        s.until = s.now + dos::us_of_tick(dos::ticks_in_us(s.now) + c.ticks) -
                  dos::us_of_tick(dos::ticks_in_us(s.now));
        if (s.until <= s.now) s.barrier = Barrier::none;
        break;
      case Op::idle:
        s.barrier = Barrier::idle;
        s.idle_stalls = 0;
        break;
      case Op::capture: {
        std::string error;
        if (!capture::capture_png(c.text, c.flag, &error)) log_line("capture failed: " + error);
        else log_line("capture " + c.text);
        break;
      }
    }
  }
}

void apply_mouse_events() {
  HeadlessState& s = st();
  while (!s.mouse_events.empty()) {
    const MouseEvent e = s.mouse_events.front();
    s.mouse_events.pop_front();
    if (e.is_move) {
      mouse::host_move_to(e.x, e.y);
      continue;
    }
    mouse::host_buttons(e.mask);
    break;  // one button change per read, so the program sees every press
  }
}

}  // namespace

bool load_script_text(std::string_view text, std::string* error) {
  std::vector<Command> commands;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string why;
    if (!parse_line(line, number, commands, why)) {
      if (error != nullptr) *error = "script line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  HeadlessState& s = st();
  s.commands = std::move(commands);
  s.next = 0;
  s.barrier = Barrier::none;
  s.ended = false;  // a new script starts a new run
  return true;
}

bool load_script_file(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (error != nullptr) *error = path + ": cannot open the script";
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (!load_script_text(text.str(), error)) {
    if (error != nullptr) *error = path + ": " + *error;
    return false;
  }
  st().script_path = path;
  return true;
}

void push_key(keyboard::Keystroke key) { st().keys.push_back(PendingKey{key, false, false}); }
void push_break(bool ctrl_break) { st().keys.push_back(PendingKey{{}, true, ctrl_break}); }

void mouse_move(int x, int y) { st().mouse_events.push_back(MouseEvent{true, x, y, 0}); }
void mouse_buttons(int mask) { st().mouse_events.push_back(MouseEvent{false, 0, 0, mask}); }

int64_t now_us() { return st().now; }
void advance_us(int64_t us) {
  if (us > 0) st().now += us;
}
void advance_ticks(long ticks) {
  const long at = dos::ticks_in_us(st().now);
  const int64_t target = dos::us_of_tick(at + ticks);
  if (target > st().now) st().now = target;
}
int64_t quantum_us() { return st().quantum; }

std::string final_capture_path() {
  const std::string path = platform::option("MORVA_CAPTURE");
  if (!path.empty()) return path;
  return st().script_path.empty() ? "" : st().script_path + ".png";
}

void log_line(const std::string& line) {
  // Output printed before the first poll (a start-up failure) is logged too.
  const std::string path = st().log_path.empty() ? platform::option("MORVA_LOG") : st().log_path;
  if (path.empty()) return;
  if (FILE* f = std::fopen(path.c_str(), "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

void reset() { st() = HeadlessState{}; }

void fresh_session() {
  reset();
  backend::use(backend::Kind::headless);
  backend::reset();
  keyboard::reset();
  mouse::reset_state();
  bios::reset_video();
}

int64_t start_wall_seconds() { return st().wall_start; }

void start() {
  HeadlessState& s = st();
  if (s.started) return;
  s.started = true;
  s.quantum = platform::option_number("MORVA_QUANTUM_US", 100);
  if (s.quantum < 0) s.quantum = 0;
  s.time_limit_us = platform::option_number("MORVA_TIME_LIMIT", 3600) * 1000000LL;
  s.wall_start = platform::option_number("MORVA_START_TIME", s.wall_start);
  s.log_path = platform::option("MORVA_LOG");
  const std::string script = platform::option("MORVA_SCRIPT");
  if (!script.empty()) {
    std::string error;
    if (!load_script_file(script, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      log_line(error);
      s.ended = true;
      platform::exit_process(kExitScriptError);
    }
  }
}

void pump(int what) {
  HeadlessState& s = st();
  s.now += s.quantum;
  if (s.now > s.time_limit_us) end_run(kExitTimeLimit, "time limit");
  run_commands();
  if (what == static_cast<int>(backend::Poll::keyboard)) {
    if (!s.keys.empty() && s.empty_check_seen && keyboard::count() == 0) {
      const PendingKey k = s.keys.front();
      s.keys.pop_front();
      s.empty_check_seen = false;
      if (k.is_break) keyboard::host_break(k.ctrl_break);
      else keyboard::push(k.key);
    }
  } else if (what == static_cast<int>(backend::Poll::mouse)) {
    apply_mouse_events();
  }
}

void keyboard_checked(bool found) {
  HeadlessState& s = st();
  if (!found && !s.keys.empty()) s.empty_check_seen = true;
}

void on_idle(bool waiting_for_input) {
  HeadlessState& s = st();
  if (s.ended) platform::exit_process(kExitScriptExhausted);
  if (s.barrier == Barrier::until) {
    s.now = std::max(s.now, s.until);
    run_commands();
    return;
  }
  if (!waiting_for_input) {
    advance_ticks(1);  // a wait on the clock alone: let time pass
    run_commands();
    return;
  }
  if (s.barrier == Barrier::idle) {
    if ((!s.keys.empty() || !s.mouse_events.empty()) && ++s.idle_stalls < 100) return;
    if (!s.keys.empty() || !s.mouse_events.empty()) log_line("input never read: dropped");
    s.keys.clear();
    s.mouse_events.clear();
    s.barrier = Barrier::none;
    run_commands();
    return;
  }
  if (s.next >= s.commands.size()) {
    if ((!s.keys.empty() || !s.mouse_events.empty()) && ++s.idle_stalls < 100) return;
    end_run(kExitScriptExhausted, "script exhausted");
  }
}

}  // namespace headless
