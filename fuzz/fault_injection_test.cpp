// Saves and the installer under the DOS layer's injected faults: a disk that fills
// after N bytes, for N over every byte of a typical file, a write-protected drive, a
// drive without a medium, and failing create, write and close calls and directory
// searches. A save either completes or leaves the previous file as it was (and no
// scratch file behind); the installer ends with its message and exit code 10 and
// leaves no partial copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "draughts/engine/board.h"
#include "draughts/engine/move_generation.h"
#include "draughts/interface/program.h"
#include "draughts/interface/record_files.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/quiet_program.h"
#include "kestovan/frontend/kestovan.h"
#include "kestovan/frontend/test_support.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/dos_testing.h"
#include "platform/farheap.h"
#include "platform/headless.h"
#include "platform/runtime.h"

// POSIX leaves this declaration to the program. run_installer copies the variables from it into
// the child's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using dos_testing::read_host;
using dos_testing::ScratchDir;

// Names of the files in a host directory, sorted.
std::vector<std::string> listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // directory_iterator promises no order. Sorting lets a test compare the whole folder with an
  // exact list, so a scratch file left behind fails it.
  std::sort(names.begin(), names.end());
  return names;
}

// With MORVA_FUZZ_SEEDS set (the fuzz/corpus folder), a typical file a program
// wrote is kept as a seed of the fuzz target that reads it.
void keep_as_seed(const char* target, const std::string& bytes) {
  const char* seeds = std::getenv("MORVA_FUZZ_SEEDS");
  // Unset and empty both mean that no seed is kept, so an ordinary run leaves the corpus alone.
  if (seeds == nullptr || *seeds == '\0') return;
  // The temporary stream is flushed and closed at the end of the statement. It creates no folders,
  // so without the target's folder nothing is written and no error is raised.
  std::ofstream(std::string(seeds) + "/" + target + "/written-by-the-program", std::ios::binary) << bytes;
}

// A fault the DOS layer injects, as drive-map options and a fault rule.
struct Fault {
  const char* what;
  std::string drive_options;  // added to the drive's map entry
  // rule and pattern count just when this is set; otherwise the fault lies wholly in
  // drive_options.
  bool has_rule = false;
  dos::Fault rule = dos::Fault::Write;
  const char* pattern = "";
};

// The first two faults hit the whole drive through its map entry. The other three hit one kind of
// call on the scratch file, so they strike while the new bytes are being written and the old file
// is still in place.
std::vector<Fault> critical_faults(const char* scratch_name) {
  return {{"write-protected drive", ",protect"},
          {"no medium", ",insert=0"},
          {"create fails", "", true, dos::Fault::Create, scratch_name},
          {"write fails", "", true, dos::Fault::Write, scratch_name},
          {"close fails", "", true, dos::Fault::Close, scratch_name}};
}

// ---- kestovan's preferences file ----

using QuietKestovan = fuzz::QuietProgram;

class KestovanPreferences : public ::testing::Test {
 protected:
  void SetUp() override {
    fuzz::fresh_state();
    // The current directory belongs to the whole process, so it is kept here and put back in
    // TearDown.
    old_directory_ = fs::current_path();
    fs::current_path(drive_.path());
    program_ = std::make_unique<QuietKestovan>();
    program_->use_default_preferences();
    std::snprintf(program_->screen.player1_name, sizeof program_->screen.player1_name, "NEW PLAYER");
    program_->board().board_size = 13;
    program_->game().play_level = 42;
  }
  void TearDown() override {
    // The program goes first, while its directory and the DOS layer still stand. The process then
    // leaves the scratch directory before the fixture's members are destroyed.
    program_.reset();
    fs::current_path(old_directory_);
    dos::reset();
    platform::set_exit_trapping(false);
    platform::reset_runtime();
  }
  // The bytes a save writes with no fault, in a directory of their own.
  std::string clean_save() {
    // The drive map still points at clean_ when this returns, so a test has to map drive_ again
    // before the save it wants to examine.
    dos_testing::fresh_layer("C=" + clean_.path());
    dos::chdir("C:\\");
    program_->save_preferences();
    return read_host(clean_ / "KESTOVAN.INF");
  }
  void write_old_file() { drive_.write("KESTOVAN.INF", kOld); }

