// The Go engine: its records, held by value, and the operations on them. One instance
// lives for the program; tests make a fresh one per case. The operations are spread
// over one source file per module (board model, geometry, legality, influence, ...).
//
// How to read the class:
//   1. The public face: the calls the front end makes, each with what it promises.
//      Nothing else is needed to play a game.
//   2. The records: plain structs that the engine and the front end read and write
//      directly.
//   3. The hooks: the engine's only way back into the front end while it computes.
//   4. The inside: every other operation, grouped by the source file that defines it,
//      from the board model up to the move search. They stay public so that the tests
//      can set up and check one module at a time; the front end never calls them.
//   5. Private helpers of the inside, grouped the same way.
#pragma once

#include <cstdint>
#include <functional>

#include "kestovan/engine/analysis_records.h"
#include "kestovan/engine/board_records.h"
#include "kestovan/engine/engine_hooks.h"
#include "kestovan/engine/evaluation_records.h"
#include "kestovan/engine/frontend_records.h"
#include "kestovan/engine/opening_records.h"
#include "kestovan/engine/reading_records.h"
#include "kestovan/engine/search_records.h"

namespace go {

using Point = std::int16_t;
using Colour = std::uint8_t;

// Results of check_move.
inline constexpr std::int16_t MOVE_LEGAL = 1;
inline constexpr std::int16_t MOVE_KO = 2;
inline constexpr std::int16_t MOVE_SUICIDE = 3;
inline constexpr std::int16_t MOVE_OCCUPIED = 4;
inline constexpr std::int16_t MOVE_SETUP_CAPTURE = 5;

struct WindowColours;

class GoEngine {
 public:
  // =====================================================================================
  // The public face: what the front end calls.
  // =====================================================================================

  // Gives the engine the front end's hooks (poll, point drawing, pointer shapes); until
  // then it uses hooks that do nothing.
  void set_hooks(EngineHooks& hooks) { hooks_ = &hooks; }

  // A new game on a board of board_state.board_size lines (set by the caller): the
  // geometry and its tables, an empty board, string tables, undo stack and influence
  // maps, the move record started afresh, the displayed copy empty, abort_flag and
  // result_shown 0, both clocks 0, kind_to_move the first mover's (white after a
  // handicap). The handicap is kept (1 becomes 0); the caller places its stones.
  // A non-zero flag first calls the do_nothing hook.
  void reset_board_for_size(std::uint8_t flag);
  // Empties the board and forgets its position: string tables, undo stack, stone-
  // influence map and capture counts cleared. The geometry, the move record and the ko
  // point stay; the front end then replays the record with put_stone.
  void clear_board_state();
  // Starts the move record afresh with the stones now on the board as its first entries
  // (current_move just after them); capture counts 0, no ko point.
  void reset_game_record();
  // String tables rebuilt from the board codes alone, the stones replayed in point
  // order; the undo stack is left empty. Called after the board codes were changed
  // directly (set-up editor, colour exchange, replay).
  void rebuild_strings_from_board();
  // The point of column x, row y (1..board_size each); no check that it is on the board.
  Point point_at(int x, int y) const { return static_cast<Point>(x + board_state.stride * y); }

  // May colour play at point now? MOVE_LEGAL, or the reason it may not: MOVE_OCCUPIED
  // (also off the board), MOVE_SUICIDE, MOVE_KO (board_state.ko_point), or, while
  // game_state.setup_capture_rule is set, MOVE_SETUP_CAPTURE. Changes nothing.
  std::int16_t check_move(Colour colour, Point point) const;
  // Plays colour on an empty board point: strings joined, captured strings removed and
  // counted in the undo stack, one undo record pushed, the stone-influence maps
  // following while track_influence is set. evaluation_state.last_ko_point is left at
  // the ko this move makes (NO_POINT if none); the caller sets board_state.ko_point and
  // keeps the move record.
  void put_stone(Colour colour, Point point);
  // The number of distinct empty points next to the string with this head (takes a new
  // mark stamp).
  std::int16_t count_string_liberties(Point head);
  // Adds (sign +1) or removes (-1) the influence of a stone of colour at point, with its
  // images across the edges, in board_state.stone_influence_map; the board is untouched.
  void add_stone_influence(Colour colour, Point point, int sign);

