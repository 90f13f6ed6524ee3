/*
 * Checks the vocabulary tables in three passes: rules that hold in all eight languages, a sample
 * of exact texts, and the two ways to a table, by country code and by menu letter. The tests only
 * read constant tables, so they share no state and can run in any order.
 */
#include "draughts/interface/language_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace draughts {
namespace {

// The search resumes one character after each hit, so overlapping matches count as well: "%%"
// holds "%" twice.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(DraughtsLanguageTables, EveryTableKeepsTheSharedRules) {
  for (int l = 0; l < LANGUAGE_COUNT; ++l) {
    const LanguageTable& t = language_tables[l];
    SCOPED_TRACE(l);
    EXPECT_STREQ(t.text[TEXT_SPARE_AFTER_TIME_ROWS], "");
    EXPECT_STREQ(t.text[TEXT_SPARE_AFTER_SOUND], "");
    // The playing-time line formats moves then seconds, and nothing else.
    EXPECT_EQ(count_of(t.text[TEXT_PLAYING_TIME], "%ld"), 2);
    // Two "%" in all, both already used by the two "%ld", leave no room for another conversion or
    // a literal "%%".
    EXPECT_EQ(count_of(t.text[TEXT_PLAYING_TIME], "%"), 2);
    // The set-up help names the same keys in every language.
    const char keys[] = "wbWBsmce";
    // The bound is 8 because keys has a ninth element, its terminating zero. For "w - weisser
    // Stein" the key is 'w' and substr(1, 3) gives " - ".
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(t.text[TEXT_SETUP_HELP_FIRST + i][0], keys[i]);
      EXPECT_EQ(std::string(t.text[TEXT_SETUP_HELP_FIRST + i]).substr(1, 3), " - ");
    }
    // Only codes 32 to 126 pass, so an accented letter in a table fails here whether char is
    // signed or not.
    for (const char* text : t.text)
      for (const char* c = text; *c; ++c) EXPECT_TRUE(*c >= 32 && *c < 127) << text;
  }
}

TEST(DraughtsLanguageTables, TextsAreKeptAsStored) {
  struct Case {
    int16_t language;
    TextEntry entry;
    const char* text;
  };
  const Case cases[] = {
      {LANG_ENGLISH, TEXT_MENU_NEW_GAME, "New   game"},
      {LANG_ENGLISH, TEXT_TRIES_TO_WIN, "Computer trys to win"},
      {LANG_ENGLISH, TEXT_ENTER_FILENAME, "     Enter filename"},
      {LANG_DUTCH, TEXT_MENU_TAKE_BACK_TWO, "Neem 2 zetten terug"},
      {LANG_GERMAN, TEXT_MENU_TAKE_BACK_ONE, "1 Zug  rucknehmen"},
      {LANG_GERMAN, TEXT_SETUP_HELP_WHITE_MAN, "w - weisser   Stein"},
      {LANG_FRENCH, TEXT_MENU_SOUND, "Son  Oui/Non"},
      {LANG_FRENCH, TEXT_MENU_WIN_OR_LOSE, "Gagner <--> Perder"},
      {LANG_SPANISH, TEXT_PLAYING_TIME, "Limite del tiempo  %ld jugada   %ld segundos"},
      {LANG_SPANISH, TEXT_TRIES_TO_LOSE, "Intertar de perder"},
      {LANG_ITALIAN, TEXT_MENU_SAVE_GAME, "Memmorizare"},
      {LANG_SWEDISH, TEXT_GAME_OVER, "PARTIET AR SLUT"},
      {LANG_PORTUGUESE, TEXT_MENU_TAKE_BACK_ONE, "Anular 1 jogada"},
      {LANG_PORTUGUESE, TEXT_MENU_TAKE_BACK_TWO, "Anular 2 jogada"},
      {LANG_PORTUGUESE, TEXT_PLAYING_TIME, "Limiti do tempo %ld jogada    %ld segundos"},
  };
  // Contents are compared, not pointers, and spaces count: "1 Zug  rucknehmen" needs both of its
  // blanks.
  for (const Case& c : cases) EXPECT_STREQ(language_tables[c.language].text[c.entry], c.text);
}

TEST(DraughtsLanguageTables, CountryCodesAndLettersChooseTables) {
  struct Case {
    int code;
    int16_t language;
  };
  // clang-format off
  const Case codes[] = {{1, LANG_ENGLISH},    {44, LANG_ENGLISH},  {61, LANG_ENGLISH},  {81, LANG_ENGLISH},
                        {0, LANG_ENGLISH},    {2, LANG_FRENCH},    {33, LANG_FRENCH},   {41, LANG_GERMAN},
                        {49, LANG_GERMAN},    {3, LANG_SPANISH},   {34, LANG_SPANISH},  {31, LANG_DUTCH},
                        {32, LANG_DUTCH},     {351, LANG_PORTUGUESE}, {46, LANG_SWEDISH}, {39, LANG_ITALIAN}};
  // clang-format on
  for (const Case& c : codes) EXPECT_EQ(language_for_country(c.code), c.language) << c.code;
  // The Language menu's letters select the tables named by its items.
  const int16_t by_item[] = {LANG_ENGLISH, LANG_GERMAN,  LANG_FRENCH,  LANG_DUTCH,
                             LANG_SPANISH, LANG_ITALIAN, LANG_SWEDISH, LANG_PORTUGUESE};
  // Letters follow menu order, not table order: item 3, "Nederlands", must give LANG_DUTCH, which
  // is table 1.
  for (int i = 0; i < LANGUAGE_COUNT; ++i) EXPECT_EQ(language_for_letter(language_menu_letters[i]), by_item[i]);
  // English is table 0, so a failed lookup needs the negative value to be told apart.
  EXPECT_EQ(language_for_letter('q'), -1);
  EXPECT_STREQ(language_names[3], "Nederlands");
}

}  // namespace
}  // namespace draughts
