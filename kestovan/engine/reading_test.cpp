// Tactical reading on small diagrams. Every case runs in the eight symmetries of the
// board, and after every reader call the position must be exactly as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/test_support.h"

namespace go {
namespace {

using testing::corner_diagram;
using testing::position_difference;
using testing::setup_position;
using testing::swap_colours;
using testing::transform_diagram;
using testing::transform_xy;

enum class Reader { kShallow, kDeep };

struct ReadingCase {
  const char* name;
  std::vector<std::string> top_rows;  // top left corner of a 9x9 board
  int level;
  int x, y;  // the target
  Colour side;
  Reader reader;
  std::int16_t expected;
  bool colours_swapped = false;  // read the diagram with black and white exchanged
};

const std::vector<std::string> kLadder = {"", "..OO", ".OXX", "..O"};

const std::vector<ReadingCase> kCases = {
    {"an empty point dies", {}, 100, 5, 5, BLACK, Reader::kShallow, STATUS_DIES},
    {"level 0 lives, even an empty point", {}, 0, 5, 5, BLACK, Reader::kShallow, STATUS_LIVES},
    {"three liberties live", {"XX"}, 100, 1, 1, WHITE, Reader::kShallow, STATUS_LIVES},
    {"atari with the attacker to move dies", {"XO"}, 100, 1, 1, WHITE, Reader::kShallow, STATUS_DIES},
    {"atari with the defender to move extends", {"XO", "", ".X"}, 100, 1, 1, BLACK, Reader::kShallow, STATUS_LIVES},
    {"the extension runs down the edge", {"XO"}, 100, 1, 1, BLACK, Reader::kShallow, STATUS_DIES},
    {"atari with the defender to move captures", {".XOO", "XOX"}, 100, 2, 1, BLACK, Reader::kShallow, STATUS_LIVES},
    {"the same atari with the attacker to move", {".XOO", "XOX"}, 100, 2, 1, WHITE, Reader::kShallow, STATUS_DIES},
    {"two liberties with the defender to move", kLadder, 100, 3, 3, BLACK, Reader::kShallow, STATUS_LIVES},
    {"a working ladder", kLadder, 100, 3, 3, WHITE, Reader::kShallow, STATUS_DIES},
    {"the ladder with a ladder-breaker",
     {"", "..OO", ".OXX", "..O", "", ".......X"},
     100,
     3,
     3,
     WHITE,
     Reader::kShallow,
     STATUS_LIVES},
    {"the ladder's first atari stone is itself in atari",
     {"", "..OOX", ".OXX.X", "..O"},
     100,
     3,
     3,
     WHITE,
     Reader::kShallow,
     STATUS_LIVES},
    {"a two-step ladder at level 21", {".O", "OX", "..O"}, 21, 2, 2, WHITE, Reader::kShallow, STATUS_DIES},
    {"the two-step ladder at level 20", {".O", "OX", "..O"}, 20, 2, 2, WHITE, Reader::kShallow, STATUS_LIVES},
    // One ko shape read twice with the colours exchanged: white's ko capture kills a
    // black string, black's ko capture never kills a white one.
    {"a white attacker's ko capture is read on",
     {"OOX", "OX.XO", "OOXO"},
     100,
     3,
     1,
     WHITE,
     Reader::kShallow,
     STATUS_DIES},
    {"a black attacker's ko capture fails",
     {"OOX", "OX.XO", "OOXO"},
     100,
     3,
     1,
     BLACK,
     Reader::kShallow,
     STATUS_LIVES,
     true},
    // And for the defender: black's ko capture never saves a black string.
    {"a black defender's ko capture fails", {".XO", "XO.O", ".XO"}, 100, 2, 1, BLACK, Reader::kShallow, STATUS_DIES},
    {"a white defender's ko capture is read on",
     {".XO", "XO.O", ".XO"},
     100,
     2,
     1,
     WHITE,
     Reader::kShallow,
     STATUS_LIVES,
     true},

    {"the deep reader is off at level 50, even for an empty point", {}, 50, 5, 5, WHITE, Reader::kDeep, STATUS_LIVES},
    {"the deep reader on an empty point at level 51", {}, 51, 5, 5, WHITE, Reader::kDeep, STATUS_DIES},
    {"four liberties live", {"", ".X"}, 100, 2, 2, WHITE, Reader::kDeep, STATUS_LIVES},
    {"three liberties with the defender to move live", {"XX"}, 100, 1, 1, BLACK, Reader::kDeep, STATUS_LIVES},
    // White throws in at (1,1), and after black takes it ataris from (3,2).
    {"a capture the shallow reader misses", {".X.XO", ".O"}, 100, 2, 1, WHITE, Reader::kShallow, STATUS_LIVES},
    {"the deep reader at level 50", {".X.XO", ".O"}, 50, 2, 1, WHITE, Reader::kDeep, STATUS_LIVES},
    {"the deep reader at level 51 finds it", {".X.XO", ".O"}, 51, 2, 1, WHITE, Reader::kDeep, STATUS_DIES},
    {"two liberties with the defender to move are read",
     {"X.O", ".O", "OX"},
     100,
     1,
     1,
     BLACK,
     Reader::kDeep,
     STATUS_DIES},
    // Read on without end, the attacker's two best replies would capture this stone;
    // the defender's summed branching reaches the limit first.
    {"the branching limit", {"", ".XO"}, 100, 2, 2, WHITE, Reader::kDeep, STATUS_LIVES},
    {"two eyes with the attacker to move", {".X.XO", "XXXXO", "OOOO"}, 100, 2, 1, WHITE, Reader::kDeep, STATUS_LIVES},
    {"two eyes with the defender to move", {".X.XO", "XXXXO", "OOOO"}, 100, 2, 1, BLACK, Reader::kDeep, STATUS_LIVES},
};

class TacticalReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(TacticalReading, InEverySymmetry) {
  const ReadingCase& c = GetParam();
  const std::vector<std::string> base =
      c.colours_swapped ? swap_colours(corner_diagram(9, c.top_rows)) : corner_diagram(9, c.top_rows);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE("symmetry " + std::to_string(k));
    auto e = std::make_unique<GoEngine>();
    setup_position(*e, transform_diagram(base, k));
    e->game_state.play_level = static_cast<std::int16_t>(c.level);
    const auto [x, y] = transform_xy(9, c.x, c.y, k);
    const auto before = std::make_unique<GoEngine>(*e);
    const Point target = e->point_at(x, y);
    const std::int16_t result =
        c.reader == Reader::kShallow ? e->read_capture(target, c.side) : e->read_string_status(target, c.side);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(position_difference(*e, *before), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Diagrams, TacticalReading, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReadingCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return std::to_string(info.index) + "_" + name;
                         });

std::set<int> candidates_of(const GoEngine& e) {
  const auto& rs = e.reader_state;
  return std::set<int>(rs.reader_candidates.begin() + 1, rs.reader_candidates.begin() + 1 + rs.reader_candidate_count);
}

TEST(TacticalReading, ThreeLibertiesStillCollectCandidates) {
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, corner_diagram(9, {"X", "XO", "X"}));
  EXPECT_EQ(e->read_capture(e->point_at(1, 1), WHITE), STATUS_LIVES);
  // The three liberties of the black string and those of the white stone, which has
  // no more liberties than black.
  EXPECT_EQ(candidates_of(*e),
            (std::set<int>{e->point_at(2, 1), e->point_at(2, 3), e->point_at(1, 4), e->point_at(3, 2)}));
}

TEST(TacticalReading, DeepReaderAttacksThreeLibertiesAtTheLibertiesOnly) {
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, corner_diagram(9, {"", ".XO"}));
  e->read_string_status(e->point_at(2, 2), WHITE);
  const auto& rk = e->reading_stack;
  EXPECT_EQ(rk.level_last[1], 3);
  EXPECT_EQ((std::set<int>{rk.node_move[1], rk.node_move[2], rk.node_move[3]}),
            (std::set<int>{e->point_at(2, 1), e->point_at(1, 2), e->point_at(2, 3)}));
}

