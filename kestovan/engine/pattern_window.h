// A shape window around a point in one of the eight orientations of pattern_offsets
// (0 the identity, 1..3 rotations, 4..7 mirror images). Cells are read by column and
// row, so a cell beyond an edge is off the board and never wraps to the other side.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "kestovan/engine/go_engine.h"

namespace go {

// The board codes of the 9x9 square around a point (OFF_BOARD beyond the edges), read
// once and shared by the eight orientations of a window on that point.
struct WindowColours {
  static constexpr int kRadius = 4;
  static constexpr int kSide = 2 * kRadius + 1;
  std::array<std::uint8_t, kSide * kSide> cells{};

  void fill(const GoEngine& engine, Point centre) {
    const auto& b = engine.board_state;
    const int x0 = b.point_x[centre], y0 = b.point_y[centre], n = b.board_size;
    // Columns first..last of the square lie on the board; the rest of a row is off it.
    const int first = std::max(0, kRadius + 1 - x0), last = std::min(kSide - 1, n + kRadius - x0);
    cells.fill(OFF_BOARD);
    for (int gy = std::max(-kRadius, 1 - y0); gy <= std::min(kRadius, n - y0); ++gy) {
      std::uint8_t* row = &cells[static_cast<std::size_t>((gy + kRadius) * kSide)];
      // The whole row at once (the guard band keeps it in the storage), then the
      // columns beyond the edges back to off the board: one fixed-size copy is cheaper
      // than a copy of the columns on the board alone.
      std::memcpy(row, &b.board[x0 - kRadius + b.stride * (y0 + gy)], kSide);
      for (int k = 0; k < first; ++k) row[k] = OFF_BOARD;
      for (int k = last + 1; k < kSide; ++k) row[k] = OFF_BOARD;
    }
  }
};

class PatternWindow {
 public:
  // With colours (filled for centre and kept up to date by the caller), cells within
  // four lines are read from it instead of the board.
  PatternWindow(const GoEngine& engine, Point centre, int orientation, const WindowColours* colours = nullptr)
      : engine_(engine),
        colours_(colours),
        centre_(centre),
        x_(engine.board_state.point_x[centre]),
        y_(engine.board_state.point_y[centre]),
        size_(engine.board_state.board_size),
        stride_(engine.board_state.stride) {
    const int* m = matrix(orientation);
    xx_ = m[0];
    xy_ = m[1];
    yx_ = m[2];
    yy_ = m[3];
    cell_step_dx_ = xx_ + WindowColours::kSide * yx_;
    cell_step_dy_ = xy_ + WindowColours::kSide * yy_;
    point_step_dx_ = xx_ + stride_ * yx_;
    point_step_dy_ = xy_ + stride_ * yy_;
  }

  // The index in WindowColours::cells of cell (dx, dy) in an orientation.
  static constexpr int cell_index(int orientation, int dx, int dy) {
    const int* m = matrix(orientation);
    return WindowColours::kRadius * (WindowColours::kSide + 1) + (m[0] + WindowColours::kSide * m[2]) * dx +
           (m[1] + WindowColours::kSide * m[3]) * dy;
  }

  // The point of cell (dx, dy), or NO_POINT off the board.
  Point point(int dx, int dy) const {
    // Within the colours a cell is off the board exactly when its code says so.
    if (colours_ != nullptr && in_colours(dx, dy)) {
      if (colours_->cells[cell(dx, dy)] == OFF_BOARD) return NO_POINT;
      return static_cast<Point>(centre_ + point_step_dx_ * dx + point_step_dy_ * dy);
    }
    int x = 0, y = 0;
    place(dx, dy, x, y);
    if (x < 1 || y < 1 || x > size_ || y > size_) return NO_POINT;
    return static_cast<Point>(x + stride_ * y);
  }
  // As GoEngine::colour_at.
  std::uint8_t colour(int dx, int dy) const {
    if (colours_ != nullptr) {
      assert(in_colours(dx, dy));
      return colours_->cells[cell(dx, dy)];
    }
    int x = 0, y = 0;
    place(dx, dy, x, y);
    if (x < 1 || y < 1 || x > size_ || y > size_) return OFF_BOARD;
    return engine_.board_state.board[x + stride_ * y];
  }
  bool is(int dx, int dy, std::uint8_t code) const { return colour(dx, dy) == code; }
  bool empty(int dx, int dy) const { return colour(dx, dy) == EMPTY; }
  bool off(int dx, int dy) const { return colour(dx, dy) == OFF_BOARD; }
  bool stone(int dx, int dy) const {
    const std::uint8_t c = colour(dx, dy);
    return c == BLACK || c == WHITE;
  }
  // edge_line_min and edge_line_max of the cell, 0 off the board.
  int line_min(int dx, int dy) const {
    const Point p = point(dx, dy);
    return p == NO_POINT ? 0 : engine_.board_state.edge_line_min[p];
  }
  int line_max(int dx, int dy) const {
    const Point p = point(dx, dy);
    return p == NO_POINT ? 0 : engine_.board_state.edge_line_max[p];
  }

 private:
  static constexpr bool in_colours(int dx, int dy) {
    return dx >= -WindowColours::kRadius && dx <= WindowColours::kRadius && dy >= -WindowColours::kRadius &&
           dy <= WindowColours::kRadius;
  }
  std::size_t cell(int dx, int dy) const {
    constexpr int kCentre = WindowColours::kRadius * (WindowColours::kSide + 1);
    return static_cast<std::size_t>(kCentre + cell_step_dx_ * dx + cell_step_dy_ * dy);
  }
  // The same mapping as pattern_offsets (offset dy*W+dx in orientation 0), as the
  // matrix (ox, oy) = (xx*dx + xy*dy, yx*dx + yy*dy).
  static constexpr int kMatrix[8][4] = {{1, 0, 0, 1}, {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0},
                                        {0, 1, 1, 0}, {1, 0, 0, -1}, {0, -1, -1, 0}, {-1, 0, 0, 1}};
  static constexpr const int* matrix(int orientation) {
    return kMatrix[orientation >= 1 && orientation <= 7 ? orientation : 0];
  }
  void place(int dx, int dy, int& x, int& y) const {
    x = x_ + xx_ * dx + xy_ * dy;
    y = y_ + yx_ * dx + yy_ * dy;
  }

  const GoEngine& engine_;
  const WindowColours* colours_;
  Point centre_;
  int x_;
  int y_;
  int size_;
  int stride_;
  int xx_ = 1, xy_ = 0, yx_ = 0, yy_ = 1;
  int cell_step_dx_ = 1, cell_step_dy_ = WindowColours::kSide;
  int point_step_dx_ = 1, point_step_dy_ = 0;
};

}  // namespace go
