/*
 * Builds the program state with a menu bar that is usable before any language is chosen.
 */
#include "draughts/interface/program.h"

namespace draughts {

Program::Program() {
  // Until the first refresh the menus hold the English texts.
  const LanguageTable& english = language_tables[LANG_ENGLISH];
  for (int i = 0; i < MENU_ITEM_TEXTS; ++i) input.menu_item_texts[i] = english.text[TEXT_MENU_FIRST + i];
  // The entries point into this object's own text array, so replacing a text there changes the
  // menu, while a copied Program would still point into the original.
  input.menu_bar[0] = {"Project", 6, input.menu_item_texts.data()};
  input.menu_bar[1] = {"Game", 3, input.menu_item_texts.data() + TEXT_MENU_SELECT_PLAYERS};
  input.menu_bar[2] = {"Specials", 5, input.menu_item_texts.data() + TEXT_MENU_FLIP_BOARD};
  input.menu_bar[3] = {"Language", LANGUAGE_COUNT, language_names.data()};
}

std::unique_ptr<Program> make_program() { return std::make_unique<Program>(); }

}  // namespace draughts