TEST(TacticalReading, DefenderPassesWhenBothExtensionsAreSelfAtari) {
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, corner_diagram(9, {"X.O", ".O", "OX"}));
  ASSERT_EQ(e->read_string_status(e->point_at(1, 1), BLACK), STATUS_DIES);
  EXPECT_EQ(e->reading_stack.node_move[1], PASS_MOVE) << "the pass, scored 99, is tried first";
}

// White's one way out is the ko capture at (1,9) after black's (1,5) and (3,7); read
// on, black ataris from (3,8) and white cannot connect at (1,8). (Only in this
// orientation: in others the ordered lists try a line that lets white live.)
TEST(TacticalReading, DeepReaderReadsOnAfterAWhiteDefendersKoCapture) {
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, corner_diagram(9, {"", "", "", "", "..X", "OX", ".O", "XO", ".X"}));
  const auto before = std::make_unique<GoEngine>(*e);
  EXPECT_EQ(e->read_string_status(e->point_at(1, 6), BLACK), STATUS_DIES);
  EXPECT_EQ(position_difference(*e, *before), "");
}

// The root's two replies: the liberty with more empty neighbours first ((5,3) has
// three, (4,4) two); with equal room the listed order stands.
TEST(TacticalReading, RootRepliesPutTheRoomierLibertyFirst) {
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE("symmetry " + std::to_string(k));
    auto e = std::make_unique<GoEngine>();
    setup_position(*e, transform_diagram(corner_diagram(9, kLadder), k));
    auto at = [&](int x, int y) {
      const auto [tx, ty] = transform_xy(9, x, y, k);
      return e->point_at(tx, ty);
    };
    e->read_capture(at(3, 3), WHITE);
    EXPECT_EQ(e->reader_state.node_move[1], at(5, 3));
    EXPECT_EQ(e->reader_state.node_move[2], at(4, 4));

    setup_position(*e, transform_diagram(corner_diagram(9, {"", "", "", "....O", "...OX"}), k));
    e->read_capture(at(5, 5), WHITE);
    e->list_string_liberties(at(5, 5));
    EXPECT_EQ(e->reader_state.node_move[1], e->liberty_lists.liberty_list[1]);
    EXPECT_EQ(e->reader_state.node_move[2], e->liberty_lists.liberty_list[2]);
  }
}

