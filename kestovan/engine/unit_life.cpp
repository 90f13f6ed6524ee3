// Unit life percentages: from a unit's claim row through LIFE_TABLE, raised by the sets
// of friendly units it can reach, and spread along the links after the passes.
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kestovan/engine/go_engine.h"

namespace go {

namespace {
// Limits a sum to the 16-bit range: 40000 becomes 32767, where a plain cast would turn it
// negative.
std::int16_t clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }
}  // namespace

namespace {
// A claimed region of a row: the row's claim, capped at 100, and the region's value.
struct ClaimedRegion {
  // Stays within 1 to 100, because regions with a claim of 0 or less are never put on the list.
  std::int16_t level;
  std::int16_t value;
};
using ClaimedRegions = std::array<ClaimedRegion, REGION_CAPACITY>;

// The best of level * life / 100 over the levels of the claimed regions, where life is
// the life table's entry for the summed value of the regions claimed at that level or
// above. With the levels in falling order the sum grows as the level falls.
int best_life_of_levels(ClaimedRegions& claimed, int n, const std::int16_t* life_table) {
  // An insertion sort into falling order of level, done in place on the caller's array. Equal
  // levels keep their order, which does not matter, as their values are summed together.
  for (int i = 1; i < n; ++i) {
    const ClaimedRegion c = claimed[at(i)];
    int j = i;
    for (; j > 0 && claimed[at(j - 1)].level < c.level; --j) claimed[at(j)] = claimed[at(j - 1)];
    claimed[at(j)] = c;
  }
  int best = 0;
  int x = 0;
  for (int i = 0; i < n;) {
    const int level = claimed[at(i)].level;
    if (level <= best) break;  // the level caps the result, and the rest are lower
    // Equal levels are taken as one step. Take values 3 and 4 at level 80 and 5 at level 50: if
    // the table gives 50 for 7 and 100 for 12, the steps yield 40 and then 50, so the wider,
    // weaker set wins.
    for (; i < n && claimed[at(i)].level == level; ++i) x += claimed[at(i)].value;
    const int life = GoEngine::look_up_step_table(life_table, clamp16(x));
    best = std::max(best, level * life / 100);
  }
  return best;
}
}  // namespace

std::int16_t GoEngine::compute_life_percent(const ClaimRow& row, int last_region) {
  const auto& rc = region_claims;
  ClaimedRegions claimed;
  int n = 0;
  for (int r = 1; r <= last_region; ++r) {
    // Packs the positive claims at the front of the list. A claim of 250, possible after rows are
    // added up, enters as level 100, while the region's value is taken unchanged.
    if (row[at(r)] > 0) claimed[at(n++)] = {std::min<std::int16_t>(row[at(r)], 100), rc.region_value[at(r)]};
  }
  return static_cast<std::int16_t>(best_life_of_levels(claimed, n, board_state.life_table.data()));
}

std::int16_t GoEngine::compute_life_percent_own(const ClaimRow& row) {
  // Stopping at eye_region_count leaves the claims on all later regions out of the result.
  return compute_life_percent(row, region_claims.eye_region_count);
}

