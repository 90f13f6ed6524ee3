/*
 * Checks the graphics library from the caller's side: a test starts a mode through initgraph,
 * draws with the public calls, then reads pixels back through getpixel or the framebuffer view and
 * compares them with text pictures, bytes or numbers. The fixture maps a private temporary
 * directory to DOS drive D: and fills it with generated driver files, because initgraph looks its
 * driver up there. The library keeps colour, fill, line, write mode and page settings between
 * calls, so the order of calls inside a test matters. Starting a mode comes first, and loops over
 * cases either start the mode again or clear the screen before drawing.
 */
#include "platform/graphics.h"
#include "platform/dos_drives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/farheap.h"
#include "platform/framebuffer.h"

namespace {

namespace fs = std::filesystem;
using namespace bgi;

// Shared ground for the tests: SetUp and TearDown put process-wide state back, and the static
// helpers turn screen contents into values that can be compared.
class Graphics : public ::testing::Test {
 protected:
  void SetUp() override {
    // A value inherited from the shell would change what detection answers; the tests without
    // their own setting count on the default adapter.
    unsetenv("MORVA_ADAPTER");
    reset_graphics();
    farheap::reset();
    // InitgraphFailures loads VGAMED under a budget of 0 after failing under 100000, so 0 stands
    // for no limit here.
    farheap::set_budget(0);
    // The process id and the test name keep test processes that run side by side out of each
    // other's directories.
    dir_ = fs::temp_directory_path() / ("graphics_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // The directory has to exist before write_file runs, since an ofstream does not create missing
    // directories.
    fs::create_directories(dir_);
    // The drivers are looked up through DOS: drive D: is the test's directory.
    dos::reset();
    // Comes after dos::reset, which would drop the mapping again.
    dos::configure("D=" + dir_.string());
    for (const char* name : {"EGAVGA.BGI", "CGA.BGI", "HERC.BGI", "ATT.BGI", "PC3270.BGI"})
      write_file(name, driver_file_contents(name));
  }
  // The environment variable and the library state belong to the process, so whatever a test
  // leaves behind would reach the next one in the same run.
  void TearDown() override {
    reset_graphics();
    farheap::reset();
    unsetenv("MORVA_ADAPTER");
    dos::reset();
    fs::remove_all(dir_);
  }

  // Replaces a file that already exists, which lets a test swap a good driver file for a bad one.
  // Binary mode keeps the bytes exactly as given.
  void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  // initgraph on our driver directory; answers graphresult.
  int start(int driver, int mode) {
    // initgraph writes through pointers to this function's own copies, so a detected driver or
    // mode does not reach the caller. Tests that need those values call initgraph themselves.
    initgraph(&driver, &mode, "D:\\");
    return graphresult();
  }
  // ASSERT_EQ needs a function returning void, which this is; on failure it leaves this helper,
  // not the test that called it.
  void start_vga() { ASSERT_EQ(start(VGA, VGAMED), grOk); }

  // The region as text: one character per pixel, '.' for 0, else a hex digit.
  static std::string picture(int l, int t, int r, int b) {
    // Both corners are included, so picture(0, 0, 9, 8) gives nine lines of ten characters. The
    // digit string has 16 entries, enough for colours 0 to 15.
    std::string s;
    for (int y = t; y <= b; ++y) {
      for (int x = l; x <= r; ++x) s += getpixel(x, y) ? "0123456789ABCDEF"[getpixel(x, y)] : '.';
      s += '\n';
    }
    return s;
  }
  // Copies the page on show, not the active one, so that it can be compared after more drawing.
  // The view holds one byte per pixel and its rows follow each other without padding, hence width
  // * height bytes.
  static std::vector<uint8_t> page() {
    framebuffer::View v = framebuffer::visual();
    return std::vector<uint8_t>(v.pixels, v.pixels + v.width * v.height);
  }
  struct Box {
    // The starting corners are inside out and far beyond any screen, so the first lit pixel sets
    // all four. If none is lit, x1 stays below x0 and empty() answers true.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
    bool empty() const { return x1 < x0; }
  };
  // The right and bottom limits are cut to the screen, so the defaults scan all of it. The left
  // and top limits are used as given and should lie on the screen.
  static Box lit_box(int l = 0, int t = 0, int r = 1 << 20, int bottom = 1 << 20) {
    Box b;
    for (int y = t; y <= std::min(bottom, getmaxy()); ++y)
      for (int x = l; x <= std::min(r, getmaxx()); ++x)
        if (getpixel(x, y)) {
          b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
          b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        }
    return b;
  }
  // Paints a busy, uneven background so that XOR and masks show.
  static void busy_background() {
    // With 16 colours the top row runs 0, 7, 14, 5 and the left column 0, 3, 6, 9. Neighbours
    // differ, so a drawing that is off by one pixel changes the page.
    for (int y = 0; y <= getmaxy(); ++y)
      for (int x = 0; x <= getmaxx(); ++x) putpixel(x, y, (x * 7 + y * 3) % (getmaxcolor() + 1));
  }

  // The host directory behind drive D:, made in SetUp and removed in TearDown.
  fs::path dir_;
};

// ---- start-up ----

TEST_F(Graphics, ModesHaveTheirSizesColoursAndPages) {
  // The maxima are the last valid coordinates, one less than the size: 639 by 349 is a 640 x 350
  // mode. EGAMONO appears with mode 0 as well, which must give the same screen as EGAMONOHI.
  struct Case {
    int driver, mode, maxx, maxy, maxcolor, pages;
    // clang-format off
  } cases[] = {
      {CGA, CGAHI, 639, 199, 1, 1},        {MCGA, MCGAHI, 639, 479, 1, 1},
      {EGA, EGAHI, 639, 349, 15, 2},       {EGA64, EGA64LO, 639, 199, 15, 1},
      {EGA64, EGA64HI, 639, 349, 3, 1},    {EGAMONO, 0, 639, 349, 1, 1},
      {EGAMONO, EGAMONOHI, 639, 349, 1, 1}, {HERCMONO, HERCMONOHI, 719, 347, 1, 2},
      {ATT400, ATT400HI, 639, 399, 1, 1},  {VGA, VGAMED, 639, 349, 15, 2},
      {PC3270, PC3270HI, 719, 349, 1, 1},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "driver " << c.driver << " mode " << c.mode);
    ASSERT_EQ(start(c.driver, c.mode), grOk);
    EXPECT_EQ(getmaxx(), c.maxx);
    EXPECT_EQ(getmaxy(), c.maxy);
    EXPECT_EQ(getmaxcolor(), c.maxcolor);
    // A page exists only where the mode has it: drawing on page 1 leaves page 0 alone.
    setactivepage(1);
    putpixel(0, 0, 1);
    setactivepage(0);
    // In a mode with one page the switch to page 1 must have no effect, so the pixel lands on page
    // 0 and reads 1. With two pages it stays on page 1 and page 0 still reads 0.
    EXPECT_EQ(getpixel(0, 0), c.pages == 2 ? 0u : 1u);
    closegraph();
  }
}

// Covers the unset variable, which means VGA, and a lower-case name, which must work like the
// upper-case ones. NONE must give an error code in place of a driver.
TEST_F(Graphics, DetectionAnswersTheAdapterOfTheEnvironment) {
  struct Case {
    const char* adapter;
    int driver, mode;
    // clang-format off
  } cases[] = {{nullptr, VGA, VGAHI},         {"vga", VGA, VGAHI},          {"EGA", EGA, EGAHI},
               {"EGA64", EGA64, EGA64HI},     {"EGAMONO", EGAMONO, EGAMONOHI}, {"HERC", HERCMONO, 0},
               {"CGA", CGA, CGAHI},           {"MCGA", MCGA, MCGAHI},       {"ATT400", ATT400, ATT400HI},
               {"PC3270", PC3270, PC3270HI}, {"NONE", grNotDetected, -99}};
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter ? c.adapter : "(default)");
    if (c.adapter)
      setenv("MORVA_ADAPTER", c.adapter, 1);
    else
      unsetenv("MORVA_ADAPTER");
    // Neither value is a valid answer. The NONE case expects mode to come back as -99, so
    // detectgraph must leave it alone when it finds no adapter.
    int driver = -1, mode = -99;
    detectgraph(&driver, &mode);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(mode, c.mode);
    // Error codes are negative and drivers are not, so the sign of the expected driver tells which
    // result is due.
    EXPECT_EQ(graphresult(), c.driver < 0 ? grNotDetected : grOk);
  }
}