  // The search budget of game_state.play_level: 1 at level 0, level / 5 + 1 below 100,
  // the full budget at 100.
  void set_search_budget();
  // The engine's move for colour (the computer's, or a hint): a legal point, or 0 for a
  // pass or an abort. Polls the front end throughout and returns 0 as soon as
  // abort_flag is set (at once if it is set on entry); after an abort on an unchanged
  // position it puts its copy of the board back. Otherwise the board comes back as it
  // was (for white the colours are exchanged around the search, each time with the
  // strings rebuilt), with flash_computer_move set the chosen point blinks first, and
  // search_state keeps the move values.
  std::int16_t choose_computer_move(Colour colour);
  // Exchanges the black and white board codes, toggles colours_swapped and rebuilds the
  // stone-influence maps. The string tables and the undo stack are left as they were,
  // so that the poll's exchange around a command keeps a running search intact.
  void swap_board_colours();
  // Evaluates the position at the present level, leaving the analysis records and
  // area_maps.area_map set up; returns black's area minus white's, or 0 on an abort.
  std::int16_t evaluate_score();
  // The final count into evaluation_state.score_black and score_white, from the area
  // maps evaluate_score left: a point of a side's area counts 1 if empty and 2 if it
  // holds an opponent's stone, and the side's prisoners are added.
  void count_score();

  // =====================================================================================
  // The records. The front end reads and writes board_state (board codes in the set-up
  // editor, ko point, move record), game_state (settings) and undo_stack's capture
  // counts; it reads evaluation_state (scores, last ko point) and area_maps; it sets
  // stone_influence_state.track_influence around its replays; it shares game_screen and
  // game_options, whose flags the engine reads.
  // =====================================================================================

  // The board, its geometry and tables, the move record and the ko point.
  BoardState board_state{};
  // Settings (level, handicap, players) and the string tables.
  GameState game_state{};
  // What put_stone pushes and take_back_stone pops; the capture counts.
  UndoStack undo_stack{};
  // Liberty lists the board model fills for the readers.
  LibertyLists liberty_lists{};
  // Neighbour offsets for joining strings.
  JoinOffsets join_offsets{};
  // The 9x9 windows in each orientation and the opening book line being matched.
  PatternTables pattern_tables{};
  // The stone-influence kernels and reach maps, and whether influence follows the stones.
  StoneInfluenceState stone_influence_state{};
  // Analysis results read across the engine (and the final scores).
  EvaluationState evaluation_state{};
  // Working copy of the board while rebuild_strings_from_board replays it.
  BoardMap board_copy{};
  // The shallow reader's state.
  ReaderState reader_state{};
  // The deep reader's stack.
  ReadingStack reading_stack{};
  // The units of strings.
  UnitTable unit_table{};
  // Per-unit copies of the tactical results, read by the capture races.
  UnitTactics unit_tactics{};

  // --- Position analysis: link templates, units, unit links, maps, eyes.
  // The link templates of every stone and the cutting points.
  LinkTemplates link_templates{};
  // Stone ratings kept with what they read, for positions that show a stone the same.
  LinkRatingCache link_rating_cache{};
  // Unit reach maps and radiation scratch shared by the links and the maps.
  ReachScratch reach_scratch{};
  // Links between units.
  UnitLinks unit_links{};
  // Radiation, weakness, proximity and area maps.
  AreaMaps area_maps{};
  // The strength-map extension's walk.
  WalkState walk_state{};
  // What the walks found on the positions they play, for the next extension on the same
  // position.
  WalkMemo walk_memo{};
  // Eye values and unit eye scores.
  EyeTables eye_tables{};

