/*
 * Tests move notation, the saved-game bytes, loading and saving through the DOS layer, and the
 * printed record. The base fixture sets up the starting position and plays a repeatable game from
 * it, while files land in a host directory where their bytes can be read directly. Whether a
 * program changed is judged by comparing its whole encoding before and after a command. The
 * derived fixture adds drives that fail and feeds scripted input to the error box, so a script has
 * to be set before the command that consumes it.
 */
#include "draughts/interface/record_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "draughts/interface/game_control.h"
#include "draughts/interface/ui_test_support.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"

namespace draughts {
namespace {

using testing::UiTest;

class DraughtsRecordFiles : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    list_ = std::make_unique<MoveList>();
    set_up_initial_position(p_->board(), p_->side_to_move);
    rebuild_piece_lists(p_->engine.position);
  }

  // Plays n moves of a fixed game from the position (captures when there are any).
  void play(int n) {
    // No randomness is involved: the choice depends on the ply and the move counts alone, so the
    // same position and n give the same game. Each move is made on the board and recorded, as
    // undoing needs both to agree.
    BoardState& b = p_->engine.position;
    for (int ply = 0; ply < n; ++ply) {
      const int16_t side = p_->side_to_move;
      const MoveCounts& c = generate_moves(b, side, *list_);
      if (c.capture_count > 0) {
        const CapturePath& path = list_->captures[static_cast<size_t>(ply % c.capture_count)];
        // The code has to be read before the move is made, since the piece then leaves this cell.
        const PieceCode code = b.game_board[static_cast<size_t>(path.start)];
        CaptureUndo undo;
        make_capture(b, path, c.capture_length, side, undo);
        append_record_entry(p_->record, capture_entry(code, c.capture_length, undo));
      } else {
        const int count = c.man_step_count + c.king_move_count;
        // A fatal assertion returns from play only; the test that called it carries on.
        ASSERT_GT(count, 0);
        // Spreads the choice over the list. With 9 moves available, ply 0 takes 3 % 9 = 3 and ply
        // 1 takes 10 % 9 = 1.
        const int i = (ply * 7 + 3) % count;
        // Man steps and king moves are numbered as one list, men first. With 6 man steps, i = 8
        // means king move 2.
        const bool king = i >= c.man_step_count;
        const SimpleMove m = king ? list_->king_moves[static_cast<size_t>(i - c.man_step_count)]
                                  : list_->man_steps[static_cast<size_t>(i)];
        const PieceCode code = b.game_board[static_cast<size_t>(m.from)];
        if (king)
          make_king_move(b, side, m);
        else
          make_man_move(b, side, m);
        append_record_entry(p_->record, simple_move_entry(code, m));
      }
      p_->side_to_move = static_cast<int16_t>(-side);
      // A move number covers both sides' turns, so it rises only when the turn comes back to
      // white.
      if (p_->side_to_move == WHITE) ++p_->game.move_number;
    }
  }

  std::string host(const std::string& name) const { return drive_ / name; }
  void write_host(const std::string& name, const std::string& bytes) const { drive_.write(name, bytes); }

  std::unique_ptr<MoveList> list_;
};

TEST_F(DraughtsRecordFiles, MoveNotation) {
  char text[16];
  format_simple_move({static_cast<int8_t>(square_to_cell(32)), static_cast<int8_t>(square_to_cell(28))}, text);
  EXPECT_STREQ(text, "32-28");
  CapturePath path;
  path.start = static_cast<int8_t>(square_to_cell(1));
  path.landing[0] = static_cast<int8_t>(square_to_cell(12));
  path.landing[1] = static_cast<int8_t>(square_to_cell(3));
  // With two jumps the text takes landing[1], square 3; the square between, 12, must not appear.
  format_capture(path, 2, text);
  EXPECT_STREQ(text, "01*03");
}

