// Records of the evaluation's second half: the regions of eye and area space with the
// units' claims on them, the friend sets of the life rating, and the capture races.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kestovan/engine/analysis_records.h"
#include "kestovan/engine/capacity.h"
#include "kestovan/engine/point_map.h"

namespace go {

// Regions are numbered from 1: eye regions of black, of white, then area regions of
// black and of white. The spaces lie on empty points only and the regions of one colour
// and kind are disjoint, so there are at most four per empty point.
inline constexpr int REGION_CAPACITY = 4 * MAX_BOARD_STONES + 1;

// A unit claims a region of its own colour at most once. With s stones and e empty
// points (s + e <= 361) a colour's units number at most s and its regions at most 2e.
constexpr int most_claims() {
  int best = 0;
  for (int s = 0; s <= MAX_BOARD_STONES; ++s) {
    const int pairs = s * 2 * (MAX_BOARD_STONES - s);
    if (pairs > best) best = pairs;
  }
  return best;
}
inline constexpr int CLAIM_CAPACITY = most_claims() + 1;

// Adds to a 16-bit cell without passing 32767: claim sums of a large group on a big
// region exceed 16 bits, and are only ever compared with levels of 100 or less.
inline std::int16_t saturating_add(std::int16_t cell, int value) {
  const int sum = cell + value;
  return static_cast<std::int16_t>(sum > 32767 ? 32767 : (sum < -32768 ? -32768 : sum));
}

// One claim row per unit: a cell per region, 0..region_count used.
using ClaimRow = std::array<std::int16_t, REGION_CAPACITY>;

// The claim a unit's reach makes on whatever region holds point: the reach is the same
// in every pass of an evaluation, only the regions change. Claims only add and saturate,
// so a unit's claims on one point are summed into one, in the place of its first.
struct ReachClaim {
  std::int16_t point;
  std::int16_t value;
  std::uint8_t eye_kind;  // 1: on the eye region, 0: on the area region
};

struct RegionClaims {
  std::array<std::int16_t, 5> cap_list{};  // entries 1..4
  // Zero between units: extend_unit_reach clears each cell it sets.
  PointMap<std::uint8_t> reach_step_map{};
  // The points the current unit's reach has touched, each once, and the points its one
  // step of growth adds (entries 0 .. count - 1).
  std::array<std::int16_t, BOARD_POINTS> reached_points{};
  std::int16_t reached_count = 0;
  std::array<std::int16_t, BOARD_POINTS> stepped_points{};
  std::int16_t stepped_count = 0;
  std::array<std::int16_t, REGION_CAPACITY> region_size{};
  std::array<std::int16_t, REGION_CAPACITY> region_value{};  // region 0 stays 0
  std::int16_t first_white_area_region = 0;
  // Claims 1 .. claim_count_next - 1: region, unit and summed percentage.
  std::array<std::int16_t, CLAIM_CAPACITY> claim_region{};
  std::array<std::int16_t, CLAIM_CAPACITY> claim_unit{};
  std::int32_t claim_count_next = 1;
  std::array<std::int16_t, CLAIM_CAPACITY> claim_value{};
  std::int32_t claim_start = 1;
  // Row u, column r: unit u's claim on region r. Rows 1..unit_count and columns
  // 0..region_count are cleared and filled in each pass; nothing reads beyond them.
  std::array<ClaimRow, UNIT_CAPACITY> claim_matrix{};
  std::int16_t eye_region_count = 0;
  std::int16_t region_count = 0;
  // The claim of the unit being processed on each region, 0 for none; reset per unit.
  std::array<std::int32_t, REGION_CAPACITY> claim_of_region{};
  // The claims of every unit's reach in the order they are made; unit u's are entries
  // unit_reach_first[u] .. unit_reach_end[u] - 1.
  std::vector<ReachClaim> reach_claims;
  // Where the current unit's claim of each kind on each point sits in reach_claims; an
  // entry is only good if it lies in the unit's part and names that point and kind.
  std::array<std::array<std::int32_t, BOARD_POINTS>, 2> reach_claim_index{};
  // The unit being recorded: its first entry, its colour, and whether claims on points
  // no pass's space can hold are left out.
  std::int32_t open_unit_first = 0;
  std::uint8_t open_unit_colour = 0;
  bool open_unit_spaces_only = false;
  // Per colour (index colour - 1), the points of the eye regions of at most four points,
  // the only ones small enough for a cap on touching regions.
  std::array<std::array<std::int16_t, BOARD_POINTS>, 2> small_eye_points{};
  std::array<std::int16_t, 2> small_eye_point_count{};
  std::array<std::int32_t, UNIT_CAPACITY> unit_reach_first{};
  std::array<std::int32_t, UNIT_CAPACITY> unit_reach_end{};
};

// The friend closure holds units of one colour; the candidate list the link entries of
// the base set with a separator each and an end mark, so it never outgrows the links.
inline constexpr int FRIEND_CAPACITY = UNIT_CAPACITY;
inline constexpr int CANDIDATE_CAPACITY = LINK_ENTRY_CAPACITY + 2;

struct FriendSets {
  std::int16_t candidate_count = 0;
  std::int16_t friend_list_count = 0;
  std::int16_t second_set_own = 0;
  std::array<std::int16_t, CANDIDATE_CAPACITY> candidate_label{};  // from 1
  std::array<std::int16_t, UNIT_CAPACITY> unit_claimed_value_sum{};
  std::int16_t friend_cursor = 0;
  std::int16_t base_life_all = 0;
  std::int16_t base_life_own = 0;
  std::array<std::int16_t, CANDIDATE_CAPACITY> candidate_strength{};  // from 1
  std::array<std::int16_t, FRIEND_CAPACITY> friend_unit{};            // from 1; -1 removed
  std::array<std::int16_t, FRIEND_CAPACITY> base_unit{};              // from 1
  ClaimRow candidate_row{};
  std::int16_t claimed_value_sum = 0;
  std::int16_t candidate_all_acc = 0;
  std::int16_t candidate_own_acc = 0;
  std::array<std::int16_t, CANDIDATE_CAPACITY> candidate_all{};  // from 1
  std::array<std::int16_t, CANDIDATE_CAPACITY> candidate_own{};  // from 1
  std::int16_t friends_changed = 0;
  std::array<std::uint8_t, UNIT_CAPACITY> spread_life{};
  std::array<std::uint8_t, FRIEND_CAPACITY> friend_strength{};  // from 1
  std::int16_t best_candidate_all = 0;
  std::int16_t best_candidate_own = 0;
  ClaimRow summed_row{};
  // -1 separates the lists of different base units and marks removed entries; -2 ends.
  std::array<std::int16_t, CANDIDATE_CAPACITY> candidate_unit{};  // from 1
  std::array<std::uint8_t, FRIEND_CAPACITY> base_strength{};      // from 1
  std::int16_t base_count = 0;
  // Where each unit's pairs start in the unit proximity list, -1 for none.
  std::array<std::int16_t, UNIT_CAPACITY> proximity_start{};
  // The friends collect_friends found for each unit since the proximity list was last
  // indexed (every pass asks again): unit u's are the entries from friend_cache_first[u]
  // on, if friend_cache_age[u] is friend_cache_now.
  struct CachedFriend {
    std::int16_t unit;
    std::uint8_t strength;
  };
  std::vector<CachedFriend> friend_cache;
  std::array<std::int32_t, UNIT_CAPACITY> friend_cache_first{};
  std::array<std::int16_t, UNIT_CAPACITY> friend_cache_count{};
  std::array<std::uint32_t, UNIT_CAPACITY> friend_cache_age{};
  std::uint32_t friend_cache_now = 1;
};

// Race liberties of an eye of 0..7 points; a larger eye counts 99.
inline constexpr std::array<std::int16_t, 8> BIG_EYE_LIBERTIES = {0, 1, 2, 3, 5, 8, 12, 17};

// Race win percentages by row m (<= 2, 3, 4, >= 5) and column d (<= -2 .. >= 3).
using RaceTable = std::array<std::array<std::int16_t, 6>, 4>;
// The unit's opponent moves first.
inline constexpr RaceTable RACE_WIN_OPPONENT_FIRST = {{
    {0, 2, 5, 80, 98, 100},
    {0, 5, 10, 70, 95, 100},
    {0, 5, 12, 65, 90, 100},
    {0, 10, 20, 60, 85, 100},
}};
// The unit moves first.
inline constexpr RaceTable RACE_WIN_OWN_FIRST = {{
    {0, 5, 85, 98, 99, 100},
    {0, 10, 70, 95, 98, 100},
    {0, 15, 65, 90, 95, 100},
    {0, 20, 60, 80, 90, 100},
}};

inline int race_table_value(const RaceTable& table, int m, int d) {
  const int row = m <= 2 ? 0 : (m >= 5 ? 3 : m - 2);
  const int column = d <= -2 ? 0 : (d >= 3 ? 5 : d + 2);
  return table[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// Two entries per unit, at most eight enemies per stone (four diagonal, four in line),
// and the closing -1.
inline constexpr int ENEMY_LIST_CAPACITY = 2 * UNIT_CAPACITY + 8 * MAX_BOARD_STONES + 1;

struct RaceLiberties {
  std::array<std::int16_t, 8> big_eye_liberties = BIG_EYE_LIBERTIES;
  std::int16_t second_liberty_scratch = 0;
  std::int16_t enemy_list_start = 0;
  std::int16_t eye_liberty_count = 0;
  std::array<std::int16_t, UNIT_CAPACITY> race_liberties{};
  std::array<std::int16_t, ENEMY_LIST_CAPACITY> enemy_neighbour_list{};
  std::array<std::int16_t, UNIT_CAPACITY> best_second_liberties{};
  std::int16_t dead_enemy_stones = 0;
  std::int16_t weak_enemy_scratch = 0;
  std::array<std::int16_t, UNIT_CAPACITY> largest_weak_enemy{};
  std::int16_t safe_liberty_count = 0;
  std::int16_t outside_liberty_count = 0;
  std::int16_t enemy_list_fill = 0;
  std::int16_t race_liberty_total = 0;
};

// Working storage of the race rating, kept for the program's lifetime.
struct RaceWork {
  std::array<std::uint8_t, UNIT_CAPACITY> unit_life_own_copy{};
  std::array<std::uint8_t, UNIT_CAPACITY> unit_life_all_copy{};
  // 1 on every point of a unit whose life values the last pass's races changed.
  PointMap<std::uint8_t> race_changed_marks{};
};

// Scratch of the region valuation, kept with the liberty lists in the original layout.
inline constexpr int REGION_QUEUE_CAPACITY = 370;
inline constexpr std::array<std::int16_t, 8> REGION_SIZE_BLEND = {0, 20, 25, 40, 45, 50, 60, 70};

// Area regions are a function of the area space and the board's lines alone, and a
// colour's area space often repeats from pass to pass: the regions found in a space are
// kept with a copy of it (its points first_point..last_point on a board of board_size).
struct AreaRegionShape {
  std::int32_t first_point;  // into KnownAreaRegions::points
  std::int16_t size;
  bool square;  // four points, each with two neighbours in the region
};
struct KnownAreaRegions {
  int board_size = 0;
  std::vector<std::uint8_t> space;
  std::vector<std::int16_t> points;
  std::vector<AreaRegionShape> regions;
};
inline constexpr int KNOWN_AREA_SPACES = 4;  // per colour

// What an eye region's value comes from before the pass weights blend it.
struct EyeRegionShape {
  int size = 0;
  int shape_value = 0;      // from the size and the neighbour counts
  bool flagged = false;     // a shape the opponent can reduce
  bool wide_point = false;  // a point with four empty neighbours
};
// Eye regions also depend on the stones and the approach points: those are kept too.
struct KnownEyeRegions {
  int board_size = 0;
  std::vector<std::uint8_t> space;
  std::vector<std::uint8_t> board;
  std::vector<std::uint8_t> approach;
  std::vector<std::int16_t> points;
  std::vector<std::int32_t> first_points;  // into points, one per region
  std::vector<EyeRegionShape> regions;
};
inline constexpr int KNOWN_EYE_SPACES = 4;  // per colour

struct RegionScratch {
  std::int16_t region_queue_last = 0;
  std::array<std::int16_t, REGION_QUEUE_CAPACITY> region_open_count{};
  std::array<std::int16_t, 5> open_neighbour_histogram{};
  std::array<std::int16_t, 5> space_neighbour_histogram{};
  std::array<std::int16_t, 8> region_size_blend = REGION_SIZE_BLEND;
  // Per colour (index colour - 1); the next entry to replace goes round.
  std::array<std::array<KnownAreaRegions, KNOWN_AREA_SPACES>, 2> known_area_regions{};
  std::array<int, 2> next_known_area = {0, 0};
  std::array<std::array<KnownEyeRegions, KNOWN_EYE_SPACES>, 2> known_eye_regions{};
  std::array<int, 2> next_known_eye = {0, 0};
  EyeRegionShape last_eye_shape;  // of the region value_eye_region filled last
};

// Eye thresholds and weights of the five pass kinds (index = kind).
struct PassKind {
  std::uint8_t black_threshold;
  std::uint8_t white_threshold;
  std::int16_t pass_weight;
  std::int16_t black_own_weight;
  std::int16_t white_all_weight;
};
inline constexpr std::array<PassKind, 6> PASS_KINDS = {{
    {0, 0, 0, 0, 0},
    {80, 100, 100, 25, 20},
    {100, 80, 60, 20, 30},
    {60, 100, 30, 25, 20},
    {40, 100, 10, 30, 20},
    {100, 40, 100, 0, 10},
}};

}  // namespace go
