/*
 * Checks the headless backend in two ways. Most tests run in this process: they load a script,
 * read through dos::, bios:: and mouse:: as a program would, and see the end of a run as a
 * platform::ProcessExit. The last two start KEY_ECHO_PROGRAM through a shell and judge it by its
 * exit code and by what it printed or left on disk. Script, clock and input are shared by the
 * whole process, so the fixture starts a fresh session before and after each test.
 */
#include "platform/headless.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/runtime.h"
#include "platform/timer.h"

namespace {

// Runs a shell command; its standard output goes to output. Returns the wait status.
int run_command(const std::string& command, std::string& output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[256];
  while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  return pclose(pipe);
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::fresh_session();
    platform::reset_runtime();
    // With trapping on, the end of a run comes out of the polling call as a ProcessExit that a
    // test can catch.
    platform::set_exit_trapping(true);
  }
  void TearDown() override {
    unsetenv("MORVA_CAPTURE");
    platform::set_exit_trapping(false);
    headless::fresh_session();
  }
  void script(const char* text) {
    std::string error;
    ASSERT_TRUE(headless::load_script_text(text, &error)) << error;
  }
  // The process id keeps test processes that run at the same time off each other's files.
  static std::string temp_path(const char* name) {
    return ::testing::TempDir() + "headless_" + std::to_string(getpid()) + "_" + name;
  }
};