TEST_F(Graphics, InitgraphFailures) {
  // No adapter: every driver fails with grNotDetected.
  setenv("MORVA_ADAPTER", "NONE", 1);
  for (int driver : {DETECT, CGA, EGA, HERCMONO, VGA}) EXPECT_EQ(start(driver, 0), grNotDetected);
  unsetenv("MORVA_ADAPTER");

  // Missing, foreign and renamed-in-case driver files.
  fs::remove(dir_ / "HERC.BGI");
  EXPECT_EQ(start(HERCMONO, 0), grFileNotFound);
  write_file("herc.bgi", driver_file_contents("HERC.BGI"));
  EXPECT_EQ(start(HERCMONO, 0), grOk) << "DOS names match in any case";
  // The file exists but its bytes do not form a driver, so the answer must be grInvalidDriver and
  // not grFileNotFound.
  write_file("CGA.BGI", "MZ not ours");
  EXPECT_EQ(start(CGA, CGAHI), grInvalidDriver);
  write_file("ATT.BGI", driver_file_contents("CGA.BGI"));
  EXPECT_EQ(start(ATT400, ATT400HI), grInvalidDriver) << "a driver file names its driver";
  // VGA is a known driver with no mode 7, while 42 is no driver at all; the two mistakes have
  // separate codes.
  EXPECT_EQ(start(VGA, 7), grInvalidMode);
  EXPECT_EQ(start(42, 0), grInvalidDriver);

  // Over the far-heap budget: grNoLoadMem, nothing kept; closegraph gives it back.
  farheap::set_budget(100000);
  EXPECT_EQ(start(VGA, VGAMED), grNoLoadMem);
  // A start that fails for lack of memory must hand back whatever it charged, or repeated attempts
  // would use up the budget.
  EXPECT_EQ(farheap::in_use(), 0u);
  farheap::set_budget(0);
  EXPECT_EQ(start(VGA, VGAMED), grOk);
  EXPECT_GT(farheap::in_use(), 0u);
  closegraph();
  EXPECT_EQ(farheap::in_use(), 0u);
  EXPECT_FALSE(framebuffer::visual().graphics_on);
}

// Uses the driver files lying beside the test binary instead of the generated ones. /proc/self/exe
// leads to that directory whatever the working directory is, so this test needs Linux.
TEST_F(Graphics, ShippedDriverFilesStartTheirDrivers) {
  const fs::path beside = fs::read_symlink("/proc/self/exe").parent_path();
  dos::reset();
  dos::configure("E=" + beside.string());
  for (int driver : {CGA, MCGA, EGA, EGA64, EGAMONO, HERCMONO, ATT400, VGA, PC3270}) {
    // initgraph may write to both variables, so it gets a copy of the driver and the message below
    // can still name the one asked for. Mode 0 serves for all of these drivers but CGA, which is
    // started in CGAHI.
    int d = driver, mode = driver == CGA ? CGAHI : 0;
    initgraph(&d, &mode, "E:\\");
    EXPECT_EQ(graphresult(), grOk) << driver_file_name(driver);
  }
}

