// Radiation of link templates into the strength maps, unit reach and proximity, the
// status-weighted strength and weakness maps, and the two area maps.
#include <algorithm>
#include <bit>
#include <cstring>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/pattern_window.h"

namespace go {

namespace {
// Eight cells of a map row or template row in one word, the first cell in the low byte.
constexpr std::uint64_t EACH_BYTE = 0x0101010101010101ULL;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;
constexpr std::uint64_t LOW_SEVEN_BITS = 0x7F7F7F7F7F7F7F7FULL;

// The high bit of each byte of word that is not 0.
std::uint64_t nonzero_bytes(std::uint64_t word) {
  // Adding 0x7F to the low seven bits carries into the high bit when any of them is set, and
  // reaches at most 0xFE, so no byte spills into its neighbour. OR-ing word back in catches 0x80,
  // whose low seven bits are 0.
  return (((word & LOW_SEVEN_BITS) + LOW_SEVEN_BITS) | word) & HIGH_BITS;
}

// The high bit of each byte of word that equals value.
std::uint64_t bytes_equal(std::uint64_t word, std::uint8_t value) {
  // The XOR turns exactly the matching bytes into 0, so the answer is the complement of
  // nonzero_bytes.
  return nonzero_bytes(word ^ (value * EACH_BYTE)) ^ HIGH_BITS;
}

// Calls visit(q, link) for every board point q within half_width (at most 3) columns
// and rows of point, with link = link_at(colour, point, q), read straight from the
// stone's template.
template <typename Visit>
void for_each_window_link(const GoEngine& e, Colour colour, Point point, int half_width, Visit visit) {
  const auto& b = e.board_state;
  const std::int32_t base = e.link_templates.template_offset[colour][point];
  const std::uint8_t* area = e.link_templates.template_area.data();
  const int x = b.point_x[point], y = b.point_y[point], n = b.board_size;
  const int first_c = std::max(x - half_width, 1), last_c = std::min(x + half_width, n);
  for (int r = std::max(y - half_width, 1); r <= std::min(y + half_width, n); ++r) {
    const Point row_start = e.point_at(0, r);
    // Without a template the points are still visited, with link 0. Visitors that must not act on
    // unlinked points have to test the link themselves, as mark_unit_reach does.
    if (base < 0) {
      for (int c = first_c; c <= last_c; ++c) visit(static_cast<Point>(row_start + c), 0);
      continue;
    }
    // The template is a 7x7 block stored row by row with the stone in the middle. For x = y = 4,
    // the cell of r = c = 1 is base + 0 and the stone's own cell is base - 1 + 21 + 4 = base + 24.
    const int row = base + 3 - x + 7 * (r - y + 3);  // the template cell of column c is row + c
    for (int c = first_c; c <= last_c; ++c) visit(static_cast<Point>(row_start + c), static_cast<int>(area[row + c]));
  }
}

bool is_stone(std::uint8_t code) { return code == BLACK || code == WHITE; }

// for_each_window_link over the 7x7 window's stones other than point itself, with
// their links above 0 only: the template is read only where a stone stands.
template <typename Visit>
void for_each_linked_stone(const GoEngine& e, Colour colour, Point point, Visit visit) {
  const auto& b = e.board_state;
  const std::int32_t base = e.link_templates.template_offset[colour][point];
  if (base < 0) return;  // no template: every link is 0
  const std::uint8_t* area = e.link_templates.template_area.data();
  const int x = b.point_x[point], y = b.point_y[point], n = b.board_size;
  const int first_c = std::max(x - 3, 1), last_c = std::min(x + 3, n);
  // Keeps the flag bits of the columns inside the clipped window, since the eight-byte loads below
  // read past it. Four columns give 0x80808080. The window has at most 7 columns, so the shift
  // stays at or below 56.
  const std::uint64_t in_window = ((std::uint64_t{1} << (8 * (last_c - first_c + 1))) - 1) & HIGH_BITS;
  for (int r = std::max(y - 3, 1); r <= std::min(y + 3, n); ++r) {
    const Point row_start = e.point_at(0, r);
    const int row = base + 3 - x + 7 * (r - y + 3);  // the template cell of column c is row + c
    // Eight bytes are loaded although a row holds at most seven cells in the window. Near the end
    // of template_area that would read beyond the array, so such rows take the loop below.
    if (row + first_c + 8 <= TEMPLATE_AREA_CAPACITY) {
      // The row's stones with a link, found in one word and visited column by column.
      std::uint64_t cells = 0, links = 0;
      // The byte positions count on a little-endian load: column first_c must land in the low byte
      // for the masks and the column computed from the bit index to be right.
      std::memcpy(&cells, &b.board[row_start + first_c], sizeof cells);
      std::memcpy(&links, area + row + first_c, sizeof links);
      std::uint64_t hits = (bytes_equal(cells, BLACK) | bytes_equal(cells, WHITE)) & nonzero_bytes(links) & in_window;
      // The stone at point would otherwise be reported as linked to itself.
      if (r == y) hits &= ~(std::uint64_t{0x80} << (8 * (x - first_c)));
      // Each round clears the lowest flag, so columns are visited from left to right, the same
      // order as in the cell-by-cell loop.
      for (; hits != 0; hits &= hits - 1) {
        // The flag of byte k is bit 8k + 7, so dividing by 8 gives the column offset: bit 23 means
        // first_c + 2.
        const int c = first_c + std::countr_zero(hits) / 8;
        visit(static_cast<Point>(row_start + c), area[row + c]);
      }
      continue;
    }
    for (int c = first_c; c <= last_c; ++c) {
      const auto q = static_cast<Point>(row_start + c);
      if (q == point || !is_stone(b.board[q])) continue;
      const std::uint8_t link = area[row + c];
      if (link > 0) visit(q, link);
    }
  }
}
}  // namespace

namespace {

// Whether every byte of word is at most 100.
bool all_bytes_at_most_100(std::uint64_t word) {
  // A byte below 128 plus 27 sets its high bit exactly when it is above 100, and carries
  // into no neighbour.
  return (word & HIGH_BITS) == 0 && ((word + 27 * EACH_BYTE) & HIGH_BITS) == 0;
}

// cells[i] = min(100, cells[i] + links[i]) for the first count (at most 8) bytes, all of
// which are at most 100 in both words: no sum then carries into its neighbour.
std::uint64_t add_capped_at_100(std::uint64_t cells, std::uint64_t links, int count) {
  // A count of 8 is handled apart because shifting a 64-bit word by 64 is undefined.
  const std::uint64_t used = count == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
  // Links beyond count are masked to 0, so those cells come out unchanged and the caller can store
  // the whole word back.
  const std::uint64_t sum = cells + (links & used);
  // A sum of at most 200 plus 27 sets its high bit exactly when it is above 100.
  const std::uint64_t over = ((sum + 27 * EACH_BYTE) & HIGH_BITS) >> 7;
  // Multiplying by 0xFF widens each 1 to a full byte mask without carries. For example 70 + 50 =
  // 120, plus 27 is 147, so the byte is flagged and becomes 100; 60 + 30 = 90 gives 117 and stays
  // 90.
  const std::uint64_t over_mask = over * 0xFF;
  return (sum & ~over_mask) | (100 * over);
}
}  // namespace

// Adds the stone's links to its colour's map with a cap of 100. It accumulates on what is already
// there, so a caller wanting a fresh map must clear it first. Because the additions saturate, the
// order of stones does not affect a map that starts at 0.
void GoEngine::radiate_stone(Point point, Colour colour, int half_width) {
  auto& b = board_state;
  auto& map = b.strength_map[colour];
  auto add_one = [&](Point q, int link) { map[q] = static_cast<std::uint8_t>(std::min(100, map[q] + link)); };
  const std::int32_t base = link_templates.template_offset[colour][point];
  if (base < 0) {
    for_each_window_link(*this, colour, point, half_width, add_one);
    return;
  }
  // A row of the window at a time, eight cells in one word where the template row can be
  // read so far and no cell or link is above 100; cell by cell otherwise.
  const std::uint8_t* area = link_templates.template_area.data();
  const int x = b.point_x[point], y = b.point_y[point], n = b.board_size;
  const int first_c = std::max(x - half_width, 1), last_c = std::min(x + half_width, n);
  const int count = last_c - first_c + 1;
  for (int r = std::max(y - half_width, 1); r <= std::min(y + half_width, n); ++r) {
    const Point first = static_cast<Point>(point_at(first_c, r));
    // Index of the template cell for column first_c of this row; the cells for the following
    // columns come right after it.
    const int link_index = base + 3 - x + 7 * (r - y + 3) + first_c;
    std::uint64_t cells = 0, links = 0;
    if (link_index + 8 <= TEMPLATE_AREA_CAPACITY) {
      std::memcpy(&cells, &map[first], sizeof cells);
      std::memcpy(&links, area + link_index, sizeof links);
      // All eight bytes are tested, including those past count, because the packed addition is
      // only exact when no byte exceeds 100. A larger value outside the window merely sends the
      // row to the slower loop, with the same result.
      if (all_bytes_at_most_100(cells) && all_bytes_at_most_100(links)) {
        cells = add_capped_at_100(cells, links, count);
        // Writes eight cells even when count is smaller; the extra ones get back the values just
        // read.
        std::memcpy(&map[first], &cells, sizeof cells);
        continue;
      }
    }
    for (int c = 0; c < count; ++c) add_one(static_cast<Point>(first + c), area[link_index + c]);
  }
}

void GoEngine::radiate_stone_7x7(Point point, Colour colour) { radiate_stone(point, colour, 3); }
void GoEngine::radiate_stone_5x5(Point point, Colour colour) { radiate_stone(point, colour, 2); }
void GoEngine::radiate_stone_3x3(Point point, Colour colour) { radiate_stone(point, colour, 1); }

// Each reached point holds 0 for no unit, the number of the single unit reaching it, or
// SEVERAL_UNITS. With units 3 and then 5 a point becomes SEVERAL_UNITS, and another stone of unit
// 3 leaves it so.
void GoEngine::mark_unit_reach(Point point, Colour colour) {
  auto& rs = reach_scratch;
  auto& map = rs.unit_reach_map[colour];
  rs.current_unit = board_state.unit_of_point[point];
  for_each_window_link(*this, colour, point, 3, [&](Point q, int link) {
    if (link == 0) return;
    if (map[q] == 0) {
      map[q] = rs.current_unit;
    } else if (map[q] != rs.current_unit) {
      map[q] = SEVERAL_UNITS;
    }
  });
}

// The colour only picks the template: linked stones of both colours are passed on, but not a stone
// at point itself.
void GoEngine::collect_reaching_units(Point point, Colour colour) {
  for_each_linked_stone(*this, colour, point, [&](Point q, std::uint8_t link) { note_region_unit(q, link); });
}

// Takes its weight from reach_scratch.radiation_weight, which must be set before the call. The
// stone's point gets the weight itself, while linked empty points gain that percentage of their
// link. With weight 60 and link 50, a cell of 10 becomes 40, and one of 80 becomes 60.
void GoEngine::radiate_weighted(Point point, Colour colour, Colour map_colour) {
  auto& b = board_state;
  auto& map = b.strength_map[map_colour];
  const int w = reach_scratch.radiation_weight;
  map[point] = static_cast<std::uint8_t>(w);
  for_each_window_link(*this, colour, point, 3, [&](Point q, int link) {
    const int t = link;
    if (b.board[q] != EMPTY || t == 0) return;
    // Also lowers to w what stronger stones left here.
    map[q] = static_cast<std::uint8_t>(std::min(w, map[q] + t * w / 100));
  });
}

// Counterpart of radiate_weighted for the other colour's gain from a weak stone. Only the stone's
// own point goes into strength_map; the surroundings collect in weakness_map, so the caps applied
// to strength do not touch them before the builders merge the two.
void GoEngine::radiate_weakness(Point point, Colour colour, Colour map_colour) {
  auto& b = board_state;
  auto& weakness = area_maps.weakness_map[map_colour];
  const int w = reach_scratch.radiation_weight;
  b.strength_map[map_colour][point] = static_cast<std::uint8_t>(w);
  for_each_window_link(*this, colour, point, 3, [&](Point q, int link) {
    // Unlike radiate_weighted, link 0 is not skipped: such a point gains nothing, but its value is
    // still cut to w.
    if (b.board[q] != EMPTY) return;
    weakness[q] = static_cast<std::uint8_t>(std::min(w, weakness[q] + link * w / 100));
  });
}

void GoEngine::radiate_all_stones() {
  auto& b = board_state;
  b.strength_map.fill_range(b.first_point, b.last_point, 0);
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (is_stone(b.board[p])) radiate_stone_7x7(static_cast<Point>(p), b.board[p]);
  }
}