// A defender list of one move is neither scored nor sorted, and adds nothing to the
// branching sum.
TEST(TacticalReading, DefenderListOfOneMoveAddsNoBranch) {
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, corner_diagram(9, {"XO"}));
  e->read_string_status(e->point_at(1, 1), BLACK);
  const auto& rk = e->reading_stack;
  ASSERT_EQ(rk.level_last[1], 1) << "the only move is the extension";
  EXPECT_EQ(rk.node_move[1], e->point_at(1, 2));
  EXPECT_EQ(rk.branch_value[1], 0);
}

// The defender passes; every attacker reply is suicide, yet the list is not left
// empty: the last point tested is played, and fails.
TEST(TacticalReading, ReplyListIsNeverEmpty) {
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, corner_diagram(9, {".X.XO", "XXXXO", "OOOO"}));
  ASSERT_EQ(e->read_string_status(e->point_at(2, 1), BLACK), STATUS_LIVES);
  const auto& rk = e->reading_stack;
  EXPECT_EQ(rk.node_move[1], PASS_MOVE);
  const int first_reply = rk.level_last[1] + 2;
  EXPECT_EQ(rk.level_last[2], first_reply) << "one attacker reply";
  EXPECT_TRUE(rk.node_move[static_cast<std::size_t>(first_reply)] == e->point_at(1, 1) ||
              rk.node_move[static_cast<std::size_t>(first_reply)] == e->point_at(3, 1));
}

TEST(TacticalReading, StampWrapClearsEveryPointStamp) {
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, corner_diagram(9, {"XX"}));
  e->reader_state.point_stamp[300] = 1;  // beyond the 9x9 scan range
  e->reader_state.reader_stamp = STAMP_LIMIT;
  e->read_capture(e->point_at(1, 1), WHITE);
  EXPECT_EQ(e->reader_state.reader_stamp, 1);
  EXPECT_EQ(e->reader_state.point_stamp[300], 0);
  EXPECT_EQ(candidates_of(*e).size(), 3u);
}

// A ladder across the 19x19 board fits the shallow reader's stack. The deep reader
// lets the string live: the attacker's line reaches slot 100, where an attacker move
// fails.
TEST(TacticalReading, LongLadderOnTheLargeBoard) {
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, corner_diagram(19, kLadder));
  const auto before = std::make_unique<GoEngine>(*e);
  EXPECT_EQ(e->read_capture(e->point_at(3, 3), WHITE), STATUS_DIES);
  EXPECT_GT(e->reader_state.level_last[30], 0) << "the line went 30 depths deep";
  EXPECT_EQ(e->read_string_status(e->point_at(3, 3), WHITE), STATUS_LIVES);
  EXPECT_EQ(position_difference(*e, *before), "");
}

