// The menu file: sections per language, titles laid out on the bar, item records,
// and the item-state operations.
#include <gtest/gtest.h>

#include "kestovan/frontend/test_support.h"

namespace kestovan::testing {
namespace {

class MenusTest : public FrontendTest {};

TEST_F(MenusTest, EachLanguageReadsItsSection) {
  write_file("KESTOVAN.MNU", build_menu_file(fixture_menus()));
  const char* titles[3] = {"Game", "Partie", "Spiel"};
  for (int lang = 0; lang < 3; ++lang) {
    program = std::make_unique<TestProgram>();
    program->text_table.ui_language = static_cast<std::uint8_t>(lang);
    ASSERT_EQ(program->load_menus("Kestovan"), 0) << lang;
    EXPECT_EQ(program->ui.menus_loaded, 1);
    EXPECT_EQ(program->ui.menu_count, 2);
    EXPECT_STREQ(program->ui.menus[0].title, titles[lang]);
    EXPECT_EQ(program->ui.menus[1].item_count, 5);
    EXPECT_EQ(program->ui.menus[1].items[1].command_id, 17);
    EXPECT_EQ(program->ui.menus[0].items[3].flags, MENU_ITEM_CHECKED);
  }
  EXPECT_EQ(program->load_menus("Kestovan"), MENU_ALREADY_LOADED);
}

TEST_F(MenusTest, TitlesStartAtColumnTwoWithTwoColumnsBetween) {
  write_file("KESTOVAN.MNU", build_menu_file({{{"File", 2, 1, 0}, {"  About   box ", 0, 0, 1},
                                               {"Options", 0, 0, 0}}}));
  ASSERT_EQ(program->load_menus("Kestovan"), 0);
  EXPECT_EQ(program->ui.menus[0].start_col, 2);
  EXPECT_EQ(program->ui.menus[0].end_col, 6);
  EXPECT_EQ(program->ui.menus[1].start_col, 8);
  EXPECT_EQ(program->ui.menus[1].end_col, 15);
  EXPECT_STREQ(program->ui.menus[0].items[0].text, " About box");
  EXPECT_EQ(program->ui.menus[0].widest, 10);
  EXPECT_EQ(program->ui.key_title_x, (2 + 6) * 4);
}

TEST_F(MenusTest, ShortRecordsAndMissingFiles) {
  EXPECT_EQ(program->load_menus("Kestovan"), MENU_LOAD_FAILED);
  std::string file = build_menu_file({{{"File", 2, 2, 0}, {"About", 0, 0, 1}, {"Quit", 0, 0, 7},
                                       {"Moves", 0, 0, 0}}});
  // A header cut short ends the section normally: one menu read.
  write_file("KESTOVAN.MNU", file.substr(0, file.size() - 10));
  ASSERT_EQ(program->load_menus("Kestovan"), 0);
  EXPECT_EQ(program->ui.menu_count, 1);
  // An item cut short is a failure.
  program = std::make_unique<TestProgram>();
  write_file("KESTOVAN.MNU", file.substr(0, 2 + 24 + 24 + 10));
  EXPECT_EQ(program->load_menus("Kestovan"), MENU_LOAD_FAILED);
  // More items than a pull-down holds.
  program = std::make_unique<TestProgram>();
  write_file("KESTOVAN.MNU", build_menu_file({{{"File", 1, 14, 0}}}));
  EXPECT_EQ(program->load_menus("Kestovan"), MENU_LOAD_FAILED);
}

TEST_F(MenusTest, ItemStatesReplaceTheFlags) {
  write_file("KESTOVAN.MNU", build_menu_file(fixture_menus()));
  program->set_menu_item_check(27, MENU_CHECK);  // before loading: nothing
  ASSERT_EQ(program->load_menus("Kestovan"), 0);
  auto flags = [&](std::uint8_t id) {
    int m = 0, i = 0;
    EXPECT_TRUE(program->find_menu_item(id, &m, &i));
    return program->ui.menus[m].items[i].flags;
  };
  program->set_menu_item_check(27, MENU_TOGGLE_CHECK);
  program->set_menu_item_check(27, MENU_TOGGLE_CHECK);
  EXPECT_EQ(flags(27), 0);
  program->set_menu_item_check(28, MENU_CHECK);
  program->disable_menu_item(28);
  EXPECT_EQ(flags(28), MENU_ITEM_DISABLED);  // the mark goes with it
  program->set_menu_item_check(28, MENU_UNCHECK);
  EXPECT_EQ(flags(28), 0);
  program->enable_menu_item(99);  // no such item: nothing
  int m = 0, i = 0;
  EXPECT_FALSE(program->find_menu_item(99, &m, &i));
}

}  // namespace
}  // namespace kestovan::testing