  // --- Evaluation: regions and claims, friend sets, capture races.
  // Regions and the units' claims on them.
  RegionClaims region_claims{};
  // Friend sets of the unit life rating.
  FriendSets friend_sets{};
  // Race liberties and enemy lists of the capture races.
  RaceLiberties race_liberties_table{};
  // Working storage of the race rating.
  RaceWork race_work{};
  // Scratch of the region valuation.
  RegionScratch region_scratch{};
  // --- Opening knowledge and the move choice.
  // Opening scores per point and quadrant, and the corner symmetry table.
  OpeningScores opening_scores{};
  // Search budget, candidate list, move values, best value.
  SearchState search_state{};
  // Per-point pattern bonus and its marks.
  PatternBonus pattern_bonus{};

  // Front-end records the engine reads and writes.
  // Abort flag, kind to move, clocks, show-thinking overlay.
  SharedScreenState game_screen{};
  // Show thinking, flash the move, colours swapped, the points marked while thinking.
  SharedOptionsState game_options{};

  // =====================================================================================
  // The hooks.
  // =====================================================================================

  // The front end's operations, as set_hooks gave them.
  EngineHooks& hooks() const { return *hooks_; }

  // Test hook: when set, evaluate_score calls it in place of evaluate_position and takes
  // its answer as the balance (the area maps are still built). A move-choice test uses it
  // to give each trial position the value it needs; it may poll and write the analysis
  // records. The program never sets it.
  std::function<std::int16_t()> evaluation_test_hook;

  // =====================================================================================
  // The engine's inside: not called by the front end; public for the tests.
  // =====================================================================================

  // --- Board model (board_model.cpp): stones, strings, captures and undo.
  void take_back_stone();
  void list_string_liberties(Point head);
  void list_string_liberties_second(Point head);
  void list_liberties_and_atari(Point head);
  // Starts a new mark: afterwards a point is marked when mark_map equals mark_stamp.
  std::int16_t next_mark_stamp();

  // --- Geometry, resets and the string rebuild (board_geometry.cpp).
  void clear_string_tables();
  void record_setup_from_board();
  std::int16_t get_min_edge_line(Point point) const;
  std::int16_t get_max_edge_line(Point point) const;
  // Inline: the life percentages look it up for every level of every claim row.
  static std::int16_t look_up_step_table(const std::int16_t* table, std::int16_t x) {
    int i = 1;
    while (i < 15 && x >= table[i]) ++i;
    return table[16 + i];
  }
  std::int16_t get_neighbour_colour_mask(Point point, Colour colour, std::int16_t first_dir,
                                         std::int16_t last_dir) const;
  void init_corner_points();
  void init_board_and_edge_tables();
  void init_offset_tables();
  void build_pattern_offset_tables();
  // The board code at column x, row y; any cell outside 1..board_size is off the board.
  std::uint8_t colour_at(int x, int y) const;
  bool is_board_point(Point point) const;

  // --- Move legality (move_legality.cpp).
  std::int16_t is_suicide(Colour colour, Point point) const;
  std::int16_t move_would_capture(Colour colour, Point point) const;

  // --- Stone influence and reach maps (stone_influence.cpp).
  void apply_influence_kernel(Colour colour, int x, int y, int sign);
  std::int16_t compute_pair_influence(Point stone, Point point) const;
  void build_reach_maps();
  void stamp_reach_kernel(Colour colour, int x, int y);
  void rebuild_stone_influence();

  // --- Shallow tactical reading and the per-string assessment (shallow_reading.cpp).
  std::int16_t read_capture(Point point, Colour side_to_move) { return read_capture_for(point, side_to_move, true); }
  // with_candidates false: the answer alone, without gathering the candidates.
  std::int16_t read_capture_for(Point point, Colour side_to_move, bool with_candidates);
  void assess_all_strings();
  void copy_string_status_to_units();
  std::int16_t has_shared_atari_neighbour(Point head_a, Point head_b);
  void collect_capture_candidates(Point point);
  void collect_diagonal_candidates(Point point);

