// Board geometry, new boards, emptied boards, the string rebuild and the game record's
// set-up entries.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "kestovan/engine/go_engine.h"

namespace go {

// Splits the index as x + stride * y and tests both parts, because column 0 of a row lies inside
// the index range but off the board. With board size 9 the stride is 10: 99 gives (9,9) and
// passes, 20 gives (0,2) and fails.
bool GoEngine::is_board_point(Point point) const {
  const auto& b = board_state;
  // Before a board size has been set up the stride may be 0, and the divisions below would then be
  // undefined.
  if (b.stride <= 0) return false;
  const int x = point % b.stride;
  const int y = point / b.stride;
  return point >= 0 && x >= 1 && x <= b.board_size && y >= 1 && y <= b.board_size;
}

// The coordinates are checked before the index is formed, since an x past the right edge would
// wrap into the next row: on size 9, (11,1) has index 21, which is also (1,2).
std::uint8_t GoEngine::colour_at(int x, int y) const {
  const auto& b = board_state;
  if (x < 1 || y < 1 || x > b.board_size || y > b.board_size) return OFF_BOARD;
  return b.board[x + b.stride * y];
}

// Expects board_size to hold the new size already; the other geometry values are derived from it
// here. The order matters: the old point range is cleared first, then stride and half_stride are
// set, then the tables that read them are built.
void GoEngine::reset_board_for_size(std::uint8_t flag) {
  auto& b = board_state;
  auto& g = game_state;
  if (flag != 0) hooks().do_nothing();
  hooks().set_wait_pointer();
  game_screen.result_shown = 0;
  game_screen.abort_flag = 0;
  const std::int16_t kept_handicap = g.handicap;
  // The handicap is 0 while the helpers below run and is put back near the end from the kept copy.
  g.handicap = 0;
  // Runs before first_point and last_point change, so it clears the range the previous board used.
  clear_board_state();
  g.star_line = b.board_size == 9 ? 3 : 4;
  b.board.fill_points(EMPTY);
  // Stamps of an earlier, larger board would otherwise read as marks.
  b.mark_map.fill_points(0);
  // A row has one entry more than the board is wide, and that extra column 0 serves as border.
  // Size 9 gives stride 10, first_point 11, last_point 99 and half_stride 5. point_count is then
  // 89, not 81, because it includes the eight border entries between the rows.
  b.stride = static_cast<std::int16_t>(b.board_size + 1);
  b.first_point = static_cast<std::int16_t>(b.stride + 1);
  b.last_point = static_cast<std::int16_t>(b.stride * b.stride - 1);
  b.half_stride = static_cast<std::int16_t>(b.stride / 2);
  b.point_count = static_cast<std::int16_t>(b.last_point - b.first_point + 1);
  b.mirror_sum = static_cast<std::int16_t>(2 * b.board_size - 1);
  b.ko_point = NO_POINT;
  stone_influence_state.track_influence = 0;

  init_corner_points();
  init_board_and_edge_tables();
  init_offset_tables();
  layout_link_templates();
  build_corner_symmetry_table();

  for (int y = 0; y < 26; ++y) b.row_offset[static_cast<std::size_t>(y)] = static_cast<std::int16_t>(y * b.stride);
  for (int k = 0; k < 8; ++k) b.kernel_row_offset[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(7 * k);

  const int c = b.half_stride;
  // On size 19 the neutral cross is three lines wide (9 to 11); on other sizes it is the single
  // line at half_stride. Points on the cross keep quadrant 0. On size 19, (3,3) gets 4 and (12,12)
  // gets 1.
  const int w = b.board_size == 19 ? 1 : 0;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    const int x = p % b.stride;
    const int y = p / b.stride;
    b.point_x[p] = static_cast<std::uint8_t>(x);
    b.point_y[p] = static_cast<std::uint8_t>(y);
    std::uint8_t quadrant = 0;
    if (x > c + w && y > c + w) {
      quadrant = 1;
    } else if (x > c + w && y < c - w) {
      quadrant = 3;
    } else if (x < c - w && y > c + w) {
      quadrant = 2;
    } else if (x < c - w && y < c - w) {
      quadrant = 4;
    }
    b.point_quadrant[p] = quadrant;
  }

  g.displayed_board = b.board;
  for (auto& column : game_screen.stone_overlay) {
    for (auto& cell : column) cell = 0;
  }
  build_pattern_offset_tables();
  // The board is empty at this point, so the record ends up with no set-up entries.
  reset_game_record();

  // A kept handicap of 1 is stored as 0. The lines after it test kept_handicap itself: 0 selects
  // black's player kind and first_game_move 1, while 4 selects white's and 5.
  g.handicap = kept_handicap == 1 ? 0 : kept_handicap;
  game_screen.kind_to_move = static_cast<std::uint8_t>(kept_handicap != 0 ? g.white_player_kind : g.black_player_kind);
  g.first_game_move = static_cast<std::int16_t>(kept_handicap + 1);
  game_screen.move_list_shown_count = -1;
  game_screen.black_time_used = TimeUsed{};
  game_screen.white_time_used = TimeUsed{};
  hooks().set_arrow_pointer();
}

// Needs stride, half_stride and the point range to be set, since the edge lines are folded around
// half_stride. The off-board entries it writes let neighbour lookups such as
// get_neighbour_colour_mask read a border value instead of checking coordinates.
void GoEngine::init_board_and_edge_tables() {
  auto& b = board_state;
  b.strength_map.fill_points(0);
  b.stone_influence_map.fill_points(0);
  b.edge_line_min.fill_points(0);
  b.edge_line_max.fill_points(0);
  const int w = b.stride;
  for (int p = 0; p <= b.board_size; ++p) b.board[p] = OFF_BOARD;
  // Column 0 is the left border of its own row and also the right border of the row above: on size
  // 9 the right neighbour of (9,1) is index 20. The loop runs to w * w so that the last point, 99,
  // has such a neighbour too.
  for (int p = w; p <= w * w; ++p) b.board[p] = p % w == 0 ? OFF_BOARD : EMPTY;
  // The bottom row and every entry beyond it are off the board.
  for (int p = w * w + 1; p < BOARD_POINTS; ++p) b.board[p] = OFF_BOARD;
  // The range also crosses the column 0 entries; they get a smaller edge line of 0.
  for (int p = b.first_point; p <= b.last_point; ++p) {
    const std::int16_t low = get_min_edge_line(static_cast<Point>(p));
    const std::int16_t high = get_max_edge_line(static_cast<Point>(p));
    b.edge_line_min[p] = static_cast<std::uint8_t>(low);
    b.edge_line_max[p] = static_cast<std::uint8_t>(high);
    std::uint8_t weight = 10;
    if (high <= 2) {
      weight = 80;
    } else if (low <= 2) {
      weight = 50;
    } else if (low == 3) {
      weight = 30;
    } else if (low == 4) {
      weight = 20;
    }
    pattern_tables.edge_weight[p] = weight;
  }
}

// Offsets are multiples of the stride, so these tables hold for one board size and must be rebuilt
// when it changes.
void GoEngine::init_offset_tables() {
  auto& b = board_state;
  const std::int16_t W = b.stride;
  // The order is a contract for callers that pass index ranges: 0-3 are the orthogonal steps, 4-7
  // the diagonals, 8-11 two steps straight, 12-19 the knight's moves, 20-23 three steps straight,
  // and 24-31 three steps one way and one across.
  const std::int16_t dirs[32] = {1,
                                 -1,
                                 static_cast<std::int16_t>(-W),
                                 W,
                                 static_cast<std::int16_t>(W + 1),
                                 static_cast<std::int16_t>(-W + 1),
                                 static_cast<std::int16_t>(-W - 1),
                                 static_cast<std::int16_t>(W - 1),
                                 -2,
                                 2,
                                 static_cast<std::int16_t>(2 * W),
                                 static_cast<std::int16_t>(-2 * W),
                                 static_cast<std::int16_t>(2 * W + 1),
                                 static_cast<std::int16_t>(W + 2),
                                 static_cast<std::int16_t>(-W + 2),
                                 static_cast<std::int16_t>(-2 * W + 1),
                                 static_cast<std::int16_t>(-2 * W - 1),
                                 static_cast<std::int16_t>(-W - 2),
                                 static_cast<std::int16_t>(W - 2),
                                 static_cast<std::int16_t>(2 * W - 1),
                                 3,
                                 static_cast<std::int16_t>(-3 * W),
                                 -3,
                                 static_cast<std::int16_t>(3 * W),
                                 static_cast<std::int16_t>(W + 3),
                                 static_cast<std::int16_t>(3 * W - 1),
                                 static_cast<std::int16_t>(-W - 3),
                                 static_cast<std::int16_t>(-3 * W + 1),
                                 static_cast<std::int16_t>(-W + 3),
                                 static_cast<std::int16_t>(3 * W + 1),
                                 static_cast<std::int16_t>(W - 3),
                                 static_cast<std::int16_t>(-3 * W - 1)};
  for (int i = 0; i < 32; ++i) b.dir_offset[static_cast<std::size_t>(i)] = dirs[i];
  for (int i = 0; i < 4; ++i) b.orth_offset[static_cast<std::size_t>(i)] = dirs[i];
  // Four groups of four. A group starts with an orthogonal step and goes on with the other three
  // neighbours of the point reached: W is followed by W - 1, W + 1 and 2 * W, leaving out the way
  // back to the start.
  const std::int16_t joins[16] = {W,
                                  static_cast<std::int16_t>(W - 1),
                                  static_cast<std::int16_t>(W + 1),
                                  static_cast<std::int16_t>(2 * W),
                                  static_cast<std::int16_t>(-W),
                                  static_cast<std::int16_t>(-W - 1),
                                  static_cast<std::int16_t>(-W + 1),
                                  static_cast<std::int16_t>(-2 * W),
                                  1,
                                  static_cast<std::int16_t>(W + 1),
                                  static_cast<std::int16_t>(-W + 1),
                                  2,
                                  -1,
                                  static_cast<std::int16_t>(-W - 1),
                                  static_cast<std::int16_t>(W - 1),
                                  -2};
  for (int i = 0; i < 16; ++i) join_offsets.offsets[static_cast<std::size_t>(i)] = joins[i];
}

// Entry i of the three arrays belongs to the same corner, in the order (1,1), (n,1), (1,n), (n,n).
// On size 9 the corners are 11, 19, 91 and 99, with neighbours 21 and 12, 18 and 29, 81 and 92, 89
// and 98. Which neighbour lies along the edge row differs between corners, so code using them
// should not rely on a fixed axis for a or b.
void GoEngine::init_corner_points() {
  const int n = board_state.board_size;
  const int w = board_state.stride;
  auto& e = evaluation_state;
  const int corners[4] = {w + 1, w + n, w * n + 1, w * n + n};
  const int a[4] = {2 * w + 1, w + n - 1, w * (n - 1) + 1, w * (n - 1) + n};
  const int b[4] = {w + 2, 2 * w + n, w * n + 2, w * n + n - 1};
  for (std::size_t i = 0; i < 4; ++i) {
    e.corner_point[i] = static_cast<std::int16_t>(corners[i]);
    e.corner_neighbour_a[i] = static_cast<std::int16_t>(a[i]);
    e.corner_neighbour_b[i] = static_cast<std::int16_t>(b[i]);
  }
}

// Turns the cells of a 9x9 window, centred on cell 40, into point offsets for the eight board
// symmetries, so that a pattern can be matched in any orientation by switching the table row.
void GoEngine::build_pattern_offset_tables() {
  const int w = board_state.stride;
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) {
      const int dy = i - 4;
      const int dx = j - 4;
      // The first four are the rotations, the last four the reflections. For cell 41 (dx 1, dy 0)
      // and stride 10 they are 1, -10, -1, 10, 10, 1, -10 and -1.
      const int offsets[8] = {dy * w + dx, -dx * w + dy, -dy * w - dx, dx * w - dy,
                              dx * w + dy, -dy * w + dx, -dx * w - dy, dy * w - dx};
      for (std::size_t o = 0; o < 8; ++o) {
        pattern_tables.pattern_offsets[o][static_cast<std::size_t>(9 * i + j)] = static_cast<std::int16_t>(offsets[o]);
      }
    }
  }
}

