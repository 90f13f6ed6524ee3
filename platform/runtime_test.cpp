/*
 * Tests three separate services: process exit with its routines, the far heap's budget, and the
 * text console with its CP437 to UTF-8 conversion. Each works on process-wide state, so the tests
 * reset it first, and the heap and console tests set the budget and host echo again at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/farheap.h"
#include "platform/runtime.h"

namespace {

TEST(Runtime, ExitRunsRoutinesInReverseAndIsTrapped) {
  platform::reset_runtime();
  platform::set_exit_trapping(true);
  std::vector<int> order;
  platform::register_exit_routine([&] { order.push_back(1); });
  platform::register_exit_routine([&] { order.push_back(2); });
  try {
    platform::exit_process(7);
    FAIL() << "exit_process returned";
  } catch (const platform::ProcessExit& e) {
    EXPECT_EQ(e.code, 7);
  }
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
  // Routines run once only.
  EXPECT_THROW(platform::exit_process(0), platform::ProcessExit);
  // Still two entries: the second exit found no routines left.
  EXPECT_EQ(order.size(), 2u);
}

TEST(FarHeap, BudgetRefusesAndReleases) {
  farheap::reset();
  farheap::set_budget(1000);
  void* a = farmalloc(600);
  ASSERT_NE(a, nullptr);
  // 600 bytes are in use, so neither 600 nor 500 more fits into 1000.
  EXPECT_EQ(farmalloc(600), nullptr);
  EXPECT_FALSE(farheap::charge(500));
  farfree(a);
  EXPECT_EQ(farheap::in_use(), 0u);
  void* b = farmalloc(1000);
  EXPECT_NE(b, nullptr);
  farfree(b);
  farheap::set_budget(0);
}

TEST(Console, TextScreenAndUtf8) {
  console::reset();
  console::set_echo_to_host(false);
  // The literal is split because \x would take the following "a" as another hex digit.
  console::write(
      std::string(" F2 : Fran\x87"
                  "ais\n"));
  const uint8_t* screen = console::text_screen();
  // " F2 : Fran" fills cells 0 to 9, one byte each.
  EXPECT_EQ(screen[10], 0x87);
  EXPECT_EQ(console::cursor_row(), 1);
  EXPECT_EQ(console::cursor_column(), 0);
  struct Case {
    std::string cp437, utf8;
  };
  const Case cases[] = {
      {"Fran\x87"
       "ais",
       "Fran\xC3\xA7"
       "ais"},
      {"\a\b\t\r\n", "\a\b\t\r\n"},     // controls the console acts on
      {std::string("a\0b", 3), "a b"},  // NUL is a blank
      {"\x1B[2J", "\xE2\x86\x90[2J"},   // ESC is the arrow glyph, never a sequence
      {"\x1E\x1F\x7F", "\xE2\x96\xB2\xE2\x96\xBC\xE2\x8C\x82"},
      {"\xFE\xE1", "\xE2\x96\xA0\xC3\x9F"},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437::to_utf8(c.cp437), c.utf8) << c.utf8;
  // Thirty line feeds must leave the cursor on the last row, not beyond it.
  for (int i = 0; i < 30; ++i) console::write("\n");
  EXPECT_EQ(console::cursor_row(), console::kRows - 1);
  console::set_echo_to_host(true);
}

}  // namespace