// Living stones radiate over 5x5. The others only claim their own point and are recorded in
// weak_stone_mark, which radiate_weak_white_stones reads later.
void GoEngine::radiate_safe_stones() {
  auto& b = board_state;
  auto& weak = area_maps.weak_stone_mark;
  b.strength_map.fill_range(b.first_point, b.last_point, 0);
  weak.fill_range(b.first_point, b.last_point, 0);
  for (int p = b.first_point; p <= b.last_point; ++p) {
    const std::uint8_t c = b.board[p];
    if (!is_stone(c)) continue;
    if (b.string_status_opp[p] == STATUS_LIVES) {
      radiate_stone_5x5(static_cast<Point>(p), c);
    } else {
      // Radiation added later cannot move this point, since sums are capped at 100.
      b.strength_map[c][p] = 100;
      weak[p] = 1;
    }
  }
}

// Needs the marks of radiate_safe_stones and adds to the current map without clearing it, so the
// two must run in that order.
void GoEngine::radiate_weak_white_stones() {
  const auto& b = board_state;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] == WHITE && area_maps.weak_stone_mark[p] == 1) radiate_stone_3x3(static_cast<Point>(p), WHITE);
  }
}

void GoEngine::build_unit_reach_maps() {
  auto& b = board_state;
  reach_scratch.unit_reach_map.fill_range(b.first_point, b.last_point, 0);
  // The strength maps are wiped here as well, so a caller that still needs them must copy them
  // beforehand.
  b.strength_map.fill_range(b.first_point, b.last_point, 0);
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (is_stone(b.board[p])) mark_unit_reach(static_cast<Point>(p), b.board[p]);
  }
}

