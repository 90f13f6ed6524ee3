/*
 * Searches one position to a given depth by recursion, leaving the value and the chosen root move
 * in SearchState. A node lists its moves on stacks shared by the whole search and hands them to a
 * capture loop or a simple-move loop; the loop makes a move, calls node again for the other side
 * with the window negated, reads search_value and unmakes the move. Lines, refutations, killers
 * and countermoves written on the way choose which move later nodes and later iterations try
 * first, so SearchState has to persist between calls.
 */
#include "draughts/engine/search.h"

#include <cstdio>
#include <limits>

namespace draughts {

// The tops index stacks filled to the ply limit with every node's full lists.
static_assert(std::numeric_limits<decltype(SearchState::capture_stack_top)>::max() >= CAPTURE_STACK_SIZE);
static_assert(std::numeric_limits<decltype(SearchState::man_move_stack_top)>::max() >= MAN_MOVE_STACK_SIZE);
static_assert(std::numeric_limits<decltype(SearchState::king_move_stack_top)>::max() >= KING_MOVE_STACK_SIZE);

namespace {

// Stands for a capture or a king move. Man step keys are positive, so the entry_key > 0 tests keep
// such moves out of the countermove table.
constexpr int16_t NO_KEY = -1;
constexpr int POLL_INTERVAL = 50;  // the clock is read when the counter passes this

// Takes an int and clamps before narrowing. A leaf can then never equal VALUE_WIN, which the move
// loops take as a reason to stop: 2300 becomes 1999.
int16_t clamp_leaf(int v) {
  if (v > LEAF_VALUE_LIMIT) return LEAF_VALUE_LIMIT;
  if (v < -LEAF_VALUE_LIMIT) return -LEAF_VALUE_LIMIT;
  return static_cast<int16_t>(v);
}

// Kings are numbered after the men: with 6 men, the king move at place 2 has index 8. The same
// numbering is used for hints, lines and refutations.
int16_t find_in_lists(SimpleMove target, int16_t man_count, int16_t king_count, const SimpleMove* men,
                      const SimpleMove* kings) {
  for (int16_t j = 0; j < man_count; ++j)
    if (men[j] == target) return j;
  for (int16_t j = 0; j < king_count; ++j)
    if (kings[j] == target) return static_cast<int16_t>(man_count + j);
  return -1;
}

// Holds only references into the Engine, so an object can be made for each call and everything
// learned stays in SearchState.
class Searcher {
 public:
  explicit Searcher(Engine& e) : e_(e), s_(e.search), host_(*e.host) {}

  void node(int16_t side, int16_t ply_arg, int16_t alpha, int16_t beta, int16_t depth);

 private:
  // Reads the clock and redraws it; true when the search must stop here.
  bool poll(int16_t ply_arg);
  void leaf(int16_t side, int16_t alpha, int16_t beta);
  void capture_loop(int16_t side, int16_t ply, int16_t alpha, int16_t beta, int16_t depth, CapturePath* captures,
                    int16_t count, int16_t jumps);
  void simple_loop(int16_t side, int16_t ply, int16_t alpha, int16_t beta, int16_t depth, int16_t entry_key,
                   SimpleMove* men, int16_t man_count, SimpleMove* kings, int16_t king_count);

