// Saved games: what the writer puts in the file, round trips through the file
// selector, files that are refused without changing anything, and failed writes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "kestovan/frontend/test_support.h"
#include "platform/dos_drives.h"

namespace kestovan::testing {
namespace {

class SavedGamesTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    use_packaged_data_files();
    start_program({"/VGA"});
    two_players();
  }
  void two_players() {
    program->board().two_humans = 1;
    program->game().black_player_kind = program->game().white_player_kind = KIND_HUMAN;
    program->game().computer_colour = -1;
  }
  void play(int x, int y) { program->play_move(program->colour_to_move(), x == 0 ? 0 : point(x, y)); }
  // Saves under NAME with the board size as extension (the selector's default).
  void save_as(const std::string& name, const std::string& answers = "") {
    script("idle\ntype " + name + "\nkey Enter\nidle\n" + answers + "wait 60\n");
    program->carry_out_command(CMD_SAVE_GAME);
  }
  // Loads NAME (typed with its extension) in a program that has no game running.
  void load(const std::string& name, const std::string& answers = "") {
    script("idle\ntype " + name + "\nkey Enter\nidle\n" + answers + "wait 60\n");
    program->carry_out_command(CMD_LOAD_GAME);
    program->shared_screen().abort_flag = 0;  // as the main loop does after a command
  }
  std::vector<std::string> lines(const std::string& file) {
    std::vector<std::string> out;
    std::string text = read_file(file), line;
    for (char c : text) {
      if (c == '\n') {
        out.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    return out;
  }
  void fresh_program() {
    program = std::make_unique<TestProgram>();
    start_program({"/VGA"});
  }
};

TEST_F(SavedGamesTest, WriterLinesAndRoundTrip) {
  play(3, 3);
  play(7, 7);
  script("wait 60\n");
  play(0, 0);  // black passes (a timed box)
  play(5, 5);
  play(4, 4);
  program->shared_options().show_thinking = 1;
  program->game().play_level = 37;
  program->screen.move_time_history[6] = ClockHms{0, 1, 5};  // white's clock after E5
  save_as("round");
  std::vector<std::string> l = lines("ROUND.9");
  ASSERT_EQ(l.size(), 13u);
  EXPECT_EQ(l[0], "The Velmarine Kestovan\r");
  EXPECT_EQ(l[2], "BLACK: \"PLAYER 1\" vs WHITE: \"PLAYER 2\"\r");
  EXPECT_EQ(l[3], "Boardsize=9x9\r");
  EXPECT_EQ(l[4], "Level of play=37\r");
  EXPECT_EQ(l[6], "Show thinking=ON\r");
  EXPECT_EQ(l[9], "BLACK\tWHITE\tHRS:MN:SEC\tHRS:MN:SEC\r");
  EXPECT_EQ(l[10].substr(0, 8), " C7\t G3\t");
  EXPECT_EQ(l[11], " PASS\t E5\t 00:00:00\t 00:01:05\r");
  EXPECT_EQ(l[12], " D6\t --\t 00:00:00\t --:--:--\r");  // an odd count ends black-only
  const go::BoardState saved = program->board();
  fresh_program();
  load("round.9");
  EXPECT_TRUE(shown(TEXT_GAME_LOADED));
  const go::BoardState& b = program->board();
  EXPECT_EQ(b.board_size, 9);
  EXPECT_EQ(b.last_move(), 5);
  EXPECT_EQ(b.current_move, 6);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(b.move_point[i], saved.move_point[i]) << i;
    EXPECT_EQ(b.move_colour[i], saved.move_colour[i]) << i;
  }
  for (Point p = b.first_point; p <= b.last_point; ++p) EXPECT_EQ(b.board[p], saved.board[p]) << p;
  EXPECT_EQ(b.two_humans, 1);
  EXPECT_EQ(program->game().human_colour, go::WHITE);  // the colour to move
  EXPECT_EQ(program->shared_options().show_thinking, 1);
  EXPECT_EQ(program->game().play_level, 37);
  EXPECT_EQ(program->screen.move_time_history[6], (ClockHms{0, 1, 5}));
}

TEST_F(SavedGamesTest, ClocksComeBackWithTheGame) {
  // Each player's clock as it stands when the player moves; the position after move
  // n shows black's and white's clocks as they were then.
  struct Move {
    int x, y;
    ClockHms clock;
  };
  const Move moves[] = {{3, 3, {0, 0, 4}}, {7, 7, {0, 0, 9}}, {5, 5, {0, 1, 2}}, {4, 4, {0, 2, 30}}, {6, 6, {1, 0, 0}}};
  std::vector<std::pair<ClockHms, ClockHms>> shown_after;
  for (const Move& m : moves) {
    program->clock_of(program->colour_to_move()) = m.clock;
    play(m.x, m.y);
    shown_after.emplace_back(program->shared_screen().black_time_used, program->shared_screen().white_time_used);
  }
  save_as("clocks");
  std::vector<std::string> l = lines("CLOCKS.9");
  EXPECT_EQ(l[10], " C7\t G3\t 00:00:04\t 00:00:09\r");
  EXPECT_EQ(l[12], " F4\t --\t 01:00:00\t --:--:--\r");
  fresh_program();
  program->tick_clock();  // as the command poll does before every command
  load("clocks.9");
  for (int n = 5; n >= 2; --n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(program->shared_screen().black_time_used, shown_after[static_cast<std::size_t>(n - 1)].first);
    EXPECT_EQ(program->shared_screen().white_time_used, shown_after[static_cast<std::size_t>(n - 1)].second);
    program->tick_clock();
    program->carry_out_command(CMD_TAKE_BACK);
  }
}

TEST_F(SavedGamesTest, HandicapSetUpAndTakenBackMoves) {
  // Handicap 2 on 13 lines, white's first move only: one white-first line.
  program->board().board_size = 13;
  program->game().handicap = 2;
  program->reset_board_for_size(0);
  program->draw_game_screen();
  program->place_handicap_stones();
  play(10, 3);
  save_as("hc");
  std::vector<std::string> l = lines("HC.13");
  ASSERT_EQ(l.size(), 11u);
  EXPECT_EQ(l[10], " --\t K11\t --:--:--\t 00:00:00\r");
  fresh_program();
  program->board().board_size = 19;
  program->reset_board_for_size(0);
  program->draw_game_screen();
  load("hc.13");
  EXPECT_EQ(program->board().board_size, 13);
  EXPECT_EQ(program->game().first_game_move, 3);
  EXPECT_EQ(program->board().last_move(), 3);
  EXPECT_EQ(program->board().board[point(10, 3)], go::WHITE);
  EXPECT_EQ(program->board().board[point(3, 3)], go::BLACK);
  // Moves taken back are saved too, and the loaded game stands at its last move.
  two_players();
  play(5, 5);
  program->take_back_move();
  save_as("back", "key Tab\nkey Enter\n");
  fresh_program();
  load("back.13");
  EXPECT_EQ(program->board().last_move(), 4);
  EXPECT_EQ(program->board().current_move, 5);
}

TEST_F(SavedGamesTest, SetUpOfOneStoneWithWhiteFirst) {
  program->board().board[point(5, 5)] = go::BLACK;
  program->engine.rebuild_strings_from_board();
  program->engine.reset_game_record();
  program->game().first_game_move = 2;
  program->game().handicap = 1;
  program->board().two_humans = 0;
  program->person_takes_colour(go::BLACK);
  save_as("one");
  std::vector<std::string> l = lines("ONE.9");
  EXPECT_EQ(l[8], "Black stones in edit mode:\r");
  EXPECT_EQ(l[9], " E5\r");
  EXPECT_EQ(l[11], "White stones in edit mode:\r");
  fresh_program();
  load("one.9");
  EXPECT_EQ(program->game().first_game_move, 2);
  EXPECT_EQ(program->game().handicap, 1);
  EXPECT_EQ(program->colour_to_move(), go::WHITE);
  EXPECT_EQ(program->board().board[point(5, 5)], go::BLACK);
  // Person (black) against the computer with white to move: the computer moves first.
  EXPECT_EQ(program->shared_screen().kind_to_move, KIND_COMPUTER);
}

TEST_F(SavedGamesTest, NoPhantomWhiteMoveAfterAHandicap) {
  program->game().handicap = 2;
  program->reset_board_for_size(0);
  program->place_handicap_stones();
  // A stale entry of an earlier game beyond the last move.
  program->board().move_point[3] = point(5, 5);
  program->board().move_colour[3] = go::WHITE;
  save_as("stale");
  std::vector<std::string> l = lines("STALE.9");
  EXPECT_EQ(l.size(), 10u);  // nothing after the table header
}

constexpr const char* kHeader =
    "The Velmarine Kestovan\nSaved game for:\nBLACK: \"A\" vs WHITE: \"B\"\nBoardsize=9x9\n"
    "Level of play=5\nHandicap=0\nShow thinking=OFF\nOpponent=0\n";

TEST_F(SavedGamesTest, BadFilesChangeNothing) {
  const std::string table = "\nBLACK\tWHITE\tHRS:MN:SEC\tHRS:MN:SEC\n";
  const std::string good_moves = " C7\t G3\t 00:00:01\t 00:00:02\n";
  struct Case {
    const char* why;
    std::string text;
  };
  const std::string base = kHeader;
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = base;
    s.replace(s.find(from), from.size(), to);
    return s + table + good_moves;
  };
  const Case cases[] = {
      {"a missing quote", with("\"B\"", "B")},
      {"size 10", with("9x9", "10x10")},
      {"no = in the level line", with("Level of play=5", "Level of play 5")},
      {"level 101", with("=5", "=101")},
      {"handicap 10", with("Handicap=0", "Handicap=10")},
      {"a point off the board", base + table + " C7\t Z3\t 00:00:01\t 00:00:02\n"},
      {"the letter I", base + table + " I7\t G3\t 00:00:01\t 00:00:02\n"},
      {"a stone on a stone", base + table + " C7\t C7\t 00:00:01\t 00:00:02\n"},
      {"white twice", base + table + good_moves + " --\t G4\t --:--:--\t 00:00:02\n"},
      {"a bad time", base + table + " C7\t G3\t 00:61:01\t 00:00:02\n"},
      {"level -1", with("=5", "=-1")},
      {"opponent 32768", with("Opponent=0", "Opponent=32768")},
      {"a time of 100 hours", base + table + " C7\t G3\t 100:00:00\t 00:00:02\n"},
      {"60 seconds", base + table + " C7\t G3\t 00:00:60\t 00:00:02\n"},
      {"set-up stones twice",
       base + "Black stones in edit mode:\n C7\n C7\n\nWhite stones in edit mode:\n" + table + good_moves},
      {"a set-up string without liberty",
       base + "Black stones in edit mode:\n A9\n\nWhite stones in edit mode:\n A8\n B9\n" + table},
      {"a cut file", base},
  };
  // The game in force: handicap 3 on 9 lines at level 20.
  program->game().handicap = 3;
  program->game().play_level = 20;
  for (const Case& c : cases) {
    write_file("BAD.9", c.text);
    program->messages.clear();
    program->reset_board_for_size(0);
    program->place_handicap_stones();
    load("bad.9", "key Enter\n");
    ASSERT_FALSE(program->messages.empty()) << c.why;
    EXPECT_EQ(program->messages.back().rfind(program->get_text(TEXT_NOT_A_SAVED_GAME), 0), 0u) << c.why;
    EXPECT_EQ(program->game().play_level, 20) << c.why;
    EXPECT_EQ(program->board().board_size, 9) << c.why;
    EXPECT_EQ(program->board().board[point(3, 3)], go::BLACK) << c.why;  // handicap stones are back
    EXPECT_EQ(program->board().board[point(3, 7)], go::EMPTY) << c.why;
    EXPECT_EQ(program->board().last_move(), 3) << c.why;
  }
  // A file that cannot be opened.
  program->messages.clear();
  load("none.9", "key Enter\n");
  ASSERT_FALSE(program->messages.empty());
  EXPECT_EQ(program->messages.back().rfind(program->get_text(TEXT_CANNOT_OPEN_FILE), 0), 0u);
  // A long path is shortened to fit the box.
  EXPECT_EQ(Kestovan::shorten_path("C:\\A\\VERY\\LONG\\PATH\\OF\\SAVES\\GAME.19"), "...ONG\\PATH\\OF\\SAVES\\GAME.19");
}

