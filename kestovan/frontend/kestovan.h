// The Go program: the engine and every front-end record in one object, with the
// front end's routines as members spread over one source file per module. The program
// makes one instance; tests make a fresh one per case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestovan/engine/go_engine.h"
#include "kestovan/frontend/command_ids.h"
#include "kestovan/frontend/frontend_records.h"
#include "kestovan/frontend/text_ids.h"

namespace kestovan {

using go::Colour;
using go::Point;

inline constexpr std::uint8_t KIND_HUMAN = go::KIND_HUMAN;
inline constexpr std::uint8_t KIND_COMPUTER = go::KIND_COMPUTER;
inline constexpr std::uint8_t KIND_NOBODY = go::KIND_NOBODY;
inline constexpr std::uint8_t ABORT_QUIET_PLACEMENT = go::ABORT_QUIET_PLACEMENT;
inline constexpr std::int16_t POINTER_READ_Y = go::POINTER_READ_Y;
inline constexpr int MOVE_RECORD_LAST = 399;  // highest entry of the move record

// The stone points of each handicap, x and y per stone, y = 1 the top row.
struct HandicapPoint {
  std::int16_t x;
  std::int16_t y;
};
// Points played for `stones` handicap stones on a board of `size` lines; empty for
// any count outside 2..9.
std::vector<HandicapPoint> handicap_points(int size, int stones);

// The adapter a command line forces: the BGI driver number, or 0 for detection.
std::int16_t driver_from_command_line(int argc, const char* const* argv);

// Fields of a parsed message text (three hidden characters, lines, [buttons]).
struct MessageText {
  std::vector<std::string> lines;
  std::vector<std::string> labels;  // without the "!"
  int default_button = -1;
  int width_w = 0;  // the W of the layout: labels with "!" + gaps
};
MessageText parse_message_text(const char* text);

// In place: runs of blanks become one blank, a trailing blank goes.
void squeeze_blanks(char* s);
// Makes a DOS path (at most 80 characters) absolute and upper case, in place, with
// ".\\" and "dir\\..\\" removed.
void normalize_path(char* path);

class Kestovan : public go::EngineHooks {
 public:
  Kestovan();
  ~Kestovan() override;
  Kestovan(const Kestovan&) = delete;
  Kestovan& operator=(const Kestovan&) = delete;

  go::GoEngine engine{};
  TextTable text_table{};
  KeyPushback key_pushback{};
  DisplayState display{};
  PointerState pointer{};
  UiToolkitState ui{};
  GameScreenState screen{};
  GameOptionsState options{};
  GameRecordState record{};

  // Shorthands for the engine's records.
  go::BoardState& board() { return engine.board_state; }
  go::GameState& game() { return engine.game_state; }
  go::SharedScreenState& shared_screen() { return engine.game_screen; }
  go::SharedOptionsState& shared_options() { return engine.game_options; }

  // ---- start-up and main loop ----
  [[noreturn]] void run_program(int argc, const char* const* argv);
  void start_up(int argc, const char* const* argv);
  void run_main_loop_pass();
  void redraw_changed_points();
  void play_human_move(Point point);
  void place_handicap_stones();
  // A new board for board_size (the engine's reset) with the clock history cleared.
  void reset_board_for_size(std::uint8_t flag);
  void use_default_preferences();

  // The computer's move: the engine's choice for colour, 0 for a pass or an abort.
  virtual Point choose_computer_move(Colour colour);
  void set_search_budget();

  // ---- game record ----
  void play_move(Colour colour, Point point);
  void take_back_move();
  void go_to_move(std::int16_t n);
  void replay_next_move();
  void report_illegal_move(std::int16_t code);
  void replay_record_up_to_current();
  std::uint8_t colour_to_move();

  // ---- texts, keys, small utilities ----
  std::uint8_t load_texts();
  void choose_language();
  const char* get_text(std::int16_t n) const;
  void free_texts();
  void forget_texts_owner();
  void push_key(std::uint8_t key);
  std::uint8_t get_key();
  std::uint8_t is_key_waiting();
  const char* repeat_char(char ch, std::uint8_t n);

  // ---- display platform ----
  void init_graphics(int argc, const char* const* argv);
  [[noreturn]] void exit_program(std::int16_t code);
  void save_screen_rect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
  void restore_screen_rect(std::int16_t left, std::int16_t top);
  std::uint8_t* load_icon_image(const char* name, std::int16_t* width, std::int16_t* height);
  void freeze_display();
  void unfreeze_display();
  void do_nothing() override {}

  // ---- pointer ----
  void init_pointer();
  void shut_down_pointer();
  void show_pointer();
  void hide_pointer();
  std::uint16_t get_pointer_state(std::int16_t* x, std::int16_t* y);
  void set_pointer_position(std::int16_t x, std::int16_t y);
  void set_pointer_limits(std::int16_t x_min, std::int16_t y_min, std::int16_t x_max, std::int16_t y_max);
  void set_arrow_pointer() override;
  void set_wait_pointer() override;
  void poll_pointer_keys();
  void draw_soft_pointer();
  void erase_soft_pointer();
  void step_soft_pointer_up();
  void step_soft_pointer_down();
  void step_soft_pointer_left();
  void step_soft_pointer_right();
  std::uint16_t reset_mouse_driver();
  void wait_for_no_button();

