// The computer player: the engine's move choice and, at the end of a game, the engine's
// count of the final position at its highest level.
#include <vector>

#include "kestovan/frontend/kestovan.h"

namespace kestovan {

void Kestovan::set_search_budget() { engine.set_search_budget(); }

Point Kestovan::choose_computer_move(Colour colour) { return engine.choose_computer_move(colour); }

void Kestovan::score_final_position(std::int16_t* black, std::int16_t* white, std::vector<std::uint8_t>* black_area,
                                    std::vector<std::uint8_t>* white_area) {
  // The count always uses the fullest evaluation, whatever level the game is played at.
  const std::int16_t level = game().play_level;
  game().play_level = 100;
  engine.set_search_budget();
  engine.evaluate_score();
  engine.count_score();
  game().play_level = level;
  engine.set_search_budget();
  *black = engine.evaluation_state.score_black;
  *white = engine.evaluation_state.score_white;
  const auto& area = engine.area_maps.area_map;
  black_area->assign(go::BOARD_POINTS, 0);
  white_area->assign(go::BOARD_POINTS, 0);
  for (int p = 0; p < go::BOARD_POINTS; ++p) {
    (*black_area)[static_cast<std::size_t>(p)] = area[go::BLACK][p];
    (*white_area)[static_cast<std::size_t>(p)] = area[go::WHITE][p];
  }
}

}  // namespace kestovan
