#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/test_support.h"

namespace go {
namespace {

using testing::make_engine;
using testing::transform_xy;

struct Stone {
  Colour colour;
  int x, y;
  bool operator<(const Stone& o) const { return std::tie(colour, x, y) < std::tie(o.colour, o.x, o.y); }
  bool operator==(const Stone& o) const = default;
};

// The eight orientations as the corner tables number them, from the board width W:
// 0 (x, y), 1 (y, x), 2 (W-x, y), 3 (W-y, x), 4 (y, W-x), 5 (x, W-y), 6 (W-x, W-y),
// 7 (W-y, W-x).
std::pair<int, int> orient(int size, int x, int y, int o) {
  const int w = size + 1;
  switch (o) {
    case 1:
      return {y, x};
    case 2:
      return {w - x, y};
    case 3:
      return {w - y, x};
    case 4:
      return {y, w - x};
    case 5:
      return {x, w - y};
    case 6:
      return {w - x, w - y};
    case 7:
      return {w - y, w - x};
    default:
      return {x, y};
  }
}

// Puts the stones on the board (board codes only), then rebuilds strings and influence.
void place(GoEngine& e, const std::vector<Stone>& stones) {
  for (const Stone& s : stones) e.board_state.board[e.point_at(s.x, s.y)] = s.colour;
  e.rebuild_strings_from_board();
  e.rebuild_stone_influence();
}

std::vector<Stone> transformed(int size, const std::vector<Stone>& stones, int k) {
  std::vector<Stone> out;
  for (const Stone& s : stones) {
    const auto [x, y] = transform_xy(size, s.x, s.y, k);
    out.push_back({s.colour, x, y});
  }
  return out;
}

std::vector<Stone> parse_stones(const std::string& text) {
  std::vector<Stone> stones;
  static const std::regex stone_re(R"(([BW])\((\d+), (\d+)\))");
  for (std::sregex_iterator it(text.begin(), text.end(), stone_re), end; it != end; ++it) {
    stones.push_back({(*it)[1] == "B" ? BLACK : WHITE, std::stoi((*it)[2]), std::stoi((*it)[3])});
  }
  return stones;
}

// ---------------------------------------------------------------------------------
// The 9x9 book as its table gives it: stone count | position | answer.

const char* const BOOK_TABLE = R"(
| 0 | empty board | (7, 7) |
| 1 | W(3, 3) | (7, 7) |
| 1 | W(3, 4) | (7, 6) |
| 1 | W(3, 5) | (6, 3) |
| 1 | W(4, 5) | (6, 3) |
| 1 | W(4, 4) | (7, 6) |
| 1 | W(5, 5) | (7, 7) |
| 2 | B(7, 7), W(3, 7) | (3, 3) |
| 2 | B(7, 7), W(4, 7) | (3, 3) |
| 2 | B(7, 7), W(5, 7) | (3, 6) |
| 2 | B(7, 7), W(6, 7) | (7, 6) |
| 2 | B(7, 7), W(3, 6) | (3, 3) |
| 2 | B(7, 7), W(4, 6) | (3, 3) |
| 2 | B(7, 7), W(5, 6) | (3, 3) |
| 2 | B(7, 7), W(6, 6) | (7, 6) |
| 2 | B(7, 7), W(3, 5) | (3, 7) |
| 2 | B(7, 7), W(4, 5) | (4, 7) |
| 2 | B(7, 7), W(5, 5) | (7, 4) |
| 2 | B(7, 7), W(3, 4) | (7, 4) |
| 2 | B(7, 7), W(4, 4) | (7, 4) |
| 2 | B(7, 7), W(3, 3) | (7, 3) |
| 3 | W(3, 3), B(7, 7), W(3, 7) | (6, 3) |
| 3 | W(3, 3), B(7, 7), W(4, 7) | (6, 3) |
| 3 | W(3, 3), B(7, 7), W(5, 7) | (6, 3) |
| 3 | W(3, 3), B(7, 7), W(3, 6) | (6, 3) |
| 3 | W(3, 3), B(7, 7), W(4, 6) | (7, 4) |
| 3 | W(3, 3), B(7, 7), W(5, 6) | (7, 4) |
| 3 | W(3, 3), B(7, 7), W(3, 5) | (7, 4) |
| 3 | W(3, 3), B(7, 7), W(4, 5) | (7, 4) |
| 3 | W(3, 4), B(7, 6), W(3, 7) | (6, 3) |
| 3 | W(3, 4), B(7, 6), W(4, 7) | (6, 3) |
| 3 | W(3, 4), B(7, 6), W(3, 6) | (7, 3) |
| 3 | W(3, 4), B(7, 6), W(4, 6) | (6, 3) |
| 3 | W(3, 4), B(7, 6), W(6, 4) | (4, 7) |
| 3 | W(3, 4), B(7, 6), W(7, 4) | (3, 6) |
| 3 | W(3, 4), B(7, 6), W(6, 3) | (4, 7) |
| 3 | W(3, 4), B(7, 6), W(7, 3) | (3, 7) |
| 3 | W(3, 4), B(7, 6), W(5, 3) | (5, 7) |
| 3 | W(3, 5), B(6, 3), W(6, 5) | (6, 7) |
| 3 | W(4, 5), B(6, 3), W(4, 3) | (7, 5) |
| 3 | W(4, 5), B(6, 3), W(6, 5) | (3, 7) |
| 3 | W(4, 5), B(6, 3), W(3, 3) | (7, 6) |
| 3 | W(4, 5), B(6, 3), W(3, 7) | (7, 5) |
| 3 | W(4, 5), B(6, 3), W(4, 7) | (7, 5) |
| 3 | W(4, 5), B(6, 3), W(6, 7) | (7, 5) |
| 3 | W(4, 5), B(6, 3), W(7, 7) | (7, 5) |
| 3 | W(4, 5), B(6, 3), W(7, 6) | (4, 7) |
| 3 | W(4, 5), B(6, 3), W(6, 6) | (4, 7) |
| 3 | W(4, 4), B(7, 6), W(3, 7) | (6, 3) |
| 3 | W(4, 4), B(7, 6), W(4, 7) | (6, 3) |
| 3 | W(4, 4), B(7, 6), W(3, 6) | (6, 3) |
| 3 | W(4, 4), B(7, 6), W(4, 6) | (6, 3) |
| 3 | W(4, 4), B(7, 6), W(6, 4) | (4, 7) |
| 3 | W(4, 4), B(7, 6), W(7, 4) | (4, 6) |
| 3 | W(4, 4), B(7, 6), W(6, 3) | (4, 7) |
| 3 | W(4, 4), B(7, 6), W(7, 3) | (4, 6) |
| 3 | W(4, 4), B(7, 6), W(5, 7) | (6, 3) |
| 3 | W(4, 4), B(7, 6), W(5, 6) | (6, 3) |
| 3 | W(5, 5), B(7, 7), W(5, 7) | (7, 4) |
| 3 | W(5, 5), B(7, 7), W(4, 7) | (7, 4) |
| 3 | W(5, 5), B(7, 7), W(3, 7) | (3, 3) |
| 3 | W(5, 5), B(7, 7), W(3, 6) | (3, 3) |
| 3 | W(5, 5), B(7, 7), W(3, 5) | (7, 4) |
| 3 | W(5, 5), B(7, 7), W(3, 4) | (4, 7) |
| 3 | W(5, 5), B(7, 7), W(3, 3) | (4, 7) |
| 3 | W(5, 5), B(7, 7), W(6, 6) | (3, 3) |
| 4 | B(7, 7), W(3, 4), B(7, 4), W(4, 7) | (5, 3) |
| 5 | W(3, 4), B(7, 6), W(6, 3), B(4, 7), W(2, 6) | (8, 4) |
| 5 | W(3, 4), B(7, 6), W(6, 3), B(4, 7), W(2, 7) | (8, 3) |
| 5 | W(3, 4), B(7, 6), W(6, 3), B(4, 7), W(8, 3) | (2, 6) |
| 5 | W(3, 4), B(7, 6), W(6, 3), B(4, 7), W(3, 6) | (3, 7) |
| 5 | W(3, 4), B(7, 6), W(6, 3), B(4, 7), W(7, 4) | (2, 6) |
| 6 | B(7, 7), W(3, 4), B(7, 4), W(4, 7), B(5, 3), W(3, 2) | (4, 2) |
| 6 | B(7, 7), W(3, 4), B(7, 4), W(4, 7), B(5, 3), W(4, 2) | (5, 2) |
| 6 | B(7, 7), W(3, 4), B(7, 4), W(4, 7), B(5, 3), W(6, 8) | (3, 2) |
| 6 | B(7, 7), W(3, 4), B(7, 4), W(4, 7), B(5, 3), W(4, 3) | (5, 2) |
| 8 | B(7, 7), W(3, 4), B(7, 4), W(4, 7), B(5, 3), W(3, 2), B(4, 2), W(4, 3) | (4, 4) |
| 10 | B(7, 7), W(3, 4), B(7, 4), W(4, 7), B(5, 3), W(3, 2), B(4, 2), W(4, 3), B(4, 4), W(3, 3) | (4, 5) |
| 12 | B(7, 7), W(3, 4), B(7, 4), W(4, 7), B(5, 3), W(3, 2), B(4, 2), W(4, 3), B(4, 4), W(3, 3), B(4, 5), W(3, 5) | (4, 6) |
| 14 | B(7, 7), W(3, 4), B(7, 4), W(4, 7), B(5, 3), W(3, 2), B(4, 2), W(4, 3), B(4, 4), W(3, 3), B(4, 5), W(3, 5), B(4, 6), W(3, 6) | (5, 7) |
| 16 | B(7, 7), W(3, 4), B(7, 4), W(4, 7), B(5, 3), W(3, 2), B(4, 2), W(4, 3), B(4, 4), W(3, 3), B(4, 5), W(3, 5), B(4, 6), W(3, 6), B(5, 7), W(4, 8) | (5, 8) |
)";

struct BookEntry {
  int count;
  std::vector<Stone> stones;
  int answer_x, answer_y;
};

std::vector<BookEntry> book_entries() {
  std::vector<BookEntry> entries;
  std::istringstream in(BOOK_TABLE);
  std::string line;
  static const std::regex row_re(R"(\| (\d+) \| (.*) \| \((\d), (\d)\) \|)");
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, row_re)) continue;
    entries.push_back({std::stoi(m[1]), parse_stones(m[2]), std::stoi(m[3]), std::stoi(m[4])});
  }
  return entries;
}

