/*
 * Counts the lines of play to a fixed depth, and reads and writes the short texts used for
 * positions and moves. Perft keeps three counts that differ in how captures with the same result
 * are merged, while BulkPerft counts every listed move separately. Both walk the tree on the
 * caller's one BoardState, so each move made must be unmade before its sibling is tried. Move
 * lists are held per remaining depth, so a node's list survives the recursion below it.
 * perft_divide runs the top ply itself and leaves the rest to Perft.
 */
#include "draughts/engine/perft.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace draughts {

namespace {

// A capture's identity for merging: start, final and the captured cells (in order,
// or sorted for the set form). Unused entries stay 0.
struct CaptureKey {
  int8_t start = 0;
  int8_t final = 0;
  std::array<int8_t, MAX_JUMPS> jumped{};
  // Compares all MAX_JUMPS entries, not just the used ones, so the zero tails are needed for equal
  // captures to compare equal.
  bool operator==(const CaptureKey&) const = default;
};

// Needs jumps to be at least 1, as the final cell is the last landing.
CaptureKey ordered_key(const CapturePath& p, int jumps) {
  CaptureKey k;
  k.start = p.start;
  k.final = p.landing[jumps - 1];
  std::copy(p.jumped.begin(), p.jumped.begin() + jumps, k.jumped.begin());
  return k;
}

CaptureKey set_key(const CapturePath& p, int jumps) {
  CaptureKey k = ordered_key(p, jumps);
  // Sorts only the used entries, so the zeros stay at the end. Captured cells {23, 18} and {18,
  // 23} both become {18, 23}.
  std::sort(k.jumped.begin(), k.jumped.begin() + jumps);
  return k;
}

// One set-merged capture class: its first capture, how many listed captures it
// stands for, and how many of them differ in the order of the captured pieces.
struct CaptureClass {
  // Index into the move list, and equally into sets and orders of MergeScratch.
  int first;
  uint64_t raw;
  uint64_t ordered;
};

// Per-ply working space of the merge, kept between nodes so that it is allocated
// only while it grows.
struct MergeScratch {
  std::vector<CaptureKey> sets;
  std::vector<CaptureKey> orders;
  std::vector<CaptureClass> classes;
};

// Groups the listed captures into set-merged classes, in order of first listing.
void merge_captures(const MoveList& list, MergeScratch& m) {
  // The counts come from the list itself, so it must hold the result of the latest generation for
  // this node. Three captures with equal ends that take pieces in the orders AB, BA and AB form
  // one class with raw 3 and ordered 2.
  const int n = list.counts.capture_count;
  const int jumps = list.counts.capture_length;
  m.sets.resize(n);
  m.orders.resize(n);
  m.classes.clear();
  for (int i = 0; i < n; ++i) {
    m.sets[i] = set_key(list.captures[i], jumps);
    m.orders[i] = ordered_key(list.captures[i], jumps);
    auto c = std::find_if(m.classes.begin(), m.classes.end(),
                          [&](const CaptureClass& x) { return m.sets[x.first] == m.sets[i]; });
    if (c == m.classes.end()) {
      m.classes.push_back({i, 1, 1});
      continue;
    }
    ++c->raw;
    bool new_order = true;
    // Captures of other classes may lie in this range, but they cannot match: equal ordered keys
    // imply equal set keys.
    for (int k = c->first; k < i && new_order; ++k)
      if (m.orders[k] == m.orders[i]) new_order = false;
    if (new_order) ++c->ordered;
  }
}

// Rebuilds the piece code in the encoding parse_position puts on the board: side for a man, three
// times side for a king.
int16_t moving_code(const CapturePath& p, int16_t side) { return static_cast<int16_t>(p.is_king ? 3 * side : side); }

class Perft {
 public:
  // Depth must be at least 1, since the top ply uses index depth - 1; the callers return earlier
  // for less.
  Perft(BoardState& s, int depth)
      : s_(s), depth_(depth), levels_(std::make_unique<MoveList[]>(depth)), merges_(depth) {}

  PerftCounts count(int16_t side, int depth) {
    MoveList& list = levels_[depth - 1];
    const MoveCounts& mc = generate_moves(s_, side, list);
    PerftCounts total;
    if (mc.capture_count > 0) {
      MergeScratch& merge = merges_[depth - 1];
      merge_captures(list, merge);
      for (const CaptureClass& c : merge.classes) {
        const PerftCounts child = after_capture(list.captures[c.first], mc.capture_length, side, depth);
        // One child count serves the whole class, because its captures all lead to the same
        // position. Raw 3 and ordered 2 with a child of {10, 8, 7} add 30, 16 and 7.
        total.raw += c.raw * child.raw;
        total.ordered += c.ordered * child.ordered;
        total.set += child.set;
      }
      return total;
    }
    for (int i = 0; i < mc.man_step_count; ++i) add(total, after_simple(list.man_steps[i], false, side, depth));
    for (int i = 0; i < mc.king_move_count; ++i) add(total, after_simple(list.king_moves[i], true, side, depth));
    return total;
  }