  // Its 25 bytes count towards the drive's capacity in the disk-full test.
  static inline const std::string kOld = "an older preferences file";
  ScratchDir drive_, clean_;
  fs::path old_directory_;
  std::unique_ptr<QuietKestovan> program_;
};

TEST_F(KestovanPreferences, DiskFullAfterEveryByteKeepsTheOldFile) {
  const std::string fresh = clean_save();
  // Guards the sweep below: a nearly empty save would make it pass without trying much.
  ASSERT_GT(fresh.size(), 40u);
  keep_as_seed("kestovan_preferences", fresh);
  // The save with no fault shows no box, so a box counted later comes from the fault.
  ASSERT_EQ(program_->boxes, 0);
  // Both ends are included: no free byte at all, and exactly enough for the whole new file, the
  // one round that must succeed.
  for (std::size_t n = 0; n <= fresh.size(); ++n) {
    SCOPED_TRACE("bytes free: " + std::to_string(n));
    write_old_file();
    // The old file stays on the drive while the new one is written, so its size is added. With n =
    // 0 the capacity is 25 and not one new byte fits.
    dos_testing::fresh_layer("C=" + drive_.path() + ",capacity=" + std::to_string(kOld.size() + n));
    program_->boxes = 0;
    program_->save_preferences();
    if (n < fresh.size()) {
      EXPECT_EQ(read_host(drive_ / "KESTOVAN.INF"), kOld);
      EXPECT_EQ(program_->boxes, 1);  // the user is told
    } else {
      EXPECT_EQ(read_host(drive_ / "KESTOVAN.INF"), fresh);
      EXPECT_EQ(program_->boxes, 0);
    }
    // Checked after success and failure alike: the scratch file is gone in both cases.
    EXPECT_EQ(listing(drive_.path()), std::vector<std::string>{"KESTOVAN.INF"});
    // A failed save, too, has to hand the menu bar back enabled.
    EXPECT_EQ(program_->ui.menu_bar_enabled, 1);
  }
}

TEST_F(KestovanPreferences, WriteErrorAfterEveryByteKeepsTheOldFile) {
  const std::string fresh = clean_save();
  // The failing points lie strictly inside the file, so some of the new bytes, but not all of
  // them, are out when the error comes.
  for (std::size_t n = 1; n < fresh.size(); ++n) {
    SCOPED_TRACE("write error after byte " + std::to_string(n));
    write_old_file();
    // No capacity is given here, so the failure comes from the rule below and not from a lack of
    // room.
    dos_testing::fresh_layer("C=" + drive_.path());
    dos::inject_fault_after(dos::Fault::Write, "KESTOVAN.$$P", static_cast<long long>(n));
    program_->boxes = 0;
    program_->save_preferences();
    EXPECT_EQ(read_host(drive_ / "KESTOVAN.INF"), kOld);
    EXPECT_EQ(listing(drive_.path()), std::vector<std::string>{"KESTOVAN.INF"});
    EXPECT_EQ(program_->boxes, 1);  // the user is told
  }
}

TEST_F(KestovanPreferences, CriticalErrorsKeepTheOldFile) {
  for (const Fault& f : critical_faults("KESTOVAN.$$P")) {
    SCOPED_TRACE(f.what);
    write_old_file();
    dos_testing::fresh_layer("C=" + drive_.path() + f.drive_options);
    if (f.has_rule) dos::inject_fault(f.rule, f.pattern);
    program_->boxes = 0;
    program_->save_preferences();
    EXPECT_EQ(read_host(drive_ / "KESTOVAN.INF"), kOld);
    EXPECT_EQ(listing(drive_.path()), std::vector<std::string>{"KESTOVAN.INF"});
    EXPECT_EQ(program_->boxes, 1);
    // Nothing in the loop lowers this flag, so a save that left it raised would show here.
    EXPECT_EQ(program_->display.critical_error_flag, 0);
  }
}