std::set<Stone> as_set(const std::vector<Stone>& stones) { return {stones.begin(), stones.end()}; }

// The point the probe must answer for the board `board`, holding the line's position in
// some orientation: the line's answer in the lowest orientation that maps the line onto
// the board.
std::pair<int, int> expected_answer(const BookEntry& line, const std::set<Stone>& board) {
  for (int o = 0; o < 8; ++o) {
    std::set<Stone> image;
    for (const Stone& s : line.stones) {
      const auto [x, y] = orient(9, s.x, s.y, o);
      image.insert({s.colour, x, y});
    }
    if (image == board) return orient(9, line.answer_x, line.answer_y, o);
  }
  return {0, 0};
}

std::vector<Point> points_with_score(const GoEngine& e, std::int16_t score) {
  std::vector<Point> points;
  const auto& b = e.board_state;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (e.opening_scores.opening_score[p] == score) points.push_back(static_cast<Point>(p));
  }
  return points;
}

TEST(OpeningBook9, TableHas81LinesWithItsInvariants) {
  const auto entries = book_entries();
  ASSERT_EQ(entries.size(), 81u);
  std::vector<std::set<std::set<Stone>>> images;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const BookEntry& line = entries[i];
    SCOPED_TRACE(i);
    ASSERT_EQ(static_cast<int>(line.stones.size()), line.count);
    // Alternating colours, the opponent first in odd positions; the engine is to move.
    for (int k = 0; k < line.count; ++k) {
      const Colour first = line.count % 2 == 0 ? BLACK : WHITE;
      EXPECT_EQ(line.stones[static_cast<std::size_t>(k)].colour, k % 2 == 0 ? first : 3 - first);
    }
    // Played in order, every stone is legal and captures nothing; the answer is legal.
    auto e = make_engine(9);
    for (const Stone& s : line.stones) {
      const Point p = e->point_at(s.x, s.y);
      ASSERT_EQ(e->check_move(s.colour, p), MOVE_LEGAL);
      e->put_stone(s.colour, p);
    }
    EXPECT_EQ(e->undo_stack.black_captured + e->undo_stack.white_captured, 0);
    EXPECT_EQ(e->check_move(BLACK, e->point_at(line.answer_x, line.answer_y)), MOVE_LEGAL);
    // No line is another line seen in another orientation.
    std::set<std::set<Stone>> mine;
    for (int o = 0; o < 8; ++o) {
      std::set<Stone> image;
      for (const Stone& s : line.stones) {
        const auto [x, y] = orient(9, s.x, s.y, o);
        image.insert({s.colour, x, y});
      }
      mine.insert(image);
    }
    for (const auto& other : images) {
      for (const auto& image : mine) EXPECT_EQ(other.count(image), 0u);
    }
    images.push_back(mine);
  }
}

