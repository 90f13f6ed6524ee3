// The 10x10 international draughts board held as a padded array of 66 cells, the
// numbering of its 50 playing squares, one ascending list of cells per kind of
// piece, the material sum, the move records, making and unmaking moves, and the
// game record.
//
// Cell layout: cells 0-5 and 60-65 are border; each pair of board rows takes 11
// cells (5 squares of the first row, 5 of the second, one ghost cell 16, 27, 38 or
// 49). The diagonal neighbours of cell c are c+6, c+5, c-5 and c-6; a run of steps
// along a diagonal always stops on a CELL_OFF_BOARD cell inside the array.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace draughts {

using PieceCode = int8_t;
constexpr PieceCode CELL_EMPTY = 0;
constexpr PieceCode WHITE_MAN = 1;
constexpr PieceCode BLACK_MAN = -1;
constexpr PieceCode WHITE_KING = 3;
constexpr PieceCode BLACK_KING = -3;
constexpr PieceCode CELL_OFF_BOARD = 2;

// Sides: a man's code equals its side, a king's code is 3 x side.
constexpr int16_t WHITE = 1;
constexpr int16_t BLACK = -1;

constexpr int16_t BOARD_HALF_WIDTH = 5;  // playing squares in one board row
constexpr int BOARD_CELLS = 66;
constexpr int SQUARE_COUNT = 50;
constexpr int WHITE_PROMOTION_LAST_CELL = 10;   // cells 6..10: row 1, squares 1-5
constexpr int BLACK_PROMOTION_FIRST_CELL = 55;  // cells 55..59: row 10, squares 46-50

using Board = std::array<PieceCode, BOARD_CELLS>;

// One kind of piece: its cells in strictly ascending order. The slot after the last
// entry is scratch space for PIECE_LIST_SENTINEL. Sized for a whole board of one
// kind (a set-up position or a loaded game may hold 50); the slots are rounded up to
// a multiple of 16 so that a list can be scanned 16 entries at a time.
constexpr int PIECE_LIST_MAX = 50;
constexpr int PIECE_LIST_SLOTS = 64;
constexpr uint8_t PIECE_LIST_SENTINEL = 100;
using PieceList = std::array<uint8_t, PIECE_LIST_SLOTS>;

// Longest capture sequence the records hold.
constexpr int MAX_JUMPS = 15;

struct SimpleMove {
  int8_t from = 0;
  int8_t to = 0;
  bool operator==(const SimpleMove&) const = default;
};

// One complete capture sequence. The number of jumps n travels beside the record;
// the final cell is landing[n - 1]; entries from n on carry no meaning.
struct CapturePath {
  int8_t start = 0;
  std::array<int8_t, MAX_JUMPS> landing{};
  uint8_t is_king = 0;
  std::array<int8_t, MAX_JUMPS> jumped{};
};

// What undoing a capture needs. Its first two bytes line up with a SimpleMove
// (start = from, final = to), which the game record relies on.
struct CaptureUndo {
  int8_t start = 0;
  int8_t final = 0;
  std::array<int8_t, MAX_JUMPS> jumped{};
  std::array<int8_t, MAX_JUMPS> jumped_code{};
  bool operator==(const CaptureUndo&) const = default;
};

// One move of the game record; also the layout of a saved game's entries.
// jump_count 0: move.start and move.final are the SimpleMove's from and to.
struct RecordEntry {
  int8_t moved_code = 0;  // code of the moving piece before the move
  uint8_t jump_count = 0;
  CaptureUndo move{};
};

static_assert(sizeof(SimpleMove) == 2);
static_assert(sizeof(CapturePath) == 32);
static_assert(sizeof(CaptureUndo) == 32);
static_assert(sizeof(RecordEntry) == 34);

// Cells as the bits of one word: bit c - 1 for cell c. Cells 1..64 take in every
// playing cell; cells 0 and 65 are border and never set.
constexpr uint64_t cell_bit(int cell) { return uint64_t{1} << (cell - 1); }
constexpr uint64_t PLAYING_CELL_BITS = [] {
  uint64_t bits = 0;
  for (int cell = 6; cell <= 59; ++cell)
    if ((cell - 5) % 11 != 0) bits |= cell_bit(cell);  // not a ghost cell 16, 27, 38, 49
  return bits;
}();

// The position: board, piece lists with their counts, the same pieces as cell
// masks, and the material sum. Lists, counts and masks match the board after
// rebuild_piece_lists and after every completed make or unmake.
struct BoardState {
  int16_t board_half_width = BOARD_HALF_WIDTH;
  std::array<int16_t, 4> direction_steps = {6, 5, -5, -6};
  Board game_board{};
  PieceList white_men{};
  PieceList black_men{};
  PieceList white_kings{};
  PieceList black_kings{};
  int16_t white_men_count = 0;
  int16_t black_men_count = 0;
  int16_t white_kings_count = 0;
  int16_t black_kings_count = 0;
  int16_t material = 0;  // sum of the codes of all pieces on the board
  // The lists' cells again, one mask per kind of piece: the generator finds every
  // side's moves from these with a few shifts instead of reading the board.
  uint64_t white_men_cells = 0;
  uint64_t black_men_cells = 0;
  uint64_t white_kings_cells = 0;
  uint64_t black_kings_cells = 0;
};

