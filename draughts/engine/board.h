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

constexpr int MEN_BELOW_SLOTS = 80;

// The position: board, piece lists with their counts, the same pieces as cell
// masks, the men below each cell, and the material sum. All of them match the
// board after rebuild_piece_lists and after every completed make or unmake.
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
  // For each cell c up to the last playing cell (59), how many of the side's men
  // stand on cells below c (counted on the mask): the place of a man's entry in
  // its list, or the place an entry for c would take, found without a search.
  // The slots after cell 59 are scratch space for the words these counts change by.
  std::array<uint8_t, MEN_BELOW_SLOTS> white_men_below{};
  std::array<uint8_t, MEN_BELOW_SLOTS> black_men_below{};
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

// What a man's step made inline changed besides the board: one 8-byte word of its
// side's list and one of its counts, kept as they were, and the bits it changed in
// its side's mask. The list word starts at the entry the count of the step's lower
// cell gives, the counts word just above that cell; the step changes neither that
// count nor the board below. All three are 0 for a step made in full (crowning, a
// far slide). They have no initial values, so that a step made inline writes each
// once: make_man_move sets them on both paths.
struct ManStepUndo {
  uint64_t list_word;
  uint64_t counts_word;
  uint64_t mask_change;
};

// A man's step and its undoing. The common step (off the promotion rows, from a
// man of the side's mask to an empty cell at most 7 cells away) is made inline
// below; the rest goes to the _in_full functions, which take any step. The undo
// make_man_move returns takes the step back by writing the two words as they were,
// which holds once every move made after it has been taken back; the undo without
// it works the words out again and takes any step (a game record's entry).
inline ManStepUndo make_man_move(BoardState& s, int16_t side, SimpleMove m);
inline void unmake_man_move(BoardState& s, int16_t side, SimpleMove m, const ManStepUndo& undo);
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

// Byte masks for the 8-byte words the lists and the counts below change by:
// BYTES_BELOW[k] covers bytes 0 .. k - 1, BYTE_ONE[k] is 1 in byte k, ONES_BELOW[k]
// is 1 in each of bytes 0 .. k - 1.
constexpr std::array<uint64_t, 9> BYTES_BELOW = {
    0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFFu, 0xFFFFFFFFFFu, 0xFFFFFFFFFFFFu, 0xFFFFFFFFFFFFFFu, ~uint64_t{0}};
constexpr std::array<uint64_t, 8> BYTE_ONE = {
    1, 1u << 8, 1u << 16, 1u << 24, uint64_t{1} << 32, uint64_t{1} << 40, uint64_t{1} << 48, uint64_t{1} << 56};
constexpr std::array<uint64_t, 9> ONES_BELOW = [] {
  std::array<uint64_t, 9> ones{};
  for (int k = 0; k < 9; ++k) ones[k] = BYTES_BELOW[k] & 0x0101010101010101u;
  return ones;
}();

inline uint64_t load_word(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}
inline void store_word(uint8_t* bytes, uint64_t word) { std::memcpy(bytes, &word, sizeof word); }

// The counts of cells lo + 1 .. hi (hi - lo at most 8) gain one (Up false: a man
// came to lo from above) or lose one (Up: a man went from lo to hi). No count
// carries into the next: none is above 50 and those that lose one hold lo.
template <bool Up>
inline void shift_counts_near(uint8_t* below, int lo, int hi) {
  const uint64_t word = load_word(below + lo + 1);
  store_word(below + lo + 1, Up ? word - ONES_BELOW[hi - lo] : word + ONES_BELOW[hi - lo]);
}

// Replaces from's entry by to in a list whose men are counted in `below`, from
// among the men and to not, without a loop: the entries between them (read off
// the counts) move one slot toward from's old place, rewritten with to as one
// 8-byte word. Down: to < from. The word always lies inside the list: the counts
// follow the mask, whose cells are playing cells, so none is above 50. Near: from
// and to at most 7 cells apart, so at most six entries lie between; the count is
// only cut to three bits to keep the tables' indices in bounds. Otherwise false,
// with the list untouched, when more than six entries lie between.
template <bool Down, bool Near = false>
inline bool slide_entry(PieceList& list, const uint8_t* below, int from, int to) {
  static_assert(PIECE_LIST_MAX + 8 <= PIECE_LIST_SLOTS);
  const int lo = Down ? to : from;
  const int hi = Down ? from : to;
  // Moving down, the place to takes; moving up, the mover's own entry.
  const int first = below[lo];
  unsigned between = static_cast<unsigned>(below[hi] - first - (Down ? 0 : 1));
  if (Near)
    between &= 7u;
  else if (between > 6u)
    return false;
  uint64_t word = load_word(list.data() + first);
  // Bytes 0 .. between change: moving down, to comes first and the others move up
  // a byte; moving up, they move down a byte and to comes last.
  const uint64_t changed = Down ? word << 8 | static_cast<uint64_t>(to)
                                : (word >> 8 & BYTES_BELOW[between]) | static_cast<uint64_t>(to) * BYTE_ONE[between];
  word ^= (word ^ changed) & BYTES_BELOW[between + 1];
  store_word(list.data() + first, word);
  return true;
}