TEST_F(HeadlessTest, ScriptErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"key Enter\nkey Nope\n", "script line 2: unknown key Nope"},
      {"wait\n", "script line 1: wait needs a number of ticks"},
      {"move 10\n", "script line 1: move needs x and y"},
      {"down sideways\n", "script line 1: unknown button sideways"},
      {"# fine\n\njump 3\n", "script line 3: unknown command jump"},
      {"numlock maybe\n", "script line 1: numlock on or off"},
      {"capture\n", "script line 1: capture needs a file name"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(headless::load_script_text(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  EXPECT_FALSE(headless::load_script_file("/nonexistent/script.txt", &error));
}

TEST_F(HeadlessTest, KeysEnterOnlyAfterACheckThatFoundTheBufferEmpty) {
  script("type ab\n");
  // Each check, in order: what kbhit answers and how many keys the buffer then holds.
  struct Step {
    int found;
    int buffered;
  };
  // The first check finds nothing and thereby lets 'a' in for the second. The third finds 'a'
  // still unread, so 'b' stays out and the count stays 1.
  const Step steps[] = {{0, 0}, {1, 1}, {1, 1}};
  for (const auto& s : steps) {
    EXPECT_EQ(dos::kbhit(), s.found);
    EXPECT_EQ(keyboard::count(), s.buffered);
  }
  EXPECT_EQ(dos::getch(), 'a');
  EXPECT_EQ(dos::kbhit(), 0);  // the next character waits for this empty check
  EXPECT_EQ(dos::kbhit(), 1);
  // The scan code is the high byte and the character the low one: 0x30 and 0x62.
  EXPECT_EQ(bios::bioskey(0), 0x3062);  // 'b' with its key's scan code
}

TEST_F(HeadlessTest, AFlushBeforeTheWaitDoesNotEatAScriptedKey) {
  script("key x\n");
  while (bios::bioskey(1) != 0) bios::bioskey(0);
  EXPECT_EQ(bios::bioskey(0), 0x2D78);
}

TEST_F(HeadlessTest, WaitJumpsTheClockWhenTheProgramWaits) {
  script("wait 18\nkey Enter\n");
  while (!dos::kbhit()) {
  }
  EXPECT_GE(dos::clock(), 18);
  EXPECT_LT(dos::clock(), 20);
  EXPECT_EQ(dos::getch(), 13);
}

TEST_F(HeadlessTest, EveryScriptedPressIsSeenByAMouseRead) {
  mouse::reset();
  script("move 100 50\ndown\nup\nclick 7 8 right\n");
  struct Read {
    int buttons, x, y;
  };
  // A read takes in events up to a change of the buttons: the move and the press arrive together,
  // the release waits for the next read. The click splits the same way, into a press with mask 2
  // and a release.
  const Read reads[] = {{1, 100, 50}, {0, 100, 50}, {2, 7, 8}, {0, 7, 8}};
  for (const auto& r : reads) {
    int x = -1, y = -1;
    EXPECT_EQ(mouse::read(x, y), r.buttons);
    EXPECT_EQ(x, r.x);
    EXPECT_EQ(y, r.y);
  }
}

TEST_F(HeadlessTest, ExhaustedScriptEndsWithItsCodeAndAFinalCapture) {
  const std::string mid = temp_path("mid.png");
  const std::string last = temp_path("final.png");
  std::remove(mid.c_str());
  std::remove(last.c_str());
  setenv("MORVA_CAPTURE", last.c_str(), 1);
  script(("key Esc\nidle\ncapture " + mid + "\n").c_str());
  bool exit_routine_ran = false;
  platform::register_exit_routine([&] { exit_routine_ran = true; });
  std::string keys;
  try {
    // The exception is the way out of this loop, so reaching the checks below shows that the run
    // did end.
    for (;;) keys += static_cast<char>(dos::getch());
  } catch (const platform::ProcessExit& e) {
    EXPECT_EQ(e.code, headless::kExitScriptExhausted);
  }
  EXPECT_EQ(keys, "\x1b");
  EXPECT_TRUE(exit_routine_ran);
  EXPECT_TRUE(std::ifstream(mid).good());
  EXPECT_TRUE(std::ifstream(last).good());
  // A new script after the end starts a new run.
  script("key Enter\n");
  EXPECT_EQ(dos::getch(), 13);
}

TEST_F(HeadlessTest, ARunThatNeverWaitsEndsAtTheTimeLimit) {
  setenv("MORVA_TIME_LIMIT", "1", 1);
  // SetUp's session began before the limit was set, so a new one is started under it.
  headless::fresh_session();
  try {
    for (;;) {
      // A key is pushed before each read, so bioskey never has to wait. Time moves by the polls
      // alone: at the default 100 microseconds each, one second takes about 10000 rounds.
      keyboard::push(keyboard::Keystroke{0x39, ' '});
      bios::bioskey(0);
    }
  } catch (const platform::ProcessExit& e) {
    EXPECT_EQ(e.code, headless::kExitTimeLimit);
  }
  // TearDown clears MORVA_CAPTURE but not this one, which would otherwise stay set for later
  // tests.
  unsetenv("MORVA_TIME_LIMIT");
  EXPECT_GE(headless::now_us(), 1000000);
}

// The same kind of run as a program of its own, driven by a script file through the
// environment: what it printed, its exit code and its final capture.
TEST_F(HeadlessTest, ScriptedProgramRunsEndToEnd) {
  struct Case {
    const char* script;
    int code;
    const char* output;
    bool captured;
  };
  // F1 has no character, so the program reads 0 and then 0x3B and prints [0 3B]. An empty script
  // is valid and still leaves a picture; one that cannot be parsed leaves none.
  const Case cases[] = {
      {"# keys, then a click\n"
       "type hi\n"
       "key Enter F1\n"
       "idle\n"
       "click 10 20\n"
       "idle\n",
       headless::kExitScriptExhausted, "[68][69][0D][0 3B][click 10 20]", true},
      {"", headless::kExitScriptExhausted, "", true},
      {"key Nope\n", headless::kExitScriptError, "", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string script_path = temp_path(("echo" + std::to_string(n++) + ".script").c_str());
    const std::string capture = script_path + ".png";
    std::remove(capture.c_str());
    // The temporary stream closes at the end of this statement, so the script is written out
    // before the program starts.
    std::ofstream(script_path) << c.script;
    const std::string log_path = script_path + ".log";
    std::remove(log_path.c_str());
    const std::string command = "env MORVA_BACKEND=headless MORVA_SCRIPT='" + script_path + "' MORVA_LOG='" + log_path +
                                "' MORVA_CAPTURE= " KEY_ECHO_PROGRAM " 2>/dev/null";
    std::string output;
    const int status = run_command(command, output);
    ASSERT_TRUE(WIFEXITED(status)) << c.script;
    EXPECT_EQ(WEXITSTATUS(status), c.code) << c.script;
    EXPECT_EQ(output, c.output) << c.script;
    EXPECT_EQ(std::ifstream(capture).good(), c.captured) << c.script;
    // The run log holds what the program printed.
    std::stringstream log;
    // An empty log sets the stream's fail bit here; the loop below then reads nothing and printed
    // stays empty, as the cases without output expect.
    log << std::ifstream(log_path).rdbuf();
    std::string printed;
    for (std::string line; std::getline(log, line);)
      if (line.rfind("console ", 0) == 0) printed += line.substr(8);
    EXPECT_EQ(printed, c.output) << c.script;
    std::remove(log_path.c_str());
    std::remove(capture.c_str());
    std::remove(script_path.c_str());
  }
}

// Without a display a run needs its script: else it ends at once with one line that says
// how to get a window or a headless run. A script, or a headless backend asked for by
// name (tests, fuzzers), runs as before.
TEST_F(HeadlessTest, RunWithoutDisplayNeedsAScript) {
  const std::string script_path = temp_path("no_display.script");
  std::ofstream(script_path) << "type a\n";
  struct Case {
    std::string settings;
    int code;
    bool message;
  };
  const Case cases[] = {
      {"", backend::kExitNoDisplay, true},
      {"MORVA_BACKEND=sdl", backend::kExitNoDisplay, true},
      {"MORVA_SCRIPT='" + script_path + "'", headless::kExitScriptExhausted, false},
      {"MORVA_BACKEND=sdl MORVA_SCRIPT='" + script_path + "'", headless::kExitScriptExhausted, false},
      {"MORVA_BACKEND=headless", headless::kExitScriptExhausted, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // The -u options drop inherited settings, so that each case decides alone. Standard error
    // joins the pipe before standard output goes to /dev/null; in the other order both would be
    // lost.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u MORVA_BACKEND -u MORVA_SCRIPT "
        "MORVA_CAPTURE= " +
        c.settings + " " KEY_ECHO_PROGRAM " 2>&1 >/dev/null";
    std::string errors;
    const int status = run_command(command, errors);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    if (c.message) {
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
      for (const char* word : {"needs a display", "DISPLAY", "MORVA_BACKEND=headless", "MORVA_SCRIPT"})
        EXPECT_NE(errors.find(word), std::string::npos) << word << " in " << errors;
    } else {
      EXPECT_EQ(errors.find("needs a display"), std::string::npos) << errors;
    }
  }
  std::remove(script_path.c_str());
  std::remove((script_path + ".png").c_str());
}

}  // namespace