// Fills entries 1 to sorted_stone_count, highest status first. The order matters because
// radiate_weighted caps at the current weight: two stones of weight 90 and 30, both with link 100
// to a point, leave 30 there, but would leave 90 if the weaker came first.
void GoEngine::sort_stones_by_status() {
  auto& a = area_maps;
  const auto& b = board_state;
  a.sorted_stone_count = 0;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (!is_stone(b.board[p])) continue;
    ENGINE_CHECK(a.sorted_stone_count < MAX_BOARD_STONES);
    ++a.sorted_stone_count;
    a.sorted_stones[at(a.sorted_stone_count)] = static_cast<std::int16_t>(p);
    a.sorted_status[at(a.sorted_stone_count)] = evaluation_state.stone_status[p];
  }
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 1; i < a.sorted_stone_count; ++i) {
      // The strict comparison leaves equal statuses in board order and guarantees that the passes
      // end.
      if (a.sorted_status[at(i)] < a.sorted_status[at(i + 1)]) {
        std::swap(a.sorted_status[at(i)], a.sorted_status[at(i + 1)]);
        std::swap(a.sorted_stones[at(i)], a.sorted_stones[at(i + 1)]);
        swapped = true;
      }
    }
  }
}

namespace {
// Steps 1 to 3 of both status-weighted builders.
void radiate_by_status(GoEngine& e) {
  auto& b = e.board_state;
  auto& a = e.area_maps;
  e.sort_stones_by_status();
  b.strength_map.fill_range(b.first_point, b.last_point, 0);
  a.weakness_map.fill_range(b.first_point, b.last_point, 0);
  for (int i = 1; i <= a.sorted_stone_count; ++i) {
    const Point s = a.sorted_stones[at(i)];
    const auto c = static_cast<Colour>(b.board[s]);
    const int status = a.sorted_status[at(i)];
    // Both radiation calls read the weight from the shared scratch field, so it is set anew before
    // each. A black stone of status 80 puts 80 on its point in black's map and 20 in white's. The
    // status must lie within 0 to 100 for the complement to fit.
    e.reach_scratch.radiation_weight = static_cast<std::uint8_t>(status);
    e.radiate_weighted(s, c, c);
    e.reach_scratch.radiation_weight = static_cast<std::uint8_t>(100 - status);
    e.radiate_weakness(s, c, static_cast<Colour>(3 - c));
  }
}
}  // namespace

