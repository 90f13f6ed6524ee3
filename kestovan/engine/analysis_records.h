// Records of the position analysis: link templates, the diagonal-link scratch, units of
// strings, the links between units, the radiation and area maps, the strength-map walk
// and the eye tables.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kestovan/engine/capacity.h"
#include "kestovan/engine/point_map.h"

namespace go {

// Cells of one 7x7 link-template window, addressed by (dx + 3) + 7 * (dy + 3).
inline constexpr int TEMPLATE_CELLS = 49;
inline constexpr int TEMPLATE_AREA_CAPACITY = 2 * MAX_BOARD_STONES * TEMPLATE_CELLS;

// Row: the rated stone's liberties capped at 6; column: the partner's, capped at 6.
inline constexpr std::array<std::array<std::int16_t, 7>, 7> LINK_SCALE = {{
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 50, 70, 80, 90},
    {0, 0, 0, 70, 100, 100, 100},
    {0, 0, 0, 80, 100, 100, 100},
    {0, 0, 0, 90, 100, 100, 100},
}};

// Step tables (16 thresholds, then 16 values) of the two-space jump and the large
// knight's move, read with look_up_step_table.
// clang-format off
inline constexpr std::array<std::int16_t, 32> STEP_TABLE_A = {
    0, 5, 8, 10, 12, 14, 16, 17, 18, 19, 20, 21, 22, 23, 26, 32767,
    0, 0, 10, 20, 30, 40, 45, 50, 58, 65, 80, 90, 95, 100, 100, 100};
// clang-format on
// clang-format off
inline constexpr std::array<std::int16_t, 32> STEP_TABLE_B = {
    0, 5, 10, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 30, 32767,
    0, 0, 9, 15, 30, 50, 65, 75, 80, 85, 90, 93, 95, 97, 98, 100};
// clang-format on

// Second-line jump support: row = supporting sides (2, 1, 0), column = H - 6.
inline constexpr std::array<std::array<std::int16_t, 3>, 3> JUMP_SUPPORT = {{
    {10, 65, 95},
    {7, 55, 85},
    {5, 35, 60},
}};

struct LinkTemplates {
  std::array<std::array<std::int16_t, 7>, 7> link_scale = LINK_SCALE;
  std::array<std::int16_t, 32> step_table_a = STEP_TABLE_A;
  std::array<std::int16_t, 32> step_table_b = STEP_TABLE_B;
  std::int32_t template_bytes_in_use = 0;
  PointMap<std::int16_t> cut_mark{};
  ColourMaps<std::uint8_t> libs_after_play{};
  std::uint8_t template_opponent = 0;
  std::array<std::uint8_t, TEMPLATE_AREA_CAPACITY> template_area{};
  std::uint8_t template_colour = 0;
  // Start of each colour's and point's window in template_area; -1 off the board.
  ColourMaps<std::int32_t> template_offset{};
  std::int16_t current_stone = 0;
  PointMap<std::uint8_t> dead_neighbour_mark{};
};

// One bit per board point.
using PointBits = std::array<std::uint64_t, (BOARD_POINTS + 63) / 64>;

// One link a stone's rating wrote: the partner and the strength.
struct LinkWrite {
  std::int16_t partner = 0;
  std::int16_t strength = 0;
};

// The links one rating of a stone wrote, in order.
struct LinkRating {
  bool valid = false;
  bool dead_neighbour = false;   // the rating set the stone's dead_neighbour_mark
  bool reads_influence = false;  // it read the stone-influence maps (within two lines)
  std::uint8_t write_count = 0;
  std::array<LinkWrite, 48> writes{};
};

// Stone ratings kept from one link pass to the next. A rating that reads nothing
// beyond its stone's 9x9 square (no capture reading, no diagonal-link test) is kept
// until something it could have read changes within that square: a board code, a
// string (its head or liberties), an own-string status or a cut mark; or, for a rating
// that read them, either stone-influence map within two lines. The pass notes those
// as they were at its start and compares.
// What the kept ratings read of each point of a position.
struct LinkCellNotes {
  PointMap<std::uint8_t> board{};
  PointMap<std::int16_t> string_head{};
  PointMap<std::int16_t> string_liberties{};  // of the string on each point
  PointMap<std::uint8_t> string_status_own{};
  PointMap<std::uint8_t> cut{};  // cut mark set
  ColourMaps<std::int16_t> influence{};
};

