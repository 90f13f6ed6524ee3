// Strength-map extension: from every point where a colour has some strength, a stone is
// played there, the opponent blocks where it leaves the least room, and the colour's
// strength is credited to the neighbours the stone could still reach.
#include <algorithm>
#include <cstring>

#include "kestovan/engine/go_engine.h"

namespace go {

void GoEngine::extend_strength_map(Colour colour) {
  auto& b = board_state;
  auto& ws = walk_state;
  auto& map = b.strength_map[colour];
  ws.walk_result.fill_range(b.first_point, b.last_point, 0);
  ws.walk_colour = colour;
  start_walk_memo(colour);
  auto& m = walk_memo;
  for (int pi = b.first_point; pi <= b.last_point; ++pi) {
    if (b.board[pi] != EMPTY || map[pi] == 0) continue;
    const auto p = static_cast<Point>(pi);
    auto& kept_walks = m.walks[at(colour - 1)][at(p)];
    const WalkWindow window = walk_window(p);
    const KeptWalk* found = nullptr;
    const int c = colour - 1;
    if (m.point_generation[at(c)][p] == m.generation) {
      for (const KeptWalk& kept : kept_walks) {
        if (kept.serial == m.entries_serial[at(c)][at(p)] && kept.strengths == window) {
          found = &kept;
          break;
        }
      }
    }
    if (found == nullptr) {
      walk_from(p);
      std::uint8_t& next = m.next_kept_walk[at(c)][at(p)];
      KeptWalk& kept = kept_walks[next];
      next = static_cast<std::uint8_t>((next + 1) % WalkMemo::KEPT_WALKS);
      keep_walk(p, kept, window);
      found = &kept;
    }
    const int strength = map[p];
    for (int i = 0; i < found->count; ++i) {
      const Point q = found->points[at(i)];
      const int v = found->percents[at(i)] * strength / 100;
      if (map[q] < v && ws.walk_result[q] < v) ws.walk_result[q] = static_cast<std::uint8_t>(v);
    }
  }
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] == EMPTY) map[p] = std::max(map[p], ws.walk_result[p]);
  }
}

// The strength-map cells a walk from p reads: the 5x5 square around p, and the points
// three lines out beside the far points of its orthogonal blocks.
WalkWindow GoEngine::walk_window(Point p) const {
  const auto& b = board_state;
  const auto& map = b.strength_map[walk_state.walk_colour];
  WalkWindow window{};
  // Each row's five cells are taken from one eight-byte load (the guard band keeps it
  // inside the map) with the three cells past the row masked off.
  constexpr std::uint64_t FIVE_CELLS = (std::uint64_t{1} << 40) - 1;
  for (int dy = -2; dy <= 2; ++dy) {
    std::uint64_t row = 0;
    std::memcpy(&row, &map[p - 2 + b.stride * dy], sizeof row);
    window[at(dy + 2)] = row & FIVE_CELLS;
  }
  for (int d = 0; d < 4; ++d) window[5] |= std::uint64_t{map[p + 3 * b.dir_offset[at(d)]]} << (8 * d);
  return window;
}

// Keeps what the walk just made from p credited, with the entries it was found with
// and the strength-map cells it read. A walk found with entries read outside an
// extension is not kept.
void GoEngine::keep_walk(Point p, KeptWalk& kept, const WalkWindow& window) {
  const auto& m = walk_memo;
  const auto& ws = walk_state;
  const int c = ws.walk_colour - 1;
  kept.serial = m.point_generation[at(c)][p] == m.generation ? m.entries_serial[at(c)][at(p)] : 0;
  kept.strengths = window;
  kept.count = ws.walk_count;
  for (int i = 1; i <= ws.walk_count; ++i) {
    kept.points[at(i - 1)] = ws.walk_points[at(i)];
    kept.percents[at(i - 1)] = ws.walk_percents[at(i)];
  }
}

namespace {
template <typename Map, typename From>
bool same_cells(const Map& kept, const From& now) {
  return std::equal(kept.cells.begin(), kept.cells.end(), now.cells.begin());
}
template <typename Map, typename From>
void keep_cells(Map& kept, const From& now) {
  std::copy(now.cells.begin(), now.cells.end(), kept.cells.begin());
}
}  // namespace

// Whether the walk positions kept were read from the position now on the board, for
// walks of colour, with nothing at all changed since.
bool GoEngine::walk_memo_holds(Colour colour) const { return walk_memo.colour == colour && walk_memo_unchanged(); }

