// Computer-against-computer games for the Go engine, each move checked against a
// rule check of its own before the engine plays it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace selfplay {

// A move as the engine gives it: 0 for a pass, else the engine's point.
struct PlayedMove {
  int colour = 0;  // 1 black, 2 white
  int x = 0;       // 1..size from the left, 0 for a pass
  int y = 0;       // 1..size from the top
};

struct GameResult {
  std::vector<PlayedMove> moves;
  bool ended_by_passes = false;
  // Empty when every move was legal and the engine's board followed the rules' board.
  std::string error;
  int black_captured = 0;  // black stones taken off the board
  int white_captured = 0;
  int score_black = 0;
  int score_white = 0;
};

// A plain board that knows the rules: captures, no suicide, and the ko rule (no move may
// bring back the position before the opponent's last move).
class RulesBoard {
 public:
  explicit RulesBoard(int size);
  int size() const { return size_; }
  int at(int x, int y) const { return cells_[index(x, y)]; }
  // Why the move is illegal, or "" when it is legal.
  std::string refuse(int colour, int x, int y) const;
  // Plays a legal move (x = 0 passes) and returns the stones it captured.
  int play(int colour, int x, int y);

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>((x - 1) + (y - 1) * size_); }
  // The cells after the move and the number of stones it captured; false for suicide.
  bool after_move(int colour, int x, int y, std::vector<std::uint8_t>& cells, int& captured) const;
  int size_;
  std::vector<std::uint8_t> cells_;
  std::vector<std::uint8_t> before_last_;  // the position before the last move
};

// "D4" style: columns A to T without I, rows counted from the bottom; "pass" for x = 0.
std::string move_name(int size, int x, int y);

// Plays a game on an empty board of size 9, 13 or 19 at level 0..100 until two passes
// in a row or max_moves moves (passes included), then scores it as the program does at
// the end of a game.
GameResult play_game(int size, int level, int max_moves);

}  // namespace selfplay
