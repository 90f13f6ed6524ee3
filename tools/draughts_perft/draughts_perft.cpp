// draughts-perft [FEN] DEPTH [--divide]
//
// Prints, for each depth from 1 to DEPTH, the number of leaves of the move tree of
// the position (the start position unless FEN is given, e.g. "W:W31,32,K45:B1,2"),
// counted three ways, one depth a line: "depth raw ordered set". raw counts the
// moves as the generator lists them; ordered merges captures with the same start,
// final square and captured pieces in the same order; set merges those with the
// same start, final square and set of captured pieces. --divide then prints one
// line per root move: "move raw ordered set" at DEPTH.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "draughts/engine/perft.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr, "draughts-perft: %s\nusage: draughts-perft [FEN] DEPTH [--divide]\n", why);
  return 2;
}

bool read_depth(const char* text, int& depth) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 1 || v > 30) return false;
  depth = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool divide = false;
  std::vector<const char*> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--divide") == 0)
      divide = true;
    else
      args.push_back(argv[i]);
  }
  if (args.empty() || args.size() > 2) return usage("expected a depth, optionally after a position");

  draughts::BoardState s;
  int16_t side = draughts::WHITE;
  if (args.size() == 2) {
    std::string error;
    if (!draughts::parse_position(args[0], s, side, error)) return usage(("bad position: " + error).c_str());
  } else {
    draughts::set_up_start_position(s, side);
  }
  int depth = 0;
  if (!read_depth(args.back(), depth)) return usage("DEPTH must be a number from 1 to 30");

  for (int d = 1; d <= depth; ++d) {
    const draughts::PerftCounts c = draughts::perft(s, side, d);
    std::printf("%d %llu %llu %llu\n", d, static_cast<unsigned long long>(c.raw),
                static_cast<unsigned long long>(c.ordered), static_cast<unsigned long long>(c.set));
    std::fflush(stdout);
  }
  if (divide) {
    for (const draughts::DivideLine& line : draughts::perft_divide(s, side, depth))
      std::printf("%s %llu %llu %llu\n", line.move.c_str(), static_cast<unsigned long long>(line.counts.raw),
                  static_cast<unsigned long long>(line.counts.ordered),
                  static_cast<unsigned long long>(line.counts.set));
  }
  return 0;
}
