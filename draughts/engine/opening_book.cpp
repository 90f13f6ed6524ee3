/*
 * Turns a board into a 32-bit key and recognises positions by it in a fixed-size hash table.
 * choose_book_move drives the lookup: it plays each candidate on the caller's position, takes the
 * key, undoes the move and asks book_contains. Lookup and insertion share book_probe_slot, so a
 * key is sought along the same slots it was stored on. Slots are never emptied one at a time,
 * which lets a probe stop at the first empty slot.
 */
#include "draughts/engine/opening_book.h"

#include "draughts/engine/move_generation.h"

namespace draughts {

// Made by the generator described in the header; a test regenerates them.
// clang-format off
const std::array<uint32_t, BOOK_KEY_CELLS> book_key_white = {
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
    0x3DA58C6B, 0x219BBE07, 0x25D94996, 0x0E54FB6C, 0x346628D2, 0x7C334CE8,
    0x3D6F865E, 0xF960284F, 0x726838A0, 0xB7645CF1, 0x00000000, 0x8FBE1E7D,
    0xC62024AD, 0x7D3608BC, 0x28628FCD, 0xA40A8F26, 0x80CBA176, 0x9E1F0407,
    0x5BF0799D, 0x967F7413, 0xD9F7B970, 0x00000000, 0x9074E9D4, 0xE1FCA938,
    0xA9095F5A, 0xB3D6C9A2, 0x6FE7386D, 0xA1D8198D, 0x8FA2A98F, 0xE6672D3B,
    0xDE648674, 0x600FC62B, 0x00000000, 0xEDD3B76F, 0xA2368320, 0xD5701720,
    0x0F5570D8, 0x5164F44F, 0x40F0640B, 0x38E26166, 0x38BC6850, 0xFC10A8B8,
    0x755334D2, 0x00000000, 0xAC77CAA2, 0x995BC71F, 0x4A5F6573, 0x4261EC47,
    0x19E85436, 0x5F8F1C5C, 0x4A8E6448, 0xA9DA01EB, 0x39815D4B, 0x73CDDC79,
};
// clang-format on
// clang-format off
const std::array<uint32_t, BOOK_KEY_CELLS> book_key_black = {
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
    0x52C8A470, 0x1C5C5EAD, 0x9C86F036, 0x79EA4A8B, 0x606DD69A, 0xF7352B3C,
    0xC5A7F562, 0xE8571512, 0x9DC42ECE, 0xAFE6DB33, 0x00000000, 0x544EEADC,
    0x8E9D5C83, 0x5A784F42, 0x40284BEC, 0xA20AA57C, 0xDDD81F62, 0x11E9190D,
    0x6A1244FC, 0xF118BA5B, 0xFCFDAA5B, 0x00000000, 0x3F29440D, 0xF6E5DD8B,
    0x93542F00, 0x0E408AC2, 0x5CC56BE0, 0x9B211CDA, 0x2C4998E1, 0x3C2806F1,
    0xF77929D5, 0xB5B80F56, 0x00000000, 0xA3D36BF4, 0x9BD09375, 0x36C1F360,
    0xF0165A98, 0x13DB4261, 0xD974AE4E, 0x9C88E64A, 0x88A51B16, 0x18FD8CA5,
    0xC39BA2C4, 0x00000000, 0x43C65F00, 0x7D7704FA, 0xB965E580, 0x366098DB,
    0x30E6A94A, 0xCC870BA2, 0x2E97126C, 0xDA2D7386, 0x1652ACF7, 0x1914B961,
};
// clang-format on
// clang-format off
const std::array<uint32_t, BOOK_KEY_CELLS> book_key_empty = {
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
    0xB323B18F, 0xBD81CE96, 0xC0EB90BE, 0xE35CAF42, 0xFFFC1AB7, 0x60EA7C1C,
    0x853A2CD6, 0x0EA842E5, 0x8C7776C0, 0xAD676191, 0x00000000, 0x516E0A7A,
    0x639BE5A0, 0x070B2E5A, 0x9DE0CB05, 0x5860551E, 0x1EC51EB4, 0x994E93B7,
    0x1FCBFB85, 0xDB19ED64, 0xEB4E7E50, 0x00000000, 0x3293C49A, 0xB9D1D92E,
    0xA0A1024F, 0x9709A25D, 0xC9C3265A, 0xE778ADD5, 0x04C4E26A, 0x9112BFE5,
    0x75446748, 0x99F57E6F, 0x00000000, 0x9F899D6A, 0xDC4D1A0E, 0x25668634,
    0x866B9F3B, 0xC45BE4BD, 0x554198B2, 0x80BA423C, 0x0537E92F, 0x47C5425D,
    0xDD3B7BF3, 0x00000000, 0xB6978026, 0x18DC10C9, 0x8D98AB62, 0x8365CB34,
    0x174C6149, 0x540EF3C9, 0xC4C82651, 0x77F57153, 0x6563F698, 0xBD4651E5,
};
// clang-format on

uint32_t compute_book_key(const Board& b) {
  uint32_t key = 0;
  // Cells 0 to 5 hold the word 0 in all three tables, so starting at 6 leaves the sum unchanged.
  for (int c = 6; c < BOOK_KEY_CELLS; ++c) {
    switch (b[c]) {
      case WHITE_MAN:
        key += book_key_white[c];
        break;
      case BLACK_MAN:
        key += book_key_black[c];
        break;
      case WHITE_KING:
        key -= book_key_white[c];
        break;
      case BLACK_KING:
        key -= book_key_black[c];
        break;
      case CELL_EMPTY:
        key += book_key_empty[c];
        break;
      default:
        break;  // ghost cells
    }
  }
  return key;
}

int book_probe_slot(const OpeningBook& book, uint32_t key) {
  // The mask works as a modulo because BOOK_SLOTS is a power of two. Key 0x0001A005 starts at slot
  // 5; its bits 15..13 are 5, read as -3, so the step is 4 and the probe visits 5, 9, 13 and so
  // on.
  int slot = static_cast<int>(key & (BOOK_SLOTS - 1));
  // Bits 15..13 as a signed 3-bit number: 0..3 stay, 4..7 stand for -4..-1.
  const int high = static_cast<int>((key >> 13) & 7);
  const int step = 7 + (high < 4 ? high : high - 8);
  // At the largest step of 10 the last slot lies 640 past the first, less than the table size, so
  // no slot is visited twice.
  for (int i = 0; i <= BOOK_PROBE_STEPS; ++i) {
    if (book[slot] == key || book[slot] == 0) return slot;
    slot = (slot + step) & (BOOK_SLOTS - 1);
  }
  return -1;
}

bool book_contains(const OpeningBook& book, uint32_t key) {
  if (key == 0) return false;
  const int slot = book_probe_slot(book, key);
  // The probe also returns an empty slot, so the content has to be compared again.
  return slot >= 0 && book[slot] == key;
}

bool insert_book_key(OpeningBook& book, uint32_t key) {
  if (key == 0) return false;
  const int slot = book_probe_slot(book, key);
  if (slot < 0) return false;
  // Writes into an empty slot or over the same key, so no other key is lost.
  book[slot] = key;
  return true;
}

void read_opening_book(const uint8_t* bytes, size_t size, OpeningBook& book) {
  book.fill(0);
  const size_t slots = size / 4 < BOOK_SLOTS ? size / 4 : BOOK_SLOTS;
  for (size_t i = 0; i < slots; ++i) {
    const uint8_t* p = bytes + 4 * i;
    // Each byte is widened before the shift; as a promoted int, a top byte of 0x80 or more would
    // reach the sign bit.
    book[i] = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
              static_cast<uint32_t>(p[3]) << 24;
  }
}

void write_opening_book(const OpeningBook& book, uint8_t* bytes) {
  for (int i = 0; i < BOOK_SLOTS; ++i) {
    uint8_t* p = bytes + 4 * i;
    p[0] = static_cast<uint8_t>(book[i]);
    p[1] = static_cast<uint8_t>(book[i] >> 8);
    p[2] = static_cast<uint8_t>(book[i] >> 16);
    p[3] = static_cast<uint8_t>(book[i] >> 24);
  }
}

int16_t pick_random_below(int32_t seconds, int16_t n) {
  const auto low = static_cast<int16_t>(static_cast<uint16_t>(seconds & 0xFFFF));
  // The remainder is taken in int, so negating it cannot overflow. For 40000 seconds and n = 5,
  // low is -25536, the remainder -1 and the result 1.
  const int r = low % n;  // the sign of the dividend
  return static_cast<int16_t>(r < 0 ? -r : r);
}

int16_t choose_book_move(BoardState& position, const OpeningBook& book, int16_t side, int32_t seconds, SearchState& s) {
  // Room for every move of any position; kept off the stack.
  static MoveList list;
  const MoveCounts& mc = generate_moves(position, side, list);
  s.best_capture_length = mc.capture_length;

  // Indexes into the generated list, in list order. The loops stop at the 32nd hit, so later moves
  // cannot be picked.
  std::array<int16_t, BOOK_HIT_CAPACITY> hits{};
  int16_t hit_count = 0;
  if (mc.capture_count > 0) {
    for (int16_t i = 0; i < mc.capture_count && hit_count < BOOK_HIT_CAPACITY; ++i) {
      const CapturePath& p = list.captures[i];
      CaptureUndo undo;
      make_capture(position, p, mc.capture_length, side, undo);
      // The key has to be taken while the capture stands on the board, and the capture undone
      // before the next one is made.
      const uint32_t key = compute_book_key(position.game_board);
      unmake_capture(position, undo, mc.capture_length, static_cast<int16_t>(p.is_king ? 3 * side : side));
      if (book_contains(book, key)) hits[hit_count++] = i;
    }
    // Man steps are not tried while a capture exists, even when no capture is in the book.
    if (hit_count == 0) return 0;
    s.best_capture = list.captures[hits[pick_random_below(seconds, hit_count)]];
    return 1;
  }
  for (int16_t i = 0; i < mc.man_step_count && hit_count < BOOK_HIT_CAPACITY; ++i) {
    const SimpleMove m = list.man_steps[i];
    make_man_move(position, side, m);
    const uint32_t key = compute_book_key(position.game_board);
    unmake_man_move(position, side, m);
    if (book_contains(book, key)) hits[hit_count++] = i;
  }
  if (hit_count == 0) return 0;
  // With three hits at second 4, 4 % 3 = 1 picks the second hit.
  s.best_simple_move = list.man_steps[hits[pick_random_below(seconds, hit_count)]];
  return 1;
}

}  // namespace draughts