// ---- kestovan's saved games, through the file selector ----

class KestovanSavedGames : public kestovan::testing::FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    write_data_files();
    // The question before replacing a file: its second button replaces.
    std::vector<std::string> texts = kestovan::testing::fixture_texts("EN");
    texts[kestovan::TEXT_FILE_EXISTS] = "   Replace it?[!No][Yes]";
    // The file has to be in place before start_program. All three sets of texts are the same, so
    // the question reads alike whichever one is used.
    kestovan::testing::write_file("KESTOVAN.STR", kestovan::testing::build_strings_file({texts, texts, texts}));
    start_program();
    set_position({"X.O......", "..X......", ".........", "....O....", ".........", ".........", "...X.....",
                  ".........", "........O"});
  }
  // Keys for the selector (after it has dropped waiting keys) and the boxes to come.
  void script(const std::string& text) {
    std::string error;
    // A failed ASSERT leaves just this helper; the calling test is marked failed but runs on.
    ASSERT_TRUE(headless::load_script_text(text, &error)) << error;
  }
  // The drive is the program's whole directory, so the strings and other data files use up
  // capacity as well as the saved game.
  long long used_bytes() const {
    long long n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
      if (entry.is_regular_file()) n += static_cast<long long>(entry.file_size());
    return n;
  }
  // The save command on GAME.9, answering the question and the closing box.
  void save_over_old_file() {
    // The name is typed without its extension. Tab moves from the first button of the question to
    // the second, which replaces the file, and the last Enter closes the box with the outcome.
    script("idle\ntype GAME\nkey Enter\nidle\nkey Tab Enter\nidle\nkey Enter\n");
    program->save_game_file();
  }
  static inline const std::string kOld = "an older saved game\n";
};

TEST_F(KestovanSavedGames, DiskFullAfterEveryByteKeepsTheOldFile) {
  kestovan::testing::write_file("GAME.9", kOld);
  // The reference bytes come from the same command and keys as the rounds below, also saving over
  // an old file.
  save_over_old_file();
  const std::string fresh = kestovan::testing::read_file("GAME.9");
  ASSERT_GT(fresh.size(), 150u);
  ASSERT_NE(fresh.find("Black stones in edit mode"), std::string::npos);
  keep_as_seed("kestovan_saved_game", fresh);
  // Single steps near both ends and steps of 7 between them. A step of 7 is taken just while n + 8
  // <= size, so it cannot jump over the size. With 160 bytes n goes 8, 15, up to 148, 155, then
  // 156 to 160, and the successful round is reached.
  for (std::size_t n = 0; n <= fresh.size(); n += (n < 8 || n + 8 > fresh.size()) ? 1 : 7) {
    SCOPED_TRACE("bytes free: " + std::to_string(n));
    kestovan::testing::write_file("GAME.9", kOld);
    // used_bytes is called after the old file has been put back, so the capacity is exactly n
    // bytes above what the drive holds now.
    dos::configure("C=" + directory + ",capacity=" + std::to_string(used_bytes() + static_cast<long long>(n)));
    program->messages.clear();
    save_over_old_file();
    ASSERT_EQ(program->messages.size(), 2u);  // the question, then the outcome
    if (n < fresh.size()) {
      EXPECT_EQ(kestovan::testing::read_file("GAME.9"), kOld);
      EXPECT_EQ(program->messages[1], program->get_text(kestovan::TEXT_DISK_ERROR));
    } else {
      EXPECT_EQ(kestovan::testing::read_file("GAME.9"), fresh);
    }
    // The folder also holds the program's data files, so the scratch file is looked for by name
    // and not through a full listing.
    EXPECT_FALSE(fs::exists("KESTOVAN.$$$"));
  }
}

