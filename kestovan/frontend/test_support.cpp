/*
 * Builds the program's data files byte by byte and drives the program with scripted input. SetUp
 * resets the platform, makes an empty directory current and creates the program; the test then
 * writes its data files, and start_program loads the script before start_up, which takes its
 * answers from it. Later helpers queue input or compose script text, run passes or polls, and
 * compare pictures or recorded messages. An exit of the program arrives as a ProcessExit exception
 * because SetUp turns exit trapping on.
 */
#include "kestovan/frontend/test_support.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kestovan/engine/test_support.h"
#include "platform/capture.h"
#include "platform/console.h"
#include "platform/dos_drives.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/mouse.h"
#include "platform/runtime.h"

namespace kestovan::testing {

namespace {
// Appends the low 16 bits, low byte first: 266 becomes the bytes 10 and 1. Higher bits are
// dropped, so file offsets must stay below 65536.
void put_u16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
}  // namespace

// Writes for each block the offset of its end, a count byte, a table of text offsets and the
// texts, each closed by a zero byte. Text offsets count from the block's first text, but the
// leading word counts from the start of the file.
std::string build_strings_file(const StringBlocks& blocks) {
  std::string file;
  for (const auto& texts : blocks) {
    std::string block_texts;
    std::vector<unsigned> offsets;
    for (const auto& t : texts) {
      offsets.push_back(static_cast<unsigned>(block_texts.size()));
      block_texts += t;
      block_texts += '\0';
    }
    std::size_t start = file.size();
    // The 3 covers the end offset and the count byte. With 86 texts the table adds 172, so the
    // texts begin 175 bytes into the block.
    std::size_t length = 3 + 2 * texts.size() + block_texts.size();
    put_u16(file, static_cast<unsigned>(start + length));
    file += static_cast<char>(texts.size());
    for (unsigned o : offsets) put_u16(file, o);
    file += block_texts;
  }
  return file;
}

// Gives each entry a text that names its tag and number, then replaces those that need a fixed
// wording or a format. The tag lets a test tell languages apart; the player names are the same in
// all of them.
std::vector<std::string> fixture_texts(const std::string& tag) {
  std::vector<std::string> t(86);
  for (int n = 0; n < 86; ++n) t[static_cast<std::size_t>(n)] = "   " + tag + " text " + std::to_string(n) + "[!OK]";
  t[TEXT_PANEL_TITLE] = tag + " Go";
  t[TEXT_COPYRIGHT] = tag + " bottom line";
  t[TEXT_TITLE] = "Kestovan";
  t[TEXT_PANEL_SUBTITLE] = tag + " sub";
  t[TEXT_TAGLINE] = tag + " line 5";
  t[TEXT_BOARD_SIZES_LINE] = tag + " line 6";
  t[TEXT_PLAYER1_NAME] = "PLAYER";
  t[TEXT_PLAYER2_NAME] = "SECOND";
  t[TEXT_COMPUTER_NAME] = "COMPUTER";
  t[TEXT_PASS] = "PASS";
  t[TEXT_PRISONERS] = "Prisoners";
  t[TEXT_HANDICAP_LABEL] = "Handicap";
  t[TEXT_STONES_SUFFIX] = " stones";
  for (int n :
       {TEXT_OUT_OF_MEMORY, TEXT_NO_DISPLAY, TEXT_NO_GRAPHICS_ADAPTER, TEXT_MENU_FILE_UNUSABLE, TEXT_MENU_FILE_MISSING})
    t[static_cast<std::size_t>(n)] = tag + " console " + std::to_string(n);
  t[TEXT_OK] = "OK";
  t[TEXT_CANCEL] = "Cancel";
  // The %d and the %s below are filled in when the text is formatted. A box showing the result no
  // longer equals the table entry, so shown() does not find it.
  for (int n : {TEXT_WHITE_WINS, TEXT_BLACK_WINS, TEXT_WHITE_WON_PLAY_AGAIN, TEXT_BLACK_WON_PLAY_AGAIN})
    t[static_cast<std::size_t>(n)] = "   " + tag + " result " + std::to_string(n) + " by %d[!OK]";
  t[TEXT_KEEP_SIDES_QUESTION] = "   " + tag + " black %s, white %s[!OK]";
  t[TEXT_PICTURE_MISSING] = "   " + tag + " no picture %s[!OK]";
  return t;
}

// Each section is a two-byte link and then 24-byte records. The link holds the offset just past
// the section, known only once the records are written, so it starts as 0 and is patched. Eleven
// records take 2 + 11 * 24 = 266 bytes, so the first link is 266 and the second 532.
std::string build_menu_file(const std::vector<MenuSection>& sections) {
  std::string file;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    std::size_t link_at = file.size();
    put_u16(file, 0);
    for (const MenuRecord& r : sections[s]) {
      char record[24] = {};
      // Keeps at most 20 characters and a zero byte, so a long text cannot run into byte 21.
      std::snprintf(record, 21, "%s", r.text.c_str());
      record[21] = static_cast<char>(r.flags_or_count);
      // An item keeps its command id in bytes 22 and 23, while a header keeps its item count in
      // byte 22. A header with 4 items and id 0 skips this branch, and byte 23 stays 0.
      if (r.command_id != 0 || r.items == 0) {
        record[22] = static_cast<char>(r.command_id & 0xFF);
        record[23] = static_cast<char>(r.command_id >> 8);
      }
      if (r.items != 0) record[22] = static_cast<char>(r.items);
      file.append(record, 24);
    }
    unsigned next = static_cast<unsigned>(file.size());
    file[link_at] = static_cast<char>(next & 0xFF);
    file[link_at + 1] = static_cast<char>(next >> 8);
  }
  return file;
}