// Every number at the edge of its range loads, and the game goes on from it: the
// clock at 99:59:59 wraps as the clocks do, and the next stone is played.
TEST_F(SavedGamesTest, NumbersAtTheirBoundsLoadAndPlayOn) {
  std::string text = kHeader;
  text.replace(text.find("=5"), 2, "=100");
  text.replace(text.find("Opponent=0"), 10, "Opponent=32767");
  write_file("EDGE.9", text + "\nBLACK\tWHITE\tHRS:MN:SEC\tHRS:MN:SEC\n C7\t G3\t 99:59:59\t 99:59:58\n");
  fresh_program();
  program->tick_clock();
  load("edge.9");
  ASSERT_EQ(program->board().last_move(), 2);
  EXPECT_EQ(program->game().play_level, 100);
  EXPECT_EQ(program->options.opponent_strength, 255);
  EXPECT_EQ(program->shared_screen().black_time_used, (ClockHms{99, 59, 59}));
  EXPECT_EQ(program->shared_screen().white_time_used, (ClockHms{99, 59, 58}));
  program->screen.last_charged_second = program->screen.current_second - 2;
  program->update_clock_display();  // black, to move, passes 100 hours
  EXPECT_EQ(program->shared_screen().black_time_used, (ClockHms{0, 0, 1}));
  play(5, 5);
  EXPECT_EQ(program->board().last_move(), 3);
  EXPECT_EQ(program->board().board[point(5, 5)], go::BLACK);
}

