// Eye-space and area regions: flood fill from a seed, numbering, and the value of a
// region from its size and shape.
#include <algorithm>

#include "kestovan/engine/go_engine.h"

namespace go {

// Regions are measured in two stages: a breadth-first fill collects a region's points in the
// shared region_queue, then the valuing methods count each point's neighbours and turn size and
// shape into a number. The fill leaves its scratch_marks set, so close_region has to follow before
// the next fill; it writes the region number and clears the marks. The queue and region_queue_last
// stay intact after that, and callers copy the points from there. Space membership means a map
// value of exactly 20.
std::int16_t GoEngine::fill_region(Point seed, const PointMap<std::uint8_t>& space) {
  auto& b = board_state;
  auto& r = region_scratch;
  b.region_queue[0] = seed;
  b.scratch_marks[seed] = 1;
  r.region_queue_last = 0;
  for (int i = 0; i <= r.region_queue_last; ++i) {
    const Point p = b.region_queue[at(i)];
    for (int d = 0; d < 4; ++d) {
      const Point q = static_cast<Point>(p + b.orth_offset[at(d)]);
      if (space[q] == 20 && b.scratch_marks[q] == 0) {
        ENGINE_CHECK(r.region_queue_last + 1 < REGION_QUEUE_CAPACITY);
        b.region_queue[at(++r.region_queue_last)] = q;
        // Marking on entry to the queue, not on leaving it, keeps a point with several neighbours
        // in the region from being queued twice.
        b.scratch_marks[q] = 1;
      }
    }
  }
  return static_cast<std::int16_t>(r.region_queue_last + 1);
}

void GoEngine::close_region(PointMap<std::uint16_t>& ids, int region) {
  auto& b = board_state;
  // Number 0 means "no region" in the id maps, so it can't be given out.
  ENGINE_CHECK(region > 0 && region < REGION_CAPACITY);
  for (int i = 0; i <= region_scratch.region_queue_last; ++i) {
    const Point p = b.region_queue[at(i)];
    ids[p] = static_cast<std::uint16_t>(region);
    b.scratch_marks[p] = 0;
  }
  region_claims.region_size[at(region)] = static_cast<std::int16_t>(region_scratch.region_queue_last + 1);
}

std::int16_t GoEngine::value_eye_region(Point seed, Colour colour, int region) {
  auto& b = board_state;
  auto& r = region_scratch;
  const auto& space = b.eye_space[colour];
  const int size = fill_region(seed, space);

  bool flagged = false;     // a shape the opponent can reduce
  bool wide_point = false;  // a point with four empty neighbours
  r.open_neighbour_histogram.fill(0);
  r.space_neighbour_histogram.fill(0);
  for (int i = 0; i < size; ++i) {
    const Point e = b.region_queue[at(i)];
    int in_space = 0;
    int open = 0;
    for (int d = 0; d < 4; ++d) {
      const Point q = static_cast<Point>(e + b.orth_offset[at(d)]);
      if (space[q] == 20) ++in_space;
      if (b.board[q] == EMPTY) ++open;
      if (eye_tables.approach_point[q] != 0) flagged = true;
    }
    b.region_counts[i] = static_cast<std::int16_t>(in_space);
    r.region_open_count[at(i)] = static_cast<std::int16_t>(open);
    const int lo = b.edge_line_min[e];
    const int hi = b.edge_line_max[e];
    if (lo == 2 && hi == 2 && open == 4 && in_space >= 2) flagged = true;
    // All three empty neighbours must belong to the space here, while the test above needs only
    // two of four.
    if (lo == 1 && hi == 2 && open == 3 && in_space == 3) flagged = true;
    if (open == 4 && in_space >= 2) {
      int open_diagonals = 0;
      for (int d = 4; d < 8; ++d) {
        if (b.board[e + b.dir_offset[at(d)]] == EMPTY) ++open_diagonals;
      }
      if (open_diagonals >= 2) flagged = true;
    }
    if (open == 4) wide_point = true;
    ++r.open_neighbour_histogram[at(open)];
    if (size >= 4) ++r.space_neighbour_histogram[at(in_space)];
  }
  close_region(b.eye_region_id[colour], region);
  const auto& h = r.space_neighbour_histogram;
  // Kept apart from the weights so that number_eye_regions can store the shape and value it again
  // later without another fill.
  r.last_eye_shape = {size, eye_shape_value(size, h), flagged, wide_point};
  return eye_region_value(r.last_eye_shape);
}

// h[k] counts the region's points with k neighbours inside it; it is filled only from size 4 up.
// Four points in a square give h[2] == 4 and 23, a T has a point with three and gives 25, a line
// or an L gives 40.
int GoEngine::eye_shape_value(int size, const std::array<std::int16_t, 5>& h) {
  int v = 0;
  if (size <= 3) {
    v = size + 19;
  } else if (size == 4) {
    v = h[2] == 4 ? 23 : (h[3] > 0 ? 25 : 40);
  } else if (size == 5) {
    v = (h[1] == 2 || h[1] == 3) ? (h[3] > 0 ? 44 : 46) : 24;
  } else if (size == 6) {
    if (h[4] == 1 && h[2] == 3 && h[1] == 2) {
      v = 25;
    } else if (h[3] == 2 && h[1] == 0) {
      v = 40;
    } else {
      v = 47;
    }
  } else {
    v = 8 * size - (h[4] >= 1 ? 8 : 0);
  }
  return v;
}

std::int16_t GoEngine::eye_region_value(const EyeRegionShape& shape) const {
  const auto& r = region_scratch;
  const int size = shape.size;
  const bool flagged = shape.flagged;
  int v = shape.shape_value;
  const int w = evaluation_state.size_blend_weight;
  // Each product is truncated on its own: weight 60, table value 45 and shape value 40 give 18 +
  // 24 = 42.
  if (size <= 7 && w != 100) v = (100 - w) * r.region_size_blend[at(size)] / 100 + w * v / 100;

  if (flagged) {
    // Values below 25 pass unchanged. With penalty weight 100, 40 drops to 26, while 30 to 39 all
    // become 23.
    if (v >= 40) {
      v -= evaluation_state.shape_penalty_weight * 14 / 100;
    } else if (v >= 30) {
      v = 23;
    } else if (v >= 25) {
      v = 21;
    }
  }
  // Taken once however many wide points there are, and after the bands above, so it can't move a
  // value into another band.
  if (shape.wide_point) v -= 2;
  return static_cast<std::int16_t>(std::max(v, 0));
}

std::int16_t GoEngine::area_region_value(int size, bool square, int inner) {
  int v = 0;
  if (size > 4) {
    v = 10 * size;
  } else if (size == 4) {
    v = square ? 20 : 40;
  } else if (inner == 0) {
    v = 20;
  } else {
    v = size == 3 ? 40 : 20;
  }
  // The result may be negative: two points over an eye worth 21 give 20 - 21 = -1.
  return static_cast<std::int16_t>(v - inner);
}

// Eye regions of this colour must be numbered and valued first, because their ids and values are
// read here.
std::int16_t GoEngine::value_area_region(Point seed, Colour colour, int region) {
  auto& b = board_state;
  const auto& space = b.area_space[colour];
  const int size = fill_region(seed, space);
  int inner = 0;  // best eye region under the area
  for (int i = 0; i < size; ++i) {
    const Point e = b.region_queue[at(i)];
    int in_space = 0;
    for (int d = 0; d < 4; ++d) {
      if (space[e + b.orth_offset[at(d)]] == 20) ++in_space;
    }
    b.region_counts[i] = static_cast<std::int16_t>(in_space);
    // Points outside any eye region read slot 0, which must not hold a positive value.
    inner = std::max<int>(inner, region_claims.region_value[b.eye_region_id[colour][e]]);
  }
  close_region(b.area_region_id[colour], region);

  return area_region_value(size, is_square_region(size), inner);
}

// Reads the region_counts left by the latest value_area_region, so call it before another region
// is valued. Four connected points with two inside neighbours each can only form a 2x2 block; a
// line has ends with one.
bool GoEngine::is_square_region(int size) const {
  if (size != 4) return false;
  bool square = true;
  for (int i = 0; i < 4; ++i) square = square && board_state.region_counts[i] == 2;
  return square;
}

}  // namespace go
