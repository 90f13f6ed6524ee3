// Code page 437, the PC character set, to and from Unicode.
#pragma once
#include <cstdint>
#include <string>

namespace cp437 {

// Unicode code point of a CP437 byte (graphic meaning: 0x01..0x1F give the PC glyphs).
char32_t to_unicode(uint8_t byte);

// The CP437 byte for a code point; 0 when the character set has none.
uint8_t from_unicode(char32_t code_point);

// Appends one byte as a terminal shows the PC text screen: BEL, BS, TAB, LF and CR
// stay controls, NUL is a blank, every other byte is its glyph in UTF-8.
void append_host(std::string& out, uint8_t byte);

// UTF-8 text of CP437 bytes, each as append_host gives it.
std::string to_utf8(const std::string& bytes);

// Appends the UTF-8 form of one code point.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace cp437