// One scan of the row serves both percentages. It also overwrites friend_sets.claimed_value_sum,
// which callers must read before the next call.
GoEngine::LifePercents GoEngine::compute_life_percents(const ClaimRow& row) {
  const auto& rc = region_claims;
  // The eye regions come first, so the claimed ones are the first entries of the list.
  ClaimedRegions claimed;
  int n = 0;
  int own_count = 0;
  int claimed_sum = 0;
  auto take = [&](int r) {
    if (row[at(r)] <= 0) return;
    claimed[at(n++)] = {std::min<std::int16_t>(row[at(r)], 100), rc.region_value[at(r)]};
    // Remembers the list length after the last claimed eye region, so the first own_count entries
    // are exactly the eye regions.
    if (r <= rc.eye_region_count) own_count = n;
    // Weak claims below 20 still count towards the life percentages but not towards this sum.
    if (row[at(r)] >= 20) claimed_sum += rc.region_value[at(r)];
  };
  // A unit claims few regions: four cells at a time are passed over while all are 0.
  int r = 1;
  // The bound keeps all four cells within region_count. With 10 regions the groups are 1 to 4 and
  // 5 to 8, and the loop below takes 9 and 10.
  for (; r + 3 <= rc.region_count; r += 4) {
    std::uint64_t four = 0;
    std::memcpy(&four, &row[at(r)], sizeof four);
    if (four == 0) continue;
    for (int i = r; i < r + 4; ++i) take(i);
  }
  for (; r <= rc.region_count; ++r) take(r);
  friend_sets.claimed_value_sum = clamp16(claimed_sum);
  // The own percentage sorts its part of the list; the whole list is sorted after it.
  const std::int16_t* life_table = board_state.life_table.data();
  // This sort only reorders the eye entries among themselves, so the whole list still holds the
  // same regions. Sorting the whole list first would mix other regions into the first own_count
  // places.
  const int own = best_life_of_levels(claimed, own_count, life_table);
  const int all = best_life_of_levels(claimed, n, life_table);
  return {static_cast<std::int16_t>(own), static_cast<std::int16_t>(all)};
}

std::int16_t GoEngine::compute_life_percent_all(const ClaimRow& row) { return compute_life_percents(row).all; }

void GoEngine::clear_claim_row(ClaimRow& row) {
  // Clears cell 0 and the cells in use only. Cells above region_count keep old contents here and
  // in copy_claim_row, so nothing may read past that count.
  std::fill_n(row.begin(), region_claims.region_count + 1, std::int16_t{0});
}

void GoEngine::copy_claim_row(ClaimRow& to, const ClaimRow& from) {
  std::copy_n(from.begin(), region_claims.region_count + 1, to.begin());
}

void GoEngine::add_claim_row(int unit, ClaimRow& row) {
  const auto& source = region_claims.claim_matrix[at(unit)];
  const int count = region_claims.region_count;
  int r = 1;
#if defined(__SSE2__)
  // Eight cells at a time: the saturating 16-bit add gives saturating_add's sums.
  for (; r + 7 <= count; r += 8) {
    // The unaligned loads are needed because the cells start at index 1. The add stops at the
    // 16-bit limits, so 30000 plus 10000 gives 32767 and a strong claim cannot turn negative.
    const __m128i sum = _mm_adds_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&row[at(r)])),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(&source[at(r)])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&row[at(r)]), sum);
  }
#endif
  // Takes the cells left over, or the whole row where SSE2 is not available. With 20 regions, 1 to
  // 16 go through the wide loop and 17 to 20 through this one.
  for (; r <= count; ++r) row[at(r)] = saturating_add(row[at(r)], source[at(r)]);
}

void GoEngine::index_proximity_list() {
  auto& f = friend_sets;
  const auto& list = area_maps.unit_proximity_list;
  // A start of -1 marks a unit without an entry in the list; follow_friend_links returns at once
  // for it.
  for (int u = 0; u <= unit_table.unit_count; ++u) f.proximity_start[at(u)] = -1;
  // Friends found on the old list no longer hold.
  if (++f.friend_cache_now == 0) {
    // When the stamp wraps to 0, old ages could match stamps that are used again. Clearing them
    // and restarting at 1 keeps age 0 meaning "not cached".
    f.friend_cache_age.fill(0);
    f.friend_cache_now = 1;
  }
  f.friend_cache.clear();
  for (int i = 0; i + 1 < area_maps.proximity_length; ++i) {
    // A 0 followed by a unit number opens that unit's entry, and its pairs of friend and strength
    // start one cell later. In 0, 3, 5, 80, 0 unit 3 starts at index 2 and has friend 5 at 80. A
    // strength of 0 followed by another friend would be read as a new entry, so the list must not
    // hold one.
    if (list[at(i)] == 0 && list[at(i + 1)] > 0)
      f.proximity_start[at(list[at(i + 1)])] = static_cast<std::int16_t>(i + 2);
  }
}