namespace {
// The line numbers of a point counted from the nearer edge: along the rows, then along
// the columns.
std::pair<int, int> edge_lines(const BoardState& b, Point point) {
  // Folds a coordinate around the middle line: on size 9, where c is 5, both 1 and 9 give 1, and 5
  // gives 5. Both edges count alike only if the stride is even, so the board size has to be odd.
  const int c = b.half_stride;
  const int x = point % b.stride;
  const int y = point / b.stride;
  return {c - std::abs(c - y), c - std::abs(c - x)};
}
}  // namespace

std::int16_t GoEngine::get_min_edge_line(Point point) const {
  const auto [a, b] = edge_lines(board_state, point);
  return static_cast<std::int16_t>(std::min(a, b));
}

std::int16_t GoEngine::get_max_edge_line(Point point) const {
  const auto [a, b] = edge_lines(board_state, point);
  return static_cast<std::int16_t>(std::max(a, b));
}

// Bit 1 is set if a stone of the given colour is met and bit 2 if one of the opponent's is, so 3
// means both. Empty and off-board entries add nothing. Directions index dir_offset and both bounds
// are inclusive: 0 to 3 looks at the orthogonal neighbours, 4 to 7 at the diagonals.
std::int16_t GoEngine::get_neighbour_colour_mask(Point point, Colour colour, std::int16_t first_dir,
                                                 std::int16_t last_dir) const {
  const auto& b = board_state;
  int mask = 0;
  for (int d = first_dir; d <= last_dir; ++d) {
    const std::uint8_t c = b.board[point + b.dir_offset[static_cast<std::size_t>(d)]];
    if (c == colour) mask |= 1;
    // The two colours add up to 3, so this subtraction gives the other one.
    if (c == 3 - colour) mask |= 2;
  }
  return static_cast<std::int16_t>(mask);
}

