// Strength-map extension: from every point where a colour has some strength, a stone is
// played there, the opponent blocks where it leaves the least room, and the colour's
// strength is credited to the neighbours the stone could still reach.
#include <algorithm>

#include "kestovan/engine/go_engine.h"

namespace go {

void GoEngine::extend_strength_map(Colour colour) {
  auto& b = board_state;
  auto& ws = walk_state;
  auto& map = b.strength_map[colour];
  ws.walk_result.fill_range(b.first_point, b.last_point, 0);
  for (int pi = b.first_point; pi <= b.last_point; ++pi) {
    if (b.board[pi] != EMPTY || map[pi] == 0) continue;
    walk_from_point(static_cast<Point>(pi), colour);
    for (int i = 1; i <= ws.walk_count; ++i) {
      const Point q = ws.walk_points[at(i)];
      const int v = ws.walk_percents[at(i)] * ws.walk_strength / 100;
      if (map[q] < v && ws.walk_result[q] < v) ws.walk_result[q] = static_cast<std::uint8_t>(v);
    }
  }
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] == EMPTY) map[p] = std::max(map[p], ws.walk_result[p]);
  }
}

void GoEngine::walk_from_point(Point p, Colour colour) {
  auto& b = board_state;
  auto& ws = walk_state;
  const auto& map = b.strength_map[colour];
  ws.walk_colour = colour;
  ws.block_colour = static_cast<std::uint8_t>(3 - colour);
  ws.walk_strength = map[p];
  ws.blocks_kept = 0;
  ws.walk_count = 0;
  ws.walk_points[0] = p;
  put_stone(colour, p);
  const std::int16_t block = choose_blocking_move();
  // A block choose_blocking_move tried was read on this same position.
  const bool tried = block != 0 && ws.tried_block == block;
  if (block != 0) {
    put_stone(ws.block_colour, block);
    if (tried ? ws.tried_block_lives : read_capture_answer(block, colour) == STATUS_LIVES) {
      ++ws.blocks_kept;
    } else {
      take_back_stone();
    }
  }
  const bool rated = ws.blocks_kept != 0 && ws.rated_block == block;
  const Point h = ws.walk_points[at(ws.walk_count)];
  const bool survives = tried && ws.blocks_kept != 0
                            ? ws.tried_walker_survives
                            : b.board[h] != EMPTY && read_capture_answer(h, colour) != STATUS_DIES;
  if (survives) {
    for (int d = 0; d < 8; ++d) {
      const auto q = static_cast<Point>(p + b.dir_offset[at(d)]);
      if (b.board[q] != EMPTY || map[q] >= ws.walk_strength) continue;
      const std::int16_t g = d < 4 ? 100 : rated ? ws.block_diagonal_rating[at(d)] : rate_diagonal_move(p, q);
      if (g == 0) continue;
      ENGINE_CHECK(ws.walk_count + 1 < static_cast<int>(ws.walk_points.size()));
      ++ws.walk_count;
      ws.walk_points[at(ws.walk_count)] = q;
      ws.walk_percents[at(ws.walk_count)] = g;
    }
  }
  for (int i = 0; i < ws.blocks_kept; ++i) take_back_stone();
  take_back_stone();
}

