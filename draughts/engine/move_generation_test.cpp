/*
 * Checks the move generator in three ways: against move lists written out by hand, against lists
 * too small for the moves, and against a second generator, defined below, that follows one piece
 * and one direction at a time. Hand-written positions are parsed from text, listed, and turned
 * back into short strings of square numbers so that a failure can be read. The random tests
 * compare the raw records of both generators entry by entry, because order and truncation count as
 * part of the result. Generation works on the caller's own state, so several tests copy it first
 * and compare it afterwards.
 */
#include "draughts/engine/move_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "draughts/engine/engine_test_support.h"
#include "draughts/engine/perft.h"

namespace draughts {
namespace {

using test_support::Room;
using test_support::same_paths;

std::string step_text(SimpleMove m) {
  return std::to_string(cell_to_square(m.from)) + "-" + std::to_string(cell_to_square(m.to));
}

// "start*final[captured squares, ascending]"
std::string capture_text(const CapturePath& p, int jumps) {
  // Needs jumps of at least 1, for landing[jumps - 1]. Sorting the taken squares drops the order
  // of the jumps, so both ways round a ring of four men give the same text, 28*28[12,13,22,23].
  std::vector<int> taken;
  for (int k = 0; k < jumps; ++k) taken.push_back(cell_to_square(p.jumped[k]));
  std::sort(taken.begin(), taken.end());
  std::string text =
      std::to_string(cell_to_square(p.start)) + "*" + std::to_string(cell_to_square(p.landing[jumps - 1])) + "[";
  for (size_t i = 0; i < taken.size(); ++i) text += (i ? "," : "") + std::to_string(taken[i]);
  return text + "]";
}

// The moves in generator order: captures, else man steps then king moves.
std::vector<std::string> listed(const MoveList& list) {
  std::vector<std::string> out;
  // One capture_length serves the whole list, because shorter sequences are thrown away as soon as
  // a longer one is found.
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

// A parse failure is reported with EXPECT, which lets the function go on and return; gtest's
// ASSERT macros can only be used in functions returning void.
Position position(const char* fen) {
  Position p;
  std::string error;
  EXPECT_TRUE(parse_position(fen, p.s, p.side, error)) << fen << ": " << error;
  return p;
}

// The counts are compared before the lists, and && stops at the first difference, so each list is
// read only up to a length both sides share. Entries past the count are ignored, but the order
// within a list matters: the same pieces listed in another order make the states differ.
bool same_state(const BoardState& a, const BoardState& b) {
  auto same_list = [](const PieceList& x, const PieceList& y, int n) {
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
  // White goes from its highest cell down and tries -5 before -6, hence 34-30 before 34-29. Square
  // 35 stands at the edge and has only the -6 step. Black mirrors this from its lowest cell up, +6
  // before +5: 17-22, then 17-21.
  EXPECT_EQ(listed(list), (std::vector<std::string>{"35-30", "34-30", "34-29", "33-29", "33-28", "32-28", "32-27",
                                                    "31-27", "31-26"}));
  generate_moves(p.s, BLACK, list);
  EXPECT_EQ(listed(list), (std::vector<std::string>{"16-21", "17-22", "17-21", "18-23", "18-22", "19-24", "19-23",
                                                    "20-25", "20-24"}));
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
    // Compared unsorted, unlike the rules fixtures below, so a change in search order fails here
    // even when the set of moves is right.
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
  // Duplicates come from different landings on the way. With the king on 17, the jump over 28 can
  // land on 33 or 39, and from both the king can go on over 44 to 50, so 17*50[28,44] appears
  // twice. The man on 13 jumps 8 to reach 2 and then 7 to reach 11; it stays a man throughout, or
  // 16 would be a landing too.
  const Case cases[] = {
      {"man captures backward and forward, one piece each", "W:W28:B33,23", {"28*19[23]", "28*39[33]"}},
      {"king captures at a distance, any landing behind",
       "W:WK1:B23",
       {"1*29[23]", "1*34[23]", "1*40[23]", "1*45[23]"}},
      {"man taking two beats king taking one", "W:W32,K46:B28,19,41", {"32*14[19,28]"}},
      {"king taking two beats man taking one",
       "W:W14,K17:B44,28,41,20",
       {"17*15[20,28]", "17*50[28,44]", "17*50[28,44]"}},
      {"jumped piece blocks the king's way back",
       "W:WK37:B21,43,41,28,4",
       {"37*10[28]", "37*14[28]", "37*19[28]", "37*23[28]", "37*46[41]", "37*5[28]"}},
      {"man crossing its promotion row mid-capture", "W:W13:B8,7", {"13*11[7,8]"}},
      {"white man capturing backward onto its own back row", "W:W37:B42", {"37*48[42]"}},
      {"black man capturing backward onto its own back row", "B:W9:B14", {"14*3[9]"}},
      {"man's capture ending on its start square, both ways round",
       "W:W28:B12,13,22,23",
       {"28*28[12,13,22,23]", "28*28[12,13,22,23]"}},
      {"king's circuit back to its start square", "W:WK2:B7,8,17,18", {"2*2[7,8,17,18]", "2*2[7,8,17,18]"}},
      {"king with two landings then four",
       "W:WK46:B37,14",
       {"46*10[14,37]", "46*10[14,37]", "46*10[14,37]", "46*10[14,37]", "46*5[14,37]", "46*5[14,37]", "46*5[14,37]",
        "46*5[14,37]"}},
      {"kings fly, men step forward only",
       "W:W33,K1:B49",
       {"1-12", "1-18", "1-23", "1-29", "1-34", "1-40", "1-45", "1-6", "1-7", "33-28", "33-29"}},
  };
  for (const Case& c : cases) {
    Position p = position(c.fen);
    const BoardState before = p.s;
    MoveList list;
    const MoveCounts& counts = generate_moves(p.s, p.side, list);
    std::vector<std::string> got = listed(list);
    // The sort is by text, so 1-12 comes before 1-6. That does no harm, as both lists are sorted
    // alike, and repeated entries still have to occur equally often.
    std::sort(got.begin(), got.end());
    std::vector<std::string> want = c.moves;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.what << " (" << c.fen << ")";
    EXPECT_FALSE(counts.truncated) << c.what;
    // Capturing is compulsory, so one capture must leave both quiet lists empty.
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
  for (int i = 0; i < c.capture_count; ++i) {
    const int final_square = cell_to_square(list.captures[i].landing[MAX_JUMPS - 1]);
    EXPECT_TRUE(final_square == 31 || final_square == 33) << final_square;
  }
  // Fifteen of the sixteen black men go, leaving one. Making and unmaking must be given the same
  // jump count, and afterwards the piece lists must be back in their old order too, since
  // same_state compares them in order.
  CaptureUndo undo;
  make_capture(p.s, list.captures[0], MAX_JUMPS, WHITE, undo);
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
  // These buffers are shared by the three calls below, each of which may overwrite them, so their
  // contents have to be checked before the next call that fills the same one.
  const MoveListRefs small{captures.data(), 2, steps.data(), 3, slides.data(), 40};
  MoveCounts c = generate_moves(kings.s, WHITE, small);
  EXPECT_EQ(c.king_move_count, 40);
  EXPECT_TRUE(c.truncated);
  EXPECT_TRUE(std::equal(slides.begin(), slides.end(), full.king_moves.begin()));

  // Eight equal captures into room for two: the first two are kept.
  Position king = position("W:WK46:B37,14");
  // The king on 46 jumps 37 and may land on 32, 28, 23 or 19; from each it jumps 14 and lands on
  // 10 or 5, giving 4 x 2 = 8 sequences of two jumps.
  c = generate_moves(king.s, WHITE, small);
  EXPECT_EQ(c.capture_count, 2);
  EXPECT_EQ(c.capture_length, 2);
  EXPECT_TRUE(c.truncated);
  EXPECT_EQ(c.man_step_count + c.king_move_count, 0);

  // Nine opening steps into room for three.
  Position start;
  set_up_start_position(start.s, start.side);
  c = generate_moves(start.s, WHITE, small);
  EXPECT_EQ(c.man_step_count, 3);
  EXPECT_TRUE(c.truncated);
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

  // Forty-five men with only the far row free: more men than step slots for two
  // each, and the most steps one row of men can have.
  struct Crowded {
    int16_t side;
    int first, last;  // the squares the men stand on
    std::vector<std::string> steps;
  };
  const Crowded crowded_cases[] = {
      {WHITE, 6, 50, {"10-5", "10-4", "9-4", "9-3", "8-3", "8-2", "7-2", "7-1", "6-1"}},
      {BLACK, 1, 45, {"41-47", "41-46", "42-48", "42-47", "43-49", "43-48", "44-50", "44-49", "45-50"}},
  };
  for (const Crowded& c : crowded_cases) {
    // Black's text keeps an empty white section, so it starts B:W:B and the square numbers follow
    // directly.
    fen = c.side == WHITE ? "W:W" : "B:W:B";
    for (int sq = c.first; sq <= c.last; ++sq) fen += (sq > c.first ? "," : "") + std::to_string(sq);
    Position crowded = position(fen.c_str());
    generate_moves(crowded.s, c.side, list);
    EXPECT_EQ(listed(list), c.steps) << fen;
    EXPECT_FALSE(list.counts.truncated) << fen;
  }

  // Forty-five black kings around five white men: no king can move or capture.
  fen = "B:W23,24,25,26,27:B";
  // n counts the kings written so far, so each one but the first gets a comma in front. With the
  // five men, all fifty squares are taken, which leaves no empty cell to slide to or land on.
  for (int sq = 1, n = 0; sq <= 50; ++sq)
    if (sq < 23 || sq > 27) fen += (n++ ? ",K" : "K") + std::to_string(sq);
  Position kings = position(fen.c_str());
  const BoardState before = kings.s;
  EXPECT_EQ(kings.s.black_kings_count, 45);
  generate_moves(kings.s, BLACK, list);
  EXPECT_TRUE(listed(list).empty());
  EXPECT_TRUE(same_state(kings.s, before));
}

// The rules read straight off the board and the piece lists, one piece and one
// direction at a time, with every list bounded by its room: the listing the
// generator must reproduce entry for entry.
class ReferenceGenerator {
 public:
  // The state is taken by value, so the cells emptied and marked during the search belong to this
  // object's copy. The list references still point at the caller's buffers, where the moves are
  // written.
  ReferenceGenerator(BoardState s, int16_t side, const MoveListRefs& out) : s_(s), side_(side), out_(out) {}

  MoveCounts run() {
    const PieceList& men = side_ == WHITE ? s_.white_men : s_.black_men;
    const PieceList& kings = side_ == WHITE ? s_.white_kings : s_.black_kings;
    const int men_count = side_ == WHITE ? s_.white_men_count : s_.black_men_count;
    const int kings_count = side_ == WHITE ? s_.white_kings_count : s_.black_kings_count;
    Board& b = s_.game_board;
    for (int i = 0; i < men_count; ++i) capture_from(men[i], false);
    for (int i = 0; i < kings_count; ++i) capture_from(kings[i], true);
    MoveCounts r;
    // found_ is tested rather than kept_, because with no room for captures kept_ stays 0 although
    // a capture exists, and quiet moves must still not be listed.
    if (found_) {
      r.capture_length = static_cast<int16_t>(longest_);
      r.capture_count = static_cast<int16_t>(kept_);
      r.truncated = dropped_;
      return r;
    }
    const int forward[2] = {side_ == WHITE ? -5 : 6, side_ == WHITE ? -6 : 5};
    for (int n = 0; n < men_count; ++n) {
      // White's men are read from the end of their list and black's from the start, so that both
      // go from the back rows forward; this gives the generator's order as long as the lists are
      // in ascending cell order.
      const int cell = side_ == WHITE ? men[men_count - 1 - n] : men[n];
      for (int d : forward)
        if (b[cell + d] == CELL_EMPTY)
          append(out_.man_steps, out_.man_step_capacity, r.man_step_count, cell, cell + d, r);
    }
    for (int i = 0; i < kings_count; ++i)
      for (int d : {6, 5, -5, -6})
        for (int t = kings[i] + d; b[t] == CELL_EMPTY; t += d)
          append(out_.king_moves, out_.king_move_capacity, r.king_move_count, kings[i], t, r);
    return r;
  }

 private:
  static void append(SimpleMove* list, int capacity, int16_t& count, int from, int to, MoveCounts& r) {
    if (count < capacity)
      list[count++] = {static_cast<int8_t>(from), static_cast<int8_t>(to)};
    else
      r.truncated = true;
  }
  // A man's code is its side and a king's is three times that, so the enemy codes are the
  // negatives of these. The off-board mark, 2, matches neither side, which keeps a jumped piece
  // from being taken twice.
  bool enemy(int cell) const {
    const PieceCode c = s_.game_board[cell];
    return c == -side_ || c == -3 * side_;
  }
  void capture_from(int cell, bool king) {
    const PieceCode own = s_.game_board[cell];
    path_.start = static_cast<int8_t>(cell);
    path_.is_king = king;
    // The start cell is emptied so that the piece can pass over it or land on it again, as in the
    // circuit 28*28. The code is put back once all sequences from this cell are done.
    s_.game_board[cell] = CELL_EMPTY;
    extend(cell, 0, king);
    s_.game_board[cell] = own;
  }
  // Jumped pieces stay on the board, marked off-board, until the sequence is done.
  void extend(int at, int jumps, bool king) {
    if (jumps == MAX_JUMPS) return;
    Board& b = s_.game_board;
    for (int d : {6, 5, -5, -6}) {
      int over = at + d;
      // Needs no bounds check: border cells and jumped pieces are not CELL_EMPTY, so both end the
      // run.
      if (king)
        while (b[over] == CELL_EMPTY) over += d;
      if (!enemy(over)) continue;
      for (int to = over + d; b[to] == CELL_EMPTY; to += d) {
        path_.landing[jumps] = static_cast<int8_t>(to);
        path_.jumped[jumps] = static_cast<int8_t>(over);
        const PieceCode taken = b[over];
        b[over] = CELL_OFF_BOARD;
        extend(to, jumps + 1, king);
        // Called after the deeper search, so a longer continuation has already raised longest_ and
        // this shorter prefix is dropped. If nothing could follow, the prefix itself is the
        // candidate.
        keep(jumps + 1);
        b[over] = taken;
        // A man lands only on the cell right behind the jumped piece; a king tries each empty cell
        // beyond it.
        if (!king) break;
      }
    }
  }
  void keep(int jumps) {
    found_ = true;
    if (jumps < longest_) return;
    // A longer sequence discards everything kept so far, including the note that some did not fit,
    // since those dropped were shorter too.
    if (jumps > longest_) {
      longest_ = jumps;
      kept_ = 0;
      dropped_ = false;
    }
    if (kept_ < out_.capture_capacity)
      out_.captures[kept_++] = path_;
    else
      dropped_ = true;
  }

  BoardState s_;
  int16_t side_;
  MoveListRefs out_;
  CapturePath path_{};
  bool found_ = false;
  int longest_ = 1;
  int kept_ = 0;
  bool dropped_ = false;
};

void expect_reference_listing(BoardState& s, int16_t side, int c, int m, int k, const std::string& where) {
  Room got(c, m, k), want(c, m, k);
  const BoardState before = s;
  // The generator runs first on the caller's state, and the state check comes before the listings
  // are compared, so a board left changed is reported as such and not as a wrong list.
  const MoveCounts g = generate_moves(s, side, got.refs());
  const MoveCounts w = ReferenceGenerator(s, side, want.refs()).run();
  ASSERT_TRUE(same_state(s, before)) << where;
  ASSERT_EQ(g.capture_count, w.capture_count) << where;
  ASSERT_EQ(g.capture_length, w.capture_length) << where;
  ASSERT_EQ(g.man_step_count, w.man_step_count) << where;
  ASSERT_EQ(g.king_move_count, w.king_move_count) << where;
  ASSERT_EQ(g.truncated, w.truncated) << where;
  for (int i = 0; i < g.capture_count; ++i)
    ASSERT_TRUE(same_paths(got.captures[i], want.captures[i], g.capture_length)) << where << " capture " << i;
  ASSERT_TRUE(std::equal(got.steps.begin(), got.steps.begin() + g.man_step_count, want.steps.begin())) << where;
  ASSERT_TRUE(std::equal(got.slides.begin(), got.slides.begin() + g.king_move_count, want.slides.begin())) << where;
  // Only with full step and king lists are the counts real totals; in small lists a cut count
  // could hide a choice. A capture_length of 0 means no capture was found, as found sequences have
  // at least one jump.
  if (c > 0 && m >= MAN_STEP_CAPACITY && k >= KING_MOVE_CAPACITY) {
    const bool choice = w.capture_length == 0 && w.man_step_count + w.king_move_count > 1;
    ASSERT_EQ(quiet_with_choice(s, side), choice) << where;
  }
}

// Writes the same form that parse_position reads, squares ascending, so a failing position can be
// copied into a fixture: a white man on 28 against men on 33 and 23 gives W:W28:B23,33.
std::string board_text(const BoardState& s, int16_t side) {
  std::string w = "W", b = "B";
  for (int sq = 1; sq <= SQUARE_COUNT; ++sq) {
    const PieceCode code = s.game_board[square_to_cell(static_cast<int16_t>(sq))];
    std::string& to = code > 0 ? w : b;
    if (code == CELL_EMPTY) continue;
    to += (to.size() > 1 ? "," : "") + std::string(code == WHITE_KING || code == BLACK_KING ? "K" : "") +
          std::to_string(sq);
  }
  return std::string(side == WHITE ? "W:" : "B:") + w + ":" + b;
}

// Random set-ups (men anywhere, their promotion rows included, and a few kings)
// and positions from random games, each for both sides and in three sizes of room.
TEST(MoveGeneration, ListingMatchesTheRulesOnRandomPositions) {
  // A fixed seed, with plain remainders instead of the library's distributions, whose results may
  // differ between implementations, gives the same positions on every run.
  std::mt19937 rng(20260101);
  auto check = [](BoardState& s, const std::string& where) {
    for (int16_t side : {WHITE, BLACK}) {
      expect_reference_listing(s, side, CAPTURE_CAPACITY, MAN_STEP_CAPACITY, KING_MOVE_CAPACITY, where);
      expect_reference_listing(s, side, 3, 5, 7, where + " small");
      // With no room at all, the counts must be 0 while the capture length and the truncated flag
      // still come out right.
      expect_reference_listing(s, side, 0, 0, 0, where + " none");
    }
  };
  for (int n = 0; n < 1500; ++n) {
    BoardState s;
    int16_t ignored;
    // The loop below writes only the playing squares, so the border cells have to be set here.
    set_up_initial_position(s.game_board, ignored);
    const int density = 20 + static_cast<int>(rng() % 60);  // percent of squares taken
    for (int sq = 1; sq <= SQUARE_COUNT; ++sq) {
      const int r = static_cast<int>(rng() % 100);
      const int kind = static_cast<int>(rng() % 100);
      PieceCode code = CELL_EMPTY;
      // Of the occupied squares about 45 in 100 get a white man, 45 a black man, and 5 a king of
      // each colour; density itself runs from 20 to 79.
      if (r < density) code = kind < 45 ? WHITE_MAN : kind < 90 ? BLACK_MAN : kind < 95 ? WHITE_KING : BLACK_KING;
      s.game_board[square_to_cell(static_cast<int16_t>(sq))] = code;
    }
    // The squares were written straight to the board, so the piece lists must be rebuilt before a
    // generator that reads both is run.
    rebuild_piece_lists(s);
    check(s, board_text(s, WHITE));
    // A failed ASSERT leaves only the helper it stands in, so the loop has to stop itself.
    if (HasFatalFailure()) return;
  }
  // Here the piece lists are not rebuilt between moves, so the listings also depend on how the
  // make functions keep them up.
  for (int game = 0; game < 40; ++game) {
    Position p;
    set_up_start_position(p.s, p.side);
    for (int ply = 0; ply < 150; ++ply) {
      check(p.s, board_text(p.s, p.side));
      if (HasFatalFailure()) return;
      MoveList list;
      const MoveCounts& c = generate_moves(p.s, p.side, list);
      const int total = c.capture_count + c.man_step_count + c.king_move_count;
      if (total == 0) break;
      // One index runs over the three lists joined end to end, and the branches below subtract the
      // lengths of the lists before. With no captures and 9 man steps, a pick of 10 is king move
      // 1.
      const int pick = static_cast<int>(rng() % total);
      CaptureUndo undo;
      if (pick < c.capture_count)
        make_capture(p.s, list.captures[pick], c.capture_length, p.side, undo);
      else if (pick < c.capture_count + c.man_step_count)
        make_man_move(p.s, p.side, list.man_steps[pick - c.capture_count]);
      else
        make_king_move(p.s, p.side, list.king_moves[pick - c.capture_count - c.man_step_count]);
      p.side = static_cast<int16_t>(-p.side);
    }
  }
}

}  // namespace
}  // namespace draughts