// Whether nothing the walks read changed since the memo last noted the position.
bool GoEngine::walk_memo_unchanged() const {
  const auto& m = walk_memo;
  const auto& b = board_state;
  const auto& g = game_state;
  return m.valid && walk_memo_keys_hold() && same_cells(m.board, b.board) &&
         same_cells(m.string_liberties, g.string_liberties) && same_cells(m.string_head, g.string_head) &&
         same_cells(m.string_next, g.string_next) && same_cells(m.string_tail, g.string_tail) &&
         same_cells(m.string_size, g.string_size) && same_cells(m.cut_mark, link_templates.cut_mark) &&
         same_cells(m.string_status_own, b.string_status_own);
}

// Whether the settings every entry reads are as the memo noted them.
bool GoEngine::walk_memo_keys_hold() const {
  const auto& m = walk_memo;
  const auto& b = board_state;
  const auto& g = game_state;
  const auto& rs = reach_scratch;
  return m.board_size == b.board_size && m.play_level == g.play_level && m.ko_point == b.ko_point &&
         m.setup_capture_rule == g.setup_capture_rule && m.trial_stone_flag == rs.trial_stone_flag &&
         m.stone_was_there == rs.stone_was_there;
}

// Drops the entries of every start point that may have read something that changed
// since the memo last noted the position, then notes the position now on the board.
void GoEngine::start_walk_memo(Colour colour) {
  auto& m = walk_memo;
  const auto& b = board_state;
  const auto& g = game_state;
  m.placed = -1;
  m.colour = colour;
  if (walk_memo_unchanged()) return;
  if (++m.position_stamp == 0) {
    m.string_bits_stamp.fill_points(0);
    m.position_stamp = 1;
  }
  if (!m.valid || !walk_memo_keys_hold()) {
    forget_walk_memo();
    m.valid = true;
    m.board_size = b.board_size;
    m.play_level = g.play_level;
    m.ko_point = b.ko_point;
    m.setup_capture_rule = g.setup_capture_rule;
    m.trial_stone_flag = reach_scratch.trial_stone_flag;
    m.stone_was_there = reach_scratch.stone_was_there;
  } else {
    drop_changed_walk_entries();
  }
  keep_cells(m.board, b.board);
  keep_cells(m.string_liberties, g.string_liberties);
  keep_cells(m.string_head, g.string_head);
  keep_cells(m.string_next, g.string_next);
  keep_cells(m.string_tail, g.string_tail);
  keep_cells(m.string_size, g.string_size);
  keep_cells(m.cut_mark, link_templates.cut_mark);
  keep_cells(m.string_status_own, b.string_status_own);
}

void GoEngine::drop_changed_walk_entries() {
  auto& m = walk_memo;
  const auto& b = board_state;
  const auto& cut = link_templates.cut_mark;
  PointBits moved{};
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (m.board[p] != b.board[p]) moved[at(p >> 6)] |= std::uint64_t{1} << (p & 63);
    if (m.cut_mark[p] != cut[p] || m.string_status_own[p] != b.string_status_own[p]) {
      // Read only on the start point's eight neighbours.
      for (auto& generation : m.point_generation) {
        generation[p] = 0;
        for (int d = 0; d < 8; ++d) generation[p + b.dir_offset[at(d)]] = 0;
      }
    }
  }
  // Few points move: only the words holding one are tested.
  std::array<std::uint8_t, std::tuple_size_v<PointBits>> moved_words{};
  std::size_t moved_word_count = 0;
  for (std::size_t w = 0; w < moved.size(); ++w) {
    if (moved[w] != 0) moved_words[moved_word_count++] = static_cast<std::uint8_t>(w);
  }
  for (int c = 0; c < 2; ++c) {
    auto& generation = m.point_generation[at(c)];
    auto& local = m.local[at(c)];
    const auto& region = m.region[at(c)];
    for (int p = b.first_point; p <= b.last_point; ++p) {
      if (generation[p] != m.generation) continue;
      bool keep = true;
      for (std::size_t i = 0; keep && i < moved_word_count; ++i) {
        const std::size_t w = moved_words[i];
        keep = (region[at(p)][w] & moved[w]) == 0;
      }
      if (!keep) {
        generation[p] = 0;
      } else if (local[at(p)] == 0) {
        for (WalkPosition& w : m.positions[at(c)][at(p)]) forget_wide_readings(w);
        local[at(p)] = 1;
        m.entries_serial[at(c)][at(p)] = next_walk_serial();
      }
    }
  }
}

