// Message boxes and the line input box, with the mouse and with the keyboard pointer:
// answers by key and by click, timed boxes, the filters, and the screen put back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "kestovan/frontend/test_support.h"
#include "platform/headless.h"
#include "platform/mouse.h"
#include "platform/timer.h"

namespace kestovan::testing {
namespace {

// Each test runs twice, with the parameter true for the mouse and false for the keyboard pointer.
class DialogsTest : public FrontendTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    // Set before the mouse state is reset and the program started, so that both run with it.
    if (!GetParam()) setenv("MORVA_MOUSE", "0", 1);
    mouse::reset_state();
    use_packaged_data_files();
    start_program({"/VGA"});
  }
  void TearDown() override {
    // Environment variables outlive a test, so this one is removed for those that follow.
    unsetenv("MORVA_MOUSE");
    FrontendTest::TearDown();
  }
  bool mouse() const { return GetParam(); }
  // Centre x and top y of button b of a message text, as the box lays it out.
  void button_at(const char* text, int b, std::int16_t* x, std::int16_t* y) {
    // Repeats the layout sums of show_message_box, so a change there must be made here too. The 5
    // added to y at the end aims at the middle of the button's rows.
    MessageText m = parse_message_text(text);
    std::int32_t aspect = program->screen.aspect_x256;
    int height = static_cast<int>((static_cast<std::int32_t>(m.lines.size()) + 6) * 16 * aspect / 256);
    int bottom = (program->display.max_y + height) / 2;
    int centre = program->display.max_x / 2 - 4 * m.width_w + 4 * static_cast<int>(m.labels[0].size());
    for (int i = 1; i <= b; ++i) {
      centre += 4 * static_cast<int>(m.labels[i - 1].size() + m.labels[i].size()) + 40;
    }
    *x = static_cast<std::int16_t>(centre);
    *y = static_cast<std::int16_t>(bottom - 40 * aspect / 256 + 5);
  }
  // A click at a pixel: the mouse, or Ins with the keyboard pointer put there.
  std::string click_input(std::int16_t x, std::int16_t y) {
    if (mouse()) return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
    // The pointer moves at once, while the script text is still being put together; the script
    // itself holds only the key.
    program->set_pointer_position(x, y);
    return "key Ins\n";
  }
  std::uint8_t box(const char* text, const std::string& input, std::uint8_t timed = 0) {
    // The input is queued first, because show_message_box does not return until it is answered or
    // times out.
    script("idle\n" + input);
    return program->show_message_box(text, timed);
  }
};

// The three blanks are skipped by the parser. "No" is the default at index 1, which differs from
// the starting focus 0, so the tests can tell the two apart.
constexpr const char* kQuestion = "   Go on?[Yes][!No]";

TEST_P(DialogsTest, MessageBoxAnswersByKey) {
  struct Case {
    const char* keys;
    int answer;
  };
  const Case cases[] = {
      {"key Enter\n", 1},                            // the default
      {"key Tab\nkey Enter\n", 1},                   // focus 0 -> 1
      {"key Tab\nkey Tab\nkey Enter\n", 0},          // round to 0
      {"key Esc\nkey a\nkey Left\nkey Enter\n", 1},  // other keys change nothing
  };
  const std::vector<std::uint8_t> before = screen_pixels();
  for (const Case& c : cases) {
    EXPECT_EQ(box(kQuestion, c.keys), c.answer) << c.keys;
    // No changed pixel means that the saved picture went back exactly where it came from.
    EXPECT_EQ(pixels_changed(before), 0) << c.keys;
  }
  EXPECT_EQ(box("   OK[!OK]", "key Enter\n"), 0);
}

TEST_P(DialogsTest, MessageBoxAnswersByClick) {
  std::int16_t x = 0, y = 0;
  const std::vector<std::uint8_t> before = screen_pixels();
  for (int b = 0; b < 2; ++b) {
    button_at(kQuestion, b, &x, &y);
    // A click answers with the button it hits, so button 0 is returned although 1 is the default.
    EXPECT_EQ(box(kQuestion, click_input(x, y)), b);
    EXPECT_EQ(pixels_changed(before), 0);
  }
  // Beside the buttons nothing happens; the answer then comes by key.
  button_at(kQuestion, 0, &x, &y);
  // "Yes" reaches 24 pixels from its centre, so a click 60 to the left misses it. The box is not
  // timed and stays open until Enter picks the default, 1.
  EXPECT_EQ(box(kQuestion, click_input(static_cast<std::int16_t>(x - 60), y) + "idle\nkey Enter\n"), 1);
}

