// Links between units of one colour: empty points that the trial-stone templates of two
// or more units reach become link entries, grouped in classes of links that meet a
// third unit at a common point.
#include <algorithm>

#include "kestovan/engine/go_engine.h"

namespace go {

// Finds units of one colour that meet at empty points and keeps them in one flat array: -1, a
// unit, the units it links to, -1, the next unit and so on, with strengths and classes in parallel
// arrays. Reach maps are built first, because they mark the points where several units meet. Links
// are then inserted point by point while the units met at each point are recorded. Classes come
// last, replayed from that record, since they are first numbered by place in a finished list. The
// unit table must be filled beforehand.
void GoEngine::build_unit_links() {
  auto& b = board_state;
  b.strength_map.fill_points(0);
  reach_scratch.unit_reach_map.fill_points(0);
  reach_scratch.radiation_weight = 100;
  build_unit_reach_maps();
  link_units_by_regions();
  merge_link_classes();
}

void GoEngine::link_units_by_regions() {
  const auto& b = board_state;
  auto& l = unit_links;
  init_link_lists();
  l.met_record.clear();
  for (int c = BLACK; c <= WHITE; ++c) {
    for (int p = b.first_point; p <= b.last_point; ++p) {
      if (b.board[p] != EMPTY || reach_scratch.unit_reach_map[c][p] != SEVERAL_UNITS) continue;
      // The met list is built afresh for each point, because note_region_unit adds to entries
      // already there.
      l.met_count = 0;
      collect_reaching_units(static_cast<Point>(p), static_cast<Colour>(c));
      link_region_units(static_cast<Point>(p));
      // Each point is recorded as its count followed by unit and strength pairs, so two met units
      // take five entries; merge_link_classes reads them back in this order.
      l.met_record.push_back(l.met_count);
      for (int i = 1; i <= l.met_count; ++i) {
        l.met_record.push_back(l.met_unit[at(i)]);
        l.met_record.push_back(l.met_strength[at(i)]);
      }
    }
  }
}

void GoEngine::merge_link_classes() {
  auto& l = unit_links;
  // Numbering waits until all links are in, since add_unit_link leaves new entries at class -1.
  number_link_chains();
  // The same points as link_units_by_regions, which met the same units there.
  for (std::size_t k = 0; k < l.met_record.size();) {
    l.met_count = l.met_record[k++];
    for (int i = 1; i <= l.met_count; ++i) {
      l.met_unit[at(i)] = l.met_record[k++];
      l.met_strength[at(i)] = l.met_record[k++];
    }
    merge_region_classes();
  }
  // Order each list's links by class, keeping list order within a class.
  for (int u = 1; u <= unit_table.unit_count; ++u) {
    const int first = find_link_list(u) + 1;
    int last = first;
    while (l.link_unit[at(last)] != -1) ++last;
    --last;
    // A unit without links has last one below first, so lists of zero or one link are skipped.
    if (last - first < 1) continue;
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (int i = first; i < last; ++i) {
        // Only a strictly greater class is swapped, which keeps equal classes in list order and
        // lets the loop end.
        if (l.link_class[at(i)] > l.link_class[at(i + 1)]) {
          std::swap(l.link_unit[at(i)], l.link_unit[at(i + 1)]);
          std::swap(l.link_strength[at(i)], l.link_strength[at(i + 1)]);
          std::swap(l.link_class[at(i)], l.link_class[at(i + 1)]);
          swapped = true;
        }
      }
    }
  }
}

// Lays out an empty list for each unit. Two units give -1, 1, -1, 2, -1 with heads at 1 and 3.
// link_count is 4 here: it is the index of the closing -1, not the number of links.
void GoEngine::init_link_lists() {
  auto& l = unit_links;
  const int n = unit_table.unit_count;
  ENGINE_CHECK(2 * n + 1 <= LINK_ENTRY_CAPACITY);
  l.link_count = static_cast<std::int16_t>(2 * n);
  for (int u = 1; u <= n; ++u) {
    l.link_unit[at(2 * u - 2)] = -1;
    l.link_unit[at(2 * u - 1)] = static_cast<std::int16_t>(u);
  }
  l.link_unit[at(2 * n)] = -1;
  l.list_count = static_cast<std::int16_t>(n);
  for (int u = 1; u <= n; ++u) l.list_start[at(u)] = static_cast<std::int16_t>(2 * u - 1);
  for (int i = 0; i <= l.link_count; ++i) {
    l.link_strength[at(i)] = 0;
    l.link_class[at(i)] = -1;
  }
}

// Gives each link its own class, counting from 1 again in every list. Entries -1, 1, 2, 3, -1 get
// classes -1, -1, 1, 2, -1; the head is recognised by the -1 before it.
void GoEngine::number_link_chains() {
  auto& l = unit_links;
  std::int16_t count = 0;
  for (int i = 1; i <= l.link_count; ++i) {
    if (l.link_unit[at(i)] == -1 || l.link_unit[at(i - 1)] == -1) {
      l.link_class[at(i)] = -1;
      count = 0;
    } else {
      l.link_class[at(i)] = ++count;
    }
  }
}

// Returns the index of the unit's own entry; its links start one later. The index goes stale when
// a link is inserted into an earlier list.
std::int16_t GoEngine::find_link_list(int unit) const {
  const auto& l = unit_links;
  ENGINE_CHECK(unit >= 1 && unit <= l.list_count);
  return l.list_start[at(unit)];
}