struct LinkRatingCache {
  std::array<std::array<LinkRating, BOARD_POINTS>, 2> ratings{};  // by colour - 1, point
  bool noted = false;
  std::int16_t board_size = 0;
  LinkCellNotes notes{};  // of the last pass
  // The rating being made, and whether it read beyond its square; whether the stone's
  // own liberties do (a trial stone that captures or joins two strings).
  LinkRating recording{};
  LinkRating outside_pass{};  // a rating made outside the pass, kept nowhere
  bool reads_beyond = false;
  bool stone_reads_beyond = false;
  bool in_pass = false;  // build_link_templates is rating
  // By colour and empty point, the liberties a play there would have as counted from
  // the board around it (-1: it captures or joins two strings), kept like the ratings
  // while nothing within four lines changes; UNKNOWN_LIBERTIES until counted.
  static constexpr std::int16_t UNKNOWN_LIBERTIES = -2;
  ColourMaps<std::int16_t> liberties_after_play{};
  // Ratings made where a stone's square showed what it shows on a reference position,
  // for the positions that show it so again: the trial positions of a search differ
  // from the position searched only around their own stone. The reference is the
  // position of the first pass after the board changed on more than a few points.
  std::array<std::array<LinkRating, BOARD_POINTS>, 2> reference_ratings{};  // by colour - 1, point
  bool reference_noted = false;
  LinkCellNotes reference{};
  // By point, whether the position now differs from the reference within four lines
  // (REFERENCE_SQUARE_DIFFERS: a board code, a string, a status or a cut mark) or
  // within two (REFERENCE_INFLUENCE_DIFFERS: either stone-influence map).
  static constexpr std::uint8_t REFERENCE_SQUARE_DIFFERS = 1;
  static constexpr std::uint8_t REFERENCE_INFLUENCE_DIFFERS = 2;
  PointMap<std::uint8_t> reference_differs{};
};

// Unit numbers are 16-bit; this value marks a point reached by two or more units.
inline constexpr std::uint16_t SEVERAL_UNITS = 0xFFFF;
static_assert(UNIT_CAPACITY < SEVERAL_UNITS);

struct ReachScratch {
  std::int16_t stone_was_there = 0;
  std::int16_t trial_stone_flag = 0;
  std::uint8_t radiation_weight = 0;
  ColourMaps<std::uint16_t> unit_reach_map{};
  std::uint16_t current_unit = 0;
};

// Strings on the board: at most one per stone.
inline constexpr int STRING_CAPACITY = MAX_BOARD_STONES;

// The units of strings. The stones of unit u are
// unit_stones[unit_first_stone[u] .. unit_last_stone[u]].
struct UnitTable {
  std::int16_t black_head_count = 0;
  std::int16_t unit_count = 0;
  std::array<std::int16_t, STRING_CAPACITY + 1> join_queue{};  // 1-based
  std::int16_t black_unit_count = 0;
  std::int16_t join_queue_count = 0;
  std::int16_t unit_string_tally = 0;
  std::array<std::int16_t, MAX_BOARD_STONES + 1> unit_stones{};  // 1-based
  std::array<std::int16_t, UNIT_CAPACITY> unit_last_stone{};
  std::array<std::int16_t, UNIT_CAPACITY> unit_string_count{};
  std::int16_t unit_stone_total = 0;
  std::array<std::int16_t, UNIT_CAPACITY> unit_first_stone{};
  PointMap<std::int16_t> connection_sum{};                       // by string head
  std::array<std::int16_t, STRING_CAPACITY + 1> string_heads{};  // 1-based
  std::int16_t string_head_count = 0;
};

// Units met at one empty point: those with a stone in its 7x7 window.
inline constexpr int MET_UNIT_CAPACITY = TEMPLATE_CELLS - 1;
// Link entries: a head and a separator per unit and one entry per ordered pair of linked
// units. Linked units have stones within six lines of each other and empty points
// between, so real positions stay far below this; the indices are 16-bit.
inline constexpr int LINK_ENTRY_CAPACITY = 32000;

