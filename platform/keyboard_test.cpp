/*
 * Follows a key from the PC keyboard to the program: translation of a scan code with its shift
 * states, keys by name, the type-ahead buffer, and the BIOS and DOS ways of reading it. The
 * buffer, the scan code held for DOS and the pending break are shared state, so the fixture starts
 * a fresh session before each test. Tests in which the program ends rely on exit trapping, which
 * turns the exit into a ProcessExit they can catch.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/runtime.h"

namespace {

using keyboard::Keystroke;
using keyboard::Modifiers;

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::fresh_session();
    platform::reset_runtime();
    // Without trapping, exit_process would call std::exit and take the whole test binary down with
    // it.
    platform::set_exit_trapping(true);
  }
  void TearDown() override {
    // One test installs a break handler that captures a local counter by reference; the counter is
    // gone by now, so the handler must not stay registered.
    platform::reset_runtime();
    platform::set_exit_trapping(false);
  }
};

struct TranslateCase {
  const char* what;
  uint8_t scan;
  Modifiers mods;
  bool grey;
  bool stored;
  // These two are compared only when a keystroke is stored, so rows with stored = false just carry
  // zeros.
  uint8_t want_scan;
  uint8_t want_char;
};

// The values are positional, in the field order of Modifiers: shift, ctrl, alt, num_lock,
// caps_lock. Reordering those fields would still compile but change what these helpers mean.
Modifiers shift() { return Modifiers{true, false, false, false, false}; }
Modifiers ctrl() { return Modifiers{false, true, false, false, false}; }
Modifiers alt() { return Modifiers{false, false, true, false, false}; }
Modifiers num() { return Modifiers{false, false, false, true, false}; }
Modifiers num_shift() { return Modifiers{true, false, false, true, false}; }
Modifiers caps() { return Modifiers{false, false, false, false, true}; }
Modifiers caps_shift() { return Modifiers{true, false, false, false, true}; }

TEST_F(KeyboardTest, TranslatesPcKeysAsTheBiosStoresThem) {
  // Modifiers can change the scan code as well as the character: F1 is 0x3B alone, 0x54 with
  // Shift, 0x5E with Ctrl and 0x68 with Alt. Shift reverses NumLock on the keypad, so 0x48 gives
  // '8' with either one but 0 with both; Shift and CapsLock cancel out on letters in the same way.
  const TranslateCase cases[] = {
      {"Enter", 0x1C, {}, false, true, 0x1C, 13},
      {"Esc", 0x01, {}, false, true, 0x01, 27},
      {"Tab", 0x0F, {}, false, true, 0x0F, 9},
      {"Shift-Tab", 0x0F, shift(), false, true, 0x0F, 0},
      {"Backspace", 0x0E, {}, false, true, 0x0E, 8},
      {"Space", 0x39, {}, false, true, 0x39, 32},
      {"a", 0x1E, {}, false, true, 0x1E, 'a'},
      {"Shift a", 0x1E, shift(), false, true, 0x1E, 'A'},
      {"CapsLock a", 0x1E, caps(), false, true, 0x1E, 'A'},
      {"CapsLock Shift a", 0x1E, caps_shift(), false, true, 0x1E, 'a'},
      {"Ctrl-A", 0x1E, ctrl(), false, true, 0x1E, 1},
      {"Alt-X", 0x2D, alt(), false, true, 0x2D, 0},
      {"1", 0x02, {}, false, true, 0x02, '1'},
      {"Shift 1", 0x02, shift(), false, true, 0x02, '!'},
      {"F1", 0x3B, {}, false, true, 0x3B, 0},
      {"F3", 0x3D, {}, false, true, 0x3D, 0},
      {"F10", 0x44, {}, false, true, 0x44, 0},
      {"Shift-F1", 0x3B, shift(), false, true, 0x54, 0},
      {"Ctrl-F1", 0x3B, ctrl(), false, true, 0x5E, 0},
      {"Alt-F1", 0x3B, alt(), false, true, 0x68, 0},
      {"F11 (not on the compatible read)", 0x57, {}, false, false, 0, 0},
      {"grey Up with NumLock", 0x48, num(), true, true, 0x48, 0},
      {"grey Home", 0x47, {}, true, true, 0x47, 0},
      {"grey Del with NumLock", 0x53, num(), true, true, 0x53, 0},
      {"keypad 8 with NumLock", 0x48, num(), false, true, 0x48, '8'},
      {"keypad 7 with NumLock", 0x47, num(), false, true, 0x47, '7'},
      {"keypad 8 without NumLock", 0x48, {}, false, true, 0x48, 0},
      {"keypad 9 without NumLock is PgUp", 0x49, {}, false, true, 0x49, 0},
      {"keypad 8 with NumLock and Shift", 0x48, num_shift(), false, true, 0x48, 0},
      {"keypad 8 with Shift only", 0x48, shift(), false, true, 0x48, '8'},
      {"keypad . with NumLock", 0x53, num(), false, true, 0x53, '.'},
      {"keypad 5 without NumLock", 0x4C, {}, false, false, 0, 0},
      {"keypad minus", 0x4A, {}, false, true, 0x4A, '-'},
      {"Ctrl-Left", 0x4B, ctrl(), true, true, 0x73, 0},
      {"Ctrl-PgUp", 0x49, ctrl(), true, true, 0x84, 0},
      {"Ctrl-Enter", 0x1C, ctrl(), false, true, 0x1C, 10},
      {"Ctrl-Backspace", 0x0E, ctrl(), false, true, 0x0E, 127},
      {"Left Shift alone", 0x2A, {}, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    Keystroke k;
    const bool stored = keyboard::translate(c.scan, c.mods, k, c.grey);
    EXPECT_EQ(stored, c.stored) << c.what;
    // A disagreement has been reported by the check above; without a stored keystroke there is
    // nothing more to compare.
    if (!stored || !c.stored) continue;
    EXPECT_EQ(k.scan, c.want_scan) << c.what;
    EXPECT_EQ(k.character, c.want_char) << c.what;
  }
}

TEST_F(KeyboardTest, NamesScriptKeys) {
  struct Case {
    const char* name;
    bool num_lock;
    // Scan code in the high byte, character in the low: "a" is 0x1E << 8 | 0x61 = 0x1E61.
    uint16_t word;
  };
  // clang-format off
  const Case cases[] = {{"Enter", true, 0x1C0D}, {"F1", true, 0x3B00},   {"F2", true, 0x3C00},
                        {"F10", true, 0x4400},   {"Up", true, 0x4800},   {"PgDn", true, 0x5100},
                        {"Ins", true, 0x5200},   {"Del", true, 0x5300},  {"KP7", true, 0x4737},
                        {"KP7", false, 0x4700},  {"a", true, 0x1E61},    {"A", true, 0x1E41},
                        {"?", true, 0x353F},
                        // clang-format on
                        {"Shift-Tab", true, 0x0F00},
                        {"Alt-X", true, 0x2D00},
                        {"Esc", true, 0x011B}};
  for (const auto& c : cases) {
    Keystroke k;
    // Starts as true so that the check below shows key_by_name clearing it for an ordinary key.
    bool is_break = true;
    ASSERT_TRUE(keyboard::key_by_name(c.name, c.num_lock, k, is_break)) << c.name;
    EXPECT_FALSE(is_break) << c.name;
    EXPECT_EQ(k.word(), c.word) << c.name;
  }
  Keystroke k;
  // Starts the other way round here, so that Ctrl-C has to set it.
  bool is_break = false;
  EXPECT_TRUE(keyboard::key_by_name("Ctrl-C", true, k, is_break));
  EXPECT_TRUE(is_break);
  EXPECT_TRUE(keyboard::key_by_name("Ctrl-Break", true, k, is_break));
  EXPECT_TRUE(is_break);
  EXPECT_FALSE(keyboard::key_by_name("Hyper", true, k, is_break));
  EXPECT_FALSE(keyboard::key_by_name("F13", true, k, is_break));
}

TEST_F(KeyboardTest, BufferHoldsFifteenKeystrokes) {
  // The characters run from 'a' to 'o', so the reads below also show that the oldest key comes out
  // first.
  for (int i = 0; i < keyboard::kBufferKeys; ++i)
    EXPECT_TRUE(keyboard::push(Keystroke{0x1E, static_cast<uint8_t>('a' + i)}));
  // The ring has 16 slots but must refuse the sixteenth key: filling the last slot would make head
  // equal tail, which means empty.
  EXPECT_FALSE(keyboard::push(Keystroke{0x1E, 'z'}));
  EXPECT_EQ(keyboard::count(), keyboard::kBufferKeys);
  EXPECT_EQ(bios::bioskey(1), 0x1E61);  // peek leaves it there
  EXPECT_EQ(bios::bioskey(0), 0x1E61);
  EXPECT_EQ(bios::bioskey(0), 0x1E62);
  EXPECT_EQ(keyboard::count(), keyboard::kBufferKeys - 2);
  EXPECT_TRUE(keyboard::push(Keystroke{0x1E, 'z'}));  // room again
}

TEST_F(KeyboardTest, DosReadHoldsTheScanCodeOfAnExtendedKey) {
  keyboard::push(Keystroke{0x48, 0});  // Up
  keyboard::push(Keystroke{0x1E, 'a'});
  // The read takes the whole Up keystroke out of the buffer and keeps 0x48 back, so the BIOS read
  // that follows finds 'a'.
  EXPECT_EQ(dos::getch(), 0);
  // The held byte belongs to DOS: BIOS reads and a flush leave it.
  EXPECT_EQ(bios::bioskey(0), 0x1E61);
  keyboard::flush();
  EXPECT_EQ(bios::bioskey(1), 0);
  EXPECT_TRUE(dos::kbhit());
  EXPECT_EQ(dos::getch(), 0x48);
  EXPECT_FALSE(dos::kbhit());
}

TEST_F(KeyboardTest, DosReadGivesPlainCharacters) {
  keyboard::push(Keystroke{0x1C, 13});
  // A zero character, not a zero scan code, marks an extended key, so this one is read as a single
  // byte.
  keyboard::push(Keystroke{0x00, 0x87});  // c cedilla typed on the host
  EXPECT_EQ(dos::getch(), 13);
  EXPECT_EQ(dos::getch(), 0x87);
}

TEST_F(KeyboardTest, BreakReachesTheHandlerAtTheNextCall) {
  int breaks = 0;
  platform::set_break_handler([&] { ++breaks; });
  keyboard::push(Keystroke{0x1E, 'a'});
  keyboard::host_break(false);  // Ctrl-C keeps what was typed
  // host_break only leaves the break pending; the handler runs inside the next keyboard call.
  EXPECT_EQ(breaks, 0);
  EXPECT_EQ(dos::getch(), 'a');  // an ignoring handler: the read goes on
  EXPECT_EQ(breaks, 1);

  keyboard::push(Keystroke{0x1E, 'b'});
  keyboard::host_break(true);  // Ctrl-Break empties the buffer, as DOS does
  // Even a peek delivers the pending break, and it answers 0 because the 'b' went with the emptied
  // buffer.
  EXPECT_EQ(bios::bioskey(1), 0);
  EXPECT_EQ(breaks, 2);
}

TEST_F(KeyboardTest, BreakWithoutHandlerEndsLikeDos) {
  keyboard::host_break(false);
  try {
    dos::kbhit();
    FAIL() << "the break did not end the program";
  } catch (const platform::ProcessExit& e) {
    // SetUp cleared the break handler, so raise_break falls through to exit_process(130).
    EXPECT_EQ(e.code, 130);
  }
}

// An empty buffer must not block the test run for ever: the waiting read is expected to end the
// program with the exit code for an exhausted script.
TEST_F(KeyboardTest, WaitingForAKeyThatNeverComesEndsTheRun) {
  try {
    dos::getch();
    FAIL() << "the wait did not end";
  } catch (const platform::ProcessExit& e) {
    EXPECT_EQ(e.code, headless::kExitScriptExhausted);
  }
}

}  // namespace
