// Helpers for the front end's tests: a program whose poll and move choice a test can
// script, a fresh headless session in a directory of its own with small data files,
// and the start-up of the program up to the game screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestovan/frontend/kestovan.h"

namespace kestovan::testing {

class TestProgram : public Kestovan {
 public:
  void handle_input(std::int16_t y) override {
    Kestovan::handle_input(y);
    ++polls;
    if (on_poll) on_poll(polls);
  }
  Point choose_computer_move(Colour colour) override {
    ++engine_calls;
    in_search = true;
    Point p = Kestovan::choose_computer_move(colour);
    in_search = false;
    return p;
  }
  std::uint8_t show_message_box(const char* text, std::uint8_t timed) override {
    messages.emplace_back(text);
    return Kestovan::show_message_box(text, timed);
  }
  std::function<void(int)> on_poll;
  std::vector<std::string> messages;  // every message box shown, in order
  int polls = 0;
  int engine_calls = 0;
  bool in_search = false;  // inside choose_computer_move
};

// The texts of a strings file: blocks[language][number].
using StringBlocks = std::vector<std::vector<std::string>>;
std::string build_strings_file(const StringBlocks& blocks);
// Texts 0..85 for the tests: every message box a single OK button.
std::vector<std::string> fixture_texts(const std::string& language_tag);

struct MenuRecord {
  std::string text;
  std::uint8_t flags_or_count = 0;  // header: menus in the section; item: flags
  std::uint8_t items = 0;           // header: item records that follow
  std::uint16_t command_id = 0;     // item only
};
using MenuSection = std::vector<MenuRecord>;
std::string build_menu_file(const std::vector<MenuSection>& sections);
std::vector<MenuSection> fixture_menus();

// A picture file of the given size, a frame of set bits.
std::string build_icon_file(int width, int height);

void write_file(const std::string& name, const std::string& bytes);
std::string read_file(const std::string& name);

// A fresh session in a directory of its own holding the data files.
class FrontendTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes the fixture's data files (strings, menus, pictures) into the directory.
  void write_data_files();
  // Runs the start-up to the game screen with the given command line; the script
  // answers the language prompt with key and the title screen with Enter.
  void start_program(const std::vector<std::string>& args = {}, const std::string& key = "F1");
  // Runs start-up expecting it to end the program; answers the exit code.
  int start_expecting_exit(const std::vector<std::string>& args = {});
  // Pixel of the crossing at column x, row y (1-based, y = 1 the top row).
  void point_pixel(int x, int y, std::int16_t* px, std::int16_t* py);
  // A left click at a pixel, then one pass of the main loop.
  void click_at(std::int16_t px, std::int16_t py);
  // Queues n presses of Enter, one for each message box to come.
  void answer_boxes(int n);
  // Message boxes shown so far (each rings the bell while sound is on).
  int bells();
  Point point(int x, int y) { return program->engine.point_at(x, y); }
  // Sets the stones of a diagram ('X' black, 'O' white) as the record's set-up.
  void set_position(const std::vector<std::string>& rows);
  std::string capture(const std::string& name);
  // Copies the packaged strings, menu and picture files into the directory.
  void use_packaged_data_files();
  // Replaces the scripted input by this text.
  void script(const std::string& text);
  // Input that opens the menu and chooses the item with this id: by the mouse (touch
  // the title at the top, move onto the row, click) or by keys (F1, Right to the menu,
  // Down to the row, Enter).
  std::string menu_by_mouse(std::uint8_t id);
  std::string menu_by_keys(std::uint8_t id);
  // Polls as the engine does until the scripted input is used up (the run then ends
  // with the script's exit code, which is caught, and the headless input and clock
  // start afresh) or `polls` polls have passed.
  void poll_until_script_ends(int polls = 200000);
  // Whether a message box with text n was shown (the text as the strings file has it).
  bool shown(int n) const;
  std::vector<std::uint8_t> screen_pixels();
  // Pixels that differ from an earlier picture (-1 for another screen size).
  int pixels_changed(const std::vector<std::uint8_t>& before);

  std::unique_ptr<TestProgram> program;
  std::string directory;
  std::string old_directory;
};

}  // namespace kestovan::testing
