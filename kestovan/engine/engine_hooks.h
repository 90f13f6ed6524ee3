// The engine's only ways back into the front end while it computes. The defaults do
// nothing, so the engine runs headless; the front end derives its own hooks. Any hook
// may call back into the engine (a hint runs a whole search from inside a poll).
#pragma once

#include <cstdint>

namespace go {

// Passed to handle_input: the poll reads the pointer position itself.
inline constexpr std::int16_t POINTER_READ_Y = 0x7FFF;

class EngineHooks {
 public:
  virtual ~EngineHooks() = default;

  // The command poll: clears abort_flag on entry (unless a result is on show) and runs
  // at most one menu command, which sets abort_flag when it changes the game.
  virtual void handle_input(std::int16_t /*y*/) {}
  // Draws one point from its board code and records it as displayed.
  virtual void draw_board_point(std::int16_t /*point*/) {}
  // Blinks the point's present board code, then shows it as it was.
  virtual void flash_point(std::int16_t /*point*/) {}
  virtual void set_wait_pointer() {}
  virtual void set_arrow_pointer() {}
  virtual void do_nothing() {}
  // The bell at the end of a search (BEL to standard output in the program).
  virtual void ring_bell() {}
};

// The hooks an engine uses until it is given others: they do nothing and hold no state.
EngineHooks& null_hooks();

}  // namespace go