TEST_F(KestovanSavedGames, CriticalErrorsKeepTheOldFile) {
  for (const Fault& f : critical_faults("KESTOVAN.$$$")) {
    if (!f.has_rule) continue;  // the drive's own faults: below
    SCOPED_TRACE(f.what);
    kestovan::testing::write_file("GAME.9", kOld);
    // The drive map stays as it was set up, so the rules are cleared by hand before and after each
    // save.
    dos::clear_faults();
    dos::inject_fault(f.rule, f.pattern);
    program->messages.clear();
    // A failed create offers the selector again: the second time is cancelled.
    script(f.rule == dos::Fault::Create
               ? "idle\ntype GAME\nkey Enter\nidle\nkey Tab Enter\nidle\nkey Enter\nidle\nkey Esc\n"
               : "idle\ntype GAME\nkey Enter\nidle\nkey Tab Enter\nidle\nkey Enter\n");
    program->save_game_file();
    dos::clear_faults();
    EXPECT_EQ(kestovan::testing::read_file("GAME.9"), kOld);
    EXPECT_FALSE(fs::exists("KESTOVAN.$$$"));
    EXPECT_GE(program->messages.size(), 2u);  // the question, then the failure
    EXPECT_EQ(program->display.critical_error_flag, 0);
  }
  kestovan::testing::write_file("GAME.9", kOld);
  // The whole drive refuses writing, so the keys below follow the failed-create case: the selector
  // comes back and Esc leaves it.
  dos::configure("C=" + directory + ",protect");
  program->messages.clear();
  script("idle\ntype GAME\nkey Enter\nidle\nkey Tab Enter\nidle\nkey Enter\nidle\nkey Esc\n");
  program->save_game_file();
  EXPECT_EQ(kestovan::testing::read_file("GAME.9"), kOld);
  EXPECT_GE(program->messages.size(), 2u);
}

// What the load command leaves after a refused file is what its Cancel leaves.
TEST_F(KestovanSavedGames, ARefusedLoadAppliesNothing) {
  // Holds copies and not references, because the program's state changes between the cancelled
  // load and the refused ones.
  struct Snapshot {
    go::BoardMap board;
    std::int16_t size, current, last, first, handicap, level;
    std::int16_t two_humans, computer_colour;
  };
  auto snapshot = [&] {
    const auto& b = program->board();
    return Snapshot{b.board,
                    b.board_size,
                    b.current_move,
                    b.last_move(),
                    program->game().first_game_move,
                    program->game().handicap,
                    program->game().play_level,
                    b.two_humans,
                    program->game().computer_colour};
  };
  const std::vector<std::string> position = {"X.O......", "..X......", ".........", "....O....", ".........",
                                             ".........", "...X.....", ".........", "........O"};
  // The command, from the same game each time, with the keys of its selector.
  auto load_command = [&](const std::string& selector_keys) {
    // The position is set before asks is worked out, since asks depends on its moves.
    set_position(position);
    program->messages.clear();
    // With moves played beyond the first game move the command puts a question before the
    // selector, and the script needs one more Enter for it.
    const bool asks = program->board().last_move() > program->game().first_game_move;
    script(std::string(asks ? "idle\nkey Enter\n" : "") + selector_keys);
    program->command_load_game();
    return snapshot();
  };
  // The yardstick is a cancelled load and not the state before the command, so changes the command
  // makes in either case do not count against the refusal.
  const Snapshot cancelled = load_command("idle\nkey Esc\n");
  // The first file stops after its board size. The second has a fuller header and one row of moves
  // in which both colours play D4.
  const std::string broken[] = {
      "The Velmarine Kestovan\nSaved game for:\nBLACK: \"A\" vs WHITE: \"B\"\nBoardsize=19x19\n",
      "The Velmarine Kestovan\nSaved game for:\nBLACK: \"A\" vs WHITE: \"COMPUTER\"\nBoardsize=13x13\nLevel of play=3\n"
      "Handicap=0\nShow thinking=OFF\nOpponent=0\n\nBLACK\tWHITE\tHRS:MN:SEC\tHRS:MN:SEC\n D4\t D4\t 00:00:01\t "
      "00:00:01\n",
  };
  for (const std::string& file : broken) {
    kestovan::testing::write_file("GAME.9", file);
    // The refusal's box offers the selector again, which is cancelled.
    const Snapshot after = load_command("idle\ntype GAME\nkey Enter\nidle\nkey Enter\nidle\nkey Esc\n");
    // rfind from position 0 tests for a prefix, so the message may go on after the fixed text.
    EXPECT_EQ(program->messages.back().rfind(program->get_text(kestovan::TEXT_NOT_A_SAVED_GAME), 0), 0u);
    EXPECT_TRUE(after.board == cancelled.board);
    EXPECT_EQ(after.size, cancelled.size);
    EXPECT_EQ(after.current, cancelled.current);
    EXPECT_EQ(after.last, cancelled.last);
    EXPECT_EQ(after.first, cancelled.first);
    EXPECT_EQ(after.handicap, cancelled.handicap);
    EXPECT_EQ(after.level, cancelled.level);
    EXPECT_EQ(after.two_humans, cancelled.two_humans);
    EXPECT_EQ(after.computer_colour, cancelled.computer_colour);
  }
}