void GoEngine::build_status_strength_max() {
  auto& b = board_state;
  radiate_by_status(*this);
  // The extension runs before the merge, so it works on strength alone, without the weakness
  // shares.
  if (game_state.play_level >= 70) extend_strength_map(WHITE);
  for (int c = BLACK; c <= WHITE; ++c) {
    for (int p = b.first_point; p <= b.last_point; ++p) {
      // Takes the larger of the two shares, where build_status_strength_sum adds them: strength 70
      // and weakness 45 give 70 here and 100 there.
      b.strength_map[c][p] = std::min<std::uint8_t>(100, std::max(b.strength_map[c][p], area_maps.weakness_map[c][p]));
    }
  }
}

void GoEngine::build_status_strength_sum() {
  auto& b = board_state;
  radiate_by_status(*this);
  for (int c = BLACK; c <= WHITE; ++c) {
    for (int p = b.first_point; p <= b.last_point; ++p) {
      b.strength_map[c][p] =
          static_cast<std::uint8_t>(std::min(100, b.strength_map[c][p] + area_maps.weakness_map[c][p]));
    }
  }
}

// Sums links per string, under its head, so several weak links can together join a string to a
// unit. Links of 60 and 50 bring the sum to 110 and queue the string.
void GoEngine::accumulate_connection(Point point, Colour colour) {
  auto& u = unit_table;
  const auto& b = board_state;
  const auto& g = game_state;
  for_each_window_link(*this, colour, point, 3, [&](Point q, int link) {
    if (b.board[q] != colour || b.unit_of_point[q] != 0 || b.string_status_opp[q] == STATUS_DIES) return;
    auto& sum = u.connection_sum[g.string_head[q]];
    // A string at 100 or more is already queued; returning here keeps it from entering the queue
    // twice.
    if (sum >= 100) return;
    sum = static_cast<std::int16_t>(sum + link);
    if (sum >= 100) {
      ENGINE_CHECK(u.join_queue_count < STRING_CAPACITY);
      u.join_queue[at(++u.join_queue_count)] = q;
    }
  });
}

