// Capacities of the Go engine's tables, in one place. Every table that can fill up
// checks its limit with ENGINE_CHECK, which stays on in release builds: running past a
// table end would corrupt the position silently, so the engine stops instead.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace go {

// Points: x + stride * y with stride up to 20, so 421 entries cover a 19x19 board.
inline constexpr int BOARD_POINTS = 421;
// Cells on each side of every per-point map, so that window reads (up to four rows and
// four columns away from a board point) stay inside the storage.
inline constexpr int POINT_GUARD = 4 * 20 + 4;
inline constexpr int MAX_BOARD_SIZE = 19;
inline constexpr int MAX_BOARD_STONES = MAX_BOARD_SIZE * MAX_BOARD_SIZE;

// Undo records: every stone of a long game (the move record holds 399 moves, each
// replayed with put_stone) plus the deepest reading and search on top.
inline constexpr int UNDO_RECORD_CAPACITY = 4000;
// Value-stack words: a captured string costs 2 sentinels, 6 words per stone and 2 per
// capturer string.
inline constexpr int VALUE_STACK_CAPACITY = 40000;
// Distinct capturer strings next to one captured string: at most one per board point.
inline constexpr int CAPTURE_FRIENDS_CAPACITY = BOARD_POINTS;
// Liberty lists are 1-based; a string cannot have more liberties than there are points.
inline constexpr int LIBERTY_LIST_CAPACITY = BOARD_POINTS;
// Moves in the game record (entries 1..399; entry 0 holds the last move number).
inline constexpr int MOVE_RECORD_CAPACITY = 400;
// Units of strings: at most one per stone.
inline constexpr int UNIT_CAPACITY = MAX_BOARD_STONES + 1;

[[noreturn]] inline void engine_check_failed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "Go engine table overflow: %s (%s:%d)\n", what, file, line);
  std::abort();
}

}  // namespace go

#define ENGINE_CHECK(cond) ((cond) ? static_cast<void>(0) : ::go::engine_check_failed(#cond, __FILE__, __LINE__))

namespace go {

// The shallow reader's stack: depths 1..119 and move slots 1..499. An attacker move
// that would take a line past them fails.
inline constexpr int READER_DEPTH_CAPACITY = 120;
inline constexpr int READER_SLOT_CAPACITY = 500;
// The deep reader's stack: its first list may hold every candidate point, and each
// defender list up to 100 moves.
inline constexpr int READING_DEPTH_CAPACITY = 120;
inline constexpr int READING_SLOT_CAPACITY = 1024;
// Moves of one list of the deep reader (1-based): every point and a pass.
inline constexpr int MOVE_LIST_CAPACITY = BOARD_POINTS + 1;

}  // namespace go