void GoEngine::keep_stronger_friend(int unit, int strength) {
  auto& f = friend_sets;
  for (int i = 1; i <= f.friend_list_count; ++i) {
    if (f.friend_unit[at(i)] == unit) {
      // Only a real gain sets friends_changed. If an equal strength set it too, the loop in
      // collect_friends would never end.
      if (f.friend_strength[at(i)] < strength) {
        f.friend_strength[at(i)] = static_cast<std::uint8_t>(strength);
        f.friends_changed = 1;
      }
      return;
    }
  }
  ENGINE_CHECK(f.friend_list_count + 1 < FRIEND_CAPACITY);
  ++f.friend_list_count;
  f.friend_unit[at(f.friend_list_count)] = static_cast<std::int16_t>(unit);
  f.friend_strength[at(f.friend_list_count)] = static_cast<std::uint8_t>(strength);
  f.friends_changed = 1;
}

void GoEngine::follow_friend_links(int unit, int strength) {
  const auto& list = area_maps.unit_proximity_list;
  const int start = friend_sets.proximity_start[at(unit)];
  if (start < 0) return;
  for (int i = start; list[at(i)] != 0; i += 2) {
    // Strength fades along a chain: a link of 80 from a friend held at 50 gives 40. The division
    // rounds down, and a product of 0 still puts the unit on the list.
    keep_stronger_friend(list[at(i)], list[at(i + 1)] * strength / 100);
  }
}

void GoEngine::sort_friends() {
  auto& f = friend_sets;
  if (f.friend_list_count < 3) return;
  for (bool swapped = true; swapped;) {
    swapped = false;
    // Starts at 2 because entry 1 is the unit itself at strength 100 and must stay first. Only
    // strictly weaker entries are swapped, so ties cannot keep the loop going.
    for (int i = 2; i < f.friend_list_count; ++i) {
      if (f.friend_strength[at(i)] < f.friend_strength[at(i + 1)]) {
        std::swap(f.friend_strength[at(i)], f.friend_strength[at(i + 1)]);
        std::swap(f.friend_unit[at(i)], f.friend_unit[at(i + 1)]);
        swapped = true;
      }
    }
  }
}

void GoEngine::collect_friends(int unit) {
  auto& f = friend_sets;
  // A matching age means the friends were collected since the proximity list was last indexed, so
  // index_proximity_list must run after that list changes.
  if (f.friend_cache_age[at(unit)] == f.friend_cache_now) {
    f.friend_list_count = f.friend_cache_count[at(unit)];
    for (int i = 1; i <= f.friend_list_count; ++i) {
      const auto& cached = f.friend_cache[at(f.friend_cache_first[at(unit)] + i - 1)];
      f.friend_unit[at(i)] = cached.unit;
      f.friend_strength[at(i)] = cached.strength;
    }
    f.friends_changed = 0;
    // Leaves the cursor one past the end, where the full search below would leave it, so both
    // paths end in the same state.
    f.friend_cursor = static_cast<std::int16_t>(f.friend_list_count + 1);
    return;
  }
  f.friend_list_count = 1;
  f.friend_unit[1] = static_cast<std::int16_t>(unit);
  f.friend_strength[1] = 100;
  // Friends added during a pass are visited in that pass, but one that gains strength after its
  // turn needs another. If unit 2 is reached at 40 and later through unit 3, held at 90 with a
  // link of 80, it rises to 72, and its own friends must be followed again.
  do {
    f.friends_changed = 0;
    for (f.friend_cursor = 1; f.friend_cursor <= f.friend_list_count; ++f.friend_cursor) {
      follow_friend_links(f.friend_unit[at(f.friend_cursor)], f.friend_strength[at(f.friend_cursor)]);
    }
  } while (f.friends_changed != 0);
  sort_friends();
  // Stored after the sort, so a cached list comes back in falling order. Callers may blank entries
  // of the working list without harming this copy.
  f.friend_cache_age[at(unit)] = f.friend_cache_now;
  f.friend_cache_first[at(unit)] = static_cast<std::int32_t>(f.friend_cache.size());
  f.friend_cache_count[at(unit)] = f.friend_list_count;
  for (int i = 1; i <= f.friend_list_count; ++i)
    f.friend_cache.push_back({f.friend_unit[at(i)], f.friend_strength[at(i)]});
}

