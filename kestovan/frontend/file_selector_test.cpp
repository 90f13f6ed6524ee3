// The file selector in a directory of its own: the listing, typing into the name
// field and the path line, clicks, double clicks, scrolling and a disk error.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "kestovan/frontend/test_support.h"
#include "platform/dos_drives.h"
#include "platform/mouse.h"

namespace kestovan::testing {
namespace {

class FileSelectorTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    use_packaged_data_files();
    start_program({"/VGA"});
    std::filesystem::create_directories("SAVES/SUB");
    std::filesystem::create_directories("SAVES/ZED");
    for (const char* name : {"SAVES/GAME.19", "SAVES/ALPHA.19", "SAVES/B.9", "SAVES/RO.19"}) write_file(name, "x");
    ::chmod("SAVES/RO.19", 0444);
  }
  // Runs the selector on the scripted input; answers its result.
  std::string run(const std::string& input, const char* start = "C:\\SAVES\\*.19") {
    std::snprintf(path, sizeof path, "%s", start);
    script("idle\n" + input);
    return program->select_file(TEXT_LOAD_GAME_TITLE, path);
  }
  // A pixel of the selector relative to its left and top edges.
  std::string at(int dx, int dy) {
    int left = program->display.max_x / 2 - 190, top = program->display.max_y / 2 - 75;
    return std::to_string(left + dx) + " " + std::to_string(top + dy);
  }
  std::string row(int k) { return at(60, 68 + 8 * k + 4); }
  char path[96] = {};
};

TEST_F(FileSelectorTest, ListsDirectoriesThenFilesAndHidesOthers) {
  std::snprintf(program->ui.file_dir, sizeof program->ui.file_dir, "C:\\SAVES\\");
  std::snprintf(program->ui.file_mask, sizeof program->ui.file_mask, "*.19");
  ASSERT_EQ(program->read_file_list(), 1);
  std::vector<std::string> texts;
  for (int i = 0; i < program->ui.entry_count; ++i) texts.emplace_back(program->ui.file_list[i].text);
  // The read-only file and the file of another mask are not listed.
  EXPECT_EQ(texts, (std::vector<std::string>{"(..          )", "(SUB         )", "(ZED         )", "ALPHA   .19 ",
                                             "GAME    .19 "}));
  EXPECT_EQ(program->ui.scroll_step, 0);
  EXPECT_EQ(program->ui.thumb_height, 61);
}

TEST_F(FileSelectorTest, TypedNames) {
  struct Case {
    const char* input;
    const char* result;
  };
  const Case cases[] = {
      {"type game\nkey Enter\n", "C:\\SAVES\\GAME.19"},
      {"type abcdefgh\nkey Backspace\ntype x\nkey Enter\n", "C:\\SAVES\\ABCDEFGX.19"},  // dot by itself
      {"type abcdefghij\nkey Enter\n", "C:\\SAVES\\ABCDEFGH.IJ"},
      {"type abc.5\nkey Enter\n", "C:\\SAVES\\ABC.5"},
      {"type a|[b]*?\"c\nkey Enter\n", "C:\\SAVES\\ABC.19"},  // no DOS name holds these
      {"key Left\ntype d\nkey Enter\n", "C:\\SAVES\\D.19"},   // an arrow types nothing
      {"key Enter\n", ".19"},
      {"type game\nkey Esc\n", "\x1B.19"},
  };
  const std::vector<std::uint8_t> before = screen_pixels();
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.input), c.result) << c.input;
    EXPECT_EQ(pixels_changed(before), 0) << c.input;
  }
  EXPECT_STREQ(path, "C:\\SAVES\\*.19");  // the caller's path, normalised
}

TEST_F(FileSelectorTest, PathLineEditsTheDirectoryAndMask) {
  // Tab to the path line, take the mask's "19" off, type "9", Enter lists *.9.
  EXPECT_EQ(run("key Tab\nkey Backspace\nkey Backspace\ntype 9|\nkey Enter\nidle\n"
                "click " +
                row(3) + "\nidle\nclick " + row(3) + "\n"),
            "C:\\SAVES\\B.9");
  // A directory typed on the path line.
  EXPECT_EQ(run("key Tab\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntype SUB\\*.19\n"
                "key Enter\nidle\ntype x\nkey Enter\n"),
            "C:\\SAVES\\SUB\\X.19");
}

