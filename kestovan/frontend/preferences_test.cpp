// The preferences file: round trip, the start-up question, files that are not valid,
// and a failed write that leaves the old file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "kestovan/frontend/test_support.h"
#include "platform/dos_drives.h"

namespace kestovan::testing {
namespace {

// Saves settings and reads them back, then gives read_preferences files built byte by byte and
// compares the program's settings with the file's or the defaults. file() makes the bytes, and
// read_with() scripts the answers before it runs the read, so each box the read shows needs its
// own key. The failing saves check that the old contents stay and the failure is reported.
class PreferencesTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    use_packaged_data_files();
    start_program({"/VGA"});
  }
  // A file of the given header length holding these values.
  static std::string file(std::size_t header, int size, int handicap, int level, const std::string& name1 = "ANN",
                          const std::string& name2 = "BOB") {
    // The header must be at least 1 byte long. The 1A is its last byte, the one the reader checks:
    // a length of 60 gives 59 letters and the 1A at index 59.
    std::string f(header - 1, 'h');
    f += '\x1A';
    std::string n1 = name1, n2 = name2;
    n1.resize(12, '\0');
    n2.resize(12, '\0');
    f += n1 + n2;
    // Low byte first; -1 becomes FF FF, which the reader takes back as -1.
    for (int v : {size, handicap, level}) {
      f += static_cast<char>(v & 0xFF);
      f += static_cast<char>(v >> 8);
    }
    // The length is given because the first byte is zero, where a plain C string would end.
    f += std::string("\x00\x01\x01\x01", 4);
    for (int s = 0; s < 32; s += 8) f += static_cast<char>((header >> s) & 0xFF);
    return f;
  }
  void read_with(const std::string& answers) {
    program->messages.clear();
    script("idle\n" + answers);
    program->read_preferences();
  }
  // The coordinates flag tells the defaults from a file made by file(): that writes 0 there, and
  // the default is 1.
  void expect_defaults() {
    EXPECT_EQ(program->board().board_size, 9);
    EXPECT_EQ(program->game().play_level, 0);
    EXPECT_STREQ(program->screen.player1_name, program->get_text(TEXT_PLAYER1_NAME));
    EXPECT_EQ(program->screen.show_coordinates, 1);
  }
};

TEST_F(PreferencesTest, WrittenFileReadsBack) {
  std::snprintf(program->screen.player1_name, 12, "ANNE");
  std::snprintf(program->screen.player2_name, 12, "BERT");
  program->board().board_size = 13;
  program->game().handicap = 4;
  program->game().play_level = 77;
  program->screen.show_coordinates = 0;
  program->shared_screen().sound_enabled = 0;
  program->shared_options().show_thinking = 1;
  program->shared_options().flash_computer_move = 1;
  program->save_preferences();
  EXPECT_TRUE(program->messages.empty());
  std::string f = read_file("KESTOVAN.INF");
  ASSERT_GE(f.size(), 38u);
  std::size_t header = static_cast<unsigned char>(f[f.size() - 4]) | (static_cast<unsigned char>(f[f.size() - 3]) << 8);
  // After the header come 24 bytes of names, 6 of numbers, 4 flags and the 4-byte length: 38.
  EXPECT_EQ(f.size(), header + 38);
  EXPECT_EQ(f.substr(0, 3), "\n\n\r");
  EXPECT_EQ(f[header - 1], '\x1A');
  // Replaces the saved values in memory, so that those checked below must come from the file.
  program->use_default_preferences();
  read_with("key Enter\n");  // the settings saved earlier: use them
  EXPECT_TRUE(shown(TEXT_USE_SAVED_PREFERENCES));
  EXPECT_STREQ(program->screen.player1_name, "ANNE");
  EXPECT_STREQ(program->screen.player2_name, "BERT");
  EXPECT_EQ(program->board().board_size, 13);
  EXPECT_EQ(program->game().handicap, 4);
  EXPECT_EQ(program->game().play_level, 77);
  EXPECT_EQ(program->screen.show_coordinates, 0);
  EXPECT_EQ(program->shared_screen().sound_enabled, 0);
  EXPECT_EQ(program->shared_options().show_thinking, 1);
  EXPECT_EQ(program->shared_options().flash_computer_move, 1);
}