constexpr int RECORD_CAPACITY = 240;

struct GameRecord {
  std::array<RecordEntry, RECORD_CAPACITY> game_record{};
  int16_t record_last = -1;  // index of the newest entry, -1 when empty
};

// Squares 1..50 <-> playing cells.
constexpr int16_t square_to_cell(int16_t square) {
  return static_cast<int16_t>((square - 1) / (2 * BOARD_HALF_WIDTH) + square + BOARD_HALF_WIDTH);
}
constexpr int16_t cell_to_square(int16_t cell) {
  return static_cast<int16_t>(cell - BOARD_HALF_WIDTH - (cell - BOARD_HALF_WIDTH - 1) / (2 * BOARD_HALF_WIDTH + 1));
}
// True for the 50 cells that hold squares (not border, not ghost).
bool is_playing_cell(int cell);

// Piece-list primitives. Each returns true when it changed the list; the caller
// adjusts the count only then. They search no further than count entries and never
// write past the list: a cell that is not there, or a full list, leaves it as it is.
bool remove_from_piece_list(PieceList& list, int cell, int count);
bool insert_into_piece_list(PieceList& list, int cell, int count);
bool move_in_piece_list(PieceList& list, int from, int to, int count);

// A man's step and its undoing. The common step (off the promotion rows, its list
// entry among the first 32) is made inline below; the rest goes to the _in_full
// functions, which take any step.
inline void make_man_move(BoardState& s, int16_t side, SimpleMove m);
inline void unmake_man_move(BoardState& s, int16_t side, SimpleMove m);
void make_man_move_in_full(BoardState& s, int16_t side, SimpleMove m);
void unmake_man_move_in_full(BoardState& s, int16_t side, SimpleMove m);
void make_king_move(BoardState& s, int16_t side, SimpleMove m);
void unmake_king_move(BoardState& s, int16_t side, SimpleMove m);
// jumps: 1..MAX_JUMPS. code: the moving piece's code before the capture.
void make_capture(BoardState& s, const CapturePath& p, int jumps, int16_t side, CaptureUndo& undo);
void unmake_capture(BoardState& s, const CaptureUndo& undo, int jumps, int16_t code);

// The starting position (black men on squares 1-20, white on 31-50); white to move.
// Lists, counts and material are not touched: rebuild_piece_lists follows.
void set_up_initial_position(Board& b, int16_t& side);

// Makes lists and counts match the board (the start of every turn), and the
// material sum. Border and ghost cells are forced to CELL_OFF_BOARD and unknown
// codes on playing cells cleared first, so a board read from a file can never lead
// a generator off the array.
void rebuild_piece_lists(BoardState& s);
// Sum of the codes of all cells that are not CELL_OFF_BOARD.
int16_t count_material(const Board& b);

// Game record: appending drops the oldest entry when the record is full.
void append_record_entry(GameRecord& r, const RecordEntry& e);
SimpleMove record_simple_move(const RecordEntry& e);
RecordEntry simple_move_entry(PieceCode moved_code, SimpleMove m);
RecordEntry capture_entry(PieceCode moved_code, int jumps, const CaptureUndo& undo);
// True when every cell the entry names is a playing cell and its jump count fits.
bool record_entry_is_valid(const RecordEntry& e);
// Undoes one recorded move; an entry that fails record_entry_is_valid is ignored.
void undo_record_entry(BoardState& s, const RecordEntry& e);

namespace board_detail {

#if defined(__SSE2__)
// For a window of up to six cells: how many pieces it holds.
constexpr std::array<uint8_t, 64> BITS_OF_SIX = [] {
  std::array<uint8_t, 64> bits{};
  for (int v = 0; v < 64; ++v)
    for (int b = 0; b < 6; ++b) bits[v] = static_cast<uint8_t>(bits[v] + (v >> b & 1));
  return bits;
}();

// The first 32 entries of a list as two blocks, and the bits of those above key.
struct ListBlocks {
  __m128i low, high;
  explicit ListBlocks(const PieceList& list)
      : low(_mm_loadu_si128(reinterpret_cast<const __m128i*>(list.data()))),
        high(_mm_loadu_si128(reinterpret_cast<const __m128i*>(list.data() + 16))) {}
  unsigned above(int key) const {
    const __m128i k = _mm_set1_epi8(static_cast<char>(key));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(low, k))) |
           static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(high, k))) << 16;
  }
};

