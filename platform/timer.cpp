/*
 * Converts the backend's elapsed microseconds to timer ticks and seconds, pumping the backend
 * before each clock reading.
 */
#include "platform/timer.h"

#include "platform/backend.h"

namespace dos {

long ticks_in_us(int64_t us) {
  // In 64 bits this product would overflow after about 89 days.
  const __int128 scaled = static_cast<__int128>(us) * kTickNumerator;
  return static_cast<long>(scaled / (static_cast<__int128>(kTickDenominator) * 1000000));
}

int64_t us_of_tick(long n) {
  const __int128 scaled = static_cast<__int128>(n) * kTickDenominator * 1000000;
  // Rounded up to the first microsecond inside the tick: tick 1 begins at 54926, as 54925 still
  // counts as 0.
  return static_cast<int64_t>((scaled + kTickNumerator - 1) / kTickNumerator);
}

long clock() {
  backend::pump(backend::Poll::time);
  backend::poll_result(false);
  return ticks_in_us(backend::elapsed_us());
}

long time(long* out) {
  backend::pump(backend::Poll::time_of_day);
  backend::poll_result(false);
  const long now = static_cast<long>(backend::start_wall_seconds() + backend::elapsed_us() / 1000000);
  if (out != nullptr) *out = now;
  return now;
}

void delay(unsigned ms) {
  backend::pump(backend::Poll::time);
  backend::wait_us(static_cast<int64_t>(ms) * 1000);
}

}  // namespace dos