// Random crowded positions: every reader call, and the whole assessment, leaves the
// position exactly as it found it.
TEST(TacticalReading, RandomPositionsAreRestored) {
  testing::Xorshift32 rng{12345};
  for (int round = 0; round < 60; ++round) {
    const int size = round % 3 == 2 ? 13 : 9;
    auto e = testing::make_engine(size);
    testing::play_random_stones(*e, rng, size * size * 2 / 3, 1);
    e->rebuild_strings_from_board();
    const auto before = std::make_unique<GoEngine>(*e);
    const auto& b = e->board_state;
    for (int p = b.first_point; p <= b.last_point; ++p) {
      if (b.board[p] != BLACK && b.board[p] != WHITE) continue;
      for (const Colour side : {BLACK, WHITE}) {
        const std::int16_t shallow = e->read_capture(static_cast<Point>(p), side);
        ASSERT_EQ(position_difference(*e, *before), "") << "shallow, round " << round << " point " << p;
        const std::int16_t deep = e->read_string_status(static_cast<Point>(p), side);
        ASSERT_EQ(position_difference(*e, *before), "") << "deep, round " << round << " point " << p;
        ASSERT_TRUE(shallow == STATUS_DIES || shallow == STATUS_LIVES);
        ASSERT_TRUE(deep == STATUS_DIES || deep == STATUS_LIVES);
      }
    }
    e->assess_all_strings();
    ASSERT_EQ(position_difference(*e, *before), "") << "assessment, round " << round;
  }
}

// The defender's candidates kept from the ordering of an attack list stand for a fresh
// reading in the position the attacker's move makes: deep readings of crowded random
// positions answer alike with and without them, also after each of a few more stones.
TEST(TacticalReading, KeptAttackReadingsAnswerAsFreshReadings) {
  testing::Xorshift32 rng{2718};
  int reads_with_kept_lists = 0;
  for (int round = 0; round < 24; ++round) {
    const int size = round % 2 == 0 ? 9 : 13;
    auto kept = testing::make_engine(size);
    testing::play_random_stones(*kept, rng, size * size * 3 / 5, 1);
    kept->rebuild_strings_from_board();
    for (int change = 0; change < 3; ++change) {
      auto fresh = std::make_unique<GoEngine>(*kept);
      fresh->reading_stack.keep_attack_readings = false;
      const auto& b = kept->board_state;
      const auto& g = kept->game_state;
      for (int p = b.first_point; p <= b.last_point; ++p) {
        if (b.board[p] != BLACK && b.board[p] != WHITE) continue;
        if (g.string_liberties[g.string_head[p]] > 3) continue;
        for (const Colour side : {BLACK, WHITE}) {
          const auto point = static_cast<Point>(p);
          ASSERT_EQ(kept->read_string_status(point, side), fresh->read_string_status(point, side))
              << "round " << round << " change " << change << " point " << p << " side " << int{side};
          const auto& lists = kept->reading_stack.kept_attack_readings;
          if (std::any_of(lists.begin(), lists.end(), [](const KeptAttackReadings& k) { return k.count > 0; })) {
            ++reads_with_kept_lists;
          }
        }
      }
      ASSERT_EQ(position_difference(*kept, *fresh), "") << "round " << round;
      // One more stone of either colour, and the same readings again.
      testing::play_random_stones(*kept, rng, 1, 20);
      kept->rebuild_strings_from_board();
    }
  }
  EXPECT_GT(reads_with_kept_lists, 0);
}

struct StatusCase {
  const char* name;
  std::vector<std::string> top_rows;
  bool both_die;              // the two black strings (3,2) and (2,3) get string_status_opp DIES
  bool shared_atari = false;  // with the cut, both touch one white string in atari
};