// Adds one stone's strength to its unit's total for the current point, capped at 100: 70 and then
// 60 give 100. A strength of 0 does not make the unit count as met.
void GoEngine::note_region_unit(Point stone, std::int16_t strength) {
  auto& l = unit_links;
  if (strength == 0) return;
  l.noted_unit = static_cast<std::int16_t>(board_state.unit_of_point[stone]);
  for (int i = 1; i <= l.met_count; ++i) {
    if (l.met_unit[at(i)] == l.noted_unit) {
      l.met_strength[at(i)] = static_cast<std::int16_t>(std::min(100, l.met_strength[at(i)] + strength));
      return;
    }
  }
  ENGINE_CHECK(l.met_count < MET_UNIT_CAPACITY);
  ++l.met_count;
  l.met_unit[at(l.met_count)] = l.noted_unit;
  l.met_strength[at(l.met_count)] = strength;
}

// Adds every pair in both directions, so each unit lists the other. Strengths multiply as
// percentages: 80 and 60 give 48. Small products can round down to 0, and the link is still added.
void GoEngine::link_region_units(Point) {
  const auto& l = unit_links;
  for (int i = 1; i <= l.met_count; ++i) {
    for (int j = 1; j <= l.met_count; ++j) {
      if (i == j) continue;
      add_unit_link(l.met_unit[at(i)], l.met_unit[at(j)],
                    static_cast<std::int16_t>(l.met_strength[at(i)] * l.met_strength[at(j)] / 100));
    }
  }
}

// Keeps one entry per linked unit with the strongest value seen at any point; a new link goes at
// the end of the list.
void GoEngine::add_unit_link(int unit, int other, std::int16_t strength) {
  auto& l = unit_links;
  int i = find_link_list(unit) + 1;
  for (; l.link_unit[at(i)] != -1; ++i) {
    if (l.link_unit[at(i)] == other) {
      l.link_strength[at(i)] = std::max(l.link_strength[at(i)], strength);
      return;
    }
  }
  // Here i is the index of the list's closing -1, which moves up one and still ends the list.
  open_link_slot(i);
  l.link_unit[at(i)] = static_cast<std::int16_t>(other);
  l.link_strength[at(i)] = strength;
  l.link_class[at(i)] = -1;
}

void GoEngine::open_link_slot(int index) {
  auto& l = unit_links;
  ENGINE_CHECK(l.link_count + 1 < LINK_ENTRY_CAPACITY);
  // Copying from the top down keeps entries from being overwritten before they have moved.
  for (int i = l.link_count; i >= index; --i) {
    l.link_unit[at(i + 1)] = l.link_unit[at(i)];
    l.link_strength[at(i + 1)] = l.link_strength[at(i)];
    l.link_class[at(i + 1)] = l.link_class[at(i)];
  }
  ++l.link_count;
  // The lists after the opened slot move up one; they are in unit order.
  for (int u = l.list_count; u >= 1 && l.list_start[at(u)] >= index; --u) ++l.list_start[at(u)];
}

void GoEngine::merge_region_classes() {
  auto& l = unit_links;
  // With two units met, each has only one link at this point, so there is nothing to merge.
  if (l.met_count < 3) return;
  for (int i = 1; i <= l.met_count; ++i) {
    l.merge_count = 0;
    for (int j = 1; j <= l.met_count; ++j) {
      if (i == j) continue;
      note_common_link(l.met_unit[at(i)], l.met_unit[at(j)],
                       static_cast<std::int16_t>(l.met_strength[at(i)] * l.met_strength[at(j)] / 100));
    }
    if (l.merge_count > 1) merge_classes_of_unit(l.met_unit[at(i)]);
  }
}

// Notes the other unit for merging only if the product is above 0 and the link is in the list.
void GoEngine::note_common_link(int unit, int other, std::int16_t strength) {
  auto& l = unit_links;
  if (strength <= 0) return;
  for (int i = find_link_list(unit) + 1; l.link_unit[at(i)] != -1; ++i) {
    if (l.link_unit[at(i)] == other) {
      ENGINE_CHECK(l.merge_count < MET_UNIT_CAPACITY);
      l.merge_list[at(++l.merge_count)] = static_cast<std::int16_t>(other);
      return;
    }
  }
}

// Puts all noted links into the class of the first one. If they have classes 2 and 3, class 3
// becomes 2 throughout this list, including links merged into 3 at earlier points.
void GoEngine::merge_classes_of_unit(int unit) {
  auto& l = unit_links;
  const int head = find_link_list(unit);
  auto class_of = [&](int other) -> std::int16_t {
    for (int i = head + 1; l.link_unit[at(i)] != -1; ++i) {
      if (l.link_unit[at(i)] == other) return l.link_class[at(i)];
    }
    return -1;
  };
  const std::int16_t c = class_of(l.merge_list[1]);
  for (int k = 2; k <= l.merge_count; ++k) {
    // Looked up anew on each turn, because an earlier relabelling may already have changed this
    // link's class.
    const std::int16_t cv = class_of(l.merge_list[at(k)]);
    if (cv != c) relabel_class(cv, c, head);
  }
}

// Stays within one list, because class numbers are local to it and the same number in another list
// is unrelated.
void GoEngine::relabel_class(std::int16_t old_class, std::int16_t new_class, int head_index) {
  auto& l = unit_links;
  for (int i = head_index + 1; l.link_unit[at(i)] != -1; ++i) {
    if (l.link_class[at(i)] == old_class) l.link_class[at(i)] = new_class;
  }
}

}  // namespace go
