// Shared set-up of the interface tests: a fresh headless session, a scratch C: drive,
// the graphics started in a chosen adapter, scripted input and small board fixtures.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "draughts/interface/graphics_setup.h"
#include "draughts/interface/program.h"
#include "draughts/interface/screen.h"
#include "platform/capture.h"
#include "platform/dos_testing.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/mouse.h"
#include "platform/runtime.h"
#include "platform/timer.h"

#include <filesystem>

namespace draughts::testing {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("MORVA_ADAPTER");
    ::unsetenv("MORVA_MOUSE");
    headless::fresh_session();
    platform::reset_runtime();
    platform::set_exit_trapping(true);
    bgi::reset_graphics();
    farheap::reset();
    dos_testing::fresh_layer("C=" + drive_.path());
    // The graphics drivers are read from the current DOS directory, as the program's are.
    const std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(beside))
      if (entry.path().extension() == ".BGI")
        std::filesystem::copy_file(entry.path(), std::filesystem::path(drive_.path()) / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    p_ = make_program();
  }
  void TearDown() override {
    if (p_) stop_graphics(*p_);
    dos::reset();
    platform::set_exit_trapping(false);
    platform::reset_runtime();
    ::unsetenv("MORVA_ADAPTER");
    ::unsetenv("MORVA_MOUSE");
    headless::fresh_session();
  }

  // Starts the graphics on an adapter ("EGA", "CGA", "HERC", ...), with or without a mouse.
  void start(const char* adapter = "EGA", bool with_mouse = true) {
    ::setenv("MORVA_ADAPTER", adapter, 1);
    if (with_mouse)
      ::unsetenv("MORVA_MOUSE");
    else
      ::setenv("MORVA_MOUSE", "0", 1);
    mouse::reset_state();
    start_graphics(*p_);
  }

  // A new script; the headless run starts afresh if an earlier one was used up.
  void script(const std::string& text) {
    headless::reset();
    std::string error;
    ASSERT_TRUE(headless::load_script_text(text, &error)) << error;
    // The running clock shows no time passed (the virtual clock restarted).
    if (p_) p_->clock().turn_start_time = static_cast<int32_t>(dos::time());
  }

  // Runs f; true when it returned before the script was used up.
  static bool returns(const std::function<void()>& f) {
    try {
      f();
      return true;
    } catch (const platform::ProcessExit& e) {
      EXPECT_EQ(e.code, headless::kExitScriptExhausted);
      return false;
    }
  }

  std::string command() const { return p_->input.command_buffer.data(); }

  // Centre of the dark square shown at display (col, row), for scripted clicks.
  std::string at(int col, int row) const {
    return std::to_string(square_screen_x(*p_, col, row) + 17) + " " +
           std::to_string(square_screen_y(*p_, row) + p_->gfx.square_height / 2);
  }
  // Display position of a square on the unflipped board.
  static int col_of(int square) { return (square - 1) % 5; }
  static int row_of(int square) { return (square - 1) / 5; }

  // A board from 50 characters, squares 1 to 50 in order (blanks ignored):
  // '.' empty, 'w'/'b' men, 'W'/'B' kings.
  static Board board_from(const std::string& squares) {
    Board b{};
    b.fill(CELL_OFF_BOARD);
    int square = 1;
    for (char ch : squares) {
      if (ch == ' ' || ch == '\n') continue;
      const PieceCode code = ch == 'w'   ? WHITE_MAN
                             : ch == 'b' ? BLACK_MAN
                             : ch == 'W' ? WHITE_KING
                             : ch == 'B' ? BLACK_KING
                                         : CELL_EMPTY;
      b[static_cast<size_t>(square_to_cell(static_cast<int16_t>(square++)))] = code;
    }
    return b;
  }

  void set_board(const std::string& squares) {
    p_->board() = board_from(squares);
    rebuild_piece_lists(p_->engine.position);
  }

  static capture::Frame screen() { return capture::compose(false); }
  // Index of the first pixel where two frames differ, -1 when none.
  static long first_difference(const capture::Frame& a, const capture::Frame& b) {
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
      if (a.pixels[i] != b.pixels[i]) return static_cast<long>(i);
    return a.pixels.size() == b.pixels.size() ? -1 : 0;
  }

  dos_testing::ScratchDir drive_;
  std::unique_ptr<Program> p_;
};

}  // namespace draughts::testing
