// Start-up: the command-line switches, the failures that end the program with their
// printed texts and exit codes, the title screen, and playing with the keyboard
// pointer when there is no mouse driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "kestovan/frontend/test_support.h"
#include "platform/capture.h"
#include "platform/console.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/mouse.h"
#include "platform/runtime.h"

namespace kestovan::testing {
namespace {

// Checks the parsing of the command line directly on argument lists, and the rest of start-up by
// running it against small data files in the test's own directory. Tests of the second kind write
// the files, load scripted keys and call start_up, then look at the display, the console
// transcript or the board. Those that run several cases build a new program and reset the graphics
// for each. The mouse variable must be set before mouse::reset_state and start-up.
TEST(CommandLine, OnlyOneSwitchArgumentForcesTheAdapter) {
  struct Case {
    std::vector<const char*> args;
    std::int16_t driver;
  };
  const Case cases[] = {
      {{"/CGA"}, bgi::CGA},
      {{"/herc"}, bgi::HERCMONO},
      {{"/Ega"}, bgi::EGA},
      {{"-vga"}, bgi::VGA},
      {{"-HERC"}, bgi::HERCMONO},
      {{"VGA"}, bgi::DETECT},
      {{"/VGA", "/EGA"}, bgi::DETECT},
      {{"/SVGA"}, bgi::DETECT},
      {{}, bgi::DETECT},
      {{"/"}, bgi::DETECT},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"KESTOVAN"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The list ends with a null pointer as in main, and argc leaves it out: one switch gives argc
    // 2.
    argv.push_back(nullptr);
    EXPECT_EQ(driver_from_command_line(static_cast<int>(argv.size()) - 1, argv.data()), c.driver)
        << (c.args.empty() ? "(none)" : c.args[0]);
  }
}

class StartupTest : public FrontendTest {
 protected:
  // The environment belongs to the whole process, so a variable left set would reach the tests
  // that run afterwards.
  void TearDown() override {
    unsetenv("MORVA_MOUSE");
    unsetenv("MORVA_ADAPTER");
    FrontendTest::TearDown();
  }
  bool printed(const std::string& text) { return console::transcript().find(text) != std::string::npos; }
};

TEST_F(StartupTest, ForcedAdaptersGiveTheirModes) {
  write_data_files();
  struct Case {
    const char* arg;
    int max_x, max_y, colours;
  };
  for (const Case& c : {Case{"/CGA", 639, 199, 1}, Case{"/HERC", 719, 347, 1}, Case{"/EGA", 639, 349, 15},
                        Case{"/VGA", 639, 349, 15}, Case{"", 639, 349, 15}}) {
    // start_up changes the program's state, so each adapter gets a new program. The empty argument
    // stands for a command line with no switch.
    program = std::make_unique<TestProgram>();
    bgi::reset_graphics();
    start_program(c.arg[0] ? std::vector<std::string>{c.arg} : std::vector<std::string>{});
    EXPECT_EQ(program->display.max_x, c.max_x) << c.arg;
    EXPECT_EQ(program->display.max_y, c.max_y) << c.arg;
    EXPECT_EQ(program->display.max_colour, c.colours) << c.arg;
  }
}

// Each case starts from a complete set of files, breaks one thing and expects start_up to end with
// the given code. All the listed texts must appear in the console transcript.
TEST_F(StartupTest, FailuresEndWithTheirTextsAndCodes) {
  struct Case {
    const char* what;
    std::function<void()> break_it;
    int code;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"no strings file", [] { std::filesystem::remove("KESTOVAN.STR"); }, 1, {"KESTOVAN.STR"}},
      {"no driver file", [] { std::filesystem::remove("EGAVGA.BGI"); }, 1, {"EN console 32"}},
      {"no menu file", [] { std::filesystem::remove("KESTOVAN.MNU"); }, 2, {"EN console 32", "EN console 35"}},
      {"no title picture", [] { std::filesystem::remove("KESTOVAN.IC2"); }, 1, {"EN console 30"}},
      {"no side picture", [] { std::filesystem::remove("KESTOVAN.ICN"); }, 1, {"EN console 30"}},
      // Its message would read arguments that were never passed: the file is refused.
      {"no side picture, its message's text asking for more names",
       [] {
         std::filesystem::remove("KESTOVAN.ICN");
         std::vector<std::string> texts = fixture_texts("EN");
         texts[76] = "   %s%s%s%s%s%s%s%s%n[!OK]";
         write_file("KESTOVAN.STR", build_strings_file({texts, texts, texts}));
       },
       1,
       {"KESTOVAN.STR"}},
      {"no memory for the driver", [] { farheap::set_budget(100000); }, 1, {"EN console 32", "EN console 30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, so its resets are repeated here. Otherwise the memory
    // budget or text printed by an earlier case could decide the result of a later one.
    headless::fresh_session();
    bgi::reset_graphics();
    farheap::reset();
    console::reset();
    platform::reset_runtime();
    write_data_files();
    for (const char* driver : {"EGAVGA.BGI", "CGA.BGI", "HERC.BGI"}) {
      write_file(driver, bgi::driver_file_contents(driver));
    }
    // Runs after all the files are written, or a removed one would come back.
    c.break_it();
    program = std::make_unique<TestProgram>();
    EXPECT_EQ(start_expecting_exit({"/VGA"}), c.code);
    for (const auto& text : c.texts) EXPECT_TRUE(printed(text)) << text << "\n" << console::transcript();
    // Back in text mode with the cursor shown again.
    EXPECT_FALSE(capture::compose(false).pixels.empty());
  }
  // The last case leaves a budget of 100000, and TearDown does not reset the far heap.
  farheap::reset();
}

TEST_F(StartupTest, TitleScreenShowsTheTextsAndPictures) {
  write_data_files();
  std::string error;
  // F2 answers the language prompt and selects the second language, hence ui_language 1 below. The
  // picture is captured before Enter leaves the title screen.
  ASSERT_TRUE(headless::load_script_text("key F2\nidle\ncapture " + directory + "/title.png\nkey Enter\n", &error))
      << error;
  const char* argv[] = {"KESTOVAN", "/VGA", nullptr};
  program->start_up(2, argv);
  EXPECT_TRUE(std::filesystem::exists(directory + "/title.png"));
  EXPECT_EQ(program->text_table.ui_language, 1);
  EXPECT_EQ(program->ui.menu_bar_enabled, 1);
  EXPECT_EQ(program->key_pushback.drop_plain_keys, 1);
  EXPECT_STREQ(program->screen.player1_name, "PLAYER");
}

TEST_F(StartupTest, KeyboardPointerPlaysWithoutAMouseDriver) {
  setenv("MORVA_MOUSE", "0", 1);
  mouse::reset_state();
  write_data_files();
  start_program({"/VGA"});
  ASSERT_EQ(program->pointer.has_mouse_driver, 0);
  // The pointer starts on the middle point; one step left, then Ins clicks there.
  std::string error;
  ASSERT_TRUE(headless::load_script_text("key Left\nkey Ins\n", &error)) << error;
  // The limit keeps a lost click from looping for ever. The move number goes from 1 to 3 because
  // play_human_move plays the person's stone and the computer's reply in the same pass.
  for (int i = 0; i < 200 && program->board().current_move == 1; ++i) program->run_main_loop_pass();
  EXPECT_EQ(program->board().board[point(4, 5)], go::BLACK);
  EXPECT_EQ(program->board().current_move, 3);
}

TEST_F(StartupTest, SoftwarePointerLeavesTheScreenAsItFoundIt) {
  setenv("MORVA_MOUSE", "0", 1);
  mouse::reset_state();
  write_data_files();
  for (const char* display : {"/VGA", "/CGA"}) {
    SCOPED_TRACE(display);
    program = std::make_unique<TestProgram>();
    bgi::reset_graphics();
    start_program({display});
    program->hide_pointer();
    std::vector<std::uint8_t> bare = capture::compose(false).pixels;
    program->show_pointer();
    EXPECT_NE(capture::compose(false).pixels, bare);  // drawn into the picture
    // The positions reach both side edges and the bottom rows: 632 leaves seven pixels to its
    // right when max_x is 639. What lies under the pointer must be put back correctly there too.
    for (std::int16_t x : {0, 300, 632, 639}) {
      program->set_pointer_position(x, static_cast<std::int16_t>(program->display.max_y - 3));
      program->set_wait_pointer();
      program->set_pointer_position(3, 2);
      program->set_arrow_pointer();
    }
    program->hide_pointer();
    program->hide_pointer();
    program->show_pointer();
    EXPECT_EQ(capture::compose(false).pixels, bare);  // still hidden once
    program->show_pointer();
    // The surplus show must leave the count at 0 and not below, or the single hide that follows
    // would not be enough to hide the pointer.
    program->show_pointer();  // one show too many
    EXPECT_EQ(program->pointer.hide_count, 0);
    program->hide_pointer();
    EXPECT_EQ(capture::compose(false).pixels, bare);
  }
}

TEST_F(StartupTest, DriverPointerIsVisibleWhenNoHideIsOutstanding) {
  write_data_files();
  start_program({"/VGA"});
  ASSERT_EQ(program->pointer.has_mouse_driver, 1);
  EXPECT_TRUE(mouse::pointer_visible());
  // Six hides against five shows leave one outstanding, so the pointer stays hidden until the
  // sixth show. Changing its shape in between must not alter the count.
  for (int i = 0; i < 6; ++i) program->hide_pointer();
  EXPECT_FALSE(mouse::pointer_visible());
  program->set_wait_pointer();
  program->set_arrow_pointer();
  for (int i = 0; i < 5; ++i) program->show_pointer();
  EXPECT_FALSE(mouse::pointer_visible());
  program->show_pointer();
  EXPECT_TRUE(mouse::pointer_visible());
  std::vector<std::uint8_t> frame = capture::compose(false).pixels;
  program->hide_pointer();
  EXPECT_EQ(capture::compose(false).pixels, frame);  // the driver never draws into it
  program->show_pointer();
}

}  // namespace
}  // namespace kestovan::testing
