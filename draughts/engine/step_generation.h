// The part of move generation that every call runs, kept inline for the callers
// that generate at every node: one side's cells as masks, the cells with a jump,
// and the man steps written a board row at a time.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "draughts/engine/board.h"

namespace draughts::generation_detail {

// The cells 1..64 as the bits of one word, bit i for cell i + 1 (cells 0 and 65 are
// border and only ever read as "not empty", which a bit shifted out of the word
// gives). A neighbour c + d of the cells in a mask is the mask shifted by d.
template <int D>
constexpr uint64_t shifted(uint64_t m) {
  if constexpr (D > 0)
    return m >> D;
  else
    return m << -D;
}

// What one side's move search reads of the board.
struct CellMasks {
  uint64_t empty = 0;
  uint64_t own_men = 0;
  uint64_t enemy = 0;  // men and kings of the opponent
};

// The cells from which a piece could jump in direction D: an enemy next to them
// and an empty cell behind it.
template <int D>
inline uint64_t jump_cells(const CellMasks& m) {
  return shifted<D>(m.enemy & shifted<D>(m.empty));
}

template <bool White>
inline CellMasks cell_masks(const BoardState& s) {
  const uint64_t white = s.white_men_cells | s.white_kings_cells;
  const uint64_t black = s.black_men_cells | s.black_kings_cells;
  CellMasks m;
  m.empty = PLAYING_CELL_BITS & ~(white | black);
  m.own_men = White ? s.white_men_cells : s.black_men_cells;
  m.enemy = White ? black : white;
  return m;
}

// A man steps forward only: white toward lower cells, trying -5 then -6, black
// toward higher ones, trying +6 then +5.
template <bool White>
struct ManSteps {
  static constexpr int first = White ? -5 : 6;
  static constexpr int second = White ? -6 : 5;
  uint64_t first_mask;
  uint64_t second_mask;
  explicit ManSteps(const CellMasks& m)
      : first_mask(m.own_men & shifted<first>(m.empty)), second_mask(m.own_men & shifted<second>(m.empty)) {}
  // True for two steps or more: two men with a step, or one man with both.
  bool more_than_one() const {
    const uint64_t any = first_mask | second_mask;
    return ((any & (any - 1)) | (first_mask & second_mask)) != 0;
  }
  // The number of steps where it is 0 or 1, otherwise 2.
  int count_up_to_two() const { return ((first_mask | second_mask) != 0) + more_than_one(); }
};

// No position has more than 50 man steps (see MAN_STEP_CAPACITY).
constexpr int MOST_MAN_STEPS = 50;

// The steps of the men on one board row (five cells from the row's first bit
// base), for each pair of five-bit patterns (men with the first step, men with the
// second): the moves in list order and their number, every cell held as its
// distance above the row's first cell, plus STEP_BIAS. A row's moves are its
// pattern with the row's first cell less the bias added to every byte. White steps
// down at most 6 cells and a white man steps only from cell 11 on, so no byte goes
// below 0 or carries into the next (every cell is below 66).
template <bool White>
constexpr int STEP_BIAS = White ? 6 : 0;

struct alignas(32) StepRow {
  std::array<uint64_t, 3> words{};  // up to 10 moves, 2 bytes each
  uint64_t bytes = 0;               // what the moves take of a list
};

template <bool White>
constexpr std::array<StepRow, 1024> STEP_ROWS = [] {
  std::array<StepRow, 1024> rows{};
  for (unsigned index = 0; index < 1024; ++index) {
    StepRow& row = rows[index];
    int n = 0;
    for (int k = 0; k < 5; ++k) {
      const int offset = White ? 4 - k : k;  // white from the highest cell down
      for (const int step : {ManSteps<White>::first, ManSteps<White>::second}) {
        const unsigned pattern = step == ManSteps<White>::first ? index & 31 : index >> 5;
        if ((pattern >> offset & 1) == 0) continue;
        const int from = offset + STEP_BIAS<White>;
        const uint64_t move = static_cast<uint64_t>(from) | static_cast<uint64_t>(from + step) << 8;
        row.words[n / 4] |= move << (16 * (n % 4));
        ++n;
      }
    }
    row.bytes = static_cast<uint64_t>(n) * sizeof(SimpleMove);
  }
  return rows;
}();

// A row's STEP_ROWS entry is found from its first bit f with one shift of two
// words: the first-step men moved up (black) or down (white) by 5 and the
// second-step men up by 10 (black) or left as they are (white), each shifted down
// by f less ROW_SHIFT_BIAS, hold the row's two patterns already in place as the
// entry's byte offset (index times 32). White's movers start at bit 10 (cell 11),
// black's at bit 5 and end at bit 53, so no pattern bit leaves the word.
template <bool White>
constexpr int ROW_SHIFT_BIAS = White ? 10 : 0;

// For each bit of a playing cell, its board row (rows of five cells, two rows to
// every eleven cells), for a side: the mask of every bit but the row's, the row's
// first bit less ROW_SHIFT_BIAS, and the row's first cell less STEP_BIAS in every
// byte. Three tables side by side, each read at the bit's index.
struct RowsOfBits {
  std::array<uint64_t, 64> others{};
  std::array<uint64_t, 64> shift{};
  std::array<uint64_t, 64> base{};
};

template <bool White>
constexpr RowsOfBits ROWS_OF_BITS = [] {
  RowsOfBits rows{};
  for (int bit = 0; bit < 64; ++bit) {
    const int cell = bit + 1;
    const int pair_start = 6 + (cell - 6) / 11 * 11;  // cell 6, 17, 28, ...
    const int first = (cell < pair_start + 5 ? pair_start : pair_start + 5) - 1;
    if (first < ROW_SHIFT_BIAS<White> || first > 54) continue;  // no row: never a mover's bit
    rows.others[bit] = ~(uint64_t{31} << first);
    rows.shift[bit] = static_cast<uint64_t>(first - ROW_SHIFT_BIAS<White>);
    const int base = first + 1 - STEP_BIAS<White>;
    rows.base[bit] = static_cast<uint64_t>(base) * 0x0101010101010101u;
  }
  return rows;
}();

// Every step, in list order, into room for MOST_MAN_STEPS + 12: a row at a time,
// each row's moves written as 12 whole slots, so up to 11 slots past the last step
// may be written too.
constexpr int STEP_ROOM = MOST_MAN_STEPS + 12;

template <bool White>
[[gnu::always_inline]] inline int write_all_steps(const ManSteps<White>& steps, SimpleMove* const out) {
  const RowsOfBits& rows = ROWS_OF_BITS<White>;
  const uint64_t firsts = White ? steps.first_mask >> 5 : steps.first_mask << 5;
  const uint64_t seconds = White ? steps.second_mask : steps.second_mask << 10;
  unsigned char* end = reinterpret_cast<unsigned char*>(out);
  for (uint64_t any = steps.first_mask | steps.second_mask; any != 0;) {
    const int bit = White ? 63 ^ std::countl_zero(any) : std::countr_zero(any);
    const uint64_t shift = rows.shift[bit];
    const uint64_t offset = (firsts >> shift & uint64_t{31} << 5) + (seconds >> shift & uint64_t{31} << 10);
    const StepRow& moves = STEP_ROWS<White>[offset / sizeof(StepRow)];
    const uint64_t base = rows.base[bit];
#if defined(__SSE2__)
    const __m128i pair = _mm_add_epi64(_mm_load_si128(reinterpret_cast<const __m128i*>(moves.words.data())),
                                       _mm_set1_epi64x(static_cast<long long>(base)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(end), pair);
    const uint64_t last = moves.words[2] + base;
    std::memcpy(end + 16, &last, sizeof last);
#else
    for (int w = 0; w < 3; ++w) {
      const uint64_t word = moves.words[w] + base;
      std::memcpy(end + 8 * w, &word, sizeof word);
    }
#endif
    end += moves.bytes;
    any &= rows.others[bit];
  }
  return static_cast<int>((end - reinterpret_cast<unsigned char*>(out)) / sizeof(SimpleMove));
}

// The cells with a jump, direction by direction.
struct JumpCells {
  uint64_t d6, d5, dm5, dm6;
  explicit JumpCells(const CellMasks& m)
      : d6(jump_cells<6>(m)), d5(jump_cells<5>(m)), dm5(jump_cells<-5>(m)), dm6(jump_cells<-6>(m)) {}
  uint64_t any() const { return d6 | d5 | dm5 | dm6; }
};

}  // namespace draughts::generation_detail