  // read_capture's answer alone, for callers that use nothing else the reading leaves
  // behind (its candidates, liberty lists): a string of three or more liberties lives
  // without being read.
  std::int16_t read_capture_answer(Point point, Colour side_to_move) {
    const std::uint8_t code = board_state.board[point];
    if ((code == BLACK || code == WHITE) && game_state.string_liberties[game_state.string_head[point]] >= 3) {
      return STATUS_LIVES;
    }
    return read_capture_for(point, side_to_move, false);
  }

  // --- Deep tactical reading (deep_reading.cpp).
  std::int16_t read_string_status(Point point, Colour side_to_move);

  // --- Position analysis, in the order evaluate_position runs it.
  // Link templates and stone links (link_templates.cpp).
  void layout_link_templates();
  void find_cutting_points();
  void test_cutting_point(Point point, Colour colour);
  void build_link_templates();
  void rate_stone_links();
  void rate_stone_links_simple();
  // The link of a stone of colour at point toward target (0 outside its 7x7 window).
  std::uint8_t link_at(Colour colour, Point point, Point target) const;
  // Diagonal links (diagonal_links.cpp).
  std::int16_t rate_diagonal_link(Point a, Point b, Point c, Point d);
  std::int16_t rate_diagonal_move(Point a, Point b);
  // read_capture_answer, noting for the walk memo an answer that may read far.
  std::int16_t read_link_answer(Point point, Colour side_to_move);
  // Units of strings (units.cpp).
  void build_units();
  void radiate_unit(int unit, Colour colour);
  void list_string_heads();
  void build_unit_from(Point point, int pass);
  void add_string_to_unit(Point head);
  void add_connected_strings();
  void find_connections(Point head);
  // Links between units (unit_links.cpp).
  void build_unit_links();
  std::int16_t find_link_list(int unit) const;
  void link_units_by_regions();
  void merge_link_classes();
  void init_link_lists();
  void number_link_chains();
  void note_region_unit(Point stone, std::int16_t strength);
  void link_region_units(Point point);
  void add_unit_link(int unit, int other, std::int16_t strength);
  void open_link_slot(int index);
  void merge_region_classes();
  void note_common_link(int unit, int other, std::int16_t strength);
  void merge_classes_of_unit(int unit);
  void relabel_class(std::int16_t old_class, std::int16_t new_class, int head_index);
  // Radiation, weakness and area maps (area_maps.cpp).
  void radiate_stone_7x7(Point point, Colour colour);
  void radiate_stone_5x5(Point point, Colour colour);
  void radiate_stone_3x3(Point point, Colour colour);
  void mark_unit_reach(Point point, Colour colour);
  void collect_reaching_units(Point point, Colour colour);
  void radiate_weighted(Point point, Colour colour, Colour map_colour);
  void radiate_weakness(Point point, Colour colour, Colour map_colour);
  void radiate_all_stones();
  void radiate_safe_stones();
  void radiate_weak_white_stones();
  void build_unit_reach_maps();
  void sort_stones_by_status();
  void build_status_strength_max();
  void build_status_strength_sum();
  void accumulate_connection(Point point, Colour colour);
  void build_unit_proximity_list();
  void measure_unit_proximity(int unit, Colour colour);
  void append_unit_proximity(int other, Colour colour);
  void compute_area_maps();
  std::int16_t count_shared_neighbours(Point point, Point diagonal_point, Colour colour) const;
  void correct_area_at_edges();
  // Strength-map extension (strength_extension.cpp).
  void extend_strength_map(Colour colour);
  void walk_from_point(Point point, Colour colour);
  std::int16_t choose_blocking_move();
  std::int16_t has_neighbour8_of_colour(Point point, Colour colour) const;
  std::int16_t measure_escape(Point point) const;
  // Whether walk_memo holds what the walks of colour read on the position now on the
  // board; forget_walk_memo drops it.
  bool walk_memo_holds(Colour colour) const;
  void forget_walk_memo();
  // Eye values and unit eye scores (eye_values.cpp).
  void analyse_eye_space();
  std::int16_t mark_uncontested_point(Point point);
  void rate_eye_point(Point point);
  std::int16_t is_eye_neighbour_in_danger(Colour colour, Point point);
  void clear_false_eye_neighbours();
  void cap_eye_values_by_shape();
  void rate_eye_point_simple(Point point);
  void mark_approach_points();
  void score_unit_eyes();
  void mark_solid_shapes();
  void mark_diagonal_unit_pairs();
  std::int16_t can_link_to_safe_stones(Point point, Colour colour);