// Each unit's record is a 0, its number, then pairs of a nearby unit and its closeness. Two black
// units might give 0 1 2 40 0 2 1 35 0. Unit numbers start at 1 and closeness is above 0, so a 0
// marks a record's start or the end of the list.
void GoEngine::build_unit_proximity_list() {
  auto& a = area_maps;
  const auto& u = unit_table;
  a.proximity_fill = 0;
  auto append = [&](int value) {
    // The spare entry is kept for the closing 0, which is written without a check.
    ENGINE_CHECK(a.proximity_fill + 1 < PROXIMITY_CAPACITY);
    a.unit_proximity_list[at(a.proximity_fill++)] = static_cast<std::int16_t>(value);
  };
  for (int unit = 1; unit <= u.unit_count; ++unit) {
    // Units are numbered with black's first, so the number alone tells the colour.
    const auto colour = static_cast<Colour>(unit <= u.black_unit_count ? BLACK : WHITE);
    append(0);
    append(unit);
    // Must precede the measuring, which reads this colour's strength map to see how far the unit
    // reaches.
    radiate_unit(unit, colour);
    measure_unit_proximity(unit, colour);
  }
  a.unit_proximity_list[at(a.proximity_fill)] = 0;
  // The length does not count the closing 0.
  a.proximity_length = a.proximity_fill;
}

