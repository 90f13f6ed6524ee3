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

void make_man_move(BoardState& s, int16_t side, SimpleMove m);
void unmake_man_move(BoardState& s, int16_t side, SimpleMove m);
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

}  // namespace draughts
