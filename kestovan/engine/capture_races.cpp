// Capture races: the liberties each unit brings into a race, its enemy neighbours, and
// the rating that raises the life of units that should win their races.
#include <algorithm>

#include "kestovan/engine/go_engine.h"

namespace go {

// Entries 0 to 7 come from the table, negative counts read entry 0 and anything above 7 gives 99.
// Four eye points, for instance, count as 5 liberties.
std::int16_t GoEngine::big_eye_liberties(int points) const {
  return points <= 7 ? race_liberties_table.big_eye_liberties[at(std::max(points, 0))] : std::int16_t{99};
}

// The sum is clamped to the 16-bit range before the cast, so an extreme value saturates at an end
// of the table instead of wrapping to the other sign.
std::int16_t GoEngine::look_up_life_percent(int value) const {
  return look_up_step_table(board_state.life_table.data(), static_cast<std::int16_t>(std::clamp(value, -32768, 32767)));
}

// Appends to the list that list_enemy_neighbours has open and drops duplicates. The search starts
// one past enemy_list_start because that entry is the unit itself. Cost grows with the list, since
// each call scans it from the start.
void GoEngine::add_enemy_neighbour(int /*unit*/, int enemy) {
  auto& r = race_liberties_table;
  for (int i = r.enemy_list_start + 1; i < r.enemy_list_fill; ++i) {
    if (r.enemy_neighbour_list[at(i)] == enemy) return;
  }
  // Keeps one slot beyond the new entry free for the -1 that follows the list.
  ENGINE_CHECK(r.enemy_list_fill + 1 < ENEMY_LIST_CAPACITY);
  r.enemy_neighbour_list[at(r.enemy_list_fill++)] = static_cast<std::int16_t>(enemy);
}

// Writes all lists into one array, each as -1, the unit, then its enemies. Unit 1 with enemies 2
// and 3, followed by unit 2 without any, reads -1, 1, 2, 3, -1, 2, -1. Black units are numbered
// first, so the unit number alone tells the colour.
void GoEngine::list_enemy_neighbours() {
  const auto& b = board_state;
  const auto& ut = unit_table;
  auto& r = race_liberties_table;
  r.enemy_list_fill = 0;
  for (int u = 1; u <= ut.unit_count; ++u) {
    const auto c = static_cast<Colour>(u <= ut.black_unit_count ? BLACK : WHITE);
    const auto o = static_cast<Colour>(3 - c);
    ENGINE_CHECK(r.enemy_list_fill + 2 < ENEMY_LIST_CAPACITY);
    r.enemy_neighbour_list[at(r.enemy_list_fill++)] = -1;
    r.enemy_list_start = r.enemy_list_fill;
    r.enemy_neighbour_list[at(r.enemy_list_fill++)] = static_cast<std::int16_t>(u);
    for (int i = ut.unit_first_stone[at(u)]; i <= ut.unit_last_stone[at(u)]; ++i) {
      const Point s = ut.unit_stones[at(i)];
      // A diagonal contact makes an enemy too, not just a shared side.
      for (int d = 4; d < 8; ++d) {
        const Point q = static_cast<Point>(s + b.dir_offset[at(d)]);
        if (b.board[q] == o) add_enemy_neighbour(u, b.unit_of_point[q]);
      }
      for (int d = 0; d < 4; ++d) {
        const Point q = static_cast<Point>(s + b.orth_offset[at(d)]);
        if (b.board[q] == o) {
          add_enemy_neighbour(u, b.unit_of_point[q]);
        } else if (b.board[q] != OFF_BOARD) {
          // Looks one step further in the same direction, so an enemy across a one-point gap is
          // listed. The point between may also hold an own stone. Off-board points are skipped, so
          // the read goes at most one step past the edge.
          const Point beyond = static_cast<Point>(q + b.orth_offset[at(d)]);
          if (b.board[beyond] == o) add_enemy_neighbour(u, b.unit_of_point[beyond]);
        }
      }
    }
  }
  ENGINE_CHECK(r.enemy_list_fill < ENEMY_LIST_CAPACITY);
  r.enemy_neighbour_list[at(r.enemy_list_fill)] = -1;  // closing entry, not counted
}

// Returns the index of the unit's own entry, or -1 if it has no list. The unit number also appears
// as an enemy in other lists, so only an entry directly after a -1 counts: in -1, 1, 2, 3, -1, 2
// unit 2 is found at index 5, not 2.
int GoEngine::find_enemy_list(int unit) const {
  const auto& r = race_liberties_table;
  for (int i = 1; i < r.enemy_list_fill; ++i) {
    if (r.enemy_neighbour_list[at(i - 1)] == -1 && r.enemy_neighbour_list[at(i)] == unit) return i;
  }
  return -1;
}

// Adds one stone's surroundings to the running counts of its unit. The scratch marks are shared by
// all stones of the unit, so a liberty touching several of them is counted once.
void GoEngine::scan_stone_liberties(int /*unit*/, Point stone, Colour colour, Colour enemy) {
  auto& b = board_state;
  const auto& g = game_state;
  auto& r = race_liberties_table;
  for (int d = 0; d < 4; ++d) {
    const Point q = static_cast<Point>(stone + b.orth_offset[at(d)]);
    if (b.scratch_marks[q] != 0) continue;
    if (b.board[q] == EMPTY) {
      if (eye_tables.eye_value[colour][q] != 0) {
        ++r.eye_liberty_count;
      } else {
        ++r.outside_liberty_count;
        // A safe liberty is one where an enemy stone would have at most one liberty. It has
        // already been counted as an outside liberty, so it weighs two in the total.
        if (link_templates.libs_after_play[enemy][q] <= 1) ++r.safe_liberty_count;
      }
      b.scratch_marks[q] = 1;
    } else if (b.board[q] == enemy) {
      const Point head = g.string_head[q];
      if (b.string_status_own[q] == STATUS_DIES) {
        r.dead_enemy_stones = static_cast<std::int16_t>(r.dead_enemy_stones + g.string_size[head]);
        // Marking the whole string stops another stone of the unit from adding its size again. The
        // weak string below needs no marks, because taking a maximum twice changes nothing.
        for (Point s = head; s != 0; s = g.string_next[s]) b.scratch_marks[s] = 1;
      } else if (b.string_status_opp[q] == STATUS_DIES) {
        r.weak_enemy_scratch = std::max(r.weak_enemy_scratch, g.string_size[head]);
      }
    }
  }
}

// Finds the liberty that opens up the most new ones: its empty unmarked neighbours less 2. A lone
// stone in the centre has three fresh points behind each liberty, giving 1. The marks must already
// cover the liberties of the whole unit, or its own liberties would pass as new.
void GoEngine::scan_second_liberties(int /*unit*/, Point stone, Colour /*colour*/) {
  const auto& b = board_state;
  auto& r = race_liberties_table;
  for (int d = 0; d < 4; ++d) {
    const Point q = static_cast<Point>(stone + b.orth_offset[at(d)]);
    if (b.board[q] != EMPTY) continue;
    int open = 0;
    for (int k = 0; k < 4; ++k) {
      const Point n = static_cast<Point>(q + b.orth_offset[at(k)]);
      if (b.board[n] == EMPTY && b.scratch_marks[n] == 0) ++open;
    }
    r.second_liberty_scratch =
        static_cast<std::int16_t>(std::max(r.second_liberty_scratch, static_cast<std::int16_t>(open - 2)));
  }
}

// Needs clear scratch marks on entry and leaves them clear.
void GoEngine::count_unit_race_liberties(int unit) {
  auto& b = board_state;
  const auto& ut = unit_table;
  auto& r = race_liberties_table;
  const auto c = static_cast<Colour>(unit <= ut.black_unit_count ? BLACK : WHITE);
  const auto o = static_cast<Colour>(3 - c);
  r.eye_liberty_count = r.outside_liberty_count = r.safe_liberty_count = 0;
  r.dead_enemy_stones = r.weak_enemy_scratch = 0;
  // Stays at -10 for a unit with no empty neighbour; any liberty gives at least -2.
  r.second_liberty_scratch = -10;
  const int first = ut.unit_first_stone[at(unit)];
  const int last = ut.unit_last_stone[at(unit)];
  // The two loops cannot be merged: the second one relies on the marks that the first sets for
  // every stone of the unit.
  for (int i = first; i <= last; ++i) scan_stone_liberties(unit, ut.unit_stones[at(i)], c, o);
  for (int i = first; i <= last; ++i) scan_second_liberties(unit, ut.unit_stones[at(i)], c);
  // A corner string of three with five outside liberties, one of them safe, and no eye gets 0 + 5
  // + 1 + 0 = 6, then loses one below for 5.
  int total = big_eye_liberties(r.eye_liberty_count) + r.outside_liberty_count + r.safe_liberty_count +
              std::max(0, big_eye_liberties(r.dead_enemy_stones) - 2);
  if (r.eye_liberty_count == 0 && r.safe_liberty_count >= 1) --total;
  // Each string beyond the first costs one liberty, and the total never drops below zero.
  total = std::max(0, total + 1 - ut.unit_string_count[at(unit)]);
  r.race_liberty_total = static_cast<std::int16_t>(total);
  r.race_liberties[at(unit)] = r.race_liberty_total;
  r.best_second_liberties[at(unit)] = r.second_liberty_scratch;
  r.largest_weak_enemy[at(unit)] = r.weak_enemy_scratch;
  b.scratch_marks.fill_range(b.first_point, b.last_point, 0);
}

void GoEngine::count_race_liberties() {
  auto& r = race_liberties_table;
  const auto& l = unit_links;
  const int n = unit_table.unit_count;
  // All units are counted before any pooling, because the second loop reads the counts of linked
  // units with higher numbers as well.
  for (int u = 1; u <= n; ++u) count_unit_race_liberties(u);
  for (int u = 1; u <= n; ++u) {
    int liberties = r.race_liberties[at(u)];
    int second = r.best_second_liberties[at(u)];
    int weak = r.largest_weak_enemy[at(u)];
    for (int i = find_link_list(u) + 1; l.link_unit[at(i)] != -1; ++i) {
      const int v = l.link_unit[at(i)];
      // Each friend brings one liberty less than it has. Friends with 5 and 4 pool 5 + (4 - 1) =
      // 8, and a best second count of 1 makes 9.
      liberties += r.race_liberties[at(v)] - 1;
      second = std::max<int>(second, r.best_second_liberties[at(v)]);
      weak = std::max<int>(weak, r.largest_weak_enemy[at(v)]);
    }
    // The second count and the weak enemy enter once, as the best among the unit and its friends.
    // A weak enemy of size 4 adds 5 - 2 = 3, one of size 1 adds nothing.
    const int total = liberties + std::max(second, 0) + std::max(0, big_eye_liberties(weak) - 2);
    unit_links.friend_race_liberties[at(u)] = static_cast<std::int16_t>(std::clamp(total, -32768, 32767));
  }
}

// The cautious estimate: the unit counts alone while the enemy has its friends' liberties. The
// table takes the smaller count and the lead, so 3 against 2 looks up (2, 1) and gives 80.
int GoEngine::race_win_opponent_first(int unit, int enemy) const {
  const auto& r = race_liberties_table;
  const int own = r.race_liberties[at(unit)];
  const int theirs = unit_links.friend_race_liberties[at(enemy)];
  return race_table_value(RACE_WIN_OPPONENT_FIRST, std::min(own, theirs), own - theirs);
}

// The mirror case, where the unit has its friends' help and the enemy stands alone.
int GoEngine::race_win_own_first(int unit, int enemy) const {
  const auto& r = race_liberties_table;
  const int own = unit_links.friend_race_liberties[at(unit)];
  const int theirs = r.race_liberties[at(enemy)];
  return race_table_value(RACE_WIN_OWN_FIRST, std::min(own, theirs), own - theirs);
}

// Reads the lives in evaluation_state but writes only to the copies, so the order in which units
// of one colour are rated does not matter. The results start from the current lives and can only
// rise.
void GoEngine::rate_races_of_unit(int unit) {
  const auto& r = race_liberties_table;
  const auto& e = evaluation_state;
  const int start = find_enemy_list(unit);
  if (start < 0) return;
  const int first = start + 1;
  int last = first;
  while (r.enemy_neighbour_list[at(last)] != -1) ++last;
  if (last == first) return;  // no enemies

  int own = e.unit_life_own[at(unit)];
  int all = e.unit_life_all[at(unit)];
  // One enemy, or two whose values multiply; every quotient truncates on its own.
  auto rate_set = [&](int t1, int t2) {
    int a = race_win_opponent_first(unit, t1);
    int b = race_win_own_first(unit, t1);
    int d_own = 100 - e.unit_life_own[at(t1)];
    int d_all = 100 - e.unit_life_all[at(t1)];
    int e_sum = evaluation_state.unit_eye_value_sum[at(unit)] + eye_tables.unit_eye_score_strict[at(t1)];
    int c_sum = friend_sets.unit_claimed_value_sum[at(unit)] + eye_tables.unit_eye_score_loose[at(t1)];
    // Zero stands for no second enemy, as units are numbered from 1.
    if (t2 > 0) {
      a = a * race_win_opponent_first(unit, t2) / 100;
      b = b * race_win_own_first(unit, t2) / 100;
      d_own = d_own * (100 - e.unit_life_own[at(t2)]) / 100;
      d_all = d_all * (100 - e.unit_life_all[at(t2)]) / 100;
      e_sum += eye_tables.unit_eye_score_strict[at(t2)];
      c_sum += eye_tables.unit_eye_score_loose[at(t2)];
    }
    all = std::max(all, look_up_life_percent(c_sum) * (d_own * b / 100) / 100);
    // For a pair with table values 80 and 80, enemy lives 40 and 20 and an eye sum worth 93, this
    // is 93 * (48 * 64 / 100) / 100 = 93 * 30 / 100 = 27. A single division at the end would give
    // 28.
    own = std::max(own, look_up_life_percent(e_sum) * (d_all * a / 100) / 100);
  };
  for (int i = first; i < last; ++i) {
    const int t1 = r.enemy_neighbour_list[at(i)];
    rate_set(t1, 0);
    for (int j = i + 1; j < last; ++j) rate_set(t1, r.enemy_neighbour_list[at(j)]);
  }
  // Overwrites the copy outright, so a raise from rate_races_of_neighbours has to come afterwards
  // or it would be lost.
  race_work.unit_life_own_copy[at(unit)] = static_cast<std::uint8_t>(own);
  race_work.unit_life_all_copy[at(unit)] = static_cast<std::uint8_t>(std::max(all, own));
}

// Gives all enemies of the unit the same floor, built from the unit's best race, its own weakness
// and the best life found among those enemies.
void GoEngine::rate_races_of_neighbours(int unit) {
  const auto& r = race_liberties_table;
  const auto& e = evaluation_state;
  auto& w = race_work;
  const int start = find_enemy_list(unit);
  if (start < 0) return;
  const int first = start + 1;
  int last = first;
  while (r.enemy_neighbour_list[at(last)] != -1) ++last;
  if (last == first) return;

  int most_a = 0, most_b = 0, best_own = 0, best_all = 0;
  for (int i = first; i < last; ++i) {
    const int t = r.enemy_neighbour_list[at(i)];
    most_a = std::max(most_a, race_win_opponent_first(unit, t));
    most_b = std::max(most_b, race_win_own_first(unit, t));
    best_own = std::max<int>(best_own, e.unit_life_own[at(t)]);
    best_all = std::max<int>(best_all, e.unit_life_all[at(t)]);
  }
  // With a best race of 20, an own life of 50 and a best enemy life of 60, the floor is 80 * (50 *
  // 60 / 100) / 100 = 24.
  const int v_all = (100 - most_a) * ((100 - e.unit_life_own[at(unit)]) * best_all / 100) / 100;
  const int v_own = (100 - most_b) * ((100 - e.unit_life_all[at(unit)]) * best_own / 100) / 100;
  for (int i = first; i < last; ++i) {
    const int t = r.enemy_neighbour_list[at(i)];
    // The maximum keeps a higher value that the enemy already had or got from another unit's
    // races.
    w.unit_life_all_copy[at(t)] = static_cast<std::uint8_t>(std::max<int>(w.unit_life_all_copy[at(t)], v_all));
    w.unit_life_own_copy[at(t)] = static_cast<std::uint8_t>(std::max<int>(w.unit_life_own_copy[at(t)], v_own));
  }
}

void GoEngine::mark_unit_points(int unit) {
  // unit_of_point names a unit only at its stones.
  const auto& ut = unit_table;
  for (int i = ut.unit_first_stone[at(unit)]; i <= ut.unit_last_stone[at(unit)]; ++i) {
    race_work.race_changed_marks[ut.unit_stones[at(i)]] = 1;
  }
}

void GoEngine::take_race_copies() {
  auto& e = evaluation_state;
  auto& w = race_work;
  for (int u = 1; u <= unit_table.unit_count; ++u) {
    // The comparison has to come before the assignments below, which make both sides equal.
    if (w.unit_life_own_copy[at(u)] != e.unit_life_own[at(u)] ||
        w.unit_life_all_copy[at(u)] != e.unit_life_all[at(u)]) {
      mark_unit_points(u);
    }
    e.unit_life_own[at(u)] = w.unit_life_own_copy[at(u)];
    e.unit_life_all[at(u)] = w.unit_life_all_copy[at(u)];
  }
}

// Works in two passes: the first can raise only white units, the second only black ones, which are
// then rated against the updated white lives.
void GoEngine::adjust_life_for_races() {
  auto& e = evaluation_state;
  auto& w = race_work;
  const auto& ut = unit_table;
  const int n = ut.unit_count;
  const int black = ut.black_unit_count;
  apply_tactical_results();
  // The copies start from the current lives because units that are skipped or have no enemies
  // never write theirs.
  for (int u = 1; u <= n; ++u) {
    w.unit_life_own_copy[at(u)] = e.unit_life_own[at(u)];
    w.unit_life_all_copy[at(u)] = e.unit_life_all[at(u)];
  }
  w.race_changed_marks.fill_range(board_state.first_point, board_state.last_point, 0);

  for (int u = black + 1; u <= n; ++u) {
    if (e.unit_life_own[at(u)] < 100) rate_races_of_unit(u);
  }
  for (int u = 1; u <= black; ++u) {
    if (e.unit_life_own[at(u)] < 100) rate_races_of_neighbours(u);
  }
  take_race_copies();
  // The copies were raised without regard to the tactical results, so these are applied again
  // after each take.
  apply_tactical_results();

  for (int u = 1; u <= black; ++u) {
    if (e.unit_life_own[at(u)] < 100) rate_races_of_unit(u);
  }
  for (int u = black + 1; u <= n; ++u) {
    if (e.unit_life_own[at(u)] < 100) rate_races_of_neighbours(u);
  }
  take_race_copies();
  apply_tactical_results();
}

// The ko case comes last so that its floor of 10 also lifts a life just set to 0, while a life of
// 80 stays. Repeating the call changes nothing further.
void GoEngine::apply_tactical_results() {
  auto& e = evaluation_state;
  const auto& t = unit_tactics;
  for (int u = 1; u <= unit_table.unit_count; ++u) {
    if (t.unit_tactical_opp[at(u)] == STATUS_DIES) e.unit_life_own[at(u)] = 0;
    if (t.unit_tactical_own[at(u)] == STATUS_DIES) e.unit_life_all[at(u)] = 0;
    if (t.unit_tactical_ko[at(u)] != 0) {
      e.unit_life_own[at(u)] = std::max<std::uint8_t>(e.unit_life_own[at(u)], 10);
      e.unit_life_all[at(u)] = std::max<std::uint8_t>(e.unit_life_all[at(u)], 10);
    }
  }
}

}  // namespace go