  // --- Evaluation pipeline and score (evaluation_pipeline.cpp).
  void evaluate_position();
  std::int16_t compute_score_balance() const;
  std::int16_t sum_area_map(Colour colour) const;
  void mark_ko_strings();
  void set_pass_thresholds(std::int16_t kind);
  void raise_edge_shape_status();
  // Eye-space and area region values (region_values.cpp).
  std::int16_t value_eye_region(Point seed, Colour colour, int region);
  std::int16_t value_area_region(Point seed, Colour colour, int region);
  static std::int16_t area_region_value(int size, bool square, int inner);
  static int eye_shape_value(int size, const std::array<std::int16_t, 5>& space_neighbours);
  std::int16_t eye_region_value(const EyeRegionShape& shape) const;
  // Whether the region just filled (its neighbour counts in region_counts) is a square.
  bool is_square_region(int size) const;
  // Regions and unit claims (regions.cpp).
  void number_regions();
  // The area regions of colour c numbered from n + 1 on; returns the last number.
  int number_area_regions(Colour c, int n);
  int number_eye_regions(Colour c, int n);
  void cap_touching_regions();
  void share_regions_among_units();
  // share_regions_among_units in two halves: the units' reach, which no pass changes,
  // and the claims it makes on this pass's regions.
  // pass_spaces_only: the regions come from set_pass_thresholds, so claims on points no
  // pass's space holds can be left out.
  void record_unit_reach(bool pass_spaces_only = false);
  bool may_hold_pass_region(int eye_kind, Colour colour, Point point) const;
  void claim_regions_from_reach();
  void clear_claim_matrix();
  void reach_from_stone(Point stone, Colour colour);
  void reach_through_links(Point stone, Colour colour);
  // link_at for a board point q = stone + (dx, dy) already known to be in the window.
  std::uint8_t template_link(Colour colour, Point stone, int dx, int dy) const {
    return link_templates.template_area[static_cast<std::size_t>(link_templates.template_offset[colour][stone] +
                                                                 (dx + 3) + 7 * (dy + 3))];
  }
  // The board lines a unit's reach can cover: its stones' extent, widened by the four
  // rings of the templates and one step of growth.
  struct UnitBox {
    int x0, y0, x1, y1;
    bool empty() const { return x0 > x1 || y0 > y1; }
  };
  static constexpr int REACH_MARGIN = 4;
  UnitBox unit_box(int unit) const;
  void clear_box(PointMap<std::uint8_t>& map, const UnitBox& box) const;
  void extend_unit_reach(Colour colour, const UnitBox& box);
  void note_reach_claim(Point point, int eye_kind, int value);
  void add_region_claim(Point point, int unit, Colour colour, int eye_kind, int value);
  // Unit life percentages (unit_life.cpp).
  std::int16_t compute_life_percent_own(const ClaimRow& row);
  std::int16_t compute_life_percent_all(const ClaimRow& row);
  // Both at once from one scan of the row, as compute_life_percent_all leaves the rest.
  struct LifePercents {
    std::int16_t own;
    std::int16_t all;
  };
  LifePercents compute_life_percents(const ClaimRow& row);
  void rate_life_with_friends(int unit, int own_life);
  // Where each unit's entry of the proximity list starts; run once per evaluation.
  void index_proximity_list();
  void spread_life_along_links();
  void clear_claim_row(ClaimRow& row);
  void copy_claim_row(ClaimRow& to, const ClaimRow& from);
  void add_claim_row(int unit, ClaimRow& row);
  // Capture races (capture_races.cpp).
  void count_race_liberties();
  void count_unit_race_liberties(int unit);
  void scan_stone_liberties(int unit, Point stone, Colour colour, Colour enemy);
  void scan_second_liberties(int unit, Point stone, Colour colour);
  void list_enemy_neighbours();
  void add_enemy_neighbour(int unit, int enemy);
  void adjust_life_for_races();
  void rate_races_of_unit(int unit);
  void rate_races_of_neighbours(int unit);
  void mark_unit_points(int unit);
  void apply_tactical_results();
  std::int16_t look_up_life_percent(int value) const;