void GoEngine::measure_unit_proximity(int unit, Colour colour) {
  const auto& u = unit_table;
  const int first = colour == BLACK ? 1 : u.black_unit_count + 1;
  const int last = colour == BLACK ? u.black_unit_count : u.unit_count;
  for (int other = first; other <= last; ++other) {
    if (other != unit) append_unit_proximity(other, colour);
  }
}

// Adds up the strength found on the other unit's stones: 0, 30 and 85 sum to 115 and are stored as
// 100. A unit that is not reached gets no pair.
void GoEngine::append_unit_proximity(int other, Colour colour) {
  auto& a = area_maps;
  const auto& u = unit_table;
  const auto& map = board_state.strength_map[colour];
  int closeness = 0;  // a sum over many stones: int, then capped
  for (int i = u.unit_first_stone[at(other)]; i <= u.unit_last_stone[at(other)]; ++i) {
    closeness += map[u.unit_stones[at(i)]];
  }
  closeness = std::min(closeness, 100);
  if (closeness <= 0) return;
  ENGINE_CHECK(a.proximity_fill + 2 < PROXIMITY_CAPACITY);
  a.unit_proximity_list[at(a.proximity_fill++)] = static_cast<std::int16_t>(other);
  a.unit_proximity_list[at(a.proximity_fill++)] = static_cast<std::int16_t>(closeness);
}

// diagonal_point must be diagonally adjacent to point; the two points tested are those
// orthogonally adjacent to both. With stride 20, point 100 and diagonal 79 give 99 and 80.
std::int16_t GoEngine::count_shared_neighbours(Point point, Point diagonal_point, Colour colour) const {
  const auto& b = board_state;
  const int w = b.stride;
  const int first = diagonal_point < point ? diagonal_point + w : diagonal_point - w;
  const int second = diagonal_point < point ? point - w : point + w;
  return static_cast<std::int16_t>((b.board[first] == colour) + (b.board[second] == colour));
}

