/*
 * Checks the position's bookkeeping: square numbering, the sorted piece lists, making and unmaking
 * moves, the rebuild from a bare board and the game record. The make and unmake tests copy the
 * position, make a move, ask expect_consistent whether lists, counts and material equal what a
 * rebuild from the board gives, then take the move back and compare with the copy. expect_same
 * looks at the used list entries only, while expect_identical compares every list slot and the
 * masks as well. Positions are read from strings by from_fen or set up as the start position;
 * moves come from the generator or are built by hand.
 */
#include "draughts/engine/board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "draughts/engine/engine_test_support.h"
#include "draughts/engine/move_generation.h"
#include "draughts/engine/perft.h"

namespace draughts {
namespace {

using test_support::entries;

// Builds a list from cells given in ascending order, which the caller must keep because nothing is
// sorted here. The slots after them stay 0.
PieceList list_of(std::initializer_list<int> cells) {
  PieceList l{};
  int i = 0;
  for (int c : cells) l[i++] = static_cast<uint8_t>(c);
  return l;
}

// Board, counts, material and the used part of all four lists.
void expect_same(const BoardState& a, const BoardState& b, const std::string& where) {
  // Slots past a count are left out because a make and unmake may leave different leftovers there.
  // The masks and the men-below counts are not compared here; a caller that needs them checks them
  // itself.
  EXPECT_EQ(a.game_board, b.game_board) << where;
  EXPECT_EQ(a.material, b.material) << where;
  EXPECT_EQ(entries(a.white_men, a.white_men_count), entries(b.white_men, b.white_men_count)) << where;
  EXPECT_EQ(entries(a.black_men, a.black_men_count), entries(b.black_men, b.black_men_count)) << where;
  EXPECT_EQ(entries(a.white_kings, a.white_kings_count), entries(b.white_kings, b.white_kings_count)) << where;
  EXPECT_EQ(entries(a.black_kings, a.black_kings_count), entries(b.black_kings, b.black_kings_count)) << where;
}

// Men below each playing cell, counted on the board.
std::vector<int> men_below(const Board& b, PieceCode man) {
  // Gives 60 entries, for cells 0 to 59. The running count is pushed before the cell itself is
  // added, so a man on cell c first shows in the entry for c + 1. Border and ghost cells hold code
  // 2 and so never count as a man.
  std::vector<int> below;
  int n = 0;
  for (int c = 0; c <= BLACK_PROMOTION_FIRST_CELL + BOARD_HALF_WIDTH - 1; ++c) {
    below.push_back(n);
    n += b[c] == man;
  }
  return below;
}
// Cuts the kept counts to cells 0 to 59, the same 60 entries men_below gives, so the two vectors
// compare directly. The slots beyond are scratch space whose contents carry no meaning.
std::vector<int> kept_below(const std::array<uint8_t, MEN_BELOW_SLOTS>& below) {
  return {below.begin(), below.begin() + BLACK_PROMOTION_FIRST_CELL + BOARD_HALF_WIDTH};
}

// The lists, counts and material that a rebuild from the board would give, and
// the men below each cell.
void expect_consistent(const BoardState& s, const std::string& where) {
  // The rebuild works on a copy and repairs border and ghost cells there, so a move that overwrote
  // one of them shows up as a difference between the boards. The men-below counts are checked
  // against a plain count on the board, not against the rebuild's own result, so an error shared
  // by make and rebuild would still be seen.
  BoardState rebuilt = s;
  rebuild_piece_lists(rebuilt);
  expect_same(s, rebuilt, where);
  EXPECT_EQ(kept_below(s.white_men_below), men_below(s.game_board, WHITE_MAN)) << where;
  EXPECT_EQ(kept_below(s.black_men_below), men_below(s.game_board, BLACK_MAN)) << where;
}

// A string that does not parse is reported as a failure but does not stop the test. The side to
// move comes back through side, which several callers pass in without a value.
BoardState from_fen(const char* fen, int16_t& side) {
  BoardState s;
  std::string error;
  EXPECT_TRUE(parse_position(fen, s, side, error)) << fen << ": " << error;
  return s;
}

TEST(Squares, CellsAndSquares) {
  // The pairs sit at row ends and around the ghost cells, where the numbering jumps. Square 10
  // gives 9 / 10 + 10 + 5 = 15, while square 11 gives 10 / 10 + 11 + 5 = 17, skipping ghost cell
  // 16.
  const int pairs[][2] = {{1, 6},   {5, 10},  {6, 11},  {10, 15}, {11, 17}, {15, 21}, {16, 22},
                          {21, 28}, {31, 39}, {40, 48}, {41, 50}, {46, 55}, {50, 59}};
  for (const auto& p : pairs) EXPECT_EQ(square_to_cell(static_cast<int16_t>(p[0])), p[1]) << p[0];
  int playing = 0;
  for (int16_t sq = 1; sq <= 50; ++sq) {
    const int16_t cell = square_to_cell(sq);
    EXPECT_EQ(cell_to_square(cell), sq);
    EXPECT_TRUE(is_playing_cell(cell));
  }
  // The loop above showed that the 50 squares map to playing cells and back; a total of exactly 50
  // over the whole array then rules out any further cell being taken for one.
  for (int c = 0; c < BOARD_CELLS; ++c) playing += is_playing_cell(c);
  EXPECT_EQ(playing, 50);
}

TEST(Board, StartPosition) {
  BoardState s;
  // Starts as BLACK so that the check for WHITE below proves the set-up wrote it.
  int16_t side = BLACK;
  set_up_initial_position(s.game_board, side);
  EXPECT_EQ(side, WHITE);
  for (int c = 0; c < BOARD_CELLS; ++c) {
    PieceCode want = CELL_EMPTY;
    // Off-board cells are sorted out first because ghost cells 16 and 49 lie inside the ranges
    // used for the men. Cell 26 is square 20 and cell 39 is square 31, the inner edges of the two
    // camps.
    if (!is_playing_cell(c))
      want = CELL_OFF_BOARD;
    else if (c <= 26)
      want = BLACK_MAN;
    else if (c >= 39)
      want = WHITE_MAN;
    EXPECT_EQ(s.game_board[c], want) << "cell " << c;
  }
  // Names the ghost cells outright, so this check does not depend on is_playing_cell as the loop
  // does.
  for (int g : {16, 27, 38, 49}) EXPECT_EQ(s.game_board[g], CELL_OFF_BOARD);
  // The set-up fills only the board, so the lists and counts mean nothing until this call.
  rebuild_piece_lists(s);
  EXPECT_EQ(s.white_men_count, 20);
  EXPECT_EQ(s.black_men_count, 20);
  EXPECT_EQ(s.white_kings_count + s.black_kings_count, 0);
  // Twenty men of code 1 and twenty of code -1 cancel out.
  EXPECT_EQ(s.material, 0);
  EXPECT_EQ(s.black_men[0], 6);
  EXPECT_EQ(s.black_men[19], 26);
  EXPECT_EQ(s.white_men[0], 39);
  EXPECT_TRUE(std::is_sorted(s.white_men.begin(), s.white_men.begin() + 20));
}

TEST(PieceLists, InsertRemoveMove) {
  PieceList l{};
  // The caller keeps the count, so each insertion passes the number of entries already there: 0,
  // 1, 2, then 3. The cells arrive out of order to make the list open a gap at its front, at its
  // end and in the middle.
  EXPECT_TRUE(insert_into_piece_list(l, 30, 0));
  EXPECT_EQ(entries(l, 1), std::vector<int>{30});
  EXPECT_TRUE(insert_into_piece_list(l, 12, 1));
  EXPECT_TRUE(insert_into_piece_list(l, 44, 2));
  EXPECT_TRUE(insert_into_piece_list(l, 20, 3));
  EXPECT_EQ(entries(l, 4), (std::vector<int>{12, 20, 30, 44}));

  // One move in the list and the whole list expected after it.
  struct Move {
    int from, to;
    std::vector<int> after;
  };
  // The moves form a chain: each starts from the list the one before it left, so their order
  // matters.
  const Move moves[] = {
      {12, 59, {20, 30, 44, 59}},  // past all others
      {59, 6, {6, 20, 30, 44}},    // back before all others
      {30, 31, {6, 20, 31, 44}},   // to a neighbour, no shift
      {20, 20, {6, 20, 31, 44}},   // onto itself (a capture back to its start)
      {44, 25, {6, 20, 25, 31}},
  };
  for (const Move& m : moves) {
    EXPECT_TRUE(move_in_piece_list(l, m.from, m.to, 4));
    EXPECT_EQ(entries(l, 4), m.after) << m.from << " to " << m.to;
  }
  EXPECT_TRUE(remove_from_piece_list(l, 20, 4));
  EXPECT_EQ(entries(l, 3), (std::vector<int>{6, 25, 31}));
  EXPECT_TRUE(remove_from_piece_list(l, 31, 3));
  EXPECT_EQ(entries(l, 2), (std::vector<int>{6, 25}));
}

TEST(PieceLists, CellsNotThereAndFullListsLeaveTheListAlone) {
  PieceList l = list_of({10, 20, 30});
  const PieceList before = l;
  EXPECT_FALSE(remove_from_piece_list(l, 25, 3));
  // Cell 30 sits in slot 2, but a count of 2 lets only slots 0 and 1 be searched.
  EXPECT_FALSE(remove_from_piece_list(l, 30, 2));  // beyond the count
  // A missing entry must be refused whichever way it would have moved: 25 to 40 goes up the list,
  // 25 to 5 goes down.
  EXPECT_FALSE(move_in_piece_list(l, 25, 40, 3));
  EXPECT_FALSE(move_in_piece_list(l, 25, 5, 3));
  EXPECT_EQ(l, before);

  PieceList full{};
  // Fills all 50 entries with cells 6 to 55, ghost cells included; the primitives only compare
  // numbers.
  for (int i = 0; i < PIECE_LIST_MAX; ++i) full[i] = static_cast<uint8_t>(i + 6);
  const PieceList full_before = full;
  EXPECT_FALSE(insert_into_piece_list(full, 60, PIECE_LIST_MAX));
  EXPECT_EQ(full, full_before);
  // A count past the list is read as a full list, never beyond it.
  EXPECT_FALSE(remove_from_piece_list(full, 99, 500));
  // With the count cut to 50, entry 6 leaves slot 0, the other 49 move down one slot and 99 lands
  // in slot 49. The value stays below PIECE_LIST_SENTINEL, as an entry must to be told from it.
  EXPECT_TRUE(move_in_piece_list(full, 6, 99, 500));
  EXPECT_EQ(full[PIECE_LIST_MAX - 1], 99);
}

// Long lists, across the 16-entry blocks the lists are searched in, with stale
// slots past the count that repeat live cells: each primitive against a sorted
// vector.
TEST(PieceLists, PrimitivesMatchASortedVectorOnLongLists) {
  // A fixed seed, so that a failing round can be run again with the same library.
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    std::vector<int> cells;
    for (int c = 6; c < 60; ++c) cells.push_back(c);
    std::shuffle(cells.begin(), cells.end(), rng);
    // Between 0 and 49 entries, which leaves an insertion at least one free place.
    const int count = static_cast<int>(rng() % PIECE_LIST_MAX);
    std::vector<int> model(cells.begin(), cells.begin() + count);
    std::sort(model.begin(), model.end());
    PieceList l{};
    // Every slot gets a random cell first and the model is then copied over the front. A primitive
    // that searched past the count could find the wanted cell among these leftovers and give a
    // wrong answer.
    for (auto& slot : l) slot = static_cast<uint8_t>(cells[rng() % cells.size()]);  // stale
    std::copy(model.begin(), model.end(), l.begin());
    const int cell = cells[rng() % cells.size()];
    const bool present = std::binary_search(model.begin(), model.end(), cell);
    std::vector<int> want = model;
    bool changed = false;
    switch (rng() % 3) {
      case 0:
        changed = remove_from_piece_list(l, cell, count);
        // When the cell is absent, want stays equal to the model, so the check after the switch
        // demands that the removal returned false.
        if (present) want.erase(std::find(want.begin(), want.end(), cell));
        break;
      case 1:
        // A cell already in the list is never inserted, since entries must be strictly ascending;
        // such a round leaves the list alone.
        changed = !present && insert_into_piece_list(l, cell, count);
        if (changed) want.insert(std::lower_bound(want.begin(), want.end(), cell), cell);
        break;
      default: {
        const int to = cells[(rng() % 4) + 50];  // the shuffle's last cells are never in the model
        // An empty list has no entry to move, and the remainder by count below would divide by
        // zero.
        if (count == 0) continue;
        const int from = model[rng() % count];
        changed = move_in_piece_list(l, from, to, count);
        want.erase(std::find(want.begin(), want.end(), from));
        want.insert(std::lower_bound(want.begin(), want.end(), to), to);
        ASSERT_TRUE(changed);
      }
    }
    // The return value must say whether the contents changed. A move always changes them here,
    // because its target is never in the model.
    ASSERT_EQ(changed, want != model) << round;
    ASSERT_TRUE(std::equal(want.begin(), want.end(), l.begin())) << round;
  }
}

TEST(MakeUnmake, PromotionBySteps) {
  struct Case {
    const char* fen;
    int from, to;
    PieceCode after;
    int material_change;
  };
  // Crowning turns code 1 into 3 or -1 into -3, hence a material change of 2 or -2. Squares 7 and
  // 44 are cells 12 and 53, just off the promotion rows, so the last two steps take the inline
  // path while the first two are made in full.
  const Case cases[] = {
      {"W:W7:B50", 7, 2, WHITE_KING, 2},
      {"B:W1:B44", 44, 50, BLACK_KING, -2},
      {"W:W12:B50", 12, 7, WHITE_MAN, 0},  // row 2
      {"B:W1:B39", 39, 44, BLACK_MAN, 0},  // row 9
  };
  for (const Case& c : cases) {
    int16_t side;
    BoardState s = from_fen(c.fen, side);
    const BoardState before = s;
    const SimpleMove m{static_cast<int8_t>(square_to_cell(static_cast<int16_t>(c.from))),
                       static_cast<int8_t>(square_to_cell(static_cast<int16_t>(c.to)))};
    // The returned undo is dropped on purpose of the form used below: the unmake without an undo
    // works out the list and count words again, as taking back a game record's entry needs.
    make_man_move(s, side, m);
    EXPECT_EQ(s.game_board[m.to], c.after) << c.fen;
    EXPECT_EQ(s.material - before.material, c.material_change) << c.fen;
    expect_consistent(s, c.fen);
    unmake_man_move(s, side, m);
    expect_same(s, before, c.fen);
  }
}

TEST(MakeUnmake, PromotionByCapturesDependsOnTheFinalSquareOnly) {
  struct Case {
    const char* fen;
    int final_square;
    PieceCode after;
  };
  // In the first case the man on 13 jumps 8 to land on square 2, then jumps 7 to land on 11. It
  // touches row 1 but does not stop there, so its code must still be WHITE_MAN.
  const Case cases[] = {
      {"W:W13:B8,7", 11, WHITE_MAN},    // passes square 2, ends on row 3
      {"W:W37:B42", 48, WHITE_MAN},     // backward onto its own back row
      {"W:W19:B14", 10, WHITE_MAN},     // ends on row 2
      {"W:W12:B7", 1, WHITE_KING},      // ends on row 1
      {"B:W9:B14", 3, BLACK_MAN},       // the same for black
      {"B:W44:B39", 50, BLACK_KING},    // ends on row 10
      {"B:W43,44:B38", 40, BLACK_MAN},  // passes square 49, ends on row 8
  };
  for (const Case& c : cases) {
    int16_t side;
    BoardState s = from_fen(c.fen, side);
    const BoardState before = s;
    MoveList list;
    generate_moves(s, side, list);
    // Stops the test before captures[0] is read if the generator found no capture.
    ASSERT_GE(list.counts.capture_count, 1) << c.fen;
    const CapturePath& p = list.captures[0];
    // One length serves every capture in the list, and the landing cell at index n - 1 is where
    // the piece ends.
    const int n = list.counts.capture_length;
    ASSERT_EQ(cell_to_square(p.landing[n - 1]), c.final_square) << c.fen;
    CaptureUndo undo;
    make_capture(s, p, n, side, undo);
    EXPECT_EQ(s.game_board[p.landing[n - 1]], c.after) << c.fen;
    expect_consistent(s, c.fen);
    // The moving piece was a man in every case, and a man's code equals its side, so side can
    // stand for the code.
    unmake_capture(s, undo, n, side);
    expect_same(s, before, c.fen);
  }
}

TEST(MakeUnmake, CaptureEndingOnItsStartSquare) {
  // Both pieces go round in a circle. The man on 28 jumps 22, 12, 13 and 23, landing on 17, 8, 19
  // and 28 again.
  for (const char* fen : {"W:WK2:B7,8,17,18", "W:W28:B12,13,22,23"}) {
    int16_t side;
    BoardState s = from_fen(fen, side);
    const BoardState before = s;
    MoveList list;
    generate_moves(s, side, list);
    ASSERT_EQ(list.counts.capture_length, 4) << fen;
    const CapturePath& p = list.captures[0];
    CaptureUndo undo;
    make_capture(s, p, 4, side, undo);
    EXPECT_EQ(undo.start, undo.final);
    // Start and final are one cell here, so the order of writes matters: emptying the start after
    // placing the piece would wipe it off the board.
    EXPECT_EQ(s.game_board[p.start], p.is_king ? WHITE_KING : WHITE_MAN) << fen;
    EXPECT_EQ(s.black_men_count, 0);
    expect_consistent(s, fen);
    unmake_capture(s, undo, 4, p.is_king ? WHITE_KING : WHITE_MAN);
    expect_same(s, before, fen);
  }
}

// Every byte of the position: the whole of each list (slots past the count
// included, which the lists' block merges must leave as they were), the counts,
// the masks and the material.
void expect_identical(const BoardState& a, const BoardState& b, const std::string& where) {
  EXPECT_EQ(a.game_board, b.game_board) << where;
  EXPECT_EQ(a.white_men, b.white_men) << where;
  EXPECT_EQ(a.black_men, b.black_men) << where;
  EXPECT_EQ(a.white_kings, b.white_kings) << where;
  EXPECT_EQ(a.black_kings, b.black_kings) << where;
  EXPECT_EQ(a.white_men_count, b.white_men_count) << where;
  EXPECT_EQ(a.black_men_count, b.black_men_count) << where;
  EXPECT_EQ(a.white_kings_count, b.white_kings_count) << where;
  EXPECT_EQ(a.black_kings_count, b.black_kings_count) << where;
  EXPECT_EQ(a.material, b.material) << where;
  EXPECT_EQ(a.white_men_cells, b.white_men_cells) << where;
  EXPECT_EQ(a.black_men_cells, b.black_men_cells) << where;
  EXPECT_EQ(a.white_kings_cells, b.white_kings_cells) << where;
  EXPECT_EQ(a.black_kings_cells, b.black_kings_cells) << where;
  // Only cells 0 to 59 are compared, since the slots after them are scratch space even where all
  // else must match byte for byte.
  EXPECT_EQ(kept_below(a.white_men_below), kept_below(b.white_men_below)) << where;
  EXPECT_EQ(kept_below(a.black_men_below), kept_below(b.black_men_below)) << where;
}

// Slots past the count repeat live cells, as they do after play.
void fill_stale_slots(PieceList& list, int count) {
  // Repeats the live entries in turn: with two entries, slots 2, 3, 4 and 5 get entries 0, 1, 0
  // and 1. An empty list is left alone, which also keeps the remainder from dividing by zero.
  for (int i = count; count > 0 && i < PIECE_LIST_SLOTS; ++i) list[i] = list[i % count];
}

// A man's single jump over a man made with the one-by-one list primitives.
BoardState jumped_by_primitives(BoardState s, int16_t side, int from, int over, int to) {
  // Works on its own copy of the position, so the caller's stays as it was, and serves as the
  // plain reference for make_capture. It fits only a man that takes a man and is not crowned,
  // because the king lists are never touched.
  const bool white = side == WHITE;
  PieceList& own = white ? s.white_men : s.black_men;
  PieceList& enemy = white ? s.black_men : s.white_men;
  int16_t& enemy_count = white ? s.black_men_count : s.white_men_count;
  uint64_t& own_cells = white ? s.white_men_cells : s.black_men_cells;
  uint64_t& enemy_cells = white ? s.black_men_cells : s.white_men_cells;
  EXPECT_TRUE(move_in_piece_list(own, from, to, white ? s.white_men_count : s.black_men_count));
  EXPECT_TRUE(remove_from_piece_list(enemy, over, enemy_count));
  // Only the enemy's count drops; the jumper's entry is moved, so its own count stays.
  --enemy_count;
  own_cells = (own_cells & ~cell_bit(from)) | cell_bit(to);
  enemy_cells &= ~cell_bit(over);
  s.game_board[from] = s.game_board[over] = CELL_EMPTY;
  s.game_board[to] = static_cast<PieceCode>(side);
  // The taken man's code is -side, so removing it adds side to the sum: white taking a black man
  // raises it by 1.
  s.material = static_cast<int16_t>(s.material + side);
  // Counted from the board, so this must come after the three cells have been updated.
  const std::vector<int> white_below = men_below(s.game_board, WHITE_MAN);
  const std::vector<int> black_below = men_below(s.game_board, BLACK_MAN);
  std::copy(white_below.begin(), white_below.end(), s.white_men_below.begin());
  std::copy(black_below.begin(), black_below.end(), s.black_men_below.begin());
  return s;
}

// Single jumps, forward and back, by either side; lists too long or too crowded
// for the lists' quick merges; a king taken; a man crowned. Each is made and
// unmade and must give back the position byte for byte (a crowned man's stale
// king slot aside); a man's jump over a man that stays a man must leave the
// lists as the primitives would.
TEST(MakeUnmake, SingleJumpsLeaveEveryListSlotAsThePrimitivesDo) {
  // The kind decides which comparisons a case can stand: only MAN_OVER_MAN is held against the
  // primitives, and only CROWNED is let off the byte-for-byte check after the unmake.
  struct Case {
    const char* fen;
    int from, over, to;  // squares
    enum { MAN_OVER_MAN, KING_TAKEN, CROWNED } kind;
  };
  const Case cases[] = {
      {"W:W33,47:B28,3", 33, 28, 22, Case::MAN_OVER_MAN},
      {"W:W22,47:B28,3", 22, 28, 33, Case::MAN_OVER_MAN},  // backward
      {"B:W28,47:B22,3", 22, 28, 33, Case::MAN_OVER_MAN},
      {"B:W28,47:B33,3", 33, 28, 22, Case::MAN_OVER_MAN},  // backward
      // Nine white men on the cells between 33 and 22: too many to slide in one word.
      {"W:W23,24,25,26,27,29,30,31,32,33:B28", 33, 28, 22, Case::MAN_OVER_MAN},
      // 33 white men: the jumper's entry lies past the first 32.
      {"W:W11,12,13,14,15,16,17,18,19,20,21,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B28", 33,
       28, 22, Case::MAN_OVER_MAN},
      // 33 black men: the taken man's list is past the block copies, the taken man
      // among its first 32 entries or the 33rd.
      {"W:W33:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,23,24,25,26,27,28,34,35,36,37,38,39", 33, 28, 22,
       Case::MAN_OVER_MAN},
      {"W:W44:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,23,24,25,26,27,28,34,35,36,37,38,39", 44, 39, 33,
       Case::MAN_OVER_MAN},
      {"W:W33,47:BK28,3", 33, 28, 22, Case::KING_TAKEN},
      {"W:W12,47:B7,3", 12, 7, 1, Case::CROWNED},
      {"B:W44,47:B39,3", 39, 44, 50, Case::CROWNED},
  };
  for (const Case& c : cases) {
    int16_t side;
    BoardState s = from_fen(c.fen, side);
    // Must come before the copy is taken, so that the copy holds the same leftovers the moves are
    // expected to preserve.
    fill_stale_slots(s.white_men, s.white_men_count);
    fill_stale_slots(s.black_men, s.black_men_count);
    fill_stale_slots(s.white_kings, s.white_kings_count);
    fill_stale_slots(s.black_kings, s.black_kings_count);
    const BoardState before = s;
    // The path is written by hand instead of generated, so exactly the jump in the table is made.
    // is_king keeps its default 0, as every jumper here is a man.
    CapturePath p;
    p.start = static_cast<int8_t>(square_to_cell(static_cast<int16_t>(c.from)));
    p.jumped[0] = static_cast<int8_t>(square_to_cell(static_cast<int16_t>(c.over)));
    p.landing[0] = static_cast<int8_t>(square_to_cell(static_cast<int16_t>(c.to)));
    // Read before the capture, which empties this cell.
    const PieceCode taken = s.game_board[p.jumped[0]];
    CaptureUndo undo;
    make_capture(s, p, 1, side, undo);
    EXPECT_EQ(undo.start, p.start) << c.fen;
    EXPECT_EQ(undo.final, p.landing[0]) << c.fen;
    EXPECT_EQ(undo.jumped[0], p.jumped[0]) << c.fen;
    EXPECT_EQ(undo.jumped_code[0], taken) << c.fen;
    expect_consistent(s, c.fen);
    if (c.kind == Case::MAN_OVER_MAN)
      expect_identical(s, jumped_by_primitives(before, side, p.start, p.jumped[0], p.landing[0]),
                       std::string(c.fen) + " after the jump");
    unmake_capture(s, undo, 1, side);
    if (c.kind == Case::CROWNED)
      expect_same(s, before, c.fen);
    else
      expect_identical(s, before, std::string(c.fen) + " after taking it back");
  }
}

// Every line `depth` plies deep, each man's step taken back with the undo its make
// returned after the moves below it were made and taken back the same way; after
// every take-back the position is exactly as it was, masks and counts included.
void walk_with_step_undos(BoardState& s, int16_t side, int depth, const std::string& where) {
  // Also stops at the first failure, since one wrong take-back would otherwise be reported again
  // for every line that follows.
  if (depth == 0 || testing::Test::HasFailure()) return;
  // Each ply owns its list, because the loops below go on reading it after the deeper calls have
  // generated their own moves.
  auto list = std::make_unique<MoveList>();
  const MoveCounts c = generate_moves(s, side, *list);
  const auto other = static_cast<int16_t>(-side);
  // Adds the two men's masks, which neither expect_same nor expect_consistent compares.
  auto check = [&](const BoardState& before, const std::string& move) {
    const std::string at = where + " " + move;
    expect_same(s, before, at);
    expect_consistent(s, at);
    EXPECT_EQ(s.white_men_cells, before.white_men_cells) << at;
    EXPECT_EQ(s.black_men_cells, before.black_men_cells) << at;
  };
  for (int i = 0; i < c.capture_count; ++i) {
    const BoardState before = s;
    const CapturePath& p = list->captures[i];
    CaptureUndo undo;
    make_capture(s, p, c.capture_length, side, undo);
    walk_with_step_undos(s, other, depth - 1, where + " x" + std::to_string(i));
    // The unmake needs the piece's code before the capture: 3 x side for a king, side for a man.
    unmake_capture(s, undo, c.capture_length, static_cast<int16_t>(p.is_king ? 3 * side : side));
    check(before, "capture " + std::to_string(i));
  }
  for (int i = 0; i < c.man_step_count; ++i) {
    const BoardState before = s;
    const SimpleMove m = list->man_steps[i];
    // The undo is held across the whole subtree. It stores words as they were before this step, so
    // it may be written back only once all deeper moves are undone, which the recursion
    // guarantees.
    const ManStepUndo undo = make_man_move(s, side, m);
    const std::string move = std::to_string(cell_to_square(m.from)) + "-" + std::to_string(cell_to_square(m.to));
    expect_consistent(s, where + " " + move);
    walk_with_step_undos(s, other, depth - 1, where + " " + move);
    // A step made in full returned a zero mask_change, and this call then falls back to the unmake
    // that needs no undo.
    unmake_man_move(s, side, m, undo);
    check(before, move);
  }
  for (int i = 0; i < c.king_move_count; ++i) {
    const BoardState before = s;
    const SimpleMove m = list->king_moves[i];
    make_king_move(s, side, m);
    walk_with_step_undos(s, other, depth - 1, where + " k" + std::to_string(i));
    unmake_king_move(s, side, m);
    check(before, "king move " + std::to_string(i));
  }
}

TEST(MakeUnmake, StepUndosTakeBackNestedLines) {
  const char* const positions[] = {
      "W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,"
      "19,20",
      // Steps onto both promotion rows (made in full) beside inline ones.
      "W:W6,7,12,31,32,K47:B1,2,39,44,K20",
      // Crowded: entries slide past their neighbours at the lists' both ends.
      "B:W21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15",
      // Men mixed with kings and captures on the way.
      "W:W26,36,37,38,41,42,46,47:B5,9,13,14,17,18,K49",
  };
  for (const char* fen : positions) {
    int16_t side;
    BoardState s = from_fen(fen, side);
    walk_with_step_undos(s, side, 3, fen);
  }
}

// Plays random games; at every position every listed move is made and unmade,
// and after each make the lists must match the board.
TEST(MakeUnmake, RandomPlayoutsRestoreEverything) {
  std::mt19937 rng(20261226);
  // The null entry stands for the start position. The 60 games take the four entries in turn, 15
  // games each.
  const char* starts[] = {nullptr, "W:W31,32,33,K45,K50:B1,2,3,K6,K20", "B:WK23,K24,K27,K28:B50,K1,10,12",
                          "W:W26,36,37,38,41,42,46,47:B5,9,13,14,17,18,K49"};
  MoveList list;
  int made = 0;
  for (int game = 0; game < 60; ++game) {
    BoardState s;
    int16_t side = WHITE;
    const char* fen = starts[game % 4];
    if (fen)
      s = from_fen(fen, side);
    else
      set_up_start_position(s, side);
    // The cap on plies ends games in which kings could move about without end.
    for (int ply = 0; ply < 160; ++ply) {
      const BoardState before = s;
      const MoveCounts c = generate_moves(s, side, list);
      const int total = c.capture_count + c.man_step_count + c.king_move_count;
      if (total == 0) break;
      // One index runs over captures, then man steps, then king moves; subtracting the sizes of
      // the earlier groups gives the place within the current one.
      for (int i = 0; i < total; ++i) {
        const std::string where = "game " + std::to_string(game) + " ply " + std::to_string(ply);
        if (i < c.capture_count) {
          const CapturePath& p = list.captures[i];
          CaptureUndo undo;
          make_capture(s, p, c.capture_length, side, undo);
          expect_consistent(s, where);
          unmake_capture(s, undo, c.capture_length, static_cast<int16_t>(p.is_king ? 3 * side : side));
        } else if (i < c.capture_count + c.man_step_count) {
          const SimpleMove m = list.man_steps[i - c.capture_count];
          make_man_move(s, side, m);
          expect_consistent(s, where);
          // Takes the step back without its undo; walk_with_step_undos covers the form that uses
          // one.
          unmake_man_move(s, side, m);
        } else {
          const SimpleMove m = list.king_moves[i - c.capture_count - c.man_step_count];
          make_king_move(s, side, m);
          expect_consistent(s, where);
          unmake_king_move(s, side, m);
        }
        expect_same(s, before, where);
        ++made;
        if (testing::Test::HasFailure()) return;
      }
      // After every move has been tried and taken back, one is picked at random and left on the
      // board to reach the next position.
      const int pick = static_cast<int>(rng() % static_cast<unsigned>(total));
      if (pick < c.capture_count) {
        CaptureUndo undo;
        make_capture(s, list.captures[pick], c.capture_length, side, undo);
      } else if (pick < c.capture_count + c.man_step_count) {
        make_man_move(s, side, list.man_steps[pick - c.capture_count]);
      } else {
        make_king_move(s, side, list.king_moves[pick - c.capture_count - c.man_step_count]);
      }
      side = static_cast<int16_t>(-side);
    }
  }
  // Guards against a run that passes because the games ended early and hardly any moves were
  // tried.
  EXPECT_GT(made, 10000);
}

TEST(Rebuild, RepairsBordersAndUnknownCodes) {
  BoardState s;
  int16_t side;
  set_up_initial_position(s.game_board, side);
  // Three kinds of damage: a border cell opened, a king on a ghost cell and an unknown code on a
  // playing cell. They are made before the rebuild, which has to clear them up before it fills the
  // lists.
  s.game_board[0] = CELL_EMPTY;
  s.game_board[16] = WHITE_KING;
  s.game_board[square_to_cell(25)] = 7;
  rebuild_piece_lists(s);
  EXPECT_EQ(s.game_board[0], CELL_OFF_BOARD);
  EXPECT_EQ(s.game_board[16], CELL_OFF_BOARD);
  EXPECT_EQ(s.game_board[square_to_cell(25)], CELL_EMPTY);
  EXPECT_EQ(s.white_kings_count, 0);
  // Twenty men a side give 0; a surviving stray king would add 3 and the unknown code 7.
  EXPECT_EQ(count_material(s.game_board), 0);
}

// Packs n into a pair that differs for every n used here: 1 gives (7, 0) and 240 gives (46, 4).
// These are labels for telling entries apart, not playable moves.
RecordEntry numbered_entry(int n) {
  return simple_move_entry(WHITE_MAN, {static_cast<int8_t>(6 + n % 50), static_cast<int8_t>(n / 50)});
}

TEST(GameRecord, FullRecordDropsTheOldestMove) {
  GameRecord r;
  EXPECT_EQ(r.record_last, -1);
  for (int n = 0; n < RECORD_CAPACITY; ++n) append_record_entry(r, numbered_entry(n));
  EXPECT_EQ(r.record_last, RECORD_CAPACITY - 1);
  append_record_entry(r, numbered_entry(RECORD_CAPACITY));
  EXPECT_EQ(r.record_last, RECORD_CAPACITY - 1);
  // Entry 0 has dropped out and the rest have moved down one place, so the first slot now holds
  // entry 1 and the last holds entry 240.
  EXPECT_EQ(r.game_record[0].move, numbered_entry(1).move);
  EXPECT_EQ(r.game_record[RECORD_CAPACITY - 1].move, numbered_entry(RECORD_CAPACITY).move);
}

TEST(GameRecord, UndoEntries) {
  int16_t side;
  BoardState s = from_fen("W:W28,K46:B23,2", side);
  const BoardState start = s;
  GameRecord r;

  MoveList list;
  generate_moves(s, WHITE, list);  // 28 takes 23
  ASSERT_EQ(list.counts.capture_count, 1);
  // A copy, not a reference, because the list is filled again for black below.
  const CapturePath p = list.captures[0];
  CaptureUndo undo;
  // The record wants the code from before the move, so it is read while the piece still stands on
  // its start cell.
  const PieceCode code = s.game_board[p.start];
  make_capture(s, p, list.counts.capture_length, WHITE, undo);
  append_record_entry(r, capture_entry(code, list.counts.capture_length, undo));
  const BoardState after_white = s;

  generate_moves(s, BLACK, list);
  ASSERT_EQ(list.counts.man_step_count, 2);
  const SimpleMove m = list.man_steps[0];
  // The entry is built before the step is made, since the step empties m.from.
  append_record_entry(r, simple_move_entry(s.game_board[m.from], m));
  make_man_move(s, BLACK, m);

  // A damaged entry (a cell outside the board) is ignored.
  RecordEntry bad = r.game_record[1];
  // The array ends at cell 65, so 70 would index past it if the entry were carried out.
  bad.move.final = 70;
  const BoardState before_bad = s;
  EXPECT_FALSE(record_entry_is_valid(bad));
  undo_record_entry(s, bad);
  expect_same(s, before_bad, "damaged entry");

  // Entries are undone newest first; each one fits only the position that stood right after its
  // own move.
  undo_record_entry(s, r.game_record[1]);
  expect_same(s, after_white, "after undoing black's step");
  undo_record_entry(s, r.game_record[0]);
  expect_same(s, start, "after undoing white's capture");
}

}  // namespace
}  // namespace draughts
