/*
 * Checks the conversion from square numbers to cells.
 */
#include "draughts/board.h"

#include <gtest/gtest.h>

namespace draughts {
namespace {

// The two numberings differ, even at square 1.
TEST(Squares, CellFormulas) {
  EXPECT_EQ(square_to_cell(1), 6);
}

}  // namespace
}  // namespace draughts
