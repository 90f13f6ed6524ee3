/*
 * Takes hand-written source text to bytes in stages: a file is read whole, cut into numbered
 * lines, and each line is then consumed from left to right through a pos cursor owned by the
 * caller. parse_quoted and next_word skip leading blanks and leave pos just after what they took,
 * so they can be chained on one line. Nothing is kept between calls; failures come back as false,
 * with a message where there is an error parameter.
 */
#include "tools/kestovan_data/source_text.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"

namespace kestovan_data {

namespace {

// Carriage return counts as a blank because files are read in binary mode, so CRLF line ends reach
// the trimming code.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Decodes one UTF-8 sequence at s[i]; advances i. Returns false on a malformed one.
bool decode_utf8(const std::string& s, size_t& i, char32_t& cp) {
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  int extra;
  if (lead < 0x80) {
    cp = lead;
    extra = 0;
  } else if ((lead & 0xE0) == 0xC0) {
    cp = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    cp = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    cp = lead & 0x07;
    extra = 3;
  } else {
    return false;
  }
  // Keeps s[i + k] in range below: a lead byte with extra = 2 at i = 0 needs a size of at least 3.
  if (i + extra >= s.size()) return false;  // cut short
  for (int k = 1; k <= extra; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  static const char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms: C0 AF decodes to 0x2F, which is below the 0x80 a two-byte form must
  // reach.
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += extra + 1;
  return true;
}

}  // namespace

std::vector<SourceLine> read_source_lines(const std::string& contents) {
  std::vector<SourceLine> lines;
  std::istringstream in(contents);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    // Cut the comment: a "#" that is not inside a quoted text.
    bool quoted = false;
    size_t end = raw.size();
    for (size_t i = 0; i < raw.size(); ++i) {
      // Steps over the escaped character, so that \" does not end the quoted state and expose a
      // later "#".
      if (quoted && raw[i] == '\\' && i + 1 < raw.size()) {
        ++i;
      } else if (raw[i] == '"') {
        quoted = !quoted;
      } else if (raw[i] == '#' && !quoted) {
        end = i;
        break;
      }
    }
    size_t begin = 0;
    while (begin < end && is_blank(raw[begin])) ++begin;
    while (end > begin && is_blank(raw[end - 1])) --end;
    if (end > begin) lines.push_back({number, raw.substr(begin, end - begin)});
  }
  return lines;
}

bool read_whole_file(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  contents = buffer.str();
  // An empty file succeeds with empty contents: copying nothing sets the fail state of buffer, not
  // of in.
  return !in.bad();
}

bool write_whole_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream, so a late write error shows in the state tested next.
  out.close();
  return static_cast<bool>(out);
}

bool utf8_to_cp437(const std::string& utf8, std::string& out, std::string& error) {
  out.clear();
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    const size_t at = i;
    if (!decode_utf8(utf8, i, cp)) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "malformed UTF-8 at byte %zu", at);
      error = buf;
      return false;
    }
    // Zero marks a missing character here, so no zero byte enters out, and zero-ended texts built
    // from it cannot end early.
    const uint8_t byte = cp >= 32 && cp != 127 ? cp437::from_unicode(cp) : 0;
    if (byte == 0) {
      char buf[80];
      std::snprintf(buf, sizeof buf, "U+%04X has no code page 437 character", static_cast<unsigned>(cp));
      error = buf;
      return false;
    }
    out += static_cast<char>(byte);
  }
  return true;
}

bool parse_quoted(const std::string& line, size_t& pos, std::string& out, std::string& error) {
  while (pos < line.size() && is_blank(line[pos])) ++pos;
  if (pos >= line.size() || line[pos] != '"') {
    error = "a quoted text is expected";
    return false;
  }
  std::string utf8;
  size_t i = pos + 1;
  for (;; ++i) {
    if (i >= line.size()) {
      error = "the quoted text has no closing quote";
      return false;
    }
    if (line[i] == '"') break;
    if (line[i] == '\\') {
      if (i + 1 >= line.size() || (line[i + 1] != '"' && line[i + 1] != '\\')) {
        error = "only \\\" and \\\\ may follow a backslash";
        return false;
      }
      ++i;
    }
    // Bytes of a multi-byte UTF-8 character are all 0x80 or above, so none can be mistaken for a
    // quote or backslash.
    utf8 += line[i];
  }
  if (!utf8_to_cp437(utf8, out, error)) return false;
  pos = i + 1;
  return true;
}

std::string next_word(const std::string& line, size_t& pos) {
  while (pos < line.size() && is_blank(line[pos])) ++pos;
  const size_t begin = pos;
  while (pos < line.size() && !is_blank(line[pos])) ++pos;
  return line.substr(begin, pos - begin);
}

bool parse_number(const std::string& word, long lo, long hi, long& value) {
  // Nine digits give at most 999999999, which fits a 32-bit long, so strtol cannot overflow.
  if (word.empty() || word.size() > 9) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  // Written before the range check, so value changes even when a number out of range is refused.
  value = std::strtol(word.c_str(), nullptr, 10);
  return value >= lo && value <= hi;
}

void put_u16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

}  // namespace kestovan_data
