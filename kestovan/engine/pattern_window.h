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
        orientation_(orientation) {}

  // The point of cell (dx, dy), or NO_POINT off the board.
  Point point(int dx, int dy) const {
    int x = 0, y = 0;
    place(dx, dy, x, y);
    const int n = engine_.board_state.board_size;
    if (x < 1 || y < 1 || x > n || y > n) return NO_POINT;
    return engine_.point_at(x, y);
  }
  std::uint8_t colour(int dx, int dy) const {
    int x = 0, y = 0;
    place(dx, dy, x, y);
    return engine_.colour_at(x, y);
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
  // The same mapping as pattern_offsets: offset dy*W+dx in orientation 0.
  void place(int dx, int dy, int& x, int& y) const {
    int ox = dx, oy = dy;
    switch (orientation_) {
      case 1: ox = dy; oy = -dx; break;
      case 2: ox = -dx; oy = -dy; break;
      case 3: ox = -dy; oy = dx; break;
      case 4: ox = dy; oy = dx; break;
      case 5: ox = dx; oy = -dy; break;
      case 6: ox = -dy; oy = -dx; break;
      case 7: ox = -dx; oy = dy; break;
      default: break;
    }
    x = x_ + ox;
    y = y_ + oy;
  }

  const GoEngine& engine_;
  int x_;
  int y_;
  int orientation_;
};

}  // namespace go
