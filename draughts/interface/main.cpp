// draughts: international draughts against the computer, another person, or the
// computer against itself.
#include "draughts/interface/game_control.h"
#include "platform/backend.h"
#include "platform/runtime.h"

int main() {
  backend::start_program("Draughts");
  auto program = draughts::make_program();
  platform::exit_process(draughts::draughts_main(*program));
}
