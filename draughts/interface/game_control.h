// The spine of the program: start-up, the loop of games and of turns, the person's
// turn (matching the input against the legal moves or carrying out a command), the
// computer's turn, taking moves back, the clocks and the critical-error handler.
#pragma once
#include <cstdint>

#include "draughts/interface/input_loop.h"
#include "draughts/interface/program.h"

namespace draughts {

constexpr int16_t CODE_NEW_GAME = 3000;
constexpr int16_t CODE_QUIT = 4000;
constexpr const char* OPENING_BOOK_FILE = "OPENINGS.BOE";

// The whole program; answers the exit status (0 after Quit, 1 when the opening book
// or the graphics are missing).
int draughts_main(Program& p);

// Reads the opening book; false when it cannot be opened or read.
bool load_opening_book(Program& p);
// Installs the DOS critical-error handler that shows the DISK ERROR box.
void install_disk_error_handler(Program& p);

// The loop of games; returns on Quit. The graphics must be up.
void run_games(Program& p);
// A new game's board, record, clocks and move list (the screen is redrawn).
void start_new_game(Program& p);
// One pass of the turn loop: the clock charged, the pieces drawn, the turn played.
void play_turn(Program& p);

void play_human_turn(Program& p, int16_t& side);
// The generator's lists as the input loop matches a typed move against them.
LegalMoves legal_moves_of(const MoveList& list);
// True when a move was read and made; false when a command is left in the buffer.
bool enter_human_move(Program& p, int16_t side);
void carry_out_command(Program& p, int16_t& side);
// Plays legal move `index` of `moves` for side: recorded, written in the move list,
// made on the board. The side to move is not changed.
void play_legal_move(Program& p, int16_t side, const LegalMoves& moves, int index);
// The computer plays its turn for side (the book first, when there is one, then the
// search within the time budget); side changes afterwards.
void play_computer_turn(Program& p, int16_t& side);

// Index of the legal move an input names, or -1: captures when moves.capture_length
// is not 0, else man steps then king moves counted together.
int find_named_move(const LegalMoves& moves, const char* input);

}  // namespace draughts