// Marks the fields of w read with a wide reading unread.
void GoEngine::forget_wide_readings(WalkPosition& w) {
  if ((w.wide & WIDE_BLOCK_LIVES) != 0) w.block_lives = -1;
  if ((w.wide & WIDE_WALKER_SURVIVES) != 0) w.walker_survives = -1;
  for (int k = 0; k < 4; ++k) {
    if ((w.wide & WIDE_DIAGONAL << k) != 0) w.diagonal_rating[at(k)] = -1;
  }
  w.wide = 0;
}

// A number no kept walk holds yet: on wrapping round every kept walk is dropped.
std::uint32_t GoEngine::next_walk_serial() {
  auto& m = walk_memo;
  if (++m.serial == 0) {
    for (auto& colour : m.walks) {
      for (auto& walks : colour) {
        for (KeptWalk& kept : walks) kept.serial = 0;
      }
    }
    m.serial = 1;
  }
  return m.serial;
}

void GoEngine::forget_walk_memo() {
  auto& m = walk_memo;
  m.valid = false;
  if (++m.generation == 0) {
    for (auto& generation : m.point_generation) generation.fill_points(0);
    m.generation = 1;
  }
}

// The points whose board codes the entries of start point p can depend on: the 5x5
// square around p, and the stones and neighbours of every string with a stone in it.
void GoEngine::note_walk_region(Point p, PointBits& region) {
  auto& m = walk_memo;
  const auto& b = board_state;
  const auto& g = game_state;
  region.fill(0);
  auto mark = [](PointBits& bits, int q) {
    if (q >= 0 && q < BOARD_POINTS) bits[at(q >> 6)] |= std::uint64_t{1} << (q & 63);
  };
  for (int dy = -2; dy <= 2; ++dy) {
    // The row's five points at once where they all have bits; one by one at the ends.
    const int row = p - 2 + b.stride * dy;
    if (row >= 0 && row + 4 < BOARD_POINTS) {
      const int shift = row & 63;
      region[at(row >> 6)] |= std::uint64_t{0x1F} << shift;
      if (shift > 59) region[at((row >> 6) + 1)] |= std::uint64_t{0x1F} >> (64 - shift);
    } else {
      for (int dx = 0; dx < 5; ++dx) mark(region, row + dx);
    }
    for (int dx = -2; dx <= 2; ++dx) {
      const int q = p + dx + b.stride * dy;
      if (b.board[q] != BLACK && b.board[q] != WHITE) continue;
      const Point head = g.string_head[q];
      PointBits& string = m.string_bits[at(head)];
      if (m.string_bits_stamp[head] != m.position_stamp) {
        m.string_bits_stamp[head] = m.position_stamp;
        string.fill(0);
        for (Point s = head; s != 0; s = g.string_next[s]) {
          mark(string, s);
          for (int d = 0; d < 4; ++d) mark(string, s + b.orth_offset[at(d)]);
        }
      }
      for (std::size_t w = 0; w < region.size(); ++w) region[w] |= string[w];
    }
  }
}

void GoEngine::walk_from_point(Point p, Colour colour) {
  forget_walk_memo();
  walk_memo.placed = -1;
  walk_state.walk_colour = colour;
  walk_from(p);
}

// The walk from p of walk_state.walk_colour, with the board as it was on entry
// afterwards. The positions it plays are put on the board only to read what the memo
// does not hold yet.
void GoEngine::walk_from(Point p) {
  auto& b = board_state;
  auto& ws = walk_state;
  const auto& map = b.strength_map[ws.walk_colour];
  ws.block_colour = static_cast<std::uint8_t>(3 - ws.walk_colour);
  ws.walk_strength = map[p];
  ws.blocks_kept = 0;
  ws.walk_count = 0;
  ws.walk_points[0] = p;
  const std::int16_t block = choose_block_from(p);
  // A block choose_block_from tried was read on this same position.
  const bool tried = block != 0 && ws.tried_block == block;
  int position = 0;
  if (block != 0) {
    int d = 0;
    while (d < 7 && p + b.dir_offset[at(d)] != block) ++d;
    if (tried ? ws.tried_block_lives : walk_block_lives(p, d + 1)) {
      ++ws.blocks_kept;
      position = d + 1;
    }
  }
  const bool rated = ws.blocks_kept != 0 && ws.rated_block == block;
  const bool survives = tried && ws.blocks_kept != 0 ? ws.tried_walker_survives : walk_walker_survives(p, position);
  if (survives) {
    const WalkPosition& here = walk_position(p, position);
    for (int d = 0; d < 8; ++d) {
      const auto q = static_cast<Point>(p + b.dir_offset[at(d)]);
      if ((here.empty >> d & 1) == 0 || map[q] >= ws.walk_strength) continue;
      std::int16_t g = 100;
      if (d >= 4) g = rated ? ws.block_diagonal_rating[at(d)] : walk_diagonal_rating(p, position, d);
      if (g == 0) continue;
      ENGINE_CHECK(ws.walk_count + 1 < static_cast<int>(ws.walk_points.size()));
      ++ws.walk_count;
      ws.walk_points[at(ws.walk_count)] = q;
      ws.walk_percents[at(ws.walk_count)] = g;
    }
  }
  lift_walk_position();
}

