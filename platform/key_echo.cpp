// A small program for the headless end-to-end test: it echoes every key it reads through
// DOS and every mouse click through the console, and waits for more for ever.
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

int main() {
  const bool has_mouse = mouse::reset() == 0xFFFF;
  mouse::show();
  bool was_down = false;
  for (;;) {
    if (dos::kbhit()) {
      const int c = dos::getch();
      if (c == 0)
        console::print("[0 %02X]", dos::getch());
      else
        console::print("[%02X]", c);
    }
    if (!has_mouse) continue;
    int x = 0, y = 0;
    const bool down = mouse::read(x, y) != 0;
    if (down && !was_down) console::print("[click %d %d]", x, y);
    was_down = down;
  }
}
