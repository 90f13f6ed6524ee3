// Small helpers the draughts engine's tests share: caller-owned move lists of a chosen
// room, the used part of a piece list, and capture paths compared jump by jump.
#pragma once
#include <algorithm>
#include <vector>

#include "draughts/engine/move_generation.h"

namespace draughts::test_support {

// Lists of a given room: room for every list, or a little room to make the bounds bite.
struct Room {
  std::vector<CapturePath> captures;
  std::vector<SimpleMove> steps, slides;
  Room(int c, int m, int k) : captures(c), steps(m), slides(k) {}
  MoveListRefs refs() {
    return {captures.data(), static_cast<int16_t>(captures.size()), steps.data(), static_cast<int16_t>(steps.size()),
            slides.data(),   static_cast<int16_t>(slides.size())};
  }
};

inline std::vector<int> entries(const PieceList& l, int count) { return {l.begin(), l.begin() + count}; }

inline bool same_paths(const CapturePath& a, const CapturePath& b, int jumps) {
  return a.start == b.start && a.is_king == b.is_king &&
         std::equal(a.landing.begin(), a.landing.begin() + jumps, b.landing.begin()) &&
         std::equal(a.jumped.begin(), a.jumped.begin() + jumps, b.jumped.begin());
}

}  // namespace draughts::test_support