// Expects finished strength maps and works in three passes: widen black's strength by one step,
// fill weak corners, then derive both areas. The colours are treated differently: black's area
// needs black strength of its own, while white's is what black's pressure leaves over.
void GoEngine::compute_area_maps() {
  auto& b = board_state;
  auto& a = area_maps;
  auto& black = b.strength_map[BLACK];
  auto& white = b.strength_map[WHITE];
  const auto& eye_black = eye_tables.eye_value[BLACK];
  auto dir = [&](int d) { return b.dir_offset[at(d)]; };

  a.area_map.fill_range(b.first_point, b.last_point, 0);
  for (int p = b.first_point; p <= b.last_point; ++p) {
    a.dilated_strength[p] = black[p];
    a.dilation_scratch[p] = black[p];
  }
  // Reads dilated_strength and writes dilation_scratch, so strength spreads one step only,
  // whatever the scan order.
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] != EMPTY || a.dilated_strength[p] == 100) continue;
    int m = a.dilated_strength[p];
    bool stopped = false;
    for (int d = 0; d < 8 && !stopped; ++d) {
      const int q = p + dir(d);
      if (b.board[q] == OFF_BOARD) continue;
      // A stone among the eight neighbours cancels the widening of a point without black eye
      // value, even if a larger neighbour was already found.
      if (is_stone(b.board[q]) && eye_black[p] == 0) {
        stopped = true;
      } else {
        m = std::max<int>(m, a.dilated_strength[q]);
      }
    }
    if (!stopped) a.dilation_scratch[p] = static_cast<std::uint8_t>(m);
  }
  for (int p = b.first_point; p <= b.last_point; ++p) a.dilated_strength[p] = a.dilation_scratch[p];

  for (std::size_t k = 0; k < 4; ++k) {
    const auto& e = evaluation_state;
    for (int c = BLACK; c <= WHITE; ++c) {
      auto& map = b.strength_map[c];
      // Only corners at 0 are filled, with the smaller neighbour value, so both neighbours must
      // have strength. The widened copy was taken earlier and does not see this.
      if (map[e.corner_point[k]] == 0) {
        map[e.corner_point[k]] = std::min(map[e.corner_neighbour_a[k]], map[e.corner_neighbour_b[k]]);
      }
    }
  }

  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (is_stone(b.board[p])) {
      a.area_map[BLACK][p] = black[p];
      a.area_map[WHITE][p] = white[p];
      continue;
    }
    if (b.board[p] != EMPTY) continue;
    const bool first_line = b.edge_line_min[p] == 1;

    const int strength = a.dilated_strength[p];
    if (strength > 0) {
      int wo = 0;
      for (int d = 0; d < 4; ++d) wo = std::max<int>(wo, white[p + dir(d)]);
      // Diagonal white strength is sorted by how black screens it. big_b holds the open diagonals
      // and big_a the partly screened ones; a diagonal without a white stone behind two black
      // stones enters neither. f1 to f3 are the three largest diagonal values regardless of
      // screening.
      int big_a = 0, big_b = 0, f1 = 0, f2 = 0, f3 = 0;
      for (int d = 4; d < 8; ++d) {
        const auto q = static_cast<Point>(p + dir(d));
        if (b.board[q] == OFF_BOARD) continue;
        const int t = white[q];
        const int s = count_shared_neighbours(static_cast<Point>(p), q, BLACK);
        if (b.board[q] == WHITE) {
          (s == 2 ? big_a : big_b) = std::max(s == 2 ? big_a : big_b, t);
        } else if (s == 1) {
          big_a = std::max(big_a, t);
        } else if (s == 0) {
          big_b = std::max(big_b, t);
        }
        if (t > f1) {
          f3 = f2, f2 = f1, f1 = t;
        } else if (t > f2) {
          f3 = f2, f2 = t;
        } else if (t > f3) {
          f3 = t;
        }
      }
      // A partly screened diagonal counts only up to the second largest diagonal value: with big_a
      // = 80 and f2 = 30 it contributes 30.
      int v = std::max({big_b, std::min(big_a, f2), static_cast<int>(white[p]), wo, f3});
      if (first_line) v = std::max(v, f1 * 50 / 100);
      int area = std::min(100 - v, strength);
      const int s = std::max(0, std::max<int>(b.stone_influence_map[BLACK][p], b.stone_influence_map[WHITE][p]));
      area = area * (s < 15 ? a.area_percent_a[at(s)] : 100) / 100;
      // Black keeps at least 5 percent of its widened strength however strong white is: strength
      // 90 leaves 4.
      a.area_map[BLACK][p] = static_cast<std::uint8_t>(std::max(area, strength * 5 / 100));
    }

    // c is the strongest adjacent black stone, d1 and d2 the two largest orthogonal black values.
    // A stone counts in full, mere strength only by its second largest value: 80, 30, 10 and 0
    // press with 30, or with 80 if the 80 is a black stone.
    int c = 0, d1 = 0, d2 = 0;
    for (int d = 0; d < 4; ++d) {
      const int q = p + dir(d);
      const int t = black[q];
      if (b.board[q] == BLACK) c = std::max(c, t);
      if (t > d1) {
        d2 = d1, d1 = t;
      } else if (t > d2) {
        d2 = t;
      }
    }
    int u = c;
    if (first_line) {
      int e1 = 0, e2 = 0;
      for (int d = 4; d < 8; ++d) {
        const int q = p + dir(d);
        if (b.board[q] == OFF_BOARD) continue;
        const int t = black[q];
        if (t > e1) {
          e2 = e1, e1 = t;
        } else if (t > e2) {
          e2 = t;
        }
      }
      // On the first line one strong orthogonal value also counts, but only as far as two
      // diagonals support it.
      u = std::max(u, std::min(d1, e2));
    }
    u = std::max(u, d2);
    const int s = std::max<int>(0, b.stone_influence_map[WHITE][p]);
    const int percent = std::min(100, (s < 15 ? a.area_percent_b[at(s)] : 100) + pattern_tables.edge_weight[p]);
    // With u = 40 and percent = 75 white gets 75 * 60 / 100 = 45.
    a.area_map[WHITE][p] = static_cast<std::uint8_t>(percent * (100 - u) / 100);
  }
}

