// The vocabulary of the draughts program: eight tables of 53 texts, one per language,
// the names of the languages on the Language menu, and the choice of a table from
// the DOS country code.
#pragma once
#include <array>
#include <cstdint>

#include "draughts/interface/text_ids.h"

namespace draughts {

constexpr int LANGUAGE_TEXTS = 53;
constexpr int LANGUAGE_COUNT = 8;

static_assert(TEXT_READY + 1 == LANGUAGE_TEXTS, "one named entry per text");

struct LanguageTable {
  std::array<const char*, LANGUAGE_TEXTS> text;
};

// Table order.
enum Language : int16_t {
  LANG_ENGLISH,
  LANG_DUTCH,
  LANG_GERMAN,
  LANG_FRENCH,
  LANG_SPANISH,
  LANG_ITALIAN,
  LANG_SWEDISH,
  LANG_PORTUGUESE
};

extern const std::array<LanguageTable, LANGUAGE_COUNT> language_tables;
// The items of the Language menu, never translated.
extern const std::array<const char*, LANGUAGE_COUNT> language_names;
// The "x" command letter of each Language menu item, in the order of language_names.
extern const std::array<char, LANGUAGE_COUNT> language_menu_letters;

// The table for a DOS country code (English for any code not listed).
int16_t language_for_country(int country_code);
// The table for an "x" command letter, or -1 for a letter not in the list.
int16_t language_for_letter(char letter);

}  // namespace draughts
