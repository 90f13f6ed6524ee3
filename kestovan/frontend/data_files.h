// The program's data files, read through the DOS file services (names are found in
// the current directory whatever their case on the host).
#pragma once

#include "platform/dos_files.h"

namespace kestovan {

// Length of an open file, or -1; the position is kept.
long data_file_length(dos::Stream* f);

}  // namespace kestovan
