// The Go engine's board and game records: the board with its geometry, the string
// tables, the undo stack, the liberty lists and the stone-influence state.
#pragma once

#include <array>
#include <cstdint>

#include "kestovan/engine/capacity.h"
#include "kestovan/engine/point_map.h"

namespace go {

// Board codes.
inline constexpr std::uint8_t EMPTY = 0;
inline constexpr std::uint8_t BLACK = 1;
inline constexpr std::uint8_t WHITE = 2;
inline constexpr std::uint8_t OFF_BOARD = 3;

inline constexpr std::int16_t NO_POINT = -1;
inline constexpr std::int16_t PASS_POINT = 0;

// The letter that names board column x (1 = A) in point names such as "D4": the
// letters run on from A, leaving out I.
constexpr char column_letter(int x) { return static_cast<char>('A' + x - 1 + (x >= 9 ? 1 : 0)); }

// Stamp counters restart past this value, clearing their map.
inline constexpr std::int16_t STAMP_LIMIT = 30000;
// Separates the blocks of one captured string on the value stack.
inline constexpr std::int16_t STACK_SENTINEL = 1000;

// Step table read through look_up_step_table: 16 ascending thresholds, 16 values.
// clang-format off
inline constexpr std::array<std::int16_t, 32> LIFE_TABLE = {
    0, 17, 28, 33, 35, 36, 37, 38, 39, 40, 41, 42, 44, 48, 55, 32767,
    0, 0,  3,  14, 28, 40, 55, 70, 85, 90, 93, 95, 97, 98, 99, 100};
// clang-format on

using BoardMap = PointMap<std::uint8_t, OFF_BOARD>;

struct BoardState {
  std::int16_t mark_stamp = 1;
  std::array<std::int16_t, 32> life_table = LIFE_TABLE;
  std::int16_t current_move = 0;
  std::int16_t two_humans = 0;
  std::array<std::int16_t, 26> row_offset{};
  BoardMap board{};
  std::int16_t ko_point = 0;
  // Entry 0 is last_move, the number of the last recorded move; 1..399 the points.
  std::array<std::int16_t, MOVE_RECORD_CAPACITY> move_point{};
  // 16-bit: a crowded 19x19 board can have more than 255 regions.
  ColourMaps<std::uint16_t> eye_region_id{};
  ColourMaps<std::uint16_t> area_region_id{};
  PointMap<std::uint16_t> unit_of_point{};  // 16-bit: a 19x19 board can hold more than 255 units
  PointMap<std::uint8_t> point_x{};
  PointMap<std::uint8_t> point_y{};
  PointMap<std::uint8_t> point_quadrant{};
  std::int16_t board_size = 0;
  ColourMaps<std::int16_t> stone_influence_map{};
  std::array<std::int16_t, MOVE_RECORD_CAPACITY> move_colour{};
  std::int16_t half_stride = 0;
  std::array<std::int16_t, 4> orth_offset{};
  ColourMaps<std::uint8_t> area_space{};
  ColourMaps<std::uint8_t> eye_space{};
  std::array<std::int16_t, 8> kernel_row_offset{};
  std::array<std::int16_t, 370> region_queue{};
  PointMap<std::int16_t> mark_map{};
  std::array<std::int16_t, 32> dir_offset{};
  std::int16_t last_point = 0;
  ColourMaps<std::uint8_t> strength_map{};
  std::int16_t first_point = 0;
  PointMap<std::uint8_t> string_status_own{};
  PointMap<std::uint8_t> string_status_opp{};
  PointMap<std::uint8_t> scratch_marks{};
  PointMap<std::int16_t> region_counts{};
  std::int16_t mirror_sum = 0;
  std::int16_t stride = 0;
  std::int16_t point_count = 0;
  PointMap<std::uint8_t> edge_line_min{};
  PointMap<std::uint8_t> edge_line_max{};
  char prefs_file_name[13] = "Kestovan.INF";

  std::int16_t& last_move() { return move_point[0]; }
  std::int16_t last_move() const { return move_point[0]; }
};

struct GameState {
  std::int16_t play_level = 100;
  std::int16_t rate_friends = 1;
  std::int16_t setup_capture_rule = 0;
  std::int16_t first_game_move = 1;
  std::int16_t handicap = 0;
  std::int16_t computer_both_sides = 0;
  std::int16_t white_player_kind = 1;
  std::int16_t black_player_kind = 2;
  std::int16_t computer_colour = 1;
  std::int16_t human_colour = 2;
  BoardMap displayed_board{};
  PointMap<std::int16_t> string_tail{};
  PointMap<std::int16_t> string_size{};
  PointMap<std::int16_t> string_liberties{};
  std::int16_t star_line = 0;
  PointMap<std::int16_t> string_next{};
  PointMap<std::int16_t> static_value{};
  PointMap<std::int16_t> string_head{};
};

// Pushed by put_stone, popped by take_back_stone.
struct UndoRecord {
  // friend_count tails of the joined friendly strings, then enemy_count enemy heads.
  std::array<std::int16_t, 4> joined{};
  std::int16_t friend_count = 0;
  std::int16_t enemy_count = 0;
  std::int16_t head = 0;
  std::int16_t old_liberties = 0;
  std::int16_t point = 0;
  std::int16_t colour = 0;
  std::int16_t captured_strings = 0;
  bool operator==(const UndoRecord&) const = default;
};

struct UndoStack {
  std::int16_t value_top = 0;
  std::int16_t undo_depth = 0;
  std::array<std::int16_t, 4> capture_friends_tmp{};
  std::array<std::int16_t, CAPTURE_FRIENDS_CAPACITY> capture_friends{};
  std::array<std::int16_t, CAPTURE_FRIENDS_CAPACITY> capture_gain{};
  std::int16_t black_captured = 0;
  std::int16_t white_captured = 0;
  // The distinct strings next to the stone put last (put_stone works on locals and
  // leaves its result here).
  std::int16_t enemy_count = 0;
  std::array<std::int16_t, 4> friend_heads{};
  // Records 1..capacity-1; record 0 is never used.
  std::array<UndoRecord, UNDO_RECORD_CAPACITY> undo_records{};
  std::array<std::int16_t, 4> enemy_heads{};
  std::array<std::int16_t, VALUE_STACK_CAPACITY> value_stack{};
  std::int16_t friend_count = 0;

