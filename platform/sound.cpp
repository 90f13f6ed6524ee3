// The PC speaker beep: a short square wave through SDL audio, queued so that the program
// goes on at once. Without an audio device (or headless) the beep is only logged.
#include "platform/sound.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/timer.h"

namespace sound {
namespace {

constexpr int kRate = 22050;
constexpr int kFrequency = 880;
constexpr int kLengthMs = 150;

struct Audio {
  bool tried = false;
  SDL_AudioDeviceID device = 0;
  std::vector<int16_t> wave;
};

Audio& audio() {
  static Audio a;
  return a;
}

void open_device() {
  Audio& a = audio();
  a.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec got{};
  a.device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (a.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  const int samples = kRate * kLengthMs / 1000;
  const int half_period = kRate / (2 * kFrequency);
  a.wave.resize(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) a.wave[i] = ((i / half_period) % 2) ? 6000 : -6000;
  SDL_PauseAudioDevice(a.device, 0);
}

}  // namespace

void beep() {
  if (backend::kind() == backend::Kind::headless) {
    char line[48];
    std::snprintf(line, sizeof line, "beep at tick %ld", dos::ticks_in_us(headless::now_us()));
    headless::log_line(line);
    return;
  }
  Audio& a = audio();
  if (!a.tried) open_device();
  if (a.device == 0) return;
  // A beep already sounding is not lengthened by more of them.
  if (SDL_GetQueuedAudioSize(a.device) > a.wave.size() * sizeof(int16_t)) return;
  SDL_QueueAudio(a.device, a.wave.data(), static_cast<Uint32>(a.wave.size() * sizeof(int16_t)));
}

}  // namespace sound
