// draughts-book-builder: builds the opening book from the start position with the
// program's own move generator, key function and search, and writes the book file
// and a text list of the lines it holds.
//
//   draughts-book-builder BOOK.boe LINES.txt [--keys N] [--depth D]
//
// The tree grows best-first: each position waiting to be expanded has a cost (one
// per ply, more for a second or third choice and for the value it gives away), and
// the cheapest is expanded next until N keys are stored. A position is expanded by
// valuing its moves with a fixed-depth search of D plies; in the first plies the
// moves close to the best are kept as alternatives, deeper only the best. The key
// of every position so reached is stored (key 0 is skipped, a key whose probe
// sequence is full is dropped and reported). Because the side to move is not part
// of the key, a stored position that a move of the other side could also reach
// from a position of the tree is dropped at the end.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "draughts/engine/move_generation.h"
#include "draughts/engine/opening_book.h"
#include "draughts/engine/perft.h"
#include "draughts/engine/search.h"

namespace {

using namespace draughts;

constexpr int MAX_PLY = 16;          // no line goes deeper
constexpr int16_t MARGIN = 12;       // alternatives within this of the best (hundredths)
constexpr int ALTERNATIVE_COST = 2;  // a second choice costs as much as two plies
constexpr int VALUE_COST = 4;        // hundredths given away per unit of cost
constexpr int BATCH = 16;            // positions ranked at once

// Alternatives kept at each ply: several near the root, the best alone deeper.
int choices_at(int ply) {
  static constexpr int CHOICES[] = {4, 3, 3, 2, 2, 2};
  return ply < static_cast<int>(std::size(CHOICES)) ? CHOICES[ply] : 1;
}

// One book move candidate: a capture of `jumps` jumps, or a man step.
struct Move {
  CapturePath capture{};
  int16_t jumps = 0;
  SimpleMove step{};
};

struct Node {
  BoardState position;
  int16_t side = WHITE;  // to move
  int ply = 0;
  int parent = -1;
  std::string move;  // the move that led here
  int cost = 0;      // of expanding it: the lower, the sooner
};

std::vector<Move> book_moves(BoardState& s, int16_t side, MoveList& list) {
  const MoveCounts& mc = generate_moves(s, side, list);
  std::vector<Move> moves;
  for (int i = 0; i < mc.capture_count; ++i) moves.push_back(Move{list.captures[i], mc.capture_length, {}});
  if (mc.capture_count == 0)
    for (int i = 0; i < mc.man_step_count; ++i) moves.push_back(Move{{}, 0, list.man_steps[i]});
  return moves;
}

void make(BoardState& s, int16_t side, const Move& m, CaptureUndo& undo) {
  if (m.jumps > 0)
    make_capture(s, m.capture, m.jumps, side, undo);
  else
    make_man_move(s, side, m.step);
}

void unmake(BoardState& s, int16_t side, const Move& m, const CaptureUndo& undo) {
  if (m.jumps > 0)
    unmake_capture(s, undo, m.jumps, static_cast<int16_t>(m.capture.is_king ? 3 * side : side));
  else
    unmake_man_move(s, side, m.step);
}

std::string move_text(const Move& m) {
  char text[16];
  if (m.jumps > 0)
    std::snprintf(text, sizeof text, "%d*%d", cell_to_square(m.capture.start),
                  cell_to_square(m.capture.landing[m.jumps - 1]));
  else
    std::snprintf(text, sizeof text, "%d-%d", cell_to_square(m.step.from), cell_to_square(m.step.to));
  return text;
}

// The moves of one position, best first, each with its value for the side to move.
struct Ranking {
  std::vector<Move> moves;
  std::vector<std::pair<int16_t, int>> ranked;  // value, index into moves
};

// Searches with tables fresh for every search, so that a value depends on the
// position alone and not on which worker searched what before.
class Searcher {
 public:
  explicit Searcher(int depth) : depth_(depth) {}
  Ranking rank(const Node& node);
  uint64_t searches = 0;