void GoEngine::rate_life_with_friends(int unit, int /*own_life*/) {
  auto& f = friend_sets;
  auto& e = evaluation_state;
  collect_friends(unit);
  f.base_count = f.friend_list_count;
  for (int i = 1; i <= f.base_count; ++i) {
    // The list is copied because combine_friend_sets collects the friends of other units into the
    // same friend_unit and friend_strength arrays.
    f.base_unit[at(i)] = f.friend_unit[at(i)];
    f.base_strength[at(i)] = f.friend_strength[at(i)];
  }
  clear_claim_row(f.summed_row);
  // Round k rates the k strongest friends together. The list falls in strength, so s belongs to
  // the weakest member so far and scales the result: a life of 90 at strength 60 counts as 54.
  for (int k = 1; k <= f.base_count; ++k) {
    const int s = f.base_strength[at(k)];
    add_claim_row(f.base_unit[at(k)], f.summed_row);
    const LifePercents life = compute_life_percents(f.summed_row);
    int own = life.own * s / 100;
    int all = life.all * s / 100;
    f.base_life_own = static_cast<std::int16_t>(own);
    f.base_life_all = static_cast<std::int16_t>(all);
    // Must come before combine_friend_sets, whose own ratings overwrite claimed_value_sum.
    f.unit_claimed_value_sum[at(unit)] = std::max(f.unit_claimed_value_sum[at(unit)], f.claimed_value_sum);
    // At an own life of 100, own equals s and the costly search for further friends is skipped.
    if (own < s) {
      combine_friend_sets(k, s);
      all = std::max<int>(all, f.best_candidate_all);
      // Own life gains only from the second set, at half value. Two sets with different labels at
      // 80 and 70 give 35, while a single set gives 0.
      own = std::max(own, f.second_set_own * 50 / 100);
    }
    // Keeping the larger value means that no round, and no value already stored for the unit, is
    // lowered.
    e.unit_life_all[at(unit)] = static_cast<std::uint8_t>(std::max<int>(e.unit_life_all[at(unit)], all));
    e.unit_life_own[at(unit)] = static_cast<std::uint8_t>(std::max<int>(e.unit_life_own[at(unit)], own));
  }
}

void GoEngine::relabel_friend_set(int old_label, int new_label) {
  auto& f = friend_sets;
  for (int i = 1; i <= f.candidate_count; ++i) {
    if (f.candidate_unit[at(i)] > 0 && f.candidate_label[at(i)] == old_label) {
      f.candidate_label[at(i)] = static_cast<std::int16_t>(new_label);
    }
  }
}

void GoEngine::merge_friend_set_labels(int unit, int label) {
  auto& f = friend_sets;
  for (int j = 1; j <= f.candidate_count; ++j) {
    if (f.candidate_unit[at(j)] == unit && f.candidate_label[at(j)] != label) {
      // The old label is passed by value, so relabelling may overwrite the very entry it came
      // from. If unit 7 stands in sets 1 and 3, the whole of set 3 becomes set 1.
      relabel_friend_set(f.candidate_label[at(j)], label);
    }
  }
}

void GoEngine::merge_duplicate_entries(int unit, int index, int strength) {
  auto& f = friend_sets;
  int best = strength;
  // Looking only to the right is enough, since an earlier entry for the unit would already have
  // blanked this one. The first entry survives with the greatest strength; labels must be merged
  // beforehand, because the blanked entries take no further part.
  for (int j = index + 1; j <= f.candidate_count; ++j) {
    if (f.candidate_unit[at(j)] != unit) continue;
    best = std::max<int>(best, f.candidate_strength[at(j)]);
    f.candidate_unit[at(j)] = -1;
  }
  f.candidate_strength[at(index)] = static_cast<std::int16_t>(best);
}

