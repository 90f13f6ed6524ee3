// draughts-selfplay: the computer plays both sides of a game, headless, on a
// virtual clock, and prints one move a line ("32-28", "19*28") and then the final
// position ("W:W31,K45:B1,2", side to move first).
//
//   draughts-selfplay [--seconds-per-move S] [--max-moves N] [--seed N]
//
// Every move gets S seconds: the search stops at S once its second iteration is
// done. The virtual clock starts at second N (the seed) and runs on with the nodes
// searched, so a game is the same every time for one seed and a second of it takes
// about a second of real search; each move starts at a whole second. N counts plies. Every move is checked against the
// move generator; a move it does not list ends the program with status 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "draughts/engine/computer_turn.h"
#include "draughts/engine/move_generation.h"
#include "draughts/engine/opening_book.h"
#include "draughts/engine/perft.h"

namespace {

using namespace draughts;

// Nodes the virtual clock counts as one second: about what the search does in a
// second on a current machine.
constexpr uint64_t NODES_PER_SECOND = 5000000;

// Whole seconds counted from the seed by the nodes searched. Each turn starts at the
// beginning of a second, so that a move given S seconds searches for S of them.
class VirtualClock : public TurnHost {
 public:
  VirtualClock(const Engine& e, int32_t start) : engine_(e), second_(start) {}
  int32_t read_time() override {
    return static_cast<int32_t>(second_ +
                                static_cast<int64_t>((engine_.search.nodes_searched - base_nodes_) / NODES_PER_SECOND));
  }
  void start_turn() {
    second_ = read_time();
    base_nodes_ = engine_.search.nodes_searched;
  }

 private:
  const Engine& engine_;
  int64_t second_;
  uint64_t base_nodes_ = 0;
};

struct Options {
  int32_t seconds_per_move = 1;
  long max_moves = 200;
  int32_t seed = 0;
};

bool parse_number(const char* text, long low, long high, long& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < low || v > high) return false;
  out = v;
  return true;
}

bool parse_options(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    if (i + 1 >= argc) return false;
    long v = 0;
    if (std::strcmp(argv[i], "--seconds-per-move") == 0 && parse_number(argv[i + 1], 1, 86400, v))
      o.seconds_per_move = static_cast<int32_t>(v);
    else if (std::strcmp(argv[i], "--max-moves") == 0 && parse_number(argv[i + 1], 0, 100000, v))
      o.max_moves = v;
    else if (std::strcmp(argv[i], "--seed") == 0 && parse_number(argv[i + 1], 0, 1000000000, v))
      o.seed = static_cast<int32_t>(v);
    else
      return false;
    ++i;
  }
  return true;
}

bool load_book(OpeningBook& book) {
  std::FILE* f = std::fopen(DRAUGHTS_BOOK_FILE, "rb");
  if (f == nullptr) return false;
  auto bytes = std::make_unique<uint8_t[]>(BOOK_FILE_BYTES);
  const size_t n = std::fread(bytes.get(), 1, BOOK_FILE_BYTES, f);
  std::fclose(f);
  read_opening_book(bytes.get(), n, book);
  return true;
}

int square(int cell) { return cell_to_square(static_cast<int16_t>(cell)); }

// The chosen move in the program's notation, when the generator lists it.
bool legal_move_text(BoardState& position, int16_t side, const SearchState& s, MoveList& list, std::string& text) {
  const MoveCounts& mc = generate_moves(position, side, list);
  char buffer[16];
  if (s.best_capture_length > 0) {
    const CapturePath& c = s.best_capture;
    const int n = s.best_capture_length;
    if (n != mc.capture_length) return false;
    for (int i = 0; i < mc.capture_count; ++i) {
      const CapturePath& p = list.captures[i];
      if (p.start != c.start || p.is_king != c.is_king) continue;
      if (std::memcmp(p.landing.data(), c.landing.data(), n) != 0 ||
          std::memcmp(p.jumped.data(), c.jumped.data(), n) != 0)
        continue;
      std::snprintf(buffer, sizeof buffer, "%02d*%02d", square(c.start), square(c.landing[n - 1]));
      text = buffer;
      return true;
    }
    return false;
  }
  if (mc.capture_count > 0) return false;
  const SimpleMove m = s.best_simple_move;
  const SimpleMove* moves = s.best_is_king == 1 ? list.king_moves.data() : list.man_steps.data();
  const int count = s.best_is_king == 1 ? mc.king_move_count : mc.man_step_count;
  for (int i = 0; i < count; ++i) {
    if (!(moves[i] == m)) continue;
    std::snprintf(buffer, sizeof buffer, "%02d-%02d", square(m.from), square(m.to));
    text = buffer;
    return true;
  }
  return false;
}

std::string position_text(const Board& b, int16_t side) {
  std::string text = side == WHITE ? "W" : "B";
  for (int16_t colour : {WHITE, BLACK}) {
    text += colour == WHITE ? ":W" : ":B";
    bool first = true;
    for (int16_t sq = 1; sq <= SQUARE_COUNT; ++sq) {
      const PieceCode code = b[square_to_cell(sq)];
      if (code != colour && code != 3 * colour) continue;
      if (!first) text += ',';
      first = false;
      if (code == 3 * colour) text += 'K';
      text += std::to_string(sq);
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: draughts-selfplay [--seconds-per-move S] [--max-moves N] [--seed N]\n");
    return 2;
  }
  auto book = std::make_unique<OpeningBook>();
  if (!load_book(*book)) {
    std::fprintf(stderr, "draughts-selfplay: cannot read the opening book %s\n", DRAUGHTS_BOOK_FILE);
    return 1;
  }
  auto engine = std::make_unique<Engine>();
  VirtualClock clock(*engine, options.seed);
  engine->host = &clock;
  auto list = std::make_unique<MoveList>();
  int16_t side = WHITE;
  set_up_start_position(engine->position, side);
  const TimeBudget budget{0, 0, 0, options.seconds_per_move, options.seconds_per_move};

  for (long ply = 0; ply < options.max_moves; ++ply) {
    clock.start_turn();
    engine->clock.turn_start_time = clock.read_time();
    engine->clock.running_clock_side = side;
    int16_t estimate = 0;
    choose_computer_move(*engine, *book, side, budget, estimate);
    if (engine->search.search_value == VALUE_NO_MOVE) break;
    std::string text;
    if (!legal_move_text(engine->position, side, engine->search, *list, text)) {
      std::fprintf(stderr, "draughts-selfplay: ply %ld: the chosen move is not legal in %s\n", ply + 1,
                   position_text(engine->position.game_board, side).c_str());
      return 1;
    }
    std::printf("%s\n", text.c_str());
    make_chosen_move(engine->position, engine->search, side);
    side = static_cast<int16_t>(-side);
  }
  std::printf("%s\n", position_text(engine->position.game_board, side).c_str());
  return 0;
}
