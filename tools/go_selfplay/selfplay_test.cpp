#include "tools/go_selfplay/selfplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace selfplay {
namespace {

constexpr int WHOLE_GAME = 1000;

// Sets up a rules board from rows (top row first): 'X' black, 'O' white, '.' empty,
// by playing black and white stones with passes between, so no capture happens.
RulesBoard board_from(const std::vector<std::string>& rows) {
  RulesBoard b(static_cast<int>(rows.size()));
  for (int y = 1; y <= b.size(); ++y) {
    for (int x = 1; x <= b.size(); ++x) {
      const char c = rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
      if (c == 'X') b.play(1, x, y);
      if (c == 'O') b.play(2, x, y);
    }
  }
  return b;
}

TEST(MoveName, ColumnsSkipIAndRowsCountFromTheBottom) {
  EXPECT_EQ(move_name(19, 0, 0), "pass");
  EXPECT_EQ(move_name(19, 1, 19), "A1");
  EXPECT_EQ(move_name(19, 4, 16), "D4");
  EXPECT_EQ(move_name(19, 8, 1), "H19");
  EXPECT_EQ(move_name(19, 9, 1), "J19");
  EXPECT_EQ(move_name(19, 19, 19), "T1");
  EXPECT_EQ(move_name(9, 9, 9), "J1");
}

TEST(RulesBoard, RefusesOccupiedSuicideAndKo) {
  RulesBoard b = board_from({
      ".XO......",
      "X.XO.....",
      ".XO......",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
  });
  EXPECT_EQ(b.refuse(1, 2, 1), "occupied");
  EXPECT_EQ(b.refuse(2, 1, 1), "suicide");
  EXPECT_EQ(b.refuse(1, 1, 1), "");  // filling its own eye is legal
  EXPECT_EQ(b.refuse(1, 0, 0), "");  // a pass
  EXPECT_EQ(b.refuse(1, 10, 1), "off the board");
  // White takes the ko at (2, 2); black may not take back at once, but may after a move
  // elsewhere by each side.
  EXPECT_EQ(b.play(2, 2, 2), 1);
  EXPECT_EQ(b.at(3, 2), 0);
  EXPECT_EQ(b.refuse(1, 3, 2), "ko");
  b.play(1, 9, 9);
  b.play(2, 8, 9);
  EXPECT_EQ(b.refuse(1, 3, 2), "");
  EXPECT_EQ(b.play(1, 3, 2), 1);
}

TEST(RulesBoard, CapturesBeforeJudgingSuicideAndTakesWholeStrings) {
  RulesBoard b = board_from({
      "XOO......",
      ".XX......",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
  });
  EXPECT_EQ(b.refuse(2, 4, 1), "");
  EXPECT_EQ(b.play(1, 4, 1), 2);
  EXPECT_EQ(b.at(2, 1), 0);
  EXPECT_EQ(b.at(3, 1), 0);
  EXPECT_EQ(b.at(1, 1), 1);
  RulesBoard c = board_from({
      ".O.......",
      "OX.......",
      "X........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
  });
  // Black at (1, 1) has no liberty of its own but takes the white stone at (1, 2).
  EXPECT_EQ(c.refuse(1, 1, 1), "");
  EXPECT_EQ(c.play(1, 1, 1), 1);
  EXPECT_EQ(c.at(1, 2), 0);
  EXPECT_EQ(c.at(2, 1), 2);
}

struct GameCase {
  int size, level, max_moves;
};

class SelfPlay : public ::testing::TestWithParam<GameCase> {};

// Whole games: every move legal by the tool's own rules, the engine's board and captured
// counts following them, the game over by two passes or the move limit.
TEST_P(SelfPlay, EveryMoveIsLegalAndTheGameEnds) {
  const GameCase g = GetParam();
  const GameResult r = play_game(g.size, g.level, g.max_moves);
  EXPECT_EQ(r.error, "");
  ASSERT_FALSE(r.moves.empty());
  int stones = 0;
  for (const auto& m : r.moves) stones += m.x != 0;
  EXPECT_GT(stones, 0);
  if (g.max_moves == WHOLE_GAME) {
    EXPECT_TRUE(r.ended_by_passes);
  } else {
    EXPECT_TRUE(r.ended_by_passes || static_cast<int>(r.moves.size()) == g.max_moves);
  }
  if (r.ended_by_passes) {
    ASSERT_GE(r.moves.size(), 2u);
    EXPECT_EQ(r.moves.back().x, 0);
    EXPECT_EQ(r.moves[r.moves.size() - 2].x, 0);
  }
  // Each count lies between 0 and twice the board (a point and a dead stone on it) plus
  // the captures.
  EXPECT_GE(r.score_black, 0);
  EXPECT_GE(r.score_white, 0);
  EXPECT_LE(r.score_black, g.size * g.size * 2 + r.white_captured);
  EXPECT_LE(r.score_white, g.size * g.size * 2 + r.black_captured);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Games, SelfPlay,
                         ::testing::Values(GameCase{9, 0, WHOLE_GAME}, GameCase{9, 50, WHOLE_GAME},
                                           GameCase{9, 100, WHOLE_GAME}, GameCase{13, 0, WHOLE_GAME},
                                           GameCase{19, 0, WHOLE_GAME}, GameCase{13, 50, 80},
                                           GameCase{13, 100, 60}, GameCase{19, 50, 80},
                                           GameCase{19, 100, 30}),
                         // clang-format on
                         [](const auto& info) {
                           const GameCase& g = info.param;
                           return std::to_string(g.size) + "x" + std::to_string(g.size) + "_level" +
                                  std::to_string(g.level) + (g.max_moves == WHOLE_GAME ? "" : "_limited");
                         });

}  // namespace
}  // namespace selfplay
