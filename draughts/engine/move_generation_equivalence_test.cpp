// The generator against the earlier board-reading one, kept as a reference: the
// same counts, capture length, truncation and lists entry for entry, on seeded
// random positions, composed capture positions and along whole move trees; and
// every make and unmake against a rebuild of the lists and masks from the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "draughts/engine/engine_test_support.h"
#include "draughts/engine/move_generation.h"
#include "draughts/engine/move_generation_reference.h"
#include "draughts/engine/perft.h"

namespace draughts {
namespace {

using test_support::entries;
using test_support::Room;
using test_support::same_paths;

std::string position_text(const BoardState& s, int16_t side) {
  std::string w = "W", b = "B";
  for (int sq = 1; sq <= SQUARE_COUNT; ++sq) {
    const PieceCode code = s.game_board[square_to_cell(static_cast<int16_t>(sq))];
    if (code == CELL_EMPTY) continue;
    std::string& to = code > 0 ? w : b;
    to += (to.size() > 1 ? "," : "") + std::string(code == WHITE_KING || code == BLACK_KING ? "K" : "") +
          std::to_string(sq);
  }
  return std::string(side == WHITE ? "W:" : "B:") + w + ":" + b;
}

// The four masks read straight off the board.
struct Masks {
  uint64_t white_men = 0, black_men = 0, white_kings = 0, black_kings = 0;
  bool operator==(const Masks&) const = default;
};
Masks masks_of(const BoardState& s) {
  return {s.white_men_cells, s.black_men_cells, s.white_kings_cells, s.black_kings_cells};
}
Masks masks_from_board(const Board& b) {
  Masks m;
  for (int c = 1; c <= 64; ++c) {
    if (b[c] == WHITE_MAN) m.white_men |= cell_bit(c);
    if (b[c] == BLACK_MAN) m.black_men |= cell_bit(c);
    if (b[c] == WHITE_KING) m.white_kings |= cell_bit(c);
    if (b[c] == BLACK_KING) m.black_kings |= cell_bit(c);
  }
  return m;
}

// Board, counts, material, the used part of the lists and the masks.
void expect_same_state(const BoardState& a, const BoardState& b, const std::string& where) {
  ASSERT_EQ(a.game_board, b.game_board) << where;
  ASSERT_EQ(a.material, b.material) << where;
  ASSERT_EQ(entries(a.white_men, a.white_men_count), entries(b.white_men, b.white_men_count)) << where;
  ASSERT_EQ(entries(a.black_men, a.black_men_count), entries(b.black_men, b.black_men_count)) << where;
  ASSERT_EQ(entries(a.white_kings, a.white_kings_count), entries(b.white_kings, b.white_kings_count)) << where;
  ASSERT_EQ(entries(a.black_kings, a.black_kings_count), entries(b.black_kings, b.black_kings_count)) << where;
  ASSERT_TRUE(masks_of(a) == masks_of(b)) << where << ": masks differ";
}

// What a rebuild from the board gives, masks included, and masks that match the
// board cell by cell.
void expect_consistent(const BoardState& s, const std::string& where) {
  BoardState rebuilt = s;
  rebuild_piece_lists(rebuilt);
  expect_same_state(s, rebuilt, where + " (against a rebuild)");
  ASSERT_TRUE(masks_of(s) == masks_from_board(s.game_board)) << where << ": masks differ from the board";
}

// Both generators with the same room; the position must come back unchanged.
void expect_same_listing(BoardState& s, int16_t side, int c, int m, int k, const std::string& where) {
  Room got(c, m, k), want(c, m, k);
  BoardState before = s;
  const MoveCounts g = generate_moves(s, side, got.refs());
  expect_same_state(s, before, where + " (generation changed the position)");
  const MoveCounts w = reference::generate_moves(before, side, want.refs());
  ASSERT_EQ(g.capture_count, w.capture_count) << where;
  ASSERT_EQ(g.capture_length, w.capture_length) << where;
  ASSERT_EQ(g.man_step_count, w.man_step_count) << where;
  ASSERT_EQ(g.king_move_count, w.king_move_count) << where;
  ASSERT_EQ(g.truncated, w.truncated) << where;
  for (int i = 0; i < g.capture_count; ++i)
    ASSERT_TRUE(same_paths(got.captures[i], want.captures[i], g.capture_length)) << where << " capture " << i;
  for (int i = 0; i < g.man_step_count; ++i) ASSERT_EQ(got.steps[i], want.steps[i]) << where << " step " << i;
  for (int i = 0; i < g.king_move_count; ++i) ASSERT_EQ(got.slides[i], want.slides[i]) << where << " king move " << i;
  ASSERT_EQ(quiet_with_choice(s, side), reference::quiet_with_choice(s, side)) << where;
}

// Full room, a little room (so the bounds bite) and none, for both sides.
void expect_same_listings(BoardState& s, const std::string& where) {
  for (int16_t side : {WHITE, BLACK}) {
    expect_same_listing(s, side, CAPTURE_CAPACITY, MAN_STEP_CAPACITY, KING_MOVE_CAPACITY, where);
    expect_same_listing(s, side, 3, 5, 7, where + " small room");
    expect_same_listing(s, side, 1, 1, 1, where + " room for one");
    expect_same_listing(s, side, 0, 0, 0, where + " no room");
    if (testing::Test::HasFatalFailure()) return;
  }
}

// Pieces drawn at random: density is the percentage of squares taken, kings the
// percentage of those pieces that are kings.
BoardState random_position(std::mt19937& rng, int density, int kings) {
  BoardState s;
  int16_t ignored;
  set_up_initial_position(s.game_board, ignored);
  for (int sq = 1; sq <= SQUARE_COUNT; ++sq) {
    PieceCode code = CELL_EMPTY;
    if (static_cast<int>(rng() % 100) < density) {
      const bool white = rng() % 2 == 0;
      const bool king = static_cast<int>(rng() % 100) < kings;
      code = static_cast<PieceCode>((white ? 1 : -1) * (king ? 3 : 1));
    }
    s.game_board[square_to_cell(static_cast<int16_t>(sq))] = code;
  }
  rebuild_piece_lists(s);
  return s;
}

TEST(GeneratorEquivalence, RandomPositionsOfMenAndKings) {
  std::mt19937 rng(424242);
  struct Mix {
    int density_low, density_high, kings;
  };
  // Men only, a few kings, many kings (long flying captures), and nearly empty
  // boards of kings (the longest king move lists).
  const Mix mixes[] = {{20, 90, 0}, {20, 80, 10}, {15, 60, 50}, {4, 30, 100}};
  for (const Mix& mix : mixes) {
    for (int n = 0; n < 1500; ++n) {
      const int density = mix.density_low + static_cast<int>(rng() % (mix.density_high - mix.density_low + 1));
      BoardState s = random_position(rng, density, mix.kings);
      expect_same_listings(s, position_text(s, WHITE));
      if (HasFatalFailure()) return;
    }
  }
}

// Composed positions: lattices of lone pieces a king or a man can take in long
// sequences by many routes, and boards full of kings.
TEST(GeneratorEquivalence, ComposedCapturesAndFullLists) {
  const char* fens[] = {
      "W:WK46:B7,8,9,12,13,14,17,18,19,22,23,24,28,29,32,33,34,37,38,39",
      "W:WK1,K50:B7,9,18,20,29,31,40,42",
      "W:W47,48:B7,8,9,12,13,14,17,18,19,22,23,24,28,29,32,33,34,37,38,39,42,43",
      "B:WK7,K9,K18,K20,K29,K31,K40,K42:BK3,K48",
      "W:WK28:B17,19,39,37,12,14,42,44,7,9,47,49",
      "W:WK1,K2,K3,K4,K5,K46,K47,K48,K49,K50,K23,K28:B",
      "B:W:BK1,K2,K3,K4,K5,K6,K15,K16,K25,K26,K35,K36,K45,K46,K47,K48,K49,K50",
      "W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,K26,K27,K28,K29,K30:B1,2,3,4,5",
  };
  for (const char* fen : fens) {
    BoardState s;
    int16_t side;
    std::string error;
    ASSERT_TRUE(parse_position(fen, s, side, error)) << fen << ": " << error;
    expect_same_listings(s, fen);
    if (HasFatalFailure()) return;
  }
}

// Walks every node of a move tree: both generators agree at each node, and each
// move made and unmade leaves the lists and masks as a rebuild would have them.
class TreeWalk {
 public:
  explicit TreeWalk(BoardState& s) : s_(s) {}

