// Listing a directory of many files with findfirst and findnext, as the installer and
// the file selector do: the whole walk should cost no more than one sorted listing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/dos_testing.h"

namespace {

// A hard disk whose directory BIG holds `count` files, made once per size.
const dos_testing::ScratchDir& disk_with(int count) {
  static dos_testing::ScratchDir dir;
  static int made = 0;
  for (; made < count; ++made) {
    char name[24];
    std::snprintf(name, sizeof name, "BIG/F%07d.DAT", made);
    dir.write(name, "");
  }
  return dir;
}

void BM_ListLargeDirectory(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const dos_testing::ScratchDir& dir = disk_with(count);
  dos_testing::fresh_layer("C=" + dir.path());
  int found = 0;
  for (auto _ : state) {
    found = 0;
    dos::ffblk block;
    for (int r = dos::findfirst("C:\\BIG\\*.*", &block, dos::FA_DIREC); r == 0; r = dos::findnext(&block)) ++found;
    benchmark::DoNotOptimize(found);
  }
  if (found != count + 2) state.SkipWithError("the listing missed entries");
  state.SetComplexityN(count);
}
// Sizes grow, so each one's files are made on top of the last one's.
BENCHMARK(BM_ListLargeDirectory)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
