// Picture files, the saved screen area and the way out of the program.
#include <gtest/gtest.h>

#include <cstring>

#include "kestovan/frontend/test_support.h"
#include "platform/capture.h"
#include "platform/console.h"
#include "platform/dos_drives.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/runtime.h"

namespace kestovan::testing {
namespace {

// Runs the display code headless and judges it by returned images, heap use, composed pixels and
// console text. SetUp writes the data files but leaves start_program to each test, which can then
// choose its adapter. An exit of the program shows up as a thrown platform::ProcessExit.
class DisplayTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    write_data_files();
  }
};

TEST_F(DisplayTest, PicturesBecomeFourPlanesOnColourDisplays) {
  struct Case {
    const char* display;
    int width, height, planes;
  };
  // Widths 10 and 9 round up to 2 bytes a row with bits to spare; 16 fills 2 bytes exactly.
  for (const Case& c :
       {Case{"/VGA", 10, 3, 4}, Case{"/CGA", 10, 3, 1}, Case{"/VGA", 9, 2, 4}, Case{"/VGA", 16, 5, 4}}) {
    SCOPED_TRACE(std::string(c.display) + " " + std::to_string(c.width));
    // A new program and reset graphics for each case, so that nothing of the previous adapter
    // carries over.
    program = std::make_unique<TestProgram>();
    bgi::reset_graphics();
    start_program({c.display});
    std::string file = build_icon_file(c.width, c.height);
    write_file("PICTURE.ICN", file);
    std::int16_t w = 0, h = 0;
    // Lower case on purpose: DOS file names ignore case.
    std::uint8_t* image = program->load_icon_image("picture.icn", &w, &h);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(w, c.width - 1);
    EXPECT_EQ(h, c.height - 1);
    int row = (c.width + 7) / 8;
    // Each row's bytes repeated once per plane: the graphics library's own layout.
    EXPECT_EQ(bgi::imagesize(0, 0, c.width - 1, c.height - 1),
              4UL + static_cast<unsigned long>(row * c.planes * c.height));
    for (int y = 0; y < c.height; ++y) {
      for (int p = 0; p < c.planes; ++p) {
        // With 2-byte rows and 4 planes, row 1 of plane 2 lies at 4 + (4 + 2) * 2 = 16 in the
        // image and at 4 + 2 = 6 in the file.
        EXPECT_EQ(
            std::memcmp(image + 4 + (y * c.planes + p) * row, file.data() + 4 + y * row, static_cast<std::size_t>(row)),
            0);
      }
    }
    farfree(image);
  }
}

TEST_F(DisplayTest, BrokenOrMissingPicturesGiveNone) {
  start_program({"/VGA"});
  std::string file = build_icon_file(40, 10);
  write_file("SHORT.ICN", file.substr(0, file.size() - 1));  // the header promises more
  std::int16_t w = 0, h = 0;
  EXPECT_EQ(program->load_icon_image("SHORT.ICN", &w, &h), nullptr);
  // Counted after the short file, so that the difference belongs to the missing one alone.
  int bells = this->bells();
  answer_boxes(1);
  EXPECT_EQ(program->load_icon_image("NONE.ICN", &w, &h), nullptr);
  EXPECT_EQ(this->bells(), bells + 1);  // the missing-picture message
  // The failing path must put the arrow pointer back too.
  EXPECT_EQ(program->pointer.wait_pointer_shown, 0);
}

TEST_F(DisplayTest, DiskErrorsFailTheCallAndSetTheFlag) {
  start_program({"/VGA"});
  write_file("PICTURE.ICN", build_icon_file(16, 4));
  dos::inject_fault(dos::Fault::Read, "PICTURE.ICN");
  std::int16_t w = 0, h = 0;
  EXPECT_EQ(program->load_icon_image("PICTURE.ICN", &w, &h), nullptr);
  EXPECT_EQ(program->display.critical_error_flag, 1);
  // Faults belong to the dos layer and not to the program object, so they are removed by hand.
  dos::clear_faults();
}

TEST_F(DisplayTest, BreakKeysDoNothing) {
  start_program({"/VGA"});
  headless::push_break(true);
  headless::push_break(false);
  for (int i = 0; i < 20; ++i) program->is_key_waiting();  // no exit
  SUCCEED();
}

TEST_F(DisplayTest, SavedAreaComesBackAndASecondSaveReplacesTheFirst) {
  start_program({"/VGA"});
  std::vector<std::uint8_t> before = capture::compose(false).pixels;
  unsigned long in_use = farheap::in_use();
  program->save_screen_rect(10, 10, 200, 100);
  program->save_screen_rect(20, 20, 100, 60);
  // One image more than at the start: the first save's block has been freed.
  EXPECT_EQ(farheap::in_use(), in_use + bgi::imagesize(20, 20, 100, 60));
  bgi::setfillstyle(bgi::SOLID_FILL, 4);
  // Covers the whole saved area, so equal pixels later can only come from the restore.
  bgi::bar(0, 0, 300, 200);
  program->restore_screen_rect(20, 20);
  EXPECT_EQ(farheap::in_use(), in_use);
  std::vector<std::uint8_t> after = capture::compose(false).pixels;
  int width = program->display.max_x + 1;
  // Both corners belong to the area, hence the inclusive bounds.
  for (int y = 20; y <= 60; ++y) {
    for (int x = 20; x <= 100; ++x) {
      ASSERT_EQ(after[static_cast<std::size_t>(y * width + x)], before[static_cast<std::size_t>(y * width + x)]);
    }
  }
  program->restore_screen_rect(20, 20);  // nothing kept: nothing happens
}

TEST_F(DisplayTest, ExitPrintsTheOutOfMemoryTextOnlyForItsCode) {
  start_program({"/VGA"});
  console::reset();
  try {
    program->exit_program(EXIT_OUT_OF_MEMORY);
    FAIL();
  } catch (const platform::ProcessExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_NE(console::transcript().find("EN console 30"), std::string::npos);
  program = std::make_unique<TestProgram>();
  bgi::reset_graphics();
  start_program({"/VGA"});
  // Drops what the start printed, so that the transcript holds the exit's output alone.
  console::reset();
  try {
    program->exit_program(0);
    FAIL();
  } catch (const platform::ProcessExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(console::transcript(), "");
}

}  // namespace
}  // namespace kestovan::testing
