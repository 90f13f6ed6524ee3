// Data files of the current directory, looked up without regard to case.
#include "kestovan/frontend/data_files.h"

#include <strings.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kestovan {

std::FILE* open_data_file(const char* name, const char* mode) {
  if (std::FILE* f = std::fopen(name, mode)) return f;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    std::string host = entry.path().filename().string();
    if (strcasecmp(host.c_str(), name) == 0 && entry.is_regular_file(ec)) {
      return std::fopen(host.c_str(), mode);
    }
  }
  return nullptr;
}

long data_file_length(std::FILE* f) {
  long here = std::ftell(f);
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  long length = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return length;
}

}  // namespace kestovan