TEST_F(Graphics, DetectedDriverStartsThroughDetect) {
  setenv("MORVA_ADAPTER", "EGA64", 1);
  // DETECT asks the library to choose. The mode given here is ignored and replaced, which the
  // checks on driver and mode show.
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "D:\\");
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_EQ(driver, EGA64);
  EXPECT_EQ(mode, EGA64HI);
  EXPECT_EQ(getmaxcolor(), 3);
}

// The expected value is 10000 * 4 * height / (3 * width), rounded to the nearest whole number.
// VGAMED gives 10000 * 4 * 350 / 1920 = 7291.67, hence 7292; a 640 x 480 screen has square pixels
// and gives 10000.
TEST_F(Graphics, AspectRatioAssumesAFourByThreeScreen) {
  struct Case {
    int driver, mode, xasp;
  } cases[] = {{VGA, VGAMED, 7292},   {CGA, CGAHI, 4167},       {HERCMONO, 0, 6444},
               {MCGA, MCGAHI, 10000}, {ATT400, ATT400HI, 8333}, {PC3270, 0, 6481}};
  for (const Case& c : cases) {
    ASSERT_EQ(start(c.driver, c.mode), grOk);
    int xasp = 0, yasp = 0;
    getaspectratio(&xasp, &yasp);
    EXPECT_EQ(yasp, 10000);
    EXPECT_EQ(xasp, c.xasp) << "driver " << c.driver;
  }
}

// ---- colours ----

TEST_F(Graphics, ColoursAreMaskedToTheModesBits) {
  // The colour is cut to the bits of the mode: 0x3E is 14 with four bits, 2 with two bits and 0
  // with one.
  struct Case {
    int driver, mode, colour, expected;
    // clang-format off
  } cases[] = {{VGA, VGAMED, 0x3F, 15}, {VGA, VGAMED, 0x3E, 14}, {VGA, VGAMED, 0x38, 8},
               {EGA64, EGA64HI, 0x3E, 2}, {EGA64, EGA64HI, 7, 3},  {CGA, CGAHI, 0x3F, 1},
               {CGA, CGAHI, 2, 0},       {HERCMONO, 0, 0x3E, 0}};
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "driver " << c.driver << " colour " << c.colour);
    ASSERT_EQ(start(c.driver, c.mode), grOk);
    setcolor(c.colour);
    // Line, bar and putpixel take the colour by three different routes, so all of them are tried,
    // on separate rows so that no result covers another.
    line(0, 0, 3, 0);
    EXPECT_EQ(getpixel(3, 0), unsigned(c.expected));
    setfillstyle(SOLID_FILL, c.colour);
    bar(0, 1, 3, 1);
    EXPECT_EQ(getpixel(2, 1), unsigned(c.expected));
    putpixel(5, 5, c.colour);
    EXPECT_EQ(getpixel(5, 5), unsigned(c.expected));
  }
}

TEST_F(Graphics, PaletteDefaultsAndEgaColours) {
  start_vga();
  // The view is a reading of the palette at this moment; after a change the test asks for a new
  // one.
  framebuffer::View v = framebuffer::visual();
  EXPECT_EQ(v.colours, 16);
  EXPECT_EQ(v.palette[0], 0x000000u);
  EXPECT_EQ(v.palette[1], 0x0000AAu);
  EXPECT_EQ(v.palette[6], 0xAA5500u) << "entry 6 is EGA colour 20, brown";
  EXPECT_EQ(v.palette[7], 0xAAAAAAu);
  EXPECT_EQ(v.palette[8], 0x555555u);
  EXPECT_EQ(v.palette[14], 0xFFFF55u);
  EXPECT_EQ(v.palette[15], 0xFFFFFFu);
  // In a 6-bit EGA colour bits 0 to 2 add 0xAA to blue, green and red, and bits 3 to 5 add 0x55 in
  // the same order. So 4 is 0xAA0000, and 20, which is 16 + 4, adds 0x55 of green and gives
  // 0xAA5500.
  setpalette(6, 4);
  EXPECT_EQ(framebuffer::visual().palette[6], 0xAA0000u);
  setpalette(6, 20);
  EXPECT_EQ(framebuffer::visual().palette[6], 0xAA5500u);
  framebuffer::set_border_colour(1);
  EXPECT_EQ(framebuffer::visual().border, 0x0000AAu);

  ASSERT_EQ(start(EGA64, EGA64HI), grOk);
  EXPECT_EQ(framebuffer::visual().palette[3], 0xFFFFFFu) << "highest colour reads as white";
  ASSERT_EQ(start(CGA, CGAHI), grOk);
  v = framebuffer::visual();
  EXPECT_EQ(v.colours, 2);
  EXPECT_EQ(v.palette[0], 0x000000u);
  EXPECT_EQ(v.palette[1], 0xFFFFFFu);
}

// ---- primitives ----

TEST_F(Graphics, XorDrawnTwiceRestoresThePicture) {
  // The degenerate shapes matter most: in a one-row rectangle the top and bottom edges coincide,
  // and drawing both with XOR would cancel them, so nothing would show. The same holds for corners
  // shared by two sides. The lambdas capture nothing, so they convert to plain function pointers.
  struct Case {
    const char* what;
    void (*draw)();
  } cases[] = {
      {"diagonal line", [] { line(-20, 5, 700, 300); }},
      {"vertical line", [] { line(10, 0, 10, 9); }},
      {"rectangle", [] { rectangle(3, 4, 60, 40); }},
      {"one-row rectangle", [] { rectangle(3, 4, 60, 4); }},
      {"one-column rectangle", [] { rectangle(3, 4, 3, 40); }},
      {"thick rectangle",
       [] {
         // The thick cases put the normal width back, because the line style outlives the case and
         // the last one expects thin lines.
         setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
         rectangle(100, 100, 140, 120);
         setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
       }},
      {"thick line",
       [] {
         setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
         line(200, 10, 300, 60);
         setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
       }},
      {"cursor bar of lines",
       [] {
         line(400, 10, 400, 18);
         line(401, 10, 401, 18);
       }},
  };
  start_vga();
  busy_background();
  // Taken before XOR mode is switched on; every case must bring the page back to exactly this,
  // which also makes it the right start for the next case.
  const std::vector<uint8_t> before = page();
  setwritemode(XOR_PUT);
  // 0x3F is cut to 15, which flips all four bits of a pixel: 5 becomes 10, and the second draw
  // makes it 5 again.
  setcolor(0x3F);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.draw();
    EXPECT_NE(page(), before) << "the first draw shows";
    c.draw();
    EXPECT_EQ(page(), before);
  }
}

