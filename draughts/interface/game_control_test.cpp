#include "draughts/interface/game_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>
#include <vector>

#include "draughts/interface/record_files.h"
#include "draughts/interface/ui_test_support.h"
#include "platform/keyboard.h"
#include "platform/sound.h"

namespace draughts {
namespace {

using testing::UiTest;

LegalMoves legal(const MoveList& list) { return legal_moves_of(list); }

class DraughtsGameControl : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    list_ = std::make_unique<MoveList>();
  }
  void position(const std::string& squares, int16_t side) {
    set_board(squares);
    p_->side_to_move = side;
    p_->search_value() = 0;
    p_->record.record_last = -1;
    p_->game.move_number = 1;
  }
  // The named move's squares ("32-28"), or "none".
  std::string named(const std::string& squares, int16_t side, const char* input) {
    set_board(squares);
    generate_moves(p_->engine.position, side, *list_);
    const LegalMoves m = legal(*list_);
    const int i = find_named_move(m, input);
    if (i < 0) return "none";
    char text[16];
    if (m.capture_length != 0)
      format_capture(m.captures[i], m.capture_length, text);
    else
      format_simple_move(i < m.man_count ? m.man_moves[i] : m.king_moves[i - m.man_count], text);
    return text;
  }
  // Plays turns until the script runs out or stop() holds after a turn.
  void play_turns(
      const std::string& text, const std::function<bool()>& stop = [] { return false; }) {
    script(text);
    returns([&] {
      while (p_->search_value() < CODE_NEW_GAME && !stop()) play_turn(*p_);
    });
  }
  // Plays a named move for the side to move, as a person's turn does.
  void play(const char* input) {
    generate_moves(p_->engine.position, p_->side_to_move, *list_);
    const LegalMoves m = legal(*list_);
    const int i = find_named_move(m, input);
    ASSERT_GE(i, 0) << input;
    play_legal_move(*p_, p_->side_to_move, m, i);
    p_->side_to_move = static_cast<int16_t>(-p_->side_to_move);
    if (p_->side_to_move == WHITE) ++p_->game.move_number;
  }
  // Whether the screen already shows the text there.
  bool shows(int x, int y, const char* text, int width) {
    const capture::Frame before = screen();
    draw_text_box(x, y, p_->gfx.highest_colour, 0, text, width);
    return first_difference(screen(), before) == -1;
  }
  std::unique_ptr<MoveList> list_;
};