  void walk(int16_t side, int depth) {
    if (testing::Test::HasFatalFailure()) return;
    const std::string where = position_text(s_, side);
    expect_same_listings(s_, where);
    ++nodes;
    if (depth == 0) return;
    MoveList& list = levels_[static_cast<size_t>(depth)];
    const MoveCounts c = generate_moves(s_, side, list);
    const BoardState before = s_;
    const auto other = static_cast<int16_t>(-side);
    for (int i = 0; i < c.capture_count; ++i) {
      const CapturePath& p = list.captures[i];
      CaptureUndo undo;
      make_capture(s_, p, c.capture_length, side, undo);
      expect_consistent(s_, where + " after a capture");
      walk(other, depth - 1);
      unmake_capture(s_, undo, c.capture_length, static_cast<int16_t>(p.is_king ? 3 * side : side));
      expect_same_state(s_, before, where + " after unmaking a capture");
    }
    for (int i = 0; i < c.man_step_count; ++i) {
      make_man_move(s_, side, list.man_steps[i]);
      expect_consistent(s_, where + " after a step");
      walk(other, depth - 1);
      unmake_man_move(s_, side, list.man_steps[i]);
      expect_same_state(s_, before, where + " after unmaking a step");
    }
    for (int i = 0; i < c.king_move_count; ++i) {
      make_king_move(s_, side, list.king_moves[i]);
      expect_consistent(s_, where + " after a king move");
      walk(other, depth - 1);
      unmake_king_move(s_, side, list.king_moves[i]);
      expect_same_state(s_, before, where + " after unmaking a king move");
    }
  }