  // --- Opening knowledge.
  // Opening scores and corner patterns (opening_scores.cpp).
  void build_corner_symmetry_table();
  Point look_up_corner_point(int x, int y) const;
  Point compute_oriented_point(int x, int y, int orientation) const;
  void sum_opening_scores();
  void score_opening();
  // The 9x9 book (opening_book_9x9.cpp).
  void add_book_black_stone(int x, int y);
  void add_book_white_stone(int x, int y);
  std::int16_t match_book_position(int n);
  void probe_opening_book_9();
  // The 19x19 opening rules (opening_rules_19x19.cpp).
  std::int16_t apply_opening_rules_19(int black_count, int white_count);

  // --- The computer's move. Its entries (choose_computer_move, swap_board_colours,
  // set_search_budget, computer_move.cpp) are on the public face above.
  // Candidate selection (candidate_selection.cpp).
  void select_candidates();
  void build_candidate_list();
  std::int16_t pick_next_candidate();
  void drop_filled_eye_points();
  std::int16_t is_next_to_marked_point(Point point) const;
  // Move search (move_search.cpp).
  void search_moves();
  void prepare_search();
  std::int16_t try_move(Point point);
  std::int16_t compute_pressure_gain();
  // int: the sum over a full board passes 32767.
  int compute_material_balance() const;
  // Pattern bonus (pattern_bonus.cpp).
  void compute_pattern_bonus();

  // =====================================================================================
  // Private helpers of the inside, by source file.
  // =====================================================================================
 private:
  // The hooks set_hooks gave; do-nothing hooks until then.
  EngineHooks* hooks_ = &null_hooks();

  // --- Board model (board_model.cpp).
  void remove_captured_string(Point head, Colour capturer);
  void restore_captured_strings(Colour colour);
  std::int16_t count_liberties_after_join(Point head, Point point) const;
  void list_liberties_into(Point head, std::array<std::int16_t, LIBERTY_LIST_CAPACITY + 1>& list);
  void push_value(std::int16_t value);
  std::int16_t pop_value();
  // --- Shallow reading (shallow_reading.cpp).
  void add_reader_candidate(Point point);
  void next_reader_stamp();
  std::int16_t build_capture_replies(Point target, std::int16_t first_slot);
  void run_capture_search_step(Point target);
  void rate_attacker_move(Point target, Point move);
  void rate_defender_move(Point target, Point move);
  void double_threat_pass();
  bool string_in_atari_next_to(Point point, std::uint8_t colour) const;
  // --- Deep reading (deep_reading.cpp).
  void run_reading_step(Point target);
  std::int16_t test_after_attacker_move(Point target);
  std::int16_t test_after_defender_move(Point target);
  std::int16_t compute_liberty_gain(Point point);
  void order_attack_moves();
  void order_defence_moves();
  void sort_move_list();
  std::int16_t is_branching_exceeded() const;
  void build_reply_list(Colour replier);
  // The candidates kept for the attacker's move just played, added to candidates[1..];
  // false when none were kept.
  bool take_kept_attack_reading(std::array<std::int16_t, BOARD_POINTS + 1>& candidates, int& count);
  void append_move(std::int16_t move, std::int16_t score);
  // --- Link templates (link_templates.cpp).
  void write_link(Point stone, Point partner, int value);
  void rate_one_orientation(int orientation, WindowColours& colours);
  void rate_one_orientation_simple(int orientation, const WindowColours& colours);
  void check_link_rating_cache();
  void compare_with_link_reference(bool afresh);
  int kept_liberties_after_play(Point point, Colour colour);
  bool shows_link_reference(Point point, bool reads_influence) const;
  // --- Strength-map extension (strength_extension.cpp).
  void start_walk_memo(Colour colour);
  void walk_from(Point point);
  std::int16_t choose_block_from(Point point);
  void place_walk_position(Point point, int position);
  void lift_walk_position();
  WalkPosition& walk_position(Point point, int position);
  void read_walk_position(Point point, int position, WalkPosition& entry);
  bool walk_block_lives(Point point, int position);
  bool walk_walker_survives(Point point, int position);
  std::int16_t walk_diagonal_rating(Point point, int position, int direction);
  bool walk_memo_unchanged() const;
  bool walk_memo_keys_hold() const;
  void drop_changed_walk_entries();
  void note_walk_region(Point point, PointBits& region);
  void note_walk_reading(Point point, WalkPosition& entry, std::uint8_t wide);
  static void forget_wide_readings(WalkPosition& entry);
  std::uint32_t next_walk_serial();
  WalkWindow walk_window(Point point) const;
  void keep_walk(Point point, KeptWalk& kept, const WalkWindow& window);
  std::uint8_t escape_shape(Point point) const;
  std::int16_t escape_from_shape(Point point, std::uint8_t shape) const;
  // --- Area maps (area_maps.cpp).
  void radiate_stone(Point point, Colour colour, int half_width);
  // --- Eye values (eye_values.cpp).
  void rate_black_eye_point(Point point, int line_limit, int diagonal_allowance, int edge_allowance);
  void rate_white_eye_point(Point point, int line_limit, int diagonal_allowance, int edge_allowance);