  PvTable& table() {
    // Root moves from index PV_ROOT_MOVES on share the last table, so they cannot overwrite the
    // line of an earlier root move.
    const int r = s_.root_move_index;
    return s_.pv_store[r >= 0 && r < PV_ROOT_MOVES ? r : PV_ROOT_MOVES];
  }
  bool root_move_has_line(int16_t i) const { return i < PV_ROOT_MOVES; }
  // The hint of a node on the stored line of the current root move, if it follows one.
  bool line_hint(int16_t ply, int16_t& hint);
  // At the root from iteration 2 on: starts each root move on its own line.
  void follow_root_move_line(int16_t i) {
    if (s_.iteration_depth < 2) return;
    if (!root_move_has_line(i))
      s_.following_pv = 0;
    else if (s_.pv_store[i][1][0] > 1)
      s_.following_pv = 1;
  }
  void clear_next_row(int16_t ply) {
    // A child that ends as a leaf writes no row. Without this, update_line would append the line
    // left there by a sibling.
    if (ply < PV_MAX_PLY) table()[ply + 1][0] = 0;
  }
  void update_line(int16_t ply, int16_t index);
  void copy_root_line(int16_t best_index);
  void show_value(int16_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%-5d", v);
    host_.show_value(text);
  }
  bool aborting() const { return s_.search_abort_reason != 0; }
  // The child's window is this node's, negated and swapped: 30..50 becomes -50..-30, and a child
  // value of -42 comes back as 42.
  int16_t child_value(int16_t side, int16_t ply, int16_t alpha, int16_t beta, int16_t depth) {
    node(static_cast<int16_t>(-side), ply, static_cast<int16_t>(-beta), static_cast<int16_t>(-alpha), depth);
    return static_cast<int16_t>(-s_.search_value);
  }

