// Moves as text, the printed game record ("games.doc") and the saved-game file.
//
// Saved game (binary, little-endian), with L the last record index:
//   0   66 bytes   the board, one signed byte per cell (border and ghost cells 2)
//   66  int16      side to move (1 white, -1 black)
//   68  int16      L, -1 to 239
//   70  34(L + 1)  record entries, oldest first
//   then int16 move number, 1 to 9999, and int32 white's and int32 black's used
//   seconds, each 0 to 3599999 (999:59:59).
// The bounds leave a game room to go on from any file accepted: the clocks can run
// for 60 years more and the move number rise by 20000 before either field overflows.
#pragma once
#include <cstdint>
#include <string>

#include "draughts/interface/program.h"

namespace draughts {

constexpr int SAVE_HEADER_BYTES = 70;
constexpr int SAVE_TRAILER_BYTES = 10;
constexpr int SAVE_ENTRY_BYTES = 34;
constexpr int SAVE_MAX_BYTES = SAVE_HEADER_BYTES + SAVE_ENTRY_BYTES * RECORD_CAPACITY + SAVE_TRAILER_BYTES;
constexpr const char* GAMES_DOC = "games.doc";
constexpr int16_t SAVE_MAX_MOVE_NUMBER = 9999;
constexpr int32_t SAVE_MAX_SECONDS = 999 * 3600 + 59 * 60 + 59;

// "%02d-%02d" / "%02d*%02d" of the move's squares.
void format_simple_move(SimpleMove m, char* out);
void format_capture(const CapturePath& path, int jumps, char* out);
void show_simple_move(SimpleMove m, int foreground, int background, int x, int y);
void show_capture(const CapturePath& path, int jumps, int foreground, int background, int x, int y);

// The bytes of a saved game, and the check and replay of bytes read from a file.
std::string encode_saved_game(const Program& p);
struct SavedGame {
  Board board{};
  int16_t side = WHITE;
  GameRecord record;
  int16_t move_number = 1;
  int32_t white_seconds = 0;
  int32_t black_seconds = 0;
};
// True when the bytes are a game save_game can have written: exact length, board
// codes, side, every entry undoing cleanly back to the first, move number and
// clocks within their bounds.
bool decode_saved_game(const std::string& bytes, SavedGame& out);
// Puts a checked game in place: board, side to move, record, move number and clocks.
void apply_saved_game(Program& p, const SavedGame& g);

// The file commands. A failure is silent apart from the DISK ERROR box; a save
// replaces an older file only once the whole new one is written, and a load changes
// the game only when the whole file passes the check.
void save_game(Program& p, const char* name);
void load_game(Program& p, const char* name);
void print_game_record(Program& p);
// The text print_game_record appends.
std::string game_record_text(const GameRecord& record);

}  // namespace draughts