TEST(OpeningBook9, EveryLineIsAnsweredInEveryOrientation) {
  const auto entries = book_entries();
  auto e = make_engine(9);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    for (int k = 0; k < 8; ++k) {
      SCOPED_TRACE(::testing::Message() << "line " << i << " symmetry " << k);
      e->clear_board_state();
      const auto stones = transformed(9, entries[i].stones, k);
      place(*e, stones);
      e->stone_influence_state.quick_choice_flag = 0;
      e->score_opening();
      const auto [ax, ay] = expected_answer(entries[i], as_set(stones));
      ASSERT_NE(ax, 0);
      const auto hits = points_with_score(*e, BOOK_HIT_BONUS);
      ASSERT_EQ(hits.size(), 1u);
      EXPECT_EQ(hits[0], e->point_at(ax, ay));
      EXPECT_EQ(e->game_state.static_value[hits[0]], BOOK_HIT_BONUS);
      EXPECT_EQ(e->stone_influence_state.quick_choice_flag, 1);
    }
  }
}

TEST(OpeningBook9, EmptyBoardAndNearMisses) {
  auto e = make_engine(9);
  e->score_opening();
  EXPECT_EQ(points_with_score(*e, BOOK_HIT_BONUS), std::vector<Point>{e->point_at(7, 7)});
  EXPECT_EQ(e->stone_influence_state.quick_choice_flag, 1);

  // A line plus one stone is not that line; nothing scores and the flag stays as it was.
  const struct {
    std::vector<Stone> stones;
  } misses[] = {
      {{{WHITE, 3, 3}, {BLACK, 7, 7}, {WHITE, 3, 7}, {BLACK, 5, 5}}},
      {{{WHITE, 1, 1}}},
      {{{BLACK, 5, 5}}},  // an own stone alone: the engine never moved first
  };
  for (const auto& miss : misses) {
    e->clear_board_state();
    place(*e, miss.stones);
    e->stone_influence_state.quick_choice_flag = 0;
    e->score_opening();
    EXPECT_TRUE(points_with_score(*e, BOOK_HIT_BONUS).empty());
    for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
      ASSERT_EQ(e->game_state.static_value[p], 0);
    }
    EXPECT_EQ(e->stone_influence_state.quick_choice_flag, 0);
  }
}

