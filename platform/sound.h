// The PC speaker beep.
#pragma once

namespace sound {

// A short beep, asynchronous; a headless run writes a line for it in its log.
void beep();

}  // namespace sound
