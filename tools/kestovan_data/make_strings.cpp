// Builds the strings file of kestovan from one text source per language.
//
//   make_strings COUNT OUTPUT SOURCE...
//
// Each source line is a text number and a quoted text:  42 "   White wins.[!OK]"
// Numbers not given are present and empty. The blocks are written in the order of
// the sources (English, French, German), each starting with the file offset of the
// next block (the last one with the file length), then the count, the offsets of
// the texts counted from the end of the offset table, and the zero-ended texts.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/kestovan_data/source_text.h"

using namespace kestovan_data;

namespace {

bool read_block(const std::string& path, long count, std::vector<std::string>& texts) {
  std::string contents;
  if (!read_whole_file(path, contents)) {
    std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
    return false;
  }
  texts.assign(static_cast<size_t>(count), std::string());
  std::vector<bool> given(static_cast<size_t>(count), false);
  for (const SourceLine& line : read_source_lines(contents)) {
    size_t pos = 0;
    long number = 0;
    std::string error;
    if (!parse_number(next_word(line.text, pos), 0, count - 1, number)) {
      error = "a text number from 0 to " + std::to_string(count - 1) + " is expected";
    } else if (given[static_cast<size_t>(number)]) {
      error = "text " + std::to_string(number) + " is given twice";
    } else if (parse_quoted(line.text, pos, texts[static_cast<size_t>(number)], error) &&
               !next_word(line.text, pos).empty()) {
      error = "nothing may follow the text";
    }
    if (!error.empty()) {
      std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line.number, error.c_str());
      return false;
    }
    given[static_cast<size_t>(number)] = true;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  long count = 0;
  if (argc < 4 || !parse_number(argv[1], 1, 255, count)) {
    std::fprintf(stderr, "usage: make_strings COUNT(1..255) OUTPUT SOURCE...\n");
    return 2;
  }
  std::string file;
  for (int i = 3; i < argc; ++i) {
    std::vector<std::string> texts;
    if (!read_block(argv[i], count, texts)) return 1;
    std::string offsets, area;
    for (const std::string& text : texts) {
      put_u16(offsets, static_cast<uint16_t>(area.size()));
      area += text;
      area += '\0';
    }
    const size_t next = file.size() + 3 + offsets.size() + area.size();
    if (next > 0xFFFF) {
      std::fprintf(stderr, "%s: the strings file would pass 64 KiB\n", argv[i]);
      return 1;
    }
    put_u16(file, static_cast<uint16_t>(next));
    file += static_cast<char>(count);
    file += offsets;
    file += area;
  }
  if (!write_whole_file(argv[2], file)) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
