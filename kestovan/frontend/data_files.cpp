/*
 * Finds a stream's length by seeking to its end and back to the saved offset.
 */
#include "kestovan/frontend/data_files.h"

#include <cstdio>

namespace kestovan {

long data_file_length(dos::Stream* f) {
  long here = dos::ftell(f);
  if (dos::fseek(f, 0, SEEK_END) != 0) return -1;
  long length = dos::ftell(f);
  dos::fseek(f, here, SEEK_SET);
  return length;
}

}  // namespace kestovan
