// The engine's regression signature: a fixed set of positions of every board size, each
// analysed and searched at six levels; what each module answers is hashed into one
// number per module and compared with the committed value. A slip anywhere shows as a
// changed number, and the first changed module in the list is where to look.
//
// Updating: only when a change is meant to alter the engine's results. Run the test
// with MORVA_PRINT_SIGNATURES=1, paste the printed table over kCommitted below, and say
// in the commit message which results changed and why.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/test_support.h"

namespace go {
namespace {

using testing::make_engine;
using testing::ScriptedHooks;

enum Module {
  kBoard,
  kReaders,
  kLinks,
  kUnits,
  kMaps,
  kEyesRegions,
  kRacesLife,
  kOpening,
  kCandidates,
  kEvaluation,
  kSearch,
  kModuleCount
};

const std::array<const char*, kModuleCount> kModuleNames = {"board",      "readers",      "links",      "units",
                                                            "maps",       "eyes/regions", "races/life", "opening",
                                                            "candidates", "evaluation",   "search/move"};

// Computed after the last intended change of results; see the note at the top.
const std::array<std::uint64_t, kModuleCount> kCommitted = {
    0xe282f3ca1259b291ull,  // board
    0x13d40cf24b203ddeull,  // readers
    0xba1d3663d92a8f20ull,  // links
    0x8b319b1566c8cb9dull,  // units
    0x6084e73b5ce6fb38ull,  // maps
    0x3d0d3f0ce411fdffull,  // eyes/regions
    0x64766d97dd436f46ull,  // races/life
    0x603b2f2f562aeda5ull,  // opening
    0xe4373a1a1e00ce06ull,  // candidates
    0xe37cba97a2462423ull,  // evaluation
    0xf8110b0bee671b8full,  // search/move
};

// FNV-1a over 64-bit values.
class Hash {
 public:
  void add(std::int64_t v) {
    for (int i = 0; i < 8; ++i) {
      value_ ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xffu;
      value_ *= 1099511628211ull;
    }
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 14695981039346656037ull;
};

struct Signatures {
  std::array<Hash, kModuleCount> modules;
  Hash& operator[](Module m) { return modules[static_cast<std::size_t>(m)]; }
};

// Every board point of the scan range, in point order.
template <typename F>
void for_points(const GoEngine& e, F f) {
  const auto& b = e.board_state;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] != OFF_BOARD) f(static_cast<Point>(p));
  }
}

template <typename Map>
void add_map(Hash& h, const GoEngine& e, const Map& map) {
  for_points(e, [&](Point p) { h.add(map[p]); });
}

template <typename Array>
void add_first(Hash& h, const Array& values, int first, int last) {
  h.add(last - first);
  for (int i = first; i <= last; ++i) h.add(values[static_cast<std::size_t>(i)]);
}

bool is_stone(const GoEngine& e, Point p) { return e.board_state.board[p] == BLACK || e.board_state.board[p] == WHITE; }

struct SamplePosition {
  int size;
  int stones;
  std::uint64_t seed;
};

// Early positions, where the opening knowledge speaks, and crowded ones for the readers.
// clang-format off
const SamplePosition kPositions[] = {
    {9, 6, 11},   {9, 36, 12},  {9, 58, 13},   {13, 10, 21},  {13, 60, 23},
    {13, 100, 22}, {19, 8, 31}, {19, 120, 33}, {19, 230, 32},
    // clang-format on
};
const int kLevels[] = {0, 20, 35, 50, 70, 100};

// Random legal stones for both colours in turn, played as in a game (captures, ko);
// the board model's answers along the way go into the board signature.
std::unique_ptr<GoEngine> play_random_stones(const SamplePosition& sample, Hash& board) {
  auto e = make_engine(sample.size);
  std::uint64_t state = sample.seed;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>(state >> 33);
  };
  for (int move = 0; move < sample.stones; ++move) {
    const Colour colour = static_cast<Colour>(1 + (move & 1));
    for (int tries = 0; tries < 40; ++tries) {
      const Point p = e->point_at(1 + next() % sample.size, 1 + next() % sample.size);
      const std::int16_t legal = e->check_move(colour, p);
      board.add(legal);
      if (legal != MOVE_LEGAL) continue;
      e->put_stone(colour, p);
      const auto& g = e->game_state;
      board.add(e->evaluation_state.last_ko_point);
      board.add(g.string_head[p]);
      board.add(g.string_liberties[g.string_head[p]]);
      board.add(g.string_size[g.string_head[p]]);
      board.add(e->undo_stack.black_captured);
      board.add(e->undo_stack.white_captured);
      e->board_state.ko_point = e->evaluation_state.last_ko_point;
      break;
    }
  }
  return e;
}