TEST_F(DraughtsRecordFiles, SaveAndLoadRestoreTheWholeGame) {
  play(60);  // with captures on the way
  int captures = 0;
  for (int i = 0; i <= p_->record.record_last; ++i)
    captures += p_->record.game_record[static_cast<size_t>(i)].jump_count != 0;
  // Without a capture in the record, the round trip would not cover the jumped cells and their
  // codes.
  ASSERT_GT(captures, 0);
  p_->clock().white_seconds_used = 123;
  // 70000 does not fit in 16 bits, so a clock cut to its lower half would be noticed.
  p_->clock().black_seconds_used = 70000;
  const std::string saved = encode_saved_game(*p_);
  EXPECT_EQ(saved.size(), 80u + 34u * 60u);
  save_game(*p_, "game1.sav");
  // The name was given in lower case, but the host file carries it in upper case.
  EXPECT_EQ(dos_testing::read_host(host("GAME1.SAV")), saved);

  const auto fresh = make_program();
  load_game(*fresh, "GAME1.SAV");
  // Equal encodings cover the board, side, record, move number and both clocks in one comparison.
  EXPECT_EQ(encode_saved_game(*fresh), saved);
  EXPECT_EQ(fresh->side_to_move, p_->side_to_move);
  EXPECT_EQ(fresh->game.move_number, p_->game.move_number);
  // Taking every move back from the loaded game gives the starting position.
  rebuild_piece_lists(fresh->engine.position);
  // Newest first, because each undo expects the board as its own move left it.
  for (int i = fresh->record.record_last; i >= 0; --i)
    undo_record_entry(fresh->engine.position, fresh->record.game_record[static_cast<size_t>(i)]);
  Board start;
  int16_t side = 0;
  set_up_initial_position(start, side);
  EXPECT_EQ(fresh->board(), start);

  // A name like the scratch files' is saved all the same, and other files of such
  // names are left alone; no scratch file stays behind.
  write_host("DRAUGHTS.$$1", "keep");
  // The target does not exist yet and $$1 is taken, so $$0 has to be skipped by name and $$2
  // serves as the scratch file.
  save_game(*p_, "draughts.$$0");
  EXPECT_EQ(dos_testing::read_host(host("DRAUGHTS.$$0")), saved);
  // The same save again, now with the target present and written in upper case.
  save_game(*p_, "DRAUGHTS.$$0");
  EXPECT_EQ(dos_testing::read_host(host("DRAUGHTS.$$0")), saved);
  EXPECT_EQ(dos_testing::read_host(host("DRAUGHTS.$$1")), "keep");
  for (const char* left : {"DRAUGHTS.$$2", "DRAUGHTS.$$3", "DRAUGHTS.$$4"})
    EXPECT_FALSE(std::filesystem::exists(host(left))) << left;

  // An empty record saves as 80 bytes; saving again replaces the older file.
  const auto empty = make_program();
  set_up_initial_position(empty->board(), empty->side_to_move);
  save_game(*empty, "GAME1.SAV");
  EXPECT_EQ(dos_testing::read_host(host("GAME1.SAV")).size(), 80u);
}

// A save goes only where creating the file would: a name the DOS layer would not find
// again, a directory and a read-only file are refused before anything is written,
// and nothing is renamed or left behind.
TEST_F(DraughtsRecordFiles, SavesGoOnlyWhereTheFileCouldBeCreated) {
  namespace fs = std::filesystem;
  play(6);
  drive_.write("SAVES/IN.SAV", "inside");
  write_host("LOCKED.SAV", "older");
  ::chmod(host("LOCKED.SAV").c_str(), 0444);
  // Takes a snapshot of the drive: every path below it, with the contents added for regular files.
  // A changed byte, a new file and a renamed one all make two snapshots differ.
  auto tree = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(drive_.path()))
      names.push_back(e.path().string() + (e.is_regular_file() ? "=" + dos_testing::read_host(e.path().string()) : ""));
    // Directory iteration has no fixed order, so the list is sorted before it is compared.
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = tree();
  for (const char* name : {"MY GAME", "my game.sav", "SAVES", "saves\\", "LOCKED.SAV"}) {
    SCOPED_TRACE(name);
    save_game(*p_, name);
    EXPECT_EQ(tree(), before);
    // Loading under the same names must change nothing either. LOCKED.SAV can be read, but its
    // five bytes are far too short for a saved game.
    const auto fresh = make_program();
    const std::string untouched = encode_saved_game(*fresh);
    load_game(*fresh, name);
    EXPECT_EQ(encode_saved_game(*fresh), untouched);
  }
}