TEST_F(PreferencesTest, FilesThatAreNotUsed) {
  struct Case {
    const char* why;
    std::string bytes;
    TextId text;  // the message shown
  };
  std::string good = file(60, 19, 2, 50);
  std::string not_1a = good;
  not_1a[59] = 'x';
  // Cut to 70 bytes, the file ends inside the first name's zero padding, so its last four bytes
  // give a length of 0, which counts as unreadable. The length FF FF 00 00 is 65535, beyond the
  // file's 98 bytes, and fails at the seek or the read.
  const Case cases[] = {
      {"truncated in the fields", good.substr(0, 70), TEXT_PREFERENCES_UNREADABLE},
      {"size 10", file(60, 10, 0, 5), TEXT_PREFERENCES_INVALID},
      {"handicap 12", file(60, 9, 12, 5), TEXT_PREFERENCES_INVALID},
      {"level 101", file(60, 9, 0, 101), TEXT_PREFERENCES_INVALID},
      {"handicap 10", file(60, 9, 10, 5), TEXT_PREFERENCES_INVALID},
      {"handicap -1", file(60, 9, -1, 5), TEXT_PREFERENCES_INVALID},
      {"level -1", file(60, 9, 0, -1), TEXT_PREFERENCES_INVALID},
      {"header without 1A", not_1a, TEXT_PREFERENCES_INVALID},
      {"a length beyond the file", good.substr(0, good.size() - 4) + std::string("\xff\xff\x00\x00", 4),
       TEXT_PREFERENCES_UNREADABLE},
  };
  for (const Case& c : cases) {
    write_file("Kestovan.INF", c.bytes);
    // Neither the default level nor that of a file in the table, so a 0 afterwards shows that the
    // defaults were put in.
    program->game().play_level = 33;
    // The first Enter accepts the saved preferences, the second closes the message about the file.
    read_with("key Enter\nidle\nkey Enter\n");
    EXPECT_TRUE(shown(c.text)) << c.why;
    expect_defaults();
  }
  // A 60-byte header is found through the length at the end.
  write_file("Kestovan.INF", good);
  read_with("key Enter\n");
  EXPECT_EQ(program->board().board_size, 19);
  EXPECT_EQ(program->game().play_level, 50);
  EXPECT_STREQ(program->screen.player2_name, "BOB");
  // The largest values are used, and the game starts from them as at start-up.
  write_file("Kestovan.INF", file(60, 19, 9, 100));
  read_with("key Enter\n");
  ASSERT_EQ(program->game().play_level, 100);
  ASSERT_EQ(program->game().handicap, 9);
  program->set_search_budget();
  program->reset_board_for_size(1);
  program->draw_game_screen();
  program->place_handicap_stones();
  EXPECT_EQ(program->board().last_move(), 9);
  EXPECT_EQ(program->board().board[point(10, 10)], go::BLACK);
  // Button 1 of the question: the defaults, although the file is good.
  read_with("key Tab\nkey Enter\n");
  // The read before left size 19 and level 100, so the 9 and 0 found here are the defaults.
  expect_defaults();
  // A name without its terminating zero is cut to 11 characters.
  write_file("Kestovan.INF", file(20, 9, 0, 1, "ABCDEFGHIJKLMN"));
  read_with("key Enter\n");
  // file() cuts the 14 letters to 12, which leaves no zero, and the reader puts one in the twelfth
  // byte.
  EXPECT_STREQ(program->screen.player1_name, "ABCDEFGHIJK");
}

TEST_F(PreferencesTest, NoFileMeansDefaultsWithoutAQuestion) {
  // No key is scripted: when the file does not open, the reader takes the defaults before it
  // reaches its question.
  program->read_preferences();
  EXPECT_TRUE(program->messages.empty());
  expect_defaults();
}

TEST_F(PreferencesTest, FailedWriteKeepsTheOldFile) {
  write_file("Kestovan.INF", "old settings");
  // The fault is set on the temporary file, since the save writes there and replaces the old file
  // only after a good write.
  dos::inject_fault(dos::Fault::Write, "KESTOVAN.$$P");
  script("idle\nkey Enter\n");
  program->save_preferences();
  dos::clear_faults();
  EXPECT_TRUE(shown(TEXT_PREFERENCES_NOT_SAVED));
  EXPECT_EQ(read_file("Kestovan.INF"), "old settings");
  EXPECT_EQ(program->display.critical_error_flag, 0);
  EXPECT_EQ(program->ui.menu_bar_enabled, 1);
}

// A read-only file or a directory of that name is not replaced: the failure message,
// and no scratch file.
TEST_F(PreferencesTest, NoSaveOverWhatCannotBeCreated) {
  for (const bool directory : {false, true}) {
    SCOPED_TRACE(directory ? "directory" : "read-only file");
    // Clears away the read-only file of the first round, so that the second can make a directory
    // of that name.
    std::filesystem::remove_all("Kestovan.INF");
    if (directory) {
      std::filesystem::create_directory("Kestovan.INF");
      write_file("Kestovan.INF/IN.TXT", "inside");
    } else {
      write_file("Kestovan.INF", "old settings");
      ::chmod("Kestovan.INF", 0444);
    }
    program->messages.clear();
    script("idle\nkey Enter\n");
    program->save_preferences();
    EXPECT_TRUE(shown(TEXT_PREFERENCES_NOT_SAVED));
    EXPECT_EQ(read_file(directory ? "Kestovan.INF/IN.TXT" : "Kestovan.INF"), directory ? "inside" : "old settings");
    EXPECT_FALSE(std::filesystem::exists("KESTOVAN.$$P"));
  }
}

}  // namespace
}  // namespace kestovan::testing
