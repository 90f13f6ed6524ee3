// The front end's records as far as the engine reads and writes them. The front end
// owns these records and adds its own fields to them; the engine touches only the
// fields below.
#pragma once

#include <cstdint>

namespace go {

inline constexpr std::uint8_t KIND_HUMAN = 1;
inline constexpr std::uint8_t KIND_COMPUTER = 2;
inline constexpr std::uint8_t KIND_NOBODY = 0xFF;

// abort_flag while handicap stones are placed.
inline constexpr std::uint8_t ABORT_QUIET_PLACEMENT = 0x55;

// Board codes written for one redraw of a point.
inline constexpr std::uint8_t MARK_BEST = 4;
inline constexpr std::uint8_t MARK_TRIAL_BLACK = 5;  // the trial colour + 4
inline constexpr std::uint8_t MARK_TRIAL_WHITE = 6;
inline constexpr std::uint8_t TERRITORY_BLACK = 101;
inline constexpr std::uint8_t TERRITORY_WHITE = 102;

// Clock of one player.
struct TimeUsed {
  std::uint8_t hours = 0;
  std::uint8_t minutes = 0;
  std::uint8_t seconds = 0;
  bool operator==(const TimeUsed&) const = default;
};

// The game screen's flags and clocks that the engine reads and writes (the front end's
// GameScreenState holds the rest of the screen).
struct SharedScreenState {
  std::uint8_t sound_enabled = 1;
  std::uint8_t kind_to_move = KIND_HUMAN;
  std::int16_t move_list_shown_count = 0;
  std::uint8_t result_shown = 0;
  // Marks left by the show-thinking drawing, indexed [column - 1][row - 1].
  std::uint8_t stone_overlay[19][19] = {};
  TimeUsed black_time_used{};
  TimeUsed white_time_used{};
  std::uint8_t abort_flag = 0;
};

// The options the engine reads, and the points it marks while thinking (the front
// end's GameOptionsState holds the rest).
struct SharedOptionsState {
  std::uint8_t colours_swapped = 0;
  std::uint8_t flash_computer_move = 0;
  std::uint8_t show_thinking = 0;
  std::int16_t thinking_best_point = 0;
  std::int16_t thinking_trial_point = 0;
};

}  // namespace go