  Engine& e_;
  SearchState& s_;
  SearchHost& host_;
};

bool Searcher::poll(int16_t ply_arg) {
  ClockState& c = e_.clock;
  c.time_now = host_.read_time();
  // Redraws at most once per new second. The current turn's time is added to local copies only, so
  // the stored totals do not grow with each poll.
  if (c.time_now > s_.last_clock_second) {
    int32_t white = c.white_seconds_used;
    int32_t black = c.black_seconds_used;
    const int32_t running = c.time_now - c.turn_start_time;
    if (c.running_clock_side == BLACK)
      black += running;
    else
      white += running;
    host_.draw_clock(white, black);
  }
  s_.last_clock_second = c.time_now;
  // ply_arg is the parent's ply, so 0 means the root. Holding back the abort until iteration 2
  // lets the first iteration finish and leave a move to play.
  if (ply_arg > 0 && s_.iteration_depth > 1) {
    if (host_.poll_space_key()) {
      s_.search_abort_reason = SEARCH_ABORT_SPACE;
      return true;
    }
    if (c.time_now - c.turn_start_time >= c.hard_time_limit) {
      s_.search_abort_reason = SEARCH_ABORT_TIME;
      return true;
    }
  }
  return false;
}

void Searcher::leaf(int16_t side, int16_t alpha, int16_t beta) {
  // The stored line ends here at the latest; left on, the flag would make unrelated nodes searched
  // afterwards take hints from it.
  s_.following_pv = 0;
  const int16_t white_view = evaluate_leaf(e_.position, e_.evaluation, e_.lose_mode, side, alpha, beta);
  s_.search_value = clamp_leaf(side == WHITE ? white_view : -white_view);
}

// Row 1 of the current root move's table is rewritten only when that root move is finished, so
// during its subtree it still holds the earlier line. The flag drops at the line's last ply, yet
// that ply's hint is still returned.
bool Searcher::line_hint(int16_t ply, int16_t& hint) {
  if (s_.following_pv != 1) return false;
  if (ply > PV_MAX_PLY) {  // no stored line reaches this far
    s_.following_pv = 0;
    return false;
  }
  const auto& row = table()[1];
  hint = row[ply];
  if (row[0] == ply) s_.following_pv = 0;
  return true;
}

// Puts this node's move in front of its child's line. With index 4 at ply 3 and a row 4 that ends
// at ply 5 with 2 and 7, row 3 gets end 5 and the moves 4, 2, 7 at entries 3 to 5.
void Searcher::update_line(int16_t ply, int16_t index) {
  if (ply > PV_MAX_PLY) return;
  PvTable& t = table();
  auto& row = t[ply];
  row[ply] = index;
  if (ply == PV_MAX_PLY) {
    row[0] = PV_MAX_PLY;
    return;
  }
  const auto& next = t[ply + 1];
  if (next[0] == 0) {
    row[0] = ply;
    return;
  }
  const int end = next[0] < PV_MAX_PLY ? next[0] : PV_MAX_PLY;
  row[0] = static_cast<int16_t>(end);
  for (int j = ply + 1; j <= end; ++j) row[j] = next[j];
}

void Searcher::copy_root_line(int16_t best_index) {
  // Such a move's line lies in the shared table and may belong to another move by now, so only the
  // move itself is kept. The end ply 1 then turns line following off at the next root.
  if (!root_move_has_line(best_index)) {
    s_.root_pv[0] = 1;
    s_.root_pv[1] = best_index;
    return;
  }
  const auto& row = s_.pv_store[best_index][1];
  for (int j = 0; j < ROOT_PV_COPIED; ++j) s_.root_pv[j] = row[j];
}

void Searcher::node(int16_t side, int16_t ply_arg, int16_t alpha, int16_t beta, int16_t depth) {
  // After an abort every deeper call returns here at once, while the loops above still unmake
  // their moves, which restores the position.
  if (aborting()) return;
  ++s_.nodes_searched;
  if (++s_.node_poll_counter > POLL_INTERVAL) {
    s_.node_poll_counter = 0;
    if (poll(ply_arg)) return;
  }

  // Must be read before any child runs, because the loops overwrite last_move_key for each move
  // they make.
  const int16_t entry_key = s_.last_move_key;
  const auto ply = static_cast<int16_t>(ply_arg + 1);
  if (ply == 1) {
    s_.capture_stack_top = 0;
    s_.man_move_stack_top = 0;
    s_.king_move_stack_top = 0;
  }
  // Past the nominal depth a quiet node with a choice of moves is a leaf whatever
  // its moves are, so they need not be listed (the root always lists its moves).
  if (ply >= MAX_SEARCH_PLY || (ply > depth && ply > 1 && quiet_with_choice(e_.position, side))) {
    leaf(side, alpha, beta);
    return;
  }

  // This node's lists start at the current tops. The tops move past them before any child is
  // searched, so a child's lists cannot overwrite moves still to be tried, and they are put back
  // at the end.
  const int32_t capture_top = s_.capture_stack_top;
  const int32_t man_top = s_.man_move_stack_top;
  const int32_t king_top = s_.king_move_stack_top;
  CapturePath* captures = &s_.capture_stack[capture_top];
  SimpleMove* men = &s_.man_move_stack[man_top];
  SimpleMove* kings = &s_.king_move_stack[king_top];
  const MoveCounts mc = generate_moves(
      e_.position, side, MoveListRefs{captures, CAPTURE_CAPACITY, men, MAN_STEP_CAPACITY, kings, KING_MOVE_CAPACITY});
  s_.capture_stack_top = capture_top + mc.capture_count;
  s_.man_move_stack_top = man_top + mc.man_step_count;
  s_.king_move_stack_top = king_top + mc.king_move_count;

  const int16_t simple_count = static_cast<int16_t>(mc.man_step_count + mc.king_move_count);
  // A single capture at the root needs no search: it is stored as the answer, and stop_deepening
  // tells the caller that more iterations are pointless.
  if (ply == 1 && mc.capture_count == 1) {
    s_.best_capture = captures[0];
    s_.best_capture_length = mc.capture_length;
    s_.best_is_king = captures[0].is_king;
    s_.search_value = 0;
    s_.stop_deepening = 1;
  } else if (mc.capture_count > 0) {
    capture_loop(side, ply, alpha, beta, depth, captures, mc.capture_count, mc.capture_length);
  } else if (simple_count == 0) {
    // Below the root, having no move loses, or wins in lose mode. The parent sees the negated
    // value, so blocking the opponent in the normal game gives it +2000 and ends its loop.
    s_.search_value = ply == 1 ? VALUE_NO_MOVE : e_.lose_mode ? VALUE_WIN : static_cast<int16_t>(-VALUE_WIN);
  } else if (ply == 1 && simple_count == 1) {
    const bool king = mc.man_step_count == 0;
    s_.best_simple_move = king ? kings[0] : men[0];
    s_.best_capture_length = 0;
    s_.best_is_king = king ? 1 : 0;
    s_.search_value = 0;
    s_.stop_deepening = 1;
  } else if (ply > depth && simple_count > 1) {
    // Serves the root at depth 0, which the earlier leaf test passes over because it asks for ply
    // > 1.
    leaf(side, alpha, beta);
  } else {
    simple_loop(side, ply, alpha, beta, depth, entry_key, men, mc.man_step_count, kings, mc.king_move_count);
  }

  s_.capture_stack_top = capture_top;
  s_.man_move_stack_top = man_top;
  s_.king_move_stack_top = king_top;
}

void Searcher::capture_loop(int16_t side, int16_t ply, int16_t alpha, int16_t beta, int16_t depth,
                            CapturePath* captures, int16_t count, int16_t jumps) {
  // A capture node does not use up depth: at ply 5 with depth 4 the child at ply 6 is measured
  // against depth 5, just as this node was against 4.
  depth = static_cast<int16_t>(depth + 1);
  int16_t hint = 0;
  if (ply == 1 && s_.iteration_depth >= 2) {
    hint = s_.root_pv[1];
    s_.following_pv = s_.root_pv[0] == 1 ? 0 : 1;
  } else if (line_hint(ply, hint)) {
  } else if (ply == 2 && s_.iteration_depth >= 3 && s_.root_move_index < REFUTATION_CAPACITY) {
    hint = s_.refutations[s_.root_move_index];
  }
  // A stored index may come from a list of another length, so one out of range falls back to the
  // first move.
  if (hint < 0 || hint >= count) hint = 0;

  // One below the worst real value, so a first move that loses at -2000 still becomes the best.
  int16_t best = WINDOW_LOW;
  int16_t best_index = 0;
  bool first = true;
  for (int16_t k = 0; k < count; ++k) {
    // The hint first, then every other index in order.
    const auto i = static_cast<int16_t>(k == 0 ? hint : (k - 1 < hint ? k - 1 : k));
    const CapturePath& path = captures[i];
    if (ply == 1) {
      s_.root_move_index = i;
      host_.show_current_capture(path, jumps);
      follow_root_move_line(i);
    }
    clear_next_row(ply);
    s_.last_move_key = NO_KEY;
    CaptureUndo undo;
    make_capture(e_.position, path, jumps, side, undo);

    int16_t v;
    if (first || ply > 2) {
      v = child_value(side, ply, alpha, beta, depth);
    } else {
      // Later moves at plies 1 and 2 only have to prove they are no better than alpha. With alpha
      // 30 the window is 30..31; a result of 45 leads to a second search from 44 up to beta.
      v = child_value(side, ply, alpha, static_cast<int16_t>(alpha + 1), depth);
      if (v > alpha) {
        if (ply == 1) {
          show_value(v);
          host_.show_best_capture(path, jumps);
          // Stored before the second search, so if that one is interrupted, the move that beat
          // alpha is still known. A value met after an abort is not to be relied on, hence the
          // test.
          if (!aborting()) {
            s_.fallback_capture = path;
            s_.fallback_is_king = path.is_king;
          }
        }
        // The first search has filled the child's row and changed last_move_key, so both are set
        // again as for a fresh child.
        clear_next_row(ply);
        s_.last_move_key = NO_KEY;
        v = child_value(side, ply, static_cast<int16_t>(v - 1), beta, depth);
      }
    }
    first = false;
    unmake_capture(e_.position, undo, jumps, static_cast<int16_t>(path.is_king ? 3 * side : side));

    if (v > best) {
      best = v;
      if (ply == 1) {
        show_value(v);
        host_.show_best_capture(path, jumps);
      }
      best_index = i;
      update_line(ply, i);
    } else if (ply == 1) {
      // At the root a move that is not the best keeps its line too, since the next iteration
      // starts each root move on its own line.
      update_line(ply, i);
    }
    if (best > alpha) alpha = best;
    if (best >= beta || best == VALUE_WIN) break;
  }

  s_.search_value = best;
  if (ply == 1) {
    s_.best_capture = captures[best_index];
    s_.best_is_king = captures[best_index].is_king;
    s_.best_capture_length = jumps;
    copy_root_line(best_index);
  } else if (ply == 2 && s_.root_move_index < REFUTATION_CAPACITY) {
    s_.refutations[s_.root_move_index] = best_index;
  }
}

// Tries the hint, then the killers, then the list from index 0 without the moves already tried.
// With a countermove at 5 and killers at 7 and 2, the order is 5, 7, 2, 0, 1, 3, 4, 6, 8.
void Searcher::simple_loop(int16_t side, int16_t ply, int16_t alpha, int16_t beta, int16_t depth, int16_t entry_key,
                           SimpleMove* men, int16_t man_count, SimpleMove* kings, int16_t king_count) {
  const auto count = static_cast<int16_t>(man_count + king_count);
  int16_t hint = 0;
  int16_t slot = -1;
  int16_t more = 1;
  if (ply == 1 && s_.iteration_depth >= 2) {
    hint = s_.root_pv[1];
    s_.following_pv = s_.root_pv[0] == 1 ? 0 : 1;
    // find_next_killer advances slot before it looks, so starting at 0 goes straight to the older
    // killer, while -1 asks for both.
    slot = 0;
  } else if (line_hint(ply, hint)) {
    slot = 0;
  } else if (ply == 2 && s_.iteration_depth >= 3 && s_.root_move_index < REFUTATION_CAPACITY) {
    hint = s_.refutations[s_.root_move_index];
  } else if (ply < 2 || entry_key <= 0 ||
             (hint = find_countermove(s_, entry_key, man_count, king_count, men, kings)) < 0) {
    find_next_killer(s_, man_count, king_count, ply, men, kings, hint, more, slot, -1);
  }
  if (hint < 0 || hint >= count) hint = 0;
  // A single reply is followed one ply deeper, as it offers no choice to judge.
  if (count == 1) depth = static_cast<int16_t>(depth + 1);

  // At most three moves come out of list order: the hint and one for each killer slot. Once the
  // list restarts at 0, these are the ones that must be skipped.
  int16_t tried[3];
  int tried_count = 0;
  auto was_tried = [&](int16_t i) {
    for (int t = 0; t < tried_count; ++t)
      if (tried[t] == i) return true;
    return false;
  };

  int16_t best = WINDOW_LOW;
  int16_t best_index = 0;
  bool first = true;
  for (int16_t i = hint; i < count;) {
    // A killer that is not in the list comes back as index 0, which may have been searched
    // already; stepping on finds the next untried move.
    if (was_tried(i)) {
      ++i;
      continue;
    }
    const bool king = i >= man_count;
    const SimpleMove m = king ? kings[i - man_count] : men[i];
    if (ply == 1) {
      s_.root_move_index = i;
      host_.show_current_move(m);
      follow_root_move_line(i);
    }
    clear_next_row(ply);
    const int16_t key = king ? NO_KEY : man_step_key(m);
    s_.last_move_key = key;
    ManStepUndo step_undo;
    if (king)
      make_king_move(e_.position, side, m);
    else
      step_undo = make_man_move(e_.position, side, m);
    if (tried_count < 3) tried[tried_count++] = i;

    int16_t v;
    if (first || ply > 2) {
      v = child_value(side, ply, alpha, beta, depth);
    } else {
      v = child_value(side, ply, alpha, static_cast<int16_t>(alpha + 1), depth);
      if (v > alpha) {
        if (ply == 1) {
          if (!aborting()) {
            s_.fallback_simple_move = m;
            s_.fallback_is_king = king ? 1 : 0;
          }
          show_value(v);
          host_.show_best_move(m);
        }
        clear_next_row(ply);
        s_.last_move_key = key;
        v = child_value(side, ply, static_cast<int16_t>(v - 1), beta, depth);
      }
    }
    first = false;
    if (king)
      unmake_king_move(e_.position, side, m);
    else
      unmake_man_move(e_.position, side, m, step_undo);

    if (v > best) {
      best = v;
      if (ply == 1) {
        show_value(v);
        host_.show_best_move(m);
      }
      best_index = i;
      update_line(ply, i);
    } else if (ply == 1) {
      update_line(ply, i);
    }
    if (best > alpha) alpha = best;
    if (best >= beta || best == VALUE_WIN) break;

    if (more)
      find_next_killer(s_, man_count, king_count, ply, men, kings, i, more, slot, tried[0]);
    else
      ++i;
  }

  s_.search_value = best;
  const bool best_king = best_index >= man_count;
  const SimpleMove best_move = best_king ? kings[best_index - man_count] : men[best_index];
  if (ply == 1) {
    s_.best_simple_move = best_move;
    s_.best_is_king = best_king ? 1 : 0;
    s_.best_capture_length = 0;
    copy_root_line(best_index);
  } else if (ply == 2 && s_.root_move_index < REFUTATION_CAPACITY) {
    s_.refutations[s_.root_move_index] = best_index;
  }
  // The reply is stored as a move, not an index, because the list differs between positions. The
  // root is left out, as its last_move_key was not set by a move of this search.
  if (ply >= 2 && entry_key > 0) s_.countermoves[entry_key] = best_move;
  if (ply <= KILLER_PLIES) {
    auto& k = s_.killers[ply];
    // Storing only a different move keeps the two slots from holding the same killer.
    if (!(k[0] == best_move)) {
      k[1] = k[0];
      k[0] = best_move;
    }
  }
}

}  // namespace

SearchHost* null_search_host() {
  // One object, created on the first call, lives until the program ends; sharing it is possible
  // because it has no data.
  static SearchHost none;
  return &none;
}

// Two moves share a key only if both start cell and step agree, as long as cells stay below 64.
// From 40 to 35 the difference is 5, class 2, and the key is 40 + 128 = 168; from 20 to 26 it is
// 20.
int16_t man_step_key(SimpleMove m) {
  const int d = m.from - m.to;
  const int step_class = d == 6 ? 3 : d == 5 ? 2 : d == -5 ? 1 : 0;
  return static_cast<int16_t>(m.from + 64 * step_class);
}

int16_t find_countermove(const SearchState& s, int16_t key, int16_t man_count, int16_t king_count,
                         const SimpleMove* men, const SimpleMove* kings) {
  // Guards the table access: NO_KEY and other keys outside 0..255 count as not found.
  if (key < 0 || key >= COUNTERMOVE_KEYS) return -1;
  return find_in_lists(s.countermoves[key], man_count, king_count, men, kings);
}

void find_next_killer(const SearchState& s, int16_t man_count, int16_t king_count, int16_t ply, const SimpleMove* men,
                      const SimpleMove* kings, int16_t& index, int16_t& more, int16_t& slot, int16_t skip) {
  ++slot;
  index = 0;
  if (slot >= 2) {
    more = 0;
    return;
  }
  more = 1;
  // Plies without killers leave more at 1 and index at 0, so the caller works forward through
  // untried moves until slot reaches 2.
  if (ply < 1 || ply > KILLER_PLIES) return;
  const int16_t at = find_in_lists(s.killers[ply][slot], man_count, king_count, men, kings);
  if (at >= 0 && at != skip) index = at;
}

void alpha_beta_search(Engine& e, int16_t side, int16_t ply, int16_t alpha, int16_t beta, int16_t depth) {
  Searcher(e).node(side, ply, alpha, beta, depth);
}

}  // namespace draughts