  long nodes = 0;

 private:
  BoardState& s_;
  std::array<MoveList, 8> levels_{};
};

TEST(GeneratorEquivalence, AlongMoveTrees) {
  struct Tree {
    const char* fen;  // nullptr: the start position
    int depth;
  };
  const Tree trees[] = {
      {nullptr, 4},
      {"W:W27,29,32,33,34,35,38,42,44,45,47,48,49:B2,3,4,5,6,8,9,15,16,17,18,20,23", 3},
      {"W:W27,29,32,34,35,41,42,43,44,45,48:B2,3,4,6,8,14,15,16,17,18,25", 3},
      {"W:W23,29,35,37,43,45:B3,9,11,13,25,27", 5},
      {"W:WK46,28,33,38:BK5,12,17,19", 4},
      {"B:W6,7,8,K30:B43,44,45,K21", 4},  // men one step from promotion, both sides
      // More than 32 men of one side, and kings packed so that a slide passes many.
      {"W:W11,12,13,14,15,16,17,18,19,20,26,27,28,29,30,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:"
       "B22,24,K3",
       4},
      {"W:WK1,K2,K3,K4,K5,K6,K7,K8,K9,K10,K12,K13,K14,K23,K28,K46,K47:BK50,K45", 2},
  };
  for (const Tree& t : trees) {
    BoardState s;
    int16_t side = WHITE;
    if (t.fen) {
      std::string error;
      ASSERT_TRUE(parse_position(t.fen, s, side, error)) << t.fen << ": " << error;
    } else {
      set_up_start_position(s, side);
    }
    auto walk = std::make_unique<TreeWalk>(s);
    walk->walk(side, t.depth);
    if (HasFatalFailure()) return;
    EXPECT_GT(walk->nodes, 100) << (t.fen ? t.fen : "start");
  }
}

// Random games played on: at every position both generators agree, and the move
// played keeps lists and masks right.
TEST(GeneratorEquivalence, RandomGames) {
  std::mt19937 rng(777);
  MoveList list;
  for (int game = 0; game < 200; ++game) {
    BoardState s;
    int16_t side = WHITE;
    set_up_start_position(s, side);
    for (int ply = 0; ply < 200; ++ply) {
      const std::string where = "game " + std::to_string(game) + " " + position_text(s, side);
      expect_same_listings(s, where);
      if (HasFatalFailure()) return;
      const MoveCounts c = generate_moves(s, side, list);
      const int total = c.capture_count + c.man_step_count + c.king_move_count;
      if (total == 0) break;
      const int pick = static_cast<int>(rng() % static_cast<unsigned>(total));
      CaptureUndo undo;
      if (pick < c.capture_count)
        make_capture(s, list.captures[pick], c.capture_length, side, undo);
      else if (pick < c.capture_count + c.man_step_count)
        make_man_move(s, side, list.man_steps[pick - c.capture_count]);
      else
        make_king_move(s, side, list.king_moves[pick - c.capture_count - c.man_step_count]);
      expect_consistent(s, where);
      if (HasFatalFailure()) return;
      side = static_cast<int16_t>(-side);
    }
  }
}

}  // namespace
}  // namespace draughts
