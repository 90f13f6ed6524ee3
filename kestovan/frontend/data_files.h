// The program's data files, found in the current directory whatever the case of
// their names on the host.
#pragma once

#include <cstdio>

namespace kestovan {

// Opens a file of the current directory by its name, matched without regard to case.
std::FILE* open_data_file(const char* name, const char* mode);
long data_file_length(std::FILE* f);

}  // namespace kestovan
