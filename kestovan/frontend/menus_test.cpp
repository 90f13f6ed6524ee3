// The menu file: sections per language, titles laid out on the bar, item records,
// and the item-state operations.
#include <gtest/gtest.h>

#include "kestovan/frontend/test_support.h"
#include "platform/mouse.h"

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
    EXPECT_EQ(program->ui.menus[1].items[1].command_id, CMD_TAKE_BACK);
    EXPECT_EQ(program->ui.menus[0].items[3].flags, MENU_ITEM_CHECKED);
  }
  EXPECT_EQ(program->load_menus("Kestovan"), MENU_ALREADY_LOADED);
}

TEST_F(MenusTest, TitlesStartAtColumnTwoWithTwoColumnsBetween) {
  write_file("KESTOVAN.MNU", build_menu_file({{{"File", 2, 1, 0}, {"  About   box ", 0, 0, 1}, {"Options", 0, 0, 0}}}));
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
  std::string file = build_menu_file({{{"File", 2, 2, 0}, {"About", 0, 0, 1}, {"Quit", 0, 0, 7}, {"Moves", 0, 0, 0}}});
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
  // More menus than the bar holds.
  program = std::make_unique<TestProgram>();
  MenuSection seven;
  for (int m = 0; m < 7; ++m)
    seven.push_back({"M" + std::to_string(m), static_cast<std::uint8_t>(m == 0 ? 7 : 0), 0, 0});
  write_file("KESTOVAN.MNU", build_menu_file({seven}));
  EXPECT_EQ(program->load_menus("Kestovan"), MENU_LOAD_FAILED);
}

TEST_F(MenusTest, ItemStatesReplaceTheFlags) {
  write_file("KESTOVAN.MNU", build_menu_file(fixture_menus()));
  program->set_menu_item_check(CMD_SOUND_OFF, MENU_CHECK);  // before loading: nothing
  ASSERT_EQ(program->load_menus("Kestovan"), 0);
  auto flags = [&](std::uint8_t id) {
    int m = 0, i = 0;
    EXPECT_TRUE(program->find_menu_item(id, &m, &i));
    return program->ui.menus[m].items[i].flags;
  };
  program->set_menu_item_check(CMD_SOUND_OFF, MENU_TOGGLE_CHECK);
  program->set_menu_item_check(CMD_SOUND_OFF, MENU_TOGGLE_CHECK);
  EXPECT_EQ(flags(CMD_SOUND_OFF), 0);
  program->set_menu_item_check(CMD_SOUND_ON, MENU_CHECK);
  program->disable_menu_item(CMD_SOUND_ON);
  EXPECT_EQ(flags(CMD_SOUND_ON), MENU_ITEM_DISABLED);  // the mark goes with it
  program->set_menu_item_check(CMD_SOUND_ON, MENU_UNCHECK);
  EXPECT_EQ(flags(CMD_SOUND_ON), 0);
  program->enable_menu_item(99);  // no such item: nothing
  int m = 0, i = 0;
  EXPECT_FALSE(program->find_menu_item(99, &m, &i));
}

}  // namespace
}  // namespace kestovan::testing

namespace kestovan::testing {
namespace {

// The packaged menus on the game screen, with the mouse or the keyboard pointer.
class MenuBarTest : public FrontendTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    if (!GetParam()) setenv("MORVA_MOUSE", "0", 1);
    mouse::reset_state();
    use_packaged_data_files();
    start_program({"/VGA"});
    ASSERT_EQ(program->pointer.has_mouse_driver, GetParam() ? 1 : 0);
  }
  void TearDown() override {
    unsetenv("MORVA_MOUSE");
    FrontendTest::TearDown();
  }
  bool mouse() const { return GetParam(); }
  // Runs the tracking on the scripted input, as the poll starts it.
  std::uint8_t track(const std::string& input) {
    script(input);
    for (int n = 0; n < 100000; ++n) {
      std::int16_t x = 0, y = 0;
      program->get_pointer_state(&x, &y);
      if (program->is_menu_bar_requested(y)) return program->track_menu_bar(y);
    }
    ADD_FAILURE() << "the bar never opened";
    return 0xFF;
  }
  std::string choose(std::uint8_t id) { return mouse() ? menu_by_mouse(id) : menu_by_keys(id); }
};

TEST_P(MenuBarTest, EveryItemIsChosenAndTheScreenComesBackInEveryLanguage) {
  for (const char* language : {"F1", "F2", "F3"}) {
    if (std::string(language) != "F1") {
      program = std::make_unique<TestProgram>();
      start_program({"/VGA"}, language);
    }
    program->set_menu_item_states();
    const std::vector<std::uint8_t> before = screen_pixels();
    int chosen = 0;
    for (int m = 0; m < program->ui.menu_count; ++m) {
      for (int i = 0; i < program->ui.menus[m].item_count; ++i) {
        const PulldownItem& item = program->ui.menus[m].items[i];
        if (!program->is_selectable_item(m, i)) continue;
        auto id = static_cast<std::uint8_t>(item.command_id);
        EXPECT_EQ(track(choose(id)), id) << language << " " << item.text;
        EXPECT_EQ(pixels_changed(before), 0) << item.text;
        ++chosen;
      }
    }
    EXPECT_GE(chosen, 20) << language;
    EXPECT_EQ(program->ui.pulldown_save, nullptr);
    EXPECT_EQ(program->ui.bar_save, nullptr);
  }
}

