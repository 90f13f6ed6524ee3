#include "draughts/engine/evaluation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "draughts/engine/formation.h"
#include "draughts/engine/perft.h"

namespace draughts {
namespace {

BoardState load(const std::string& text, int16_t& side) {
  BoardState s;
  std::string error;
  EXPECT_TRUE(parse_position(text, s, side, error)) << text << ": " << error;
  return s;
}

// A window the score never falls in: the formation term is skipped.
constexpr int16_t SKIP = 2001;
// A window wide enough that the formation term is always computed.
constexpr int16_t WIDE_LOW = -30000;
constexpr int16_t WIDE_HIGH = 30000;

int16_t leaf(const std::string& text, EvaluationState& e, int16_t alpha = SKIP, int16_t beta = SKIP,
             int16_t lose_mode = 0) {
  int16_t side = WHITE;
  const BoardState s = load(text, side);
  return evaluate_leaf(s, e, lose_mode, side, alpha, beta);
}

TEST(LeafEvaluation, LoseModeIsNegatedMaterialAndKeepsTheFlags) {
  struct Case {
    const char* position;
    int16_t material;
  };
  const Case cases[] = {
      {"W:W6,46,47,48,49,50:B26,27,28,29,30", 1},  // a runaway man on square 6
      {"B:WK46,28:BK5,12,17", -1},
      {"W:W28:B23", 0},
      {"B:WK1,K2,K3,K4,K5,K6,K7,K8,36:B45", 24},
  };
  for (const Case& c : cases) {
    EvaluationState e;
    e.white_runaway = 1;
    e.black_runaway = 0;
    EXPECT_EQ(leaf(c.position, e, WIDE_LOW, WIDE_HIGH, 1), -100 * c.material) << c.position;
    EXPECT_EQ(e.white_runaway, 1);
    EXPECT_EQ(e.black_runaway, 0);
  }
}

// Material and runaway men only: more than ten pieces, no king, the formation term
// skipped. Filler men on rows 6 (black) and 10 (white) are never rated.
TEST(LeafEvaluation, RunawayRules) {
  struct Case {
    const char* position;
    int expected;
    int16_t white_runaway;
    int16_t black_runaway;
  };
  const Case cases[] = {
      // Square 6, square 1 empty: +10 +150 with white to move.
      {"W:W6,46,47,48,49,50:B26,27,28,29,30", 100 + 160, 1, 0},
      // Black to move, no black man on 7: +10 +120.
      {"B:W6,46,47,48,49,50:B26,27,28,29,30", 100 + 130, 1, 0},
      // Square 1 occupied: +10 only.
      {"W:W6,46,47,48,49,50:B1,26,27,28,29,30", 10, 0, 0},
      // Black to move, black men on 7 and 12, square 8 occupied and 17 empty: +10 +10.
      {"B:W6,46,47,48,49,50:B7,8,12,26,27,28,29,30", -200 + 20, 0, 0},
      // Square 8 with 2 and 3 empty, white to move: +170.
      {"W:W8,46,47,48,49,50:B26,27,28,29,30", 100 + 170, 1, 0},
      // Square 8, black to move, black men on 7 and 11, 6 occupied and 17 empty: +50.
      {"B:W8,46,47,48,49,50:B6,7,11,26,27,28,29,30", -200 + 50, 0, 0},
      // Square 12, white to move, the right-hand way free: +120.
      {"W:W12,46,47,48,49,50:B26,27,28,29,30", 100 + 120, 1, 0},
      // Square 12 facing black men on 1, 2 and 3, no neighbour: -50.
      {"W:W12,46,47,48,49,50:B1,2,3,26,27,28,29,30", -200 - 50, 0, 0},
      // Square 11, black to move, square 12 free and no king behind it: +80.
      {"B:W11,46,47,48,49,50:B26,27,28,29,30", 100 + 80, 1, 0},
      // Square 11, white to move, the right-hand test fails: +50, no left-hand test.
      {"W:W11,46,47,48,49,50:B2,26,27,28,29,30", 50, 0, 0},
      // Square 15, white to move, nothing in the way: +120.
      {"W:W15,46,47,48,49,50:B26,27,28,29,30", 100 + 120, 1, 0},
      // Square 15 with a black man on 5 and a white man on 24: +30.
      {"W:W15,24,46,47,48,49,50:B5,26,27,28,29,30", 100 + 30, 0, 0},
      // Square 16, white to move: -5 +100.
      {"W:W16,46,47,48,49,50:B26,27,28,29,30", 100 + 95, 0, 0},
      // Square 16 after a runaway on square 6: -5 +50.
      {"W:W6,16,46,47,48,49,50:B26,27,28,29,30", 200 + 160 + 45, 1, 0},
      // Square 18 with the way free, white to move: +40 +60.
      {"W:W18,46,47,48,49,50:B26,27,28,29,30", 100 + 100, 0, 0},
      // Square 18 against 7, 8 and 9, backed by 22 and 23: -50 +60.
      {"W:W18,22,23,46,47,48,49,50:B7,8,9,26,27,28,29,30", 10, 0, 0},
      // Square 20, white to move: +5 +20 +60.
      {"W:W20,46,47,48,49,50:B26,27,28,29,30", 100 + 85, 0, 0},
      // Square 20, black to move with a black man on 10: nothing.
      {"B:W20,46,47,48,49,50:B10,26,27,28,29,30", 0, 0, 0},
      // The mirror: a black man on 45 with 50 empty, black to move.
      {"B:W21,22,23,24,25:B1,2,3,4,5,45", -100 - 160, 0, 1},
  };
  for (const Case& c : cases) {
    EvaluationState e;
    EXPECT_EQ(leaf(c.position, e), c.expected) << c.position;
    EXPECT_EQ(e.white_runaway, c.white_runaway) << c.position;
    EXPECT_EQ(e.black_runaway, c.black_runaway) << c.position;
  }
}

TEST(LeafEvaluation, FormationTermInFullOrHalved) {
  struct Case {
    int16_t f, white_assets, black_assets, expected;
  };
  // clang-format off
  const Case cases[] = {
      {-3, 0, 0, -3}, {3, 0, 0, 3},  {3, 0, 1, 1},  {-3, 0, 1, -3}, {3, 1, 0, 3},
      {-3, 1, 0, -2}, {-3, 1, 1, -2}, {-4, 2, 1, -2}, {5, 1, 2, 2},
      // clang-format on
  };
  for (const Case& c : cases)
    EXPECT_EQ(add_formation_term(100, c.f, c.white_assets, c.black_assets), 100 + c.expected)
        << c.f << " " << c.white_assets << " " << c.black_assets;
}

TEST(LeafEvaluation, ScalingTowardADraw) {
  struct Case {
    int16_t score, white_kings, black_kings, white_runaway, black_runaway, expected;
  };
  // clang-format off
  const Case cases[] = {
      {7, 0, 1, 0, 1, 1},       {-7, 1, 0, 1, 0, -1},    {999, 0, 2, 0, 0, 199},   {1999, 0, 3, 0, 1, 1999},
      {-1999, 2, 0, 1, 0, -1999}, {500, 0, 1, 0, 0, 250}, {500, 0, 0, 0, 1, 250},   {501, 0, 0, 0, 0, 501},
      {-9, 0, 0, 1, 0, -4},     {-9, 0, 3, 0, 1, -9},    {0, 2, 2, 1, 1, 0},
      // clang-format on
  };
  for (const Case& c : cases)
    EXPECT_EQ(scale_toward_draw(c.score, c.white_kings, c.black_kings, c.white_runaway, c.black_runaway), c.expected)
        << c.score;
}

TEST(LeafEvaluation, RoutesToEndgameOrFormation) {
  EvaluationState e;
  // One man each, no king: the endgame decides (same column, side to move loses).
  EXPECT_EQ(leaf("W:W28:B18", e), -EVAL_DECIDED);
  EXPECT_EQ(leaf("B:W28:B18", e), EVAL_DECIDED);
  // A won ending is not scaled although white has a runaway man and no king: the
  // lone black king catches the man on 11 with black to move.
  EXPECT_EQ(leaf("B:W11:BK50", e), -EVAL_DECIDED);
  EXPECT_EQ(e.white_runaway, 1);

  // With 11 pieces the formation term counts even with a runaway man; with 10, no
  // king and no runaway too; with 10 and a runaway man it does not.
  struct Case {
    const char* position;
    bool formation;
  };
  const Case cases[] = {
      {"W:W6,32,33,34,35,36:B16,17,18,19,20", true},
      {"W:W32,33,34,35,40:B16,17,18,19,20", true},
      {"W:W6,32,33,34,35:B16,17,18,19,20", false},
  };
  for (const Case& c : cases) {
    const int16_t skipped = leaf(c.position, e);
    const int16_t wide = leaf(c.position, e, WIDE_LOW, WIDE_HIGH);
    EXPECT_EQ(skipped != wide, c.formation) << c.position;
  }
}

TEST(LeafEvaluation, LazyWindowComparesWhiteScoreWithBoundsAsPassed) {
  // 100 x material = +100 here; the formation term is computed only when
  // alpha - 150 < 100 + runaway < beta + 150.
  int16_t side = WHITE;
  const BoardState s = load("B:W31,32,33,34,35,40:B16,17,18,19,20", side);
  EvaluationState e;
  const int16_t wide = evaluate_leaf(s, e, 0, side, WIDE_LOW, WIDE_HIGH);
  const int16_t bare = evaluate_leaf(s, e, 0, side, SKIP, SKIP);
  ASSERT_NE(wide, bare);
  EXPECT_EQ(bare, 100);
  EXPECT_EQ(evaluate_leaf(s, e, 0, side, 249, 300), wide);
  EXPECT_EQ(evaluate_leaf(s, e, 0, side, 250, 300), bare);
  EXPECT_EQ(evaluate_leaf(s, e, 0, side, -300, -49), wide);
  EXPECT_EQ(evaluate_leaf(s, e, 0, side, -300, -50), bare);
}

// The position with colours exchanged and the board turned: square n <-> 51 - n.
std::string mirror_text(const BoardState& s, int16_t side) {
  std::string t = side == WHITE ? "B" : "W";
  for (int colour : {WHITE, BLACK}) {
    t += colour == WHITE ? ":W" : ":B";
    bool first = true;
    for (int n = 1; n <= SQUARE_COUNT; ++n) {
      const PieceCode code = s.game_board[square_to_cell(static_cast<int16_t>(51 - n))];
      if (code != -colour && code != -3 * colour) continue;
      if (!first) t += ",";
      first = false;
      if (code == -3 * colour) t += "K";
      t += std::to_string(n);
    }
  }
  return t;
}

// Random positions: men never on their own promotion row, sometimes kings.
std::string random_position(std::mt19937& rng, int pieces, int king_percent) {
  std::vector<int> squares(SQUARE_COUNT);
  for (int n = 0; n < SQUARE_COUNT; ++n) squares[n] = n + 1;
  std::shuffle(squares.begin(), squares.end(), rng);
  std::string white, black;
  for (int i = 0; i < pieces; ++i) {
    const int n = squares[i];
    const bool is_white = rng() % 2 == 0;
    bool king = static_cast<int>(rng() % 100) < king_percent;
    if ((is_white && n <= 5) || (!is_white && n >= 46)) king = true;
    std::string& list = is_white ? white : black;
    if (!list.empty()) list += ",";
    if (king) list += "K";
    list += std::to_string(n);
  }
  return std::string(rng() % 2 ? "W" : "B") + ":W" + white + ":B" + black;
}

bool man_on(const BoardState& s, int square, PieceCode code) {
  return s.game_board[square_to_cell(static_cast<int16_t>(square))] == code;
}
bool empty_on(const BoardState& s, int square) {
  return s.game_board[square_to_cell(static_cast<int16_t>(square))] == 0;
}

// The rules that are one-sided on purpose: the right back rank of black (white's
// rule only), and the three leaves where black's rule around 27 and 28 differs
// from white's around 23 and 24. Also the lone-king ending that looks at the
// lowest king of the weaker side, which is not a mirror when that side has two.
bool has_one_sided_rule(const BoardState& s) {
  const auto W = [&](int n) { return man_on(s, n, WHITE_MAN); };
  const auto B = [&](int n) { return man_on(s, n, BLACK_MAN); };
  const auto E = [&](int n) { return empty_on(s, n); };
  if (E(4) && E(5) && E(10) && E(15) && s.white_men_count > 5) return true;
  if (E(47) && E(46) && E(41) && E(36) && s.black_men_count > 5) return true;
  if (W(23) || B(28)) return true;
  if (W(24) && B(20) && W(34) && E(49)) return true;
  if (B(27) && W(31) && B(17) && E(2)) return true;
  const int total = s.white_men_count + s.black_men_count + s.white_kings_count + s.black_kings_count;
  if (total <= 10 && (s.white_kings_count >= 2 || s.black_kings_count >= 2)) return true;
  return false;
}

TEST(LeafEvaluation, MirrorPositionGivesTheNegatedValue) {
  std::mt19937 rng(12345);
  int checked = 0;
  int endgames = 0;
  while (checked < 3000) {
    const int pieces = 3 + static_cast<int>(rng() % 34);
    const std::string text = random_position(rng, pieces, pieces <= 10 ? 30 : 5);
    int16_t side = WHITE;
    const BoardState s = load(text, side);
    if (has_one_sided_rule(s)) continue;
    int16_t mirror_side = WHITE;
    const std::string mirrored = mirror_text(s, side);
    const BoardState m = load(mirrored, mirror_side);
    EvaluationState e, em;
    const int16_t v = evaluate_leaf(s, e, 0, side, WIDE_LOW, WIDE_HIGH);
    const int16_t vm = evaluate_leaf(m, em, 0, mirror_side, WIDE_LOW, WIDE_HIGH);
    // Halving takes the floor, which is not symmetric for an odd term.
    const int16_t f = evaluate_formation(s.game_board, 0, side, s.white_men_count, s.black_men_count,
                                         s.white_kings_count, s.black_kings_count);
    const int total = s.white_men_count + s.black_men_count + s.white_kings_count + s.black_kings_count;
    const int kings = s.white_kings_count + s.black_kings_count;
    const bool wr = e.white_runaway, br = e.black_runaway;
    const bool endgame =
        (total <= 10 && (kings > 0 || wr || br)) || (kings == 0 && s.white_men_count == 1 && s.black_men_count == 1);
    const bool wa = s.white_kings_count + wr > 0, ba = s.black_kings_count + br > 0;
    const bool halved = (wa && ba) || (!wa && ba && f >= 0) || (wa && !ba && f <= 0);
    if (!endgame && halved && f % 2 != 0)
      ASSERT_LE(std::abs(vm + v), 1) << text << " vs " << mirrored;
    else
      ASSERT_EQ(vm, -v) << text << " vs " << mirrored;
    EXPECT_EQ(e.white_runaway, em.black_runaway) << text;
    EXPECT_EQ(e.black_runaway, em.white_runaway) << text;
    if (pieces <= 10) ++endgames;
    ++checked;
  }
  EXPECT_GT(endgames, 300);
}

}  // namespace
}  // namespace draughts