  // ---- menus (the file and the item states) ----
  std::uint8_t load_menus(const char* stem);
  std::uint8_t read_menu_file(const char* stem);
  std::uint8_t is_menu_bar_requested(std::int16_t y);
  std::uint8_t track_menu_bar(std::int16_t y);
  void set_menu_item_check(std::uint8_t id, std::uint8_t mode);
  void enable_menu_item(std::uint8_t id);
  void disable_menu_item(std::uint8_t id);
  bool find_menu_item(std::uint8_t id, int* menu, int* item);
  void show_menu_bar();
  void hide_menu_bar();
  void draw_menu_title(int menu, bool highlighted);
  void draw_menu_item(int menu, int item, bool highlighted);
  void set_pulldown_open(int menu, bool open);
  std::uint8_t find_menu_title_at_pointer();
  std::uint16_t poll_menu_pointer(std::int16_t* x, std::int16_t* y);
  bool is_selectable_item(int menu, int item) const;

  // ---- dialogs ----
  void draw_button(const char* label, std::int16_t x, std::int16_t y, bool is_default, bool pressed);
  void draw_panel(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
  virtual std::uint8_t show_message_box(const char* text, std::uint8_t timed);
  void ask_text_line(const char* prompt, char* buffer, std::uint8_t max_length, std::uint8_t filter);
  void draw_input_field();
  void toggle_input_cursor();

  // ---- file selector ----
  // A full path, the default extension alone for OK with no name, or ESC and the
  // default extension for Cancel.
  std::string select_file(std::int16_t title_text, char* path);
  std::uint8_t read_file_list();
  void invalidate_file_list();
  void draw_file_selector_frame(std::int16_t title_text);
  void draw_file_name_field();
  void draw_file_path_line();
  void draw_file_list_title();
  void draw_file_list(std::int16_t first);
  void draw_file_list_row(std::int16_t entry, std::int16_t row);
  void draw_file_scroll_bar();
  void toggle_file_field_cursor();

  // ---- saved games and preferences ----
  void save_game_file();
  void load_game_file();
  void read_preferences();
  void save_preferences();
  // A path cut to its last characters, so that it fits the message boxes.
  static std::string shorten_path(const char* path);

  // ---- new game and set-up ----
  void run_new_game_dialog();
  void assign_player_kinds();
  void draw_size_icon(std::int16_t size);
  void draw_handicap_dot(int position);
  void draw_handicap_icon(int n);
  void toggle_size_highlight();
  void toggle_handicap_highlight();
  void run_setup_editor();

  // ---- command poll ----
  void handle_input(std::int16_t y) override;
  void set_menu_item_states();
  void snap_pointer_to_board();
  void flash_point(std::int16_t point) override;
  void refresh_after_history_move();
  void ring_bell() override;
  void carry_out_command(std::uint8_t id);
  void swap_colours_for_command();
  // Set while a hint search runs: the poll then treats the game as the computer's turn.
  bool hint_search_running = false;
  // A game result that a command found while a search ran, shown by the main loop.
  bool result_pending = false;
  bool search_running() const;
  bool ended_with_two_passes();
  void show_result_or_defer();
  // The person, or the computer, takes the side to move after a load, a new game or a
  // set-up.
  void follow_side_to_move();
  // The person plays `colour` against the computer: both player kinds and colours.
  void person_takes_colour(Colour colour);
  // The computer-plays-both and two-players items marked as the mode in force.
  void set_player_mode_marks();
  void command_load_game();
  void command_delete_file();
  void command_hint();
  void command_swap_sides();
  void command_player_mode(bool computer_both);
  void command_restart();
  void command_set_up();
  void command_coordinates();
  void command_show_thinking();
  void command_level();
  void command_new_game();

  // ---- game screen ----
  void lay_out_board();
  void set_panel_font();
  void draw_game_screen();
  void draw_board_point(std::int16_t point) override;
  void draw_black_stone();
  void draw_white_stone();
  Point find_point_at_pixel(std::int16_t x, std::int16_t y);
  const char* format_point_name(Point point);
  void get_player_names(char* black, char* white);
  void draw_side_panel();
  void draw_move_list();
  void clear_move_list_area();
  void announce_pass(Colour colour);
  bool is_star_point(Point point);

  // ---- clocks ----
  void tick_clock();
  void update_clock_display();
  static void format_clock_time(std::int32_t seconds, ClockHms* hms, char* text);
  void store_clock_in_history();
  void store_other_clock_in_history();
  void restore_clocks_from_history();
  go::TimeUsed& clock_of(Colour colour);

  // ---- title screen and result ----
  void show_title_screen();
  void show_about_box();
  void show_game_result();
  // Scores the final position with the engine at level 100: the two counts and the
  // area maps (0..100 per point) that show each side's territory.
  void score_final_position(std::int16_t* black, std::int16_t* white, std::vector<std::uint8_t>* black_area,
                            std::vector<std::uint8_t>* white_area);

 private:
  void drop_waiting_keys();
};

}  // namespace kestovan
