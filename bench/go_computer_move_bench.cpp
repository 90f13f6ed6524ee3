// Time of one choose_computer_move at levels 50 and 100 on 9x9 and 19x19 positions of
// games the engine played against itself at level 100 (their moves are fixed below, so
// the positions stay the same when the engine changes), in the opening, the middle game
// and the end.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "kestovan/engine/go_engine.h"

namespace {

// Moves in column-letter (no I) and row-number notation, black first.
const char* const GAME_9X9 =
    "G3 C7 G7 D3 E8 D5 F5 E2 G2 D8 D9 C9 E7 E9 F8 F9 G9 D9 D7 D6 C3 C4 E4 B3 E3 D4 F2 E1 F1 D2 E6 E5 "
    "B8 C8 B7 B6 C6 C5 B9 C6 F4 A7 C2 H8 G8 B2 H9 pass A6 A5 pass pass ";
const char* const GAME_19X19 =
    "C17 R3 R17 C3 C9 R11 C6 F3 E5 G4 F6 R14 O17 H6 G8 J7 F11 P15 N16 O14 M14 N12 J15 L13 O3 R6 L3 "
    "F17 C14 K9 H17 J3 Q2 P4 K2 J11 M5 M6 N5 O6 H12 L14 L15 Q3 R2 S2 P3 N6 S15 S14 T15 B5 C5 B6 B7 C4 "
    "H10 R15 R16 J2 K5 J12 H13 L6 K15 T14 T17 K1 L1 M2 M3 O2 N2 N3 N4 K3 J1 L5 L4 K4 G1 G2 E1 D2 S1 "
    "T2 S3 S4 A6 A4 O4 P5 Q16 H2 H1 M13 N14 O15 D1 D4 J8 K8 H7 H8 H9 J6 B1 N15 M15 C2 C1 D5 D6 G7 F7 "
    "H8 A2 J9 G6 H11 G10 B2 E2 E3 F1 F2 K1 H7 G5 H5 N13 O13 G11 P16 P17 A3 J10 K10 J13 K13 A1 M1 L2 "
    "T3 R1 F4 Q15 Q14 K14 P11 M12 K11 N11 O12 F5 E4 E6 C7 B4 B3 D7 A5 A7 C8 D8 B8 B9 A8 A9 T1 P2 D9 "
    "E9 D10 A7 B7 E8 C10 D12 B11 B13 C12 D11 B12 A13 E10 E11 F10 F9 C13 C11 B10 D14 D13 E13 A12 A11 "
    "A10 B14 E19 C18 O16 N17 C19 B18 D18 G18 F18 L11 K12 B19 G17 H18 G15 G9 E15 E16 F15 D17 L12 O5 "
    "E17 D16 F16 H16 S16 T16 S18 S17 R18 Q18 D15 B15 S3 pass pass ";

// Replays the first moves of a game as the program plays them (the influence following
// the stone, the ko point the capture); the engine is left to move next.
std::unique_ptr<go::GoEngine> replayed_position(int size, const char* game, int moves) {
  auto e = std::make_unique<go::GoEngine>();
  e->board_state.board_size = static_cast<std::int16_t>(size);
  e->reset_board_for_size(0);
  std::istringstream in(game);
  std::string name;
  for (int move = 0; move < moves && in >> name; ++move) {
    const go::Colour colour = static_cast<go::Colour>(1 + (move & 1));
    if (name == "pass") {
      e->board_state.ko_point = go::NO_POINT;
      continue;
    }
    const int column = name[0] - 'A' + (name[0] > 'I' ? 0 : 1);
    const int row = size + 1 - std::atoi(name.c_str() + 1);
    e->stone_influence_state.track_influence = 1;
    e->put_stone(colour, e->point_at(column, row));
    e->stone_influence_state.track_influence = 0;
    e->board_state.ko_point = e->evaluation_state.last_ko_point;
  }
  return e;
}

// Arguments: board size, level, moves played before the timed choice.
void choose(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const int moves = static_cast<int>(state.range(2));
  auto e = replayed_position(size, size == 9 ? GAME_9X9 : GAME_19X19, moves);
  e->game_state.play_level = static_cast<std::int16_t>(state.range(1));
  e->set_search_budget();
  const go::Colour colour = static_cast<go::Colour>(1 + (moves & 1));
  for (auto _ : state) benchmark::DoNotOptimize(e->choose_computer_move(colour));
}
BENCHMARK(choose)
    ->ArgNames({"size", "level", "moves"})
    ->Args({9, 50, 20})
    ->Args({9, 100, 20})
    ->Args({9, 100, 40})
    ->Args({19, 50, 60})
    ->Args({19, 100, 60})
    ->Args({19, 100, 120})
    ->Args({19, 100, 180})
    ->Unit(benchmark::kMillisecond);

}  // namespace
