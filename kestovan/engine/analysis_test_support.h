// Helpers for the analysis tests: the analysis steps in the order the evaluation runs
// them, each followed by a check that the position is exactly as before.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/test_support.h"

namespace go::testing {

// Runs step and fails the test when it changed the position.
inline void expect_restores(GoEngine& e, const char* what, const std::function<void()>& step) {
  const auto before = std::make_unique<GoEngine>(e);
  step();
  EXPECT_EQ(position_difference(*before, e, {.influence = true}), "") << what;
}

// The analysis up to the unit eye scores, then the strength maps and the eye analysis,
// as the evaluation runs them at the engine's level.
inline void run_analysis(GoEngine& e) {
  const int level = e.game_state.play_level;
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"find_cutting_points", [&] { e.find_cutting_points(); }},
      {"assess_all_strings", [&] { e.assess_all_strings(); }},
      {"build_link_templates", [&] { e.build_link_templates(); }},
      {"build_units", [&] { e.build_units(); }},
      {"copy_string_status_to_units", [&] { e.copy_string_status_to_units(); }},
      {"build_unit_proximity_list", [&] { e.build_unit_proximity_list(); }},
      {"build_unit_links", [&] { e.build_unit_links(); }},
      {"score_unit_eyes", [&] { e.score_unit_eyes(); }},
      {"strength maps",
       [&] {
         if (level > 80) e.radiate_safe_stones();
         e.area_maps.strength_snapshot1 = e.board_state.strength_map;
         if (level > 80) {
           e.extend_strength_map(WHITE);
           e.radiate_weak_white_stones();
         }
         e.area_maps.strength_snapshot2 = e.board_state.strength_map;
         e.radiate_all_stones();
         if (level > 70) e.extend_strength_map(WHITE);
       }},
      {"analyse_eye_space", [&] { e.analyse_eye_space(); }},
  };
  for (const auto& [name, step] : steps) expect_restores(e, name, step);
}

inline std::unique_ptr<GoEngine> engine_for(const std::vector<std::string>& rows, int level = 100) {
  auto e = make_engine(static_cast<int>(rows.size()));
  e->game_state.play_level = static_cast<std::int16_t>(level);
  setup_position(*e, rows);
  return e;
}

}  // namespace go::testing
