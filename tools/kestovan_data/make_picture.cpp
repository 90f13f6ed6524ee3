// Converts a picture drawn as ASCII art into kestovan's one-plane picture file.
//
//   make_picture OUTPUT SOURCE
//
// The source is rows of "#" (a set pixel) and "." (a clear one), all of one width,
// a multiple of 8; lines starting with ";" are comments. The file holds the width
// - 1 and the height - 1 (16-bit little-endian), then each row as width / 8 bytes,
// the leftmost pixel in the most significant bit.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tools/kestovan_data/source_text.h"

using namespace kestovan_data;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_picture OUTPUT SOURCE\n");
    return 2;
  }
  std::string contents;
  if (!read_whole_file(argv[2], contents)) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[2]);
    return 1;
  }
  std::vector<std::string> rows;
  std::istringstream in(contents);
  std::string row;
  int number = 0;
  while (std::getline(in, row)) {
    ++number;
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (row.empty() || row[0] == ';') continue;
    if (row.find_first_not_of("#.") != std::string::npos) {
      std::fprintf(stderr, "%s:%d: only \"#\" and \".\" may draw a row\n", argv[2], number);
      return 1;
    }
    if (!rows.empty() && row.size() != rows[0].size()) {
      std::fprintf(stderr, "%s:%d: the row is %zu wide, not %zu\n", argv[2], number, row.size(), rows[0].size());
      return 1;
    }
    rows.push_back(row);
  }
  if (rows.empty() || rows[0].size() % 8 != 0 || rows[0].size() > 0x8000 || rows.size() > 0x8000) {
    std::fprintf(stderr, "%s: a picture needs rows whose width is a multiple of 8\n", argv[2]);
    return 1;
  }
  std::string file;
  put_u16(file, static_cast<uint16_t>(rows[0].size() - 1));
  put_u16(file, static_cast<uint16_t>(rows.size() - 1));
  for (const std::string& r : rows) {
    for (size_t x = 0; x < r.size(); x += 8) {
      unsigned byte = 0;
      for (size_t bit = 0; bit < 8; ++bit) byte = (byte << 1) | (r[x + bit] == '#' ? 1u : 0u);
      file += static_cast<char>(byte);
    }
  }
  if (!write_whole_file(argv[1], file)) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
