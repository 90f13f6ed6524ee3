// Fuzz target of draughts' saved games: a saved game that is accepted writes back to
// the same bytes and is played on (the computer's turn with its clocks and time
// budget, then the person's running clock); one that is refused changes nothing.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "draughts/engine/board.h"
#include "draughts/interface/game_control.h"
#include "draughts/interface/program.h"
#include "draughts/interface/record_files.h"
#include "fuzz/fuzz_support.h"
#include "platform/headless.h"
#include "platform/runtime.h"
#include "platform/timer.h"

namespace {

draughts::Program& program() {
  static std::unique_ptr<draughts::Program> p = [] {
    fuzz::scratch_directory();
    return draughts::make_program();
  }();
  return *p;
}

// The loaded game goes on as after the load command, without graphics (drawing does
// nothing): the computer moves for the side to move, then the person's clock runs
// until the input ends. A time control of 0 seconds makes the computer's time run out
// at once, so that it stops in its second iteration.
void play_on(const draughts::SavedGame& g) {
  fuzz::fresh_state();
  std::string error;
  if (!headless::load_script_text("wait 20\n", &error)) fuzz::fail("the play-on script");
  auto p = draughts::make_program();
  p->engine.position.game_board = g.board;
  p->side_to_move = g.side;
  p->record = g.record;
  p->game.move_number = g.move_number;
  p->clock().white_seconds_used = g.white_seconds;
  p->clock().black_seconds_used = g.black_seconds;
  p->game.white_is_human = g.side == draughts::WHITE ? 0 : 1;
  p->game.black_is_human = g.side == draughts::WHITE ? 1 : 0;
  p->game.time_control_moves = 1;
  p->game.time_control_seconds = 0;
  p->clock().running_clock_side = static_cast<int16_t>(-g.side);
  p->clock().turn_start_time = static_cast<int32_t>(dos::time());
  try {
    for (int turn = 0; turn < 4 && p->search_value() < draughts::CODE_NEW_GAME; ++turn) draughts::play_turn(*p);
  } catch (const platform::ProcessExit&) {
    // the input ran out during the person's turn
  }
}

void fuzz_saved_game(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  draughts::SavedGame out;
  out.move_number = 4321;
  out.white_seconds = 77;
  out.board[0] = 99;
  if (!draughts::decode_saved_game(bytes, out)) {
    fuzz::check(
        out.move_number == 4321 && out.white_seconds == 77 && out.board[0] == 99 && out.record.record_last == -1,
        "a refused saved game changed the result");
    return;
  }
  draughts::Program& p = program();
  draughts::apply_saved_game(p, out);
  fuzz::check(draughts::encode_saved_game(p) == bytes, "an accepted saved game does not write back the same");
  play_on(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_saved_game(data, size);
  return 0;
}
