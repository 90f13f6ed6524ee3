// Writes the graphics driver files (our own small format) into a directory.
// Usage: bgidrv <directory>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/graphics.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bgidrv <directory>\n");
    return 2;
  }
  for (const char* name : {"EGAVGA.BGI", "CGA.BGI", "HERC.BGI", "ATT.BGI", "PC3270.BGI", "IBM8514.BGI"}) {
    std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
    out << bgi::driver_file_contents(name);
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", name);
      return 1;
    }
  }
  return 0;
}