std::vector<MenuSection> fixture_menus() {
  std::vector<MenuSection> sections;
  for (const char* tag : {"Game", "Partie", "Spiel"}) {
    MenuSection m;
    m.push_back({tag, 2, 4, 0});
    m.push_back({"About", 0, 0, CMD_ABOUT});
    m.push_back({"Quit", 0, 0, CMD_QUIT});
    m.push_back({"Sound off", 0, 0, CMD_SOUND_OFF});
    m.push_back({"Sound on", 4, 0, CMD_SOUND_ON});
    m.push_back({"Moves", 0, 5, 0});
    m.push_back({"Pass", 0, 0, CMD_PASS});
    m.push_back({"Take back", 0, 0, CMD_TAKE_BACK});
    m.push_back({"Forward", 0, 0, CMD_FORWARD});
    m.push_back({"To start", 0, 0, CMD_TO_START});
    m.push_back({"To end", 0, 0, CMD_TO_END});
    sections.push_back(m);
  }
  return sections;
}

std::string build_icon_file(int width, int height) {
  std::string file;
  put_u16(file, static_cast<unsigned>(width - 1));
  put_u16(file, static_cast<unsigned>(height - 1));
  // Rounds up to whole bytes: 120 pixels take 15 bytes, and 10 would take 2.
  int row = (width + 7) / 8;
  for (int y = 0; y < height; ++y) {
    for (int b = 0; b < row; ++b) {
      bool edge_row = y == 0 || y == height - 1;
      unsigned char v = edge_row ? 0xFF : 0;
      if (b == 0) v |= 0x80;
      // The highest bit is the leftmost pixel. Width 10 gives 9 % 8 = 1, so 0x40 marks the last
      // column.
      if (b == row - 1) v |= static_cast<unsigned char>(0x80 >> ((width - 1) % 8));
      file += static_cast<char>(v);
    }
  }
  return file;
}