  PerftCounts after_capture(const CapturePath& p, int jumps, int16_t side, int depth) {
    // A leaf counts as one without touching the board; count then multiplies it by the size of the
    // class.
    if (depth == 1) return {1, 1, 1};
    CaptureUndo undo;
    make_capture(s_, p, jumps, side, undo);
    const PerftCounts child = count(static_cast<int16_t>(-side), depth - 1);
    unmake_capture(s_, undo, jumps, moving_code(p, side));
    return child;
  }

  PerftCounts after_simple(SimpleMove m, bool king, int16_t side, int depth) {
    if (depth == 1) return {1, 1, 1};
    // The king flag must select the same kind of move here and in the unmake below.
    if (king)
      make_king_move(s_, side, m);
    else
      make_man_move(s_, side, m);
    const PerftCounts child = count(static_cast<int16_t>(-side), depth - 1);
    if (king)
      unmake_king_move(s_, side, m);
    else
      unmake_man_move(s_, side, m);
    return child;
  }

  // The lists of the top ply (ply lists are indexed by the depth left).
  MoveList& root() { return levels_[depth_ - 1]; }
  // Lets perft_divide fill the top ply. The after_ methods only use lower levels, so its list and
  // classes stay intact while it iterates.
  MergeScratch& root_merge() { return merges_[depth_ - 1]; }

 private:
  static void add(PerftCounts& total, const PerftCounts& c) {
    total.raw += c.raw;
    total.ordered += c.ordered;
    total.set += c.set;
  }

  BoardState& s_;
  int depth_;
  std::unique_ptr<MoveList[]> levels_;
  std::vector<MergeScratch> merges_;
};

// Merges nothing, so its result corresponds to the raw count of Perft. It saves the last ply by
// adding up list lengths instead of visiting the moves.
class BulkPerft {
 public:
  BulkPerft(BoardState& s, int depth) : s_(s), levels_(std::make_unique<MoveList[]>(depth)), refs_(depth) {
    // The array is never reallocated, so the references taken here hold for the life of the
    // object.
    for (int i = 0; i < depth; ++i) refs_[i] = levels_[i].refs();
  }

  uint64_t count(int16_t side, int depth) { return side == WHITE ? count<true>(depth) : count<false>(depth); }

 private:
  // One instance per side to move, so that no make, unmake or generation below
  // asks which side it is.
  template <bool White>
  uint64_t count(int depth) {
    constexpr int16_t side = White ? WHITE : BLACK;
    constexpr int16_t other = -side;
    const MoveListRefs& out = refs_[depth - 1];
    const MoveCounts mc = generate_moves(s_, side, out);
    // Reached only when the whole count has depth 1; deeper counts handle their last ply in below.
    if (depth == 1) return listed(mc);
    uint64_t total = 0;
    // The last ply is counted here, each child's lists generated in place of a call.
    auto below = [&] { return depth == 2 ? listed(generate_moves(s_, other, refs_[0])) : count<!White>(depth - 1); };
    for (int i = 0; i < mc.capture_count; ++i) {
      const CapturePath& p = out.captures[i];
      CaptureUndo undo;
      make_capture(s_, p, mc.capture_length, side, undo);
      total += below();
      unmake_capture(s_, undo, mc.capture_length, moving_code(p, side));
    }
    // Each move read once: the lists below it are written in between.
    for (int i = 0; i < mc.man_step_count; ++i) {
      const SimpleMove m = out.man_steps[i];
      const ManStepUndo undo = make_man_move(s_, side, m);
      total += below();
      unmake_man_move(s_, side, m, undo);
    }
    for (int i = 0; i < mc.king_move_count; ++i) {
      const SimpleMove m = out.king_moves[i];
      make_king_move(s_, side, m);
      total += below();
      unmake_king_move(s_, side, m);
    }
    return total;
  }

  static uint64_t listed(const MoveCounts& mc) {
    // Adds all three kinds, so it matches Perft only if the generator leaves the step and king
    // counts at 0 when there are captures.
    return static_cast<uint64_t>(mc.capture_count + mc.man_step_count + mc.king_move_count);
  }