  // --- Evaluation pipeline (evaluation_pipeline.cpp).
  bool poll_aborted();
  // --- Region values (region_values.cpp).
  std::int16_t fill_region(Point seed, const PointMap<std::uint8_t>& space);
  void close_region(PointMap<std::uint16_t>& ids, int region);
  // --- Unit life (unit_life.cpp).
  std::int16_t compute_life_percent(const ClaimRow& row, int last_region);
  void collect_friends(int unit);
  void follow_friend_links(int unit, int strength);
  void keep_stronger_friend(int unit, int strength);
  void sort_friends();
  void combine_friend_sets(int k, int strength);
  void merge_friend_set_labels(int unit, int label);
  void relabel_friend_set(int old_label, int new_label);
  void merge_duplicate_entries(int unit, int index, int strength);
  void drop_friend(int unit);
  void rate_friend_set(int unit, int link_strength, int base_strength, int index, int k);
  void remove_friend_members(int k);
  std::int16_t find_link_list_copy(int unit) const;
  // --- Capture races (capture_races.cpp).
  std::int16_t big_eye_liberties(int points) const;
  int find_enemy_list(int unit) const;
  int race_win_opponent_first(int unit, int enemy) const;
  int race_win_own_first(int unit, int enemy) const;
  void take_race_copies();

  // --- Opening scores (opening_scores.cpp).
  void apply_corner_patterns();
  bool corner_holds(int x, int y, Colour colour) const;
  bool free_of_influence_without(Point point, Point removed);
  // --- The 9x9 book (opening_book_9x9.cpp).
  void add_book_stone(int x, int y, Colour colour);
  // --- The 19x19 opening rules (opening_rules_19x19.cpp).
  void apply_side_rules(int orientation);
  // --- The poll, for every module that polls: the front end's command poll, and whether
  // the command it ran asked everybody to stop.
  bool aborted() const { return game_screen.abort_flag != 0; }
  void poll() { hooks().handle_input(POINTER_READ_Y); }
  // --- Move search (move_search.cpp).
  void draw_marked_point(Point point, std::uint8_t code);
  void set_best_point(Point point, Point& best);
  // --- Candidate selection (candidate_selection.cpp).
  bool excluded_by_position(Point point) const;
  bool is_suicide_for_black(Point point);
  void drop_suicide_and_ko_points();
  void copy_unit_reach_maps();
  void apply_simple_rules();
  bool apply_fuller_rules();
  // --- Pattern bonus (pattern_bonus.cpp).
  void apply_pattern_shapes(Point point);
};

}  // namespace go