std::int16_t GoEngine::choose_blocking_move() {
  // The walker's stone is on the board already.
  forget_walk_memo();
  walk_memo.placed = 0;
  const Point h = walk_state.walk_points[at(walk_state.walk_count)];
  const std::int16_t block = choose_block_from(h);
  place_walk_position(h, 0);
  return block;
}

std::int16_t GoEngine::choose_block_from(Point h) {
  auto& b = board_state;
  auto& ws = walk_state;
  const auto& map = b.strength_map[ws.walk_colour];
  ws.block_candidate_count = 0;
  ws.open_neighbour_count = 0;
  ws.rated_block = 0;
  ws.tried_block = 0;
  std::array<int, 9> direction{};            // of each open neighbour
  std::array<int, 9> candidate_direction{};  // of each candidate
  const WalkPosition& alone = walk_position(h, 0);
  for (int d = 0; d < 8; ++d) {
    const auto q = static_cast<Point>(h + b.dir_offset[at(d)]);
    if ((alone.empty >> d & 1) == 0 || map[q] >= ws.walk_strength) continue;
    ++ws.open_neighbour_count;
    direction[at(ws.open_neighbour_count)] = d;
    ws.open_neighbours[at(ws.open_neighbour_count)] = q;
    ws.open_neighbour_bonus[at(ws.open_neighbour_count)] = d < 4 ? ESCAPE_ATARI_BONUS : 0;
    if ((alone.candidates >> d & 1) != 0) {
      ++ws.block_candidate_count;
      ws.block_candidates[at(ws.block_candidate_count)] = q;
      ws.block_candidate_orthogonal[at(ws.block_candidate_count)] = d < 4 ? 1 : 0;
      candidate_direction[at(ws.block_candidate_count)] = d;
    }
  }
  if (ws.block_candidate_count == 0) return 0;
  if (ws.block_candidate_count == 1) return ws.block_candidates[1];

  int best = BLOCK_NOT_CHOSEN;
  std::int16_t result = 0;
  for (int k = 1; k <= ws.block_candidate_count; ++k) {
    const Point candidate = ws.block_candidates[at(k)];
    const int position = candidate_direction[at(k)] + 1;
    const WalkPosition& blocked = walk_position(h, position);
    int cost = 0;
    bool usable = true;
    if (ws.block_candidate_orthogonal[at(k)] && blocked.far_point_empty) {
      const int e = 2 * candidate - ws.walk_points[0];
      bool open = true;
      for (int d = 0; d < 4; ++d) open = open && map[e + b.dir_offset[at(d)]] <= 30;
      if (open) cost = -50;
    }
    const bool block_lives = walk_block_lives(h, position);
    if (!block_lives) {
      cost = BLOCK_CAPTURABLE_COST;
      usable = false;
    }
    // Read only when it counts: the walk asks for it only after a block that lives.
    const bool walker_survives = block_lives && walk_walker_survives(h, position);
    if (!walker_survives) usable = false;
    std::array<std::int16_t, 8> ratings{};
    if (usable) {
      for (int i = 1; i <= ws.open_neighbour_count; ++i) {
        const Point s = ws.open_neighbours[at(i)];
        const int d = direction[at(i)];
        if (ws.open_neighbour_bonus[at(i)] == 0 || (blocked.empty >> d & 1) == 0) continue;
        cost += ws.walk_strength - map[s] + escape_from_shape(s, blocked.escape_shape[at(d)]);
      }
      // A diagonal neighbour adds nothing negative: once the cost reaches the best,
      // the candidate cannot be chosen, and its other ratings are not needed.
      for (int i = 1; i <= ws.open_neighbour_count && cost < best; ++i) {
        const Point s = ws.open_neighbours[at(i)];
        const int d = direction[at(i)];
        if (ws.open_neighbour_bonus[at(i)] != 0 || (blocked.empty >> d & 1) == 0) continue;
        const int escape = escape_from_shape(s, blocked.escape_shape[at(d)]);
        const int r = walk_diagonal_rating(h, position, d);
        ratings[at(d)] = static_cast<std::int16_t>(r);
        const int x = ws.walk_strength * r / 100 - map[s];
        if (x > 0) cost += x;
        cost += escape * r / 100;
      }
    }
    if (cost < best) {
      best = cost;
      result = candidate;
      ws.rated_block = usable ? candidate : 0;
      ws.tried_block = candidate;
      ws.tried_block_lives = block_lives;
      ws.tried_walker_survives = walker_survives;
      ws.block_diagonal_rating = ratings;
    }
  }
  return result;
}