void GoEngine::drop_friend(int unit) {
  auto& f = friend_sets;
  for (int j = 1; j <= f.candidate_count; ++j) {
    // Entries are blanked rather than removed, so indexes and labels of the others stay as they
    // are.
    if (f.candidate_unit[at(j)] == unit) f.candidate_unit[at(j)] = -1;
  }
}

void GoEngine::remove_friend_members(int k) {
  auto& f = friend_sets;
  for (int i = 1; i <= f.friend_list_count; ++i) {
    for (int b = 1; b <= k; ++b) {
      // The first k base units are already in summed_row; leaving them in this list would add
      // their claims twice.
      if (f.friend_unit[at(i)] == f.base_unit[at(b)]) f.friend_unit[at(i)] = -1;
    }
  }
}

void GoEngine::combine_friend_sets(int k, int strength) {
  auto& f = friend_sets;
  const auto& l = unit_links;
  // Reset before the early return, so that a base set without links reports 0 to the caller
  // instead of the previous round's values.
  f.best_candidate_all = f.best_candidate_own = f.second_set_own = 0;
  f.candidate_count = 0;
  bool any = false;
  auto append = [&](int unit, int link_strength, int label) {
    ENGINE_CHECK(f.candidate_count + 1 < CANDIDATE_CAPACITY);
    ++f.candidate_count;
    f.candidate_unit[at(f.candidate_count)] = static_cast<std::int16_t>(unit);
    f.candidate_strength[at(f.candidate_count)] = static_cast<std::int16_t>(link_strength);
    f.candidate_label[at(f.candidate_count)] = static_cast<std::int16_t>(label);
  };
  for (int b = 1; b <= k; ++b) {
    for (int i = find_link_list_copy(f.base_unit[at(b)]) + 1; l.link_unit[at(i)] != -1; ++i) {
      // The label field holds the link class for now; the labelling loop below replaces it.
      append(l.link_unit[at(i)], l.link_strength[at(i)], l.link_class[at(i)]);
      any = true;
    }
    // Separates the links of one base unit from those of the next, so equal classes in two lists
    // do not run together.
    append(-1, 0, 0);
  }
  append(-2, 0, 0);
  // The mark stays in the array just past the count, where the labelling loop reads entry i + 1
  // for the last entry.
  --f.candidate_count;  // the end mark is not an entry
  if (!any) return;

  // Links of one base unit that share a class share a label; no label spans two lists.
  int label = 1;
  for (int i = 1; i <= f.candidate_count; ++i) {
    if (f.candidate_unit[at(i)] < 0) continue;
    const int cls = f.candidate_label[at(i)];
    f.candidate_label[at(i)] = static_cast<std::int16_t>(label);
    // Entry i + 1 still holds its class, because labels are written from left to right. Classes 4,
    // 4, 9 followed by a separator become labels 1, 1, 2, and the next list starts with 3.
    if (f.candidate_unit[at(i + 1)] < 0 || f.candidate_label[at(i + 1)] != cls) ++label;
  }
  // Sets joined by a common unit merge.
  for (int i = 1; i <= f.candidate_count; ++i) {
    if (f.candidate_unit[at(i)] > 0) merge_friend_set_labels(f.candidate_unit[at(i)], f.candidate_label[at(i)]);
  }
  for (int i = 1; i <= f.candidate_count; ++i) {
    if (f.candidate_unit[at(i)] > 0) merge_duplicate_entries(f.candidate_unit[at(i)], i, f.candidate_strength[at(i)]);
  }
  // The base units go only after the merging, so two sets that both link to the same base unit
  // have already become one.
  for (int b = 1; b <= k; ++b) drop_friend(f.base_unit[at(b)]);

  for (int j = 1; j <= f.candidate_count; ++j) {
    if (f.candidate_unit[at(j)] > 0)
      rate_friend_set(f.candidate_unit[at(j)], f.candidate_strength[at(j)], strength, j, k);
  }
  int best_label = 0;
  for (int j = 1; j <= f.candidate_count; ++j) {
    if (f.candidate_unit[at(j)] <= 0) continue;
    f.best_candidate_all = std::max(f.best_candidate_all, f.candidate_all[at(j)]);
    // The test for label 0 lets the first live entry set a label even if its own life is 0. On a
    // tie the earlier entry stays the best.
    if (best_label == 0 || f.candidate_own[at(j)] > f.best_candidate_own) {
      f.best_candidate_own = f.candidate_own[at(j)];
      best_label = f.candidate_label[at(j)];
    }
  }
  // Needs a loop of its own, as the best label is known only when all entries have been compared.
  for (int j = 1; j <= f.candidate_count; ++j) {
    if (f.candidate_unit[at(j)] > 0 && f.candidate_label[at(j)] != best_label) {
      f.second_set_own = std::max(f.second_set_own, f.candidate_own[at(j)]);
    }
  }
}