TEST_F(FileSelectorTest, ClicksOnEntriesAndTheParentBox) {
  // Rows: 0 "..", 1 SUB, 2 ZED, 3 ALPHA, 4 GAME.
  EXPECT_EQ(run("click " + row(4) + "\nidle\nclick " + row(4) + "\n"), "C:\\SAVES\\GAME.19");
  // Two clicks more than 13 ticks apart only choose the name.
  EXPECT_EQ(run("click " + row(3) + "\nidle\nwait 20\nclick " + row(4) + "\nidle\nwait 20\nkey Enter\n"),
            "C:\\SAVES\\GAME.19");
  EXPECT_EQ(run("click " + row(1) + "\nidle\ntype n\nkey Enter\n"), "C:\\SAVES\\SUB\\N.19");
  EXPECT_EQ(run("click " + row(0) + "\nidle\ntype n\nkey Enter\n"), "C:\\N.19");
  // A click a few pixels above the first row is taken for it.
  EXPECT_EQ(run("click " + at(60, 64) + "\nidle\ntype n\nkey Enter\n"), "C:\\N.19");
  // The parent box at the root stays at the root.
  EXPECT_EQ(run("click " + at(28, 150 - 91) + "\nidle\ntype n\nkey Enter\n", "C:\\*.19"), "C:\\N.19");
  // OK and Cancel buttons.
  int mx = 190 + 100;
  EXPECT_EQ(run("type q\nidle\nclick " + at(mx, 75 + 32) + "\n"), "C:\\SAVES\\Q.19");
  EXPECT_EQ(run("type q\nidle\nclick " + at(mx, 75 + 47) + "\n"), "\x1B.19");
}

TEST_F(FileSelectorTest, ScrollBar) {
  std::filesystem::create_directories("MANY");
  // 29 files and ".." make 30 entries.
  for (int i = 0; i < 29; ++i) write_file("MANY/F" + std::to_string(10 + i) + ".19", "x");
  const std::string below_thumb = "click " + at(154, 150 - 30) + "\nidle\n";
  const int offsets[] = {16, 33, 45, 45};  // first entry 8, 16, 22, 22
  for (int clicks = 1; clicks <= 4; ++clicks) {
    std::string input;
    for (int k = 0; k < clicks; ++k) input += below_thumb;
    run(input + "key Esc\n", "C:\\MANY\\*.19");
    EXPECT_EQ(program->ui.thumb_height, 16);
    EXPECT_EQ(program->ui.thumb_offset, offsets[clicks - 1]) << clicks;
  }
  // From the last page a double click on the bottom row picks F39.
  EXPECT_EQ(run(below_thumb + below_thumb + below_thumb + "click " + row(7) + "\nidle\nclick " + row(7) + "\n",
                "C:\\MANY\\*.19"),
            "C:\\MANY\\F38.19");
  // Nine entries: one click on the down arrow puts the thumb at the bottom.
  std::filesystem::create_directories("NINE");
  for (int i = 0; i < 8; ++i) write_file("NINE/N" + std::to_string(i) + ".19", "x");
  run("click " + at(154, 150 - 19) + "\nidle\nkey Esc\n", "C:\\NINE\\*.19");  // 8 files and ".."
  EXPECT_EQ(program->ui.thumb_offset, 61 - 496 / 9);
}

TEST_F(FileSelectorTest, DiskErrorShowsItsTextAndCancels) {
  dos::configure("A=" + directory + "/SAVES,insert=0");
  EXPECT_EQ(run("idle\nkey Enter\n", "A:\\*.19")[0], '\x1B');
  EXPECT_TRUE(shown(TEXT_DISK_ERROR));
  EXPECT_EQ(program->display.critical_error_flag, 0);
}

TEST_F(FileSelectorTest, KeyboardPointerTypesAndClicksWithIns) {
  setenv("MORVA_MOUSE", "0", 1);
  mouse::reset_state();
  program = std::make_unique<TestProgram>();
  start_program({"/VGA"});
  unsetenv("MORVA_MOUSE");
  ASSERT_EQ(program->pointer.has_mouse_driver, 0);
  EXPECT_EQ(run("type game\nkey Up\nkey Enter\n"), "C:\\SAVES\\GAME.19");
  // The pointer moves in steps of 8 inside the selector; Ins twice on a row.
  int left = program->display.max_x / 2 - 190, top = program->display.max_y / 2 - 75;
  program->set_pointer_limits(0, 0, program->display.max_x, program->display.max_y);
  program->set_pointer_position(static_cast<std::int16_t>(left + 60), static_cast<std::int16_t>(top + 68 + 32 + 4));
  std::snprintf(path, sizeof path, "C:\\SAVES\\*.19");
  script("idle\nkey Ins\nidle\nkey Ins\n");
  EXPECT_EQ(program->select_file(TEXT_LOAD_GAME_TITLE, path), "C:\\SAVES\\GAME.19");
}

}  // namespace
}  // namespace kestovan::testing
