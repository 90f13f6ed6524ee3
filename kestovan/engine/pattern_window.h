// A shape window around a point in one of the eight orientations of pattern_offsets
// (0 the identity, 1..3 rotations, 4..7 mirror images). Cells are read by column and
// row, so a cell beyond an edge is off the board and never wraps to the other side.
#pragma once

#include "kestovan/engine/go_engine.h"

namespace go {

class PatternWindow {
 public:
  PatternWindow(const GoEngine& engine, Point centre, int orientation)
      : engine_(engine),
        x_(engine.board_state.point_x[centre]),
        y_(engine.board_state.point_y[centre]),
        size_(engine.board_state.board_size),
        stride_(engine.board_state.stride) {
    // The same mapping as pattern_offsets (offset dy*W+dx in orientation 0), as the
    // matrix (ox, oy) = (xx*dx + xy*dy, yx*dx + yy*dy).
    static constexpr int MATRIX[8][4] = {{1, 0, 0, 1},  {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0},
                                         {0, 1, 1, 0},  {1, 0, 0, -1}, {0, -1, -1, 0}, {-1, 0, 0, 1}};
    const int* m = MATRIX[orientation >= 1 && orientation <= 7 ? orientation : 0];
    xx_ = m[0];
    xy_ = m[1];
    yx_ = m[2];
    yy_ = m[3];
  }

  // The point of cell (dx, dy), or NO_POINT off the board.
  Point point(int dx, int dy) const {
    int x = 0, y = 0;
    place(dx, dy, x, y);
    if (x < 1 || y < 1 || x > size_ || y > size_) return NO_POINT;
    return static_cast<Point>(x + stride_ * y);
  }
  // As GoEngine::colour_at.
  std::uint8_t colour(int dx, int dy) const {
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
  void place(int dx, int dy, int& x, int& y) const {
    x = x_ + xx_ * dx + xy_ * dy;
    y = y_ + yx_ * dx + yy_ * dy;
  }

  const GoEngine& engine_;
  int x_;
  int y_;
  int size_;
  int stride_;
  int xx_ = 1, xy_ = 0, yx_ = 0, yy_ = 1;
};

}  // namespace go