  // Captured stones of a colour (1 black, 2 white).
  std::int16_t& captured(int colour) { return colour == BLACK ? black_captured : white_captured; }
};

struct LibertyLists {
  std::int16_t enemy_in_atari = 0;
  // 1-based.
  std::array<std::int16_t, LIBERTY_LIST_CAPACITY + 1> liberty_list{};
  std::array<std::int16_t, LIBERTY_LIST_CAPACITY + 1> second_liberty_list{};
};

// For each orthogonal direction (+stride, -stride, +1, -1): the neighbour, then that
// neighbour's three other orthogonal neighbours.
struct JoinOffsets {
  std::array<std::int16_t, 16> offsets{};
};

struct PatternTables {
  // 8 orientations of the 9x9 window around a point.
  std::array<std::array<std::int16_t, 81>, 8> pattern_offsets{};
  PointMap<std::uint8_t> edge_weight{};
  // The 9x9 opening book's line being matched: [0] the answer, [1..book_count] the stones.
  std::int16_t book_orientation = 0;
  std::int16_t book_count = 0;
  std::array<std::int16_t, 17> book_points{};
  std::array<std::int16_t, 17> book_colours{};
};

inline constexpr std::array<std::array<std::uint8_t, 7>, 7> KERNEL_A = {{
    {0, 1, 2, 3, 2, 1, 0},
    {1, 3, 5, 6, 5, 3, 1},
    {2, 5, 8, 12, 8, 5, 2},
    {3, 6, 12, 24, 12, 6, 3},
    {2, 5, 8, 12, 8, 5, 2},
    {1, 3, 5, 6, 5, 3, 1},
    {0, 1, 2, 3, 2, 1, 0},
}};

inline constexpr std::array<std::array<std::uint8_t, 7>, 7> KERNEL_B = {{
    {0, 0, 1, 1, 1, 0, 0},
    {0, 1, 2, 2, 2, 1, 0},
    {1, 2, 3, 3, 3, 2, 1},
    {1, 2, 3, 4, 3, 2, 1},
    {1, 2, 3, 3, 3, 2, 1},
    {0, 1, 2, 2, 2, 1, 0},
    {0, 0, 1, 1, 1, 0, 0},
}};

struct StoneInfluenceState {
  std::int16_t quick_choice_flag = 0;
  std::array<std::array<std::uint8_t, 7>, 7> kernel_a = KERNEL_A;
  std::array<std::array<std::uint8_t, 7>, 7> kernel_b = KERNEL_B;
  ColourMaps<std::uint8_t> reach_map{};
  std::int16_t track_influence = 0;
};

// The analysis results read across the engine. Only the fields the board routines and
// the readers use are laid down here; the evaluation adds the rest.
struct EvaluationState {
  std::array<std::int16_t, 4> corner_point{};
  std::array<std::int16_t, 4> corner_neighbour_a{};
  std::array<std::int16_t, 4> corner_neighbour_b{};
  std::int16_t last_ko_point = 0;
  // 1 at every stone of a black string next to the ko of the trial move.
  PointMap<std::uint8_t> ko_string_mark{};
  // Life status 0..100 of every stone, read by the status-weighted maps.
  PointMap<std::uint8_t> stone_status{};

  // The evaluation pipeline's own fields.
  // Weights of the current pass read by the eye-region valuation; 100 between evaluations.
  std::int16_t shape_penalty_weight = 100;
  std::int16_t size_blend_weight = 100;
  std::array<std::uint8_t, 3> pass_threshold{};  // by colour 1, 2
  PointMap<std::uint8_t> candidate{};
  std::int16_t single_pass = 0;
  std::int16_t score_black = 0;
  std::int16_t score_white = 0;
  std::int16_t evaluation_pass = 0;
  std::array<std::uint8_t, UNIT_CAPACITY> acc_life_all{};
  std::array<std::uint8_t, UNIT_CAPACITY> acc_life_own{};
  PointMap<std::uint8_t> point_life_own{};
  PointMap<std::uint8_t> point_life_all{};
  std::array<std::int16_t, UNIT_CAPACITY> unit_eye_value_sum{};
  std::array<std::int16_t, UNIT_CAPACITY> unit_area_value_sum{};
  std::array<std::uint8_t, UNIT_CAPACITY> unit_life_all{};
  std::array<std::uint8_t, UNIT_CAPACITY> unit_life_own{};
};

}  // namespace go