// Takes the stones of the walk position on the board back.
void GoEngine::lift_walk_position() {
  auto& m = walk_memo;
  if (m.placed >= 1) take_back_stone();
  if (m.placed >= 0) take_back_stone();
  m.placed = -1;
}

// Puts walk position `position` (0..8) of start point p on the board, from whichever
// is there.
void GoEngine::place_walk_position(Point p, int position) {
  auto& m = walk_memo;
  const auto& ws = walk_state;
  if (m.placed == position) return;
  if (m.placed >= 1) {
    take_back_stone();
    m.placed = 0;
  }
  if (m.placed == -1) {
    put_stone(ws.walk_colour, p);
    m.placed = 0;
  }
  if (position >= 1) {
    put_stone(ws.block_colour, static_cast<Point>(p + board_state.dir_offset[at(position - 1)]));
    m.placed = position;
  }
}

// The memo's entry for walk position `position` of p, its shape read on first use.
inline WalkPosition& GoEngine::walk_position(Point p, int position) {
  auto& m = walk_memo;
  const int c = walk_state.walk_colour - 1;
  auto& entries = m.positions[at(c)][at(p)];
  if (m.point_generation[at(c)][p] != m.generation) {
    m.point_generation[at(c)][p] = m.generation;
    m.entries_serial[at(c)][at(p)] = next_walk_serial();
    entries.fill(WalkPosition{});
    // Entries read outside an extension, or with stones of a walk on the board, last
    // only while nothing changes.
    const bool local = m.valid && m.placed == -1;
    m.local[at(c)][at(p)] = local ? 1 : 0;
    if (local) note_walk_region(p, m.region[at(c)][at(p)]);
  }
  WalkPosition& w = entries[at(position)];
  if (w.seen == 0) read_walk_position(p, position, w);
  return w;
}

// Notes, after a capture reading for field `wide` of entry w of the walks from p,
// whether its answer may depend on more than string liberties.
void GoEngine::note_walk_reading(Point p, WalkPosition& w, std::uint8_t wide) {
  auto& m = walk_memo;
  if (m.wide_reading) {
    w.wide = static_cast<std::uint8_t>(w.wide | wide);
    m.local[at(walk_state.walk_colour - 1)][at(p)] = 0;
  }
  m.wide_reading = false;
}

void GoEngine::read_walk_position(Point p, int position, WalkPosition& w) {
  const auto& b = board_state;
  const auto& ws = walk_state;
  place_walk_position(p, position);
  w.seen = 1;
  if (position == 0) {
    // The blockers' stones of the 5x5 square around p, a row of five bits each, show
    // which neighbours of p have one among their eight.
    const int stride = b.stride;
    std::array<unsigned, 5> blockers{};
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        if (b.board[p + dx + stride * dy] == ws.block_colour) blockers[at(dy + 2)] |= 1u << (dx + 2);
      }
    }
    for (int d = 0; d < 8; ++d) {
      const auto q = static_cast<Point>(p + b.dir_offset[at(d)]);
      if (b.board[q] != EMPTY) continue;
      w.empty = static_cast<std::uint8_t>(w.empty | 1 << d);
      const int qx = b.point_x[q] - b.point_x[p] + 2, qy = b.point_y[q] - b.point_y[p] + 2;
      const unsigned ring = 7u << (qx - 1);
      if (((blockers[at(qy - 1)] | blockers[at(qy)] | blockers[at(qy + 1)]) & ring) != 0) {
        w.candidates = static_cast<std::uint8_t>(w.candidates | 1 << d);
      }
    }
    return;
  }
  for (int d = 0; d < 8; ++d) {
    const auto q = static_cast<Point>(p + b.dir_offset[at(d)]);
    if (b.board[q] != EMPTY) continue;
    w.empty = static_cast<std::uint8_t>(w.empty | 1 << d);
    w.escape_shape[at(d)] = escape_shape(q);
  }
  const int block = p + b.dir_offset[at(position - 1)];
  w.far_point_empty = b.board[2 * block - p] == EMPTY ? 1 : 0;
}

