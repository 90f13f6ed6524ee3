/*
 * Plays scripted key and mouse events into the dialogs and checks what they leave behind: the file
 * name, the settings, the command string, the pointer and the pixels on the screen. A test calls
 * prepare for a drawn game screen and then run, which feeds the script and tells whether the
 * dialog returned before the events were used up. Some scripts are too short to finish their
 * dialog, which shows that it still waits and lets the test look at it while it is up.
 */
#include "draughts/interface/dialogs.h"

#include <gtest/gtest.h>

#include <cstring>

#include "draughts/interface/ui_test_support.h"
#include "platform/keyboard.h"

namespace draughts {
namespace {

using testing::UiTest;

class DraughtsDialogs : public UiTest {
 protected:
  // The reset drops keys that an earlier case left waiting. The pieces are drawn too, because the
  // frame comparisons take the full game screen as their reference.
  void prepare(bool with_mouse = false) {
    keyboard::reset();
    start("EGA", with_mouse);
    set_board("bbbbb bbbbb bbbbb bbbbb ..... ..... wwwww wwwww wwwww wwwww");
    redraw_game_screen(*p_);
    draw_pieces(*p_, p_->board());
  }
  // Runs a dialog over a script; true when it ended before the script ran out.
  bool run(const std::string& text, const std::function<void()>& dialog) {
    script(text);
    return returns(dialog);
  }
  std::string file_name(const std::string& text) {
    char buffer[40];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_TRUE(run(text, [&] { ask_file_name(*p_, p_->text(TEXT_ENTER_FILENAME), buffer); }));
    return buffer;
  }
};

TEST_F(DraughtsDialogs, FileNameBox) {
  prepare();
  struct Case {
    const char* keys;
    std::string name;
  };
  // Backspace on an empty field changes nothing, so "ab" comes out whole after two of them. In the
  // long case Enter arrives with all 24 places taken and must end the box without cutting the last
  // letter.
  const Case cases[] = {
      {"key Enter\n", ""},
      {"key Backspace\nkey Backspace\ntype ab\nkey Enter\n", "ab"},
      {"type abc\nkey Backspace\ntype d\nkey Enter\n", "abd"},
      {"type abcdefghijklmnopqrstuvwxy\nkey Enter\n", "abcdefghijklmnopqrstuvwx"},  // 25 typed, 24 kept
      {"type a\nkey Esc\ntype b\nkey Enter\n",
       "a\x1b"
       "b"},                                                    // Esc is a character
      {"type a\nkey Left\nkey F1\ntype b\nkey Enter\n", "ab"},  // extended keys are not
      {"type c:\\games\\one.dam\nkey Enter\n", "c:\\games\\one.dam"},
  };
  for (const Case& c : cases) EXPECT_EQ(file_name(c.keys), c.name) << c.keys;
}

TEST_F(DraughtsDialogs, PlayersBox) {
  prepare();
  struct Case {
    const char* keys;
    int16_t white, black;
    const char* command;
  };
  // In the last case the second Up and the third Down come at the ends of the list and are
  // ignored. Black is toggled to human and white to computer, which makes the command "cch".
  const Case cases[] = {
      {"key Down\nkey Down\nkey Enter\n", 1, 0, "chc"},
      {"key Enter\nkey Enter\nkey Down\nkey Down\nkey Enter\n", 1, 0, "chc"},  // twice: as it was
      {"key Enter\nkey Down\nkey Enter\nkey Down\nkey Enter\n", 0, 1, "cch"},
      {"key Down\nkey Enter\nkey Up\nkey Up\nkey Enter\nkey Down\nkey Down\nkey Down\nkey Enter\n", 0, 1, "cch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    p_->game.white_is_human = 1;
    p_->game.black_is_human = 0;
    EXPECT_TRUE(run(c.keys, [&] { choose_players(*p_); }));
    EXPECT_EQ(p_->game.white_is_human, c.white);
    EXPECT_EQ(p_->game.black_is_human, c.black);
    EXPECT_EQ(command(), c.command);
  }
}

TEST_F(DraughtsDialogs, PlayingTimeBoxKeepsTheFocusUntilAValuePasses) {
  prepare();
  struct Case {
    const char* keys;
    // False when the script runs out with the box still open; the values below are then what the
    // settings hold at that moment, a refused entry included.
    bool leaves;
    int32_t moves, seconds;
  };
  // In the second case 0 replaces 50 and Down is refused, so the final Enter does nothing: the
  // focus never reached READY. In the last case the focus goes to the seconds and back, the 9
  // joins a freshly loaded 50, and 509 then holds the focus through the remaining keys.
  const Case cases[] = {
      {"key Down\nkey Down\nkey Enter\n", true, 50, 600},
      {"key Backspace\nkey Backspace\ntype 0\nkey Down\nkey Down\nkey Enter\n", false, 0, 600},
      {"key Backspace\nkey Backspace\ntype 150\nkey Down\nkey Down\nkey Enter\n", false, 150, 600},
      {"key Backspace\nkey Backspace\nkey Down\nkey Down\nkey Enter\n", false, 0, 600},  // empty
      {"key Down\nkey Backspace\nkey Backspace\nkey Backspace\ntype 299\nkey Down\nkey Up\nkey Down\nkey Enter\n",
       false, 50, 299},
      {"key Backspace\nkey Backspace\ntype 40\nkey Down\nkey Backspace\nkey Backspace\nkey Backspace\n"
       "type 3600\nkey Down\nkey Enter\n",
       true, 40, 3600},
      {"key Down\ntype 1234\nkey Down\nkey Enter\n", true, 50, 600123},  // a seventh digit is ignored
      {"key Down\nkey Up\ntype 9\nkey Down\nkey Down\nkey Up\nkey Up\nkey Down\nkey Down\nkey Enter\n", false, 509,
       600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    p_->game.time_control_moves = 50;
    p_->game.time_control_seconds = 600;
    EXPECT_EQ(run(c.keys, [&] { choose_playing_time(*p_); }), c.leaves);
    EXPECT_EQ(p_->game.time_control_moves, c.moves);
    EXPECT_EQ(p_->game.time_control_seconds, c.seconds);
    // The command is written as the box closes, so a case that stays open has none to compare.
    if (c.leaves) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "m%ld.%ld", static_cast<long>(c.moves), static_cast<long>(c.seconds));
      EXPECT_EQ(command(), expected);
    }
  }
}

TEST_F(DraughtsDialogs, BoxesPutTheScreenBackExactly) {
  prepare();
  // One reference serves all the boxes in turn without a redraw between them, so pixels left by
  // one box would also fail those after it.
  const capture::Frame before = screen();
  char name[32];
  const std::pair<const char*, std::function<void()>> boxes[] = {
      {"type x\nkey Enter\n", [&] { ask_file_name(*p_, p_->text(TEXT_ENTER_FILENAME), name); }},
      {"key Enter\nkey Down\nkey Down\nkey Enter\n", [&] { choose_players(*p_); }},
      {"key Down\nkey Down\nkey Enter\n", [&] { choose_playing_time(*p_); }},
      {"key x\n", [&] { show_game_over_box(*p_); }},
      {"key Enter\n", [&] { show_disk_error_box(*p_); }},
  };
  for (const auto& [keys, box] : boxes) {
    EXPECT_TRUE(run(keys, box)) << keys;
    EXPECT_EQ(first_difference(screen(), before), -1) << keys;
  }
}

TEST_F(DraughtsDialogs, MessageBoxesShowTheirLine) {
  prepare();
  struct Case {
    int16_t language;
    std::function<void()> box;
    const char* text;
  };
  const Case cases[] = {
      {LANG_ENGLISH, [&] { show_game_over_box(*p_); }, "GAME OVER"},
      {LANG_SWEDISH, [&] { show_game_over_box(*p_); }, "PARTIET AR SLUT"},
      {LANG_GERMAN, [&] { show_disk_error_box(*p_); }, "DISK ERROR"},  // never translated
  };
  for (const Case& c : cases) {
    p_->game.current_language = c.language;
    EXPECT_FALSE(run("", c.box));  // still waiting: the box is up
    const capture::Frame shown = screen();
    // Draws the expected line over the waiting box, at the place message_box uses. If the box
    // already shows this text in these colours, no pixel changes.
    draw_text_box(265, 116, 15, 0, c.text, 1);
    EXPECT_EQ(first_difference(screen(), shown), -1) << c.text;
    redraw_game_screen(*p_);
  }
}

// Between input passes the pointer rests hidden (the driver counts the hides); the
// boxes that wait for a click show it while they wait and leave it as it was.
TEST_F(DraughtsDialogs, ThePointerShowsWhileABoxWaitsForItsClick) {
  const std::pair<const char*, std::function<void()>> boxes[] = {
      {"information screen", [&] { show_info_screen(*p_); }},
      {"game over", [&] { show_game_over_box(*p_); }},
      {"disk error", [&] { show_disk_error_box(*p_); }},
  };
  for (const auto& [what, box] : boxes) {
    SCOPED_TRACE(what);
    prepare(true);
    // Compared again after the second prepare below, so both calls must leave the pointer hidden
    // to the same depth.
    const int resting = mouse::state().hide_counter;
    ASSERT_FALSE(mouse::pointer_visible());
    EXPECT_FALSE(run("", box));  // the script ends while the box waits
    EXPECT_TRUE(mouse::pointer_visible());
    // The box was cut off inside its wait with the pointer shown, and its closing hide never ran,
    // so the second half needs a fresh start.
    stop_graphics(*p_);

    prepare(true);
    EXPECT_TRUE(run("idle\nclick 300 300\n", box));
    EXPECT_FALSE(mouse::pointer_visible());
    EXPECT_EQ(mouse::state().hide_counter, resting);
    stop_graphics(*p_);
  }
}

TEST_F(DraughtsDialogs, WaitingEndsOnAKeyOrAClick) {
  struct Case {
    bool mouse;
    const char* events;
    bool ends;
    int keys_left;
  };
  // With a mouse the wait only peeks at the keyboard, so the key is still counted; without one
  // getch takes it, and a click cannot end the wait. An extended key arrives as 0 and then a scan
  // code, so reading just the first would leave something for kbhit to report.
  const Case cases[] = {
      {true, "idle\nclick 300 300\n", true, 0},
      {true, "key a\n", true, 1},  // the key stays for the next input pass to discard
      {false, "idle\nclick 300 300\n", false, 0},
      {false, "key a\n", true, 0},
      {false, "key Left\n", true, 0},  // a whole extended key is read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events);
    prepare(c.mouse);
    EXPECT_EQ(run(c.events, [&] { wait_for_key_or_click(*p_); }), c.ends);
    if (c.ends) {
      EXPECT_EQ(keyboard::count(), c.keys_left);
    }
    EXPECT_EQ(dos::kbhit(), c.keys_left);
    stop_graphics(*p_);
  }
}

TEST_F(DraughtsDialogs, InformationScreenListsTheSettingsAndRedraws) {
  prepare();
  const capture::Frame game = screen();
  // These change after the reference frame is taken, so the comparison below also relies on the
  // game screen showing none of them.
  p_->game.time_control_moves = 40;
  p_->game.time_control_seconds = 3600;
  p_->engine.lose_mode = 1;
  p_->game.beep_enabled = 0;
  const std::string shot = ::testing::TempDir() + "draughts_info.png";
  EXPECT_TRUE(run("idle\ncapture " + shot + " nopointer\nkey Enter\n", [&] { show_info_screen(*p_); }));
  // The game screen is drawn again, without the pieces (the next turn draws them).
  draw_pieces(*p_, p_->board());
  EXPECT_EQ(first_difference(screen(), game), -1);
  // The longest line fits its buffer: French with two-digit moves and six-digit seconds.
  p_->game.current_language = LANG_FRENCH;
  p_->game.time_control_seconds = 999999;
  EXPECT_TRUE(run("key Enter\n", [&] { show_info_screen(*p_); }));
}

}  // namespace
}  // namespace draughts
