// Units: strings of one colour joined by strong enough link templates. Black units are
// numbered first, then white ones.
#include "kestovan/engine/go_engine.h"

namespace go {

// Groups strings of one colour into units and stores each unit's stones as one unbroken range,
// with a map from point back to unit. String heads are listed first, black before white, because
// building a unit resets the connection sums of its colour's heads. Each stone not yet in a unit
// then starts one, which grows through a queue of connected strings until the queue runs out.
// Radiating a unit later walks its stored range.
void GoEngine::list_string_heads() {
  auto& u = unit_table;
  auto& b = board_state;
  const auto& g = game_state;
  u.string_head_count = 0;
  const std::int16_t stamp = next_mark_stamp();
  for (int c = BLACK; c <= WHITE; ++c) {
    for (int p = b.first_point; p <= b.last_point; ++p) {
      if (b.board[p] != c) continue;
      const Point h = g.string_head[p];
      // The stamp on the head lets a string be listed once, however many stones it has.
      if (b.mark_map[h] == stamp) continue;
      b.mark_map[h] = stamp;
      ENGINE_CHECK(u.string_head_count < STRING_CAPACITY);
      u.string_heads[at(++u.string_head_count)] = h;
    }
    if (c == BLACK) u.black_head_count = u.string_head_count;
  }
}

void GoEngine::build_units() {
  auto& u = unit_table;
  auto& b = board_state;
  list_string_heads();
  u.unit_stone_total = 0;
  u.unit_count = 0;
  b.unit_of_point.fill_points(0);
  for (int pass = 1; pass <= 2; ++pass) {
    for (int p = b.first_point; p <= b.last_point; ++p) {
      if (b.board[p] != pass || b.unit_of_point[p] != 0) continue;
      ENGINE_CHECK(u.unit_count + 1 < UNIT_CAPACITY);
      ++u.unit_count;
      // Set before any stone is added: with three stones stored so far, the new unit starts at 4.
      u.unit_first_stone[at(u.unit_count)] = static_cast<std::int16_t>(u.unit_stone_total + 1);
      build_unit_from(static_cast<Point>(p), pass);
    }
    if (pass == 1) u.black_unit_count = u.unit_count;
  }
}

void GoEngine::build_unit_from(Point p, int pass) {
  auto& u = unit_table;
  const auto& b = board_state;
  const auto& g = game_state;
  u.unit_string_tally = 0;
  const Point head = g.string_head[p];
  add_string_to_unit(head);
  // A string that dies with the opponent to move seeks no connections and stays a unit of one
  // string.
  if (b.string_status_opp[p] != STATUS_DIES) {
    u.join_queue_count = 0;
    const int first = pass == 1 ? 1 : u.black_head_count + 1;
    const int last = pass == 1 ? u.black_head_count : u.string_head_count;
    // Sums are cleared once per unit, not per string, so nothing carries over from the unit built
    // before.
    for (int i = first; i <= last; ++i) u.connection_sum[u.string_heads[at(i)]] = 0;
    find_connections(head);
    add_connected_strings();
  }
  u.unit_string_count[at(u.unit_count)] = u.unit_string_tally;
  u.unit_last_stone[at(u.unit_count)] = u.unit_stone_total;
}

// Appends the whole string to the current unit, so unit_count must already be raised and no other
// unit may be under construction.
void GoEngine::add_string_to_unit(Point head) {
  auto& u = unit_table;
  auto& b = board_state;
  const auto& g = game_state;
  ++u.unit_string_tally;
  for (Point s = head; s != 0; s = g.string_next[s]) {
    ENGINE_CHECK(u.unit_stone_total < MAX_BOARD_STONES);
    u.unit_stones[at(++u.unit_stone_total)] = s;
    b.unit_of_point[s] = static_cast<std::uint16_t>(u.unit_count);
  }
}

void GoEngine::find_connections(Point head) {
  const auto& g = game_state;
  const auto colour = static_cast<Colour>(board_state.board[head]);
  for (Point s = head; s != 0; s = g.string_next[s]) accumulate_connection(s, colour);
}

void GoEngine::add_connected_strings() {
  auto& u = unit_table;
  const auto& g = game_state;
  // The queue grows while it is walked: the unit grows breadth-first.
  for (int i = 1; i <= u.join_queue_count; ++i) {
    // A queue entry may be any point of a string, so it is mapped to the head before the stones
    // are walked.
    const Point head = g.string_head[u.join_queue[at(i)]];
    add_string_to_unit(head);
    find_connections(head);
  }
}

// Clears this colour's strength map first, so it holds the influence of this unit alone; the other
// colour's map is left as it was.
void GoEngine::radiate_unit(int unit, Colour colour) {
  auto& b = board_state;
  const auto& u = unit_table;
  b.strength_map[colour].fill_points(0);
  for (int i = u.unit_first_stone[at(unit)]; i <= u.unit_last_stone[at(unit)]; ++i) {
    radiate_stone_7x7(u.unit_stones[at(i)], colour);
  }
}

}  // namespace go
