// Fuzz target of draughts' saved games: a saved game that is accepted writes back to
// the same bytes; one that is refused changes nothing.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "draughts/board.h"
#include "draughts/program.h"
#include "draughts/record_files.h"
#include "fuzz/fuzz_support.h"

namespace {

draughts::Program& program() {
  static std::unique_ptr<draughts::Program> p = [] {
    fuzz::scratch_directory();
    return draughts::make_program();
  }();
  return *p;
}

void fuzz_saved_game(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  draughts::SavedGame out;
  out.move_number = 4321;
  out.white_seconds = 77;
  out.board[0] = 99;
  if (!draughts::decode_saved_game(bytes, out)) {
    fuzz::check(out.move_number == 4321 && out.white_seconds == 77 && out.board[0] == 99 &&
                    out.record.record_last == -1,
                "a refused saved game changed the result");
    return;
  }
  draughts::Program& p = program();
  p.engine.position.game_board = out.board;
  p.side_to_move = out.side;
  p.record = out.record;
  p.game.move_number = out.move_number;
  p.clock().white_seconds_used = out.white_seconds;
  p.clock().black_seconds_used = out.black_seconds;
  fuzz::check(draughts::encode_saved_game(p) == bytes, "an accepted saved game does not write back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_saved_game(data, size);
  return 0;
}