TEST_P(MenuBarTest, SeparatorsAndDisabledItemsGiveNothing) {
  program->set_menu_item_states();  // take back is disabled before any move
  int m = 0, i = 0;
  ASSERT_TRUE(program->find_menu_item(CMD_TAKE_BACK, &m, &i));
  ASSERT_EQ(program->ui.menus[m].items[i].flags, MENU_ITEM_DISABLED);
  if (mouse()) {
    EXPECT_EQ(track(menu_by_mouse(CMD_TAKE_BACK)), 0);
    EXPECT_EQ(track(menu_by_mouse(4)), 0);  // a separator row
  } else {
    // Down from the first row skips the disabled and separator rows to the next
    // item that can be chosen: take back, forward, to start and to end are all off.
    std::string keys = "key F1\nidle\n";
    int rights = (m - program->ui.key_menu + program->ui.menu_count) % program->ui.menu_count;
    for (int r = 0; r < rights; ++r) keys += "key Right\nidle\n";
    EXPECT_EQ(track(keys + "key Enter\n"), CMD_RESTART);  // the first that can be chosen
  }
}

TEST_P(MenuBarTest, EscapeAndClicksOffTheRowsChooseNothing) {
  if (mouse()) {
    EXPECT_EQ(track("move 30 2\nidle\nclick 30 2\n"), 0);     // a click on a title
    EXPECT_EQ(track("move 30 2\nidle\nclick 600 300\n"), 0);  // beside the pull-down
    program->ui.menu_bar_enabled = 1;
    EXPECT_EQ(program->is_menu_bar_requested(4), 1);
    EXPECT_EQ(program->is_menu_bar_requested(5), 0);
  } else {
    EXPECT_EQ(track("key F1\nidle\nkey Down\nidle\nkey Esc\n"), 0);
  }
}

// Behaviour of the keyboard pointer alone.
class KeyboardMenuBarTest : public MenuBarTest {};

TEST_P(KeyboardMenuBarTest, KeysWrapAroundTheBarAndStayOnTheRows) {
  program->ui.key_menu = 0;
  program->ui.key_title_x =
      static_cast<std::int16_t>((program->ui.menus[0].start_col + program->ui.menus[0].end_col) * 4);
  const PulldownMenu& last = program->ui.menus[program->ui.menu_count - 1];
  // Left on the first menu opens the last one; Up on its first row stays there.
  EXPECT_EQ(track("key F1\nidle\nkey Left\nidle\nkey Up\nidle\nkey Enter\n"), last.items[0].command_id);
  EXPECT_EQ(program->ui.key_menu, program->ui.menu_count - 1);
  // Down past the last row leaves the last item highlighted.
  std::string keys = "key F1\nidle\n";
  for (int r = 0; r < last.item_count + 3; ++r) keys += "key Down\nidle\n";
  EXPECT_EQ(track(keys + "key Enter\n"), last.items[last.item_count - 1].command_id);
  // The next opening starts on the menu reached last.
  EXPECT_EQ(track("key F1\nidle\nkey Enter\n"), last.items[0].command_id);
}

TEST_P(KeyboardMenuBarTest, DownPastTheLastRowChoosesTheLastItemOfEveryMenuInEveryLanguage) {
  for (const char* language : {"F1", "F2", "F3"}) {
    if (std::string(language) != "F1") {
      program = std::make_unique<TestProgram>();
      start_program({"/VGA"}, language);
    }
    // Every command enabled: a disabled last row keeps its highlight and gives nothing,
    // as a separator row there would.
    for (int m = 0; m < program->ui.menu_count; ++m) {
      for (int i = 0; i < program->ui.menus[m].item_count; ++i) {
        const PulldownItem& item = program->ui.menus[m].items[i];
        if (!(item.flags & MENU_ITEM_SEPARATOR)) program->enable_menu_item(static_cast<std::uint8_t>(item.command_id));
      }
    }
    for (int m = 0; m < program->ui.menu_count; ++m) {
      const PulldownMenu& menu = program->ui.menus[m];
      const int last = menu.item_count - 1;
      ASSERT_GE(last, 0) << language << " " << menu.title;
      EXPECT_FALSE(menu.items[last].flags & MENU_ITEM_SEPARATOR)
          << language << " " << menu.title << " ends with a separator";
      std::string keys = "key F1\nidle\n";
      int rights = (m - program->ui.key_menu + program->ui.menu_count) % program->ui.menu_count;
      for (int r = 0; r < rights; ++r) keys += "key Right\nidle\n";
      for (int r = 0; r < menu.item_count + 2; ++r) keys += "key Down\nidle\n";
      EXPECT_EQ(track(keys + "key Enter\n"), menu.items[last].command_id) << language << " " << menu.title;
    }
  }
}

TEST_P(KeyboardMenuBarTest, KeyboardPointerKeepsItsPointThroughMenuCommands) {
  for (int size : {9, 19}) {
    program->board().board_size = static_cast<std::int16_t>(size);
    program->reset_board_for_size(0);
    program->draw_game_screen();
    ASSERT_EQ(program->screen.show_coordinates, 1);
    std::int16_t px = 0, py = 0;
    point_pixel(4, 5, &px, &py);
    program->set_pointer_position(px, py);
    for (int k = 0; k < 3; ++k) {
      script("key F1\nidle\nkey Esc\n");
      poll_until_script_ends();
      EXPECT_EQ(program->pointer.x, px) << size;
      EXPECT_EQ(program->pointer.y, py) << size;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pointers, MenuBarTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mouse" : "Keys"; });
INSTANTIATE_TEST_SUITE_P(Pointers, KeyboardMenuBarTest, ::testing::Values(false), [](const auto&) { return "Keys"; });

}  // namespace
}  // namespace kestovan::testing