// Thick edges are three pixels wide and centred on the thin outline. The rectangle from (2,2) to
// (7,6) therefore covers columns 1 to 8 and rows 1 to 7, and of its inside just two pixels on row
// 4 stay dark.
TEST_F(Graphics, RectanglesThinAndThick) {
  start_vga();
  setcolor(1);
  rectangle(2, 2, 7, 6);
  EXPECT_EQ(picture(0, 0, 9, 8),
            "..........\n"
            "..........\n"
            "..111111..\n"
            "..1....1..\n"
            "..1....1..\n"
            "..1....1..\n"
            "..111111..\n"
            "..........\n"
            "..........\n");
  cleardevice();
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  rectangle(2, 2, 7, 6);
  EXPECT_EQ(picture(0, 0, 9, 8),
            "..........\n"
            ".11111111.\n"
            ".11111111.\n"
            ".11111111.\n"
            ".111..111.\n"
            ".11111111.\n"
            ".11111111.\n"
            ".11111111.\n"
            "..........\n");
  // cleardevice wipes pixels but keeps colour and thickness, so the line below is still thick. It
  // grows to rows 3 to 5 but keeps its ends at columns 2 and 7, unlike the sides of the thick
  // rectangle.
  cleardevice();
  line(2, 4, 7, 4);  // a thick horizontal line is three rows
  EXPECT_EQ(picture(0, 2, 9, 6),
            "..........\n"
            "..111111..\n"
            "..111111..\n"
            "..111111..\n"
            "..........\n");
}

TEST_F(Graphics, FillPatternsAreAlignedToTheScreen) {
  start_vga();
  // The close-dot pattern from two different origins agrees where the bars overlap.
  setfillstyle(CLOSE_DOT_FILL, 14);
  bar(0, 0, 15, 7);
  EXPECT_EQ(picture(0, 0, 7, 3),
            "E...E...\n"
            "........\n"
            "..E...E.\n"
            "........\n");
  // The same region is kept from the bar that began at (0,0). Row 1 of this pattern is empty; a
  // pattern that restarted at the bar's own corner would put a dot at (3,1) and differ.
  const std::string from_origin = picture(3, 1, 12, 6);
  cleardevice();
  bar(3, 1, 12, 6);
  EXPECT_EQ(picture(3, 1, 12, 6), from_origin);
  // Zero bits are opaque in the background colour.
  setfillstyle(SOLID_FILL, 5);
  // Colour 5 underneath shows whether zero bits are painted: the dots that follow must leave 0
  // between them, not 5.
  bar(0, 0, 7, 7);
  setfillstyle(WIDE_DOT_FILL, 2);
  bar(0, 0, 7, 7);
  EXPECT_EQ(picture(0, 0, 7, 3),
            "2.......\n"
            "........\n"
            "....2...\n"
            "........\n");
  // The empty style paints background whatever colour is passed, so the 9 must not appear.
  setfillstyle(EMPTY_FILL, 9);
  bar(0, 0, 7, 7);
  EXPECT_EQ(picture(0, 0, 7, 0), "........\n");
}

