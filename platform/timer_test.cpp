/*
 * Checks the tick arithmetic on fixed values, then the clock calls against the headless virtual
 * clock, which moves by polls, explicit advances and delays rather than by real time, so exact
 * results can be expected.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/headless.h"

namespace {

// A fresh session per test puts the virtual clock back to 0.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::fresh_session(); }
};

// The cases straddle the first tick boundary; -1 gives 0 because integer division truncates
// towards zero.
TEST(TickRate, WholeTicksAtThePcTimerRate) {
  struct Case {
    int64_t us;
    long ticks;
  };
  // clang-format off
  const Case cases[] = {{0, 0},          {54925, 0},        {54926, 1},
                        {1000000, 18},   {10000000, 182},   {3600LL * 1000000, 65543},
                        {86400LL * 1000000, 1573042},       {-1, 0}};
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(dos::ticks_in_us(c.us), c.ticks) << c.us;
  EXPECT_NEAR(dos::kClockTicksPerSecond, 18.2065, 0.0001);
  // Tick n begins exactly at us_of_tick(n).
  for (long n : {1L, 2L, 18L, 1000L, 65543L, 1573042L}) {
    EXPECT_EQ(dos::ticks_in_us(dos::us_of_tick(n)), n);
    // One microsecond earlier must still belong to the previous tick, which proves the rounding up
    // is tight.
    EXPECT_EQ(dos::ticks_in_us(dos::us_of_tick(n) - 1), n - 1);
  }
}

TEST_F(TimerTest, VirtualClockAdvancesPerPollAndByDelay) {
  EXPECT_EQ(dos::clock(), 0);
  const int64_t before = headless::now_us();
  dos::clock();
  EXPECT_EQ(headless::now_us() - before, headless::quantum_us());
  headless::advance_ticks(5);
  EXPECT_EQ(dos::clock(), 5);
  dos::delay(1000);
  // A second is 18.2 ticks, so 18 whole ones are added to the 5.
  EXPECT_EQ(dos::clock(), 5 + 18);
}

TEST_F(TimerTest, TimeIsStartWallTimePlusElapsedSeconds) {
  const long start = dos::time();
  EXPECT_EQ(start, headless::start_wall_seconds());
  long stored = 0;
  headless::advance_us(2500000);
  // 2.5 seconds count as 2 whole ones.
  EXPECT_EQ(dos::time(&stored), start + 2);
  EXPECT_EQ(stored, start + 2);
}

TEST_F(TimerTest, WaitingOnTheClockAloneLetsTimePass) {
  // A loop that only watches the clock must end without scripted input: the virtual
  // clock moves on when the program waits.
  const long t = dos::clock();
  long polls = 0;
  while (dos::clock() - t <= 40) ++polls;
  EXPECT_GT(dos::clock() - t, 40);
  EXPECT_GT(backend::idle_runs(), 0);
  EXPECT_LT(polls, 1000000);
}

}  // namespace