// White cuts at (3,3) between two black strings; black saves the one in atari first,
// then white captures the other.
TEST(AssessAllStrings, DoubleThreatPassMarksBothStringsOnlyUnderItsConditions) {
  const std::vector<StatusCase> cases = {
      {"the double threat", {"..O", ".OX", ".X"}, true},
      {"the cutting stone would be in atari", {"..O", ".OX", ".X.XXX"}, false},
      {"the second string has liberties to spare", {"..O", ".OX", ".X", "OX"}, false},
      {"both strings touch one white string in atari", {".XO", "OOX", "XX"}, false, true},
      // Black's escape at (4,2) joins the stone at (5,2): it is lost with the rest.
      {"the escape joins a third string", {"..O", ".OX.X", ".X"}, true},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = std::make_unique<GoEngine>();
    setup_position(*e, corner_diagram(9, c.top_rows));
    const Point first = e->point_at(3, 2), second = e->point_at(2, 3);
    if (c.both_die) {
      // Neither string dies on its own: only the pass can mark them.
      for (const Point p : {first, second}) {
        ASSERT_EQ(e->read_capture(p, WHITE), STATUS_LIVES);
        ASSERT_EQ(e->read_string_status(p, WHITE), STATUS_LIVES);
      }
    }
    const auto before = std::make_unique<GoEngine>(*e);
    e->assess_all_strings();
    EXPECT_EQ(position_difference(*e, *before), "");
    const auto& b = e->board_state;
    const std::uint8_t dies = STATUS_DIES;
    EXPECT_EQ(b.string_status_opp[first] == dies && b.string_status_opp[second] == dies, c.both_die)
        << testing::board_diagram(*e);
    const Point third = e->point_at(5, 2);
    if (b.board[third] == BLACK) {
      EXPECT_EQ(b.string_status_opp[third] == dies, c.both_die);
    }
    e->put_stone(WHITE, e->point_at(3, 3));
    EXPECT_EQ(e->has_shared_atari_neighbour(e->game_state.string_head[first], e->game_state.string_head[second]),
              c.shared_atari ? 1 : 0);
    e->take_back_stone();
    for (int p = b.first_point; p <= b.last_point; ++p) {
      const bool stone = b.board[p] == BLACK || b.board[p] == WHITE;
      EXPECT_EQ(b.string_status_own[p] != 0, stone) << p;
      EXPECT_EQ(b.string_status_opp[p] != 0, stone) << p;
    }
  }
}

TEST(AssessAllStrings, EveryStoneOfAStringGetsItsResultAndKoMarksLive) {
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, corner_diagram(9, {"XXO", "..O", "", "", "....O"}));
  e->assess_all_strings();
  const auto& b = e->board_state;
  // Both stones of the black pair carry the same values.
  EXPECT_EQ(b.string_status_own[e->point_at(1, 1)], b.string_status_own[e->point_at(2, 1)]);
  EXPECT_EQ(b.string_status_opp[e->point_at(1, 1)], b.string_status_opp[e->point_at(2, 1)]);
  EXPECT_EQ(b.string_status_own[e->point_at(5, 5)], STATUS_LIVES);

  setup_position(*e, corner_diagram(9, {"XO"}));
  e->assess_all_strings();
  ASSERT_EQ(e->board_state.string_status_opp[e->point_at(1, 1)], STATUS_DIES);
  e->evaluation_state.ko_string_mark[e->point_at(1, 1)] = 1;
  e->assess_all_strings();
  EXPECT_EQ(e->board_state.string_status_own[e->point_at(1, 1)], STATUS_LIVES);
  EXPECT_EQ(e->board_state.string_status_opp[e->point_at(1, 1)], STATUS_LIVES);
}

TEST(AssessAllStrings, ResultsAreCopiedToUnitsFromTheirFirstStone) {
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, corner_diagram(9, {"XO", "", "", "", "....X"}));
  e->assess_all_strings();
  e->evaluation_state.ko_string_mark[e->point_at(5, 5)] = 1;
  // Two units laid down by hand: the corner stone, and the centre stone.
  auto& units = e->unit_table;
  units.unit_count = 2;
  units.unit_stones[1] = e->point_at(1, 1);
  units.unit_stones[2] = e->point_at(5, 5);
  units.unit_first_stone[1] = units.unit_last_stone[1] = 1;
  units.unit_first_stone[2] = units.unit_last_stone[2] = 2;
  e->copy_string_status_to_units();
  const auto& t = e->unit_tactics;
  EXPECT_EQ(t.unit_tactical_opp[1], STATUS_DIES);
  EXPECT_EQ(t.unit_tactical_own[2], STATUS_LIVES);
  EXPECT_EQ(t.unit_tactical_ko[1], 0);
  EXPECT_EQ(t.unit_tactical_ko[2], 1);
}

}  // namespace
}  // namespace go