// The opening book the build puts beside the program.
std::string real_opening_book() {
  std::ifstream in(DRAUGHTS_RUN_BOOK, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* START = "bbbbb bbbbb bbbbb bbbbb ..... ..... wwwww wwwww wwwww wwwww";

TEST_F(DraughtsGameControl, InputsNameLegalMoves) {
  struct Case {
    const char* board;
    int16_t side;
    const char* input;
    const char* move;
  };
  // The white man on 38 takes 33, 23, 22 and 32 (or the other way round) and ends
  // where it started.
  const char* ROUND_TRIP = "..... ..... ..... ..... .bb.. ..... .bb.. ..w.. ..... .....";
  // clang-format off
  const Case cases[] = {
      {START, WHITE, "35", "35-30"},            // the one move from 35
      {START, WHITE, "31", "none"},             // two moves from 31
      {START, WHITE, "26", "31-26"},            // the one move to 26
      {START, WHITE, "32", "none"},             // two moves from 32
      {START, WHITE, "32-28", "32-28"},
      {START, WHITE, "28-32", "32-28"},         // either order
      // clang-format on
      {START, WHITE, "28", "none"},  // two moves end on 28
      {START, WHITE, "32-23", "none"},
      {START, BLACK, "20-24", "20-24"},
      {"..... ..... ..... ..... ..... ..b.. .w... ..... ..... .....", WHITE, "32", "32*23"},
      {"..... ..... ..... ..... ..... .bb.. .w... ..... ..... .....", WHITE, "32", "none"},
      {"..... ..... ..... ..... ..... .bb.. .w... ..... ..... .....", WHITE, "32*21", "32*21"},
      {"..... ..... ..... ..... ..... .bb.. .w... ..... ..... .....", WHITE, "21*32", "32*21"},
      {"..... ..... ..... ..... ..... .bb.. .w... ..... ..... .....", WHITE, "32*25", "none"},
      {ROUND_TRIP, WHITE, "38", "none"},
      {ROUND_TRIP, WHITE, "38*38", "38*38"},
      {ROUND_TRIP, WHITE, "38*29", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(named(c.board, c.side, c.input), c.move) << c.input;
}

// A second square is matched as a pair before the single-square rules, which would
// take the one capture ending on the first square whatever the second was.
TEST_F(DraughtsGameControl, APairIsMatchedBeforeTheFirstSquareAlone) {
  LegalMoves m;
  std::array<CapturePath, 2> captures{};
  auto cell = [](int square) { return static_cast<int8_t>(square_to_cell(static_cast<int16_t>(square))); };
  captures[0].start = cell(38);  // 38 round to 38
  captures[0].landing[0] = cell(38);
  captures[1].start = cell(38);  // 38 to 49
  captures[1].landing[0] = cell(49);
  m.capture_length = 1;
  m.captures = captures.data();
  m.capture_count = 2;
  EXPECT_EQ(find_named_move(m, "38*49"), 1);
  EXPECT_EQ(find_named_move(m, "49*38"), 1);
  EXPECT_EQ(find_named_move(m, "38*38"), 0);
  EXPECT_EQ(find_named_move(m, "38*27"), -1);
  EXPECT_EQ(find_named_move(m, "38"), 0);  // alone: the one capture ending there
}

TEST_F(DraughtsGameControl, CommandsChangeTheirSettings) {
  start("EGA", false);
  position(START, WHITE);
  auto run = [&](const char* command) {
    std::snprintf(p_->input.command_buffer.data(), COMMAND_BUFFER_SIZE, "%s", command);
    carry_out_command(*p_, p_->side_to_move);
  };
  GameSettings& g = p_->game;
  run("w");
  EXPECT_EQ(p_->engine.lose_mode, 1);
  run("w");
  EXPECT_EQ(p_->engine.lose_mode, 0);
  run("z");
  EXPECT_EQ(g.beep_enabled, 0);
  run("b");
  EXPECT_EQ(g.board_flipped, 1);
  run("m50.600");
  EXPECT_EQ(g.time_control_moves, 50);
  EXPECT_EQ(g.time_control_seconds, 600);
  run("m40.200");
  EXPECT_EQ(g.time_control_moves, 40);
  EXPECT_EQ(g.time_control_seconds, 600);
  run("m0.900");
  EXPECT_EQ(g.time_control_moves, 40);
  EXPECT_EQ(g.time_control_seconds, 900);
  run("m7");
  EXPECT_EQ(g.time_control_moves, 7);
  run("cch");
  EXPECT_EQ(g.white_is_human, 0);
  EXPECT_EQ(g.black_is_human, 1);
  run("chc");
  EXPECT_EQ(g.white_is_human, 1);
  EXPECT_EQ(g.black_is_human, 0);
  run("xn");
  EXPECT_EQ(g.current_language, LANG_DUTCH);
  EXPECT_STREQ(p_->input.menu_bar[0].title, "Algemeen");
  run("xq");
  EXPECT_EQ(g.current_language, LANG_DUTCH);
  run("?");
  run("n");
  EXPECT_EQ(p_->search_value(), CODE_NEW_GAME);
  run("q");
  EXPECT_EQ(p_->search_value(), CODE_QUIT);
}

TEST_F(DraughtsGameControl, SetUpCommandStartsTheRecordAfresh) {
  start("EGA", false);
  position(START, WHITE);
  p_->record.record_last = 3;
  p_->game.move_number = 9;
  p_->clock().white_seconds_used = 50;
  script("key c\nkey m\nkey e\n");
  std::snprintf(p_->input.command_buffer.data(), COMMAND_BUFFER_SIZE, "u");
  ASSERT_TRUE(returns([&] { carry_out_command(*p_, p_->side_to_move); }));
  EXPECT_EQ(p_->side_to_move, BLACK);
  EXPECT_EQ(p_->record.record_last, -1);
  EXPECT_EQ(p_->game.move_number, 1);
  EXPECT_EQ(p_->clock().white_seconds_used, 0);
  EXPECT_EQ(p_->board(), board_from(std::string(50, '.')));
}

TEST_F(DraughtsGameControl, WithOneCapturePendingTheSetUpCommandPlaysIt) {
  start("EGA", false);
  position("..... ..... ..... ..... ..... ..b.. .w... ..... ..... .....", WHITE);
  p_->game.black_is_human = 1;
  // Menu 1, item 2: "Set up position".
  play_turns("key f\nkey Up\nkey Enter\n", [&] { return p_->record.record_last == 0; });
  EXPECT_EQ(p_->record.record_last, 0);
  EXPECT_EQ(p_->record.game_record[0].jump_count, 1);
  EXPECT_EQ(p_->side_to_move, BLACK);
  EXPECT_EQ(p_->board(), board_from("..... ..... ..... ..... ..w.. ..... ..... ..... ..... ....."));
}

TEST_F(DraughtsGameControl, TakeBack) {
  start("EGA", false);
  struct Case {
    const char* what;
    int plies;  // of 32-28, 19-23, 28*19 played first
    const char* command;
    int record_last;
    int16_t side;
    int16_t move_number;
    bool changes;
  };
  const Case cases[] = {
      {"t2 with one entry changes nothing", 1, "t2", 0, BLACK, 1, false},
      {"t1 with an empty record changes nothing", 0, "t1", -1, WHITE, 1, false},
      {"t1 after a white move", 1, "t1", -1, WHITE, 1, true},
      {"t1 after a black move", 2, "t1", 0, BLACK, 1, true},
      {"t2 after a black move", 2, "t2", -1, WHITE, 1, true},
      {"t2 after a white capture", 3, "t2", 0, BLACK, 1, true},
      {"t1 after a white capture", 3, "t1", 1, WHITE, 2, true},
  };
  const char* moves[] = {"32-28", "19-23", "28*19"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    position(START, WHITE);
    std::vector<Board> boards{p_->board()};
    for (int i = 0; i < c.plies; ++i) {
      play(moves[i]);
      boards.push_back(p_->board());
    }
    p_->search_value() = 77;
    p_->game.white_is_human = 0;  // the computer's clock comes back on t2
    p_->game.saved_computer_clock = 11;
    p_->clock().white_seconds_used = 99;
    std::snprintf(p_->input.command_buffer.data(), COMMAND_BUFFER_SIZE, "%s", c.command);
    carry_out_command(*p_, p_->side_to_move);
    EXPECT_EQ(p_->record.record_last, c.record_last);
    EXPECT_EQ(p_->side_to_move, c.side);
    EXPECT_EQ(p_->game.move_number, c.move_number);
    EXPECT_EQ(p_->search_value(), c.changes ? 0 : 77);
    EXPECT_EQ(p_->board(), boards[static_cast<size_t>(c.record_last + 1)]);
    EXPECT_EQ(p_->clock().white_seconds_used, c.changes && c.command[1] == '2' ? 11 : 99);
  }
}

// The move list: the number before white's move, white's move at 475 and black's
// at 560, a line down after black.
TEST_F(DraughtsGameControl, TheMoveListFollowsMoves) {
  start("EGA", false);
  redraw_game_screen(*p_);
  position(START, WHITE);
  const GameSettings& g = p_->game;
  play("32-28");
  EXPECT_TRUE(shows(435, 92, "  1", 3));
  EXPECT_TRUE(shows(475, 92, "32-28", 5));
  EXPECT_EQ(g.move_list_x, 560);
  EXPECT_EQ(g.move_list_y, 92);
  play("19-23");
  EXPECT_TRUE(shows(560, 92, "19-23", 5));
  EXPECT_EQ(g.move_list_x, 475);
  EXPECT_EQ(g.move_list_y, 102);
  play("28*19");
  EXPECT_TRUE(shows(435, 102, "  2", 3));
  EXPECT_TRUE(shows(475, 102, "28*19", 5));

  // At the bottom line the list scrolls up instead of moving down.
  position(START, WHITE);
  p_->game.move_list_x = 475;
  p_->game.move_list_y = 182;
  play("32-28");
  const capture::Frame before = screen();
  play("19-23");
  EXPECT_EQ(g.move_list_y, 182);
  EXPECT_EQ(g.move_list_x, 475);
  EXPECT_NE(first_difference(screen(), before), -1);
  EXPECT_TRUE(shows(475, 172, "32-28", 5));
  EXPECT_TRUE(shows(560, 172, "19-23", 5));
}

// After a take-back, a load or the information screen the move list is written
// afresh from the record: it is the list the remaining moves write on an empty one,
// and the next move goes on from there.
TEST_F(DraughtsGameControl, TheMoveListFollowsTakeBacksAndLoads) {
  start("EGA", false);
  using Moves = std::vector<std::string>;
  // The pixels inside the move-list frame, and where the next move goes.
  auto list = [&] {
    const capture::Frame f = screen();
    std::vector<uint8_t> inside;
    for (int y = 86; y < 195; ++y)
      for (int x = 421; x < 635; ++x) inside.push_back(f.pixels[static_cast<size_t>(y * f.width + x)]);
    return std::make_tuple(inside, p_->game.move_list_x, p_->game.move_list_y);
  };
  auto play_all = [&](const Moves& moves) {
    for (const std::string& m : moves) play(m.c_str());
  };
  auto fresh = [&](const Moves& moves) {
    redraw_game_screen(*p_);
    position(START, WHITE);
    p_->game.move_list_x = 475;
    p_->game.move_list_y = 92;
    play_all(moves);
  };
  auto run = [&](const std::string& command) {
    std::snprintf(p_->input.command_buffer.data(), COMMAND_BUFFER_SIZE, "%s", command.c_str());
    carry_out_command(*p_, p_->side_to_move);
  };
  // A long game of each side's first legal move: its list has scrolled.
  Moves long_game;
  position(START, WHITE);
  for (int i = 0; i < 25; ++i) {
    generate_moves(p_->engine.position, p_->side_to_move, *list_);
    const LegalMoves m = legal(*list_);
    char name[16];
    if (m.capture_length != 0)
      format_capture(m.captures[0], m.capture_length, name);
    else
      format_simple_move(m.man_moves[0], name);
    long_game.push_back(name);
    play(name);
  }
  ASSERT_EQ(p_->game.move_list_y, 182);
  const Moves long_less_1(long_game.begin(), long_game.end() - 1);
  const Moves long_less_2(long_game.begin(), long_game.end() - 2);

  struct Case {
    const char* what;
    Moves played;
    const char* command;
    Moves then;
    Moves same_as;  // played on an empty list
  };
  const Case cases[] = {
      {"t1 after white, then another first move", {"32-28"}, "t1", {"33-28", "19-23"}, {"33-28", "19-23"}},
      {"t1 after black, black again", {"32-28", "19-23"}, "t1", {"19-23"}, {"32-28", "19-23"}},
      {"t1 after white's second move", {"32-28", "19-23", "28*19"}, "t1", {}, {"32-28", "19-23"}},
      {"t2 after white's second move", {"32-28", "19-23", "28*19"}, "t2", {"18-22"}, {"32-28", "18-22"}},
      {"t2 after black", {"32-28", "19-23"}, "t2", {"31-26"}, {"31-26"}},
      {"t1 in a scrolled list", long_game, "t1", {}, long_less_1},
      {"t2 in a scrolled list", long_game, "t2", {long_game[long_game.size() - 2]}, long_less_1},
      // 20 moves fill ten lines and scroll the list once; 19 do not.
      {"t1 back to before the scroll",
       Moves(long_game.begin(), long_game.begin() + 20),
       "t1",
       {},
       Moves(long_game.begin(), long_game.begin() + 19)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Moves expected_moves = c.same_as;
    fresh(expected_moves);
    const auto expected = list();
    fresh(c.played);
    run(c.command);
    play_all(c.then);
    EXPECT_EQ(list(), expected);
  }
  // The example of a white move taken back and another played.
  fresh({"32-28"});
  run("t1");
  play_all({"33-28", "19-23"});
  EXPECT_TRUE(shows(435, 92, "  1", 3));
  EXPECT_TRUE(shows(475, 92, "33-28", 5));
  EXPECT_TRUE(shows(560, 92, "19-23", 5));

  // A loaded game shows its moves; a game of fewer moves than the list had shows
  // only its own.
  for (const Moves& saved : {long_less_1, Moves{"32-28", "19-23", "28*19"}, Moves{}}) {
    SCOPED_TRACE(saved.size());
    fresh(saved);
    const auto expected = list();
    drive_.write("GAME.SAV", encode_saved_game(*p_));
    fresh(long_game);
    run("lGAME.SAV");
    EXPECT_EQ(list(), expected);
  }
  // The information screen redraws the screen with the list.
  fresh(long_less_2);
  const auto expected = list();
  script("key Enter\n");
  EXPECT_TRUE(returns([&] { run("h"); }));
  EXPECT_EQ(list(), expected);
}

// New game and a set-up start both clocks again, and the screen shows both at zero
// from the first turn on (the turn draws only the clock that runs).
TEST_F(DraughtsGameControl, NewGameAndSetUpShowBothClocksAtZero) {
  start("EGA", false);
  struct Case {
    const char* what;
    const char* command;
    const char* keys;  // of the command
  };
  const Case cases[] = {
      {"new game", "n", ""},
      {"set up, black to move", "u", "key m\nkey e\n"},
      {"set up, white to move", "u", "key e\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    position(START, WHITE);
    p_->game.black_is_human = 1;
    p_->clock().white_seconds_used = 75;
    p_->clock().black_seconds_used = 3725;
    p_->clock().running_clock_side = BLACK;
    redraw_game_screen(*p_);
    ASSERT_TRUE(shows(560, 68, "01:02:05", 8));
    script(c.keys);
    std::snprintf(p_->input.command_buffer.data(), COMMAND_BUFFER_SIZE, "%s", c.command);
    ASSERT_TRUE(returns([&] { carry_out_command(*p_, p_->side_to_move); }));
    if (p_->search_value() == CODE_NEW_GAME) start_new_game(*p_);
    play_turns("");  // the first turn waits for its move
    EXPECT_TRUE(shows(435, 68, "00:00:00", 8));
    EXPECT_TRUE(shows(560, 68, "00:00:00", 8));
  }
}

TEST_F(DraughtsGameControl, The241stMoveDropsTheOldest) {
  start("EGA", false);
  position(START, WHITE);
  for (int i = 0; i < RECORD_CAPACITY; ++i) {
    RecordEntry e =
        simple_move_entry(WHITE_MAN, {static_cast<int8_t>(square_to_cell(static_cast<int16_t>(i % 50 + 1))),
                                      static_cast<int8_t>(square_to_cell(static_cast<int16_t>(i % 50 + 1)))});
    append_record_entry(p_->record, e);
  }
  const RecordEntry second = p_->record.game_record[1];
  play("32-28");
  EXPECT_EQ(p_->record.record_last, RECORD_CAPACITY - 1);
  EXPECT_EQ(p_->record.game_record[0].move, second.move);
  EXPECT_EQ(record_simple_move(p_->record.game_record[RECORD_CAPACITY - 1]),
            (SimpleMove{static_cast<int8_t>(square_to_cell(32)), static_cast<int8_t>(square_to_cell(28))}));
}

// A position where black, to move after white's second move, has no move: its men
// stand on its promotion row or behind its own men; 37-42 is its only move before.
const char* BLACK_STUCK = "..... ..... ..... ..... ..... ..... ..w.. .b... b.... bbbbb";
// The same seen from the other side: white is stuck after 14-9 and black's 18-23.
const char* WHITE_STUCK = "wwwww ....w ...w. ..b.. ..... ..... ..... ..... ..... .....";

TEST_F(DraughtsGameControl, GameOverStateKeepsSideAndMoveNumber) {
  start("EGA", false);
  p_->game.beep_enabled = 0;
  struct Case {
    const char* what;
    const char* board;
    int16_t white_human, black_human;
    const char* human_moves;  // keys of the person's moves before the game is over
    int16_t over_side, over_move;
  };
  // 33-28 (Enter on 33, Home, Enter), then 28-23 (Enter on 28, PgUp, Enter).
  const char* WHITE_KEYS = "key Enter\nkey Home\nkey Enter\nkey PgUp\nkey Enter\n";
  const Case cases[] = {
      {"computer black", BLACK_STUCK, 1, 0, WHITE_KEYS, BLACK, 2},
      {"two people", BLACK_STUCK, 1, 1,
       "key Enter\nkey Home\nkey Enter\nkey Down\nkey Left\nkey Enter\nkey Up\nkey Right\nkey Enter\n"
       "key PgUp\nkey Enter\n",
       BLACK, 2},
      {"computer white", WHITE_STUCK, 0, 1, "key Enter\nkey PgDn\nkey Enter\n", WHITE, 2},
  };
  const char* commands[] = {"", "key a\nkey Enter\nkey Enter\nkey Enter\n",
                            "key a\nkey Enter\nkey Enter\nkey Enter\nkey g\nkey Up\nkey Enter\nkey Enter\n"};
  for (const Case& c : cases) {
    for (int extra = 0; extra < 3; ++extra) {
      for (const char* take_back : {"t1", "t2"}) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(extra) + " commands, " + take_back);
        position(c.board, WHITE);
        p_->game.white_is_human = c.white_human;
        p_->game.black_is_human = c.black_human;
        const int square = c.board == BLACK_STUCK ? 33 : 18;
        p_->input.cursor_col = static_cast<int16_t>(col_of(square));
        p_->input.cursor_row = static_cast<int16_t>(row_of(square));
        // The moves, then each GAME OVER box closed with a key before a command.
        std::string keys = c.human_moves;
        keys += "key x\n";
        keys += commands[extra];
        keys += std::string("key g\nkey Down\n") + (take_back[1] == '2' ? "key Down\n" : "") + "key Enter\n";
        int16_t last_before = -2;
        play_turns(keys, [&] {
          if (last_before == -2 && p_->record.record_last >= 1 && p_->side_to_move == c.over_side)
            last_before = p_->record.record_last;
          return last_before != -2 && p_->record.record_last < last_before;
        });
        ASSERT_NE(last_before, -2) << "the game did not reach its end";
        const int undone = take_back[1] == '2' ? 2 : 1;
        EXPECT_EQ(p_->record.record_last, last_before - undone);
        if (undone == 1) {
          EXPECT_EQ(p_->side_to_move, -c.over_side);
          EXPECT_EQ(p_->game.move_number, c.over_move - (c.over_side == WHITE ? 1 : 0));
        } else {
          EXPECT_EQ(p_->side_to_move, c.over_side);
          EXPECT_EQ(p_->game.move_number, c.over_move - 1);
        }
        EXPECT_EQ(p_->search_value(), 0);
      }
    }
  }
}

// The boxes that wait for a click, reached as a person reaches them: the pointer
// shows while each waits.
TEST_F(DraughtsGameControl, ThePointerShowsWhileABoxWaitsForItsClick) {
  const std::string protect = drive_.mkdir("protected");
  dos_testing::fresh_layer("C=" + drive_.path() + ";E=" + protect + ",protect");
  install_disk_error_handler(*p_);
  struct Case {
    const char* what;
    const char* board;
    const char* keys;
    int text_x, text_y;  // where the box's text stands
    const char* text;
    int width;
  };
  const Case cases[] = {
      {"information screen", START, "idle\nkey a\nkey Enter\n", 252, 10, "10*10 DRAUGHTS", 14},
      {"game over", "b.... w.... ..... ..... ..... ..... ..... ..... ..... .....", "", 265, 116, "GAME OVER", 1},
      {"disk error", START, "idle\nkey a\nkey Down\nkey Down\nkey Down\nkey Enter\ntype E:GAME.SAV\nkey Enter\n", 265,
       116, "DISK ERROR", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start("EGA", true);
    redraw_game_screen(*p_);
    position(c.board, WHITE);
    p_->game.black_is_human = 1;
    play_turns(c.keys);
    EXPECT_TRUE(shows(c.text_x, c.text_y, c.text, c.width));  // the box is up
    EXPECT_TRUE(mouse::pointer_visible());
    stop_graphics(*p_);
  }
}

TEST_F(DraughtsGameControl, CtrlBreakClosesTheGraphicsAndEnds) {
  drive_.write("OPENINGS.BOE", "");  // an empty book: no book moves
  ::setenv("MORVA_ADAPTER", "EGA", 1);
  script("idle\nkey Ctrl-Break\n");
  try {
    draughts_main(*p_);
    FAIL() << "the program went on";
  } catch (const platform::ProcessExit& e) {
    EXPECT_EQ(e.code, 130);
  }
  EXPECT_FALSE(p_->gfx.started);
  EXPECT_EQ(p_->gfx.image_white_man, nullptr);
}

TEST_F(DraughtsGameControl, WithoutAReadableOpeningBookTheProgramEndsAtOnce) {
  struct Case {
    const char* name;
    const char* faults;  // injected DOS faults
  } cases[] = {
      {"no book", nullptr},
      {"the book cannot be read", "read=OPENINGS.BOE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos_testing::fresh_layer("C=" + drive_.path());
    if (c.faults != nullptr) {
      drive_.write("OPENINGS.BOE", real_opening_book());
      ::setenv("MORVA_DOS_FAULTS", c.faults, 1);
      dos::reset();
      dos::configure("C=" + drive_.path());
    }
    p_ = make_program();
    int status = -1;
    EXPECT_TRUE(returns([&] { status = draughts_main(*p_); }));
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(p_->gfx.started);
    ::unsetenv("MORVA_DOS_FAULTS");
  }
}

// Every recorded move was legal: taken back one by one from the end, each is among
// the moves its side had.
void expect_legal_record(Program& p) {
  BoardState b = p.engine.position;
  rebuild_piece_lists(b);
  auto list = std::make_unique<MoveList>();
  for (int i = p.record.record_last; i >= 0; --i) {
    const RecordEntry& e = p.record.game_record[static_cast<size_t>(i)];
    undo_record_entry(b, e);
    const int16_t side = e.moved_code > 0 ? WHITE : BLACK;
    const MoveCounts& c = generate_moves(b, side, *list);
    bool found = false;
    if (e.jump_count != 0) {
      for (int k = 0; k < c.capture_count && !found; ++k) {
        const CapturePath& path = list->captures[static_cast<size_t>(k)];
        found = c.capture_length == e.jump_count && path.start == e.move.start &&
                path.landing[static_cast<size_t>(c.capture_length - 1)] == e.move.final &&
                std::is_permutation(path.jumped.begin(), path.jumped.begin() + e.jump_count, e.move.jumped.begin());
      }
    } else {
      const SimpleMove m = record_simple_move(e);
      found = c.capture_count == 0 && (std::find(list->man_steps.begin(), list->man_steps.begin() + c.man_step_count,
                                                 m) != list->man_steps.begin() + c.man_step_count ||
                                       std::find(list->king_moves.begin(), list->king_moves.begin() + c.king_move_count,
                                                 m) != list->king_moves.begin() + c.king_move_count);
    }
    ASSERT_TRUE(found) << "entry " << i;
  }
}

TEST_F(DraughtsGameControl, TheComputerOpensFromTheBookByTheSecond) {
  const std::string bytes = real_opening_book();
  ASSERT_EQ(bytes.size(), static_cast<size_t>(BOOK_FILE_BYTES));
  drive_.write("OPENINGS.BOE", bytes);
  OpeningBook book{};
  read_opening_book(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), book);
  ::setenv("MORVA_ADAPTER", "EGA", 1);
  // White's first move when the program starts at second `start`, computer white
  // against a person who quits through the menu at once.
  auto first_move = [&](int64_t start) {
    ::setenv("MORVA_START_TIME", std::to_string(start).c_str(), 1);
    headless::fresh_session();
    platform::reset_runtime();
    platform::set_exit_trapping(true);
    bgi::reset_graphics();
    farheap::reset();
    p_ = make_program();
    p_->game.white_is_human = 0;
    p_->game.black_is_human = 1;
    script("idle\nkey a\nkey Up\nkey Enter\n");
    int status = -1;
    EXPECT_TRUE(returns([&] { status = draughts_main(*p_); }));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(p_->record.record_last, 0);
    ::unsetenv("MORVA_START_TIME");
    return p_->record.game_record[0];
  };
  std::set<std::pair<int, int>> picks;
  for (int64_t start = 946684800; start < 946684806; ++start) {
    SCOPED_TRACE(start);
    const RecordEntry first = first_move(start);
    ASSERT_EQ(first.jump_count, 0);
    const SimpleMove played = record_simple_move(first);
    // The book's pick for that second, and the position it reaches is in the book.
    auto position = std::make_unique<BoardState>();
    int16_t side = WHITE;
    set_up_initial_position(position->game_board, side);
    rebuild_piece_lists(*position);
    auto s = std::make_unique<SearchState>();
    ASSERT_EQ(choose_book_move(*position, book, WHITE, static_cast<int32_t>(start), *s), 1);
    EXPECT_EQ(played, s->best_simple_move);
    make_man_move(*position, WHITE, played);
    EXPECT_TRUE(book_contains(book, compute_book_key(position->game_board)));
    // The same second gives the same pick.
    const RecordEntry again = first_move(start);
    EXPECT_EQ(record_simple_move(again), played);
    picks.insert({played.from, played.to});
  }
  EXPECT_GT(picks.size(), 1u);  // the book holds several first moves
}

TEST_F(DraughtsGameControl, TheComputerPlaysItselfThroughTheMainLoop) {
  drive_.write("OPENINGS.BOE", real_opening_book());
  ::setenv("MORVA_ADAPTER", "EGA", 1);
  script(
      // Playing time 99 moves in 300 seconds.
      "idle\nkey f\nkey Down\nkey Enter\nkey Backspace\nkey Backspace\ntype 99\nkey Down\n"
      "key Backspace\nkey Backspace\nkey Backspace\ntype 300\nkey Down\nkey Enter\n"
      // The computer plays both sides.
      "key f\nkey Enter\nkey Enter\nkey Down\nkey Down\nkey Enter\n"
      "wait 20\nkey Space\nwait 5\nkey Space\nidle\n"
      // The game is over or stopped: close a GAME OVER box if there is one, then quit.
      "key Esc\nidle\nkey a\nkey Up\nkey Enter\n");
  int status = -1;
  EXPECT_TRUE(returns([&] { status = draughts_main(*p_); }));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(p_->game.time_control_moves, 99);
  EXPECT_EQ(p_->game.time_control_seconds, 300);
  EXPECT_EQ(p_->game.white_is_human, 1);  // both sides went back to people
  EXPECT_EQ(p_->game.black_is_human, 1);
  EXPECT_GT(p_->record.record_last, 4);
  expect_legal_record(*p_);
  EXPECT_FALSE(p_->gfx.started);
}

}  // namespace
}  // namespace draughts