TEST_F(DraughtsRecordFiles, MalformedFilesAreRefusedAndTheGameIsUntouched) {
  play(12);
  const std::string good = encode_saved_game(*p_);
  const size_t entries_end = 70 + 34 * 12;
  // Overwrites bytes in a copy of the good file from offset at. The length stays the same, so a
  // refusal comes from the values and not from the size.
  auto with = [&](size_t at, std::initializer_list<int> bytes) {
    std::string s = good;
    size_t i = at;
    for (int b : bytes) s[i++] = static_cast<char>(b);
    return s;
  };
  // The first entry (white's first move) and the last.
  const size_t first = 70, last = 70 + 34 * 11;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Within an entry, byte 0 is the moved code, byte 1 the jump count, byte 2 the start cell and
  // byte 3 the final cell. Numbers are little-endian, so 0xFE, 0xFF is -2. Last index 10 stands
  // for 11 entries and 70 + 34 * 11 + 10 = 454 bytes, while the file has 488.
  const Case cases[] = {
      {"empty file", ""},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"one byte long", good + "x"},
      {"last index 240", with(68, {240, 0})},
      {"last index -2", with(68, {0xFE, 0xFF})},
      {"last index one less than the entries", with(68, {10, 0})},
      {"side 0", with(66, {0, 0})},
      {"side 2", with(66, {2, 0})},
      {"border cell empty", with(3, {0})},
      {"ghost cell empty", with(16, {0})},
      {"playing cell code 4", with(static_cast<size_t>(square_to_cell(25)), {4})},
      {"moved code 2", with(last, {2})},
      {"moved code 0", with(first, {0})},
      {"17 jumps", with(last + 1, {17})},
      {"entry on a ghost cell", with(last + 3, {27})},
      {"entry on the border", with(first + 2, {0})},
      {"newest move's piece missing", with(static_cast<size_t>(good[last + 3]), {0})},
      {"a capture's square not free", with(last + 1, {1, good[last + 2], good[last + 3], good[last + 2]})},
      {"move number 0", with(entries_end, {0, 0})},
      {"move number -5", with(entries_end, {0xFB, 0xFF})},
  };
  // Each case is tried twice, on the decoder directly and through a load into a program with a
  // game of its own, where a partly applied file would show.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SavedGame g;
    EXPECT_FALSE(decode_saved_game(c.bytes, g));
    write_host("BAD.SAV", c.bytes);
    const auto target = make_program();
    set_up_initial_position(target->board(), target->side_to_move);
    target->game.move_number = 7;
    const std::string before = encode_saved_game(*target);
    load_game(*target, "BAD.SAV");
    EXPECT_EQ(encode_saved_game(*target), before);
  }
  SavedGame g;
  // The unchanged file must pass, which shows that the refusals above come from the edits.
  EXPECT_TRUE(decode_saved_game(good, g));
  // Bytes that carry no meaning for an entry's kind are not checked.
  std::string loose = good;
  // The first entry is a simple move with jump count 0, so the bytes from 4 on are not looked at
  // when it is taken back.
  for (size_t i = 4; i < 34; ++i) loose[first + i] = static_cast<char>(0x7F);
  EXPECT_TRUE(decode_saved_game(loose, g));
}

// Every number a load accepts leaves room to play on: the clocks are added to and the
// move number raised without overflow. Just past the bounds, the file is refused.
TEST_F(DraughtsRecordFiles, LoadedNumbersAreBoundedAndPlayGoesOn) {
  start("EGA", false);
  play(2);
  struct Case {
    int16_t move_number;
    int32_t white, black;
    bool accepted;
  };
  // Pairs the largest accepted values with the first ones past them, then adds negative numbers
  // and values close to the limits of their types.
  const Case cases[] = {
      {SAVE_MAX_MOVE_NUMBER, SAVE_MAX_SECONDS, SAVE_MAX_SECONDS, true},
      {1, 0, 0, true},
      {SAVE_MAX_MOVE_NUMBER + 1, 10, 10, false},
      {32767, 10, 10, false},
      {2, SAVE_MAX_SECONDS + 1, 10, false},
      {2, 10, SAVE_MAX_SECONDS + 1, false},
      {2, -1, 10, false},
      {2, 10, INT32_MIN, false},
      {2, INT32_MAX - 5, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.move_number) + " " + std::to_string(c.white) + " " + std::to_string(c.black));
    // Encoding does not check ranges, which allows a file with numbers that decoding refuses.
    p_->game.move_number = c.move_number;
    p_->clock().white_seconds_used = c.white;
    p_->clock().black_seconds_used = c.black;
    const std::string bytes = encode_saved_game(*p_);
    write_host("EDGE.SAV", bytes);
    const auto target = make_program();
    set_up_initial_position(target->board(), target->side_to_move);
    target->game.move_number = 7;
    const std::string before = encode_saved_game(*target);
    load_game(*target, "EDGE.SAV");
    // An accepted file must come back byte for byte; after a refused one the target still encodes
    // as it did before.
    EXPECT_EQ(encode_saved_game(*target), c.accepted ? bytes : before);
  }
  // From the file at the upper bounds, through the load command: the computer plays
  // white with its clock running, then black's clock runs while the person thinks.
  p_->game.move_number = SAVE_MAX_MOVE_NUMBER;
  p_->clock().white_seconds_used = p_->clock().black_seconds_used = SAVE_MAX_SECONDS;
  write_host("EDGE.SAV", encode_saved_game(*p_));
  // Moves the program away from the saved state, so that the assertions after the command can hold
  // only if the load took place.
  set_up_initial_position(p_->board(), p_->side_to_move);
  p_->record.record_last = -1;
  p_->game.move_number = 7;
  p_->game.white_is_human = 0;
  p_->game.black_is_human = 1;
  // The file name follows the command letter directly, with no space.
  std::snprintf(p_->input.command_buffer.data(), COMMAND_BUFFER_SIZE, "%s", "lEDGE.SAV");
  carry_out_command(*p_, p_->side_to_move);
  ASSERT_EQ(p_->game.move_number, SAVE_MAX_MOVE_NUMBER);
  ASSERT_EQ(p_->record.record_last, 1);
  script("wait 40\nidle\nwait 40\nidle\n");
  // White moves by itself, but no move is entered for black, so the turns are not expected to
  // finish.
  EXPECT_FALSE(returns([&] {
    for (int turn = 0; turn < 3; ++turn) play_turn(*p_);
  }));
  // The two loaded entries plus white's move make last index 2. The move number stays, as black
  // has not answered.
  EXPECT_EQ(p_->record.record_last, 2);
  EXPECT_EQ(p_->game.move_number, SAVE_MAX_MOVE_NUMBER);
  EXPECT_GE(p_->clock().white_seconds_used, SAVE_MAX_SECONDS);
  EXPECT_EQ(p_->clock().black_seconds_used, SAVE_MAX_SECONDS);
}

