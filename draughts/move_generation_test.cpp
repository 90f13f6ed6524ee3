/*
 * Checks the draughts move generator by turning its lists into short texts and comparing them with
 * written-out expectations. Boards come from position strings or the start set-up, generate_moves
 * fills a MoveList or arrays the caller owns, and listed reads the result back in the order it was
 * produced. Some tests compare that order exactly, while the table of rules sorts both sides so
 * that just contents and repeats count. same_state backs the rule that generating moves, or making
 * and unmaking a capture, leaves the board and its piece lists as they were.
 */
#include "draughts/move_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "draughts/perft.h"

namespace draughts {
namespace {

// Moves hold board cells, so both ends are converted to the square numbers that the position
// strings use.
std::string step_text(SimpleMove m) {
  return std::to_string(cell_to_square(m.from)) + "-" + std::to_string(cell_to_square(m.to));
}

// "start*final[captured squares, ascending]"
std::string capture_text(const CapturePath& p, int jumps) {
  // A path does not carry its own length: the caller passes the jump count, and jumped entries
  // from that index on are not read.
  std::vector<int> taken;
  for (int k = 0; k < jumps; ++k) taken.push_back(cell_to_square(p.jumped[k]));
  // Sorting drops the order of the jumps, so two routes round the same pieces give equal texts and
  // show up as a repeated entry.
  std::sort(taken.begin(), taken.end());
  // landing has one cell per jump, so jumps must be at least 1. A man on 32 taking 28 lands on 23,
  // then takes 19 and lands on 14, which reads "32*14[19,28]".
  std::string text = std::to_string(cell_to_square(p.start)) + "*" +
                     std::to_string(cell_to_square(p.landing[jumps - 1])) + "[";
  for (size_t i = 0; i < taken.size(); ++i) text += (i ? "," : "") + std::to_string(taken[i]);
  return text + "]";
}

// The moves in generator order: captures, else man steps then king moves.
std::vector<std::string> listed(const MoveList& list) {
  std::vector<std::string> out;
  // The counts bound the loops, not the array sizes, because a reused list may still hold entries
  // of an earlier call. One capture_length serves all captures, as the listed ones are equally
  // long.
  const MoveCounts& c = list.counts;
  for (int i = 0; i < c.capture_count; ++i) out.push_back(capture_text(list.captures[i], c.capture_length));
  for (int i = 0; i < c.man_step_count; ++i) out.push_back(step_text(list.man_steps[i]));
  for (int i = 0; i < c.king_move_count; ++i) out.push_back(step_text(list.king_moves[i]));
  return out;
}

struct Position {
  BoardState s;
  int16_t side = WHITE;
};

Position position(const char* fen) {
  Position p;
  std::string error;
  // A function that returns a value cannot use ASSERT, so a bad string marks the test failed and
  // the caller still gets a Position.
  EXPECT_TRUE(parse_position(fen, p.s, p.side, error)) << fen << ": " << error;
  return p;
}

// Piece lists are compared in order, up to their counts. An undo that put back the right pieces in
// another order would therefore fail, while leftovers past the count are ignored.
bool same_state(const BoardState& a, const BoardState& b) {
  auto same_list = [](const PieceList& x, const PieceList& y, int n) {
    // y has no end of its own here. The count comparisons come first in the chain below, so n fits
    // both lists by the time this runs.
    return std::equal(x.begin(), x.begin() + n, y.begin());
  };
  return a.game_board == b.game_board && a.white_men_count == b.white_men_count &&
         a.black_men_count == b.black_men_count && a.white_kings_count == b.white_kings_count &&
         a.black_kings_count == b.black_kings_count && a.material == b.material &&
         same_list(a.white_men, b.white_men, a.white_men_count) &&
         same_list(a.black_men, b.black_men, a.black_men_count) &&
         same_list(a.white_kings, b.white_kings, a.white_kings_count) &&
         same_list(a.black_kings, b.black_kings, a.black_kings_count);
}

TEST(MoveGeneration, OpeningMovesInGeneratorOrder) {
  Position p;
  set_up_start_position(p.s, p.side);
  MoveList list;
  generate_moves(p.s, WHITE, list);
  // White's men are listed from 35 down to 31, each with its right-hand step first. 35 stands at
  // the edge and has one step, the other four have two: 1 + 4 * 2 = 9.
  EXPECT_EQ(listed(list), (std::vector<std::string>{"35-30", "34-30", "34-29", "33-29", "33-28", "32-28",
                                                     "32-27", "31-27", "31-26"}));
  // The side comes from the argument, so Black's moves are made from the same untouched board. The
  // list is reused, which needs the call to start its counts afresh.
  generate_moves(p.s, BLACK, list);
  EXPECT_EQ(listed(list), (std::vector<std::string>{"16-21", "17-22", "17-21", "18-23", "18-22", "19-24",
                                                     "19-23", "20-25", "20-24"}));
}

TEST(MoveGeneration, CaptureOrder) {
  struct Case {
    const char* fen;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      // Directions +6, +5, -5, -6: down-right before up-right.
      {"W:W28:B33,23", {"28*39[33]", "28*19[23]"}},
      // A king's landings nearest first.
      {"W:WK1:B23", {"1*29[23]", "1*34[23]", "1*40[23]", "1*45[23]"}},
      // Men before kings.
      {"W:W35,K46:B30,41",
       {"35*24[30]", "46*37[41]", "46*32[41]", "46*28[41]", "46*23[41]", "46*19[41]", "46*14[41]", "46*10[41]",
        "46*5[41]"}},
  };
  for (const Case& c : cases) {
    Position p = position(c.fen);
    MoveList list;
    generate_moves(p.s, p.side, list);
    EXPECT_EQ(listed(list), c.order) << c.fen;
  }
}

// Each fixture with every move the generator must list, duplicates included
// (one per route, one per king landing), compared in sorted order.
TEST(MoveGeneration, RulesFixtures) {
  struct Case {
    const char* what;
    const char* fen;
    std::vector<std::string> moves;
  };
  // Repeats follow from the landings. In the last capture fixture the king on 46 takes 37, may
  // stop on 32, 28, 23 or 19, then takes 14 and stops on 10 or 5: 4 * 2 = 8 entries, four for each
  // final square.
  const Case cases[] = {
      {"man captures backward and forward, one piece each", "W:W28:B33,23", {"28*19[23]", "28*39[33]"}},
      {"king captures at a distance, any landing behind", "W:WK1:B23",
       {"1*29[23]", "1*34[23]", "1*40[23]", "1*45[23]"}},
      {"man taking two beats king taking one", "W:W32,K46:B28,19,41", {"32*14[19,28]"}},
      {"king taking two beats man taking one", "W:W14,K17:B44,28,41,20",
       {"17*15[20,28]", "17*50[28,44]", "17*50[28,44]"}},
      {"jumped piece blocks the king's way back", "W:WK37:B21,43,41,28,4",
       {"37*10[28]", "37*14[28]", "37*19[28]", "37*23[28]", "37*46[41]", "37*5[28]"}},
      {"man crossing its promotion row mid-capture", "W:W13:B8,7", {"13*11[7,8]"}},
      {"white man capturing backward onto its own back row", "W:W37:B42", {"37*48[42]"}},
      {"black man capturing backward onto its own back row", "B:W9:B14", {"14*3[9]"}},
      {"man's capture ending on its start square, both ways round", "W:W28:B12,13,22,23",
       {"28*28[12,13,22,23]", "28*28[12,13,22,23]"}},
      {"king's circuit back to its start square", "W:WK2:B7,8,17,18", {"2*2[7,8,17,18]", "2*2[7,8,17,18]"}},
      {"king with two landings then four", "W:WK46:B37,14",
       {"46*10[14,37]", "46*10[14,37]", "46*10[14,37]", "46*10[14,37]", "46*5[14,37]", "46*5[14,37]",
        "46*5[14,37]", "46*5[14,37]"}},
      {"kings fly, men step forward only", "W:W33,K1:B49",
       {"1-12", "1-18", "1-23", "1-29", "1-34", "1-40", "1-45", "1-6", "1-7", "33-28", "33-29"}},
  };
  for (const Case& c : cases) {
    Position p = position(c.fen);
    const BoardState before = p.s;
    MoveList list;
    const MoveCounts& counts = generate_moves(p.s, p.side, list);
    std::vector<std::string> got = listed(list);
    std::sort(got.begin(), got.end());
    std::vector<std::string> want = c.moves;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.what << " (" << c.fen << ")";
    EXPECT_FALSE(counts.truncated) << c.what;
    // Capturing is compulsory, so one capture in the list rules out every step and king move.
    if (counts.capture_count > 0) {
      EXPECT_EQ(counts.man_step_count + counts.king_move_count, 0) << c.what;
    }
    EXPECT_TRUE(same_state(p.s, before)) << c.what << ": board changed by generation";
  }
}

TEST(MoveGeneration, SequenceStopsAtFifteenJumps) {
  // The man on 42 can take all sixteen men in 80 ways; the records hold 15 jumps,
  // so every 15-jump route is listed as if it could not go on.
  Position p = position("W:W42:B7,8,9,10,17,18,19,20,27,28,29,30,37,38,39,40");
  const BoardState before = p.s;
  MoveList list;
  const MoveCounts& c = generate_moves(p.s, WHITE, list);
  EXPECT_EQ(c.capture_length, MAX_JUMPS);
  EXPECT_EQ(c.capture_count, 80);
  EXPECT_TRUE(same_state(p.s, before));
  // The sixteenth jump would close the loop on 42. A man that left over 38 has 37 still to take
  // and stands on 31; one that left over 37 has 38 to take and stands on 33.
  for (int i = 0; i < c.capture_count; ++i) {
    const int final_square = cell_to_square(list.captures[i].landing[MAX_JUMPS - 1]);
    EXPECT_TRUE(final_square == 31 || final_square == 33) << final_square;
  }
  CaptureUndo undo;
  make_capture(p.s, list.captures[0], MAX_JUMPS, WHITE, undo);
  // Fifteen of the sixteen black men are gone, so exactly one is left.
  EXPECT_EQ(p.s.black_men_count, 1);
  unmake_capture(p.s, undo, MAX_JUMPS, WHITE_MAN);
  EXPECT_TRUE(same_state(p.s, before));
}

TEST(MoveGeneration, ListsNeverRunPastTheirRoom) {
  // Four kings against a man: 49 king moves, more than a 40-entry list holds.
  Position kings = position("W:WK23,K24,K27,K28:B50");
  MoveList full;
  generate_moves(kings.s, WHITE, full);
  EXPECT_EQ(full.counts.king_move_count, 49);
  EXPECT_FALSE(full.counts.truncated);

  std::array<CapturePath, 2> captures;
  std::array<SimpleMove, 3> steps;
  std::array<SimpleMove, 40> slides;
  // Each pointer is paired with the room behind it. The generator sees just these numbers, so they
  // must match the array sizes above.
  const MoveListRefs small{captures.data(), 2, steps.data(), 3, slides.data(), 40};
  MoveCounts c = generate_moves(kings.s, WHITE, small);
  EXPECT_EQ(c.king_move_count, 40);
  EXPECT_TRUE(c.truncated);
  // A cut list is the beginning of the full one: the order stays the same and the nine moves that
  // do not fit are dropped from the end.
  EXPECT_TRUE(std::equal(slides.begin(), slides.end(), full.king_moves.begin()));

  // Eight equal captures into room for two: the first two are kept.
  Position king = position("W:WK46:B37,14");
  c = generate_moves(king.s, WHITE, small);
  EXPECT_EQ(c.capture_count, 2);
  EXPECT_EQ(c.capture_length, 2);
  EXPECT_TRUE(c.truncated);
  // Running out of capture slots must not make the generator fall back on moves that do not
  // capture.
  EXPECT_EQ(c.man_step_count + c.king_move_count, 0);

  // Nine opening steps into room for three.
  Position start;
  set_up_start_position(start.s, start.side);
  c = generate_moves(start.s, WHITE, small);
  EXPECT_EQ(c.man_step_count, 3);
  EXPECT_TRUE(c.truncated);
  // The three kept are the head of the opening order: 35-30, 34-30, 34-29.
  EXPECT_EQ(step_text(steps[0]), "35-30");
  EXPECT_EQ(step_text(steps[2]), "34-29");
}

TEST(MoveGeneration, CrowdedBoards) {
  // Fifty men of one kind: the lists hold them all and nobody can move.
  std::string fen = "W:W";
  for (int sq = 1; sq <= 50; ++sq) fen += (sq > 1 ? "," : "") + std::to_string(sq);
  Position full = position(fen.c_str());
  EXPECT_EQ(full.s.white_men_count, 50);
  MoveList list;
  generate_moves(full.s, WHITE, list);
  EXPECT_TRUE(listed(list).empty());

  // Forty-five men with only row 1 free: more men than step slots for two each.
  fen = "W:W";
  for (int sq = 6; sq <= 50; ++sq) fen += (sq > 6 ? "," : "") + std::to_string(sq);
  Position crowded = position(fen.c_str());
  generate_moves(crowded.s, WHITE, list);
  // Just the men on 6 to 10 have a free square ahead. Four of them have two steps and the one on 6
  // has one, so 9 moves come from 45 men and nothing is cut.
  EXPECT_EQ(listed(list), (std::vector<std::string>{"10-5", "10-4", "9-4", "9-3", "8-3", "8-2", "7-2", "7-1",
                                                     "6-1"}));
  EXPECT_FALSE(list.counts.truncated);

  // Forty-five black kings around five white men: no king can move or capture.
  fen = "B:W23,24,25,26,27:B";
  // n counts the kings written so far, so the first gets no comma. Squares 1 to 22 and 28 to 50
  // give 22 + 23 = 45 kings; with the five men the board is full and no jump has a landing square.
  for (int sq = 1, n = 0; sq <= 50; ++sq)
    if (sq < 23 || sq > 27) fen += (n++ ? ",K" : "K") + std::to_string(sq);
  Position kings = position(fen.c_str());
  const BoardState before = kings.s;
  EXPECT_EQ(kings.s.black_kings_count, 45);
  generate_moves(kings.s, BLACK, list);
  EXPECT_TRUE(listed(list).empty());
  EXPECT_TRUE(same_state(kings.s, before));
}

}  // namespace
}  // namespace draughts
