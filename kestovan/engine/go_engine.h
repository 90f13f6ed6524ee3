// The Go engine: its records, held by value, and the operations on them. One instance
// lives for the program; tests make a fresh one per case. The operations are spread
// over one source file per module (board model, geometry, legality, influence, ...).
#pragma once

#include <cstdint>

#include "kestovan/engine/board_records.h"
#include "kestovan/engine/engine_hooks.h"
#include "kestovan/engine/frontend_records.h"
#include "kestovan/engine/opening_records.h"
#include "kestovan/engine/reading_records.h"

namespace go {

using Point = std::int16_t;
using Colour = std::uint8_t;

// Results of check_move.
inline constexpr std::int16_t MOVE_LEGAL = 1;
inline constexpr std::int16_t MOVE_KO = 2;
inline constexpr std::int16_t MOVE_SUICIDE = 3;
inline constexpr std::int16_t MOVE_OCCUPIED = 4;
inline constexpr std::int16_t MOVE_SETUP_CAPTURE = 5;

class GoEngine {
 public:
  BoardState board_state{};
  GameState game_state{};
  UndoStack undo_stack{};
  LibertyLists liberty_lists{};
  JoinOffsets join_offsets{};
  PatternTables pattern_tables{};
  StoneInfluenceState stone_influence_state{};
  EvaluationState evaluation_state{};
  // Working copy of the board while rebuild_strings_from_board replays it.
  BoardMap board_copy{};
  ReaderState reader_state{};
  ReadingStack reading_stack{};
  UnitTable unit_table{};
  UnitTactics unit_tactics{};

  // --- Opening knowledge and the move choice.
  OpeningScores opening_scores{};

  // Front-end records the engine reads and writes.
  GameScreenState game_screen{};
  GameOptionsState game_options{};

  EngineHooks& hooks() const { return *hooks_; }
  void set_hooks(EngineHooks& hooks) { hooks_ = &hooks; }

  // --- Board model: stones, strings, captures and undo.
  void put_stone(Colour colour, Point point);
  void take_back_stone();
  std::int16_t count_string_liberties(Point head);
  void list_string_liberties(Point head);
  void list_string_liberties_second(Point head);
  void list_liberties_and_atari(Point head);
  // Starts a new mark: afterwards a point is marked when mark_map equals mark_stamp.
  std::int16_t next_mark_stamp();

  // --- Geometry, resets and the string rebuild.
  void reset_board_for_size(std::uint8_t flag);
  void clear_board_state();
  void rebuild_strings_from_board();
  void clear_string_tables();
  void reset_game_record();
  void record_setup_from_board();
  std::int16_t get_min_edge_line(Point point) const;
  std::int16_t get_max_edge_line(Point point) const;
  static std::int16_t look_up_step_table(const std::int16_t* table, std::int16_t x);
  std::int16_t get_neighbour_colour_mask(Point point, Colour colour, std::int16_t first_dir,
                                         std::int16_t last_dir) const;
  void init_corner_points();
  void init_board_and_edge_tables();
  void init_offset_tables();
  void build_pattern_offset_tables();
  // Filled by the link templates.
  void layout_link_templates() {}
  void build_corner_symmetry_table();
  // The board code at column x, row y; any cell outside 1..board_size is off the board.
  std::uint8_t colour_at(int x, int y) const;
  Point point_at(int x, int y) const { return static_cast<Point>(x + board_state.stride * y); }
  bool is_board_point(Point point) const;

  // --- Move legality.
  std::int16_t check_move(Colour colour, Point point) const;
  std::int16_t is_suicide(Colour colour, Point point) const;
  std::int16_t move_would_capture(Colour colour, Point point) const;

  // --- Stone influence and reach maps.
  void add_stone_influence(Colour colour, Point point, int sign);
  void apply_influence_kernel(Colour colour, int x, int y, int sign);
  std::int16_t compute_pair_influence(Point stone, Point point) const;
  void build_reach_maps();
  void stamp_reach_kernel(Colour colour, int x, int y);
  void rebuild_stone_influence();

  // --- Shallow tactical reading and the per-string assessment.
  std::int16_t read_capture(Point point, Colour side_to_move);
  void assess_all_strings();
  void copy_string_status_to_units();
  std::int16_t has_shared_atari_neighbour(Point head_a, Point head_b);
  void collect_capture_candidates(Point point);
  void collect_diagonal_candidates(Point point);

  // --- Deep tactical reading.
  std::int16_t read_string_status(Point point, Colour side_to_move);

  // --- Opening scores, corner patterns, the 9x9 book and the 19x19 opening rules.
  Point look_up_corner_point(int x, int y) const;
  Point compute_oriented_point(int x, int y, int orientation) const;
  void sum_opening_scores();
  void score_opening();
  void add_book_black_stone(int x, int y);
  void add_book_white_stone(int x, int y);
  std::int16_t match_book_position(int n);
  void probe_opening_book_9();
  std::int16_t apply_opening_rules_19(int black_count, int white_count);

 private:
  void remove_captured_string(Point head, Colour capturer);
  void restore_captured_strings(Colour colour);
  std::int16_t count_liberties_after_join(Point head, Point point) const;
  void list_liberties_into(Point head, std::array<std::int16_t, LIBERTY_LIST_CAPACITY + 1>& list);
  void push_value(std::int16_t value);
  // Shallow reader.
  void add_reader_candidate(Point point);
  void next_reader_stamp();
  std::int16_t build_capture_replies(Point target, std::int16_t first_slot);
  void run_capture_search_step(Point target);
  void rate_attacker_move(Point target, Point move);
  void rate_defender_move(Point target, Point move);
  void double_threat_pass();
  // Deep reader.
  void run_reading_step(Point target);
  std::int16_t test_after_attacker_move(Point target);
  std::int16_t test_after_defender_move(Point target);
  std::int16_t compute_liberty_gain(Point point);
  void order_attack_moves();
  void order_defence_moves();
  void sort_move_list();
  std::int16_t is_branching_exceeded() const;
  void build_reply_list(Colour replier);
  void append_move(std::int16_t move, std::int16_t score);
  bool string_in_atari_next_to(Point point, std::uint8_t colour) const;
  std::int16_t pop_value();

  EngineHooks* hooks_ = &null_hooks();

  // --- Helpers of the opening knowledge and the move choice.
 private:
  void apply_corner_patterns();
  bool corner_holds(int x, int y, Colour colour) const;
  bool free_of_influence_without(Point point, Point removed);
  void add_book_stone(int x, int y, Colour colour);
  void apply_side_rules(int orientation);
};

}  // namespace go
