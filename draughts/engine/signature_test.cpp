// The engine's regression signature: for a fixed list of positions, everything each
// module answers (the generated lists in order, the positions after making and
// unmaking every move, the evaluation terms, the formation and endgame values, the
// computer's turn at fixed depths with its node count, and the book's answers),
// hashed with FNV-1a 64 into one number per module. A changed number names the
// module whose results changed.
//
// Updating: only when a change is meant to alter a module's results. Run the test
// with MORVA_PRINT_SIGNATURES=1 to print every module's value, copy the changed one
// into EXPECTED below, and say in the commit message why that module's results change.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "draughts/engine/computer_turn.h"
#include "draughts/engine/endgame.h"
#include "draughts/engine/evaluation.h"
#include "draughts/engine/formation.h"
#include "draughts/engine/move_generation.h"
#include "draughts/engine/opening_book.h"
#include "draughts/engine/perft.h"
#include "draughts/engine/search.h"

namespace draughts {
namespace {

class Fnv1a {
 public:
  void add(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash_ ^= static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
      hash_ *= 0x100000001B3ull;
    }
  }
  template <typename T, size_t N>
  void add(const std::array<T, N>& a) {
    for (const T& x : a) add(x);
  }
  void add(SimpleMove m) {
    add(m.from);
    add(m.to);
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ull;
};

// Start, middle games from play, endings with kings, a side without a move and a
// position with many capture routes; both sides to move are looked at.
const char* const POSITIONS[] = {
    "W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,"
    "20",
    "W:W29,30,31,33,34,36,37,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,15,17,19,20,21,22,25",
    "W:W28,31,33,35,36,37,40,41,42,43,44,46,47,48,49,50:B1,2,3,4,5,6,7,10,11,12,13,14,15,16,17,18,19,25",
    "W:W25,26,34,36,37,38,41,42,43,44,46,47,48,49,50:B1,2,3,4,5,6,7,9,11,12,13,14,16,18,20,22",
    "W:W26,27,32,33,35,36,38,39,40,41,43,44,46,47,48,49,50:B1,2,3,4,5,6,7,9,13,14,16,17,20,24,30",
    "W:W35,36,37,39,40,41,43,44,45,46,47:B1,4,5,6,8,9,10,11,12,14,17,20,23,24",
    "W:W24,26,36,38,40,41,43,44,46,48,49,50:B1,2,5,6,8,9,10,11,15,17,18,21,27,35",
    "W:W27,29,32,33,34,35,38,42,44,45,47,48,49:B2,3,4,5,6,8,9,15,16,17,18,20,23",
    "W:W23,29,35,37,43,45:B3,9,11,13,25,27",
    "W:W26,30,37,45:B1,2,3,4,5,6,7,12,19,K20,23,36",
    "B:W24,42:B1,2,6,9,10,12,15,17,21,K49",
    "W:WK6,29,K31,36,42,43,46:B7",
    "W:WK1:B4,7,23,24,28,43,44,K46",
    "W:WK46,28,33,38:BK5,12,17,19",
    "W:W28,32,33,K47:B12,17,19,K3",
    "W:WK1,K2,K3,K4,K5,K6,K7,K8,K9,K10,50:B36",
    "W:W6:B1",
    "W:WK4,K46,K25:B21,42,43,31,8,9,41,33,23",
};

// The computer's turn on these, each to a fixed depth (lose mode for the last).
struct TurnCase {
  const char* position;
  int16_t depth;
  int16_t lose_mode;
};
const TurnCase TURNS[] = {
    {POSITIONS[0], 8, 0},  {POSITIONS[1], 7, 0},   {POSITIONS[2], 7, 0},  {POSITIONS[3], 7, 0},
    {POSITIONS[5], 8, 0},  {POSITIONS[7], 7, 0},   {POSITIONS[8], 9, 0},  {POSITIONS[9], 7, 0},
    {POSITIONS[11], 5, 0}, {POSITIONS[13], 10, 0}, {POSITIONS[14], 9, 0}, {POSITIONS[4], 6, 1},
};

struct Expected {
  const char* module;
  uint64_t value;
};
const Expected EXPECTED[] = {
    {"generator", 0x8EF8576B353C426C}, {"make/unmake", 0x78B80B7E5FCAD058}, {"evaluation", 0xDD7FB608D3DC8561},
    {"formation", 0x287191B983AD06B5}, {"endgame", 0xD3C3849BE78ACF34},     {"search", 0x1E5D3D866CEE38BB},
    {"book", 0x0EE60CD1DDA4760C},
};

struct Sample {
  std::unique_ptr<BoardState> position = std::make_unique<BoardState>();
  int16_t side = WHITE;
};

Sample parse(const char* text) {
  Sample s;
  std::string error;
  EXPECT_TRUE(parse_position(text, *s.position, s.side, error)) << text << ": " << error;
  return s;
}

void add_state(Fnv1a& h, const BoardState& s) {
  h.add(s.game_board);
  h.add(s.white_men);
  h.add(s.black_men);
  h.add(s.white_kings);
  h.add(s.black_kings);
  h.add(s.white_men_count);
  h.add(s.black_men_count);
  h.add(s.white_kings_count);
  h.add(s.black_kings_count);
  h.add(s.material);
}

void add_lists(Fnv1a& h, const MoveList& list) {
  const MoveCounts& c = list.counts;
  h.add(c.capture_count);
  h.add(c.capture_length);
  h.add(c.man_step_count);
  h.add(c.king_move_count);
  h.add(c.truncated);
  for (int i = 0; i < c.capture_count; ++i) {
    const CapturePath& p = list.captures[i];
    h.add(p.start);
    h.add(p.is_king);
    for (int j = 0; j < c.capture_length; ++j) {
      h.add(p.landing[j]);
      h.add(p.jumped[j]);
    }
  }
  for (int i = 0; i < c.man_step_count; ++i) h.add(list.man_steps[i]);
  for (int i = 0; i < c.king_move_count; ++i) h.add(list.king_moves[i]);
}

// Every position after one legal move of side, made with the engine's own make.
std::vector<std::unique_ptr<BoardState>> children(BoardState& s, int16_t side) {
  std::vector<std::unique_ptr<BoardState>> out;
  auto list = std::make_unique<MoveList>();
  const MoveCounts c = generate_moves(s, side, *list);
  for (int i = 0; i < c.capture_count + c.man_step_count + c.king_move_count; ++i) {
    auto child = std::make_unique<BoardState>(s);
    if (i < c.capture_count) {
      CaptureUndo undo;
      make_capture(*child, list->captures[i], c.capture_length, side, undo);
    } else if (i < c.capture_count + c.man_step_count) {
      make_man_move(*child, side, list->man_steps[i - c.capture_count]);
    } else {
      make_king_move(*child, side, list->king_moves[i - c.capture_count - c.man_step_count]);
    }
    out.push_back(std::move(child));
  }
  return out;
}

// The positions the evaluation modules look at: each listed one and every position
// one move after it, of either side.
template <typename F>
void for_each_evaluated(F&& f) {
  for (const char* text : POSITIONS) {
    Sample s = parse(text);
    f(*s.position);
    for (int16_t side : {WHITE, BLACK})
      for (const auto& child : children(*s.position, side)) f(*child);
  }
}

uint64_t generator_signature() {
  Fnv1a h;
  auto list = std::make_unique<MoveList>();
  for (const char* text : POSITIONS) {
    Sample s = parse(text);
    for (int16_t side : {WHITE, BLACK}) {
      generate_moves(*s.position, side, *list);
      add_lists(h, *list);
      h.add(quiet_with_choice(*s.position, side));
      // One ply further: the replies to every move.
      for (const auto& child : children(*s.position, side)) {
        generate_moves(*child, static_cast<int16_t>(-side), *list);
        add_lists(h, *list);
      }
    }
  }
  return h.value();
}

uint64_t make_unmake_signature() {
  Fnv1a h;
  auto list = std::make_unique<MoveList>();
  for (const char* text : POSITIONS) {
    Sample s = parse(text);
    BoardState& p = *s.position;
    for (int16_t side : {WHITE, BLACK}) {
      const MoveCounts c = generate_moves(p, side, *list);
      for (int i = 0; i < c.capture_count; ++i) {
        const CapturePath& path = list->captures[i];
        const PieceCode code = p.game_board[path.start];
        CaptureUndo undo;
        make_capture(p, path, c.capture_length, side, undo);
        add_state(h, p);
        h.add(undo.start);
        h.add(undo.final);
        h.add(undo.jumped);
        h.add(undo.jumped_code);
        // The record's own undo, on a copy.
        auto undone = std::make_unique<BoardState>(p);
        undo_record_entry(*undone, capture_entry(code, c.capture_length, undo));
        add_state(h, *undone);
        unmake_capture(p, undo, c.capture_length, static_cast<int16_t>(path.is_king ? 3 * side : side));
        add_state(h, p);
      }
      for (int i = 0; i < c.man_step_count + c.king_move_count; ++i) {
        const bool king = i >= c.man_step_count;
        const SimpleMove m = king ? list->king_moves[i - c.man_step_count] : list->man_steps[i];
        const PieceCode code = p.game_board[m.from];
        if (king)
          make_king_move(p, side, m);
        else
          make_man_move(p, side, m);
        add_state(h, p);
        auto undone = std::make_unique<BoardState>(p);
        undo_record_entry(*undone, simple_move_entry(code, m));
        add_state(h, *undone);
        if (king)
          unmake_king_move(p, side, m);
        else
          unmake_man_move(p, side, m);
        add_state(h, p);
      }
    }
  }
  return h.value();
}

uint64_t evaluation_signature() {
  Fnv1a h;
  for_each_evaluated([&](const BoardState& s) {
    EvaluationState e;
    for (int16_t lose_mode : {0, 1})
      for (int16_t side : {WHITE, BLACK}) {
        h.add(evaluate_leaf(s, e, lose_mode, side, WINDOW_LOW, WINDOW_HIGH));
        h.add(e.white_runaway);
        h.add(e.black_runaway);
      }
    // Narrow windows far from the score and near it: the formation term in or out.
    for (int16_t alpha : {-900, -160, -10, 140, 700}) {
      h.add(evaluate_leaf(s, e, 0, WHITE, alpha, static_cast<int16_t>(alpha + 20)));
      h.add(evaluate_leaf(s, e, 0, BLACK, alpha, static_cast<int16_t>(alpha + 20)));
    }
  });
  for (int16_t score : {-1999, -700, -301, -5, 0, 7, 250, 999, 1999})
    for (int16_t wk : {0, 1, 2})
      for (int16_t bk : {0, 1, 3})
        for (int16_t runaways : {0, 1, 2, 3}) {
          h.add(scale_toward_draw(score, wk, bk, runaways & 1, runaways >> 1));
          h.add(add_formation_term(score, static_cast<int16_t>(score / 7 - 13),
                                   static_cast<int16_t>(wk + (runaways & 1)),
                                   static_cast<int16_t>(bk + (runaways >> 1))));
        }
  return h.value();
}

uint64_t formation_signature() {
  Fnv1a h;
  for_each_evaluated([&](const BoardState& s) {
    for (int16_t side : {WHITE, BLACK}) {
      h.add(evaluate_formation(s, 0, side));
      h.add(evaluate_formation(s.game_board, 100, side, s.white_men_count, s.black_men_count, s.white_kings_count,
                               s.black_kings_count));
    }
  });
  h.add(cell_zone_table);
  return h.value();
}

uint64_t endgame_signature() {
  Fnv1a h;
  for_each_evaluated([&](const BoardState& s) {
    h.add(evaluate_kings(s));
    EvaluationState e;
    for (int16_t side : {WHITE, BLACK}) {
      evaluate_leaf(s, e, 0, side, WINDOW_LOW, WINDOW_HIGH);  // sets the runaway flags
      h.add(evaluate_endgame(s.game_board, 0, side, e.white_runaway, e.black_runaway));
      h.add(evaluate_endgame(s.game_board, 321, side, 0, 0));
    }
  });
  // The board probes from every king of the listed positions.
  for (const char* text : POSITIONS) {
    Sample s = parse(text);
    const Board& b = s.position->game_board;
    for (int c = 0; c < BOARD_CELLS; ++c) {
      if (b[c] != WHITE_KING && b[c] != BLACK_KING) continue;
      for (int step : {6, 5, -5, -6}) {
        h.add(is_king_at_ray_end(b, c + step, step, WHITE));
        h.add(is_king_at_ray_end(b, c + step, step, BLACK));
      }
      for (int to = 0; to < BOARD_CELLS; ++to) h.add(is_diagonal_path_clear(b, c, to));
    }
  }
  for (const auto& mask : eval_region_masks) h.add(mask);
  return h.value();
}

// A clock that stands still until the turn writes the last iteration's number, then
// jumps past the target (short of the hard limit), so the turn stops after it.
class FixedDepthHost : public TurnHost {
 public:
  explicit FixedDepthHost(int16_t depth) : depth_(depth) {}
  int32_t read_time() override { return now; }
  void show_iteration(const char* label) override {
    texts.emplace_back(label);
    if (std::atoi(label) >= depth_) now = 100;
  }
  void show_value(const char* text) override { texts.emplace_back(text); }
  int32_t now = 0;
  std::vector<std::string> texts;