void GoEngine::rate_friend_set(int unit, int link_strength, int base_strength, int index, int k) {
  auto& f = friend_sets;
  collect_friends(unit);
  remove_friend_members(k);
  // Works on a copy, because summed_row is the common start for every candidate and for the
  // caller's next round.
  copy_claim_row(f.candidate_row, f.summed_row);
  // Starting from the base set's life means that a candidate never rates below the base set alone.
  f.candidate_all_acc = f.base_life_all;
  f.candidate_own_acc = f.base_life_own;
  // Strengths multiply along the path: a link of 80 from a base at 50 gives 40, and a friend at 90
  // beyond it weighs 36.
  const int t = link_strength * base_strength / 100;
  for (int i = 1; i <= f.friend_list_count; ++i) {
    // A blanked member adds no claims. Its step is still rated, but with the same row and no
    // greater weight, so it cannot raise the result.
    if (f.friend_unit[at(i)] > 0) add_claim_row(f.friend_unit[at(i)], f.candidate_row);
    const int w = f.friend_strength[at(i)] * t / 100;
    const LifePercents life = compute_life_percents(f.candidate_row);
    f.candidate_all_acc = std::max<std::int16_t>(f.candidate_all_acc, static_cast<std::int16_t>(life.all * w / 100));
    f.candidate_own_acc = std::max<std::int16_t>(f.candidate_own_acc, static_cast<std::int16_t>(life.own * w / 100));
    // The sum is credited to the candidate unit, although the row also holds the claims of the
    // base set.
    f.unit_claimed_value_sum[at(unit)] = std::max(f.unit_claimed_value_sum[at(unit)], f.claimed_value_sum);
  }
  f.candidate_all[at(index)] = f.candidate_all_acc;
  f.candidate_own[at(index)] = f.candidate_own_acc;
}

std::int16_t GoEngine::find_link_list_copy(int unit) const { return find_link_list(unit); }

void GoEngine::spread_life_along_links() {
  auto& f = friend_sets;
  auto& e = evaluation_state;
  const auto& l = unit_links;
  const int n = unit_table.unit_count;
  // New values gather in a separate array while unit_life_all stays unchanged. Life therefore
  // spreads one link per call, and the order of the units makes no difference.
  for (int u = 1; u <= n; ++u) f.spread_life[at(u)] = e.unit_life_all[at(u)];
  for (int u = 1; u <= n; ++u) {
    for (int i = find_link_list(u) + 1; l.link_unit[at(i)] != -1; ++i) {
      const int v = l.link_unit[at(i)];
      // A link of 80 from a unit with life 90 gives 72, and 65 percent of that rounds down to 46.
      // The neighbour takes it only if it exceeds the value it has.
      const int x = (l.link_strength[at(i)] * e.unit_life_all[at(u)] / 100) * 65 / 100;
      f.spread_life[at(v)] = static_cast<std::uint8_t>(std::max<int>(f.spread_life[at(v)], x));
    }
  }
  for (int u = 1; u <= n; ++u) e.unit_life_all[at(u)] = f.spread_life[at(u)];
}

}  // namespace go
