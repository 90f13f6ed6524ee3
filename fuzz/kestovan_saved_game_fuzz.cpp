// Fuzz target of kestovan's saved games. The file's parser and its replay on a
// scratch board are private to the saved-games module, so the module is compiled
// into this target (its functions then come from here, not from the library).
#include "kestovan/frontend/saved_games.cpp"

#include <cstdint>

#include "fuzz/fuzz_support.h"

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
        fuzz::check(column >= 1 && column <= g.board_size && row >= 1 && row <= g.board_size,
                    "a stone off the board");
      }
    }
  }
  return 0;
}