// A man's step (board, list, mask and counts) of at most 7 cells from a man's cell
// to an empty one, its list entry slid in one word. Down: to < from, as a white
// man moves and a black man's move is taken back. undo, when given, keeps what the
// step changes (see ManStepUndo). False, with nothing changed, for any other step.
template <bool White, bool Down>
inline bool slide_man(BoardState& s, int from, int to, ManStepUndo* undo = nullptr) {
  uint64_t& cells = White ? s.white_men_cells : s.black_men_cells;
  uint8_t* const below = White ? s.white_men_below.data() : s.black_men_below.data();
  const uint64_t before = cells;
  if ((Down ? from - to : to - from) - 1u >= 7u || (before & (cell_bit(from) | cell_bit(to))) != cell_bit(from))
    return false;
  PieceList& list = White ? s.white_men : s.black_men;
  const int lo = Down ? to : from;
  // The two words the slide and the counts change, as they are before.
  if (undo) *undo = {load_word(list.data() + below[lo]), load_word(below + lo + 1), cell_bit(from) | cell_bit(to)};
  slide_entry<Down, true>(list, below, from, to);
  shift_counts_near<!Down>(below, lo, Down ? from : to);
  cells = before ^ (cell_bit(from) | cell_bit(to));
  s.game_board[from] = CELL_EMPTY;
  s.game_board[to] = White ? WHITE_MAN : BLACK_MAN;
  return true;
}

inline bool off_promotion_rows(int cell) {
  return cell > WHITE_PROMOTION_LAST_CELL && cell < BLACK_PROMOTION_FIRST_CELL;
}

// Takes back a step slide_man made from `from` to `to`, the list and counts words
// written back as undo kept them.
template <bool White>
inline void restore_man(BoardState& s, int from, int to, const ManStepUndo& undo) {
  uint8_t* const below = White ? s.white_men_below.data() : s.black_men_below.data();
  const int lo = White ? to : from;
  store_word((White ? s.white_men : s.black_men).data() + below[lo], undo.list_word);
  store_word(below + lo + 1, undo.counts_word);
  (White ? s.white_men_cells : s.black_men_cells) ^= undo.mask_change;
  s.game_board[to] = CELL_EMPTY;
  s.game_board[from] = White ? WHITE_MAN : BLACK_MAN;
}

}  // namespace board_detail

inline ManStepUndo make_man_move(BoardState& s, int16_t side, SimpleMove m) {
  using board_detail::slide_man;
  ManStepUndo undo;
  if (!board_detail::off_promotion_rows(m.to) || !(side == WHITE ? slide_man<true, true>(s, m.from, m.to, &undo)
                                                                 : slide_man<false, false>(s, m.from, m.to, &undo))) {
    make_man_move_in_full(s, side, m);
    undo = {0, 0, 0};
  }
  return undo;
}

inline void unmake_man_move(BoardState& s, int16_t side, SimpleMove m, const ManStepUndo& undo) {
  if (undo.mask_change == 0)
    unmake_man_move(s, side, m);
  else if (side == WHITE)
    board_detail::restore_man<true>(s, m.from, m.to, undo);
  else
    board_detail::restore_man<false>(s, m.from, m.to, undo);
}

inline void unmake_man_move(BoardState& s, int16_t side, SimpleMove m) {
  using board_detail::slide_man;
  if (!board_detail::off_promotion_rows(m.to) ||
      !(side == WHITE ? slide_man<true, false>(s, m.to, m.from) : slide_man<false, true>(s, m.to, m.from)))
    unmake_man_move_in_full(s, side, m);
}

}  // namespace draughts