TEST_P(DialogsTest, TimedBoxClosesByItselfOrOnAClick) {
  long start = dos::clock();
  // The timeout returns the focus, 0, and not the default, 1.
  EXPECT_EQ(box(kQuestion, "wait 60\n", 1), 0);
  EXPECT_GE(dos::clock() - start, MESSAGE_TIMEOUT_TICKS);
  std::int16_t x = 0, y = 0;
  button_at(kQuestion, 1, &x, &y);
  start = dos::clock();
  EXPECT_EQ(box(kQuestion, click_input(x, y) + "wait 60\n", 1), 1);
  // The click must end the box well before the timeout would.
  EXPECT_LT(dos::clock() - start, MESSAGE_TIMEOUT_TICKS);
  // A click in the button band but on no button closes it with the focus unchanged.
  EXPECT_EQ(box(kQuestion, click_input(static_cast<std::int16_t>(x + 100), y) + "wait 60\n", 1), 0);
}

TEST_P(DialogsTest, WaitPointerComesBackAfterABox) {
  // The box shows the arrow while it is open and must bring the wait pointer back by itself.
  program->set_wait_pointer();
  box(kQuestion, "key Enter\n");
  EXPECT_EQ(program->pointer.wait_pointer_shown, 1);
  program->set_arrow_pointer();
}

// Typed keys go in behind the starting text. In the first case the letters are refused, 1, 2 and 3
// fill the three places and the 4 no longer fits. With "42", Backspace leaves "4", the 7 makes
// "47", and Tab and Esc add nothing.
TEST_P(DialogsTest, InputBoxFilters) {
  struct Case {
    const char* start;
    std::uint8_t length;
    std::uint8_t filter;
    const char* typed;  // a script
    const char* result;
  };
  const Case cases[] = {
      {"", 3, INPUT_DIGITS, "type a1b2\ntype 34\nkey Enter\n", "123"},
      {"", 3, INPUT_DIGITS, "key Backspace\ntype 1\nkey Backspace\ntype 9\nkey Enter\n", "9"},
      {"42", 3, INPUT_DIGITS, "key Backspace\ntype 7\nkey Tab\nkey Esc\nkey Enter\n", "47"},
      {"", 10, INPUT_ANY | INPUT_UPPER_CASE, "type ann b-1\nkey Enter\n", "ANN B-1"},
      {"", 10, INPUT_LETTERS, "type ab1 c\nkey Enter\n", "abc"},
      {"", 10, INPUT_ALPHANUMERIC, "type a-1.b\nkey Enter\n", "a1b"},
      {"", 10, INPUT_ANY, "key Ctrl-Backspace\nkey Left\ntype x\nkey Enter\n", "x"},  // 0x7F and arrows type nothing
      {"OLD", 10, INPUT_ANY, "type new\nkey Esc\nkey Enter\n", "OLDnew"},
  };
  const std::vector<std::uint8_t> before = screen_pixels();
  for (const Case& c : cases) {
    // Holds the longest input ask_text_line allows, 39 characters, and the closing zero.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s", c.start);
    script(std::string("idle\n") + c.typed);
    program->ask_text_line("Prompt:", buffer, c.length, c.filter);
    EXPECT_STREQ(buffer, c.result) << c.typed;
    EXPECT_EQ(pixels_changed(before), 0) << c.typed;
  }
}

TEST_P(DialogsTest, InputBoxButtons) {
  char buffer[40] = "KEEP";
  const std::int32_t aspect = program->screen.aspect_x256;
  // These sums follow the panel layout in ask_text_line and must change with it. The buttons stand
  // two thirds of the way down, 48 pixels to either side of the middle.
  int half_h = static_cast<int>(48 * aspect / 256);
  int top = program->display.max_y / 2 - half_h, bottom = program->display.max_y / 2 + half_h;
  auto button_y = static_cast<std::int16_t>(top + 2 * (bottom - top) / 3 + 4);
  auto cancel_x = static_cast<std::int16_t>(program->display.max_x / 2 + 48);
  auto ok_x = static_cast<std::int16_t>(program->display.max_x / 2 - 48);
  script("idle\ntype XY\nidle\n" + click_input(cancel_x, button_y));
  program->ask_text_line("Prompt:", buffer, 10, INPUT_ANY);
  // The typed XY went only into the box's own copy, so Cancel leaves the buffer alone.
  EXPECT_STREQ(buffer, "KEEP");
  script("idle\nkey Backspace\nidle\n" + click_input(ok_x, button_y));
  program->ask_text_line("Prompt:", buffer, 10, INPUT_ANY);
  // OK writes the edited text back: Backspace took the last letter of "KEEP".
  EXPECT_STREQ(buffer, "KEE");
}

// Bool() supplies false and true; the lambda turns them into the readable test names Keys and
// Mouse.
INSTANTIATE_TEST_SUITE_P(Pointers, DialogsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mouse" : "Keys"; });

}  // namespace
}  // namespace kestovan::testing
