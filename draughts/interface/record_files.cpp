/*
 * Turns moves into text for the screen and the printed record, and converts a game to and from the
 * bytes of a saved file. Saving encodes the program's state, writes it to a scratch file beside
 * the target and then swaps that file in. Loading decodes the bytes into a separate SavedGame and
 * copies it into the program only once the checks have passed. The file commands share
 * critical_error_seen: they clear it first and then take a set flag as their own failure.
 */
#include "draughts/interface/record_files.h"

#include <cstdio>
#include <cstring>

#include <strings.h>

#include "draughts/interface/graphics_setup.h"
#include "platform/dos_files.h"
#include "platform/dos_path.h"

namespace draughts {

// out must have room for 16 bytes, the bound given to snprintf. Squares are padded to two digits,
// so 1 to 6 reads 01-06.
void format_simple_move(SimpleMove m, char* out) {
  std::snprintf(out, 16, "%02d-%02d", cell_to_square(m.from), cell_to_square(m.to));
}

// jumps must be at least 1, since the last landing is read at jumps - 1. Squares landed on along
// the way are not shown.
void format_capture(const CapturePath& path, int jumps, char* out) {
  std::snprintf(out, 16, "%02d*%02d", cell_to_square(path.start), cell_to_square(path.landing[jumps - 1]));
}

void show_simple_move(SimpleMove m, int foreground, int background, int x, int y) {
  char text[16];
  format_simple_move(m, text);
  draw_text_box(x, y, foreground, background, text, 5);
}

void show_capture(const CapturePath& path, int jumps, int foreground, int background, int x, int y) {
  char text[16];
  format_capture(path, jumps, text);
  draw_text_box(x, y, foreground, background, text, 5);
}

namespace {

void put16(std::string& out, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  out += static_cast<char>(u & 0xFF);
  out += static_cast<char>(u >> 8);
}

void put32(std::string& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((u >> shift) & 0xFF);
}

int16_t get16(const std::string& in, size_t at) {
  // Each byte goes through uint8_t first, because a plain char may be signed and would spread its
  // sign bit over the other half. FE FF gives 0xFFFE, which is -2.
  return static_cast<int16_t>(static_cast<uint8_t>(in[at]) | static_cast<uint8_t>(in[at + 1]) << 8);
}

int32_t get32(const std::string& in, size_t at) {
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<uint8_t>(in[at + static_cast<size_t>(i)]);
  return static_cast<int32_t>(u);
}

bool is_piece(int code) { return code == WHITE_MAN || code == BLACK_MAN || code == WHITE_KING || code == BLACK_KING; }

bool promotes(int code, int cell) {
  return (code == WHITE_MAN && cell <= WHITE_PROMOTION_LAST_CELL) ||
         (code == BLACK_MAN && cell >= BLACK_PROMOTION_FIRST_CELL);
}

// Whether the entry can be taken back on this board: the piece stands where the
// move left it, the squares it left and jumped are free, the captured pieces were
// the opponent's.
bool entry_undoes_on(const Board& b, const RecordEntry& e) {
  const int code = e.moved_code;
  // The jump count is bounded and the entry checked before its cells are used as board indexes
  // below.
  if (!is_piece(code) || e.jump_count > MAX_JUMPS || !record_entry_is_valid(e)) return false;
  const int from = e.move.start, to = e.move.final;
  // moved_code is the piece as it was before the move, so a man that ended on its promotion row
  // must now be found there as a king.
  const int arrived = promotes(code, to) ? (code > 0 ? WHITE_KING : BLACK_KING) : code;
  if (b[to] != arrived) return false;
  // A capture may end on the cell it began on; that cell then holds the moved piece and cannot be
  // empty.
  if (from != to && b[from] != CELL_EMPTY) return false;
  for (int k = 0; k < e.jump_count; ++k) {
    const int cell = e.move.jumped[k], taken = e.move.jumped_code[k];
    if (cell == from || cell == to || b[cell] != CELL_EMPTY) return false;
    if (!is_piece(taken) || (taken > 0) == (code > 0)) return false;
    // The board does not change between jumps, so a cell listed twice would pass the empty test
    // both times. Comparing with the earlier jumps catches it.
    for (int j = 0; j < k; ++j)
      if (e.move.jumped[j] == cell) return false;
  }
  return true;
}

// Runs one file command's open with the DISK ERROR box shown at most once.
dos::Stream* open_file(Program& p, const char* name, const char* mode) {
  dos::Stream* f = dos::fopen(name, mode);
  // The flag counts even when a stream came back. Callers clear it beforehand, or an old error
  // would refuse the file.
  if (f != nullptr && p.game.critical_error_seen) {
    dos::fclose(f);
    return nullptr;
  }
  return f;
}

// A scratch name in the directory of `name` that names no file there yet (nor
// `name` itself): DRAUGHTS.$$0 to DRAUGHTS.$$9. Empty when all exist.
std::string scratch_name(const char* name) {
  char drive[dos::MAXDRIVE] = "", dir[dos::MAXDIR] = "", file[dos::MAXFILE] = "", ext[dos::MAXEXT] = "";
  dos::fnsplit(name, drive, dir, file, ext);
  for (char digit = '0'; digit <= '9'; ++digit) {
    const char candidate[] = {'$', '$', digit, 0};
    char path[dos::MAXPATH] = "";
    dos::fnmerge(path, drive, dir, "DRAUGHTS", candidate);
    // The target may not exist yet, and access alone would then call its name free. Comparing
    // names keeps the scratch file off it, ignoring case as DOS names do.
    const bool is_name =
        strcasecmp(file, "DRAUGHTS") == 0 && strcasecmp(ext, (std::string(".") + candidate).c_str()) == 0;
    if (!is_name && dos::access(path, 0) != 0) return path;
  }
  return {};
}

}  // namespace

// Entries are copied straight from memory, so the first 34 bytes of RecordEntry are the file
// format, and a change to that layout changes the files. The piece lists are not stored.
std::string encode_saved_game(const Program& p) {
  std::string out;
  const Board& b = p.engine.position.game_board;
  out.append(reinterpret_cast<const char*>(b.data()), b.size());
  put16(out, p.side_to_move);
  put16(out, p.record.record_last);
  for (int i = 0; i <= p.record.record_last; ++i)
    out.append(reinterpret_cast<const char*>(&p.record.game_record[static_cast<size_t>(i)]), SAVE_ENTRY_BYTES);
  put16(out, p.game.move_number);
  put32(out, p.clock().white_seconds_used);
  put32(out, p.clock().black_seconds_used);
  return out;
}

bool decode_saved_game(const std::string& bytes, SavedGame& out) {
  if (bytes.size() < SAVE_HEADER_BYTES + SAVE_TRAILER_BYTES) return false;
  const int16_t last = get16(bytes, 68);
  if (last < -1 || last >= RECORD_CAPACITY) return false;
  // With last = 11 the entries end at 70 + 34 * 12 = 478 and the file must have 488 bytes. An
  // empty record has last = -1, giving 70 and 80.
  const size_t entries_end = SAVE_HEADER_BYTES + static_cast<size_t>(SAVE_ENTRY_BYTES) * static_cast<size_t>(last + 1);
  if (bytes.size() != entries_end + SAVE_TRAILER_BYTES) return false;
  SavedGame g;
  std::memcpy(g.board.data(), bytes.data(), g.board.size());
  for (int c = 0; c < BOARD_CELLS; ++c) {
    const int code = g.board[static_cast<size_t>(c)];
    if (is_playing_cell(c) ? !(code == CELL_EMPTY || is_piece(code)) : code != CELL_OFF_BOARD) return false;
  }
  g.side = get16(bytes, 66);
  if (g.side != WHITE && g.side != BLACK) return false;
  g.record.record_last = last;
  for (int i = 0; i <= last; ++i)
    std::memcpy(&g.record.game_record[static_cast<size_t>(i)], bytes.data() + SAVE_HEADER_BYTES + SAVE_ENTRY_BYTES * i,
                SAVE_ENTRY_BYTES);
  g.move_number = get16(bytes, entries_end);
  g.white_seconds = get32(bytes, entries_end + 2);
  g.black_seconds = get32(bytes, entries_end + 6);
  if (g.move_number < 1 || g.move_number > SAVE_MAX_MOVE_NUMBER) return false;
  for (const int32_t used : {g.white_seconds, g.black_seconds})
    if (used < 0 || used > SAVE_MAX_SECONDS) return false;
  // The record must take back cleanly, newest first, from the stored board.
  BoardState scratch;
  // The undo runs on a copy, so g keeps the stored position. The piece lists are built from the
  // board because the file has none.
  scratch.game_board = g.board;
  rebuild_piece_lists(scratch);
  for (int i = last; i >= 0; --i) {
    const RecordEntry& e = g.record.game_record[static_cast<size_t>(i)];
    if (!entry_undoes_on(scratch.game_board, e)) return false;
    undo_record_entry(scratch, e);
  }
  // out is assigned only here, so a refused file leaves it as the caller had it.
  out = g;
  return true;
}

void save_game(Program& p, const char* name) {
  p.game.critical_error_seen = 0;
  if (name == nullptr || name[0] == 0) return;
  // Nothing is written under a name that creating the file itself would refuse.
  if (dos::can_create(name) != 0) return;
  const std::string temp = scratch_name(name);
  if (temp.empty()) return;
  dos::Stream* f = open_file(p, temp.c_str(), "wb");
  if (f == nullptr) return;
  const std::string bytes = encode_saved_game(p);
  bool written = dos::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the stream is closed even after a short write. Its result counts
  // because buffered bytes may reach the disk only then.
  written = dos::fclose(f) == 0 && written && !p.game.critical_error_seen;
  if (!written) {
    dos::unlink(temp.c_str());
    return;
  }
  // Only a complete new file takes the old one's place.
  if (dos::replace(temp.c_str(), name) != 0) dos::unlink(temp.c_str());
}

void load_game(Program& p, const char* name) {
  p.game.critical_error_seen = 0;
  if (name == nullptr || name[0] == 0) return;
  dos::Stream* f = open_file(p, name, "rb");
  if (f == nullptr) return;
  // One byte more than the longest valid file, so that a longer one still fails the exact length
  // check.
  std::string bytes(SAVE_MAX_BYTES + 1, '\0');
  const size_t got = dos::fread(bytes.data(), 1, bytes.size(), f);
  const bool read_ok = dos::ferror(f) == 0;
  dos::fclose(f);
  if (!read_ok || p.game.critical_error_seen) return;
  bytes.resize(got);
  SavedGame g;
  if (decode_saved_game(bytes, g)) apply_saved_game(p, g);
}

void apply_saved_game(Program& p, const SavedGame& g) {
  p.engine.position.game_board = g.board;
  p.side_to_move = g.side;
  p.record = g.record;
  p.game.move_number = g.move_number;
  p.clock().white_seconds_used = g.white_seconds;
  p.clock().black_seconds_used = g.black_seconds;
}

std::string game_record_text(const GameRecord& record) {
  const int last = record.record_last;
  std::string out = "\n";
  // Move numbers run down four columns, two entries to a number. 17 entries give 17 / 8 + 1 = 3
  // rows, and the second column of the first row is move 1 + 1 * 3 = 4, starting at entry 6.
  const int rows = (last + 1) / 8 + 1;
  char text[32];
  auto entry = [&](int i) {
    const RecordEntry& e = record.game_record[static_cast<size_t>(i)];
    std::snprintf(text, sizeof text, e.jump_count != 0 ? "%02d*%02d " : "%02d-%02d ", cell_to_square(e.move.start),
                  cell_to_square(e.move.final));
    out += text;
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 4; ++c) {
      const int m = r + 1 + c * rows, i = 2 * (m - 1);
      if (i > last) continue;
      std::snprintf(text, sizeof text, "  %02d.", m);
      out += text;
      entry(i);
      if (i + 1 <= last) entry(i + 1);
    }
    out += "\n";
  }
  out += "\n";
  return out;
}

void print_game_record(Program& p) {
  p.game.critical_error_seen = 0;
  dos::Stream* f = open_file(p, GAMES_DOC, "a");
  if (f == nullptr) return;
  const std::string text = game_record_text(p.record);
  dos::fputs(text.c_str(), f);
  dos::fclose(f);
}

}  // namespace draughts