// ---------------------------------------------------------------------------------
// Corner patterns on 19x19, written as the catalogue gives them: the stones of the rule
// in corner coordinates, then each scored point with its score.

struct CornerCase {
  const char* stones;
  const char* scores;
};

const CornerCase CORNER_CASES[] = {
    {"B(3, 3)", "(6, 3)+100 (6, 4)+30 (5, 3)+30"},
    {"W(3, 3)", "(6, 3)+390"},
    {"W(3, 4)", "(6, 3)+410"},
    {"W(4, 4)", "(3, 6)+390"},
    {"W(5, 3)", "(3, 4)+400"},
    {"W(5, 4)", "(3, 4)+400"},
    {"B(3, 3), B(6, 3)", "(3, 7)+100 (3, 6)+30"},
    {"B(3, 4), W(5, 3)", "(3, 7)+550"},
    {"B(3, 3), W(5, 4)", "(3, 5)+550"},
    {"W(3, 3), B(5, 4)", "(3, 5)+500"},
    {"B(3, 3), W(3, 4)", "(4, 3)+550"},
    {"W(3, 3), B(3, 4)", "(4, 3)+500"},
    {"W(3, 4), B(5, 4)", "(4, 3)+500"},
    {"B(4, 4), W(6, 3)", "(4, 3)+550"},
    {"W(4, 4), B(6, 3)", "(4, 2)+500"},
    {"B(3, 3), W(6, 4)", "(3, 6)+550"},
    {"B(3, 3), W(6, 3)", "(3, 6)+550"},
    {"W(3, 3), B(6, 3)", "(3, 6)+500"},
    {"B(3, 3), W(5, 3)", "(4, 5)+550"},
    {"W(3, 3), B(5, 3)", "(4, 5)+500"},
    {"B(3, 3), W(4, 4)", "(3, 4)+550"},
    {"W(3, 3), B(4, 4)", "(3, 4)+500"},
    {"W(3, 4), B(6, 3)", "(3, 7)+500"},
    // The white stone at (3, 4) itself always puts influence on (6, 3), so the gated rule
    // for W(3, 4), B(5, 3) cannot score at (8, 3) when the quadrant holds just those two.
    {"W(3, 4), B(5, 3)", "(8, 3)+0"},
    {"B(3, 3), B(3, 4), W(4, 4), W(4, 5)", "(5, 2)+550"},
    {"B(3, 3), B(3, 4), W(4, 4), W(4, 3)", "(4, 5)+550"},
    {"W(3, 4), B(6, 3), B(3, 7)", "(5, 6)+500"},
    {"W(3, 3), B(6, 3), W(5, 3)", "(5, 4)+500"},
    {"W(3, 3), B(6, 3), W(7, 3)", "(6, 4)+500"},
    {"W(3, 3), B(6, 3), W(8, 3)", "(6, 5)+500"},
    // (9, 3) lies in the middle band, so n does not count W(9, 3): with just these three
    // stones n is 2 (and the two-stone rule scores); a third stone in the quadrant lets
    // the rule read W(9, 3).
    {"W(3, 3), B(6, 3), W(9, 3)", "(6, 5)+0 (3, 6)+500"},
    {"W(3, 3), B(6, 3), W(9, 3), W(1, 8)", "(6, 5)+500"},
    {"W(3, 3), B(6, 3), W(8, 4)", "(6, 5)+500"},
    {"W(3, 3), B(6, 3), W(4, 5)", "(9, 3)+500"},
    {"W(3, 3), B(6, 3), W(3, 5)", "(9, 3)+500"},
    {"W(3, 3), B(6, 3), W(3, 6)", "(9, 3)+500"},
    {"W(3, 3), B(6, 3), W(4, 6)", "(9, 3)+500"},
    {"W(3, 3), B(6, 3), W(4, 4)", "(9, 3)+500"},
    {"W(3, 4), B(6, 3), W(4, 6)", "(4, 2)+500"},
    {"W(3, 4), B(6, 3), W(3, 6)", "(4, 2)+500"},
    {"W(3, 4), B(6, 3), W(3, 7)", "(4, 2)+500"},
    {"W(3, 4), B(6, 3), W(4, 7)", "(4, 2)+500"},
    {"W(3, 4), B(6, 3), W(5, 4)", "(4, 2)+500"},
    {"W(3, 4), B(6, 3), W(5, 3)", "(5, 4)+500"},
    {"W(3, 4), B(6, 3), W(6, 4)", "(5, 3)+500"},
    {"W(3, 4), B(6, 3), W(8, 3)", "(6, 5)+500"},
    {"W(3, 4), B(6, 3), W(8, 4)", "(6, 5)+500"},
    {"W(3, 4), B(6, 3), W(4, 3)", "(9, 3)+500"},
    {"W(4, 4), B(3, 6), W(6, 4)", "(2, 4)+500"},
    {"W(4, 4), B(3, 6), W(6, 5)", "(2, 4)+500"},
    {"W(4, 4), B(3, 6), W(5, 6)", "(2, 4)+500"},
    {"W(4, 4), B(3, 6), W(6, 3)", "(2, 4)+500"},
    {"W(4, 4), B(3, 6), W(7, 3)", "(2, 4)+500"},
    {"W(4, 4), B(3, 6), W(2, 4)", "(6, 3)+500"},
    {"W(4, 4), B(3, 6), W(2, 3)", "(6, 3)+500"},
    {"W(4, 4), B(3, 6), W(2, 5)", "(6, 3)+500"},
    {"W(4, 4), B(3, 6), W(3, 4)", "(6, 3)+500"},
    {"W(4, 4), B(3, 6), W(4, 6)", "(3, 5)+500"},
    {"W(4, 4), B(3, 6), W(3, 5)", "(4, 6)+500"},
    {"W(4, 4), B(3, 6), W(3, 8)", "(5, 6)+500"},
    {"W(5, 3), B(3, 4), W(7, 4)", "(3, 7)+500"},
    {"W(5, 3), B(3, 4), W(8, 4)", "(3, 7)+500"},
    {"W(5, 3), B(3, 4), W(7, 3)", "(3, 7)+500"},
    {"W(5, 3), B(3, 4), W(8, 3)", "(3, 7)+500"},
    {"W(5, 3), B(3, 4), W(3, 2)", "(3, 7)+500"},
    {"W(5, 3), B(3, 4), W(5, 5)", "(3, 6)+500"},
    {"W(5, 3), B(3, 4), W(6, 5)", "(3, 6)+500"},
    {"W(5, 3), B(3, 4), W(4, 5)", "(3, 5)+500"},
    {"W(5, 3), B(3, 4), W(3, 7)", "(4, 5)+500"},
    {"W(5, 3), B(3, 4), W(3, 6)", "(4, 5)+500"},
    {"W(5, 3), B(3, 4), W(4, 6)", "(2, 6)+500"},
    {"W(5, 4), B(3, 3), W(3, 5)", "(5, 2)+500"},
    {"W(5, 4), B(3, 3), W(4, 6)", "(2, 6)+500"},
    {"W(5, 4), B(3, 3), W(5, 2)", "(3, 5)+500"},
    // With five stones n is 5, which no rule of four stones matches.
    {"B(3, 3), B(3, 4), W(4, 4), W(4, 5), B(5, 2)", "(2, 6)+0"},
};

