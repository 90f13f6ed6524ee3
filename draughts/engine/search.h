// The computer's move search: negamax alpha-beta with null-window searches at the
// two plies nearest the root, captures and forced single replies extending the
// depth, and move ordering by a stored line per root move, a refutation table for
// the second ply, a countermove table, two killers per ply and the generator's
// order. Every 51st node it reads the clock (keeping the running clock on screen)
// and, from the second iteration on and below the root, stops on the space bar or
// when the turn's time limit has passed.
//
// Values are signed 16-bit hundredths of a man from the side to move's view. They
// never read as the game loop's codes: a leaf is held within -1999..1999, a side
// without a move below the root is worth -2000 (+2000 in lose mode), the root
// without a move gives VALUE_NO_MOVE and a forced root move reports 0.
//
// Everything the search touches lives in one Engine; the clock, the keyboard and
// the drawing go through a SearchHost, whose defaults do nothing (no time passes,
// no key is pressed).
#pragma once
#include <array>
#include <cstdint>

#include "draughts/engine/board.h"
#include "draughts/engine/evaluation.h"
#include "draughts/engine/move_generation.h"

namespace draughts {

constexpr int16_t VALUE_WIN = 2000;
constexpr int16_t VALUE_NO_MOVE = 2500;
constexpr int16_t WINDOW_LOW = -2001;
constexpr int16_t WINDOW_HIGH = 2001;
// A leaf value is held within this bound; a won ending scores 1999 anyway.
constexpr int16_t LEAF_VALUE_LIMIT = 1999;

constexpr int16_t SEARCH_ABORT_SPACE = 1;
constexpr int16_t SEARCH_ABORT_TIME = 2;

// A node at this ply is evaluated as a leaf whatever its moves, so that the move
// stacks, sized for it, can never overflow however far captures and single replies
// extend the depth.
constexpr int MAX_SEARCH_PLY = 64;

// Lines: one table per root move for the first PV_ROOT_MOVES root moves; row p holds
// the best line below a node at ply p (entry 0 its end ply, entry j the move index
// chosen at ply j), kept down to ply PV_MAX_PLY.
constexpr int PV_ROOT_MOVES = 32;
constexpr int PV_ROWS = 32;
constexpr int PV_MAX_PLY = 20;
constexpr int ROOT_PV_ENTRIES = 32;
constexpr int ROOT_PV_COPIED = 25;
constexpr int REFUTATION_CAPACITY = 80;  // root moves that keep a refutation
constexpr int KILLER_PLIES = 24;         // killers for plies 1..24
constexpr int COUNTERMOVE_KEYS = 256;

constexpr int CAPTURE_STACK_SIZE = MAX_SEARCH_PLY * CAPTURE_CAPACITY;
constexpr int MAN_MOVE_STACK_SIZE = MAX_SEARCH_PLY * MAN_STEP_CAPACITY;
constexpr int KING_MOVE_STACK_SIZE = MAX_SEARCH_PLY * KING_MOVE_CAPACITY;

// The clocks of the game, in seconds of the time of day.
struct ClockState {
  int32_t time_now = 0;
  int32_t turn_start_time = 0;
  int32_t white_seconds_used = 0;
  int32_t black_seconds_used = 0;
  int32_t hard_time_limit = INT32_MAX;  // no limit until a turn sets one
  int16_t running_clock_side = 0;
};

// What the search needs of the rest of the program. The defaults do nothing.
class SearchHost {
 public:
  virtual ~SearchHost() = default;
  // The time of day in whole seconds.
  virtual int32_t read_time() { return 0; }
  // True when a key is waiting and it is the space bar; a waiting key is consumed.
  virtual bool poll_space_key() { return false; }
  // The running clock: white's and black's used seconds.
  virtual void draw_clock(int32_t /*white_seconds*/, int32_t /*black_seconds*/) {}
  // What the search shows while it runs; where and how is the host's choice. The
  // iteration's label is its depth, with + or - while a window that failed high or
  // low is searched again; the value is the root's best so far. A move is shown
  // as a simple move or as a capture of jumps jumps.
  virtual void show_iteration(const char* /*label*/) {}
  virtual void show_value(const char* /*text*/) {}
  virtual void show_current_move(SimpleMove /*m*/) {}  // the root move being searched
  virtual void show_current_capture(const CapturePath& /*p*/, int16_t /*jumps*/) {}
  virtual void show_best_move(SimpleMove /*m*/) {}  // the best root move so far
  virtual void show_best_capture(const CapturePath& /*p*/, int16_t /*jumps*/) {}
};

// A host that does nothing, shared by every engine that is given no other.
SearchHost* null_search_host();

using PvTable = std::array<std::array<int16_t, ROOT_PV_ENTRIES>, PV_ROWS>;

struct SearchState {
  int16_t search_value = 0;
  // 0 while running, SEARCH_ABORT_SPACE or SEARCH_ABORT_TIME after an abort. The
  // search only sets it: the computer's turn clears it before it starts.
  int16_t search_abort_reason = 0;
  int16_t iteration_depth = 0;  // 0 for the estimate search
  int16_t following_pv = 0;
  int16_t node_poll_counter = 0;
  int32_t last_clock_second = 0;