// ---- draughts' saved games ----

class DraughtsSave : public ::testing::Test {
 protected:
  void SetUp() override {
    fuzz::fresh_state();
    p_ = draughts::make_program();
    std::int16_t side = draughts::WHITE;
    draughts::set_up_initial_position(p_->board(), side);
    // The set-up fills the board alone. Move generation works from the piece lists, so they are
    // rebuilt before the first moves are played.
    draughts::rebuild_piece_lists(p_->engine.position);
    p_->side_to_move = side;
    play_first_moves(12);
  }
  void TearDown() override {
    dos::reset();
    platform::set_exit_trapping(false);
    platform::reset_runtime();
  }
  // Each side plays its first listed move (a capture when it must).
  void play_first_moves(int plies) {
    auto list = std::make_unique<draughts::MoveList>();
    draughts::BoardState& b = p_->engine.position;
    for (int ply = 0; ply < plies; ++ply) {
      const std::int16_t side = p_->side_to_move;
      const draughts::MoveCounts& c = draughts::generate_moves(b, side, *list);
      // When there is a capture no steps are listed, so this branch has to come first.
      if (c.capture_count > 0) {
        const draughts::CapturePath& path = list->captures[0];
        // The code is read before the move is made, while the piece is still on its start cell.
        const draughts::PieceCode code = b.game_board[static_cast<std::size_t>(path.start)];
        draughts::CaptureUndo undo;
        draughts::make_capture(b, path, c.capture_length, side, undo);
        // The record entry is built after make_capture because it needs the undo data that call
        // fills in.
        draughts::append_record_entry(p_->record, draughts::capture_entry(code, c.capture_length, undo));
      } else {
        ASSERT_GT(c.man_step_count, 0);
        // The index follows the ply and wraps at the list's end: ply 5 takes entry 5 of nine
        // steps, or entry 1 of four. This varies the moves that go into the record.
        const draughts::SimpleMove m = list->man_steps[static_cast<std::size_t>(ply % c.man_step_count)];
        const draughts::PieceCode code = b.game_board[static_cast<std::size_t>(m.from)];
        draughts::make_man_move(b, side, m);
        draughts::append_record_entry(p_->record, draughts::simple_move_entry(code, m));
      }
      p_->side_to_move = static_cast<std::int16_t>(-side);
      // The number rises after Black's turn, so twelve plies add six.
      if (side == draughts::BLACK) ++p_->game.move_number;
    }
  }

  static inline const std::string kOld = "an older saved game";
  ScratchDir drive_;
  std::unique_ptr<draughts::Program> p_;
};

