#include "draughts/engine/opening_book.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "draughts/engine/move_generation.h"
#include "draughts/engine/perft.h"

namespace draughts {
namespace {

BoardState position_from(const char* text, int16_t& side) {
  BoardState s;
  std::string error;
  EXPECT_TRUE(parse_position(text, s, side, error)) << text << ": " << error;
  return s;
}

SimpleMove step(int from_square, int to_square) {
  return SimpleMove{static_cast<int8_t>(square_to_cell(static_cast<int16_t>(from_square))),
                    static_cast<int8_t>(square_to_cell(static_cast<int16_t>(to_square)))};
}

// The key of the position after side's man step.
uint32_t key_after(BoardState& s, int16_t side, SimpleMove m) {
  make_man_move(s, side, m);
  const uint32_t key = compute_book_key(s.game_board);
  unmake_man_move(s, side, m);
  return key;
}

TEST(BookKeys, TablesAreTheSeededGeneratorsOutput) {
  uint64_t state = BOOK_KEY_SEED;
  const auto next = [&state] {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
  };
  for (const auto* table : {&book_key_white, &book_key_black, &book_key_empty})
    for (int c = 0; c < BOOK_KEY_CELLS; ++c) EXPECT_EQ((*table)[c], is_playing_cell(c) ? next() : 0u) << "cell " << c;
}

TEST(BookKeys, TranspositionsShareAKeyAndKingsCountAgainstMen) {
  int16_t side = WHITE;
  BoardState a;
  set_up_start_position(a, side);
  BoardState b = a;
  // 32-28 19-23 33-29 against 33-29 19-23 32-28.
  make_man_move(a, WHITE, step(32, 28));
  make_man_move(a, BLACK, step(19, 23));
  make_man_move(a, WHITE, step(33, 29));
  make_man_move(b, WHITE, step(33, 29));
  make_man_move(b, BLACK, step(19, 23));
  make_man_move(b, WHITE, step(32, 28));
  EXPECT_EQ(compute_book_key(a.game_board), compute_book_key(b.game_board));
  make_man_move(b, BLACK, step(20, 24));
  EXPECT_NE(compute_book_key(a.game_board), compute_book_key(b.game_board));

  // A king's word is the negated man's word: the two keys differ by twice it.
  BoardState man = position_from("W:W28:B3", side);
  BoardState king = position_from("W:WK28:B3", side);
  const int c = square_to_cell(28);
  EXPECT_EQ(compute_book_key(man.game_board) - compute_book_key(king.game_board), 2u * book_key_white[c]);
}

// A key whose probe starts at slot `slot` with the step 7 + delta (delta -4..3).
uint32_t key_with(int slot, int delta, uint32_t high) {
  return (high << 16) | (static_cast<uint32_t>(delta & 7) << 13) | static_cast<uint32_t>(slot);
}

TEST(BookProbe, FindsKeysAlongTheirProbeSequence) {
  auto book = std::make_unique<OpeningBook>();
  const uint32_t first = key_with(100, 0, 1);
  const uint32_t second = key_with(100, 0, 2);
  const uint32_t third = key_with(100, 3, 3);
  EXPECT_FALSE(book_contains(*book, first));
  ASSERT_TRUE(insert_book_key(*book, first));
  ASSERT_TRUE(insert_book_key(*book, second));
  ASSERT_TRUE(insert_book_key(*book, third));
  EXPECT_EQ((*book)[100], first);
  EXPECT_EQ((*book)[107], second);  // step 7
  EXPECT_EQ((*book)[110], third);   // step 10
  for (uint32_t k : {first, second, third}) EXPECT_TRUE(book_contains(*book, k));
  EXPECT_FALSE(book_contains(*book, key_with(100, 0, 4)));
  ASSERT_TRUE(insert_book_key(*book, first));  // already there: not stored twice
  EXPECT_EQ((*book)[114], 0u);
}

TEST(BookProbe, WrapsPastTheLastSlot) {
  auto book = std::make_unique<OpeningBook>();
  // Step 3: 8190 is taken, the next slot is 8193 - 8192 = 1.
  ASSERT_TRUE(insert_book_key(*book, key_with(8190, -4, 1)));
  const uint32_t key = key_with(8190, -4, 2);
  ASSERT_TRUE(insert_book_key(*book, key));
  EXPECT_EQ((*book)[1], key);
  EXPECT_TRUE(book_contains(*book, key));
  EXPECT_EQ(book_probe_slot(*book, key_with(8190, -4, 3)), 4);
}

TEST(BookProbe, AFullSequenceAndKeyZeroAreNeverStored) {
  auto book = std::make_unique<OpeningBook>();
  // 65 keys fill the 65 slots of one sequence; the 66th has no place.
  for (uint32_t i = 1; i <= BOOK_PROBE_STEPS + 1; ++i) ASSERT_TRUE(insert_book_key(*book, key_with(50, 0, i)));
  const uint32_t extra = key_with(50, 0, 1000);
  EXPECT_EQ(book_probe_slot(*book, extra), -1);
  EXPECT_FALSE(insert_book_key(*book, extra));
  EXPECT_FALSE(book_contains(*book, extra));
  EXPECT_TRUE(book_contains(*book, key_with(50, 0, BOOK_PROBE_STEPS + 1)));

  // An empty slot is no hit for a position whose key happens to be 0.
  EXPECT_FALSE(book_contains(*book, 0));
  EXPECT_FALSE(insert_book_key(*book, 0));
}

TEST(BookFile, LittleEndianSlotsAndShortFiles) {
  auto book = std::make_unique<OpeningBook>();
  book->fill(0xFFFFFFFF);
  const std::vector<uint8_t> bytes = {0x78, 0x56, 0x34, 0x12, 0x01, 0x00, 0x00, 0x80, 0xAA};
  read_opening_book(bytes.data(), bytes.size(), *book);
  EXPECT_EQ((*book)[0], 0x12345678u);
  EXPECT_EQ((*book)[1], 0x80000001u);
  EXPECT_EQ((*book)[2], 0u);  // the odd byte does not make a slot
  EXPECT_EQ((*book)[BOOK_SLOTS - 1], 0u);

  (*book)[BOOK_SLOTS - 1] = 0xCAFEF00D;
  std::vector<uint8_t> file(BOOK_FILE_BYTES + 8, 0x11);  // bytes past the table are not read
  write_opening_book(*book, file.data());
  auto again = std::make_unique<OpeningBook>();
  read_opening_book(file.data(), file.size(), *again);
  EXPECT_EQ(*again, *book);
}

TEST(BookPick, LowSixteenBitsOfTheSecondAsASignedNumber) {
  struct Case {
    int32_t seconds;
    int16_t n;
    int16_t expected;
  };
  // clang-format off
  const Case cases[] = {
      {7, 3, 1},        {9, 1, 0},
      {0x18000, 3, 2},  // low bits 0x8000 = -32768; remainder -2
      // clang-format on
      {0xFFFF, 5, 1},  // -1
      {0x7FFF, 32, 31},
      {-5, 4, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(pick_random_below(c.seconds, c.n), c.expected) << c.seconds << " " << c.n;
}

class BookMoveTest : public ::testing::Test {
 protected:
  void SetUp() override { set_up_start_position(start, side); }
  BoardState start;
  int16_t side = WHITE;
  std::unique_ptr<OpeningBook> book = std::make_unique<OpeningBook>();
  std::unique_ptr<SearchState> search = std::make_unique<SearchState>();
};

TEST_F(BookMoveTest, AOnePositionBookGivesThatMove) {
  insert_book_key(*book, key_after(start, WHITE, step(33, 28)));
  const BoardState before = start;
  for (int32_t second : {0, 1, 12345}) {
    ASSERT_EQ(choose_book_move(start, *book, WHITE, second, *search), 1);
    EXPECT_EQ(search->best_simple_move, step(33, 28));
    EXPECT_EQ(search->best_capture_length, 0);
  }
  EXPECT_EQ(start.game_board, before.game_board);
  EXPECT_EQ(start.white_men, before.white_men);
  EXPECT_EQ(start.material, before.material);
  // The same position reached by black is no hit for white's other moves.
  EXPECT_EQ(choose_book_move(start, *book, BLACK, 0, *search), 0);
}

TEST_F(BookMoveTest, EachStepAloneInTheBookIsFound) {
  // The first and the last step of the generator's list included.
  auto list = std::make_unique<MoveList>();
  const MoveCounts mc = generate_moves(start, WHITE, *list);
  ASSERT_EQ(mc.man_step_count, 9);
  for (int i = 0; i < mc.man_step_count; ++i) {
    const SimpleMove m = list->man_steps[i];
    book->fill(0);
    insert_book_key(*book, key_after(start, WHITE, m));
    ASSERT_EQ(choose_book_move(start, *book, WHITE, 7, *search), 1) << "step " << i;
    EXPECT_EQ(search->best_simple_move, m) << "step " << i;
  }
}

TEST_F(BookMoveTest, EmptyOrShortBooksGiveNoHits) {
  EXPECT_EQ(choose_book_move(start, *book, WHITE, 0, *search), 0);
  // A file of a few bytes: one slot, holding a key of no position.
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
  read_opening_book(bytes, sizeof bytes, *book);
  EXPECT_EQ(choose_book_move(start, *book, WHITE, 0, *search), 0);
}

TEST_F(BookMoveTest, TheSameSecondGivesTheSamePick) {
  // Three of white's nine first moves are in the book; in list order 34-29,
  // 33-28 and 31-26.
  for (SimpleMove m : {step(31, 26), step(34, 29), step(33, 28)}) insert_book_key(*book, key_after(start, WHITE, m));
  const SimpleMove in_order[] = {step(34, 29), step(33, 28), step(31, 26)};
  for (int32_t second = 0; second < 9; ++second) {
    ASSERT_EQ(choose_book_move(start, *book, WHITE, second, *search), 1);
    const SimpleMove first = search->best_simple_move;
    EXPECT_EQ(first, in_order[second % 3]) << second;
    ASSERT_EQ(choose_book_move(start, *book, WHITE, second, *search), 1);
    EXPECT_EQ(search->best_simple_move, first);
  }
}

TEST_F(BookMoveTest, KingMovesAreNeverLookedUp) {
  BoardState kings = position_from("W:WK46,K50:B5", side);
  SimpleMove slide = step(46, 41);
  make_king_move(kings, WHITE, slide);
  insert_book_key(*book, compute_book_key(kings.game_board));
  unmake_king_move(kings, WHITE, slide);
  EXPECT_EQ(choose_book_move(kings, *book, WHITE, 0, *search), 0);
}

// Three white kings among black men: 64 capture sequences of one length.
constexpr const char* MANY_CAPTURES = "W:WK4,K46,K25:B21,42,43,31,8,9,41,33,23";

TEST_F(BookMoveTest, CapturesAreLookedUpAndTheHitListStaysBounded) {
  BoardState s = position_from(MANY_CAPTURES, side);
  auto list = std::make_unique<MoveList>();
  const MoveCounts mc = generate_moves(s, WHITE, *list);
  ASSERT_GT(mc.capture_count, BOOK_HIT_CAPACITY);
  std::vector<uint32_t> keys;
  for (int i = 0; i < mc.capture_count; ++i) {
    CaptureUndo undo;
    make_capture(s, list->captures[i], mc.capture_length, WHITE, undo);
    keys.push_back(compute_book_key(s.game_board));
    unmake_capture(s, undo, mc.capture_length, WHITE_KING);
  }
  // Only the position after the last capture in the book (other routes may reach
  // it as well): one of those routes is played.
  insert_book_key(*book, keys.back());
  ASSERT_EQ(choose_book_move(s, *book, WHITE, 3, *search), 1);
  EXPECT_EQ(search->best_capture_length, mc.capture_length);
  CaptureUndo undo;
  make_capture(s, search->best_capture, mc.capture_length, WHITE, undo);
  EXPECT_EQ(compute_book_key(s.game_board), keys.back());
  unmake_capture(s, undo, mc.capture_length, WHITE_KING);

  // The first capture alone.
  book->fill(0);
  insert_book_key(*book, keys.front());
  ASSERT_EQ(choose_book_move(s, *book, WHITE, 3, *search), 1);
  make_capture(s, search->best_capture, mc.capture_length, WHITE, undo);
  EXPECT_EQ(compute_book_key(s.game_board), keys.front());
  unmake_capture(s, undo, mc.capture_length, WHITE_KING);

  // Every capture in the book: the pick is one of the first 32, for every second.
  for (uint32_t k : keys) insert_book_key(*book, k);
  for (int32_t second = 0; second < 64; ++second) {
    ASSERT_EQ(choose_book_move(s, *book, WHITE, second, *search), 1);
    const auto& chosen = list->captures[second % BOOK_HIT_CAPACITY];
    EXPECT_EQ(search->best_capture.landing, chosen.landing) << second;
    EXPECT_EQ(search->best_capture.start, chosen.start);
  }
}

}  // namespace
}  // namespace draughts
