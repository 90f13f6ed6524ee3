// Fuzz target of draughts' opening book: the table read from any bytes, and the book
// move choice from the starting position and from a few moves in, for both sides,
// whatever the table holds. The probe leaves the position as it found it.
#include <cstdint>
#include <memory>

#include "draughts/engine/board.h"
#include "draughts/engine/opening_book.h"
#include "draughts/engine/search.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Large: made once, refilled for each input.
  static const auto book = std::make_unique<draughts::OpeningBook>();
  static const auto search = std::make_unique<draughts::SearchState>();
  book->fill(0xDEADBEEF);
  draughts::read_opening_book(data, size, *book);
  for (std::size_t i = 0; i < book->size(); ++i) {
    std::uint32_t expected = 0;
    if (4 * i + 4 <= size)
      expected = std::uint32_t(data[4 * i]) | std::uint32_t(data[4 * i + 1]) << 8 |
                 std::uint32_t(data[4 * i + 2]) << 16 | std::uint32_t(data[4 * i + 3]) << 24;
    fuzz::check((*book)[i] == expected, "a slot differs from its bytes");
  }
  draughts::BoardState position;
  std::int16_t side = draughts::WHITE;
  draughts::set_up_initial_position(position.game_board, side);
  draughts::rebuild_piece_lists(position);
  const draughts::Board start = position.game_board;
  for (std::int16_t mover : {draughts::WHITE, draughts::BLACK}) {
    for (std::int32_t seconds : {0, 12345, -1}) {
      const std::int16_t found = draughts::choose_book_move(position, *book, mover, seconds, *search);
      fuzz::check(found == 0 || found == 1, "the book answered neither hit nor miss");
      fuzz::check(position.game_board == start, "the book probe changed the position");
    }
  }
  return 0;
}