void write_file(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out << bytes;
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void FrontendTest::SetUp() {
  headless::fresh_session();
  bgi::reset_graphics();
  farheap::reset();
  console::reset();
  console::set_echo_to_host(false);
  platform::reset_runtime();
  platform::set_exit_trapping(true);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Names of parameterised tests contain '/', which would turn one directory into nested ones.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  directory = std::string(KESTOVAN_TEST_DIR) + "/" + name;
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  old_directory = std::filesystem::current_path().string();
  std::filesystem::current_path(directory);
  dos::reset();  // drive C: is the test's directory
  for (const char* driver : {"EGAVGA.BGI", "CGA.BGI", "HERC.BGI"}) {
    write_file(driver, bgi::driver_file_contents(driver));
  }
  program = std::make_unique<TestProgram>();
}

// Destroys the program while the graphics and runtime it used are still in place, then undoes the
// exit trapping and the change of directory.
void FrontendTest::TearDown() {
  program.reset();
  bgi::reset_graphics();
  platform::reset_runtime();
  platform::set_exit_trapping(false);
  std::filesystem::current_path(old_directory);
}

void FrontendTest::write_data_files() {
  write_file("KESTOVAN.STR", build_strings_file({fixture_texts("EN"), fixture_texts("FR"), fixture_texts("DE")}));
  write_file("KESTOVAN.MNU", build_menu_file(fixture_menus()));
  write_file("KESTOVAN.IC2", build_icon_file(120, 40));
  write_file("KESTOVAN.ICN", build_icon_file(48, 48));
}

namespace {
struct Argv {
  std::vector<std::string> strings;
  std::vector<const char*> pointers;
  explicit Argv(const std::vector<std::string>& args) {
    strings.push_back("KESTOVAN");
    strings.insert(strings.end(), args.begin(), args.end());
    // Pointers are taken only once strings is complete, since growing the vector could move the
    // strings and leave them dangling.
    for (const auto& s : strings) pointers.push_back(s.c_str());
    pointers.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(strings.size()); }
};
}  // namespace

void FrontendTest::start_program(const std::vector<std::string>& args, const std::string& key) {
  std::string error;
  ASSERT_TRUE(headless::load_script_text("key " + key + "\nidle\nkey Enter\n", &error)) << error;
  Argv argv(args);
  program->start_up(argv.argc(), argv.pointers.data());
}

// Uses EXPECT because ASSERT needs a function that returns void. A start-up that completes gives
// -1.
int FrontendTest::start_expecting_exit(const std::vector<std::string>& args) {
  std::string error;
  EXPECT_TRUE(headless::load_script_text("key F1\nidle\nkey Enter\n", &error)) << error;
  Argv argv(args);
  try {
    program->start_up(argv.argc(), argv.pointers.data());
  } catch (const platform::ProcessExit& e) {
    return e.code;
  }
  return -1;
}

void FrontendTest::point_pixel(int x, int y, std::int16_t* px, std::int16_t* py) {
  const GameScreenState& s = program->screen;
  *px = static_cast<std::int16_t>(s.board_origin_x + (x - 1) * s.cell_w);
  *py = static_cast<std::int16_t>(s.board_origin_y + (y - 1) * s.cell_h);
}

void FrontendTest::answer_boxes(int n) {
  for (int i = 0; i < n; ++i) headless::push_key(keyboard::Keystroke{0x1C, 13});
}

int FrontendTest::bells() {
  int n = 0;
  for (char c : console::transcript()) n += c == '\a';
  return n;
}

void FrontendTest::click_at(std::int16_t px, std::int16_t py) {
  headless::mouse_move(px, py);
  headless::mouse_buttons(1);
  // The release is queued before the pass runs, because the pass waits for the button to come up
  // after a click.
  headless::mouse_buttons(0);
  program->run_main_loop_pass();
}

// Resets the record after placing the stones, so they do not count as moves. Zeroing
// displayed_board makes redraw_changed_points draw each point whose board value is not 0. A
// changed board size needs the whole screen drawn before that.
void FrontendTest::set_position(const std::vector<std::string>& rows) {
  std::int16_t old_size = program->bs().board_size;
  program->gs().handicap = 0;
  go::testing::setup_position(program->engine, rows);
  program->engine.reset_game_record();
  if (old_size != program->bs().board_size) program->draw_game_screen();
  program->gs().first_game_move = program->bs().current_move;
  for (Point p = program->bs().first_point; p <= program->bs().last_point; ++p) {
    program->gs().displayed_board[p] = 0;
  }
  program->redraw_changed_points();
}

std::string FrontendTest::capture(const std::string& name) {
  std::string path = directory + "/" + name + ".png";
  std::string error;
  EXPECT_TRUE(capture::capture_png(path, true, &error)) << error;
  return path;
}

void FrontendTest::use_packaged_data_files() {
  for (const char* name : {"KESTOVAN.STR", "KESTOVAN.MNU", "KESTOVAN.IC2", "KESTOVAN.ICN"}) {
    write_file(name, read_file(std::string(KESTOVAN_RUN_DIR) + "/" + name));
  }
}

void FrontendTest::script(const std::string& text) {
  std::string error;
  ASSERT_TRUE(headless::load_script_text(text, &error)) << error;
}

std::string FrontendTest::menu_by_mouse(std::uint8_t id) {
  int m = 0, i = 0;
  EXPECT_TRUE(program->find_menu_item(id, &m, &i)) << int(id);
  const PulldownMenu& menu = program->ui.menus[m];
  // The middle of the menu in pixels, at 8 per column: columns 2 and 7 give 36. Rows are 8 pixels
  // apart, with item 0 at y 20.
  int x = (menu.start_col + menu.end_col) * 4;
  int y = i * 8 + 20;
  return "move " + std::to_string(x) + " 2\nidle\nmove " + std::to_string(x) + " " + std::to_string(y) +
         "\nidle\nclick\n";
}

std::string FrontendTest::menu_by_keys(std::uint8_t id) {
  int m = 0, i = 0;
  EXPECT_TRUE(program->find_menu_item(id, &m, &i)) << int(id);
  std::string keys = "key F1\nidle\n";
  // Counts the steps to the right with wrap-around: from menu 2 to menu 0 of 3 is (0 - 2 + 3) % 3
  // = 1.
  int rights = (m - program->ui.key_menu + program->ui.menu_count) % program->ui.menu_count;
  for (int r = 0; r < rights; ++r) keys += "key Right\nidle\n";
  for (int r = 0; r < i; ++r) {
    // Rows that cannot be selected take no Down press, so only the selectable rows above the item
    // are counted.
    if (program->is_selectable_item(m, r)) keys += "key Down\nidle\n";
  }
  return keys + "key Enter\n";
}

void FrontendTest::poll_until_script_ends(int polls) {
  try {
    for (int n = 0; n < polls; ++n) program->handle_input(POINTER_READ_Y);
  } catch (const platform::ProcessExit& e) {
    EXPECT_EQ(e.code, headless::kExitScriptExhausted);
    // A run that has ended stays ended for any later script: start the input afresh.
    headless::reset();
  }
}

bool FrontendTest::shown(int n) const {
  const std::string text = program->get_text(static_cast<std::int16_t>(n));
  for (const std::string& m : program->messages) {
    if (m == text) return true;
  }
  return false;
}

std::vector<std::uint8_t> FrontendTest::screen_pixels() {
  // The keyboard pointer is drawn into the picture: leave it out.
  program->hide_pointer();
  std::vector<std::uint8_t> pixels = capture::compose(false).pixels;
  program->show_pointer();
  return pixels;
}

// The earlier picture should come from screen_pixels too, which leaves the pointer out; otherwise
// the pointer's own pixels could be counted as changes.
int FrontendTest::pixels_changed(const std::vector<std::uint8_t>& before) {
  std::vector<std::uint8_t> now = screen_pixels();
  if (now.size() != before.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < now.size(); ++i) n += now[i] != before[i];
  return n;
}

}  // namespace kestovan::testing
