// Time as the DOS run time gave it: the BIOS tick count since start, the time of day in
// seconds, and delay. All of it reads the backend's clock (virtual when headless).
#pragma once
#include <cstdint>

namespace dos {

// The PC timer ticks 1193182 / 65536 times a second (about 18.2065 Hz, 54.9 ms a tick).
constexpr long kTickNumerator = 1193182;
constexpr long kTickDenominator = 65536;
// The run time's CLK_TCK: ticks per second.
constexpr double kClockTicksPerSecond = double(kTickNumerator) / double(kTickDenominator);

// Whole ticks since the program started; monotonic.
long clock();
// Seconds since 1970: the wall time at start plus the monotonic time elapsed since, so a
// host clock change does not move game clocks. Also stored through out when given.
long time(long* out = nullptr);
// Waits about ms milliseconds (0: just lets the screen and input catch up).
void delay(unsigned ms);

// Ticks in a span of microseconds (whole ticks, rounded down).
long ticks_in_us(int64_t us);
// Microseconds from start until tick n begins.
int64_t us_of_tick(long n);

}  // namespace dos