 private:
  int16_t search(const BoardState& s, int16_t side, int depth);
  // Forced replies are played out first: the search reports no value for a forced
  // root move.
  int16_t value_of(const BoardState& s, int16_t side, int depth);

  int depth_;
  std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
  std::unique_ptr<SearchState> fresh_ = std::make_unique<SearchState>();
  std::unique_ptr<MoveList> list_ = std::make_unique<MoveList>();
};

int16_t Searcher::search(const BoardState& s, int16_t side, int depth) {
  Engine& e = *engine_;
  e.position = s;
  e.search = *fresh_;
  SearchState& st = e.search;
  int16_t value = 0;
  for (int16_t d = 1; d <= depth && st.stop_deepening == 0; ++d) {
    st.iteration_depth = d;
    st.following_pv = 0;
    const int16_t alpha = d == 1 ? WINDOW_LOW : static_cast<int16_t>(value - 25);
    const int16_t beta = d == 1 ? WINDOW_HIGH : static_cast<int16_t>(value + 25);
    alpha_beta_search(e, side, 0, alpha, beta, d);
    if (st.search_value >= beta)
      alpha_beta_search(e, side, 0, static_cast<int16_t>(st.search_value - 1), WINDOW_HIGH, d);
    else if (st.search_value <= alpha)
      alpha_beta_search(e, side, 0, WINDOW_LOW, static_cast<int16_t>(st.search_value + 1), d);
    value = st.search_value;
  }
  ++searches;
  return value;
}

int16_t Searcher::value_of(const BoardState& s, int16_t side, int depth) {
  BoardState after = s;
  const MoveCounts mc = generate_moves(after, side, *list_);
  const int count = mc.capture_count > 0 ? mc.capture_count : mc.man_step_count + mc.king_move_count;
  if (count == 0) return -VALUE_WIN;
  // A run of forced replies is followed past the depth, but not for ever.
  if (count > 1 || depth < -MAX_PLY) return search(s, side, std::max(depth, 1));
  if (mc.capture_count > 0) {
    CaptureUndo undo;
    make_capture(after, list_->captures[0], mc.capture_length, side, undo);
  } else if (mc.man_step_count > 0) {
    make_man_move(after, side, list_->man_steps[0]);
  } else {
    make_king_move(after, side, list_->king_moves[0]);
  }
  return static_cast<int16_t>(-value_of(after, static_cast<int16_t>(-side), depth - 1));
}

Ranking Searcher::rank(const Node& node) {
  Ranking r;
  BoardState position = node.position;
  r.moves = book_moves(position, node.side, *list_);
  const int keep = std::min<int>(choices_at(node.ply), static_cast<int>(r.moves.size()));
  if (keep > 1) {
    // Every move valued when alternatives are wanted.
    for (int i = 0; i < static_cast<int>(r.moves.size()); ++i) {
      CaptureUndo undo;
      make(position, node.side, r.moves[i], undo);
      r.ranked.emplace_back(-value_of(position, static_cast<int16_t>(-node.side), depth_ - 1), i);
      unmake(position, node.side, r.moves[i], undo);
    }
    std::stable_sort(r.ranked.begin(), r.ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  } else if (r.moves.size() == 1) {
    r.ranked.emplace_back(0, 0);
  } else if (!r.moves.empty()) {
    // Otherwise one search gives the best move.
    const int16_t v = search(position, node.side, depth_);
    const SearchState& st = engine_->search;
    for (int i = 0; i < static_cast<int>(r.moves.size()); ++i) {
      const Move& m = r.moves[i];
      const bool same = m.jumps > 0 ? st.best_capture_length == m.jumps && st.best_capture.start == m.capture.start &&
                                          st.best_capture.landing == m.capture.landing &&
                                          st.best_capture.jumped == m.capture.jumped
                                    : st.best_capture_length == 0 && st.best_simple_move == m.step;
      if (same) r.ranked.emplace_back(v, i);
    }
  }
  return r;
}

class Builder {
 public:
  Builder(int key_budget, int depth, int workers) : key_budget_(key_budget), depth_(depth) {
    for (int i = 0; i < workers; ++i) searchers_.push_back(std::make_unique<Searcher>(depth));
  }
  void build();
  void check_side_to_move();
  bool write(const char* book_path, const char* lines_path) const;

 private:
  void add_children(int index, const Ranking& r);
  bool store(uint32_t key, int16_t mover);
  void leaf_lines(int index, std::vector<std::string>& line, std::FILE* f) const;

  int key_budget_;
  int depth_;
  std::vector<std::unique_ptr<Searcher>> searchers_;
  std::unique_ptr<OpeningBook> book_ = std::make_unique<OpeningBook>();
  std::vector<Node> nodes_;
  std::vector<std::vector<int>> children_;
  std::vector<uint32_t> keys_;         // in the order stored
  std::map<uint32_t, int16_t> mover_;  // the side whose move reached each key
  std::set<uint32_t> dropped_full_;
  std::set<uint32_t> dropped_side_;
  using Entry = std::pair<int, int>;  // cost, node
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> frontier_;
};

bool Builder::store(uint32_t key, int16_t mover) {
  if (key == 0) return false;
  if (mover_.count(key)) return false;  // reached before: stored once, expanded once
  if (!insert_book_key(*book_, key)) {
    dropped_full_.insert(key);
    std::fprintf(stderr, "draughts-book-builder: no free slot for key %08X; dropped\n", key);
    return false;
  }
  keys_.push_back(key);
  mover_[key] = mover;
  return true;
}

void Builder::add_children(int index, const Ranking& r) {
  const Node node = nodes_[index];
  if (r.ranked.empty()) return;
  const int keep = choices_at(node.ply);
  const int16_t best = r.ranked.front().first;
  for (int rank = 0; rank < keep && rank < static_cast<int>(r.ranked.size()); ++rank) {
    const auto [value, i] = r.ranked[rank];
    if (rank > 0 && value < best - MARGIN) break;
    if (static_cast<int>(keys_.size()) >= key_budget_) return;
    Node child;
    child.position = node.position;
    CaptureUndo undo;
    make(child.position, node.side, r.moves[i], undo);
    if (!store(compute_book_key(child.position.game_board), node.side)) continue;
    child.side = static_cast<int16_t>(-node.side);
    child.ply = node.ply + 1;
    child.parent = index;
    child.move = move_text(r.moves[i]);
    child.cost = node.cost + 1 + ALTERNATIVE_COST * rank + (best - value) / VALUE_COST;
    nodes_.push_back(child);
    children_.emplace_back();
    children_[index].push_back(static_cast<int>(nodes_.size()) - 1);
    if (child.ply < MAX_PLY) frontier_.emplace(child.cost, static_cast<int>(nodes_.size()) - 1);
  }
}

void Builder::build() {
  Node root;
  int16_t side = WHITE;
  set_up_start_position(root.position, side);
  root.side = side;
  nodes_.push_back(root);
  children_.emplace_back();
  frontier_.emplace(0, 0);
  // The BATCH cheapest positions are ranked together and their children added in
  // that order: the same book whatever the number of workers and their timing.
  uint64_t last_report = 0;
  while (!frontier_.empty() && static_cast<int>(keys_.size()) < key_budget_) {
    std::vector<int> batch;
    while (!frontier_.empty() && static_cast<int>(batch.size()) < BATCH) {
      batch.push_back(frontier_.top().second);
      frontier_.pop();
    }
    std::vector<Ranking> rankings(batch.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (auto& searcher : searchers_)
      threads.emplace_back([&, s = searcher.get()] {
        for (size_t w = next++; w < batch.size(); w = next++) rankings[w] = s->rank(nodes_[batch[w]]);
      });
    for (std::thread& t : threads) t.join();
    for (size_t w = 0; w < batch.size(); ++w) add_children(batch[w], rankings[w]);
    if (keys_.size() >= last_report + 100) {
      last_report = keys_.size();
      std::fprintf(stderr, "%zu keys, %zu positions waiting\n", keys_.size(), frontier_.size());
    }
  }
}

void Builder::check_side_to_move() {
  auto list = std::make_unique<MoveList>();
  for (Node& node : nodes_) {
    for (const Move& m : book_moves(node.position, node.side, *list)) {
      CaptureUndo undo;
      make(node.position, node.side, m, undo);
      const uint32_t key = compute_book_key(node.position.game_board);
      unmake(node.position, node.side, m, undo);
      const auto found = mover_.find(key);
      if (found != mover_.end() && found->second != node.side) dropped_side_.insert(key);
    }
  }
  if (dropped_side_.empty()) return;
  // Open addressing cannot delete: store the others again in the same order.
  book_->fill(0);
  std::vector<uint32_t> kept;
  for (uint32_t key : keys_)
    if (!dropped_side_.count(key) && insert_book_key(*book_, key)) kept.push_back(key);
  keys_ = kept;
}

bool Builder::write(const char* book_path, const char* lines_path) const {
  auto bytes = std::make_unique<uint8_t[]>(BOOK_FILE_BYTES);
  write_opening_book(*book_, bytes.get());
  std::FILE* f = std::fopen(book_path, "wb");
  if (f == nullptr) return false;
  const bool book_ok = std::fwrite(bytes.get(), 1, BOOK_FILE_BYTES, f) == BOOK_FILE_BYTES;
  if (std::fclose(f) != 0 || !book_ok) return false;

  f = std::fopen(lines_path, "w");
  if (f == nullptr) return false;
  int lines = 0;
  for (size_t i = 1; i < nodes_.size(); ++i) lines += children_[i].empty();
  std::fprintf(f, "# Opening book lines, built by draughts-book-builder from the start position.\n");
  std::fprintf(f, "# %zu keys stored (of %d slots), %d lines, search depth %d, at most %d plies.\n", keys_.size(),
               BOOK_SLOTS, lines, depth_, MAX_PLY);
  std::fprintf(f, "# Dropped: %zu keys without a free slot within %d steps, %zu reachable by the other side.\n",
               dropped_full_.size(), BOOK_PROBE_STEPS, dropped_side_.size());
  for (uint32_t key : dropped_side_) std::fprintf(f, "# dropped for the side to move: %08X\n", key);
  std::vector<std::string> line;
  leaf_lines(0, line, f);
  return std::fclose(f) == 0;
}

void Builder::leaf_lines(int index, std::vector<std::string>& line, std::FILE* f) const {
  if (index > 0 && children_[index].empty()) {
    std::string text;
    for (size_t ply = 0; ply < line.size(); ++ply) {
      if (ply % 2 == 0) text += std::to_string(ply / 2 + 1) + ". ";
      text += line[ply];
      if (ply + 1 < line.size()) text += ' ';
    }
    std::fprintf(f, "%s\n", text.c_str());
    return;
  }
  for (int child : children_[index]) {
    line.push_back(nodes_[child].move);
    leaf_lines(child, line, f);
    line.pop_back();
  }
}

}  // namespace

int main(int argc, char** argv) {
  int keys = 2500;
  int depth = 9;
  if (argc < 3) {
    std::fprintf(stderr, "usage: draughts-book-builder BOOK.boe LINES.txt [--keys N] [--depth D]\n");
    return 2;
  }
  for (int i = 3; i + 1 < argc; i += 2) {
    const int v = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--keys") == 0 && v > 0 && v < BOOK_SLOTS / 2)
      keys = v;
    else if (std::strcmp(argv[i], "--depth") == 0 && v > 0 && v < 30)
      depth = v;
    else {
      std::fprintf(stderr, "draughts-book-builder: bad option %s %s\n", argv[i], argv[i + 1]);
      return 2;
    }
  }
  const unsigned cores = std::thread::hardware_concurrency();
  Builder builder(keys, depth, std::clamp(static_cast<int>(cores), 1, BATCH));
  builder.build();
  builder.check_side_to_move();
  if (!builder.write(argv[1], argv[2])) {
    std::fprintf(stderr, "draughts-book-builder: cannot write %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
