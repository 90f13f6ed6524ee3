// Per-point maps of the Go engine. A point indexes 421 cells; each map carries a guard
// band on both sides so that reads a few rows or columns off the board never leave the
// storage. The guard holds GuardFill (the off-board code for the board, 0 elsewhere)
// and is never written by the engine.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "kestovan/engine/capacity.h"

namespace go {

// An engine count or number as an index into one of its std::array tables (the engine
// counts in 16-bit and int values, the tables take size_t).
constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

template <typename T, T GuardFill = T{}>
struct PointMap {
  static constexpr int kStorage = POINT_GUARD + BOARD_POINTS + POINT_GUARD;

  std::array<T, kStorage> cells = initial_cells();

  T& operator[](int p) {
    assert(p >= -POINT_GUARD && p < BOARD_POINTS + POINT_GUARD);
    return cells[static_cast<std::size_t>(p + POINT_GUARD)];
  }
  const T& operator[](int p) const {
    assert(p >= -POINT_GUARD && p < BOARD_POINTS + POINT_GUARD);
    return cells[static_cast<std::size_t>(p + POINT_GUARD)];
  }
  // Sets the 421 point cells, leaving the guard band alone.
  void fill_points(T value) {
    for (int p = 0; p < BOARD_POINTS; ++p) (*this)[p] = value;
  }
  // Sets the cells first..last (inclusive).
  void fill_range(int first, int last, T value) {
    for (int p = first; p <= last; ++p) (*this)[p] = value;
  }
  bool operator==(const PointMap&) const = default;

 private:
  static constexpr std::array<T, kStorage> initial_cells() {
    std::array<T, kStorage> c{};
    for (int i = 0; i < kStorage; ++i) {
      c[static_cast<std::size_t>(i)] = (i < POINT_GUARD || i >= POINT_GUARD + BOARD_POINTS) ? GuardFill : T{};
    }
    return c;
  }
};

// Two maps selected by colour 1 (black) or 2 (white).
template <typename T>
struct ColourMaps {
  std::array<PointMap<T>, 2> maps{};

  PointMap<T>& operator[](int colour) {
    assert(colour == 1 || colour == 2);
    return maps[static_cast<std::size_t>(colour - 1)];
  }
  const PointMap<T>& operator[](int colour) const {
    assert(colour == 1 || colour == 2);
    return maps[static_cast<std::size_t>(colour - 1)];
  }
  void fill_points(T value) {
    maps[0].fill_points(value);
    maps[1].fill_points(value);
  }
  void fill_range(int first, int last, T value) {
    maps[0].fill_range(first, last, value);
    maps[1].fill_range(first, last, value);
  }
  bool operator==(const ColourMaps&) const = default;
};

// The points first..last for which keep(point) holds, in rising order: a scan made once
// for loops that pass over the same few points again and again.
struct PointList {
  std::array<std::int16_t, BOARD_POINTS> points;  // the first count are set
  int count = 0;

  template <typename Keep>
  PointList(int first, int last, Keep keep) {
    for (int p = first; p <= last; ++p) {
      if (keep(p)) points[static_cast<std::size_t>(count++)] = static_cast<std::int16_t>(p);
    }
  }
  const std::int16_t* begin() const { return points.data(); }
  const std::int16_t* end() const { return points.data() + count; }
};

}  // namespace go