TEST_F(DraughtsSave, DiskFullAfterEveryByteKeepsTheOldFile) {
  const std::string fresh = draughts::encode_saved_game(*p_);
  // The size grows by 34 bytes a ply: 70 + 408 + 10 = 488. The check also proves that all twelve
  // plies reached the record.
  ASSERT_EQ(fresh.size(), 70u + 34u * 12u + 10u);
  keep_as_seed("draughts_saved_game", fresh);
  for (std::size_t n = 0; n <= fresh.size(); ++n) {
    SCOPED_TRACE("bytes free: " + std::to_string(n));
    drive_.write("GAME.SAV", kOld);
    // As with the preferences, room is given for the old file and n bytes more. The last round has
    // 19 + 488 = 507 bytes and is the one that succeeds.
    dos_testing::fresh_layer("C=" + drive_.path() + ",capacity=" + std::to_string(kOld.size() + n));
    draughts::save_game(*p_, "GAME.SAV");
    EXPECT_EQ(read_host(drive_ / "GAME.SAV"), n < fresh.size() ? kOld : fresh);
    EXPECT_EQ(listing(drive_.path()), std::vector<std::string>{"GAME.SAV"});
  }
}

TEST_F(DraughtsSave, WriteErrorAfterEveryByteKeepsTheOldFileAndIsSeen) {
  const std::string fresh = draughts::encode_saved_game(*p_);
  for (std::size_t n = 1; n < fresh.size(); ++n) {
    SCOPED_TRACE("write error after byte " + std::to_string(n));
    drive_.write("GAME.SAV", kOld);
    dos_testing::fresh_layer("C=" + drive_.path());
    // The wildcard stands for the last character of the scratch file's name, so the rule does not
    // depend on which one the save picks.
    dos::inject_fault_after(dos::Fault::Write, "DRAUGHTS.$$?", static_cast<long long>(n));
    int errors = 0;
    // Takes the place of the program's own handler: it counts the error and sets the same flag,
    // but shows no box. It refers to this round's counter, so it is installed anew each round.
    dos::harderr([&](const dos::CriticalError&) {
      ++errors;
      p_->game.critical_error_seen = 1;
      return dos::CriticalReply{};
    });
    draughts::save_game(*p_, "GAME.SAV");
    // One fault may be reported more than once, so the test asks for at least one call.
    EXPECT_GE(errors, 1);
    EXPECT_EQ(read_host(drive_ / "GAME.SAV"), kOld);
    EXPECT_EQ(listing(drive_.path()), std::vector<std::string>{"GAME.SAV"});
  }
}

TEST_F(DraughtsSave, CriticalErrorsKeepTheOldFileAndAreSeen) {
  for (const Fault& f : critical_faults("DRAUGHTS.$$?")) {
    SCOPED_TRACE(f.what);
    drive_.write("GAME.SAV", kOld);
    dos_testing::fresh_layer("C=" + drive_.path() + f.drive_options);
    // The write-protected drive and the missing medium need no rule, as their map options are
    // already in force.
    if (f.has_rule) dos::inject_fault(f.rule, f.pattern);
    // The program's handler shows the disk-error box and notes the error.
    int errors = 0;
    dos::harderr([&](const dos::CriticalError&) {
      ++errors;
      p_->game.critical_error_seen = 1;
      return dos::CriticalReply{};
    });
    draughts::save_game(*p_, "GAME.SAV");
    EXPECT_GE(errors, 1);
    EXPECT_EQ(read_host(drive_ / "GAME.SAV"), kOld);
    EXPECT_EQ(listing(drive_.path()), std::vector<std::string>{"GAME.SAV"});
  }
}

// ---- the installer ----

#ifdef INSTALLER_PATH

struct InstallerRun {
  // Stays -1 unless the installer ended by itself, so a crash cannot pass for exit code 0 or 10.
  int status = -1;
  std::string output;
};