// Whether the block of walk position `position` of p lives, the walker to move.
bool GoEngine::walk_block_lives(Point p, int position) {
  WalkPosition& w = walk_position(p, position);
  if (w.block_lives < 0) {
    place_walk_position(p, position);
    const auto block = static_cast<Point>(p + board_state.dir_offset[at(position - 1)]);
    walk_memo.wide_reading = false;
    w.block_lives = read_link_answer(block, walk_state.walk_colour) == STATUS_LIVES ? 1 : 0;
    note_walk_reading(p, w, WIDE_BLOCK_LIVES);
  }
  return w.block_lives != 0;
}

// Whether the walker's stone on p is still there and survives its owner moving first.
bool GoEngine::walk_walker_survives(Point p, int position) {
  WalkPosition& w = walk_position(p, position);
  if (w.walker_survives < 0) {
    place_walk_position(p, position);
    walk_memo.wide_reading = false;
    w.walker_survives =
        board_state.board[p] != EMPTY && read_link_answer(p, walk_state.walk_colour) != STATUS_DIES ? 1 : 0;
    note_walk_reading(p, w, WIDE_WALKER_SURVIVES);
  }
  return w.walker_survives != 0;
}

// rate_diagonal_move from p toward its neighbour in diagonal direction d.
std::int16_t GoEngine::walk_diagonal_rating(Point p, int position, int d) {
  WalkPosition& w = walk_position(p, position);
  std::int16_t& r = w.diagonal_rating[at(d - 4)];
  if (r < 0) {
    place_walk_position(p, position);
    walk_memo.wide_reading = false;
    r = rate_diagonal_move(p, static_cast<Point>(p + board_state.dir_offset[at(d)]));
    note_walk_reading(p, w, static_cast<std::uint8_t>(WIDE_DIAGONAL << (d - 4)));
  }
  return r;
}

std::int16_t GoEngine::has_neighbour8_of_colour(Point point, Colour colour) const {
  const auto& b = board_state;
  for (int d = 0; d < 8; ++d) {
    if (b.board[point + b.dir_offset[at(d)]] == colour) return 1;
  }
  return 0;
}

std::int16_t GoEngine::measure_escape(Point point) const { return escape_from_shape(point, escape_shape(point)); }

// What measure_escape reads of the board around point: bits 0..3 its empty sides, bit
// 4 a blocker's string of two liberties beside it.
std::uint8_t GoEngine::escape_shape(Point point) const {
  const auto& b = board_state;
  const auto& g = game_state;
  std::uint8_t shape = 0;
  for (int d = 0; d < 4; ++d) {
    const int e = point + b.dir_offset[at(d)];
    if (b.board[e] == EMPTY) {
      shape = static_cast<std::uint8_t>(shape | 1 << d);
    } else if (b.board[e] == walk_state.block_colour && g.string_liberties[g.string_head[e]] == 2) {
      shape = static_cast<std::uint8_t>(shape | 16);
    }
  }
  return shape;
}

// measure_escape from escape_shape.
std::int16_t GoEngine::escape_from_shape(Point point, std::uint8_t shape) const {
  const auto& b = board_state;
  const auto& ws = walk_state;
  const auto& map = b.strength_map[ws.walk_colour];
  int t1 = 0, t2 = 0, t3 = 0;
  for (int d = 0; d < 4; ++d) {
    if ((shape >> d & 1) == 0) continue;
    const int gain = std::max(0, ws.walk_strength - map[point + b.dir_offset[at(d)]]);
    if (gain > t1) {
      t3 = t2, t2 = t1, t1 = gain;
    } else if (gain > t2) {
      t3 = t2, t2 = gain;
    } else if (gain > t3) {
      t3 = gain;
    }
  }
  const bool atari_chance = (shape & 16) != 0;
  return static_cast<std::int16_t>(t2 + t3 + (t1 > 0 ? 1 : 0) + (atari_chance ? ESCAPE_ATARI_BONUS : 0));
}

}  // namespace go