struct Scored {
  int x, y, score;
};

std::vector<Scored> parse_scores(const std::string& text) {
  std::vector<Scored> out;
  static const std::regex score_re(R"(\((\d+), (\d+)\)\+(\d+))");
  for (std::sregex_iterator it(text.begin(), text.end(), score_re), end; it != end; ++it) {
    out.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3])});
  }
  return out;
}

// Two own stones in the middle band keep the fixed first moves away (they need at most
// three stones) and count in no corner quadrant.
const std::vector<Stone> BAND_STONES = {{BLACK, 10, 10}, {BLACK, 10, 12}};

TEST(CornerPatterns, EveryRuleScoresInEveryOrientation) {
  auto e = make_engine(19);
  for (const CornerCase& c : CORNER_CASES) {
    const auto stones = parse_stones(c.stones);
    const auto scores = parse_scores(c.scores);
    for (int k = 0; k < 8; ++k) {
      SCOPED_TRACE(::testing::Message() << c.stones << " symmetry " << k);
      e->clear_board_state();
      auto all = transformed(19, stones, k);
      all.insert(all.end(), BAND_STONES.begin(), BAND_STONES.end());
      place(*e, all);
      const auto before = e->board_state.stone_influence_map;
      e->score_opening();
      EXPECT_TRUE(e->board_state.stone_influence_map == before);
      for (const Scored& s : scores) {
        const auto [x, y] = transform_xy(19, s.x, s.y, k);
        EXPECT_EQ(e->opening_scores.opening_score[e->point_at(x, y)], s.score) << "at " << s.x << "," << s.y;
      }
      EXPECT_EQ(e->opening_scores.corner_orientation, 8);
    }
  }
}