 private:
  int16_t depth_;
};

uint64_t search_signature() {
  Fnv1a h;
  const auto book = std::make_unique<OpeningBook>();
  for (const TurnCase& c : TURNS) {
    Sample s = parse(c.position);
    auto e = std::make_unique<Engine>();
    e->position = *s.position;
    e->lose_mode = c.lose_mode;
    FixedDepthHost host(c.depth);
    e->host = &host;
    int16_t estimate = 0;
    choose_computer_move(*e, *book, s.side, compute_time_budget(50, 600, 0, 1), estimate);
    const SearchState& r = e->search;
    h.add(estimate);
    h.add(r.search_value);
    h.add(r.iteration_depth);
    h.add(r.stop_deepening);
    h.add(static_cast<int64_t>(r.nodes_searched));
    h.add(r.best_capture_length);
    if (r.best_capture_length > 0) {
      h.add(r.best_capture.start);
      h.add(r.best_capture.landing[static_cast<size_t>(r.best_capture_length - 1)]);
    } else {
      h.add(r.best_simple_move);
      h.add(r.best_is_king);
    }
    for (const std::string& t : host.texts)
      for (char ch : t) h.add(ch);
  }
  return h.value();
}

uint64_t book_signature() {
  Fnv1a h;
  std::ifstream in(DRAUGHTS_SOURCE_BOOK, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), static_cast<size_t>(BOOK_FILE_BYTES));
  auto book = std::make_unique<OpeningBook>();
  read_opening_book(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *book);
  auto search = std::make_unique<SearchState>();
  for (const char* text : POSITIONS) {
    Sample s = parse(text);
    h.add(compute_book_key(s.position->game_board));
    for (int16_t side : {WHITE, BLACK}) h.add(choose_book_move(*s.position, *book, side, 0, *search));
  }
  // Down the book from the start, a different second at every move.
  for (int32_t first_second = 0; first_second < 6; ++first_second) {
    Sample s = parse(POSITIONS[0]);
    for (int32_t ply = 0; ply < 12; ++ply) {
      const int16_t found = choose_book_move(*s.position, *book, s.side, first_second + 7 * ply, *search);
      h.add(found);
      if (found == 0) break;
      h.add(search->best_capture_length);
      if (search->best_capture_length > 0) {
        h.add(search->best_capture.start);
        CaptureUndo undo;
        make_capture(*s.position, search->best_capture, search->best_capture_length, s.side, undo);
      } else {
        h.add(search->best_simple_move);
        make_man_move(*s.position, s.side, search->best_simple_move);
      }
      h.add(compute_book_key(s.position->game_board));
      s.side = static_cast<int16_t>(-s.side);
    }
  }
  return h.value();
}

TEST(Signature, EachModuleAnswersAsRecorded) {
  const uint64_t actual[] = {generator_signature(), make_unmake_signature(), evaluation_signature(),
                             formation_signature(), endgame_signature(),     search_signature(),
                             book_signature()};
  const char* print = std::getenv("MORVA_PRINT_SIGNATURES");
  for (size_t i = 0; i < std::size(EXPECTED); ++i) {
    if (print != nullptr && print[0] == '1') std::printf("%-12s 0x%016" PRIX64 "\n", EXPECTED[i].module, actual[i]);
    EXPECT_EQ(actual[i], EXPECTED[i].value) << "the " << EXPECTED[i].module << " signature changed";
  }
}

}  // namespace
}  // namespace draughts