struct UnitLinks {
  std::array<std::int16_t, UNIT_CAPACITY> friend_race_liberties{};
  std::int16_t link_count = 0;
  std::array<std::int16_t, LINK_ENTRY_CAPACITY> link_strength{};
  std::int16_t met_count = 0;
  std::array<std::int16_t, LINK_ENTRY_CAPACITY> link_class{};
  std::array<std::int16_t, MET_UNIT_CAPACITY + 1> merge_list{};  // 1-based
  std::int16_t merge_count = 0;
  std::array<std::int16_t, MET_UNIT_CAPACITY + 1> met_unit{};      // 1-based
  std::array<std::int16_t, MET_UNIT_CAPACITY + 1> met_strength{};  // 1-based
  std::int16_t noted_unit = 0;
  std::array<std::int16_t, LINK_ENTRY_CAPACITY> link_unit{};
  // Where the list of each unit 1..list_count starts (its head entry), kept as entries
  // are inserted.
  std::int16_t list_count = 0;
  std::array<std::int16_t, UNIT_CAPACITY> list_start{};
  // The units met at each point link_units_by_regions visited, in its order, for
  // merge_link_classes to visit again: per point the count, then unit and strength pairs.
  std::vector<std::int16_t> met_record;
};

inline constexpr std::array<std::int16_t, 15> AREA_PERCENT_A = {0,  5,  10, 15,  20,  25,  30, 35,
                                                                45, 60, 85, 100, 100, 100, 100};
inline constexpr std::array<std::int16_t, 15> AREA_PERCENT_B = {0,   10,  25,  30,  35,  45,  60, 85,
                                                                100, 100, 100, 100, 100, 100, 100};

// Per unit: 0 and the unit, then a pair for each unit of its colour whose stone lies
// within three lines of one of its stones; a closing 0. The indices are 16-bit.
inline constexpr int PROXIMITY_CAPACITY = 32000;

struct AreaMaps {
  std::array<std::int16_t, 15> area_percent_a = AREA_PERCENT_A;
  std::array<std::int16_t, 15> area_percent_b = AREA_PERCENT_B;
  ColourMaps<std::uint8_t> strength_snapshot1{};
  std::int16_t proximity_fill = 0;
  std::int16_t proximity_length = 0;
  // Unit numbers and closeness values; 16-bit because unit numbers are.
  std::array<std::int16_t, PROXIMITY_CAPACITY> unit_proximity_list{};
  std::int16_t sorted_stone_count = 0;
  std::array<std::int16_t, MAX_BOARD_STONES + 1> sorted_stones{};  // 1-based
  ColourMaps<std::uint8_t> strength_snapshot2{};
  PointMap<std::uint8_t> weak_stone_mark{};
  ColourMaps<std::uint8_t> weakness_map{};
  std::array<std::uint8_t, MAX_BOARD_STONES + 1> sorted_status{};  // 1-based
  PointMap<std::uint8_t> dilated_strength{};
  PointMap<std::uint8_t> dilation_scratch{};
  ColourMaps<std::uint8_t> area_map{};
};

inline constexpr std::int16_t BLOCK_NOT_CHOSEN = 1000;
inline constexpr std::int16_t BLOCK_CAPTURABLE_COST = 2000;
inline constexpr std::int16_t ESCAPE_ATARI_BONUS = 110;

struct WalkState {
  std::uint8_t block_colour = 0;
  std::array<std::int16_t, 9> block_candidate_orthogonal{};  // 1-based
  std::int16_t blocks_kept = 0;
  std::array<std::int16_t, 9> walk_percents{};  // 1-based; a walk records at most 8
  std::int16_t walk_count = 0;
  std::int16_t walk_strength = 0;
  PointMap<std::uint8_t> walk_result{};
  std::uint8_t walk_colour = 0;
  std::array<std::int16_t, 9> block_candidates{};      // 1-based
  std::array<std::int16_t, 9> open_neighbours{};       // 1-based
  std::array<std::int16_t, 9> open_neighbour_bonus{};  // 1-based
  std::int16_t open_neighbour_count = 0;
  std::array<std::int16_t, 9> walk_points{};  // entry 0 is the start point
  std::int16_t block_candidate_count = 0;
  // The chosen block when choose_blocking_move rated the diagonal moves after it (0 for
  // none), and those ratings by direction: the walk reuses them on the same position.
  std::int16_t rated_block = 0;
  std::array<std::int16_t, 8> block_diagonal_rating{};
  // The chosen block when choose_blocking_move tried it (0 for none), and what the
  // reader said there: whether the block lives and whether the walker's stone survives.
  std::int16_t tried_block = 0;
  bool tried_block_lives = false;
  bool tried_walker_survives = false;
};

