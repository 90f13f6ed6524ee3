/*
 * Stands in for screen, clock and input devices when the program runs from a script. Script lines
 * are parsed into commands; pump, called at each poll, moves a virtual clock on, runs commands
 * until a barrier stops them and hands queued keys or mouse events to the keyboard and mouse
 * modules. on_idle resolves the barriers when the program has nothing to do and ends the run once
 * the script and its input are used up. All of it shares the one state behind st(), and start
 * reads the options into that state.
 */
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

// One parsed step of the script; which fields count depends on op. A type line puts all its
// keystrokes into one command, while a break key sets break_key and leaves keys empty.
struct Command {
  Op op = Op::idle;
  std::vector<keyboard::Keystroke> keys;
  bool break_key = false;
  bool ctrl_break = false;
  int x = 0, y = 0;
  // Button bits: 1 left, 2 right, 4 middle.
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

// is_move decides which fields count. For a button event mask is the full set of buttons held
// afterwards, not the one that changed.
struct MouseEvent {
  bool is_move = false;
  int x = 0, y = 0;
  int mask = 0;
};

// What holds back the next command: until waits for the clock to reach a moment, idle waits for
// queued input to be read or given up.
enum class Barrier { none, until, idle };

struct HeadlessState {
  bool started = false;
  int64_t now = 0;
  // Microseconds the clock gains at each poll, so that loops watching the time make progress.
  int64_t quantum = 100;
  int64_t time_limit_us = 3600LL * 1000000;
  int64_t wall_start = 946684800;  // 2000-01-01, so runs repeat exactly
  std::vector<Command> commands;
  size_t next = 0;
  Barrier barrier = Barrier::none;
  int64_t until = 0;
  // Counts idle calls made while input is still unread; on_idle gives up at 100.
  int idle_stalls = 0;
  bool num_lock = true;
  std::deque<PendingKey> keys;
  // Set when the program looked for a key and found none while one was queued. The next key is
  // held back until then.
  bool empty_check_seen = false;
  std::deque<MouseEvent> mouse_events;
  // Buttons the script holds down so far, from which the full mask of the next event is built.
  int buttons = 0;
  std::string script_path;
  std::string log_path;
  bool ended = false;
};

HeadlessState& st() {
  static HeadlessState s;
  return s;
}

// One script line being read: its text, where its verb starts, the words after the
// verb, and the commands it adds (each carrying the line's number).
struct LineReader {
  // The reader refers to parse_line's variables and must not outlive that call.
  const std::string& line;
  size_t start;
  std::istringstream& words;
  int number;
  std::vector<Command>& out;
  std::string& why;

  Command command(Op op) const {
    Command c;
    c.op = op;
    c.line = number;
    return c;
  }
  void add(Command c) { out.push_back(std::move(c)); }
  // Returns false so that a parser can report and leave in one statement.
  bool fail(std::string message) {
    why = std::move(message);
    return false;
  }
};

bool parse_button(const std::string& word, int& mask) {
  if (word.empty() || word == "left")
    mask = 1;
  else if (word == "right")
    mask = 2;
  else if (word == "middle")
    mask = 4;
  else
    return false;
  return true;
}

// The next word names a button (none: left).
bool read_button(LineReader& r, int& mask) {
  std::string word;
  r.words >> word;
  if (!parse_button(word, mask)) return r.fail("unknown button " + word);
  return true;
}

// One UTF-8 character of text at i, which moves past it; false when the bytes are not one.
bool next_code_point(const std::string& text, size_t& i, char32_t& cp) {
  const auto b = static_cast<unsigned char>(text[i]);
  // The lead byte gives the length, and 0 marks a byte that cannot start a character. The bytes C3
  // A9 give length 2, then 3 from the lead byte, then 3 << 6 | 0x29 = 0xE9.
  const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > text.size()) return false;
  cp = len == 1 ? b : b & (0xFF >> (len + 1));
  for (int k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  i += len;
  return true;
}

// type TEXT: the text is everything after one blank, kept as it stands; a keystroke per
// character, written as code page 437.
bool parse_type(LineReader& r) {
  // Points at the blank after the verb, so further blanks are typed: two blanks and an a give a
  // space and an a. With nothing after the verb the text is empty and no key is queued.
  const size_t at = r.line.find("type", r.start) + 4;
  const std::string text = at < r.line.size() ? r.line.substr(at + 1) : "";
  Command c = r.command(Op::key);
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    if (!next_code_point(text, i, cp)) return r.fail("bad UTF-8 in the text");
    const uint8_t ch = cp < 0x80 ? static_cast<uint8_t>(cp) : cp437::from_unicode(cp);
    if (ch == 0) return r.fail("a character the PC cannot type");
    // The scan code starts as 0 and is filled in by key_for_character; the shift answer is not
    // used.
    keyboard::Keystroke k{0, ch};
    bool shift = false;
    keyboard::key_for_character(ch, k.scan, shift);
    c.keys.push_back(k);
  }
  r.add(c);
  return true;
}