TEST_F(DraughtsRecordFiles, PrintedRecordGolden) {
  GameRecord r;
  for (int i = 0; i < 17; ++i) {
    // Entry i goes from square i + 1 to i + 6. Entry 5 alone gets a jump count, which turns 06-11
    // into 06*11.
    RecordEntry e = simple_move_entry(WHITE_MAN, {static_cast<int8_t>(square_to_cell(static_cast<int16_t>(i + 1))),
                                                  static_cast<int8_t>(square_to_cell(static_cast<int16_t>(i + 6)))});
    if (i == 5) e.jump_count = 2;
    append_record_entry(r, e);
  }
  // 17 entries make three rows, and move 9 has only its first half.
  EXPECT_EQ(game_record_text(r),
            "\n"
            "  01.01-06 02-07   04.07-12 08-13   07.13-18 14-19 \n"
            "  02.03-08 04-09   05.09-14 10-15   08.15-20 16-21 \n"
            "  03.05-10 06*11   06.11-16 12-17   09.17-22 \n"
            "\n");
  GameRecord empty;
  EXPECT_EQ(game_record_text(empty), "\n\n\n");

  // After a set-up with black to move, black's move is still numbered 1 as white's half.
  p_->record = GameRecord{};
  // Ten groups of five squares, numbered from 1: the b opens the fourth group, square 16, and the
  // w closes the eighth, square 40.
  p_->board() = board_from("..... ..... ..... b.... ..... ..... ..... ....w ..... .....");
  rebuild_piece_lists(p_->engine.position);
  p_->side_to_move = BLACK;
  play(3);
  EXPECT_EQ(game_record_text(p_->record), "\n  01.16-21 40-35   02.21-26 \n\n");

  // Printing appends, with DOS line ends.
  print_game_record(*p_);
  // The second call must leave the first text in place and add the same text after it.
  print_game_record(*p_);
  EXPECT_EQ(dos_testing::read_host(host("GAMES.DOC")),
            "\r\n  01.16-21 40-35   02.21-26 \r\n\r\n\r\n  01.16-21 40-35   02.21-26 \r\n\r\n");
}

class DraughtsDiskErrors : public DraughtsRecordFiles {
 protected:
  void SetUp() override {
    DraughtsRecordFiles::SetUp();
    floppy_ = drive_.mkdir("floppy");
    protect_ = drive_.mkdir("protected");
    drive_.write("protected/OLD.SAV", "older save");
    drive_.write("floppy/OLD.SAV", "older save");
    // A and B share one host directory, but A has no disk inserted. The same files can thus be out
    // of reach through A and usable through B. E is write-protected.
    dos_testing::fresh_layer("C=" + drive_.path() + ";A=" + floppy_ + ",insert=0;E=" + protect_ +
                             ",protect;B=" + floppy_);
    install_disk_error_handler(*p_);
    start("EGA", false);
    redraw_game_screen(*p_);
    draw_pieces(*p_, p_->board());
    play(8);
  }
  // Runs a file command with one key for the box; true when the box took it and
  // asked for no other.
  bool with_one_box(const std::function<void()>& command) {
    // Only one key is supplied. A second box would wait in vain and the command would not return,
    // while a key left over means that no box took it.
    script("key Enter\n");
    const bool done = returns(command);
    return done && dos::kbhit() == 0;
  }
  std::string floppy_, protect_;
};