// Runs the installer with a drive map and faults (other MORVA_ options removed) on
// one key of input.
InstallerRun run_installer(const std::string& drives, const std::string& faults) {
  // Input and output live outside the target, where they neither use up its capacity nor look like
  // copied files.
  ScratchDir io;
  const std::string in_path = io.write("in", "k");
  const std::string out_path = io / "out";
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "MORVA_", 6) != 0) env.emplace_back(*e);
  // These three are added after all inherited MORVA_ variables were left out, so settings of the
  // outer run cannot change the result.
  env.push_back("MORVA_DRIVES=" + drives);
  env.push_back("MORVA_DOS_FAULTS=" + faults);
  env.push_back("MORVA_PROGRAM_PATH=A:\\INSTALL.EXE");
  // envp points into the strings of env, so env must not grow or change from here until execve.
  // The list has to end with a null pointer.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = INSTALLER_PATH;
  char* argv[] = {program.data(), nullptr};
  // Everything that allocates is done before the fork. The parent may have several threads, and in
  // such a child just async-signal-safe calls are allowed before execve.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::open(in_path.c_str(), O_RDONLY), 0);
    ::dup2(::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
  }
  InstallerRun r;
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read after waitpid, when the child has written all it will. Just standard output is captured.
  r.output = read_host(out_path);
  return r;
}

// The smallest package the installer takes: its three title files and directories on
// disk 1, each game's directory and batch file on disk 2.
class InstallerFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    // The .volume files carry the disks' labels and are not part of what gets installed, so
    // package_bytes leaves them out.
    disks_.write("DISK1/.volume", "MRV5 DISK 1\n");
    disks_.write("DISK2/.volume", "MRV5 DISK 2\n");
    for (const char* title : {"REVERSI", "MILL", "HALMA"}) {
      disks_.write(std::string("DISK1/") + title + "/README.TXT", "r\n");
      disks_.write(std::string("DISK1/") + title + ".BAT", "@echo off\r\n");
    }
    disks_.write("DISK2/GO/KESTOVAN.STR", kBigFile);
    disks_.write("DISK2/DRAUGHTS/OPENINGS.BOE", "book");
    for (const char* batch : {"GO.BAT", "DRAUGHTS.BAT", "MANCALA.BAT"})
      disks_.write(std::string("DISK2/") + batch, "x\r\n");
  }
  std::string map(const std::string& target, const std::string& target_options) const {
    // Drive A gets two folders, one for each disk. The slash binds tighter than the plus, so each
    // path is joined before the text is put together.
    return "A=" + disks_ / "DISK1" + "," + disks_ / "DISK2" + ";C=" + target + target_options;
  }
  // Every file below the target is a whole copy of its source.
  void expect_no_partial_copy(const std::string& target) {
    // Without this directory nothing was copied, so there is nothing to compare.
    if (!fs::exists(target + "/MORVA5")) return;
    for (const auto& entry : fs::recursive_directory_iterator(target + "/MORVA5")) {
      if (!entry.is_regular_file()) continue;
      const std::string relative = fs::relative(entry.path(), target + "/MORVA5").string();
      const std::string one = disks_ / ("DISK1/" + relative), two = disks_ / ("DISK2/" + relative);
      // The installed tree merges both disks, so the source is looked for on disk 1 first and then
      // on disk 2.
      const std::string source = fs::exists(one) ? one : two;
      EXPECT_EQ(read_host(entry.path().string()), read_host(source)) << relative;
    }
  }
  static void expect_aborted(const InstallerRun& r, const std::string& message) {
    EXPECT_EQ(r.status, 10) << r.output;
    // The message may be just the beginning of the line, which lets a caller leave open which file
    // the disk filled up on.
    const std::string tail = "Error: " + message;
    EXPECT_NE(r.output.find(tail), std::string::npos) << r.output;
    // The closing line is 22 characters long with its two line ends. Shorter output is compared
    // whole, since size() - 22 would wrap round and make substr throw.
    EXPECT_EQ(r.output.size() >= 22 ? r.output.substr(r.output.size() - 22) : r.output, "\nInstallation aborted\n");
  }
  long long package_bytes() const {
    long long n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(disks_.path()))
      if (entry.is_regular_file() && entry.path().filename() != ".volume")
        n += static_cast<long long>(entry.file_size());
    return n;
  }
  // At 150 bytes this file makes up most of the 202 in the package, so most capacities in the
  // sweep run out within it.
  static inline const std::string kBigFile = std::string(150, 's');
  ScratchDir disks_;
};

