// Helpers for the engine's tests: positions from ASCII diagrams, the comparison of
// what an operation promises to restore, and hooks that a test can script.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestovan/engine/go_engine.h"

namespace go::testing {

// A fresh engine with an empty board of the given size.
std::unique_ptr<GoEngine> make_engine(int size);

// Sets up the position of a square diagram (one string per row, top row first):
// '.' empty, 'X' black, 'O' white. The board size is the number of rows. The string
// tables, the undo stack and the influence maps are rebuilt from the stones.
void setup_position(GoEngine& engine, const std::vector<std::string>& rows);

// Rows of a size x size diagram whose top left corner is top_rows; the rest is empty.
std::vector<std::string> corner_diagram(int size, const std::vector<std::string>& top_rows);

// The eight symmetries of the board (0 is the identity, 1..3 rotations, 4..7 mirror
// images): a diagram and a point (column, row) carried through symmetry k.
std::vector<std::string> transform_diagram(const std::vector<std::string>& rows, int k);
std::pair<int, int> transform_xy(int size, int x, int y, int k);
// The diagram with black and white exchanged.
std::vector<std::string> swap_colours(const std::vector<std::string>& rows);

// The board as rows of '.', 'X', 'O'.
std::string board_diagram(const GoEngine& engine);

// The xorshift generator behind every random position of the tests and benchmarks.
struct Xorshift32 {
  std::uint32_t state;
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // A number from 0 to n - 1.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

// Plays `stones` random legal stones, black and white in turn, as in a game (captures,
// ko). A stone tries up to `tries` random points and is left out when none is legal.
void play_random_stones(GoEngine& engine, Xorshift32& rng, int stones, int tries);

// A crowded size x size position of random legal stones (50 tries each) at the given
// level, with its string tables and influence maps rebuilt. Each seed has a stream of
// its own; the other form starts from a given generator state.
std::unique_ptr<GoEngine> random_position(int size, int stones, Xorshift32 rng, int level = 100);
std::unique_ptr<GoEngine> random_position(int size, int stones, std::uint32_t seed, int level = 100);

struct CompareOptions {
  bool influence = false;  // compare both stone-influence maps too
};

// Empty when a and b agree on what a put-and-take-back must restore: the board, the
// five string tables at every stone, both captured counts, the undo and value-stack
// tops and everything below them; with options.influence, both influence maps.
// Otherwise a description of the first difference.
std::string position_difference(const GoEngine& a, const GoEngine& b, CompareOptions options = {});
inline bool position_equal(const GoEngine& a, const GoEngine& b, CompareOptions options = {}) {
  return position_difference(a, b, options).empty();
}

// Hooks that count every call and run a scripted command at a chosen poll. The poll
// behaves as the program's does: it clears abort_flag on entry unless a result is on
// show. Commands may call back into the engine (polls nest).
class ScriptedHooks : public EngineHooks {
 public:
  explicit ScriptedHooks(GoEngine& engine) : engine_(engine) {}

  void handle_input(std::int16_t y) override;
  void draw_board_point(std::int16_t point) override;
  void flash_point(std::int16_t point) override;
  void set_wait_pointer() override { ++wait_pointer_calls; }
  void set_arrow_pointer() override { ++arrow_pointer_calls; }
  void do_nothing() override { ++do_nothing_calls; }
  void ring_bell() override { ++bell_calls; }

  // Runs command at poll number k (1 = the first poll), once.
  void at_poll(int k, std::function<void()> command) { commands_[k] = std::move(command); }
  // Sets abort_flag at poll k, as a game-changing command would.
  void abort_at_poll(int k);

  int polls = 0;
  int wait_pointer_calls = 0;
  int arrow_pointer_calls = 0;
  int do_nothing_calls = 0;
  int bell_calls = 0;
  std::vector<std::int16_t> drawn_points;
  std::vector<std::uint8_t> drawn_codes;
  std::vector<std::int16_t> flashed_points;

 private:
  GoEngine& engine_;
  std::map<int, std::function<void()>> commands_;
};

}  // namespace go::testing
