// Records of the tactical readers and of the units they report to.
#pragma once

#include <array>
#include <cstdint>

#include "kestovan/engine/capacity.h"
#include "kestovan/engine/point_map.h"

namespace go {

// Tactical results of the readers.
inline constexpr std::int16_t STATUS_OPEN = 0;
inline constexpr std::int16_t STATUS_DIES = 1;
inline constexpr std::int16_t STATUS_LIVES = 2;

// What a capture reading of a string finds from its liberty count alone: three or more
// live, a defender to move with two lives, an attacker to move against one (or none)
// captures. STATUS_OPEN where only playing on can tell.
constexpr std::int16_t capture_answer_from_liberties(int liberties, bool defender_moves) {
  if (liberties >= 3 || (liberties == 2 && defender_moves)) return STATUS_LIVES;
  if (liberties == 0 || (liberties == 1 && !defender_moves)) return STATUS_DIES;
  return STATUS_OPEN;
}

// A defender's pass in the deep reader's move lists.
inline constexpr std::int16_t PASS_MOVE = -1;

// Limits of the deep reader.
inline constexpr int ATTACK_REPLY_DEPTH = 9;  // from this depth on the attacker gets one reply
inline constexpr int DEFENCE_REPLY_LIMIT = 100;
inline constexpr int READING_DEPTH_LIMIT = 100;
inline constexpr int BRANCHING_LIMIT = 30;

// The shallow reader's state; every read_capture sets up what it uses.
struct ReaderState {
  std::int16_t pending_capture_point = 0;
  std::array<std::int16_t, BOARD_POINTS + 1> shared_atari_heads{};  // 1-based
  std::int16_t child_count = 0;
  std::array<std::uint8_t, READER_DEPTH_CAPACITY> side_to_move{};
  std::array<std::int16_t, READER_SLOT_CAPACITY> node_result{};
  std::array<std::int16_t, 8> child_buffer{};  // 1-based: at most two liberties and a capture
  std::array<std::int16_t, READER_DEPTH_CAPACITY> level_cursor{};
  std::int16_t reader_stamp = 0;
  std::array<std::int16_t, READER_DEPTH_CAPACITY> level_last{};
  std::int16_t level_done = 0;
  std::int16_t read_result = 0;
  std::int16_t second_liberty_space = 0;
  std::int16_t depth = 0;
  std::array<std::int16_t, READER_SLOT_CAPACITY> node_move{};
  std::int16_t first_liberty_space = 0;
  std::int16_t reader_candidate_count = 0;
  std::int16_t current_node = 0;
  PointMap<std::int16_t> point_stamp{};
  std::uint8_t attacker_colour = 0;
  std::int16_t next_free_slot = 0;
  std::uint8_t mover_colour = 0;
  std::array<std::int16_t, BOARD_POINTS + 1> reader_candidates{};  // 1-based
  std::uint8_t target_colour = 0;
  // 0 when the current reading is wanted for its answer alone: no candidates gathered.
  std::uint8_t collect_candidates = 1;
};

// The shallow reader's candidates after each attacker move an attack list was ordered
// with, kept for the defender's reply list when that move is played from the same
// position: the same reading there would gather the same candidates.
inline constexpr int KEPT_ATTACK_MOVES = 8;
inline constexpr int KEPT_ATTACK_CANDIDATES = 24;
struct KeptAttackReadings {
  int count = 0;
  std::array<std::int16_t, KEPT_ATTACK_MOVES> move{};
  std::array<std::int16_t, KEPT_ATTACK_MOVES> candidate_count{};
  std::array<std::array<std::int16_t, KEPT_ATTACK_CANDIDATES>, KEPT_ATTACK_MOVES> candidates{};
};

// The deep reader's stack; every read_string_status sets it up afresh.
struct ReadingStack {
  std::int16_t level_done = 0;
  std::array<std::int16_t, READING_SLOT_CAPACITY> node_move{};
  std::int16_t depth = 0;
  std::int16_t read_result = 0;
  std::int16_t next_free_slot = 0;
  std::int16_t mover_colour = 0;
  std::int16_t target_point = 0;
  std::array<std::int16_t, READING_DEPTH_CAPACITY> branch_value{};
  std::array<std::uint8_t, READING_DEPTH_CAPACITY> side_to_move{};
  std::array<std::int16_t, READING_DEPTH_CAPACITY> level_last{};
  std::int16_t current_node = 0;
  std::array<std::int16_t, READING_SLOT_CAPACITY> node_result{};
  std::int16_t attacker_colour = 0;
  std::array<std::int16_t, READING_DEPTH_CAPACITY> level_cursor{};
  std::int16_t target_colour = 0;
  std::int16_t move_list_count = 0;
  std::int16_t defender_first = 0;
  std::int16_t list_branching = 0;
  std::array<std::int16_t, MOVE_LIST_CAPACITY + 1> move_list{};   // 1-based
  std::array<std::int16_t, MOVE_LIST_CAPACITY + 1> move_score{};  // 1-based
  // By the depth of the attack list: only one list of a depth is open at a time.
  std::array<KeptAttackReadings, READING_DEPTH_CAPACITY> kept_attack_readings{};
  // Cleared only by the tests, to read every reply list's candidates afresh.
  bool keep_attack_readings = true;
};

// Per-unit copies of the tactical results, read by the capture races.
struct UnitTactics {
  std::array<std::int16_t, UNIT_CAPACITY> unit_tactical_own{};
  std::array<std::int16_t, UNIT_CAPACITY> unit_tactical_opp{};
  std::array<std::int16_t, UNIT_CAPACITY> unit_tactical_ko{};
};

}  // namespace go
