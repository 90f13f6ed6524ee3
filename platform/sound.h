// The PC speaker beep.
#pragma once
#include <string>
#include <vector>

namespace sound {

// A short beep, asynchronous; also noted in the beep log.
void beep();

// Beeps made since the last reset (headless runs and tests read it).
int beep_count();
void reset_log();

}  // namespace sound
