/*
 * Plays the engine against itself while a separate rules board follows the game. Each engine move
 * is put to refuse first, then played on both boards, which are compared point by point after
 * every stone. Captures and suicide both rest on one flood fill that looks for a liberty. The
 * first disagreement ends the game with an error and no score.
 */
#include "tools/go_selfplay/selfplay.h"

#include <memory>

#include "kestovan/engine/go_engine.h"

namespace selfplay {

namespace {
constexpr int DX[4] = {1, -1, 0, 0};
constexpr int DY[4] = {0, 0, 1, -1};

// Takes the string at (x, y) off cells when it has no liberty; returns the stones taken.
int remove_if_dead(std::vector<std::uint8_t>& cells, int size, int x, int y) {
  const auto idx = [size](int px, int py) { return static_cast<std::size_t>((px - 1) + (py - 1) * size); };
  const int colour = cells[idx(x, y)];
  std::vector<std::pair<int, int>> string{{x, y}};
  std::vector<std::uint8_t> seen(cells.size(), 0);
  seen[idx(x, y)] = 1;
  // The list grows while it is walked, so it is indexed: emplace_back may move its storage.
  for (std::size_t i = 0; i < string.size(); ++i) {
    for (int d = 0; d < 4; ++d) {
      const int nx = string[i].first + DX[d], ny = string[i].second + DY[d];
      if (nx < 1 || ny < 1 || nx > size || ny > size) continue;
      const int c = cells[idx(nx, ny)];
      // One liberty saves the whole string, and nothing has been cleared yet, so cells is
      // unchanged.
      if (c == 0) return 0;
      if (c == colour && !seen[idx(nx, ny)]) {
        seen[idx(nx, ny)] = 1;
        string.emplace_back(nx, ny);
      }
    }
  }
  for (const auto& [sx, sy] : string) cells[idx(sx, sy)] = 0;
  return static_cast<int>(string.size());
}
}  // namespace

RulesBoard::RulesBoard(int size)
    : size_(size), cells_(static_cast<std::size_t>(size * size), 0), before_last_(cells_) {}

bool RulesBoard::after_move(int colour, int x, int y, std::vector<std::uint8_t>& cells, int& captured) const {
  cells = cells_;
  cells[index(x, y)] = static_cast<std::uint8_t>(colour);
  captured = 0;
  for (int d = 0; d < 4; ++d) {
    const int nx = x + DX[d], ny = y + DY[d];
    if (nx < 1 || ny < 1 || nx > size_ || ny > size_) continue;
    // 3 - colour is the opponent. A string touching the new stone on two sides counts once, as its
    // cells are already 0 the second time.
    if (cells[index(nx, ny)] == 3 - colour) captured += remove_if_dead(cells, size_, nx, ny);
  }
  // Suicide is judged after the captures, on a copy, because the check would take the new stone
  // off.
  std::vector<std::uint8_t> probe = cells;
  return remove_if_dead(probe, size_, x, y) == 0;
}

std::string RulesBoard::refuse(int colour, int x, int y) const {
  if (colour != 1 && colour != 2) return "no such colour";
  if (x == 0 && y == 0) return "";
  if (x < 1 || y < 1 || x > size_ || y > size_) return "off the board";
  // Must follow the bounds test, since at does not check its indexes.
  if (at(x, y) != 0) return "occupied";
  std::vector<std::uint8_t> cells;
  int captured = 0;
  if (!after_move(colour, x, y, cells, captured)) return "suicide";
  // Only this one earlier position is barred; longer repetitions pass.
  if (cells == before_last_) return "ko";
  return "";
}

int RulesBoard::play(int colour, int x, int y) {
  if (x == 0) {
    // The next stone always changes the position, so a pass lifts the ko.
    before_last_ = cells_;
    return 0;
  }
  std::vector<std::uint8_t> cells;
  int captured = 0;
  // The result is ignored: callers must have had "" from refuse.
  after_move(colour, x, y, cells, captured);
  // Saved before cells_ is overwritten, or the ko test would lose the earlier position.
  before_last_ = cells_;
  cells_ = cells;
  return captured;
}

std::string move_name(int size, int x, int y) {
  if (x == 0) return "pass";
  // On size 19, y = 16 gives row 20 - 16 = 4.
  return std::string(1, go::column_letter(x)) + std::to_string(size + 1 - y);
}

GameResult play_game(int size, int level, int max_moves) {
  GameResult result;
  auto engine = std::make_unique<go::GoEngine>();
  go::GoEngine& e = *engine;
  e.board_state.board_size = static_cast<std::int16_t>(size);
  e.reset_board_for_size(0);
  e.game_state.play_level = static_cast<std::int16_t>(level);
  e.set_search_budget();
  RulesBoard rules(size);
  int passes = 0;
  for (int n = 0; n < max_moves && passes < 2; ++n) {
    const int colour = 1 + (n & 1);
    const go::Point p = e.choose_computer_move(static_cast<go::Colour>(colour));
    PlayedMove move{colour, 0, 0};
    if (p != 0) {
      // A point is y * stride + x: with a stride of 20, 65 would be x = 5, y = 3.
      move.x = p % e.board_state.stride;
      move.y = p / e.board_state.stride;
    }
    result.moves.push_back(move);
    const std::string refused = rules.refuse(colour, move.x, move.y);
    if (!refused.empty()) {
      result.error = "move " + std::to_string(n + 1) + " " + move_name(size, move.x, move.y) + ": " + refused;
      return result;
    }
    // A stone resets the count, so only two passes in a row end the game.
    passes = p == 0 ? passes + 1 : 0;
    const int captured = rules.play(colour, move.x, move.y);
    (colour == 1 ? result.white_captured : result.black_captured) += captured;
    // As the program plays a move: the influence follows the stone, the ko point the capture.
    if (p == 0) {
      e.board_state.ko_point = go::NO_POINT;
      continue;
    }
    e.stone_influence_state.track_influence = 1;
    e.put_stone(static_cast<go::Colour>(colour), p);
    e.stone_influence_state.track_influence = 0;
    e.board_state.ko_point = e.evaluation_state.last_ko_point;
    for (int y = 1; y <= size; ++y) {
      for (int x = 1; x <= size; ++x) {
        if (e.colour_at(x, y) != rules.at(x, y)) {
          result.error = "move " + std::to_string(n + 1) + ": the engine's board differs at " + move_name(size, x, y);
          return result;
        }
      }
    }
  }
  // Stays false when max_moves stops the game, which is still scored as it stands.
  result.ended_by_passes = passes >= 2;
  if (e.undo_stack.black_captured != result.black_captured || e.undo_stack.white_captured != result.white_captured) {
    result.error = "the engine's captured counts differ";
    return result;
  }
  // The end-of-game count, at the fullest level as in the program.
  e.game_state.play_level = 100;
  e.set_search_budget();
  e.evaluate_score();
  e.count_score();
  result.score_black = e.evaluation_state.score_black;
  result.score_white = e.evaluation_state.score_white;
  return result;
}

}  // namespace selfplay