void add_board(Hash& h, GoEngine& e) {
  const auto& b = e.board_state;
  const auto& g = e.game_state;
  for_points(e, [&](Point p) {
    h.add(b.board[p]);
    h.add(b.edge_line_min[p] * 1000 + b.edge_line_max[p] * 10 + b.point_quadrant[p]);
    if (is_stone(e, p)) {
      h.add(g.string_head[p]);
      h.add(g.string_next[p]);
      h.add(g.string_liberties[g.string_head[p]]);
      h.add(g.string_size[g.string_head[p]]);
    } else {
      h.add(e.check_move(BLACK, p));
      h.add(e.check_move(WHITE, p));
    }
  });
}

// Both readers on every string, with both sides to move: answers, the shallow reader's
// candidates and the deep reader's first move list; then the assessment.
void add_readers(Hash& h, GoEngine& e) {
  const auto& rs = e.reader_state;
  const auto& rk = e.reading_stack;
  for_points(e, [&](Point p) {
    if (!is_stone(e, p) || e.game_state.string_head[p] != p) return;
    for (const Colour side : {BLACK, WHITE}) {
      h.add(e.read_capture(p, side));
      add_first(h, rs.reader_candidates, 1, rs.reader_candidate_count);
      h.add(e.read_string_status(p, side));
      add_first(h, rk.node_move, 1, rk.level_last[1]);
      h.add(rk.branch_value[1]);
    }
  });
  e.assess_all_strings();
  add_map(h, e, e.board_state.string_status_own);
  add_map(h, e, e.board_state.string_status_opp);
}

void add_analysis(Signatures& s, GoEngine& e) {
  const auto& b = e.board_state;
  const auto& lt = e.link_templates;
  add_map(s[kLinks], e, lt.cut_mark);
  add_map(s[kLinks], e, lt.dead_neighbour_mark);
  for (const Colour c : {BLACK, WHITE}) add_map(s[kLinks], e, lt.libs_after_play[c]);
  add_first(s[kLinks], lt.template_area, 0, lt.template_bytes_in_use - 1);

  const auto& ut = e.unit_table;
  const auto& ul = e.unit_links;
  s[kUnits].add(ut.black_unit_count);
  for (int u = 1; u <= ut.unit_count; ++u) {
    add_first(s[kUnits], ut.unit_stones, ut.unit_first_stone[static_cast<std::size_t>(u)],
              ut.unit_last_stone[static_cast<std::size_t>(u)]);
    s[kUnits].add(ut.unit_string_count[static_cast<std::size_t>(u)]);
  }
  add_map(s[kUnits], e, b.unit_of_point);
  add_first(s[kUnits], ul.link_unit, 0, ul.link_count - 1);
  add_first(s[kUnits], ul.link_strength, 0, ul.link_count - 1);
  add_first(s[kUnits], ul.link_class, 0, ul.link_count - 1);

  const auto& am = e.area_maps;
  for (const Colour c : {BLACK, WHITE}) {
    add_map(s[kMaps], e, b.stone_influence_map[c]);
    add_map(s[kMaps], e, e.stone_influence_state.reach_map[c]);
    add_map(s[kMaps], e, am.strength_snapshot1[c]);
    add_map(s[kMaps], e, am.strength_snapshot2[c]);
    add_map(s[kMaps], e, b.strength_map[c]);
    add_map(s[kMaps], e, am.weakness_map[c]);
    add_map(s[kMaps], e, am.area_map[c]);
    add_map(s[kMaps], e, e.reach_scratch.unit_reach_map[c]);
  }

  const auto& et = e.eye_tables;
  const auto& rc = e.region_claims;
  const auto& ev = e.evaluation_state;
  for (const Colour c : {BLACK, WHITE}) {
    add_map(s[kEyesRegions], e, et.eye_value[c]);
    add_map(s[kEyesRegions], e, et.eye_potential[c]);
    add_map(s[kEyesRegions], e, b.eye_region_id[c]);
    add_map(s[kEyesRegions], e, b.area_region_id[c]);
  }
  add_first(s[kEyesRegions], rc.region_value, 0, rc.region_count);
  add_first(s[kEyesRegions], ev.unit_eye_value_sum, 1, ut.unit_count);
  add_first(s[kEyesRegions], ev.unit_area_value_sum, 1, ut.unit_count);
  add_first(s[kEyesRegions], et.unit_eye_score_loose, 1, ut.unit_count);
  add_first(s[kEyesRegions], et.unit_eye_score_strict, 1, ut.unit_count);

  const auto& rl = e.race_liberties_table;
  add_first(s[kRacesLife], rl.race_liberties, 1, ut.unit_count);
  add_first(s[kRacesLife], rl.best_second_liberties, 1, ut.unit_count);
  add_first(s[kRacesLife], ev.unit_life_own, 1, ut.unit_count);
  add_first(s[kRacesLife], ev.unit_life_all, 1, ut.unit_count);
  add_map(s[kRacesLife], e, e.race_work.race_changed_marks);

  add_map(s[kEvaluation], e, ev.stone_status);
  add_map(s[kEvaluation], e, ev.point_life_own);
  add_map(s[kEvaluation], e, ev.point_life_all);
}

