#include "platform/sound.h"

namespace sound {
namespace {
int g_beeps = 0;
}

void beep() { ++g_beeps; }
int beep_count() { return g_beeps; }
void reset_log() { g_beeps = 0; }

}  // namespace sound
