// The engine's one entry for choosing a move, for the computer and for hints; the
// engine always thinks as black, so it exchanges the colours when it chooses for white.
#include <array>

#include "kestovan/engine/go_engine.h"

namespace go {

namespace {
constexpr int LOWEST_CHOICE = -500;
}  // namespace

void GoEngine::set_search_budget() {
  const int level = game_state.play_level;
  auto& budget = search_state.search_budget;
  if (level == 0) {
    budget = 1;
  } else if (level > 99) {
    budget = FULL_SEARCH_BUDGET;
  } else {
    budget = static_cast<std::int16_t>(level / 5 + 1);
  }
}

void GoEngine::swap_board_colours() {
  auto& b = board_state;
  game_options.colours_swapped = game_options.colours_swapped ? 0 : 1;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] == BLACK) {
      b.board[p] = WHITE;
    } else if (b.board[p] == WHITE) {
      b.board[p] = BLACK;
    }
  }
  rebuild_stone_influence();
}

std::int16_t GoEngine::choose_computer_move(Colour colour) {
  auto& b = board_state;
  auto& s = search_state;
  if (aborted()) return 0;
  hooks().set_wait_pointer();
  // What an abort puts back when the position is still the one searched.
  const BoardMap kept_board = b.board;
  const std::int16_t kept_move = b.current_move;
  const std::int16_t kept_size = b.board_size;
  const std::int16_t kept_black_captured = undo_stack.black_captured;
  const std::int16_t kept_white_captured = undo_stack.white_captured;
  const std::uint32_t kept_generation = s.position_generation;

  if (colour == WHITE) {
    swap_board_colours();
    rebuild_strings_from_board();
  }
  search_moves();
  if (aborted()) {
    s.trial_ko_point = NO_POINT;
    stone_influence_state.track_influence = 0;
    if (b.current_move == kept_move && b.board_size == kept_size && s.position_generation == kept_generation) {
      b.board = kept_board;
      rebuild_strings_from_board();
      rebuild_stone_influence();
      undo_stack.black_captured = kept_black_captured;
      undo_stack.white_captured = kept_white_captured;
    }
    return 0;
  }
  if (colour == WHITE) {
    swap_board_colours();
    rebuild_strings_from_board();
  }

  // The best examined point, the first in point order among equals; a point the rules
  // refuse in real colours gives way to the next best.
  std::array<bool, BOARD_POINTS> refused{};
  Point choice = 0;
  for (;;) {
    int best = LOWEST_CHOICE;
    choice = 0;
    for (int p = b.first_point; p <= b.last_point; ++p) {
      if (b.board[p] == EMPTY && s.examined[p] == 1 && !refused[static_cast<std::size_t>(p)] &&
          s.move_value[p] > best) {
        best = s.move_value[p];
        choice = static_cast<Point>(p);
      }
    }
    if (best < PASS_BELOW_VALUE) {
      choice = 0;
      break;
    }
    if (check_move(colour, choice) == MOVE_LEGAL) break;
    refused[static_cast<std::size_t>(choice)] = true;
  }

  hooks().set_arrow_pointer();
  if (game_options.flash_computer_move && choice != 0) {
    b.board[choice] = colour;
    hooks().flash_point(choice);
    b.board[choice] = EMPTY;
  }
  poll();
  if (aborted()) return 0;
  return choice;
}

}  // namespace go