// The name field drops blanks: a name typed with one saves and loads without it.
TEST_F(SavedGamesTest, ANameTypedWithABlankLoadsAgain) {
  play(3, 3);
  save_as("my game");
  EXPECT_TRUE(shown(TEXT_GAME_SAVED));
  EXPECT_TRUE(std::filesystem::exists("MYGAME.9"));
  fresh_program();
  load("my game.9");
  EXPECT_TRUE(shown(TEXT_GAME_LOADED));
  EXPECT_EQ(program->board().last_move(), 1);
}

// Saving over a directory or a read-only file fails as creating it does: the file
// cannot be opened; the directory or the file stays, and no scratch file is left.
TEST_F(SavedGamesTest, NoSaveOverWhatCannotBeCreated) {
  play(3, 3);
  write_file("LOCKED.9", "locked");
  ::chmod("LOCKED.9", 0444);
  std::filesystem::create_directory("SAVES.9");
  write_file("SAVES.9/IN.TXT", "inside");
  for (const char* name : {"locked", "saves"}) {
    SCOPED_TRACE(name);
    program->messages.clear();
    save_as(name, "key Tab\nkey Enter\nidle\nkey Enter\n");  // Replace, then Cancel
    ASSERT_FALSE(program->messages.empty());
    EXPECT_EQ(program->messages.back().rfind(program->get_text(TEXT_CANNOT_OPEN_FILE), 0), 0u);
    EXPECT_FALSE(std::filesystem::exists("KESTOVAN.$$$"));
  }
  EXPECT_EQ(read_file("LOCKED.9"), "locked");
  EXPECT_EQ(read_file("SAVES.9/IN.TXT"), "inside");
}

