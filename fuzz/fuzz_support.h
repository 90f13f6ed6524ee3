// Shared by the fuzz targets: a quiet headless session in a scratch directory of its
// own, which is drive C:, and the file a loader reads written into it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once per process: a scratch directory, drive C: of the DOS layer (removed at
// exit). Answers the directory.
const std::string& scratch_directory();

// Before each input: the DOS layer, heap, console and input forgotten; the
// headless backend, no console echo, exits trapped.
void fresh_state();

// Writes bytes as the named file in the scratch directory.
void write_file(const std::string& name, const std::uint8_t* data, std::size_t size);
std::string read_file(const std::string& name);

// A finding: prints what failed and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(const char* what);
inline void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

}  // namespace fuzz
