// Reading the hand-written sources of the kestovan data files: quoted texts in
// UTF-8, turned into the PC character set the program draws with.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kestovan_data {

// One meaningful line of a source file: its number (from 1) and its text with the
// comment ("#" outside quotes) and surrounding blanks removed.
struct SourceLine {
  int number = 0;
  std::string text;
};

// Splits a source into its non-empty lines.
std::vector<SourceLine> read_source_lines(const std::string& contents);

// Reads a whole file; false when it cannot be read.
bool read_whole_file(const std::string& path, std::string& contents);

// Writes bytes to a file; false when the file cannot be written completely.
bool write_whole_file(const std::string& path, const std::string& bytes);

// Converts UTF-8 text to code page 437 bytes. Refuses malformed UTF-8, control
// characters and characters the code page does not hold, naming the first one.
bool utf8_to_cp437(const std::string& utf8, std::string& out, std::string& error);

// Parses a double-quoted text starting at pos (blanks before it are skipped);
// inside it \" is a quote and \\ a backslash. On success pos is just past the
// closing quote and out holds the CP437 bytes.
bool parse_quoted(const std::string& line, size_t& pos, std::string& out, std::string& error);

// The next word (a run of non-blank characters) from pos; empty at the end.
std::string next_word(const std::string& line, size_t& pos);

// A whole decimal number in [lo, hi].
bool parse_number(const std::string& word, long lo, long hi, long& value);

// Appends a 16-bit little-endian value.
void put_u16(std::string& out, uint16_t value);

}  // namespace kestovan_data