TEST_F(SavedGamesTest, FailedWritesKeepTheOldFile) {
  write_file("OLD.9", "keep");
  play(3, 3);
  // A full disk: the drive has room for a few bytes only.
  std::uintmax_t used = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(directory)) {
    if (e.is_regular_file()) used += e.file_size();
  }
  dos::configure("C=" + directory + ",capacity=" + std::to_string(used + 60));
  save_as("old", "key Tab\nkey Enter\nidle\nkey Enter\n");  // Replace, then the failure
  EXPECT_TRUE(shown(TEXT_DISK_ERROR));
  EXPECT_EQ(read_file("OLD.9"), "keep");
  EXPECT_FALSE(std::filesystem::exists("KESTOVAN.$$$"));
  // A write fault (a critical error).
  dos::configure("");
  dos::inject_fault(dos::Fault::Write, "KESTOVAN.$$$");
  program->messages.clear();
  save_as("old", "key Tab\nkey Enter\nidle\nkey Enter\n");
  EXPECT_TRUE(shown(TEXT_DISK_ERROR));
  EXPECT_EQ(read_file("OLD.9"), "keep");
  dos::clear_faults();
  // And a good write replaces it.
  save_as("old", "key Tab\nkey Enter\n");
  EXPECT_EQ(read_file("OLD.9").rfind("The Velmarine Kestovan", 0), 0u);
}

}  // namespace
}  // namespace kestovan::testing
