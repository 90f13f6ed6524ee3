// Stone-influence maps (kept up to date stone by stone) and reach maps (built once
// before a search).
#include <algorithm>
#include <cstdlib>

#include "kestovan/engine/go_engine.h"

namespace go {

namespace {
// Calls visit(point, kernel row, kernel column) for every board point of the 7x7 window
// centred on column x, row y (which may lie a little off the board).
template <typename Visit>
void for_each_kernel_cell(const BoardState& b, int x, int y, Visit visit) {
  const int n = b.board_size;
  if (std::max(x, y) > n + 3 || std::min(x, y) < -2) return;  // cannot reach the board
  for (int r = std::max(y - 3, 1); r <= std::min(y + 3, n); ++r) {
    for (int c = std::max(x - 3, 1); c <= std::min(x + 3, n); ++c) {
      visit(r * b.stride + c, static_cast<std::size_t>(r - y + 3), static_cast<std::size_t>(c - x + 3));
    }
  }
}
}  // namespace

void GoEngine::add_stone_influence(Colour colour, Point point, int sign) {
  const auto& b = board_state;
  const int x = b.point_x[point];
  const int y = b.point_y[point];
  const int m = b.mirror_sum;
  // The stone and its images across the line halfway between each edge's first and
  // second line.
  apply_influence_kernel(colour, x, y, sign);
  apply_influence_kernel(colour, 3 - x, y, sign);
  apply_influence_kernel(colour, x, 3 - y, sign);
  apply_influence_kernel(colour, m - x, y, sign);
  apply_influence_kernel(colour, x, m - y, sign);
}

void GoEngine::apply_influence_kernel(Colour colour, int x, int y, int sign) {
  auto& map = board_state.stone_influence_map[colour];
  const auto& kernel = stone_influence_state.kernel_a;
  for_each_kernel_cell(board_state, x, y, [&](int p, std::size_t row, std::size_t column) {
    map[p] = static_cast<std::int16_t>(map[p] + sign * kernel[row][column]);
  });
}

std::int16_t GoEngine::compute_pair_influence(Point stone, Point point) const {
  const auto& b = board_state;
  const auto& kernel = stone_influence_state.kernel_a;
  const int xa = b.point_x[stone], ya = b.point_y[stone];
  const int dx = b.point_x[point] - xa, dy = b.point_y[point] - ya;
  if (std::abs(dx) > 3 || std::abs(dy) > 3) return 0;
  auto k = [&](int row, int column) {
    return kernel[static_cast<std::size_t>(row + 3)][static_cast<std::size_t>(column + 3)];
  };
  int v = k(dy, dx);
  const int dx1 = dx + 2 * xa - 3;
  const int dx2 = dx + 2 * xa - b.mirror_sum;
  if (std::abs(dx1) <= 3) {
    v += k(dy, dx1);
  } else if (std::abs(dx2) <= 3) {
    v += k(dy, dx2);
  }
  const int dy1 = dy + 2 * ya - 3;
  const int dy2 = dy + 2 * ya - b.mirror_sum;
  if (std::abs(dy1) <= 3) {
    v += k(dy1, dx);
  } else if (std::abs(dy2) <= 3) {
    v += k(dy2, dx);
  }
  return static_cast<std::int16_t>(v);
}

void GoEngine::build_reach_maps() {
  auto& b = board_state;
  stone_influence_state.reach_map.fill_range(b.first_point, b.last_point, 0);
  for (int p = b.first_point; p <= b.last_point; ++p) {
    const std::uint8_t c = b.board[p];
    if (c == BLACK || c == WHITE) stamp_reach_kernel(c, b.point_x[p], b.point_y[p]);
  }
}

void GoEngine::stamp_reach_kernel(Colour colour, int x, int y) {
  auto& map = stone_influence_state.reach_map[colour];
  const auto& kernel = stone_influence_state.kernel_b;
  for_each_kernel_cell(board_state, x, y, [&](int p, std::size_t row, std::size_t column) {
    map[p] = std::max(map[p], kernel[row][column]);
  });
}

void GoEngine::rebuild_stone_influence() {
  auto& b = board_state;
  b.stone_influence_map.fill_range(b.first_point, b.last_point, 0);
  for (int p = b.first_point; p <= b.last_point; ++p) {
    const std::uint8_t c = b.board[p];
    if (c == BLACK || c == WHITE) add_stone_influence(c, static_cast<Point>(p), +1);
  }
}

}  // namespace go
