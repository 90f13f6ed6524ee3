// Fuzz target of kestovan's saved games. The file's parser and its replay on a
// scratch board are private to the saved-games module, so the module is compiled
// into this target (its functions then come from here, not from the library). A game
// that passes is applied as the load command does and played on: the clock of the
// side to move charged and one stone played.
#include "kestovan/frontend/saved_games.cpp"

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "fuzz/quiet_program.h"

namespace {

// Without graphics (drawing does nothing). A full record has no room for a stone.
void play_on(const kestovan::SavedGame& g) {
  kestovan::Kestovan& p = *fuzz::fresh_program();
  p.reset_board_for_size(1);  // the board the load command starts from
  apply_saved_game(p, g);
  fuzz::check(p.board().current_move == p.board().last_move() + 1, "the loaded game does not stand at its end");
  p.screen.last_charged_second = 100;
  p.screen.current_second = 100 + 3599;
  p.update_clock_display();
  if (p.board().current_move >= kestovan::MOVE_RECORD_LAST) return;
  const auto colour = static_cast<kestovan::Colour>(p.colour_to_move());
  for (kestovan::Point q = p.board().first_point; q <= p.board().last_point; ++q) {
    if (p.engine.check_move(colour, q) == go::MOVE_LEGAL) {
      p.play_move(colour, q);
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestovan;
  fuzz::fresh_state();
  fuzz::write_file("GAME.19", data, size);
  dos::Stream* f = dos::fopen("GAME.19", "rt");
  fuzz::check(f != nullptr, "the game file did not open");
  SavedGame g;
  const bool good = parse_saved_game(f, stride_for, &g);
  dos::fclose(f);
  if (good) {
    fuzz::check(g.board_size == 9 || g.board_size == 13 || g.board_size == 19, "board size out of range");
    fuzz::check(g.handicap >= 0 && g.handicap <= 9 && g.level >= 0 && g.level <= 100, "settings out of range");
    const int stride = stride_for(g.board_size);
    for (const auto* list : {&g.setup, &g.moves}) {
      for (const SavedMove& m : *list) {
        if (m.point == 0) continue;
        const int column = m.point % stride, row = m.point / stride;
        fuzz::check(column >= 1 && column <= g.board_size && row >= 1 && row <= g.board_size, "a stone off the board");
      }
    }
    play_on(g);
  }
  return 0;
}