// NumLock as the script has set it so far (on at start): keypad names are read by it.
bool num_lock_so_far(const std::vector<Command>& out) {
  for (auto it = out.rbegin(); it != out.rend(); ++it)
    if (it->op == Op::numlock) return it->flag;
  return true;
}

// key NAME...: a command per key, the break keys as breaks.
bool parse_keys(LineReader& r) {
  std::string name;
  bool any = false;
  while (r.words >> name) {
    any = true;
    Command k = r.command(Op::key);
    keyboard::Keystroke stroke;
    bool is_break = false;
    if (!keyboard::key_by_name(name, num_lock_so_far(r.out), stroke, is_break)) return r.fail("unknown key " + name);
    k.break_key = is_break;
    // Tells the break keys apart by their name in the script, with a capital B.
    k.ctrl_break = is_break && name.find("Break") != std::string::npos;
    if (!is_break) k.keys.push_back(stroke);
    r.add(k);
  }
  if (!any) return r.fail("key needs a name");
  return true;
}

bool parse_numlock(LineReader& r) {
  std::string state;
  r.words >> state;
  if (state != "on" && state != "off") return r.fail("numlock on or off");
  Command c = r.command(Op::numlock);
  c.flag = state == "on";
  r.add(c);
  return true;
}

// X Y, when both are there: a move of the pointer.
bool read_move(LineReader& r) {
  int x = 0, y = 0;
  if (!(r.words >> x >> y)) return false;
  Command c = r.command(Op::move);
  c.x = x;
  c.y = y;
  r.add(c);
  return true;
}

bool parse_move(LineReader& r) {
  if (!read_move(r)) return r.fail("move needs x and y");
  return true;
}

// click [X Y] [BUTTON]: the move when given, then the press and the release.
bool parse_click(LineReader& r) {
  read_move(r);
  // When the next word is not a number, reading x fails and puts the stream in a failed state.
  // Clearing it lets the same word be read as the button, as in "click right".
  r.words.clear();
  Command c = r.command(Op::buttons_down);
  if (!read_button(r, c.mask)) return false;
  r.add(c);
  // The same command is added again as the release, so both carry the same button.
  c.op = Op::buttons_up;
  r.add(c);
  return true;
}

// down [BUTTON] or up [BUTTON].
bool parse_button_change(LineReader& r, Op op) {
  Command c = r.command(op);
  if (!read_button(r, c.mask)) return false;
  r.add(c);
  return true;
}

bool parse_wait(LineReader& r) {
  Command c = r.command(Op::wait);
  if (!(r.words >> c.ticks) || c.ticks < 0) return r.fail("wait needs a number of ticks");
  r.add(c);
  return true;
}

// capture FILE [nopointer].
bool parse_capture(LineReader& r) {
  Command c = r.command(Op::capture);
  if (!(r.words >> c.text)) return r.fail("capture needs a file name");
  std::string option;
  r.words >> option;
  c.flag = option != "nopointer";
  r.add(c);
  return true;
}

// Adds the commands of one script line to out; false with why when it cannot be read.
// Blank lines and comments add nothing.
bool parse_line(const std::string& raw, int number, std::vector<Command>& out, std::string& why) {
  std::string line = raw;
  // Lines are split at the newline alone, so a script with DOS line ends still has its carriage
  // return here.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line[start] == '#') return true;
  std::istringstream words(line.substr(start));
  std::string verb;
  words >> verb;
  LineReader r{line, start, words, number, out, why};
  if (verb == "type") return parse_type(r);
  if (verb == "key") return parse_keys(r);
  if (verb == "numlock") return parse_numlock(r);
  if (verb == "move") return parse_move(r);
  if (verb == "click") return parse_click(r);
  if (verb == "down") return parse_button_change(r, Op::buttons_down);
  if (verb == "up") return parse_button_change(r, Op::buttons_up);
  if (verb == "wait") return parse_wait(r);
  if (verb == "idle") {
    r.add(r.command(Op::idle));
    return true;
  }
  if (verb == "capture") return parse_capture(r);
  return r.fail("unknown command " + verb);
}