// One position at one level: the readers, a full evaluation, the opening scores, and
// the computer's move with its candidates and values.
void add_position_at_level(Signatures& s, const GoEngine& position, int level, Colour to_move) {
  auto e = std::make_unique<GoEngine>(position);
  ScriptedHooks hooks(*e);
  e->set_hooks(hooks);
  e->game_state.play_level = static_cast<std::int16_t>(level);
  e->set_search_budget();

  add_readers(s[kReaders], *e);
  e->build_reach_maps();
  s[kEvaluation].add(e->evaluate_score());
  e->count_score();
  s[kEvaluation].add(e->evaluation_state.score_black);
  s[kEvaluation].add(e->evaluation_state.score_white);
  add_analysis(s, *e);

  e->score_opening();
  add_map(s[kOpening], *e, e->opening_scores.opening_score);
  add_map(s[kOpening], *e, e->game_state.static_value);
  s[kOpening].add(e->stone_influence_state.quick_choice_flag);

  const int polls_before = hooks.polls;
  const Point move = e->choose_computer_move(to_move);
  const auto& ss = e->search_state;
  int listed = 0;
  while (ss.candidate_list[static_cast<std::size_t>(listed)] != -1) ++listed;
  add_first(s[kCandidates], ss.candidate_list, 0, listed);
  add_map(s[kCandidates], *e, e->evaluation_state.candidate);
  add_map(s[kCandidates], *e, e->pattern_bonus.pattern_bonus);

  Hash& h = s[kSearch];
  h.add(move);
  h.add(hooks.polls - polls_before);
  h.add(ss.base_score);
  h.add(ss.best_value);
  int trials = 0;
  for_points(*e, [&](Point p) {
    if (ss.examined[p] == 0) return;
    ++trials;
    h.add(p);
    h.add(ss.move_value[p]);
    h.add(ss.pressure_term[p]);
    h.add(ss.liberty_weight[p]);
  });
  h.add(trials);
}

Signatures compute_signatures() {
  Signatures s;
  int index = 0;
  for (const SamplePosition& sample : kPositions) {
    auto position = play_random_stones(sample, s[kBoard]);
    add_board(s[kBoard], *position);
    position->rebuild_strings_from_board();
    position->rebuild_stone_influence();
    add_board(s[kBoard], *position);
    const Colour to_move = static_cast<Colour>(1 + (index++ & 1));
    for (const int level : kLevels) {
      // A full-board search at level 100 costs a tenth of a second or more on 19 lines:
      // only two of the large boards get one.
      if (level == 100 && sample.size == 19 && sample.stones == 120) continue;
      add_position_at_level(s, *position, level, to_move);
    }
  }
  return s;
}

TEST(EngineSignature, EveryModuleAnswersAsCommitted) {
  Signatures s = compute_signatures();
  const char* print = std::getenv("MORVA_PRINT_SIGNATURES");
  if (print != nullptr && std::strcmp(print, "1") == 0) {
    std::printf("const std::array<std::uint64_t, kModuleCount> kCommitted = {\n");
    for (int m = 0; m < kModuleCount; ++m) {
      std::printf("    0x%016llxull,  // %s\n",
                  static_cast<unsigned long long>(s.modules[static_cast<std::size_t>(m)].value()),
                  kModuleNames[static_cast<std::size_t>(m)]);
    }
    std::printf("};\n");
  }
  std::string first_changed;
  for (int m = 0; m < kModuleCount; ++m) {
    const auto i = static_cast<std::size_t>(m);
    EXPECT_EQ(s.modules[i].value(), kCommitted[i]) << "the " << kModuleNames[i] << " signature changed";
    if (first_changed.empty() && s.modules[i].value() != kCommitted[i]) first_changed = kModuleNames[i];
  }
  if (!first_changed.empty()) ADD_FAILURE() << "first module whose answers changed: " << first_changed;
}

}  // namespace
}  // namespace go
