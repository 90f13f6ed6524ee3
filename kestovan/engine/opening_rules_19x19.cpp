// The 19x19 opening rules: fixed first moves, approaches and extensions along the third
// line, read from the stone-influence maps around every corner and side.
#include <initializer_list>

#include "kestovan/engine/go_engine.h"

namespace go {

namespace {

// Reads the influence maps at corner coordinates of one orientation.
class SideView {
 public:
  SideView(const GoEngine& engine, int orientation) : engine_(engine), orientation_(orientation) {}

  Point at(int x, int y) const { return engine_.compute_oriented_point(x, y, orientation_); }
  int black(int x, int y) const { return engine_.board_state.stone_influence_map[BLACK][at(x, y)]; }
  int white(int x, int y) const { return engine_.board_state.stone_influence_map[WHITE][at(x, y)]; }
  bool free_of_both(int x, int y) const { return black(x, y) == 0 && white(x, y) == 0; }
  bool black_stone(int x, int y) const { return engine_.board_state.board[at(x, y)] == BLACK; }

 private:
  const GoEngine& engine_;
  int orientation_;
};

constexpr int FIXED_MOVE_SCORE = 900;

}  // namespace

std::int16_t GoEngine::apply_opening_rules_19(int black_count, int white_count) {
  auto& score = opening_scores.opening_rule_score;
  stone_influence_state.quick_choice_flag = 0;
  for (int o = 0; o < 8; ++o) {
    const SideView v(*this, o);
    auto add = [&](int x, int y, int n) { score[v.at(x, y)] += static_cast<std::int16_t>(n); };

    // An approach to a white corner along the third line.
    if (v.white(4, 4) != 0 && v.black(2, 2) == 0 && v.black(7, 3) == 0 && v.white(8, 3) == 0) {
      add(9, 3, 120);
      add(8, 3, 120);
    } else if (v.white(4, 4) != 0 && v.black(2, 2) == 0 && v.black(8, 3) == 0 && v.white(10, 3) == 0) {
      add(9, 3, 110);
      add(10, 3, 110);
    }
    // An extension from a black corner.
    if (v.black(4, 4) != 0 && v.white(4, 4) == 0 && v.free_of_both(10, 3)) {
      add(9, 3, 100);
      add(10, 3, 100);
      add(11, 3, 100);
    }
    // Under a white corner.
    if (v.white(4, 4) != 0 && v.black(4, 4) == 0 && v.black(10, 3) == 0 && v.white(10, 3) != 0 &&
        v.free_of_both(3, 8)) {
      for (int y = 4; y <= 10; ++y) add(3, y, 5);
    }
    // Between two white corners.
    if (v.white(4, 4) != 0 && v.white(4, 16) != 0 && v.black(4, 4) == 0 && v.black(4, 16) == 0 &&
        v.free_of_both(3, 10)) {
      for (int y = 4; y <= 16; ++y) add(3, y, 1);
    }

    // The fixed first moves.
    int fixed_x = 0, fixed_y = 0;
    if (black_count == 0 && white_count == 0) {
      fixed_x = 3;
      fixed_y = 3;
    } else if (white_count == 1 && black_count == 0 && v.white(16, 16) != 0) {
      fixed_x = 3;
      fixed_y = 3;
    } else if (white_count == 1 && black_count == 1 && v.black_stone(3, 3) && v.white(16, 4) != 0) {
      fixed_x = 3;
      fixed_y = 17;
    } else if (white_count == 2 && black_count == 1 && v.black_stone(3, 3) && v.white(16, 4) != 0 &&
               v.white(16, 16) != 0) {
      fixed_x = 3;
      fixed_y = 17;
    }
    if (fixed_x != 0) {
      add(fixed_x, fixed_y, FIXED_MOVE_SCORE);
      stone_influence_state.quick_choice_flag = 1;
      return 1;
    }

    apply_side_rules(o);
  }
  return 0;
}

// The rules along the third line of the side opposite the corner, for the seven
// windows j = -3..3. A(k) is (17, j + k), A'(k) (15, j + k), A''(k) (14, j + k).
void GoEngine::apply_side_rules(int orientation) {
  auto& score = opening_scores.opening_rule_score;
  const SideView v(*this, orientation);
  auto& influence = board_state.stone_influence_map;
  for (int j = -3; j <= 3; ++j) {
    const auto A = [&](int k) { return v.at(17, j + k); };
    const auto A1 = [&](int k) { return v.at(15, j + k); };
    const auto A2 = [&](int k) { return v.at(14, j + k); };
    const auto black = [&](Point p) { return influence[BLACK][p]; };
    const auto white = [&](Point p) { return influence[WHITE][p]; };
    const auto both_free = [&](Point p) { return black(p) == 0 && white(p) == 0; };
    const auto stone = [&](Point p) { return board_state.board[p] == BLACK; };
    const auto add = [&](Point p, int n) { score[p] += static_cast<std::int16_t>(n); };
    // Runs test with the black stones at the given points taken out of the black map.
    const auto without = [&](std::initializer_list<Point> stones, auto test) {
      for (Point s : stones) add_stone_influence(BLACK, s, -1);
      test();
      for (Point s : stones) add_stone_influence(BLACK, s, +1);
    };

    const bool on10 = stone(A(10));
    if (on10 && white(A(11)) == 0 && white(A(12)) != 0) {
      without({A(10)}, [&] {
        if (black(A(12)) == 0) {
          add(A(13), 200);
          add(A(12), 60);
        }
      });
    }
    if (on10 && white(A(11)) == 0 && white(A(12)) == 0 && white(A(13)) != 0) {
      without({A(10)}, [&] {
        if (black(A(12)) == 0) {
          add(A(14), 100);
          add(A(13), 150);
          add(A(12), 50);
        }
      });
    }
    if (on10 && white(A(10)) == 0 && white(A(11)) != 0) {
      without({A(10)}, [&] {
        if (black(A(12)) == 0) add(A(12), 15);
      });
    }
    // The second +25 and the +15 name no point; they go to A(10), the point the rule is
    // about.
    if (board_state.board[A(10)] == EMPTY) {
      if (both_free(A(9)) && both_free(A(11))) {
        add(A(10), 25);
      } else if (both_free(A(9)) && both_free(A(10))) {
        add(A(10), 25);
      } else if (both_free(A(10))) {
        add(A(10), 15);
      }
    }
    const auto& reach = stone_influence_state.reach_map[WHITE];
    if (on10 && stone(A(13)) && reach[A(9)] != 0 && reach[A(14)] != 0 && reach[A(10)] < 3 && reach[A(13)] < 3 &&
        reach[A1(10)] < 3 && reach[A1(13)] < 3) {
      without({A(10), A(13)}, [&] {
        if (black(A(11)) == 0 && black(A(12)) == 0) add(A1(10), 30);
      });
    }
    if (on10 && white(A(9)) == 0 && white(A(11)) == 0) {
      without({A(10)}, [&] {
        if (black(A(12)) == 0 && black(A(8)) == 0) {
          add(A(7), 10);
          add(A(6), 5);
        } else if (black(A(11)) == 0 && black(A(9)) == 0) {
          add(A1(10), 5);
        }
      });
      without({A(10)}, [&] {
        if (black(A(12)) == 0 && black(A(9)) != 0) {
          add(A(13), 10);
          add(A(14), 5);
        } else if (black(A(11)) == 0 && black(A(9)) != 0) {
          add(A1(10), 5);
        }
      });
    }
    // Of the three pressing rules only the first whose stones stand applies; all three
    // share the influence test.
    if (on10 && white(A(9)) != 0) {
      int kind = 0;
      if (white(A(12)) == 0) {
        kind = 1;
      } else if (white(A2(11)) == 0 && white(A2(12)) == 0) {
        kind = 2;
      } else if (white(A2(11)) == 0) {
        kind = 3;
      }
      if (kind != 0) {
        without({A(10)}, [&] {
          if (black(A(12)) != 0 || black(A(10)) != 0) return;
          if (kind == 1) {
            add(A(13), 250);
            add(A(14), 120);
            add(A(12), 100);
          } else if (kind == 2) {
            add(A(13), 250);
            add(A(12), 100);
          } else {
            add(A(12), 250);
          }
        });
      }
    }
  }
}

}  // namespace go