TEST_F(InstallerFaults, DiskFullAfterEveryByteAbortsWithoutAPartialFile) {
  const long long total = package_bytes();
  // Each capacity is a run of its own; they go several at a time.
  std::vector<InstallerRun> runs(static_cast<std::size_t>(total + 1));
  // The directories outlive the workers, because the files in them are examined after all runs
  // have ended.
  std::vector<std::unique_ptr<ScratchDir>> targets(runs.size());
  // Hands out the capacities: each value goes to exactly one worker, which writes just that slot
  // of runs and targets, so no lock is needed.
  std::atomic<long long> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 8; ++w) {
    workers.emplace_back([&] {
      // A worker stops at its first number above total. Capacities 0 to 202 make 203 runs.
      for (long long n = next++; n <= total; n = next++) {
        targets[static_cast<std::size_t>(n)] = std::make_unique<ScratchDir>();
        runs[static_cast<std::size_t>(n)] =
            run_installer(map(targets[static_cast<std::size_t>(n)]->path(), ",capacity=" + std::to_string(n)), "");
      }
    });
  }
  // All results must be in before they are read. The checks then run in order on this thread, each
  // under its own trace.
  for (auto& w : workers) w.join();
  for (long long n = 0; n <= total; ++n) {
    SCOPED_TRACE("capacity " + std::to_string(n));
    const InstallerRun& r = runs[static_cast<std::size_t>(n)];
    const ScratchDir& target = *targets[static_cast<std::size_t>(n)];
    if (n < total) {
      // The message stops at the directory, since the file that meets the full disk depends on n.
      expect_aborted(r, "Disk full on file C:\\MORVA5\\");
    } else {
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_EQ(read_host(target / "MORVA5/GO/KESTOVAN.STR"), kBigFile);
    }
    // Also run after success, where it compares every installed file with its source and not just
    // the big one.
    expect_no_partial_copy(target.path());
  }
}

TEST_F(InstallerFaults, CriticalErrorsAbortWithoutAPartialFile) {
  struct Case {
    const char* what;
    std::string target_options;
    std::string faults;
    std::string message;
  } cases[] = {
      {"write-protected target", ",protect", "", "Cannot create directory C:\\MORVA5"},
      {"target without a medium", ",insert=0", "", "Cannot create directory C:\\MORVA5"},
      {"write of the big file", "", "write=KESTOVAN.STR", "Write error on file C:\\MORVA5\\GO\\KESTOVAN.STR"},
      {"close of the big file", "", "close=KESTOVAN.STR", "Write error on file C:\\MORVA5\\GO\\KESTOVAN.STR"},
      {"read of the big file", "", "read=KESTOVAN.STR", "Read error on file A:\\GO\\KESTOVAN.STR"},
      {"search reaching the big file", "", "find=KESTOVAN.STR", "Read error on directory A:\\GO"},
      {"write of the last file", "", "write=MANCALA.BAT", "Write error on file C:\\MORVA5\\MANCALA.BAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new target for each case, so files installed in an earlier case cannot hide or cause a
    // failure.
    ScratchDir target;
    const InstallerRun r = run_installer(map(target.path(), c.target_options), c.faults);
    expect_aborted(r, c.message);
    // Whole files copied before the fault may stay, as when the last batch file fails; the file
    // that was cut short may not.
    expect_no_partial_copy(target.path());
  }
}

#endif  // INSTALLER_PATH

}  // namespace
