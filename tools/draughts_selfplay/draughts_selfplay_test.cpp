// Runs draughts-selfplay and replays what it prints with the move generator.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "draughts/engine/move_generation.h"
#include "draughts/engine/perft.h"

namespace draughts {
namespace {

// Treats the self-play program as a black box, seen only through its exit status and standard
// output. A printed capture can stand for several different paths, so the replay keeps a set of
// candidate games, advances them all with each line and accepts the final position if one
// candidate reaches it. The other tests compare two runs with one seed and check how bad options
// are refused.
struct SelfPlayRun {
  int status = -1;
  std::vector<std::string> lines;
};

SelfPlayRun run_selfplay(const std::string& arguments) {
  SelfPlayRun run;
  const std::string command = std::string(SELFPLAY_PROGRAM) + " " + arguments + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    run.lines.push_back(line);
  }
  const int status = pclose(pipe);
  // pclose returns a wait status, so the exit code has to be unpacked; an abnormal end gives -1,
  // which no test expects.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

struct Game {
  BoardState position;
  int16_t side = WHITE;
};

// The format must take two ints. Cells become square numbers first, so squares 32 and 28 with
// "%02d-%02d" give "32-28".
std::string text_of(const char* format, int from_cell, int to_cell) {
  char text[16];
  std::snprintf(text, sizeof text, format, cell_to_square(static_cast<int16_t>(from_cell)),
                cell_to_square(static_cast<int16_t>(to_cell)));
  return text;
}

// Every game that follows from g by a legal move written as text (several captures
// may share their start and final squares).
std::vector<Game> follow(const Game& g, const std::string& text) {
  std::vector<Game> out;
  // The generator takes a mutable position and g is const, so it works on a copy.
  Game copy = g;
  auto list = std::make_unique<MoveList>();
  const MoveCounts mc = generate_moves(copy.position, g.side, *list);
  for (int i = 0; i < mc.capture_count; ++i) {
    const CapturePath& p = list->captures[i];
    // The listed captures share one length, so the last landing cell is at capture_length - 1.
    if (text_of("%02d*%02d", p.start, p.landing[mc.capture_length - 1]) != text) continue;
    Game next = g;
    CaptureUndo undo;
    make_capture(next.position, p, mc.capture_length, g.side, undo);
    next.side = static_cast<int16_t>(-g.side);
    out.push_back(next);
  }
  // One index runs through both lists: with 9 man steps, i = 9 reads king_moves[0].
  for (int i = 0; i < mc.man_step_count + mc.king_move_count; ++i) {
    const bool man = i < mc.man_step_count;
    const SimpleMove m = man ? list->man_steps[i] : list->king_moves[i - mc.man_step_count];
    if (text_of("%02d-%02d", m.from, m.to) != text) continue;
    Game next = g;
    if (man)
      make_man_move(next.position, g.side, m);
    else
      make_king_move(next.position, g.side, m);
    next.side = static_cast<int16_t>(-g.side);
    out.push_back(next);
  }
  return out;
}

TEST(SelfPlay, EveryMoveIsLegalAndTheFinalPositionFollows) {
  const SelfPlayRun run = run_selfplay("--seconds-per-move 1 --max-moves 20 --seed 11");
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 21u);  // past the book; a game of 20 plies cannot have ended yet
  std::vector<Game> games(1);
  set_up_start_position(games[0].position, games[0].side);
  // The last line is the final position, not a move, so 21 lines give 20 plies.
  for (size_t i = 0; i + 1 < run.lines.size(); ++i) {
    std::vector<Game> next;
    for (const Game& g : games)
      for (const Game& n : follow(g, run.lines[i])) next.push_back(n);
    ASSERT_FALSE(next.empty()) << "ply " << i + 1 << ": " << run.lines[i];
    games = next;
  }
  Game final;
  std::string error;
  ASSERT_TRUE(parse_position(run.lines.back(), final.position, final.side, error)) << run.lines.back();
  EXPECT_EQ(run.lines.back()[0], 'W');  // white to move after an even number of plies
  bool found = false;
  for (const Game& g : games)
    found = found || (g.position.game_board == final.position.game_board && g.side == final.side);
  EXPECT_TRUE(found) << run.lines.back();
}

TEST(SelfPlay, TheSeedMakesTheGame) {
  const SelfPlayRun first = run_selfplay("--max-moves 6 --seed 5");
  const SelfPlayRun again = run_selfplay("--max-moves 6 --seed 5");
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.lines, again.lines);
  // Six moves and the position line; equal but truncated outputs would fail here.
  EXPECT_EQ(first.lines.size(), 7u);
}

TEST(SelfPlay, BadOptionsAreRefused) {
  // In turn: a value below the minimum, a missing value, a non-number and an unknown option.
  for (const char* arguments : {"--seconds-per-move 0", "--max-moves", "--seed x", "--depth 3"})
    EXPECT_EQ(run_selfplay(arguments).status, 2) << arguments;
}

}  // namespace
}  // namespace draughts
