// The SDL window run on SDL's offscreen video driver: host events become BIOS keystrokes
// and driver moves, quick clicks are all seen, a waiting program blocks on host events
// instead of spinning, and closing the window ends the program cleanly.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/runtime.h"
#include "platform/timer.h"

namespace {

// Every test shares the one window the process opens.
void open_window() {
  backend::use(backend::Kind::sdl);
  backend::start_program("Window test");
  ASSERT_EQ(backend::kind(), backend::Kind::sdl) << "no window on the offscreen driver";
}

void push_button(bool down, Uint8 button) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

// Polls the keyboard until the backend has taken every host event waiting.
void take_host_events() {
  for (int i = 0; i < 1000000 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; ++i)
    bios::bioskey(1);
  bios::bioskey(1);
}

void push_key(SDL_Scancode code, Uint16 mod) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = code;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

void push_text(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  SDL_PushEvent(&e);
}

// Polls the keyboard until n keystrokes wait (or half a second passes).
bool wait_for_keys(int n) {
  const long start = dos::clock();
  while (keyboard::count() < n) {
    bios::bioskey(1);
    if (dos::clock() - start > 9) return false;
  }
  return true;
}

TEST(SdlBackend, WindowIsTitledWithTheProgram) {
  open_window();
  std::vector<std::string> titles;
  for (Uint32 id = 1; id < 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) titles.push_back(SDL_GetWindowTitle(w));
  EXPECT_EQ(titles, std::vector<std::string>{"Window test"});
}

// Presses and releases that come in one batch of host events (a tap on a touchpad, a
// scripted click) reach the program one change per mouse read.
TEST(SdlBackend, EveryButtonChangeOfABatchIsRead) {
  open_window();
  mouse::reset();
  struct Case {
    const char* what;
    std::vector<std::pair<bool, Uint8>> events;
    std::vector<int> reads;  // the buttons each read answers
  };
  const Case cases[] = {
      {"quick click", {{true, SDL_BUTTON_LEFT}, {false, SDL_BUTTON_LEFT}}, {1, 0, 0}},
      {"double click",
       {{true, SDL_BUTTON_LEFT}, {false, SDL_BUTTON_LEFT}, {true, SDL_BUTTON_LEFT}, {false, SDL_BUTTON_LEFT}},
       {1, 0, 1, 0, 0}},
      {"two buttons",
       {{true, SDL_BUTTON_LEFT}, {true, SDL_BUTTON_RIGHT}, {false, SDL_BUTTON_LEFT}, {false, SDL_BUTTON_RIGHT}},
       {1, 3, 2, 0, 0}},
      {"a release already seen, a side button", {{false, SDL_BUTTON_LEFT}, {true, SDL_BUTTON_X1}}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [down, button] : c.events) push_button(down, button);
    take_host_events();
    std::vector<int> reads;
    for (size_t i = 0; i < c.reads.size(); ++i) {
      int x = 0, y = 0;
      reads.push_back(mouse::read(x, y));
    }
    EXPECT_EQ(reads, c.reads);
  }
}

// A program waiting for a key while it shows the time: it wakes at each tick of the PC
// clock (it sees every tick) instead of spinning through polls.
TEST(SdlBackend, WaitingLoopBlocksUntilEachTick) {
  open_window();
  backend::set_idle_rule({300, 1000});  // the polls' pace alone is not under test
  const long idle_before = backend::idle_runs();
  const long waits_before = backend::sdl::waits();
  const long first = dos::clock();
  std::set<long> seen;
  long passes = 0;
  for (long now = first; now - first < 10; now = dos::clock()) {
    seen.insert(now);
    dos::kbhit();
    ++passes;
  }
  EXPECT_EQ(seen.size(), 10u) << "a tick went by unseen";
  // One wait per tick, plus a few for the second boundaries and the first tick's rest.
  EXPECT_LE(backend::sdl::waits() - waits_before, 10 + 4);
  EXPECT_LE(backend::idle_runs() - idle_before, 10 + 4);
  EXPECT_LE(passes, 150 * (10 + 4));  // two polls a pass, 300 polls to each wait
  backend::set_idle_rule({});
}

// A program that shows only the seconds of the time of day wakes once a second, just
// after the second begins.
TEST(SdlBackend, WaitOnTheSecondsWakesOnceASecond) {
  open_window();
  backend::set_idle_rule({300, 1000});
  auto wait_for_next_second = [] {
    const long start = dos::time();
    while (dos::time() == start) bios::bioskey(1);
  };
  wait_for_next_second();  // by then no tick has been read for a second
  wait_for_next_second();
  const long waits_before = backend::sdl::waits();
  wait_for_next_second();
  EXPECT_LE(backend::sdl::waits() - waits_before, 2);
  EXPECT_LT(backend::elapsed_us() % 1000000, 50000) << "the new second was seen late";
  backend::set_idle_rule({});
}

// An event ends the wait at once, well before the next tick.
TEST(SdlBackend, InputEndsTheWait) {
  open_window();
  backend::set_idle_rule({300, 1000});
  bios::bioskey(1);
  while (dos::kbhit()) dos::getch();
  const long start = dos::clock();
  long tick = start;
  while (tick == start) tick = dos::clock();
  std::thread typist([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    push_key(SDL_SCANCODE_ESCAPE, KMOD_NONE);
  });
  while (!dos::kbhit()) dos::clock();
  const long seen = dos::clock();
  typist.join();
  EXPECT_EQ(dos::getch(), 27);
  EXPECT_EQ(seen, tick) << "the key waited for the next tick";
  backend::set_idle_rule({});
}

TEST(SdlBackend, WindowTakesHostInput) {
  open_window();
  platform::set_exit_trapping(true);

  push_key(SDL_SCANCODE_UP, KMOD_NONE);
  push_key(SDL_SCANCODE_F1, KMOD_NONE);
  push_key(SDL_SCANCODE_A, KMOD_NONE);
  push_text("a");
  push_key(SDL_SCANCODE_KP_7, KMOD_NUM);
  push_text("7");
  push_text("\xC3\xA9");  // e acute from a host layout, no key of its own
  push_key(SDL_SCANCODE_RETURN, KMOD_NONE);
  ASSERT_TRUE(wait_for_keys(6));
  const int words[] = {0x4800, 0x3B00, 0x1E61, 0x4737, 0x0082, 0x1C0D};
  for (int w : words) EXPECT_EQ(bios::bioskey(0), w);

  mouse::reset();
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.xrel = 0;
  motion.motion.yrel = 0;
  SDL_PushEvent(&motion);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&press);
  int x = 0, y = 0;
  const long start = dos::clock();
  while (mouse::read(x, y) == 0 && dos::clock() - start < 9) {
  }
  EXPECT_EQ(mouse::read(x, y), 1);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 100);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  try {
    for (int i = 0; i < 1000000; ++i) dos::kbhit();
    FAIL() << "closing the window did not end the program";
  } catch (const platform::ProcessExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  platform::set_exit_trapping(false);
}

}  // namespace
