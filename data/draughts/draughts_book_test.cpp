// The committed opening book: its size, that every key in it is found by the
// program's probe, and that each line of the list it was built with stays in it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "draughts/engine/move_generation.h"
#include "draughts/engine/opening_book.h"
#include "draughts/engine/perft.h"

namespace draughts {
namespace {

// The committed book is loaded as raw bytes and as a decoded table, then checked from two sides:
// each stored key must be found by the probe, and each position reached by the listed lines must
// be stored. The lines are replayed with the engine's own move generator, so an illegal or
// misspelt move fails as well. A file that cannot be opened reads as no bytes, which the size
// check catches.
std::vector<uint8_t> read_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Google Test builds a new fixture for each test, so every test starts from a freshly read book.
class BookFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes = read_bytes(DRAUGHTS_BOOK_SOURCE);
    read_opening_book(bytes.data(), bytes.size(), *book);
  }
  std::vector<uint8_t> bytes;
  std::unique_ptr<OpeningBook> book = std::make_unique<OpeningBook>();
};

TEST_F(BookFileTest, FullSizeCopiedAndEveryKeyFound) {
  ASSERT_EQ(bytes.size(), static_cast<size_t>(BOOK_FILE_BYTES));
  EXPECT_EQ(read_bytes(DRAUGHTS_BOOK_RUN_COPY), bytes);
  int stored = 0;
  for (uint32_t key : *book) {
    // Zero marks an empty slot.
    if (key == 0) continue;
    ++stored;
    // Being in the table is not enough: a key in a slot the probe never reaches would be lost to
    // the program.
    EXPECT_TRUE(book_contains(*book, key)) << std::hex << key;
  }
  EXPECT_GT(stored, 1000);
  // Keeping the table less than half full leaves gaps between the keys.
  EXPECT_LT(stored, BOOK_SLOTS / 2);
}

// Every move of every line leads to a position in the book.
TEST_F(BookFileTest, TheListedLinesAreInTheBook) {
  std::ifstream in(DRAUGHTS_BOOK_LINES);
  ASSERT_TRUE(in.good());
  auto list = std::make_unique<MoveList>();
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    ++lines;
    BoardState s;
    int16_t side = WHITE;
    set_up_start_position(s, side);
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      if (word.back() == '.') continue;  // move number
      int from = 0, to = 0;
      char sep = 0;
      // "32-28" reads as 32, '-', 28. The separator picks the loop below: '*' for captures, '-'
      // for steps by men; with another one neither loop runs and the word fails.
      ASSERT_EQ(std::sscanf(word.c_str(), "%d%c%d", &from, &sep, &to), 3) << word;
      const MoveCounts mc = generate_moves(s, side, *list);
      bool played = false;
      // Several captures can share their first and last squares yet take different pieces, which
      // the notation does not tell apart. Each is tried on a copy, and the first whose result is
      // in the book is kept. The last landing of a two-piece capture is landing[1].
      for (int i = 0; i < mc.capture_count && !played && sep == '*'; ++i) {
        const CapturePath& p = list->captures[i];
        if (cell_to_square(p.start) != from || cell_to_square(p.landing[mc.capture_length - 1]) != to) continue;
        BoardState next = s;
        CaptureUndo undo;
        make_capture(next, p, mc.capture_length, side, undo);
        if (!book_contains(*book, compute_book_key(next.game_board))) continue;
        s = next;
        played = true;
      }
      // A man's step is fixed by its two squares, so it is played directly on the board. Quiet
      // king moves are not tried, so a line must stop before one.
      for (int i = 0; i < mc.man_step_count && !played && sep == '-'; ++i) {
        const SimpleMove m = list->man_steps[i];
        if (cell_to_square(m.from) != from || cell_to_square(m.to) != to) continue;
        make_man_move(s, side, m);
        played = book_contains(*book, compute_book_key(s.game_board));
        ASSERT_TRUE(played) << line << ": " << word;
      }
      ASSERT_TRUE(played) << line << ": " << word;
      // The sides are opposite numbers, so negating passes the turn.
      side = static_cast<int16_t>(-side);
    }
  }
  // Without this, a list holding only comments would pass unchecked.
  EXPECT_GT(lines, 100);

  // White's first move comes from the book.
  BoardState start;
  int16_t side = WHITE;
  set_up_start_position(start, side);
  auto search = std::make_unique<SearchState>();
  EXPECT_EQ(choose_book_move(start, *book, WHITE, 0, *search), 1);
}

}  // namespace
}  // namespace draughts