TEST(CornerPatterns, GatedRulesNeedTheGatePointFree) {
  // W(3, 3), B(6, 3), W(4, 4) scores (9, 3) only while (8, 3) is free of influence with
  // the stone at (6, 3) taken away; an own stone at (9, 5) in the band reaches it.
  auto e = make_engine(19);
  place(*e, {{WHITE, 3, 3}, {BLACK, 6, 3}, {WHITE, 4, 4}, {BLACK, 10, 10}, {BLACK, 10, 12}, {BLACK, 9, 6}});
  e->score_opening();
  EXPECT_EQ(e->opening_scores.opening_score[e->point_at(9, 3)], 0);
}

TEST(CornerPatterns, EmptyQuadrantGets900AtEach33Point) {
  auto e = make_engine(19);
  place(*e, BAND_STONES);
  e->score_opening();
  for (auto [x, y] : {std::pair{3, 3}, {17, 3}, {3, 17}, {17, 17}}) {
    EXPECT_EQ(e->opening_scores.opening_score[e->point_at(x, y)], 900);
  }
  int scored = 0;
  for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
    scored += e->opening_scores.opening_score[p] != 0;
  }
  EXPECT_EQ(scored, 4);
}

TEST(CornerPatterns, QuickChoiceNeedsEveryQuadrantScoredOrSettled) {
  // A stone in each corner quadrant and two in the band; the corner stones' patterns
  // score nothing (one black stone on the first line).
  const std::vector<Stone> stones = {{BLACK, 1, 1},   {BLACK, 19, 1},  {BLACK, 1, 19},
                                     {BLACK, 19, 19}, {BLACK, 10, 10}, {BLACK, 10, 12}};
  for (int band_status : {95, 89}) {
    for (int corner_status : {90, 50}) {
      SCOPED_TRACE(::testing::Message() << band_status << " " << corner_status);
      auto e = make_engine(19);
      place(*e, stones);
      for (const Stone& s : stones) {
        const bool band = s.x == 10;
        e->evaluation_state.stone_status[e->point_at(s.x, s.y)] =
            static_cast<std::uint8_t>(band ? band_status : corner_status);
      }
      e->score_opening();
      const auto& o = e->opening_scores;
      for (int q = 1; q <= 4; ++q) {
        EXPECT_EQ(o.quadrant_stone_count[static_cast<std::size_t>(q)], 1);
        EXPECT_EQ(o.quadrant_has_score[static_cast<std::size_t>(q)], 0);
        EXPECT_EQ(o.quadrant_settled[static_cast<std::size_t>(q)], corner_status >= 90 ? 1 : 0);
      }
      EXPECT_EQ(o.quadrant_stone_count[0], 2);
      // The side rules always leave a static value of 10 or more somewhere.
      const bool quick = band_status >= 90 && corner_status >= 90;
      EXPECT_EQ(e->stone_influence_state.quick_choice_flag, quick ? 1 : 0);
    }
  }
}

TEST(OpeningScores, ThirteenLinesHaveNoOpeningKnowledge) {
  for (std::int16_t flag : {0, 1}) {
    auto e = make_engine(13);
    place(*e, {{WHITE, 4, 4}, {BLACK, 10, 10}});
    e->stone_influence_state.quick_choice_flag = flag;
    e->score_opening();
    for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
      ASSERT_EQ(e->game_state.static_value[p], 0);
    }
    EXPECT_EQ(e->stone_influence_state.quick_choice_flag, flag);
  }
}

