// The opening book: a hash table of 32-bit keys of positions that are good to
// reach. Before it searches, the computer makes each of its captures (or, without a
// capture, each man step), looks the position reached up and picks one of the hits
// by the current second. King moves are never looked up.
//
// The key of a position is the sum (mod 2^32) over the playing cells of a fixed
// random word per cell and content: book_key_white for a white man, book_key_black
// for a black man, their negations for kings, book_key_empty for an empty cell. The
// side to move is not part of the key.
//
// The tables are fixed: splitmix64 seeded with 0x4D4F525641424F45, the upper 32 bits
// of successive outputs, white table then black then empty, playing cells in
// ascending order; border and ghost cells hold 0. The book file "openings.boe" is
// built with these tables and the probe below, and works with nothing else.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "draughts/engine/board.h"
#include "draughts/engine/search.h"

namespace draughts {

constexpr int BOOK_SLOTS = 8192;  // slots of the table, 4 bytes each in the file
constexpr int BOOK_FILE_BYTES = BOOK_SLOTS * 4;
constexpr int BOOK_KEY_CELLS = 60;     // cells 0..59 index the key tables
constexpr int BOOK_PROBE_STEPS = 64;   // a probe compares at most 65 slots
constexpr int BOOK_HIT_CAPACITY = 32;  // candidate moves kept per position
constexpr uint64_t BOOK_KEY_SEED = 0x4D4F525641424F45ull;

// Slot i holds a key, 0 when empty.
using OpeningBook = std::array<uint32_t, BOOK_SLOTS>;

extern const std::array<uint32_t, BOOK_KEY_CELLS> book_key_white;
extern const std::array<uint32_t, BOOK_KEY_CELLS> book_key_black;
extern const std::array<uint32_t, BOOK_KEY_CELLS> book_key_empty;

uint32_t compute_book_key(const Board& b);

// The slot that decides a probe of key: the first of the 65 slots of its probe
// sequence that holds the key or is empty, or -1 when all 65 hold other keys. The
// sequence starts at the key's low 13 bits and steps by 7 plus bits 15..13 read as
// a signed 3-bit number (3 to 10), wrapping from slot 8191 to slot 0.
int book_probe_slot(const OpeningBook& book, uint32_t key);
// True when key is stored. Key 0 marks an empty slot and is never in the book.
bool book_contains(const OpeningBook& book, uint32_t key);
// Stores key where a probe finds it. False for key 0 and when the probe sequence is
// full; true also when the key was there already.
bool insert_book_key(OpeningBook& book, uint32_t key);

// The book from the bytes of the file: slot i from bytes 4i..4i+3, little-endian. A
// shorter file leaves the remaining slots 0; bytes past the table are not read.
void read_opening_book(const uint8_t* bytes, size_t size, OpeningBook& book);
// The bytes of the file for book (BOOK_FILE_BYTES of them).
void write_opening_book(const OpeningBook& book, uint8_t* bytes);

// A number from 0 to n - 1 (n >= 1) from the time of day in seconds: the low 16
// bits of the seconds read as a signed number, the magnitude of its remainder by n.
int16_t pick_random_below(int32_t seconds, int16_t n);

// Looks up every capture (or, without one, every man step) of side in the book and
// picks one of the hits with pick_random_below(seconds, hits). Returns 1 with the
// move in s.best_capture (captures) or s.best_simple_move (man steps), 0 when there
// is no hit. s.best_capture_length is the capture length in any case. The lists and
// counts of position must match its board; it is the same afterwards.
int16_t choose_book_move(BoardState& position, const OpeningBook& book, int16_t side, int32_t seconds, SearchState& s);

}  // namespace draughts