void end_run(int code, const char* why) {
  HeadlessState& s = st();
  // The final capture and the log line are made once per run; a later call goes straight to the
  // exit. A failed capture is logged and leaves the exit code as it was.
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
    // next moves on before the command runs, so a command that sets a barrier is not repeated when
    // the barrier falls.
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
        // With left held (1), pressing right queues mask 3; releasing left then queues 2.
        s.buttons |= c.mask;
        s.mouse_events.push_back(MouseEvent{false, 0, 0, s.buttons});
        break;
      case Op::buttons_up:
        s.buttons &= ~c.mask;
        s.mouse_events.push_back(MouseEvent{false, 0, 0, s.buttons});
        break;
      case Op::wait:
        s.barrier = Barrier::until;
        // Adds the length of the coming ticks to the present time, which keeps the offset within
        // the tick. A wait of 2 begun 5000 us into tick 10 ends 5000 us into tick 12.
        s.until = s.now + dos::us_of_tick(dos::ticks_in_us(s.now) + c.ticks) - dos::us_of_tick(dos::ticks_in_us(s.now));
        // A wait of 0 ticks ends at once.
        if (s.until <= s.now) s.barrier = Barrier::none;
        break;
      case Op::idle:
        s.barrier = Barrier::idle;
        s.idle_stalls = 0;
        break;
      case Op::capture: {
        std::string error;
        // Taken as soon as the command is reached. Input still queued has not been acted on by the
        // program, so a script puts idle before capture to show its effect.
        if (!capture::capture_png(c.text, c.flag, &error))
          log_line("capture failed: " + error);
        else
          log_line("capture " + c.text);
        break;
      }
    }
  }
}

// Moves are passed on up to and including the first button change. With move, down and up queued,
// one read moves and presses and the next one releases.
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
  // Parsed into a local list first, so a script with an error leaves the loaded one as it was.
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
  // Set after a successful load; final_capture_path derives its default name from it.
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
  // Goes to the start of the later tick instead of adding whole ticks, so from the middle of tick
  // 10 one tick leads to the start of 11.
  const int64_t target = dos::us_of_tick(at + ticks);
  if (target > st().now) st().now = target;
}
int64_t quantum_us() { return st().quantum; }

// The option wins. Otherwise a script file demo.txt gives demo.txt.png, and a script loaded as
// text gives no final capture.
std::string final_capture_path() {
  const std::string path = platform::option("MORVA_CAPTURE");
  if (!path.empty()) return path;
  return st().script_path.empty() ? "" : st().script_path + ".png";
}

void log_line(const std::string& line) {
  // Output printed before the first poll (a start-up failure) is logged too.
  const std::string path = st().log_path.empty() ? platform::option("MORVA_LOG") : st().log_path;
  if (path.empty()) return;
  // Opened and closed for each line, so the log is complete even if the process exits right after.
  // Lines are appended to an existing file.
  if (FILE* f = std::fopen(path.c_str(), "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

// Clears started as well, so the next start reads the options again.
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
  // A negative step would turn the clock back. With 0, polls add no time and the clock moves
  // through waits and idle calls.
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
      // Marks the run as over before exiting, so that a later end_run makes no capture or end
      // line.
      s.ended = true;
      platform::exit_process(kExitScriptError);
    }
  }
}

void pump(int what) {
  HeadlessState& s = st();
  s.now += s.quantum;
  if (s.now > s.time_limit_us) end_run(kExitTimeLimit, "time limit");
  // Runs before input is handed over, so a key or click reached in this poll is already queued
  // below.
  run_commands();
  if (what == static_cast<int>(backend::Poll::keyboard)) {
    // A key goes out when the buffer is empty and the program has seen it empty since the last
    // key. A loop that reads until nothing is left therefore gets one key and then an end, not the
    // whole script.
    if (!s.keys.empty() && s.empty_check_seen && keyboard::count() == 0) {
      const PendingKey k = s.keys.front();
      s.keys.pop_front();
      s.empty_check_seen = false;
      if (k.is_break)
        keyboard::host_break(k.ctrl_break);
      else
        keyboard::push(k.key);
    }
  } else if (what == static_cast<int>(backend::Poll::mouse)) {
    apply_mouse_events();
  }
}

void keyboard_checked(bool found) {
  HeadlessState& s = st();
  // A check made while nothing is queued does not count: the program has to look again once a key
  // is waiting.
  if (!found && !s.keys.empty()) s.empty_check_seen = true;
}

void on_idle(bool waiting_for_input) {
  HeadlessState& s = st();
  if (s.ended) platform::exit_process(kExitScriptExhausted);
  if (s.barrier == Barrier::until) {
    // Nothing happens before the wait ends, so the clock jumps there instead of creeping on poll
    // by poll.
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
    // Gives the program 99 more chances to read its input; on the 100th idle call the rest is
    // logged as dropped and the script goes on.
    if ((!s.keys.empty() || !s.mouse_events.empty()) && ++s.idle_stalls < 100) return;
    if (!s.keys.empty() || !s.mouse_events.empty()) log_line("input never read: dropped");
    s.keys.clear();
    s.mouse_events.clear();
    s.barrier = Barrier::none;
    run_commands();
    return;
  }
  // With commands left and no barrier nothing is done here, as the next pump runs them. Otherwise
  // unread input gets the same patience before the run ends.
  if (s.next >= s.commands.size()) {
    if ((!s.keys.empty() || !s.mouse_events.empty()) && ++s.idle_stalls < 100) return;
    end_run(kExitScriptExhausted, "script exhausted");
  }
}

}  // namespace headless