TEST(OpeningScores, SymmetryTableFollowsTheOrientations) {
  for (int size : {9, 13, 19}) {
    auto e = make_engine(size);
    for (int o = 0; o < 8; ++o) {
      e->opening_scores.corner_orientation = static_cast<std::int16_t>(o);
      for (int x = 0; x <= 10; ++x) {
        for (int y = 0; y <= 10; ++y) {
          const auto [column, row] = orient(size, x, y, o);
          const Point expected = static_cast<Point>(column + (size + 1) * row);
          ASSERT_EQ(e->look_up_corner_point(x, y), expected);
          ASSERT_EQ(e->compute_oriented_point(x, y, o), expected);
        }
      }
    }
    // Orientations outside 0..7 act as 0.
    EXPECT_EQ(e->compute_oriented_point(2, 5, 9), e->point_at(2, 5));
  }
}

// ---------------------------------------------------------------------------------
// The 19x19 opening rules.

std::vector<std::pair<Point, int>> scored_points(const GoEngine& e) {
  std::vector<std::pair<Point, int>> out;
  for (int p = e.board_state.first_point; p <= e.board_state.last_point; ++p) {
    if (e.opening_scores.opening_rule_score[p] != 0)
      out.push_back({static_cast<Point>(p), e.opening_scores.opening_rule_score[p]});
  }
  return out;
}

TEST(OpeningRules19, EmptyBoardPlaysThe33PointAtOnce) {
  auto e = make_engine(19);
  e->score_opening();
  EXPECT_EQ(e->stone_influence_state.quick_choice_flag, 1);
  const auto scored = scored_points(*e);
  ASSERT_EQ(scored.size(), 1u);
  EXPECT_EQ(scored[0], std::make_pair(e->point_at(3, 3), 900));
  EXPECT_EQ(e->game_state.static_value[e->point_at(3, 3)], 900);
}

Point best_static_point(const GoEngine& e) {
  Point best = 0;
  int value = -32768;
  for (int p = e.board_state.first_point; p <= e.board_state.last_point; ++p) {
    if (e.board_state.board[p] == EMPTY && e.game_state.static_value[p] > value) {
      value = e.game_state.static_value[p];
      best = static_cast<Point>(p);
    }
  }
  return best;
}

TEST(OpeningRules19, FixedFirstMoves) {
  const struct {
    std::vector<Stone> stones;
    int answer_x, answer_y;
  } cases[] = {
      // The opponent's first stone on a 4-4 point: the 3-3 point of the opposite corner.
      {{{WHITE, 16, 16}}, 3, 3},
      {{{WHITE, 4, 4}}, 17, 17},
      {{{WHITE, 16, 4}}, 3, 17},
      {{{WHITE, 4, 16}}, 17, 3},
      // Own 3-3 stone, one opponent stone at the neighbouring 4-4 point.
      {{{BLACK, 3, 3}, {WHITE, 16, 4}}, 3, 17},
      {{{BLACK, 3, 3}, {WHITE, 16, 4}, {WHITE, 16, 16}}, 3, 17},
  };
  for (const auto& c : cases) {
    auto e = make_engine(19);
    place(*e, c.stones);
    const auto before = e->board_state.stone_influence_map;
    e->score_opening();
    EXPECT_EQ(e->stone_influence_state.quick_choice_flag, 1);
    EXPECT_EQ(best_static_point(*e), e->point_at(c.answer_x, c.answer_y));
    EXPECT_GE(e->game_state.static_value[e->point_at(c.answer_x, c.answer_y)], 900);
    // The corner patterns are not read once a fixed move applies.
    for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
      ASSERT_EQ(e->opening_scores.opening_score[p], 0);
    }
    EXPECT_TRUE(e->board_state.stone_influence_map == before);
  }
}

TEST(OpeningRules19, EmptySideScoresItsThirdLine) {
  // Nothing near the side: rule A(10) empty with A(9), A(11) free gives +25 from each of
  // the two orientations that read this side, on the points (17, 7) .. (17, 13).
  auto e = make_engine(19);
  place(*e, BAND_STONES);
  EXPECT_EQ(e->apply_opening_rules_19(2, 0), 0);
  for (int y = 1; y <= 19; ++y) {
    const int expected = y >= 7 && y <= 13 ? 50 : 0;
    EXPECT_EQ(e->opening_scores.opening_rule_score[e->point_at(17, y)], expected) << y;
  }
}