// What a walk found on one of the positions it plays from a start point: walk position 0
// holds the walker's stone alone, position 1 + d also a blocking stone on the start
// point's neighbour in direction d. All of it follows from the board alone.
struct WalkPosition {
  std::uint8_t seen = 0;             // the shape fields below are filled in
  std::uint8_t empty = 0;            // bit d: the neighbour in direction d is empty
  std::uint8_t candidates = 0;       // position 0, bit d: that neighbour is empty and
                                     // has a blocker's stone among its eight neighbours
  std::uint8_t far_point_empty = 0;  // with a block: the point beyond it from the start
  // By direction, what measure_escape reads of the neighbour's four sides: bits 0..3
  // the empty sides, bit 4 a blocker's string of two liberties on one of them.
  std::array<std::uint8_t, 8> escape_shape{};
  std::int8_t block_lives = -1;                                 // -1 until read
  std::int8_t walker_survives = -1;                             // -1 until read
  std::array<std::int16_t, 4> diagonal_rating{-1, -1, -1, -1};  // directions 4..7, -1 until rated
  // The read fields whose capture readings may depend on more than string liberties:
  // WIDE_BLOCK_LIVES, WIDE_WALKER_SURVIVES, WIDE_DIAGONAL << (direction - 4).
  std::uint8_t wide = 0;
};
inline constexpr std::uint8_t WIDE_BLOCK_LIVES = 1;
inline constexpr std::uint8_t WIDE_WALKER_SURVIVES = 2;
inline constexpr std::uint8_t WIDE_DIAGONAL = 4;

// What one walk credited, kept with the strength-map cells it read.
// The strength-map cells a walk reads, packed: the five rows of the 5x5 square around
// its start point (one row a word), then the four points three lines out.
using WalkWindow = std::array<std::uint64_t, 6>;
struct KeptWalk {
  std::uint32_t serial = 0;  // of the start point's entries it was found with; 0 none
  WalkWindow strengths{};
  std::int16_t count = 0;
  std::array<std::int16_t, 8> points{};
  std::array<std::int16_t, 8> percents{};
};

// The walk positions of every start point and walking colour, kept from one strength-map
// extension to the next (the strength maps differ between extensions, the positions the
// walks play do not). A start point's entries count while what they were read from is
// as it was:
//   - what the shapes and the capture readings answered from string liberties alone (a
//     string of three or more liberties, one the attacker takes at once, one the
//     defender holds at once) read nothing beyond the 5x5 square around the start point
//     and the strings with a stone in it: it holds while no board code in that square
//     or on or next to one of those strings changes, and no cut mark or own-string
//     status next to the start point;
//   - the other readings (their entries' wide bits) hold only while nothing at all
//     changed: the board, the strings, the cut marks and the statuses.
// The ko point, the level, the set-up capture rule and the link pass's trial flags are
// read everywhere: a change to one of them drops every entry.
struct WalkMemo {
  bool valid = false;       // the fields below "What the entries were read from" are noted
  std::uint8_t colour = 0;  // of the last extension
  // A start point's entries count when point_generation holds generation.
  std::uint32_t generation = 1;
  std::array<PointMap<std::uint32_t>, 2> point_generation{};  // by colour - 1
  std::array<std::array<std::array<WalkPosition, 9>, BOARD_POINTS>, 2> positions{};
  // By colour - 1 and start point: whether no entry has a wide bit, and the points whose
  // board codes the entries depend on.
  std::array<std::array<std::uint8_t, BOARD_POINTS>, 2> local{};
  std::array<std::array<PointBits, BOARD_POINTS>, 2> region{};
  // By colour - 1 and start point: a number given the entries each time they are
  // started or lose a wide reading, and walks found with them.
  std::uint32_t serial = 0;
  std::array<std::array<std::uint32_t, BOARD_POINTS>, 2> entries_serial{};
  // The last few walks, each on its own strength maps: the extensions of one
  // evaluation walk on different maps, which the next evaluation may meet again.
  static constexpr int KEPT_WALKS = 4;
  std::array<std::array<std::array<KeptWalk, KEPT_WALKS>, BOARD_POINTS>, 2> walks{};
  std::array<std::array<std::uint8_t, BOARD_POINTS>, 2> next_kept_walk{};
  // Set by a capture reading whose answer may depend on more than string liberties.
  bool wide_reading = false;
  // By string head, the string's stones and their neighbours, for the position the
  // memo last noted when string_bits_stamp holds position_stamp.
  std::uint32_t position_stamp = 0;
  PointMap<std::uint32_t> string_bits_stamp{};
  std::array<PointBits, BOARD_POINTS> string_bits{};
  // Which walk position is on the board now: -1 neither stone.
  int placed = -1;
  // What the entries were read from.
  std::int16_t board_size = 0;
  std::int16_t play_level = 0;
  std::int16_t ko_point = 0;
  std::int16_t setup_capture_rule = 0;
  std::int16_t trial_stone_flag = 0;
  std::int16_t stone_was_there = 0;
  PointMap<std::uint8_t> board{};
  PointMap<std::uint8_t> string_status_own{};
  PointMap<std::int16_t> cut_mark{};
  PointMap<std::int16_t> string_head{};
  PointMap<std::int16_t> string_next{};
  PointMap<std::int16_t> string_tail{};
  PointMap<std::int16_t> string_size{};
  PointMap<std::int16_t> string_liberties{};
};