  BoardState& s_;
  std::unique_ptr<MoveList[]> levels_;
  std::vector<MoveListRefs> refs_;  // each level's lists, as the generator takes them
};

std::string simple_text(SimpleMove m) {
  char buf[16];
  // Squares have at most two digits, so the buffer is large enough.
  std::snprintf(buf, sizeof buf, "%d-%d", cell_to_square(m.from), cell_to_square(m.to));
  return buf;
}

std::string capture_text(const CapturePath& p, int jumps) {
  // The sorted key gives every capture of a class the same text, such as 28*19[23] for a capture
  // of 23 from 28 to 19.
  const CaptureKey k = set_key(p, jumps);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d*%d[", cell_to_square(k.start), cell_to_square(k.final));
  std::string text = buf;
  for (int i = 0; i < jumps; ++i) {
    std::snprintf(buf, sizeof buf, i ? ",%d" : "%d", cell_to_square(k.jumped[i]));
    text += buf;
  }
  return text + "]";
}

// Returns false so that a caller can report and leave in one statement. Near may be empty or
// shorter than 12 characters, as substr shortens the range.
bool fail(std::string& error, const char* what, std::string_view near) {
  error = std::string(what) + " at \"" + std::string(near.substr(0, 12)) + "\"";
  return false;
}

bool side_letter(char c, int16_t& side) {
  if (c == 'W' || c == 'w')
    side = WHITE;
  else if (c == 'B' || c == 'b')
    side = BLACK;
  else
    return false;
  return true;
}

}  // namespace

void set_up_start_position(BoardState& s, int16_t& side) {
  set_up_initial_position(s.game_board, side);
  // The piece lists are derived from the board, so the board has to be set first.
  rebuild_piece_lists(s);
}

// Reads text such as "W:WK28,31:B3": the side to move, then sections of a colour and its squares.
// On failure only error is written; s and side keep their values.
bool parse_position(std::string_view text, BoardState& s, int16_t& side, std::string& error) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '.')) text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  int16_t to_move = WHITE;
  if (text.empty() || !side_letter(text[0], to_move)) return fail(error, "expected W or B for the side to move", text);
  Board board;
  int16_t ignored;
  // Gives the cells outside the 50 squares their contents; the loop then clears just the squares.
  set_up_initial_position(board, ignored);
  for (int sq = 1; sq <= SQUARE_COUNT; ++sq) board[square_to_cell(static_cast<int16_t>(sq))] = CELL_EMPTY;

  size_t pos = 1;
  while (pos < text.size()) {
    if (text[pos] != ':') return fail(error, "expected ':'", text.substr(pos));
    ++pos;
    int16_t colour;
    if (pos >= text.size() || !side_letter(text[pos], colour)) return fail(error, "expected W or B", text.substr(pos));
    ++pos;
    while (pos < text.size() && text[pos] != ':') {
      const size_t item = pos;
      bool king = false;
      if (text[pos] == 'K' || text[pos] == 'k') {
        king = true;
        ++pos;
      }
      int square = 0, digits = 0;
      // Three digits at most keep the number small: "100" fails the range check, and the fourth
      // digit of "0281" fails the check for a separator.
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 3) {
        square = square * 10 + (text[pos++] - '0');
        ++digits;
      }
      if (digits == 0 || square < 1 || square > SQUARE_COUNT)
        return fail(error, "expected a square from 1 to 50", text.substr(item));
      const int cell = square_to_cell(static_cast<int16_t>(square));
      // Both colours share this board, so a square named once for each side is caught too.
      if (board[cell] != CELL_EMPTY) return fail(error, "square given twice", text.substr(item));
      board[cell] = static_cast<PieceCode>(king ? 3 * colour : colour);
      if (pos < text.size() && text[pos] == ',') {
        ++pos;
        if (pos >= text.size() || text[pos] == ':') return fail(error, "expected a square after ','", text.substr(pos));
      } else if (pos < text.size() && text[pos] != ':') {
        return fail(error, "expected ',' or ':'", text.substr(pos));
      }
    }
  }
  s.game_board = board;
  rebuild_piece_lists(s);
  side = to_move;
  return true;
}

PerftCounts perft(BoardState& s, int16_t side, int depth) {
  // With no move to make, the position itself is the single leaf.
  if (depth < 1) return {1, 1, 1};
  return Perft(s, depth).count(side, depth);
}

uint64_t perft_bulk(BoardState& s, int16_t side, int depth) {
  if (depth < 1) return 1;
  return BulkPerft(s, depth).count(side, depth);
}

std::vector<DivideLine> perft_divide(BoardState& s, int16_t side, int depth) {
  std::vector<DivideLine> lines;
  if (depth < 1) return lines;
  Perft p(s, depth);
  MoveList& list = p.root();
  const MoveCounts mc = generate_moves(s, side, list);
  if (mc.capture_count > 0) {
    MergeScratch& merge = p.root_merge();
    merge_captures(list, merge);
    for (const CaptureClass& c : merge.classes) {
      const CapturePath path = list.captures[c.first];
      PerftCounts child = p.after_capture(path, mc.capture_length, side, depth);
      // Scales the child as Perft::count does, so the lines add up to the result of perft; set
      // needs no factor, as a class counts once there.
      child.raw *= c.raw;
      child.ordered *= c.ordered;
      lines.push_back({capture_text(path, mc.capture_length), child});
    }
    return lines;
  }
  for (int i = 0; i < mc.man_step_count; ++i) {
    const SimpleMove m = list.man_steps[i];
    lines.push_back({simple_text(m), p.after_simple(m, false, side, depth)});
  }
  for (int i = 0; i < mc.king_move_count; ++i) {
    const SimpleMove m = list.king_moves[i];
    lines.push_back({simple_text(m), p.after_simple(m, true, side, depth)});
  }
  return lines;
}

}  // namespace draughts
