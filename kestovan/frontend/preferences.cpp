// The preferences file: a text header ending in 1A, the players' names, board size,
// handicap, level, four option bytes and the header's length in the last 4 bytes.
// It is written to a temporary file that replaces the old one only on success.
//
// Numbers the reader accepts, and anything else gives the defaults: board size 9, 13
// or 19; handicap 0 to 9; level 0 to 100; a header length from 1 up to the file's
// length, below 2^31; the option bytes are flags, any value, non-zero meaning on.
#include <cstdio>
#include <cstring>
#include <string>

#include "kestovan/frontend/kestovan.h"
#include "platform/dos_files.h"

namespace kestovan {

namespace {

constexpr const char* TEMPORARY_NAME = "KESTOVAN.$$P";

std::string preferences_header() {
  std::string h = "\n\n\r";
  h += "The Velmarine Kestovan - Preferences File";
  h += "\n\n\r";
  h += "Player names, board, handicap, level and options. Do not edit.";
  h += "\n\n\r";
  h += "\x1A\x1A";
  return h;
}

std::uint16_t u16_at(const unsigned char* b) { return static_cast<std::uint16_t>(b[0] | (b[1] << 8)); }

}  // namespace

void Kestovan::read_preferences() {
  dos::Stream* f = dos::fopen(board().prefs_file_name, "rb");
  if (f == nullptr) {
    display.critical_error_flag = 0;
    use_default_preferences();
    return;
  }
  auto give_up = [&](std::int16_t text) {
    dos::fclose(f);
    display.critical_error_flag = 0;
    show_message_box(get_text(text), 0);
    use_default_preferences();
  };
  if (show_message_box(get_text(TEXT_USE_SAVED_PREFERENCES), 0) == 1) {
    dos::fclose(f);
    use_default_preferences();
    return;
  }
  unsigned char length_bytes[4];
  unsigned char last = 0;
  if (dos::fseek(f, -4, SEEK_END) != 0 || dos::fread(length_bytes, 1, 4, f) != 4)
    return give_up(TEXT_PREFERENCES_UNREADABLE);
  std::uint32_t header =
      static_cast<std::uint32_t>(length_bytes[0] | (length_bytes[1] << 8) | (length_bytes[2] << 16)) |
      (static_cast<std::uint32_t>(length_bytes[3]) << 24);
  if (header == 0 || header > 0x7FFFFFF0u || dos::fseek(f, static_cast<long>(header) - 1, SEEK_SET) != 0 ||
      dos::fread(&last, 1, 1, f) != 1) {
    return give_up(TEXT_PREFERENCES_UNREADABLE);
  }
  if (last != 0x1A) return give_up(TEXT_PREFERENCES_INVALID);
  unsigned char fields[34];
  if (dos::fread(fields, 1, sizeof fields, f) != sizeof fields) return give_up(TEXT_PREFERENCES_UNREADABLE);
  std::int16_t size = static_cast<std::int16_t>(u16_at(fields + 24));
  std::int16_t handicap = static_cast<std::int16_t>(u16_at(fields + 26));
  std::int16_t level = static_cast<std::int16_t>(u16_at(fields + 28));
  if ((size != 9 && size != 13 && size != 19) || handicap < 0 || handicap > 9 || level < 0 || level > 100) {
    return give_up(TEXT_PREFERENCES_INVALID);
  }
  dos::fclose(f);
  // A name without its terminating zero is cut at the field's last byte.
  std::memcpy(screen.player1_name, fields, 12);
  screen.player1_name[11] = '\0';
  std::memcpy(screen.player2_name, fields + 12, 12);
  screen.player2_name[11] = '\0';
  board().board_size = size;
  game().handicap = handicap;
  game().play_level = level;
  screen.show_coordinates = fields[30];
  shared_screen().sound_enabled = fields[31];
  shared_options().show_thinking = fields[32];
  shared_options().flash_computer_move = fields[33];
}

void Kestovan::save_preferences() {
  ui.menu_bar_enabled = 0;
  set_wait_pointer();
  display.critical_error_flag = 0;
  std::string bytes = preferences_header();
  const auto header_length = static_cast<std::uint32_t>(bytes.size());
  bytes.append(screen.player1_name, 12);
  bytes.append(screen.player2_name, 12);
  for (std::int16_t v : {board().board_size, game().handicap, game().play_level}) {
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>((v >> 8) & 0xFF);
  }
  bytes += static_cast<char>(screen.show_coordinates);
  bytes += static_cast<char>(shared_screen().sound_enabled);
  bytes += static_cast<char>(shared_options().show_thinking);
  bytes += static_cast<char>(shared_options().flash_computer_move);
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((header_length >> shift) & 0xFF);
  bool ok = false;
  int handle = dos::can_create(board().prefs_file_name) == 0 ? dos::_creat(TEMPORARY_NAME, dos::FA_NORMAL) : -1;
  if (handle >= 0) {
    ok = dos::_write(handle, bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size());
    if (dos::_close(handle) != 0) ok = false;
    ok = ok && !display.critical_error_flag;
    ok = ok && dos::replace(TEMPORARY_NAME, board().prefs_file_name) == 0;
    if (!ok) dos::unlink(TEMPORARY_NAME);
  }
  if (!ok) {
    set_arrow_pointer();
    show_message_box(get_text(TEXT_PREFERENCES_NOT_SAVED), 0);
    display.critical_error_flag = 0;
  }
  ui.menu_bar_enabled = 1;
  set_arrow_pointer();
}

}  // namespace kestovan
