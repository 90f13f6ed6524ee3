/*
 * Checks the move rules on 9x9 corner positions, each set up from a diagram on a fresh engine. A
 * table runs check_move after optional earlier moves, carrying the ko point forward by hand as a
 * game would; a second test asks is_suicide and move_would_capture directly. Because check_move
 * stops at its first matching rule, the set-up suicide case also fixes that suicide is judged
 * before set-up capture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/test_support.h"

namespace go {
namespace {

using testing::corner_diagram;
using testing::make_engine;
using testing::setup_position;

struct Move {
  Colour colour;
  int x, y;
};

struct LegalityCase {
  const char* name;
  std::vector<std::string> top_rows;  // the rest of the 9x9 board is empty
  std::vector<Move> moves;            // played first; the ko point follows each, as in a game
  bool pass_after_moves;              // then a pass leaves the ko point at 0
  bool setup_rule;
  Move tested;
  std::int16_t expected;
};

// In the ko cases Black on (3,2) captures (2,2) and is left with that point as its one liberty.
// White's retake would capture in turn, so it is no suicide and only the ko point refuses it;
// moves elsewhere or a pass lift the ban.
TEST(MoveLegality, CheckMoveTable) {
  // clang-format off
  const std::vector<LegalityCase> cases = {
      {"empty point", {}, {}, false, false, {BLACK, 5, 5}, MOVE_LEGAL},
      {"occupied", {"X"}, {}, false, false, {WHITE, 1, 1}, MOVE_OCCUPIED},
      {"column 0", {}, {}, false, false, {BLACK, 0, 3}, MOVE_OCCUPIED},
      {"row 0", {}, {}, false, false, {BLACK, 3, 0}, MOVE_OCCUPIED},
      {"below the board", {}, {}, false, false, {BLACK, 3, 10}, MOVE_OCCUPIED},
      {"the pass point", {}, {}, false, false, {BLACK, 0, 0}, MOVE_OCCUPIED},
      {"surrounded by enemy strings with liberties", {".O", "O.O", ".O"}, {}, false, false, {BLACK, 2, 2}, MOVE_SUICIDE},
      {"corner between two enemy stones", {".O", "O"}, {}, false, false, {BLACK, 1, 1}, MOVE_SUICIDE},
      {"an enemy string in atari is captured", {".OX", "OX"}, {}, false, false, {BLACK, 1, 1}, MOVE_LEGAL},
      {"joining only an own string in atari", {".XO", "OO"}, {}, false, false, {BLACK, 1, 1}, MOVE_SUICIDE},
      {"joining an own string with an outside liberty", {".X", "X"}, {}, false, false, {BLACK, 1, 1}, MOVE_LEGAL},
      {"ko recapture at once", {".XO", "XO.O", ".XO"}, {{BLACK, 3, 2}}, false, false, {WHITE, 2, 2}, MOVE_KO},
      {"ko after moves elsewhere", {".XO", "XO.O", ".XO"}, {{BLACK, 3, 2}, {WHITE, 7, 7}, {BLACK, 8, 8}}, false, false,
       {WHITE, 2, 2}, MOVE_LEGAL},
      // clang-format on
      {"ko point 0 after a pass", {".XO", "XO.O", ".XO"}, {{BLACK, 3, 2}}, true, false, {WHITE, 2, 2}, MOVE_LEGAL},
      {"set-up stone that captures", {".OX", "OX"}, {}, false, true, {BLACK, 1, 1}, MOVE_SETUP_CAPTURE},
      {"set-up stone that captures nothing", {".OX", "OX"}, {}, false, true, {BLACK, 5, 5}, MOVE_LEGAL},
      {"set-up suicide is still suicide", {".O", "O"}, {}, false, true, {BLACK, 1, 1}, MOVE_SUICIDE},
  };
  for (const LegalityCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = make_engine(9);
    setup_position(*e, corner_diagram(9, c.top_rows));
    for (const Move& m : c.moves) {
      ASSERT_EQ(e->check_move(m.colour, e->point_at(m.x, m.y)), MOVE_LEGAL);
      e->put_stone(m.colour, e->point_at(m.x, m.y));
      // put_stone leaves the new ko point in evaluation_state, while check_move reads the one in
      // board_state, so it is copied after each move.
      e->board_state.ko_point = e->evaluation_state.last_ko_point;
    }
    if (c.pass_after_moves) e->board_state.ko_point = 0;
    e->game_state.setup_capture_rule = c.setup_rule ? 1 : 0;
    EXPECT_EQ(e->check_move(c.tested.colour, e->point_at(c.tested.x, c.tested.y)), c.expected);
  }
}

TEST(MoveLegality, SuicideAndCaptureTests) {
  auto e = make_engine(9);
  setup_position(*e, {".OX......", "OX.......", ".........", ".........", ".........", ".........", ".........",
                      ".........", "........."});
  // White's stone on (2,1) has (1,1) as its last liberty, while the one on (1,2) also has (1,3).
  // So Black captures on (1,1), and White may play there by joining the string of two liberties.
  EXPECT_EQ(e->move_would_capture(BLACK, e->point_at(1, 1)), 1);
  EXPECT_EQ(e->is_suicide(BLACK, e->point_at(1, 1)), 0);
  EXPECT_EQ(e->move_would_capture(WHITE, e->point_at(1, 1)), 0);
  EXPECT_EQ(e->is_suicide(WHITE, e->point_at(1, 1)), 0) << "joins white strings with liberties";
  // Both black neighbours of (3,2) still have two liberties, so nothing is captured.
  EXPECT_EQ(e->move_would_capture(WHITE, e->point_at(3, 2)), 0);
}

}  // namespace
}  // namespace go
