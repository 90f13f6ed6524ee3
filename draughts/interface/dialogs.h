// The modal screens: the information screen, the file-name box, the players box,
// the playing-time box, the game-over box and the disk-error box. Each takes the
// keyboard (and, for the information screen and the two message boxes, a click)
// until it is done, then puts the screen back.
#pragma once
#include "draughts/interface/program.h"

namespace draughts {

constexpr int FILE_NAME_LIMIT = 24;

void show_info_screen(Program& p);
// Leaves a zero-terminated name of 0 to 24 characters in buffer (at least 32 chars).
void ask_file_name(Program& p, const char* prompt, char* buffer);
// Change the players or the time control and write the "c" or "m" command.
void choose_players(Program& p);
void choose_playing_time(Program& p);
void show_game_over_box(Program& p);
void show_disk_error_box(Program& p);

// Discards waiting keys, then waits for one keystroke: scan << 8 | character.
int read_dialog_key();
// A key (left waiting) or a click; without a mouse a whole key from the console.
// The pointer shows meanwhile when it was hidden once before, and is hidden again
// afterwards.
void wait_for_key_or_click(Program& p);

}  // namespace draughts
