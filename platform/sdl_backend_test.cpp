// The SDL window run on SDL's offscreen video driver: host events become BIOS keystrokes
// and driver moves, and closing the window ends the program cleanly.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/runtime.h"
#include "platform/timer.h"

namespace {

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

TEST(SdlBackend, WindowTakesHostInput) {
  backend::use(backend::Kind::sdl);
  platform::set_exit_trapping(true);
  dos::delay(0);  // opens the window
  ASSERT_EQ(backend::kind(), backend::Kind::sdl) << "no window on the offscreen driver";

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
