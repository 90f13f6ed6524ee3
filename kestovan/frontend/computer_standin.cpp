// Stand-ins for the engine's move choice and final scoring until those are built.
// The move is a legal point taken in a fixed pseudo-random order, away from the edge
// where it can, never filling one of its own eyes; the score counts the stones and
// the empty regions that only one colour touches. Replace these by the engine's
// choose_computer_move, set_search_budget, evaluate_score and count_score.
#include <vector>

#include "kestovan/frontend/kestovan.h"

namespace kestovan {

void Kestovan::set_search_budget() {}

Point Kestovan::choose_computer_move(Colour colour) {
  if (gss().abort_flag) return 0;
  set_wait_pointer();
  const go::BoardState& b = bs();
  int first = b.first_point, last = b.last_point;
  int span = last - first + 1;
  // A step that is prime to every span visits each point once.
  const int step = 37;
  int start = (b.current_move * 7919) % span;
  Point choice = 0;
  // Points away from the edge first, then the second line, then any.
  for (int min_line = 3; min_line >= 1 && choice == 0; --min_line) {
    for (int i = 0; i < span; ++i) {
      if (i % 32 == 0) {
        handle_input(POINTER_READ_Y);
        if (gss().abort_flag) return 0;
      }
      auto p = static_cast<Point>(first + (start + static_cast<long>(i) * step) % span);
      if (b.board[p] != go::EMPTY || b.edge_line_min[p] < min_line) continue;
      if (engine.check_move(colour, p) != go::MOVE_LEGAL) continue;
      bool own_eye = true;
      for (int d = 0; d < 4; ++d) {
        std::uint8_t n = b.board[p + b.dir_offset[d]];
        if (n != colour && n != go::OFF_BOARD) own_eye = false;
      }
      if (own_eye) continue;
      choice = p;
      break;
    }
  }
  set_arrow_pointer();
  handle_input(POINTER_READ_Y);
  if (gss().abort_flag) return 0;
  return choice;
}

void Kestovan::score_final_position(std::int16_t* black, std::int16_t* white,
                                    std::vector<std::uint8_t>* black_area,
                                    std::vector<std::uint8_t>* white_area) {
  const go::BoardState& b = bs();
  black_area->assign(go::BOARD_POINTS, 0);
  white_area->assign(go::BOARD_POINTS, 0);
  std::vector<int> region(go::BOARD_POINTS, 0);
  *black = 0;
  *white = 0;
  int next_region = 0;
  for (Point p = b.first_point; p <= b.last_point; ++p) {
    std::uint8_t c = b.board[p];
    if (c == go::BLACK) { ++*black; (*black_area)[p] = 100; }
    if (c == go::WHITE) { ++*white; (*white_area)[p] = 100; }
    if (c != go::EMPTY || region[p] != 0) continue;
    // Flood the empty region and note which colours it touches.
    ++next_region;
    std::vector<Point> members{p}, stack{p};
    region[p] = next_region;
    int touches = 0;
    while (!stack.empty()) {
      Point q = stack.back();
      stack.pop_back();
      for (int d = 0; d < 4; ++d) {
        auto n = static_cast<Point>(q + b.dir_offset[d]);
        std::uint8_t nc = b.board[n];
        if (nc == go::BLACK) touches |= 1;
        if (nc == go::WHITE) touches |= 2;
        if (nc == go::EMPTY && region[n] == 0) {
          region[n] = next_region;
          members.push_back(n);
          stack.push_back(n);
        }
      }
    }
    for (Point q : members) {
      if (touches == 1) { ++*black; (*black_area)[q] = 100; }
      if (touches == 2) { ++*white; (*white_area)[q] = 100; }
    }
  }
}

}  // namespace kestovan