  // Every node's lists lie one after another on these stacks, at the tops in use.
  std::array<CapturePath, CAPTURE_STACK_SIZE> capture_stack{};
  std::array<SimpleMove, MAN_MOVE_STACK_SIZE> man_move_stack{};
  std::array<SimpleMove, KING_MOVE_STACK_SIZE> king_move_stack{};
  // 32-bit: a full stack (64 x 576 king moves, 64 x 512 captures) is past int16.
  int32_t capture_stack_top = 0;
  int32_t man_move_stack_top = 0;
  int32_t king_move_stack_top = 0;

  // Tables 0..PV_ROOT_MOVES-1 belong to those root moves; the last one is scratch
  // for the subtrees of root moves beyond them, whose lines are not kept.
  std::array<PvTable, PV_ROOT_MOVES + 1> pv_store{};
  std::array<int16_t, ROOT_PV_ENTRIES> root_pv{};
  int16_t root_move_index = 0;
  std::array<int16_t, REFUTATION_CAPACITY> refutations{};
  std::array<std::array<SimpleMove, 2>, KILLER_PLIES + 1> killers{};  // [ply][slot], slot 0 the newest
  std::array<SimpleMove, COUNTERMOVE_KEYS> countermoves{};
  int16_t last_move_key = 0;

  SimpleMove best_simple_move{};
  int16_t best_is_king = 0;
  CapturePath best_capture{};
  int16_t best_capture_length = 0;  // 0 for a simple move
  SimpleMove fallback_simple_move{};
  int16_t fallback_is_king = 0;
  CapturePath fallback_capture{};
  int16_t stop_deepening = 0;

  uint64_t nodes_searched = 0;  // every node entered, for measuring
};

struct Engine {
  BoardState position;
  EvaluationState evaluation;
  ClockState clock;
  SearchState search;
  int16_t lose_mode = 0;
  SearchHost* host = null_search_host();
};

// One node: side 1 white or -1 black; ply 0 for the root call; alpha and beta the
// window from side's view; depth the iteration's nominal depth. The value is left
// in search_value, at the root also the best move. An abort leaves search_value as
// it was and the position, lists and stack tops as before the call.
void alpha_beta_search(Engine& e, int16_t side, int16_t ply, int16_t alpha, int16_t beta, int16_t depth);

// Key of a man step for the countermove table: from + 64 x class (class 3 for a
// step of -6, 2 for -5, 1 for +5, 0 for +6); between 6 and 251.
int16_t man_step_key(SimpleMove m);

// Index of countermoves[key] in a node's list (men first, then king j at
// man_count + j), or -1 when it is not there.
int16_t find_countermove(const SearchState& s, int16_t key, int16_t man_count, int16_t king_count,
                         const SimpleMove* men, const SimpleMove* kings);

// Advances slot by one; at 2 sets more = 0 and index = 0, otherwise more = 1 and
// index = the place of the ply's killer in that slot (0 when it is not in the list,
// equals skip, or the ply has no killers).
void find_next_killer(const SearchState& s, int16_t man_count, int16_t king_count, int16_t ply, const SimpleMove* men,
                      const SimpleMove* kings, int16_t& index, int16_t& more, int16_t& slot, int16_t skip);

}  // namespace draughts
