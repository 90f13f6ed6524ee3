// Regions of eye and area space and the units' claims on them: each unit reaches out
// through its liberties and link templates, and every region point it reaches is a
// claim on that region.
#include <algorithm>
#include <cassert>

#include "kestovan/engine/go_engine.h"

namespace go {

namespace {
// Lists a point whose reach is about to rise from nothing.
void note_reached(RegionClaims& rc, std::uint8_t reach, Point point) {
  if (reach != 0) return;
  ENGINE_CHECK(rc.reached_count < BOARD_POINTS);
  rc.reached_points[at(rc.reached_count++)] = point;
}

// Claim weights of the four rings of dir_offset around a stone.
struct Ring {
  int first;
  int last;
  int eye_weight;
  int area_weight;
};
constexpr int LOWEST_PASS_THRESHOLD = [] {
  int lowest = 255;
  for (int kind = 1; kind < static_cast<int>(PASS_KINDS.size()); ++kind) {
    lowest = std::min({lowest, static_cast<int>(PASS_KINDS[at(kind)].black_threshold),
                       static_cast<int>(PASS_KINDS[at(kind)].white_threshold)});
  }
  return lowest;
}();

// The largest eye region a cap on touching regions can lower.
constexpr int MAX_CAPPED_REGION_SIZE = 4;

constexpr std::array<Ring, 4> RINGS = {{{0, 3, 100, 100}, {4, 7, 60, 90}, {8, 19, 30, 80}, {20, 31, 15, 70}}};
}  // namespace

void GoEngine::number_regions() {
  auto& b = board_state;
  auto& rc = region_claims;
  b.eye_region_id.fill_points(0);
  b.area_region_id.fill_points(0);
  int n = 0;
  for (Colour c = BLACK; c <= WHITE; ++c) n = number_eye_regions(c, n);
  rc.eye_region_count = static_cast<std::int16_t>(n);
  for (Colour c = BLACK; c <= WHITE; ++c) {
    if (c == WHITE) rc.first_white_area_region = static_cast<std::int16_t>(n + 1);
    n = number_area_regions(c, n);
  }
  rc.region_count = static_cast<std::int16_t>(n);
  cap_touching_regions();
}

int GoEngine::number_eye_regions(Colour c, int n) {
  auto& b = board_state;
  auto& rc = region_claims;
  auto& small = rc.small_eye_points[at(c - 1)];
  auto& small_count = rc.small_eye_point_count[at(c - 1)];
  small_count = 0;
  auto note_small = [&](const std::int16_t* points, int size) {
    if (size > MAX_CAPPED_REGION_SIZE) return;
    for (int i = 0; i < size; ++i) small[at(small_count++)] = points[i];
  };
  const int count = b.last_point - b.first_point + 1;
  const std::uint8_t* space = &b.eye_space[c][b.first_point];
  const std::uint8_t* board = &b.board[b.first_point];
  const std::uint8_t* approach = &eye_tables.approach_point[b.first_point];
  auto same = [count](const std::uint8_t* map, const std::vector<std::uint8_t>& kept) {
    return std::equal(map, map + count, kept.begin(), kept.end());
  };
  auto& known_spaces = region_scratch.known_eye_regions[at(c - 1)];
  for (const KnownEyeRegions& known : known_spaces) {
    if (known.board_size != b.board_size || !same(space, known.space) || !same(board, known.board) ||
        !same(approach, known.approach))
      continue;
    // The same regions in the same order; only their numbers and pass weights are new.
    for (std::size_t k = 0; k < known.regions.size(); ++k) {
      const EyeRegionShape& shape = known.regions[k];
      ++n;
      ENGINE_CHECK(n < REGION_CAPACITY);
      const std::int16_t* points = &known.points[at(known.first_points[k])];
      for (int i = 0; i < shape.size; ++i) b.eye_region_id[c][points[i]] = static_cast<std::uint16_t>(n);
      rc.region_size[at(n)] = static_cast<std::int16_t>(shape.size);
      rc.region_value[at(n)] = eye_region_value(shape);
      note_small(points, shape.size);
    }
    return n;
  }
  int& next = region_scratch.next_known_eye[at(c - 1)];
  KnownEyeRegions& known = known_spaces[at(next)];
  next = (next + 1) % KNOWN_EYE_SPACES;
  known.board_size = b.board_size;
  known.space.assign(space, space + count);
  known.board.assign(board, board + count);
  known.approach.assign(approach, approach + count);
  known.points.clear();
  known.first_points.clear();
  known.regions.clear();
  for (Point p = b.first_point; p <= b.last_point; ++p) {
    if (b.eye_region_id[c][p] == 0 && b.eye_space[c][p] == 20) {
      ++n;
      ENGINE_CHECK(n < REGION_CAPACITY);
      rc.region_value[at(n)] = value_eye_region(p, c, n);
      // The region's points are still in the fill queue.
      const int size = rc.region_size[at(n)];
      known.first_points.push_back(static_cast<std::int32_t>(known.points.size()));
      known.points.insert(known.points.end(), b.region_queue.begin(), b.region_queue.begin() + size);
      known.regions.push_back(region_scratch.last_eye_shape);
      note_small(b.region_queue.data(), size);
    }
  }
  return n;
}

int GoEngine::number_area_regions(Colour c, int n) {
  auto& b = board_state;
  auto& rc = region_claims;
  auto& known_spaces = region_scratch.known_area_regions[at(c - 1)];
  const auto& space = b.area_space[c];
  const std::uint8_t* space_begin = &space[b.first_point];
  const std::uint8_t* space_end = space_begin + (b.last_point - b.first_point + 1);
  for (const KnownAreaRegions& known : known_spaces) {
    if (known.board_size != b.board_size || !std::equal(space_begin, space_end, known.space.begin(), known.space.end()))
      continue;
    // The same regions in the same order; only their numbers and inner eyes are new.
    for (const AreaRegionShape& shape : known.regions) {
      ++n;
      ENGINE_CHECK(n < REGION_CAPACITY);
      int inner = 0;
      for (int i = shape.first_point; i < shape.first_point + shape.size; ++i) {
        const Point e = known.points[at(i)];
        inner = std::max<int>(inner, rc.region_value[b.eye_region_id[c][e]]);
        b.area_region_id[c][e] = static_cast<std::uint16_t>(n);
      }
      rc.region_size[at(n)] = shape.size;
      rc.region_value[at(n)] = area_region_value(shape.size, shape.square, inner);
    }
    return n;
  }
  int& next = region_scratch.next_known_area[at(c - 1)];
  KnownAreaRegions& known = known_spaces[at(next)];
  next = (next + 1) % KNOWN_AREA_SPACES;
  known.board_size = b.board_size;
  known.space.assign(space_begin, space_end);
  known.points.clear();
  known.regions.clear();
  for (Point p = b.first_point; p <= b.last_point; ++p) {
    if (b.area_region_id[c][p] == 0 && space[p] == 20) {
      ++n;
      ENGINE_CHECK(n < REGION_CAPACITY);
      rc.region_value[at(n)] = value_area_region(p, c, n);
      const int size = rc.region_size[at(n)];
      known.regions.push_back(
          {static_cast<std::int32_t>(known.points.size()), static_cast<std::int16_t>(size), is_square_region(size)});
      known.points.insert(known.points.end(), b.region_queue.begin(), b.region_queue.begin() + size);
    }
  }
  return n;
}

void GoEngine::cap_touching_regions() {
  const auto& b = board_state;
  auto& rc = region_claims;
  // A cap needs two touching regions of at most five points in all, so only the
  // neighbours of small regions can set one; a cap only lowers a value, so the order of
  // the points and a point seen twice do not matter.
  for (Colour c = BLACK; c <= WHITE; ++c) {
    const auto& small = rc.small_eye_points[at(c - 1)];
    for (int i = 0; i < rc.small_eye_point_count[at(c - 1)] * 4; ++i) {
      const Point p = static_cast<Point>(small[at(i / 4)] + b.orth_offset[at(i % 4)]);
      if (b.board[p] != EMPTY || b.eye_space[c][p] == 20) continue;
      int found = 0;
      for (int d = 0; d < 4; ++d) {
        const int r = b.eye_region_id[c][p + b.orth_offset[at(d)]];
        if (r == 0) continue;
        bool seen = false;
        for (int k = 1; k <= found; ++k) seen = seen || rc.cap_list[at(k)] == r;
        if (!seen) rc.cap_list[at(++found)] = static_cast<std::int16_t>(r);
      }
      if (found < 2) continue;
      int total = 0;
      for (int k = 1; k <= found; ++k) total += rc.region_size[at(rc.cap_list[at(k)])];
      int cap = 0;
      switch (total) {
        case 2:
          cap = found == 2 ? 9 : 0;
          break;
        case 3:
          cap = found == 2 ? 10 : 6;
          break;
        case 4:
          cap = found == 2 ? 18 : 7;
          break;
        case 5:
          cap = 19;
          break;
        default:
          cap = 0;
          break;
      }
      if (cap == 0) continue;
      for (int k = 1; k <= found; ++k) {
        auto& value = rc.region_value[at(rc.cap_list[at(k)])];
        if (value > cap) value = static_cast<std::int16_t>(cap);
      }
    }
  }
}

void GoEngine::clear_claim_matrix() {
  auto& rc = region_claims;
  // Only the rows and columns this pass can use; nothing reads further.
  for (int u = 0; u <= unit_table.unit_count; ++u) {
    std::fill_n(rc.claim_matrix[at(u)].begin(), rc.region_count + 1, std::int16_t{0});
  }
}

void GoEngine::share_regions_among_units() {
  record_unit_reach();
  claim_regions_from_reach();
}

void GoEngine::record_unit_reach(bool pass_spaces_only) {
  auto& b = board_state;
  auto& rc = region_claims;
  const auto& ut = unit_table;
  rc.reach_claims.clear();
  rc.open_unit_spaces_only = pass_spaces_only;
  // The reach of a unit lies within REACH_MARGIN lines of its stones; after the first
  // unit of a colour has cleared the whole map, clearing the last unit's box is enough.
  std::array<UnitBox, 3> last_box;
  last_box.fill(UnitBox{1, 1, 0, 0});
  for (int u = 1; u <= ut.unit_count; ++u) {
    const auto c = static_cast<Colour>(u <= ut.black_unit_count ? BLACK : WHITE);
    rc.unit_reach_first[at(u)] = static_cast<std::int32_t>(rc.reach_claims.size());
    rc.open_unit_first = rc.unit_reach_first[at(u)];
    rc.open_unit_colour = c;
    if (last_box[c].empty()) {
      b.strength_map[c].fill_range(b.first_point, b.last_point, 0);
    } else {
      clear_box(b.strength_map[c], last_box[c]);
    }
    last_box[c] = unit_box(u);
    rc.reached_count = 0;
    for (int i = ut.unit_first_stone[at(u)]; i <= ut.unit_last_stone[at(u)]; ++i) {
      reach_from_stone(ut.unit_stones[at(i)], c);
    }
    const Point first = ut.unit_stones[at(ut.unit_first_stone[at(u)])];
    if (b.string_status_opp[first] == STATUS_LIVES || ut.unit_string_count[at(u)] > 1) {
      extend_unit_reach(c, last_box[c]);
    }
    rc.unit_reach_end[at(u)] = static_cast<std::int32_t>(rc.reach_claims.size());
  }
}

void GoEngine::claim_regions_from_reach() {
  auto& rc = region_claims;
  auto& e = evaluation_state;
  const auto& ut = unit_table;
  clear_claim_matrix();
  rc.claim_start = rc.claim_count_next = 1;
  for (int u = 1; u <= ut.unit_count; ++u) {
    e.unit_eye_value_sum[at(u)] = 0;
    e.unit_area_value_sum[at(u)] = 0;
  }
  for (int u = 1; u <= ut.unit_count; ++u) {
    const auto c = static_cast<Colour>(u <= ut.black_unit_count ? BLACK : WHITE);
    rc.claim_start = rc.claim_count_next;
    for (int i = rc.unit_reach_first[at(u)]; i < rc.unit_reach_end[at(u)]; ++i) {
      const ReachClaim& claim = rc.reach_claims[at(i)];
      // Two calls with a constant kind, so each inlined claim reads its one map.
      if (claim.eye_kind == 1) {
        add_region_claim(claim.point, u, c, 1, claim.value);
      } else {
        add_region_claim(claim.point, u, c, 0, claim.value);
      }
    }
    // Forget this unit's claim slots so the next unit starts afresh.
    for (int i = rc.claim_start; i < rc.claim_count_next; ++i) rc.claim_of_region[at(rc.claim_region[at(i)])] = 0;
  }
  for (int i = 1; i < rc.claim_count_next; ++i) {
    const int u = rc.claim_unit[at(i)];
    const int r = rc.claim_region[at(i)];
    rc.claim_matrix[at(u)][at(r)] = rc.claim_value[at(i)];
    // Every claim counts the whole region value, whatever its percentage.
    auto& sum = r <= rc.eye_region_count ? e.unit_eye_value_sum[at(u)] : e.unit_area_value_sum[at(u)];
    sum = saturating_add(sum, rc.region_value[at(r)]);
  }
}

void GoEngine::reach_from_stone(Point stone, Colour colour) {
  auto& b = board_state;
  const Point head = game_state.string_head[stone];
  if (game_state.string_liberties[head] <= 3) {
    for (int d = 0; d < 4; ++d) {
      const Point q = static_cast<Point>(stone + b.orth_offset[at(d)]);
      if (b.board[q] != EMPTY) continue;
      note_reached(region_claims, b.strength_map[colour][q], q);
      b.strength_map[colour][q] = 100;
      if (b.string_status_own[stone] != STATUS_DIES) note_reach_claim(q, 0, 100);
      if (b.string_status_opp[stone] != STATUS_DIES) note_reach_claim(q, 1, 100);
    }
  }
  reach_through_links(stone, colour);
}

void GoEngine::reach_through_links(Point stone, Colour colour) {
  auto& b = board_state;
  auto& reach = b.strength_map[colour];
  const int sx = b.point_x[stone];
  const int sy = b.point_y[stone];
  for (const Ring& ring : RINGS) {
    for (int d = ring.first; d <= ring.last; ++d) {
      const Point q = static_cast<Point>(stone + b.dir_offset[at(d)]);
      if (b.board[q] == OFF_BOARD) continue;  // off the board: no link
      // An offset past the side edge wraps onto another row: outside the window.
      const int dx = b.point_x[q] - sx;
      const int dy = b.point_y[q] - sy;
      if (dx < -3 || dx > 3 || dy < -3 || dy > 3) continue;
      const int t = template_link(colour, stone, dx, dy);
      if (t <= 0) continue;
      note_reached(region_claims, reach[q], q);
      reach[q] = static_cast<std::uint8_t>(std::min(100, reach[q] + t));
      if (b.board[q] == EMPTY) {
        note_reach_claim(q, 0, ring.area_weight * t / 100);
        note_reach_claim(q, 1, ring.eye_weight * t / 100);
      }
    }
  }
}

GoEngine::UnitBox GoEngine::unit_box(int unit) const {
  const auto& b = board_state;
  const auto& ut = unit_table;
  UnitBox box{b.board_size, b.board_size, 1, 1};
  for (int i = ut.unit_first_stone[at(unit)]; i <= ut.unit_last_stone[at(unit)]; ++i) {
    const Point s = ut.unit_stones[at(i)];
    box.x0 = std::min<int>(box.x0, b.point_x[s]);
    box.y0 = std::min<int>(box.y0, b.point_y[s]);
    box.x1 = std::max<int>(box.x1, b.point_x[s]);
    box.y1 = std::max<int>(box.y1, b.point_y[s]);
  }
  box.x0 = std::max(1, box.x0 - REACH_MARGIN);
  box.y0 = std::max(1, box.y0 - REACH_MARGIN);
  box.x1 = std::min<int>(b.board_size, box.x1 + REACH_MARGIN);
  box.y1 = std::min<int>(b.board_size, box.y1 + REACH_MARGIN);
  return box;
}

void GoEngine::clear_box(PointMap<std::uint8_t>& map, const UnitBox& box) const {
  for (int y = box.y0; y <= box.y1; ++y) {
    for (int x = box.x0; x <= box.x1; ++x) map[point_at(x, y)] = 0;
  }
}

void GoEngine::extend_unit_reach(Colour colour, const UnitBox& box) {
  auto& b = board_state;
  auto& rc = region_claims;
  auto& step = rc.reach_step_map;
  auto& reach = b.strength_map[colour];
  // The unit's reach is all the reach on the map (the map was cleared for it), so its
  // listed points are the points to grow from. They lie within three lines of its stones
  // and their neighbours within four: all inside its box.
  [[maybe_unused]] auto in_box = [&](Point p) {
    const int x = b.point_x[p], y = b.point_y[p];
    return x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
  };
  rc.stepped_count = 0;
  for (int i = 0; i < rc.reached_count; ++i) {
    const Point p = rc.reached_points[at(i)];
    if (b.board[p] != EMPTY) continue;
    assert(in_box(p));
    for (int d = 0; d < 4; ++d) {
      const Point q = static_cast<Point>(p + b.orth_offset[at(d)]);
      if (b.board[q] != EMPTY || reach[q] != 0) continue;
      if (step[q] == 0) rc.stepped_points[at(rc.stepped_count++)] = q;
      step[q] = std::max(step[q], reach[p]);
    }
  }
  // Claims go in board order, as a scan of the box would make them.
  std::sort(rc.stepped_points.begin(), rc.stepped_points.begin() + rc.stepped_count);
  for (int i = 0; i < rc.stepped_count; ++i) {
    const Point p = rc.stepped_points[at(i)];
    const std::uint8_t grown = step[p];
    step[p] = 0;
    assert(in_box(p));
    reach[p] = grown;
    note_reach_claim(p, 0, grown * 60 / 100);
  }
}

// Whether some pass's eye or area space can hold point: a space holds the points whose
// eye value or potential reaches the pass's threshold.
bool GoEngine::may_hold_pass_region(int eye_kind, Colour colour, Point point) const {
  const auto& values = eye_kind == 1 ? eye_tables.eye_value[colour] : eye_tables.eye_potential[colour];
  return values[point] >= LOWEST_PASS_THRESHOLD;
}

inline void GoEngine::note_reach_claim(Point point, int eye_kind, int value) {
  auto& rc = region_claims;
  auto& claims = rc.reach_claims;
  std::int32_t& index = rc.reach_claim_index[at(eye_kind)][at(point)];
  if (rc.open_unit_spaces_only && !may_hold_pass_region(eye_kind, rc.open_unit_colour, point)) return;
  if (index >= rc.open_unit_first && index < static_cast<int>(claims.size()) && claims[at(index)].point == point &&
      claims[at(index)].eye_kind == eye_kind) {
    claims[at(index)].value = saturating_add(claims[at(index)].value, value);
    return;
  }
  index = static_cast<std::int32_t>(claims.size());
  claims.push_back(ReachClaim{point, saturating_add(0, value), static_cast<std::uint8_t>(eye_kind)});
}

// Inline: it runs for every point a unit reaches, with a constant eye_kind at each call.
inline void GoEngine::add_region_claim(Point point, int unit, Colour colour, int eye_kind, int value) {
  auto& rc = region_claims;
  const int r = eye_kind == 1 ? board_state.eye_region_id[colour][point] : board_state.area_region_id[colour][point];
  if (r == 0) return;
  // claim_of_region holds this unit's claim on each region (a unit claims a region once).
  std::int32_t& slot = rc.claim_of_region[at(r)];
  if (slot >= rc.claim_start && slot < rc.claim_count_next) {
    rc.claim_value[at(slot)] = saturating_add(rc.claim_value[at(slot)], value);
    return;
  }
  ENGINE_CHECK(rc.claim_count_next < CLAIM_CAPACITY);
  slot = rc.claim_count_next++;
  rc.claim_region[at(slot)] = static_cast<std::int16_t>(r);
  rc.claim_unit[at(slot)] = static_cast<std::int16_t>(unit);
  rc.claim_value[at(slot)] = saturating_add(0, value);
}

}  // namespace go