// Solid clumps of stones: own cells hold the colour, free cells must not.
struct ShapeCell {
  std::int8_t dx;
  std::int8_t dy;
};
struct SolidShape {
  int own_count;
  std::array<ShapeCell, 6> own;
  int free_count;
  std::array<ShapeCell, 9> free;
};
inline constexpr std::array<SolidShape, 5> SOLID_SHAPES = {{
    // Square of 4.
    {4, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, 8, {{{0, -1}, {1, -1}, {0, 2}, {1, 2}, {-1, 1}, {-1, 0}, {2, 1}, {2, 0}}}},
    // Tee of 4.
    {4,
     {{{0, 0}, {-1, 0}, {1, 0}, {0, 1}}},
     8,
     {{{-1, -1}, {0, -1}, {1, -1}, {-2, 0}, {2, 0}, {-1, 1}, {1, 1}, {0, 2}}}},
    // Square and tail.
    // clang-format off
    {5, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}}}, 9,
     {{{0, -1}, {1, -1}, {0, 2}, {1, 2}, {-1, 1}, {-1, 0}, {2, 1}, {2, -1}, {3, 0}}}},
    // clang-format on
    // Cross and tail.
    // clang-format off
    {6, {{{0, 0}, {1, 0}, {1, 1}, {2, 0}, {1, -1}, {0, 1}}}, 9,
     {{{1, -2}, {0, -1}, {2, -1}, {-1, 0}, {3, 0}, {2, 1}, {1, 2}, {0, 2}, {-1, 1}}}},
    // clang-format on
    // Cross of 5.
    // clang-format off
    {5, {{{0, 0}, {1, 0}, {1, 1}, {2, 0}, {1, -1}}}, 8,
     {{{1, -2}, {0, -1}, {2, -1}, {-1, 0}, {3, 0}, {0, 1}, {2, 1}, {1, 2}}}},
    // clang-format on
}};

// Transient eye_value mark of a point next to an opponent stone.
inline constexpr std::uint8_t EYE_CONTESTED = 255;

struct EyeTables {
  std::int16_t neighbour_in_danger = 0;
  std::array<std::int16_t, UNIT_CAPACITY> unit_eye_score_loose{};
  std::array<std::int16_t, UNIT_CAPACITY> unit_eye_score_strict{};
  PointMap<std::uint8_t> eye_strength_black{};
  PointMap<std::uint8_t> solid_shape_mark{};
  PointMap<std::uint8_t> eye_strength_white{};
  ColourMaps<std::uint8_t> eye_value{};
  ColourMaps<std::uint8_t> eye_potential{};
  PointMap<std::uint8_t> approach_point{};
};

}  // namespace go