// Matches two shapes in all eight orientations and edits area_map in place, so a match can see
// values changed by an earlier one. It therefore has to follow compute_area_maps, which rebuilds
// the map.
void GoEngine::correct_area_at_edges() {
  const auto& b = board_state;
  auto& area = area_maps.area_map;
  const auto& status = evaluation_state.stone_status;
  // Both shapes hold a black stone at the centre with the first line one or two steps
  // away.
  const PointList centres(b.first_point, b.last_point,
                          [&](int p) { return b.board[p] == BLACK && b.edge_line_min[p] <= 3; });
  for (int o = 0; o < 8; ++o) {
    for (const Point p : centres) {
      const PatternWindow w(*this, p, o);
      auto area_of = [&](Colour c, int dx, int dy) -> int {
        const Point q = w.point(dx, dy);
        return q == NO_POINT ? 0 : area[c][q];
      };
      auto set_area = [&](Colour c, int dx, int dy, int v) {
        const Point q = w.point(dx, dy);
        if (q != NO_POINT) area[c][q] = static_cast<std::uint8_t>(v);
      };
      auto all_empty = [&](std::initializer_list<std::pair<int, int>> cells) {
        return std::all_of(cells.begin(), cells.end(), [&](auto cell) { return w.empty(cell.first, cell.second); });
      };
      auto none_of = [&](std::uint8_t code, std::initializer_list<std::pair<int, int>> cells) {
        return std::none_of(cells.begin(), cells.end(), [&](auto cell) { return w.is(cell.first, cell.second, code); });
      };
      // The centre stands next to the first line here. The test for a white stone at (-1, 1) must
      // stay ahead of the status lookup, which uses that point as an index.
      if (w.line_min(0, -1) == 1 && w.line_max(0, -1) >= 3 && w.is(0, 0, BLACK) && w.is(-1, 1, WHITE) &&
          status[w.point(-1, 1)] >= 90 &&
          all_empty(
              {{-3, 0}, {-2, 0}, {-1, 0}, {1, 0}, {-3, -1}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {0, 1}, {1, 1}}) &&
          none_of(BLACK, {{-4, 1}, {-3, 1}, {-2, 1}, {-4, 0}, {-4, -1}}) && area_of(WHITE, -2, 1) >= 90) {
        for (auto [dx, dy] : {std::pair{-3, 0}, {-2, 0}, {-3, -1}, {-2, -1}}) set_area(WHITE, dx, dy, 99);
        set_area(BLACK, 1, 0, 0);
      }
      if (w.line_min(0, -2) == 1 && w.line_max(0, -2) >= 3 && w.is(0, 0, BLACK) &&
          all_empty({{1, 0}, {0, -1}, {1, -1}, {2, -1}, {0, -2}, {1, -2}, {2, -2}}) &&
          none_of(WHITE, {{-2, -1}, {-1, -1}, {-2, -2}, {-1, -2}, {-2, 0}, {-1, 0}, {-3, 0}, {-3, -1}, {-3, -2}})) {
        // In the second shape the first line is two steps from the centre. The two points beneath
        // (-1, 0) are raised to the smaller of two neighbouring black areas and never lowered: 60
        // and 45 lift a 20 to 45 but leave a 70.
        const int m = std::min(area_of(BLACK, -2, -1), area_of(BLACK, -1, 0));
        for (auto [dx, dy] : {std::pair{-1, -1}, {-1, -2}}) {
          if (area_of(BLACK, dx, dy) < m) set_area(BLACK, dx, dy, m);
        }
      }
    }
  }
}

}  // namespace go
