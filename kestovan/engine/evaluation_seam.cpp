// Stand-ins for the evaluation pipeline (the whole-position analysis, its score, the
// region values and the race marks) until it is built. They answer neutrally; a test
// may install evaluation_stand_in to play the pipeline's part.
#include "kestovan/engine/go_engine.h"

namespace go {

void GoEngine::run_evaluation_seam() { stand_in_balance = evaluation_stand_in ? evaluation_stand_in() : 0; }

std::int16_t GoEngine::score_balance_seam() const { return stand_in_balance; }

std::int16_t GoEngine::eye_region_value_seam(Colour /*colour*/, Point /*point*/) const { return 0; }

std::uint8_t GoEngine::race_changed_mark_seam(Point /*point*/) const { return 0; }

}  // namespace go