TEST_F(Graphics, EveryFillStyleHasItsPublishedPattern) {
  start_vga();
  struct Case {
    int style;
    uint8_t rows[8];
  };
  // One byte per row, the highest bit being the leftmost pixel.
  const Case cases[] = {
      {EMPTY_FILL, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {SOLID_FILL, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {LINE_FILL, {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
      {LTSLASH_FILL, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
      {SLASH_FILL, {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70}},
      {BKSLASH_FILL, {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1}},
      {LTBKSLASH_FILL, {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B}},
      {HATCH_FILL, {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}},
      {XHATCH_FILL, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
      {INTERLEAVE_FILL, {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33}},
      {WIDE_DOT_FILL, {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}},
      {CLOSE_DOT_FILL, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
  };
  for (const Case& c : cases) {
    setfillstyle(c.style, 7);
    // 8 and 16 are multiples of 8, so row r of the bar is row r of the pattern. Zero bits are
    // painted too, which removes the previous style's tile without clearing the screen.
    bar(8, 16, 15, 23);  // one tile, on screen-aligned coordinates
    for (int r = 0; r < 8; ++r) {
      int bits = 0;
      // Rebuilds the pattern byte from the screen: x = 0 gives 0x80 and x = 7 gives 0x01, so a row
      // byte of 0x01 lights column 15 alone.
      for (int x = 0; x < 8; ++x) bits |= getpixel(8 + x, 16 + r) == 7 ? 0x80 >> x : 0;
      EXPECT_EQ(bits, c.rows[r]) << "style " << c.style << " row " << r;
    }
  }
}

// Each shape reaches off the screen and must still draw its visible part. The probe for the circle
// is its top: 30 * 186 / 256 is 21 in whole numbers, so row 79. The far diagonal spans 4000000000
// in each direction, more than a 32-bit int holds, and still has to pass through (100,100). The
// huge rectangle shows its bottom side alone, on row 349.
TEST_F(Graphics, ClippingAtEveryEdge) {
  start_vga();
  setcolor(15);
  setfillstyle(SOLID_FILL, 4);
  struct Case {
    const char* what;
    void (*draw)();
    int x, y;  // a pixel that must be drawn
  } cases[] = {
      {"bar over the top left", [] { bar(-50, -50, 3, 3); }, 0, 0},
      {"bar over the bottom right", [] { bar(636, 346, 900, 900); }, 639, 349},
      {"line across the screen", [] { line(-1000, 175, 2000, 175); }, 639, 175},
      {"vertical line from above", [] { line(320, -500, 320, 800); }, 320, 349},
      {"ellipse at the left edge", [] { fillellipse(0, 100, 30, 20); }, 0, 100},
      {"circle at the right edge", [] { circle(639, 100, 30); }, 639, 100 - 30 * 186 / 256},
      {"polygon off the bottom",
       [] {
         int p[] = {100, 340, 200, 400, 0, 400};
         fillpoly(3, p);
       },
       100, 349},
      {"text off the right", [] { outtextxy(636, 0, "\xDB\xDB"); }, 639, 7},
      {"flood from a corner", [] { floodfill(639, 0, 1); }, 639, 0},
      {"line from far away", [] { line(-2000000000, -2000000000, 2000000000, 2000000000); }, 100, 100},
      {"rectangle far larger than the screen", [] { rectangle(-5, -5, 1 << 30, 349); }, 100, 349},
      {"circle of a huge radius", [] { fillellipse(320, 175, 1 << 30, 100); }, 0, 175},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a pixel lit by an earlier case could satisfy the check below.
    cleardevice();
    c.draw();
    EXPECT_NE(getpixel(c.x, c.y), 0u);
  }
}

// A ring from circle, flooded from its centre, must equal fillellipse pixel for pixel, so both
// have to round the outline alike. A gap in the ring would let the flood escape and change the
// whole page.
TEST_F(Graphics, CircleRingMatchesTheFilledStone) {
  start_vga();
  int xasp, yasp;
  getaspectratio(&xasp, &yasp);
  // Whole-number steps, in the same order circle is expected to follow: 7292 * 256 / 10000 gives
  // 186. Radius 30 then has a vertical radius of 21, and radius 4 has 2.
  const long aspect_x256 = long(xasp) * 256 / yasp;
  for (int r : {1, 4, 9, 13, 30}) {
    SCOPED_TRACE(r);
    const int ry = int(r * aspect_x256 / 256);
    cleardevice();
    setfillstyle(SOLID_FILL, 2);
    setcolor(15);
    fillellipse(100, 100, r, ry);
    const std::vector<uint8_t> stone = page();
    // The same ring, filled from inside: the 4-connected flood stays within it.
    cleardevice();
    circle(100, 100, r);
    // For radius 1 the vertical radius is 186 / 256 = 0. The ring is then a flat row with no
    // inside, and the flood would start on the border itself.
    if (ry > 0 && r > 0) floodfill(100, 100, 15);
    EXPECT_EQ(page(), stone);
    // Symmetric about both axes.
    for (int dy = -ry; dy <= ry; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        // ASSERT stops at the first pixel that differs, which keeps a lopsided ring from printing
        // thousands of failures.
        ASSERT_EQ(getpixel(100 + dx, 100 + dy), getpixel(100 - dx, 100 + dy));
        ASSERT_EQ(getpixel(100 + dx, 100 + dy), getpixel(100 + dx, 100 - dy));
      }
    Box b = lit_box();
    EXPECT_EQ(b.x0, 100 - r);
    EXPECT_EQ(b.x1, 100 + r);
    EXPECT_EQ(b.y0, 100 - ry);
    EXPECT_EQ(b.y1, 100 + ry);
  }
}

// The fill is white on a white bar, so the black outline is all that shows. With radii 6 and 4
// around (20,20) it spans columns 14 to 26 and rows 16 to 24, one pixel inside the picture on all
// sides.
TEST_F(Graphics, FillellipseOutlinesInTheCurrentColour) {
  start_vga();
  setfillstyle(SOLID_FILL, 15);
  setcolor(0);
  bar(0, 0, 40, 40);
  fillellipse(20, 20, 6, 4);
  EXPECT_EQ(picture(13, 15, 27, 25),
            "FFFFFFFFFFFFFFF\n"
            "FFFFF.....FFFFF\n"
            "FFF..FFFFF..FFF\n"
            "FF.FFFFFFFFF.FF\n"
            "F.FFFFFFFFFFF.F\n"
            "F.FFFFFFFFFFF.F\n"
            "F.FFFFFFFFFFF.F\n"
            "FF.FFFFFFFFF.FF\n"
            "FFF..FFFFF..FFF\n"
            "FFFFF.....FFFFF\n"
            "FFFFFFFFFFFFFFF\n");
}

TEST_F(Graphics, PolygonFilledInFillStyleOutlinedInColour) {
  start_vga();
  setfillstyle(SOLID_FILL, 1);
  setcolor(15);
  // Eight points as x, y pairs; fillpoly is given the number of points, not of ints. The first
  // point is not repeated, so the edge from (0,2) back to (2,0) must be closed by fillpoly.
  int octagon[] = {2, 0, 5, 0, 7, 2, 7, 5, 5, 7, 2, 7, 0, 5, 0, 2};
  fillpoly(8, octagon);
  EXPECT_EQ(picture(0, 0, 7, 7),
            "..FFFF..\n"
            ".F1111F.\n"
            "F111111F\n"
            "F111111F\n"
            "F111111F\n"
            "F111111F\n"
            ".F1111F.\n"
            "..FFFF..\n");
}

// ---- images ----

// One 4-pixel row in the published layout: planes of one byte each, plane 0 first.
std::vector<uint8_t> image_row(const std::vector<int>& colours, int planes) {
  // The header is width - 1 and height - 1 as 16-bit values, low byte first: 3 and 0 for four
  // pixels in one row.
  std::vector<uint8_t> img = {3, 0, 0, 0};
  for (int p = 0; p < planes; ++p) {
    // Gathers one bit of each colour, leftmost pixel in the highest bit. Colours 3, 3, 12, 0 on
    // four planes give 0xC0, 0xC0, 0x20, 0x20; the low four bits stay 0.
    uint8_t b = 0;
    for (int i = 0; i < 4; ++i)
      if (colours[i] & (1 << p)) b |= uint8_t(0x80 >> i);
    img.push_back(b);
  }
  return img;
}

TEST_F(Graphics, PutOperationsOnEveryPlaneCount) {
  struct Case {
    int driver, mode, planes;
    std::vector<int> dst, src;
    // Indexed by the operation's own value, so the order must follow COPY_PUT to NOT_PUT. NOT
    // takes no account of the destination: it writes the source inverted within the mode's bits,
    // so with four planes 3 becomes 12 and 0 becomes 15.
    std::vector<int> expected[5];  // COPY, XOR, OR, AND, NOT
    // clang-format off
  } cases[] = {
      {CGA, CGAHI, 1, {0, 1, 1, 0}, {1, 1, 0, 0},
       {{1, 1, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}}},
      {EGA64, EGA64HI, 2, {0, 1, 3, 2}, {3, 2, 1, 0},
       {{3, 2, 1, 0}, {3, 3, 2, 2}, {3, 3, 3, 2}, {0, 0, 1, 0}, {0, 1, 2, 3}}},
      {VGA, VGAMED, 4, {0, 5, 15, 10}, {3, 3, 12, 0},
       {{3, 3, 12, 0}, {3, 6, 3, 10}, {3, 7, 15, 10}, {0, 1, 12, 0}, {12, 12, 3, 15}}},
      // clang-format on
  };
  for (const Case& c : cases) {
    ASSERT_EQ(start(c.driver, c.mode), grOk);
    const std::vector<uint8_t> img = image_row(c.src, c.planes);
    EXPECT_EQ(imagesize(0, 0, 3, 0), img.size());
    for (int op = COPY_PUT; op <= NOT_PUT; ++op) {
      SCOPED_TRACE(testing::Message() << c.planes << " planes, op " << op);
      // The last operation changed these pixels, so the destination is laid down again before the
      // next.
      for (int i = 0; i < 4; ++i) putpixel(10 + i, 20, c.dst[i]);
      putimage(10, 20, img.data(), op);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(getpixel(10 + i, 20), unsigned(c.expected[op][i])) << i;
    }
    // getimage writes the same layout back.
    for (int i = 0; i < 4; ++i) putpixel(10 + i, 20, c.src[i]);
    std::vector<uint8_t> back(img.size());
    getimage(10, 20, 13, 20, back.data());
    EXPECT_EQ(back, img);
  }
}

TEST_F(Graphics, ImageLayoutPadsRowsToBytes) {
  start_vga();
  // 9 x 2 pixels: 2 bytes per plane per row, 4 planes, rows one after the other.
  for (int x = 0; x < 9; ++x) putpixel(x, 0, x == 8 ? 9 : 1);
  putpixel(0, 1, 2);
  std::vector<uint8_t> img(imagesize(0, 0, 8, 1));
  ASSERT_EQ(img.size(), 4u + 4 * 2 * 2);
  getimage(0, 0, 8, 1, img.data());
  // clang-format off
  const std::vector<uint8_t> expected = {8,    0, 1, 0,                           // width-1, height-1
                                         0xFF, 0x80, 0, 0, 0, 0, 0, 0x80,     // row 0, planes 0..3
                                         0,    0,    0x80, 0, 0, 0, 0, 0};    // row 1
  // clang-format on
  EXPECT_EQ(img, expected);
}

TEST_F(Graphics, ImagesClipAndReadOffScreenAsZero) {
  start_vga();
  setfillstyle(SOLID_FILL, 7);
  bar(0, 0, 639, 349);
  // The pointer's 17x17 square at the bottom right corner reaches past both edges.
  std::vector<uint8_t> save(imagesize(0, 0, 16, 16));
  // Columns 630 to 639 and rows 340 to 349 lie on the screen, so the image holds a 10 x 10 block
  // of 7 and zeros beyond it. Put back at the origin, (9,9) is the last lit corner.
  getimage(630, 340, 646, 356, save.data());
  cleardevice();
  putimage(0, 0, save.data(), COPY_PUT);
  EXPECT_EQ(getpixel(9, 9), 7u);
  EXPECT_EQ(getpixel(10, 9), 0u);
  EXPECT_EQ(getpixel(9, 10), 0u);
  // Putting it across the top left edge draws only the part on the screen.
  cleardevice();
  // The first five columns and rows fall off the screen. Image columns 5 to 9 land on 0 to 4, and
  // column 10, read as zero, lands on 5.
  putimage(-5, -5, save.data(), COPY_PUT);
  EXPECT_EQ(picture(0, 0, 5, 5),
            "77777.\n"
            "77777.\n"
            "77777.\n"
            "77777.\n"
            "77777.\n"
            "......\n");
  // OR leaves the pixels under zero bits as they are; the image's (4,4) falls on the last pixel of
  // the screen.
  putimage(635, 345, save.data(), OR_PUT);
  EXPECT_EQ(getpixel(639, 349), 7u);
}

TEST_F(Graphics, ImageSizeIsNotTruncatedAt64K) {
  start_vga();
  // 640 pixels take 80 bytes per plane, so the full screen needs 4 + 4 * 80 * 350 = 112004 bytes,
  // which a 16-bit size could not hold.
  EXPECT_EQ(imagesize(0, 0, 639, 349), 4ul + 4ul * 80 * 350);
  // Corners given the wrong way round must give the same size.
  EXPECT_EQ(imagesize(639, 349, 0, 0), 4ul + 4ul * 80 * 350);
  EXPECT_EQ(imagesize(0, 0, 399, 250), 4ul + 4ul * 50 * 251);
  busy_background();
  const std::vector<uint8_t> before = page();
  std::vector<uint8_t> img(imagesize(0, 0, 639, 349));
  getimage(0, 0, 639, 349, img.data());
  cleardevice();
  putimage(0, 0, img.data(), COPY_PUT);
  EXPECT_EQ(page(), before);
}

// ---- pages ----

TEST_F(Graphics, PagesDrawActiveShowVisualAndCopy) {
  start_vga();
  setfillstyle(SOLID_FILL, 3);
  bar(0, 0, 9, 9);
  copy_page(0, 1);
  setactivepage(0);
  setvisualpage(1);
  bar(20, 20, 30, 30);  // drawn on page 0 while page 1 is on show
  // This view belongs to page 1, the page on show at this moment; index 25 * 640 + 25 is the pixel
  // (25,25). The bar drawn on page 0 must be missing from it.
  framebuffer::View v = framebuffer::visual();
  EXPECT_EQ(v.pixels[5 * 640 + 5], 3);
  EXPECT_EQ(v.pixels[25 * 640 + 25], 0);
  setvisualpage(0);
  EXPECT_EQ(framebuffer::visual().pixels[25 * 640 + 25], 3);
  setactivepage(1);
  EXPECT_EQ(getpixel(5, 5), 3u);
  // Clears the active page alone: page 0 still holds its bar when it is made active again.
  cleardevice();
  EXPECT_EQ(getpixel(5, 5), 0u);
  setactivepage(0);
  EXPECT_EQ(getpixel(5, 5), 3u);
}

// ---- text ----

TEST_F(Graphics, StrokedFontsRegister) {
  EXPECT_EQ(registerfarbgifont(triplex_font), TRIPLEX_FONT);
  EXPECT_EQ(registerfarbgifont(small_font), SMALL_FONT);
  EXPECT_EQ(registerfarbgifont(gothic_font), GOTHIC_FONT);
  // 1024 bytes that are all zero after the first six; registration must answer the error code
  // instead of a font number.
  const unsigned char junk[1024] = {'M', 'V', 'S', 'F', 1, 1};
  EXPECT_EQ(registerfarbgifont(junk), grInvalidFont);
  start_vga();
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);  // never registered
  EXPECT_EQ(graphresult(), grFontNotFound);
  // An unregistered font leaves the default font in use with the size asked for, so 8 rows times 4
  // is 32.
  EXPECT_EQ(textheight("X"), 32) << "the default font at that size";
  settextstyle(GOTHIC_FONT, HORIZ_DIR, 4);
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_GT(textheight("X"), 8);
}

TEST_F(Graphics, BitmapFontMetricsAndGlyphs) {
  start_vga();
  EXPECT_EQ(textwidth("Hello"), 40);
  EXPECT_EQ(textheight("Hello"), 8);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  EXPECT_EQ(textwidth("Hi"), 32);
  EXPECT_EQ(textheight("Hi"), 16);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  setcolor(14);
  outtextxy(0, 0, "\x1E\x1F");
  EXPECT_EQ(picture(0, 0, 15, 7),
            "................\n"
            "...E....EEEEEEE.\n"
            "..EEE....EEEEE..\n"
            "..EEE....EEEEE..\n"
            ".EEEEE....EEE...\n"
            ".EEEEE....EEE...\n"
            "EEEEEEE....E....\n"
            "................\n");
  // Every code but NUL, space and 0xFF has a glyph.
  const uint8_t* font = framebuffer::bitmap_font_8x8();
  // The table holds eight row bytes per code, so code 65 starts at byte 520. A code counts as
  // drawn when one of its rows is not zero.
  for (int c = 1; c < 256; ++c) {
    bool lit = false;
    for (int r = 0; r < 8; ++r) lit = lit || font[c * 8 + r];
    EXPECT_EQ(lit, c != 0x20 && c != 0xFF) << std::hex << c;
  }
}

TEST_F(Graphics, TextIsTransparentAndIgnoresWriteMode) {
  start_vga();
  setfillstyle(SOLID_FILL, 1);
  bar(0, 0, 20, 10);
  setwritemode(XOR_PUT);
  setcolor(15);
  outtextxy(0, 0, "\xDC");  // lower half block
  outtextxy(0, 0, "\xDC");
  // Rows 2 and 3 keep the bar's colour, so the empty half of the character is not painted. Rows 4
  // and 5 are still lit after two draws; under XOR the second would have wiped the first.
  EXPECT_EQ(picture(0, 2, 8, 5),
            "111111111\n"
            "111111111\n"
            "FFFFFFFF1\n"
            "FFFFFFFF1\n");
}

struct JustifyCase {
  int font, size, horiz, vert;
};

// Every glyph of the font drawn at one point lies in the box the justification
// promises, and together they reach its top and bottom rows.
TEST_F(Graphics, JustificationBoxes) {
  start_vga();
  registerfarbgifont(triplex_font);
  registerfarbgifont(small_font);
  registerfarbgifont(gothic_font);
  const JustifyCase cases[] = {
      {DEFAULT_FONT, 1, LEFT_TEXT, BOTTOM_TEXT},   {DEFAULT_FONT, 1, CENTER_TEXT, CENTER_TEXT},
      {DEFAULT_FONT, 1, LEFT_TEXT, TOP_TEXT},      {DEFAULT_FONT, 2, CENTER_TEXT, TOP_TEXT},
      {SMALL_FONT, 4, CENTER_TEXT, BOTTOM_TEXT},   {SMALL_FONT, 4, LEFT_TEXT, TOP_TEXT},
      {TRIPLEX_FONT, 1, CENTER_TEXT, TOP_TEXT},    {TRIPLEX_FONT, 1, CENTER_TEXT, BOTTOM_TEXT},
      {TRIPLEX_FONT, 3, CENTER_TEXT, BOTTOM_TEXT}, {GOTHIC_FONT, 4, CENTER_TEXT, BOTTOM_TEXT},
      {GOTHIC_FONT, 4, LEFT_TEXT, CENTER_TEXT},
  };
  const int x = 300, y = 150;
  for (const JustifyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "font " << c.font << " size " << c.size << " h " << c.horiz << " v " << c.vert);
    settextstyle(c.font, HORIZ_DIR, c.size);
    settextjustify(c.horiz, c.vert);
    setcolor(15);
    const int h = textheight("X");
    // With h = 8 at y = 150 the box covers rows 150 to 157 for top, 142 to 149 for bottom and 146
    // to 153 for centre. Bottom text therefore ends one row above y.
    const int top = c.vert == TOP_TEXT ? y : c.vert == BOTTOM_TEXT ? y - h : y - h / 2;
    int reach_top = 1 << 20, reach_bottom = -(1 << 20);
    for (int ch = 1; ch < 256; ++ch) {
      const char s[2] = {char(ch), 0};
      const int w = textwidth(s);
      // A code of zero width has nothing to place in a box; codes that have width but light no
      // pixel, such as the space, are passed over further down.
      if (w == 0) continue;
      const int left = c.horiz == LEFT_TEXT ? x : x - w / 2;
      cleardevice();
      outtextxy(x, y, s);
      // Scans the surroundings of (300,150) instead of the whole screen to keep the loop over 255
      // codes quick, with room for a glyph to stray outside its box and be noticed.
      Box b = lit_box(x - 100, y - 80, x + 100, y + 80);
      if (b.empty()) continue;
      ASSERT_GE(b.x0, left) << ch;
      ASSERT_LE(b.x1, left + w - 1) << ch;
      ASSERT_GE(b.y0, top) << ch;
      ASSERT_LE(b.y1, top + h - 1) << ch;
      reach_top = std::min(reach_top, b.y0);
      reach_bottom = std::max(reach_bottom, b.y1);
    }
    // Staying inside the box is not enough: if no glyph touched the first and last rows,
    // textheight would be claiming more than the font uses.
    EXPECT_EQ(reach_top, top);
    EXPECT_EQ(reach_bottom, top + h - 1);
  }
}

// Sizes 1, 3 and 4 scale the font units by 3/5, 3/4 and 1 (the small font's units
// are half the Hershey size); the height covers every glyph's ascent and descent.
TEST_F(Graphics, StrokedSizesHaveFixedMetrics) {
  start_vga();
  registerfarbgifont(triplex_font);
  registerfarbgifont(small_font);
  registerfarbgifont(gothic_font);
  struct Case {
    // Exact pixels for X, for the font's height and for the word Kestovan. A change in how scaled
    // units are rounded fails here even where the boxes of JustificationBoxes still fit.
    int font, size, x_width, height, name_width;
  } cases[] = {{SMALL_FONT, 4, 7, 14, 47},
               {TRIPLEX_FONT, 1, 12, 21, 93},
               {TRIPLEX_FONT, 3, 15, 26, 116},
               {GOTHIC_FONT, 4, 22, 34, 135}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "font " << c.font << " size " << c.size);
    settextstyle(c.font, HORIZ_DIR, c.size);
    EXPECT_EQ(textwidth("X"), c.x_width);
    EXPECT_EQ(textheight("X"), c.height);
    EXPECT_EQ(textheight("Kestovan"), c.height) << "the height is the font's, not the text's";
    EXPECT_EQ(textwidth("Kestovan"), c.name_width);
  }
}

TEST_F(Graphics, AccentedLettersAreComposed) {
  start_vga();
  registerfarbgifont(triplex_font);
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
  setcolor(15);
  // Each accented letter is its base letter plus marks above (or the cedilla below).
  struct Case {
    // The codes are code page 437: 0x82 is e with an acute accent, for example, so its base is e.
    char accented, base;
  } cases[] = {{'\x82', 'e'}, {'\x8A', 'e'}, {'\x88', 'e'}, {'\x85', 'a'}, {'\x83', 'a'}, {'\x93', 'o'},
               {'\x96', 'u'}, {'\x81', 'u'}, {'\x84', 'a'}, {'\x94', 'o'}, {'\x90', 'E'}, {'\x8E', 'A'},
               {'\x99', 'O'}, {'\x9A', 'U'}, {'\x87', 'c'}, {'\x80', 'C'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(uint8_t(c.accented)));
    const char a[2] = {c.accented, 0}, b[2] = {c.base, 0};
    // A mark must not widen its letter, or a line of text would shift when an accent is added.
    EXPECT_EQ(textwidth(a), textwidth(b));
    cleardevice();
    outtextxy(100, 100, b);
    const std::vector<uint8_t> base = page();
    Box base_box = lit_box();
    cleardevice();
    outtextxy(100, 100, a);
    const std::vector<uint8_t> accented = page();
    Box box = lit_box();
    // Each pixel lit for the base letter must be lit for the accented one too; more lit pixels are
    // allowed.
    for (size_t i = 0; i < base.size(); ++i) ASSERT_TRUE(!base[i] || accented[i]) << "base kept";
    // y grows downwards, so a cedilla raises the lowest lit row, while the marks above lower the
    // number of the first.
    if (c.accented == '\x87' || c.accented == '\x80')
      EXPECT_GT(box.y1, base_box.y1);
    else
      EXPECT_LT(box.y0, base_box.y0);
  }
  // 0xE1 is the sharp s of code page 437. Its width must be that of the two letters ss.
  const char sharp_s[2] = {char(0xE1), 0};
  EXPECT_EQ(textwidth(sharp_s), textwidth("ss"));
}

}  // namespace