// Empties the position but leaves the move record and ko_point alone; reset_game_record deals with
// those.
void GoEngine::clear_board_state() {
  auto& b = board_state;
  ++search_state.position_generation;
  undo_stack.value_top = 0;
  undo_stack.undo_depth = 0;
  clear_string_tables();
  for (int p = b.first_point; p <= b.last_point; ++p) {
    // Border entries within the range must stay off-board, or neighbour lookups would run from one
    // row into the next.
    if (b.board[p] != OFF_BOARD) b.board[p] = EMPTY;
  }
  b.stone_influence_map.fill_range(b.first_point, b.last_point, 0);
  undo_stack.black_captured = 0;
  undo_stack.white_captured = 0;
}

// Touches the string data alone. Both callers also empty the board, which keeps the two in step.
void GoEngine::clear_string_tables() {
  auto& b = board_state;
  auto& g = game_state;
  g.string_tail.fill_range(b.first_point, b.last_point, 0);
  g.string_liberties.fill_range(b.first_point, b.last_point, 0);
  g.string_size.fill_range(b.first_point, b.last_point, 0);
  g.string_next.fill_range(b.first_point, b.last_point, 0);
  g.string_head.fill_range(b.first_point, b.last_point, 0);
}

// Derives the string tables afresh from the stones by replaying them through put_stone. The undo
// stack is emptied, so moves made before the rebuild can't be taken back through it.
void GoEngine::rebuild_strings_from_board() {
  auto& b = board_state;
  undo_stack.value_top = 0;
  undo_stack.undo_depth = 0;
  clear_string_tables();
  // The copy has to be taken before the next loop empties the board, as it is then the sole source
  // for the replay.
  for (int p = b.first_point; p <= b.last_point; ++p) board_copy[p] = b.board[p];
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] != OFF_BOARD) b.board[p] = EMPTY;
  }
  for (int p = b.first_point; p <= b.last_point; ++p) {
    const std::uint8_t c = board_copy[p];
    if (c == BLACK || c == WHITE) put_stone(c, static_cast<Point>(p));
  }
  board_copy.fill_range(b.first_point, b.last_point, 0);
}

// Stones on the board stay and become the first entries of the new record.
void GoEngine::reset_game_record() {
  undo_stack.black_captured = 0;
  undo_stack.white_captured = 0;
  board_state.ko_point = NO_POINT;
  record_setup_from_board();
}

// Writes the stones in index order, row by row, whatever order they were played in. Entries start
// at 1, and last_move stays one behind current_move: three stones fill entries 1 to 3 and leave
// last_move 3 and current_move 4, while an empty board leaves 0 and 1.
void GoEngine::record_setup_from_board() {
  auto& b = board_state;
  b.current_move = 1;
  b.last_move() = 0;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    const std::uint8_t c = b.board[p];
    if (c != BLACK && c != WHITE) continue;
    // Checked before the writes, because current_move is the index about to be filled in both
    // arrays.
    ENGINE_CHECK(b.current_move < MOVE_RECORD_CAPACITY);
    b.move_point[static_cast<std::size_t>(b.current_move)] = static_cast<std::int16_t>(p);
    b.move_colour[static_cast<std::size_t>(b.current_move)] = c;
    b.last_move() = b.current_move;
    ++b.current_move;
  }
}

}  // namespace go