TEST_F(DraughtsDiskErrors, ShowTheBoxOnceAndLeaveEverythingAsItWas) {
  const std::string game = encode_saved_game(*p_);
  const capture::Frame screen_before = screen();
  struct Case {
    const char* what;
    std::function<void()> command;
    std::string file;
  };
  // The print command takes no path, so its case changes the current drive to E (4, counting from
  // A as 0) and back to C (2) afterwards.
  const Case cases[] = {
      {"save on a write-protected drive", [&] { save_game(*p_, "E:OLD.SAV"); }, protect_ + "/OLD.SAV"},
      {"save to a drive without a disk", [&] { save_game(*p_, "A:OLD.SAV"); }, floppy_ + "/OLD.SAV"},
      {"load from a drive without a disk", [&] { load_game(*p_, "A:OLD.SAV"); }, floppy_ + "/OLD.SAV"},
      {"print to a write-protected drive",
       [&] {
         dos::chdir("E:\\");
         dos::setdisk(4);
         print_game_record(*p_);
         dos::setdisk(2);
       },
       protect_ + "/OLD.SAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(with_one_box(c.command));
    EXPECT_EQ(encode_saved_game(*p_), game);
    EXPECT_EQ(dos_testing::read_host(c.file), "older save");
    // -1 stands for no difference: closing the box must restore the screen beneath it.
    EXPECT_EQ(first_difference(screen(), screen_before), -1);
  }
  EXPECT_FALSE(std::filesystem::exists(protect_ + "/GAMES.DOC"));
}

TEST_F(DraughtsDiskErrors, TheBoxClosesOnAClick) {
  stop_graphics(*p_);
  start("EGA", true);
  const std::string game = encode_saved_game(*p_);
  script("idle\nclick 300 300\n");
  EXPECT_TRUE(returns([&] { save_game(*p_, "E:OLD.SAV"); }));
  EXPECT_EQ(p_->game.critical_error_seen, 1);  // the box was up, and the click closed it
  EXPECT_EQ(dos_testing::read_host(protect_ + "/OLD.SAV"), "older save");
  EXPECT_EQ(encode_saved_game(*p_), game);
}

TEST_F(DraughtsDiskErrors, AFailedWriteKeepsTheOlderSave) {
  // The fault is tied to the scratch names and not to OLD.SAV, so it strikes while the new file is
  // being written.
  dos::inject_fault(dos::Fault::Write, "DRAUGHTS.$$?");
  EXPECT_TRUE(with_one_box([&] { save_game(*p_, "B:OLD.SAV"); }));
  EXPECT_EQ(dos_testing::read_host(floppy_ + "/OLD.SAV"), "older save");
  EXPECT_FALSE(std::filesystem::exists(floppy_ + "/DRAUGHTS.$$0"));
  // Cleared before the next fault is set, so that the second save gets through its write and fails
  // at the close.
  dos::clear_faults();
  dos::inject_fault(dos::Fault::Close, "DRAUGHTS.$$?");
  EXPECT_TRUE(with_one_box([&] { save_game(*p_, "B:OLD.SAV"); }));
  EXPECT_EQ(dos_testing::read_host(floppy_ + "/OLD.SAV"), "older save");
  dos::clear_faults();
  // With the faults gone, the same command replaces the older save, so the name and drive were not
  // what stopped it.
  save_game(*p_, "B:OLD.SAV");
  EXPECT_EQ(dos_testing::read_host(floppy_ + "/OLD.SAV"), encode_saved_game(*p_));
}

TEST_F(DraughtsDiskErrors, NamesTheLayerRefusesFailSilently) {
  const std::string game = encode_saved_game(*p_);
  // The string after \x1b is split because b is a hex digit and would otherwise be read as part of
  // the escape.
  for (const char* name : {"", "PRN", "con.sav",
                           "a\x1b"
                           "b",
                           "..\\..\\OUT.SAV", "C:\\..\\X.SAV", "a\rb"}) {
    SCOPED_TRACE(name);
    // The script is empty, so a box waiting for a key would keep the commands from returning.
    script("");
    EXPECT_TRUE(returns([&] {
      save_game(*p_, name);
      load_game(*p_, name);
    }));
    EXPECT_EQ(encode_saved_game(*p_), game);
  }
  EXPECT_FALSE(std::filesystem::exists(drive_.path() + "/../OUT.SAV"));
}

}  // namespace
}  // namespace draughts
