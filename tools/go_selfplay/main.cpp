// go-selfplay SIZE LEVEL [MAXMOVES]: the Go engine against itself, one move a line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/go_selfplay/selfplay.h"

namespace {
bool parse(const char* text, int low, int high, int& value) {
  char* end = nullptr;
  // The value is written only on success. strtol returns a clamped long on overflow, so the range
  // test refuses that too; "9x" fails on the leftover character and an empty text on end == text.
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  int size = 0, level = 0, max_moves = 1000;
  // The count of arguments is tested first, so argv[1] and argv[2] exist when parsed. The range 9
  // to 19 still lets 10 through, hence the three sizes tested after it.
  if (argc < 3 || argc > 4 || !parse(argv[1], 9, 19, size) || (size != 9 && size != 13 && size != 19) ||
      !parse(argv[2], 0, 100, level) || (argc == 4 && !parse(argv[3], 1, 1000, max_moves))) {
    std::fprintf(stderr,
                 "usage: go-selfplay SIZE LEVEL [MAXMOVES]\n"
                 "  SIZE 9, 13 or 19; LEVEL 0..100; MAXMOVES 1..1000 (default 1000)\n");
    return 2;
  }
  const selfplay::GameResult r = selfplay::play_game(size, level, max_moves);
  // Printed before the error is looked at, so a refused move still appears as the last line.
  for (const auto& m : r.moves) {
    std::printf("%c %s\n", m.colour == 1 ? 'B' : 'W', selfplay::move_name(size, m.x, m.y).c_str());
  }
  if (!r.error.empty()) {
    std::fprintf(stderr, "go-selfplay: illegal play: %s\n", r.error.c_str());
    return 1;
  }
  std::printf("Captured: black %d, white %d\n", r.black_captured, r.white_captured);
  std::printf("Score: black %d, white %d\n", r.score_black, r.score_white);
  return 0;
}
