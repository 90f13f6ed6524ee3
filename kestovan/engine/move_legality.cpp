// May a stone of this colour be put on this point now?
#include "kestovan/engine/go_engine.h"

namespace go {

std::int16_t GoEngine::check_move(Colour colour, Point point) const {
  const auto& b = board_state;
  if (point < b.first_point || point > b.last_point || b.board[point] != EMPTY) return MOVE_OCCUPIED;
  if (is_suicide(colour, point)) return MOVE_SUICIDE;
  // A ko point of 0 (after a pass) or -1 never matches a board point.
  if (point == b.ko_point) return MOVE_KO;
  if (game_state.setup_capture_rule && move_would_capture(colour, point)) return MOVE_SETUP_CAPTURE;
  return MOVE_LEGAL;
}

std::int16_t GoEngine::is_suicide(Colour colour, Point point) const {
  const auto& b = board_state;
  const auto& g = game_state;
  for (int d = 0; d < 4; ++d) {
    const Point n = static_cast<Point>(point + b.dir_offset[static_cast<std::size_t>(d)]);
    const std::uint8_t c = b.board[n];
    if (c == EMPTY) return 0;
    if (c == OFF_BOARD) continue;
    const std::int16_t liberties = g.string_liberties[g.string_head[n]];
    if (c == colour ? liberties > 1 : liberties == 1) return 0;
  }
  return 1;
}

std::int16_t GoEngine::move_would_capture(Colour colour, Point point) const {
  const auto& b = board_state;
  const auto& g = game_state;
  for (int d = 0; d < 4; ++d) {
    const Point n = static_cast<Point>(point + b.dir_offset[static_cast<std::size_t>(d)]);
    if (b.board[n] == 3 - colour && g.string_liberties[g.string_head[n]] == 1) return 1;
  }
  return 0;
}

}  // namespace go