std::int16_t GoEngine::choose_blocking_move() {
  auto& b = board_state;
  auto& ws = walk_state;
  const auto& map = b.strength_map[ws.walk_colour];
  const auto w = static_cast<Colour>(ws.walk_colour);
  const Point h = ws.walk_points[at(ws.walk_count)];
  ws.block_candidate_count = 0;
  ws.open_neighbour_count = 0;
  ws.rated_block = 0;
  ws.tried_block = 0;
  std::array<int, 9> direction{};  // of each open neighbour
  for (int d = 0; d < 8; ++d) {
    const auto q = static_cast<Point>(h + b.dir_offset[at(d)]);
    if (b.board[q] != EMPTY || map[q] >= ws.walk_strength) continue;
    ++ws.open_neighbour_count;
    direction[at(ws.open_neighbour_count)] = d;
    ws.open_neighbours[at(ws.open_neighbour_count)] = q;
    ws.open_neighbour_bonus[at(ws.open_neighbour_count)] = d < 4 ? ESCAPE_ATARI_BONUS : 0;
    if (has_neighbour8_of_colour(q, ws.block_colour)) {
      ++ws.block_candidate_count;
      ws.block_candidates[at(ws.block_candidate_count)] = q;
      ws.block_candidate_orthogonal[at(ws.block_candidate_count)] = d < 4 ? 1 : 0;
    }
  }
  if (ws.block_candidate_count == 0) return 0;
  if (ws.block_candidate_count == 1) return ws.block_candidates[1];

  int best = BLOCK_NOT_CHOSEN;
  std::int16_t result = 0;
  for (int k = 1; k <= ws.block_candidate_count; ++k) {
    const Point candidate = ws.block_candidates[at(k)];
    int cost = 0;
    bool usable = true;
    put_stone(ws.block_colour, candidate);
    if (ws.block_candidate_orthogonal[at(k)]) {
      const int e = 2 * candidate - ws.walk_points[0];
      if (b.board[e] == EMPTY) {
        bool open = true;
        for (int d = 0; d < 4; ++d) open = open && map[e + b.dir_offset[at(d)]] <= 30;
        if (open) cost = -50;
      }
    }
    const bool block_lives = read_capture_answer(candidate, w) == STATUS_LIVES;
    if (!block_lives) {
      cost = BLOCK_CAPTURABLE_COST;
      usable = false;
    }
    const bool walker_survives = b.board[h] != EMPTY && read_capture_answer(h, w) != STATUS_DIES;
    if (!walker_survives) usable = false;
    std::array<std::int16_t, 8> ratings{};
    if (usable) {
      for (int i = 1; i <= ws.open_neighbour_count; ++i) {
        const Point s = ws.open_neighbours[at(i)];
        if (b.board[s] != EMPTY) continue;
        if (ws.open_neighbour_bonus[at(i)] != 0) {
          cost += ws.walk_strength - map[s] + measure_escape(s);
        } else {
          const int r = rate_diagonal_move(h, s);
          ratings[at(direction[at(i)])] = static_cast<std::int16_t>(r);
          const int x = ws.walk_strength * r / 100 - map[s];
          if (x > 0) cost += x;
          cost += measure_escape(s) * r / 100;
        }
      }
    }
    take_back_stone();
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

std::int16_t GoEngine::has_neighbour8_of_colour(Point point, Colour colour) const {
  const auto& b = board_state;
  for (int d = 0; d < 8; ++d) {
    if (b.board[point + b.dir_offset[at(d)]] == colour) return 1;
  }
  return 0;
}

std::int16_t GoEngine::measure_escape(Point point) const {
  const auto& b = board_state;
  const auto& g = game_state;
  const auto& ws = walk_state;
  const auto& map = b.strength_map[ws.walk_colour];
  int t1 = 0, t2 = 0, t3 = 0;
  bool atari_chance = false;
  for (int d = 0; d < 4; ++d) {
    const int e = point + b.dir_offset[at(d)];
    if (b.board[e] == EMPTY) {
      const int gain = std::max(0, ws.walk_strength - map[e]);
      if (gain > t1) {
        t3 = t2, t2 = t1, t1 = gain;
      } else if (gain > t2) {
        t3 = t2, t2 = gain;
      } else if (gain > t3) {
        t3 = gain;
      }
    } else if (b.board[e] == ws.block_colour && g.string_liberties[g.string_head[e]] == 2) {
      atari_chance = true;
    }
  }
  return static_cast<std::int16_t>(t2 + t3 + (t1 > 0 ? 1 : 0) + (atari_chance ? ESCAPE_ATARI_BONUS : 0));
}

}  // namespace go
