// The front end's own records: texts, key stack, display, pointer, menus and dialogs,
// and the parts of the game screen the engine does not share. One instance of each
// lives in the program object (kestovan.h).
#pragma once

#include <cstdint>

#include "kestovan/engine/frontend_records.h"

namespace kestovan {

// ---- texts and the key stack ----

struct TextTable {
  std::uint8_t ui_language = 0;           // 0 English, 1 French, 2 German
  char* text_area = nullptr;              // the loaded texts
  std::uint16_t* text_offsets = nullptr;  // offset of each text within text_area
  std::uint16_t text_count = 0;           // texts in the loaded block
  std::uint32_t area_size = 0;            // bytes in text_area
};

struct KeyPushback {
  char repeat_buffer[80] = {};
  std::uint8_t drop_plain_keys = 0;
  std::uint8_t pushed_key_count = 0;
  std::uint8_t pushed_keys[20] = {};  // slots 1..19
};
inline constexpr int KEY_STACK_SLOTS = 19;

// ---- display ----

struct DisplayState {
  std::uint8_t critical_error_flag = 0;
  std::int16_t graph_driver = 0;
  std::uint16_t saved_cursor_shape = 0;
  std::uint8_t two_page_display = 0;
  std::uint8_t colour_display = 0;
  std::int16_t max_x = 0;
  std::int16_t max_y = 0;
  std::uint8_t background_colour = 0;
  std::uint8_t max_colour = 0;
  std::uint8_t board_colour = 0;
  std::uint8_t grid_colour = 0;
  void* saved_rect = nullptr;
  std::int16_t graph_mode = 0;
  std::uint8_t text_colour = 0;
};

inline constexpr std::int16_t EXIT_OUT_OF_MEMORY = 203;

// ---- pointer ----

// A 16x16 image in the graphics library's layout: width-1, height-1, then per row
// two bytes per plane.
struct PointerImageMono {
  std::uint8_t bytes[4 + 16 * 2] = {};
};
struct PointerImagePlanar {
  std::uint8_t bytes[4 + 16 * 2 * 4] = {};
};

struct PointerState {
  std::int16_t wait_pointer_shown = 0;
  PointerImageMono arrow_image_mono{};
  PointerImageMono arrow_mask_mono{};
  PointerImagePlanar arrow_image_planar{};
  PointerImagePlanar arrow_mask_planar{};
  std::uint16_t driver_wait_masks[32] = {};
  PointerImageMono wait_mask_mono{};
  PointerImageMono wait_image_mono{};
  PointerImagePlanar wait_mask_planar{};
  PointerImagePlanar wait_image_planar{};
  std::uint8_t use_planar_bitmaps = 0;
  std::int8_t hide_count = 0;
  std::int16_t drawn_x = -1;
  std::int16_t drawn_y = -1;
  const std::uint8_t* image = nullptr;
  const std::uint8_t* mask = nullptr;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t soft_buttons = 0;
  std::uint8_t has_mouse_driver = 0;
  std::uint8_t x_step = 8;
  std::uint8_t y_step = 8;
  std::uint8_t initialised = 0;
  void* save_buffer = nullptr;
  std::int16_t x_min = 0;
  std::int16_t x_max = 0;
  std::int16_t y_min = 0;
  std::int16_t y_max = 0;
  // Hides handed to the driver (function 2) that no show (function 1) has matched yet.
  std::int16_t driver_hides = 0;
};

// ---- menus and dialogs ----

inline constexpr std::uint8_t MENU_ITEM_SEPARATOR = 1;
inline constexpr std::uint8_t MENU_ITEM_DISABLED = 2;
inline constexpr std::uint8_t MENU_ITEM_CHECKED = 4;
inline constexpr std::uint8_t MENU_CHECK = 0;
inline constexpr std::uint8_t MENU_UNCHECK = 1;
inline constexpr std::uint8_t MENU_TOGGLE_CHECK = 2;
inline constexpr std::uint8_t MENU_NOT_LOADED = 0xFA;
inline constexpr std::uint8_t MENU_ALREADY_LOADED = 0xFB;
inline constexpr std::uint8_t MENU_LOAD_FAILED = 0xFE;
inline constexpr std::int16_t MENU_BAR_ZONE = 5;
inline constexpr int MAX_MENUS = 6;
inline constexpr int MAX_MENU_ITEMS = 13;
inline constexpr int MENU_RECORD_SIZE = 24;

struct PulldownItem {
  char text[21] = {};
  std::uint8_t flags = 0;
  std::uint16_t command_id = 0;
};

struct PulldownMenu {
  char title[21] = {};
  std::int16_t start_col = 0;
  std::int16_t end_col = 0;
  std::uint8_t item_count = 0;
  std::uint8_t widest = 0;
  PulldownItem items[MAX_MENU_ITEMS]{};
};

inline constexpr int FILE_LIST_MAX = 100;
struct FileListEntry {
  char text[15] = {};
};

struct UiToolkitState {
  // menu bar
  std::uint8_t menus_loaded = 0;
  std::uint8_t menu_bar_enabled = 0;
  std::int16_t key_title_x = 0;
  std::int16_t track_x = 0;
  std::int16_t track_y = 0;
  std::uint8_t menu_count = 0;
  std::uint16_t track_buttons = 0;
  PulldownMenu menus[MAX_MENUS]{};
  std::uint8_t ui_ink = 0;
  std::uint8_t ui_paper = 0;
  std::uint8_t open_pulldown = 0xFF;
  void* bar_save = nullptr;
  std::uint8_t menu_key_request = 0;
  std::uint8_t pending_command = 0;
  void* pulldown_save = nullptr;
  std::int8_t key_menu = 0;
  // dialogs
  std::int16_t input_field_x = 0;
  std::int16_t input_field_y = 0;
  void* dialog_save = nullptr;
  std::uint8_t input_cursor = 0;
  char input_text[40] = {};
  std::uint8_t input_maxlen = 0;
  std::int16_t input_left = 0;
  std::int16_t input_top = 0;
  // file selector
  std::int16_t panel_left = 0;
  std::int16_t panel_top = 0;
  std::int16_t list_right = 0;
  std::int16_t scroll_top = 0;
  std::int16_t panel_right = 0;
  std::int16_t panel_bottom = 0;
  std::int16_t entry_count = -1;
  std::uint16_t scroll_step = 0;
  char file_mask[81] = {};
  char file_name[13] = {};
  std::uint8_t file_focus = 0;
  std::uint8_t field_cursor = 0;
  char file_dir[80] = {};
  std::uint8_t thumb_height = 0;
  FileListEntry file_list[FILE_LIST_MAX]{};
  std::uint8_t thumb_offset = 0;
};

inline constexpr std::uint8_t INPUT_LETTERS = 1;
inline constexpr std::uint8_t INPUT_DIGITS = 2;
inline constexpr std::uint8_t INPUT_ALPHANUMERIC = 4;
inline constexpr std::uint8_t INPUT_ANY = 8;
inline constexpr std::uint8_t INPUT_UPPER_CASE = 0x80;
inline constexpr int PATH_LINE_CHARS = 41;
inline constexpr int LIST_ROWS = 8;
inline constexpr std::uint8_t DOUBLE_CLICK_TICKS = 13;

inline constexpr std::uint8_t MESSAGE_TIMEOUT_TICKS = 36;

// ---- game screen ----

// Never a real second count (the tick count over 18 is never negative).
inline constexpr std::int32_t CLOCK_NO_CHARGE = -1;
inline constexpr std::uint8_t OVERLAY_MARKED = 0x2A;
inline constexpr int MOVE_HISTORY_SIZE = 400;

using ClockHms = go::TimeUsed;

// The screen's fields that only the front end reads; the flags the engine shares
// (abort flag, kind to move, clocks, overlay...) are in the engine's SharedScreenState.
struct GameScreenState {
  std::uint8_t show_coordinates = 1;
  std::int16_t panel_info_top = 0;
  std::int16_t move_list_top = 0;
  std::int16_t move_list_bottom = 0;
  std::uint8_t move_list_capacity = 0;
  char point_name_buffer[9] = {};
  std::int32_t last_charged_second = 0;
  std::int32_t aspect_x256 = 256;
  char player1_name[12] = {};
  char player2_name[12] = {};
  ClockHms move_time_history[MOVE_HISTORY_SIZE]{};
  std::int16_t clocks_row_y = 0;
  std::int16_t stone_rx = 0;
  std::int16_t board_origin_x = 0;
  std::int16_t board_right = 0;
  std::int16_t board_origin_y = 0;
  std::int16_t board_bottom = 0;
  std::int16_t shown_black_prisoners = 0;
  std::int16_t shown_white_prisoners = 0;
  std::int32_t current_second = 0;
  std::int16_t names_row_y = 0;
  std::int16_t point_pixel_x = 0;
  std::int16_t point_pixel_y = 0;
  std::int16_t panel_left = 0;
  std::int16_t cell_w = 0;
  std::int16_t cell_h = 0;
  std::int16_t stone_ry = 0;
  std::int16_t board_top = 0;
  std::int16_t black_column_x = 0;
  std::int16_t white_column_x = 0;
};

// The parts of the options record the engine does not read.
struct GameOptionsState {
  std::uint8_t last_winner_kind = 0;
  std::int16_t icon_x = 0;
  std::int16_t layout_y = 0;
  std::uint8_t handicap_dot_step = 0;
  std::uint8_t opponent_strength = 0;
  std::int16_t handicap_row_x = 0;
  std::int16_t size_row_top = 0;
  std::int16_t size_row_bottom = 0;
  std::int16_t handicap_row_top = 0;
  std::int16_t handicap_row_bottom = 0;
};

// The saved-game module: the path of the last saved or loaded game.
struct GameRecordState {
  char game_file_path[80] = {};
};

}  // namespace kestovan