// Byte masks for the 8-byte word a slide rewrites: BYTES_BELOW[k] covers bytes
// 0 .. k - 1, BYTE_ONE[k] is 1 in byte k. WINDOW[d]: the d - 1 cells between two
// cells d apart.
constexpr std::array<uint64_t, 8> BYTES_BELOW = {0,           0xFF,          0xFFFF,          0xFFFFFF,
                                                 0xFFFFFFFFu, 0xFFFFFFFFFFu, 0xFFFFFFFFFFFFu, 0xFFFFFFFFFFFFFFu};
constexpr std::array<uint64_t, 7> BYTE_ONE = {
    1, 1u << 8, 1u << 16, 1u << 24, uint64_t{1} << 32, uint64_t{1} << 40, uint64_t{1} << 48};
constexpr std::array<uint16_t, 14> WINDOW = [] {
  std::array<uint16_t, 14> w{};
  for (int d = 1; d < 14; ++d) w[d] = static_cast<uint16_t>((1u << (d - 1)) - 1);
  return w;
}();

// A slide of at most 13 cells (Near: 7) in a list whose cells are the mask
// `cells`, with from among them and to not, without a branch on how many entries
// slide: the first entry above the lower of the two cells is found among the first
// 32 entries, and the entries that slide (those between from and to, counted on
// the mask) are rewritten with the new cell as one 8-byte word. Down: to < from.
// False, with the list untouched, when that entry lies further on or more than six
// entries would slide.
template <bool Down, bool Near>
inline bool slide_entry(PieceList& list, uint64_t cells, int from, int to) {
  const int lo = Down ? to : from;
  const int hi = Down ? from : to;
  // Entries above lo - 1 (moving up, the mover's own entry; moving down, to is not there).
  const unsigned above = ListBlocks(list).above(Down ? lo : lo - 1);
  const auto window = static_cast<unsigned>(cells >> lo) & WINDOW[hi - lo];
  const int between = Near ? BITS_OF_SIX[window] : BITS_OF_SIX[window & 63] + BITS_OF_SIX[window >> 6];
  if (above == 0 || (!Near && between > 6)) return false;
  const int first = __builtin_ctz(above);
  uint64_t word;
  std::memcpy(&word, list.data() + first, sizeof word);
  // Bytes 0 .. between change: moving down, to comes first and the others move up
  // a byte; moving up, they move down a byte and to comes last.
  const uint64_t changed = Down ? word << 8 | static_cast<uint64_t>(to)
                                : (word >> 8 & BYTES_BELOW[between]) | static_cast<uint64_t>(to) * BYTE_ONE[between];
  word ^= (word ^ changed) & BYTES_BELOW[between + 1];
  std::memcpy(list.data() + first, &word, sizeof word);
  return true;
}

// A man's step (board, list and mask) that slides its list entry in one word: a
// step of at most 7 cells from a man's cell to an empty one, the entry among the
// first 32. Down: to < from, as a white man moves and a black man's move is taken
// back. False, with nothing changed, for any other step.
template <bool White, bool Down>
inline bool slide_man(BoardState& s, int from, int to) {
  uint64_t& cells = White ? s.white_men_cells : s.black_men_cells;
  const uint64_t before = cells;
  if ((Down ? from - to : to - from) - 1u >= 7u || (before >> (from - 1) & 1) == 0 || (before >> (to - 1) & 1) != 0 ||
      !slide_entry<Down, true>(White ? s.white_men : s.black_men, before, from, to))
    return false;
  cells = (before & ~cell_bit(from)) | cell_bit(to);
  s.game_board[from] = CELL_EMPTY;
  s.game_board[to] = White ? WHITE_MAN : BLACK_MAN;
  return true;
}

#else
template <bool White, bool Down>
inline bool slide_man(BoardState&, int, int) {
  return false;
}
#endif

inline bool off_promotion_rows(int cell) {
  return cell > WHITE_PROMOTION_LAST_CELL && cell < BLACK_PROMOTION_FIRST_CELL;
}

}  // namespace board_detail

inline void make_man_move(BoardState& s, int16_t side, SimpleMove m) {
  using board_detail::slide_man;
  if (!board_detail::off_promotion_rows(m.to) ||
      !(side == WHITE ? slide_man<true, true>(s, m.from, m.to) : slide_man<false, false>(s, m.from, m.to)))
    make_man_move_in_full(s, side, m);
}

inline void unmake_man_move(BoardState& s, int16_t side, SimpleMove m) {
  using board_detail::slide_man;
  if (!board_detail::off_promotion_rows(m.to) ||
      !(side == WHITE ? slide_man<true, false>(s, m.to, m.from) : slide_man<false, true>(s, m.to, m.from)))
    unmake_man_move_in_full(s, side, m);
}

}  // namespace draughts
