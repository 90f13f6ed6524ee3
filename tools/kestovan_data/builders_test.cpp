// Runs the three data-file builders on small sources and checks the bytes they
// write, and that they refuse sources the program could not use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class Builders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestovan_builders_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string source(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Runs a builder with its arguments; its exit status, and stderr kept quiet.
  int run(const char* program, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string output() {
    std::ifstream in(dir_ / "out.bin", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::string out_path() const { return (dir_ / "out.bin").string(); }

  fs::path dir_;
};

TEST_F(Builders, StringsFileChainsOneBlockPerSource) {
  const std::string one = source("a.txt", "# first\n0 \"a\"\n1 \"bc\"\n");
  const std::string two = source("b.txt", "2 \"\xc3\xa7\"\n");
  ASSERT_EQ(run(MAKE_STRINGS, {"3", out_path(), one, two}), 0);
  // Block 0: next at 15, N = 3, offsets 0, 2, 5 of "a", "bc", "". Block 1 ends the
  // file: "", "", and the c cedilla as byte 87h.
  const std::string expected(
      "\x0f\x00\x03\x00\x00\x02\x00\x05\x00"
      "a\0bc\0\0"
      "\x1c\x00\x03\x00\x00\x01\x00\x02\x00"
      "\0\0\x87\0",
      28);
  EXPECT_EQ(output(), expected);
}

TEST_F(Builders, StringsSourcesWithFaultsAreRefused) {
  const char* const bad[] = {
      "3 \"out of range\"\n",  // number past the count
      "1 \"a\"\n1 \"b\"\n",    // given twice
      "0 \"\xe2\x82\xac\"\n",  // euro sign: no CP437 byte
      "0 \"open\n",            // no closing quote
      "0 \"a\" extra\n",       // something after the text
      "x \"a\"\n",             // no number
  };
  for (const char* text : bad) {
    EXPECT_EQ(run(MAKE_STRINGS, {"3", out_path(), source("bad.txt", text)}), 1) << text;
  }
  EXPECT_EQ(run(MAKE_STRINGS, {"0", out_path(), source("ok.txt", "")}), 2);
}

TEST_F(Builders, MenuFileHoldsHeadersAndItemsOfEachSection) {
  const std::string src = source("m.txt",
                                 "language One\nmenu \"Ab\"\n  item 7 \"Quit\" checked\n  separator 4 \"--\"\n"
                                 "language Two\nmenu \"C\"\n");
  ASSERT_EQ(run(MAKE_MENUS, {out_path(), src}), 0);
  const std::string out = output();
  ASSERT_EQ(out.size(), 2u + 3 * 24 + 2 + 24);
  EXPECT_EQ(out.substr(0, 2), std::string("\x4a\x00", 2));  // next section at 74
  EXPECT_EQ(out.substr(2, 3), std::string("Ab\0", 3));
  EXPECT_EQ(out.substr(23, 3), std::string("\x01\x02\x00", 3));  // 1 menu, 2 items
  EXPECT_EQ(out.substr(26, 5), std::string("Quit\0", 5));
  EXPECT_EQ(out.substr(47, 3), std::string("\x04\x07\x00", 3));  // checked, id 7
  EXPECT_EQ(out.substr(71, 3), std::string("\x01\x04\x00", 3));  // separator, id 4
  EXPECT_EQ(out.substr(74, 2), std::string("\x64\x00", 2));      // last link: the length
}

TEST_F(Builders, MenuSourcesBeyondTheLimitsAreRefused) {
  std::string fourteen = "language L\nmenu \"M\"\n";
  for (int i = 1; i <= 14; ++i) fourteen += "item " + std::to_string(i) + " \"x\"\n";
  std::string seven = "language L\n";
  for (int i = 0; i < 7; ++i) seven += "menu \"M\"\n";
  const std::string bad[] = {
      fourteen,
      seven,
      "language L\nmenu \"123456789012345678901\"\n",   // 21 characters
      "menu \"M\"\n",                                   // no language
      "language L\nitem 1 \"x\"\n",                     // item before a menu
      "language L\nmenu \"M\"\nitem 1 \"x\" ticked\n",  // unknown mark
      "language L\nmenu \"M\"\nitem 256 \"x\"\n",       // id past 8 bits
      "language L\n",                                   // a section without menus
  };
  for (const std::string& text : bad) {
    EXPECT_EQ(run(MAKE_MENUS, {out_path(), source("bad.txt", text)}), 1) << text;
  }
}

TEST_F(Builders, PictureRowsArePackedMostSignificantBitFirst) {
  const std::string src = source("p.txt", "; comment\n#.......########\n.......#........\n");
  ASSERT_EQ(run(MAKE_PICTURE, {out_path(), src}), 0);
  // Width 16 and height 2 stored as 15 and 1, then two bytes a row.
  EXPECT_EQ(output(), std::string("\x0f\x00\x01\x00\x80\xff\x01\x00", 8));
}

TEST_F(Builders, PicturesOfOtherWidthsOrUnevenRowsAreRefused) {
  const char* const bad[] = {
      "#########\n",            // width 9
      "########\n#######.#\n",  // rows of two widths
      "####oooo\n",             // other characters
      "; only a comment\n",     // no rows
  };
  for (const char* text : bad) {
    EXPECT_EQ(run(MAKE_PICTURE, {out_path(), source("bad.txt", text)}), 1) << text;
  }
}

}  // namespace
