// Full-screen redraws at 640x350 in 16 colours: what a game screen costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_drives.h"
#include "platform/graphics.h"

namespace {

void start_vga() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() / "graphics_bench_drivers";
    std::filesystem::create_directories(d);
    std::ofstream(d / "EGAVGA.BGI", std::ios::binary) << bgi::driver_file_contents("EGAVGA.BGI");
    return d;
  }();
  // The driver is looked up through DOS, which sees host directories only as drives.
  dos::reset();
  dos::configure("D=" + dir.string());
  bgi::reset_graphics();
  int driver = bgi::VGA, mode = bgi::VGAMED;
  bgi::initgraph(&driver, &mode, "D:\\");
  if (bgi::graphresult() != bgi::grOk) std::abort();
}

std::string screen_line(int row) {
  std::string s(80, ' ');
  for (int i = 0; i < 80; ++i) s[i] = static_cast<char>(32 + (row * 7 + i) % 95);
  return s;
}

// A solid bar over the whole screen, then 43 lines of 80 characters of the 8x8 font.
void BM_BarAndTextScreen(benchmark::State& state) {
  start_vga();
  std::string lines[43];
  for (int r = 0; r < 43; ++r) lines[r] = screen_line(r);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  for (auto _ : state) {
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::BLUE);
    bgi::bar(0, 0, 639, 349);
    bgi::setcolor(bgi::WHITE);
    for (int r = 0; r < 43; ++r) bgi::outtextxy(0, r * 8, lines[r].c_str());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BarAndTextScreen);

// The same bar in a dot pattern (opaque pattern fills take the slower path).
void BM_PatternBar(benchmark::State& state) {
  start_vga();
  for (auto _ : state) {
    bgi::setfillstyle(bgi::CLOSE_DOT_FILL, bgi::BROWN);
    bgi::bar(0, 0, 639, 349);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PatternBar);

// Saving and restoring the whole screen as an image.
void BM_GetPutScreen(benchmark::State& state) {
  start_vga();
  std::string buffer(bgi::imagesize(0, 0, 639, 349), '\0');
  for (auto _ : state) {
    bgi::getimage(0, 0, 639, 349, buffer.data());
    bgi::putimage(0, 0, buffer.data(), bgi::COPY_PUT);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GetPutScreen);

// A line of small stroked text, as the clocks and names redraw.
void BM_StrokedLine(benchmark::State& state) {
  start_vga();
  bgi::registerfarbgifont(bgi::small_font);
  bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
  for (auto _ : state) {
    bgi::outtextxy(10, 100, "BLACK 1:23:45  WHITE 0:59:12");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StrokedLine);

}  // namespace
