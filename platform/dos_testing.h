// Test helpers for the DOS layer: a scratch host directory tree and a fresh layer.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_drives.h"

namespace dos_testing {

namespace fs = std::filesystem;

// A temporary directory, removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "morva-dos-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return root_; }
  std::string operator/(const std::string& relative) const { return root_ + "/" + relative; }

  // Writes a file (making its directories), returns its host path.
  std::string write(const std::string& relative, const std::string& bytes) const {
    const fs::path p = fs::path(root_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string mkdir(const std::string& relative) const {
    fs::create_directories(fs::path(root_) / relative);
    return root_ + "/" + relative;
  }

 private:
  std::string root_;
};

inline std::string read_host(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh layer with the given drive map, environment options cleared.
inline void fresh_layer(const std::string& map) {
  for (const char* name :
       {"MORVA_DRIVES", "MORVA_DOS_FAULTS", "MORVA_MEDIA_SCRIPT", "MORVA_COUNTRY", "MORVA_PROGRAM_PATH"})
    ::unsetenv(name);
  dos::reset();
  dos::configure(map);
}

}  // namespace dos_testing
