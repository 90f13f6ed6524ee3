// The texts of the strings file that the program formats with printf-style
// arguments, each with the conversions its call passes. Every other text is only
// ever passed as an argument ("%s"), never as a format.
#pragma once

#include <cstdint>

#include "kestovan/frontend/text_ids.h"

namespace kestovan {

struct FormattedText {
  std::int16_t number;
  // One letter per argument, in order: 's' a zero-terminated string, 'd' an int.
  const char* conversions;
  const char* arguments;  // what the call passes
};

// The loader refuses a strings file whose block holds one of these texts with any
// other conversions. A number past the block's count reads as the empty text, which
// formats to nothing whatever the arguments.
inline constexpr FormattedText FORMATTED_TEXTS[] = {
    {TEXT_WHITE_WINS, "d", "the margin of white's win (result, first box)"},
    {TEXT_BLACK_WINS, "d", "the margin of black's win (result, first box)"},
    {TEXT_WHITE_WON_PLAY_AGAIN, "d", "the margin of white's win (result, second box)"},
    {TEXT_BLACK_WON_PLAY_AGAIN, "d", "the margin of black's win (result, second box)"},
    {TEXT_KEEP_SIDES_QUESTION, "ss", "black's and white's names (new game with a handicap)"},
    {TEXT_PICTURE_MISSING, "s", "the name of the missing picture file"},
};

// True when text holds exactly these conversions, in this order: each a bare "%s" or
// "%d" (no flags, width, precision or length), with "%%" allowed anywhere.
bool holds_exactly_conversions(const char* text, const char* conversions);

}  // namespace kestovan