TEST(OpeningRules19, SideRuleWithoutNamedPointScoresA10) {
  // An opponent stone at (14, 9) puts influence on (17, 7) .. (17, 11) of the side. The
  // side is read from both of its corners: A(9), A(10), A(11) are (17, y - 1), (17, y),
  // (17, y + 1) from one and (17, y + 1), (17, y), (17, y - 1) from the other. At
  // (17, 12) one reading has A(9) under influence and only A(10) free (+15), the other
  // A(9) and A(10) free but A(11) not (+25); (17, 13) is free with both neighbours
  // (+25 twice); points under influence get nothing.
  auto e = make_engine(19);
  place(*e, {{WHITE, 14, 9}, {BLACK, 10, 10}, {BLACK, 10, 12}});
  const auto& influence = e->board_state.stone_influence_map[WHITE];
  for (int y = 1; y <= 19; ++y) {
    ASSERT_EQ(influence[e->point_at(17, y)] != 0, y >= 7 && y <= 11) << y;
  }
  e->opening_scores.opening_rule_score.fill_points(0);
  EXPECT_EQ(e->apply_opening_rules_19(2, 1), 0);
  for (int y = 1; y <= 19; ++y) {
    const int expected = y == 12 ? 15 + 25 : y == 13 ? 50 : 0;
    EXPECT_EQ(e->opening_scores.opening_rule_score[e->point_at(17, y)], expected) << y;
  }
}

TEST(OpeningRules19, ExtensionFromOwnCornerAndApproachToOpponentCorner) {
  auto e = make_engine(19);
  // Own 4-4 stone at (4, 4), opponent's at (16, 16), two band stones against the fixed
  // moves.
  place(*e, {{BLACK, 4, 4}, {WHITE, 16, 16}, {BLACK, 10, 10}});
  e->opening_scores.opening_rule_score.fill_points(0);
  e->apply_opening_rules_19(2, 1);
  const auto& s = e->opening_scores.opening_rule_score;
  // Extension from (4, 4) along both sides: (9..11, 3) and (3, 9..11) get +100.
  for (int k = 9; k <= 11; ++k) {
    EXPECT_GE(s[e->point_at(k, 3)], 100) << k;
    EXPECT_GE(s[e->point_at(3, k)], 100) << k;
  }
  // Approach to (16, 16) along both sides: (11, 17) and (12, 17) get +120 (the points
  // (9, 3) and (8, 3) of the orientation of that corner).
  EXPECT_GE(s[e->point_at(11, 17)], 120);
  EXPECT_GE(s[e->point_at(12, 17)], 120);
  EXPECT_GE(s[e->point_at(17, 11)], 120);
  EXPECT_GE(s[e->point_at(17, 12)], 120);
}

TEST(OpeningRules19, ApproachWhenTheNearPointIsUnderWhiteInfluence) {
  // White at (4, 4) and (5, 3): (8, 3) is under white influence (three points from
  // (5, 3)) and (10, 3) is not, so the approach takes its second form, +110 at (9, 3) and
  // (10, 3). The two readings of that side add: (9, 3) +15 (A(9) = (8, 3) not free, A(10)
  // free) and +25 (A(9) = (10, 3) and A(10) free); (10, 3) +25 twice. Two white stones and
  // no black one are no fixed first move.
  auto e = make_engine(19);
  place(*e, {{WHITE, 4, 4}, {WHITE, 5, 3}});
  const auto& influence = e->board_state.stone_influence_map[WHITE];
  ASSERT_NE(influence[e->point_at(8, 3)], 0);
  ASSERT_EQ(influence[e->point_at(9, 3)], 0);
  e->opening_scores.opening_rule_score.fill_points(0);
  EXPECT_EQ(e->apply_opening_rules_19(0, 2), 0);
  const auto& s = e->opening_scores.opening_rule_score;
  EXPECT_EQ(s[e->point_at(8, 3)], 0);
  EXPECT_EQ(s[e->point_at(9, 3)], 110 + 15 + 25);
  EXPECT_EQ(s[e->point_at(10, 3)], 110 + 25 + 25);
  EXPECT_EQ(s[e->point_at(11, 3)], 25 + 25);
}

TEST(OpeningRules19, MapsAreRestoredWhetherOrNotARuleScored) {
  auto e = make_engine(19);
  place(*e, {{BLACK, 17, 10},
             {BLACK, 17, 13},
             {WHITE, 16, 8},
             {WHITE, 16, 15},
             {BLACK, 4, 4},
             {WHITE, 3, 16},
             {BLACK, 17, 4},
             {WHITE, 15, 11}});
  e->build_reach_maps();
  const auto before = e->board_state.stone_influence_map;
  e->score_opening();
  EXPECT_TRUE(e->board_state.stone_influence_map == before);
}

}  // namespace
}  // namespace go
