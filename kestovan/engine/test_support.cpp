/*
 * Builds engine positions from diagrams or random play, turns them into text, compares two of
 * them, and supplies hooks whose reactions a test can script. Diagram rows and characters count
 * from 0 while board coordinates count from 1, so the loops shift by one when they cross over.
 * Both ways of making a position put the stones down first and rebuild the strings and the
 * influence last. The comparison stops at the first mismatch, and its later steps rely on what the
 * earlier ones found equal. The hooks number all polls with one counter, nested polls included.
 */
#include "kestovan/engine/test_support.h"

#include <algorithm>
#include <cstdio>

namespace go::testing {

std::unique_ptr<GoEngine> make_engine(int size) {
  auto engine = std::make_unique<GoEngine>();
  engine->board_state.board_size = static_cast<std::int16_t>(size);
  engine->reset_board_for_size(0);
  return engine;
}

void setup_position(GoEngine& engine, const std::vector<std::string>& rows) {
  const int size = static_cast<int>(rows.size());
  engine.board_state.board_size = static_cast<std::int16_t>(size);
  engine.reset_board_for_size(0);
  for (int y = 1; y <= size; ++y) {
    const std::string& row = rows[static_cast<std::size_t>(y - 1)];
    // A row shorter than the board leaves its remaining points as the reset left them, and
    // characters past the board edge are ignored. With nine rows, "XO" writes columns 1 and 2
    // only.
    for (int x = 1; x <= size && x <= static_cast<int>(row.size()); ++x) {
      const char c = row[static_cast<std::size_t>(x - 1)];
      // Any character other than a capital X or O counts as empty, so a typing slip loses a stone
      // without an error.
      engine.board_state.board[engine.point_at(x, y)] = c == 'X' ? BLACK : c == 'O' ? WHITE : EMPTY;
    }
  }
  // The loop writes straight into the board array, so the rebuilds must follow the last stone;
  // before them the tables do not describe this position.
  engine.rebuild_strings_from_board();
  engine.rebuild_stone_influence();
}

std::vector<std::string> corner_diagram(int size, const std::vector<std::string>& top_rows) {
  std::vector<std::string> rows(static_cast<std::size_t>(size), std::string(static_cast<std::size_t>(size), '.'));
  for (std::size_t i = 0; i < top_rows.size() && i < rows.size(); ++i) {
    // The number of dots removed equals the number of characters copied, so each row keeps its
    // length. On size 9 a row of 2 replaces 2 dots, and a row of 12 is cut to 9.
    rows[i].replace(0, std::min(top_rows[i].size(), rows[i].size()), top_rows[i], 0, rows[i].size());
  }
  return rows;
}

std::pair<int, int> transform_xy(int size, int x, int y, int k) {
  // Coordinates run from 1 to size, so n - x mirrors one: on size 9, n is 10 and column 1 becomes
  // column 9.
  const int n = size + 1;
  switch (k) {
    case 1:
      // Cases 2 and 3 are this step applied twice and three times, so 1 and 3 undo each other. On
      // size 9, (3, 1) goes to (9, 3), then (7, 9), then (1, 7).
      return {n - y, x};
    case 2:
      return {n - x, n - y};
    case 3:
      return {y, n - x};
    case 4:
      // Cases 5 to 7 are this exchange of x and y followed by rotation 1, 2 or 3. Each of the four
      // mirror images is its own inverse.
      return {y, x};
    case 5:
      return {n - x, y};
    case 6:
      return {n - y, n - x};
    case 7:
      return {x, n - y};
    default:
      return {x, y};
  }
}

std::vector<std::string> transform_diagram(const std::vector<std::string>& rows, int k) {
  const int size = static_cast<int>(rows.size());
  std::vector<std::string> out(rows.size(), std::string(rows.size(), '.'));
  for (int y = 1; y <= size; ++y) {
    for (int x = 1; x <= size; ++x) {
      // The transform maps the board onto itself one to one, so each output cell is written once.
      // Unlike setup_position, this needs every row to be at least as long as the number of rows.
      const auto [tx, ty] = transform_xy(size, x, y, k);
      out[static_cast<std::size_t>(ty - 1)][static_cast<std::size_t>(tx - 1)] =
          rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
    }
  }
  return out;
}

std::vector<std::string> swap_colours(const std::vector<std::string>& rows) {
  std::vector<std::string> out = rows;
  for (auto& row : out) {
    for (char& c : row) c = c == 'X' ? 'O' : c == 'O' ? 'X' : c;
  }
  return out;
}

std::string board_diagram(const GoEngine& engine) {
  std::string text;
  const int n = engine.board_state.board_size;
  for (int y = 1; y <= n; ++y) {
    for (int x = 1; x <= n; ++x) {
      const std::uint8_t c = engine.colour_at(x, y);
      text += c == BLACK ? 'X' : c == WHITE ? 'O' : c == EMPTY ? '.' : '?';
    }
    text += '\n';
  }
  return text;
}

void play_random_stones(GoEngine& engine, Xorshift32& rng, int stones, int tries) {
  for (int move = 0; move < stones; ++move) {
    // The colour follows the move number, so a stone that is left out still uses up its turn and
    // the other colour goes next.
    const Colour colour = static_cast<Colour>(1 + (move & 1));
    for (int attempt = 0; attempt < tries; ++attempt) {
      const int size = engine.board_state.board_size;
      const Point p = engine.point_at(1 + rng.below(size), 1 + rng.below(size));
      if (engine.check_move(colour, p) != MOVE_LEGAL) continue;
      engine.put_stone(colour, p);
      // Copied after each stone put down, so ko_point follows the latest put before the next
      // legality check.
      engine.board_state.ko_point = engine.evaluation_state.last_ko_point;
      break;
    }
  }
}

// The generator is taken by value: the caller's copy does not advance, and passing the same state
// again repeats the same random stream.
std::unique_ptr<GoEngine> random_position(int size, int stones, Xorshift32 rng, int level) {
  auto e = make_engine(size);
  e->game_state.play_level = static_cast<std::int16_t>(level);
  play_random_stones(*e, rng, stones, 50);
  e->rebuild_strings_from_board();
  e->rebuild_stone_influence();
  return e;
}

std::unique_ptr<GoEngine> random_position(int size, int stones, std::uint32_t seed, int level) {
  // Adding 1 keeps seed 0 away from state 0, which xorshift can never leave, since shifting and
  // xoring 0 gives 0 again. The multiplier is odd, so different seeds give different states even
  // after the product wraps.
  return random_position(size, stones, Xorshift32{seed * 2654435761u + 1}, level);
}

namespace {
std::string describe(const char* what, int index, int a, int b) {
  char text[128];
  std::snprintf(text, sizeof text, "%s[%d]: %d != %d", what, index, a, b);
  return text;
}
}  // namespace

std::string position_difference(const GoEngine& a, const GoEngine& b, CompareOptions options) {
  // Once this loop passes, both boards hold the same colours, so the next loop can take the colour
  // from a alone.
  for (int p = 0; p < BOARD_POINTS; ++p) {
    if (a.board_state.board[p] != b.board_state.board[p]) {
      return describe("board", p, a.board_state.board[p], b.board_state.board[p]);
    }
  }
  const auto& ga = a.game_state;
  const auto& gb = b.game_state;
  for (int p = 0; p < BOARD_POINTS; ++p) {
    const std::uint8_t c = a.board_state.board[p];
    if (c != BLACK && c != WHITE) continue;
    if (ga.string_head[p] != gb.string_head[p]) return describe("string_head", p, ga.string_head[p], gb.string_head[p]);
    if (ga.string_next[p] != gb.string_next[p]) return describe("string_next", p, ga.string_next[p], gb.string_next[p]);
    if (ga.string_tail[p] != gb.string_tail[p]) return describe("string_tail", p, ga.string_tail[p], gb.string_tail[p]);
    if (ga.string_size[p] != gb.string_size[p]) return describe("string_size", p, ga.string_size[p], gb.string_size[p]);
    if (ga.string_liberties[p] != gb.string_liberties[p]) {
      return describe("string_liberties", p, ga.string_liberties[p], gb.string_liberties[p]);
    }
  }
  const auto& ua = a.undo_stack;
  const auto& ub = b.undo_stack;
  if (ua.black_captured != ub.black_captured)
    return describe("black_captured", 0, ua.black_captured, ub.black_captured);
  if (ua.white_captured != ub.white_captured)
    return describe("white_captured", 0, ua.white_captured, ub.white_captured);
  if (ua.undo_depth != ub.undo_depth) return describe("undo_depth", 0, ua.undo_depth, ub.undo_depth);
  if (ua.value_top != ub.value_top) return describe("value_top", 0, ua.value_top, ub.value_top);
  // The depths and tops are known to be equal here, so a's bounds serve for both engines. Records
  // are numbered from 1 up to the depth, stack values from 0 to one below the top.
  for (int i = 1; i <= ua.undo_depth; ++i) {
    if (!(ua.undo_records[static_cast<std::size_t>(i)] == ub.undo_records[static_cast<std::size_t>(i)])) {
      // Only the points are printed, so two records that differ in another field give a message
      // with the same number twice.
      return describe("undo_records (point)", i, ua.undo_records[static_cast<std::size_t>(i)].point,
                      ub.undo_records[static_cast<std::size_t>(i)].point);
    }
  }
  for (int i = 0; i < ua.value_top; ++i) {
    if (ua.value_stack[static_cast<std::size_t>(i)] != ub.value_stack[static_cast<std::size_t>(i)]) {
      return describe("value_stack", i, ua.value_stack[static_cast<std::size_t>(i)],
                      ub.value_stack[static_cast<std::size_t>(i)]);
    }
  }
  if (options.influence) {
    for (int colour = BLACK; colour <= WHITE; ++colour) {
      for (int p = 0; p < BOARD_POINTS; ++p) {
        const int va = a.board_state.stone_influence_map[colour][p];
        const int vb = b.board_state.stone_influence_map[colour][p];
        if (va != vb) return describe(colour == BLACK ? "black influence" : "white influence", p, va, vb);
      }
    }
  }
  return {};
}

void ScriptedHooks::handle_input(std::int16_t) {
  // Counting before the lookup numbers the first poll 1 and gives a poll made by a command the
  // next number.
  const int k = ++polls;
  // The flag is cleared before the command runs; the other way round, an abort set by the command
  // would be lost within the same poll.
  if (engine_.game_screen.result_shown != 1) engine_.game_screen.abort_flag = 0;
  auto it = commands_.find(k);
  if (it == commands_.end()) return;
  // Taken out first: the command may poll again from inside the engine.
  std::function<void()> command = std::move(it->second);
  // Erasing before the call also makes the command run once only and lets it schedule further
  // polls in the map.
  commands_.erase(it);
  command();
}

void ScriptedHooks::abort_at_poll(int k) {
  // This takes the single command slot of poll k, replacing a command already set there. The flag
  // then stays up until a later poll clears it.
  at_poll(k, [this] { engine_.game_screen.abort_flag = 1; });
}

void ScriptedHooks::draw_board_point(std::int16_t point) {
  drawn_points.push_back(point);
  drawn_codes.push_back(engine_.board_state.board[point]);
  // Recording the code as displayed keeps displayed_board equal to the board at each point drawn
  // through the hook.
  engine_.game_state.displayed_board[point] = engine_.board_state.board[point];
}

void ScriptedHooks::flash_point(std::int16_t point) { flashed_points.push_back(point); }

}  // namespace go::testing
