/*
 * Gives fuzz code a scratch directory that stands as drive C: and puts the emulated platform back
 * to a known state between inputs. fresh_state asks for the directory first, so the environment
 * naming the backend and the drives is set before the session, heap, console and DOS layer are
 * reset. The file helpers use host paths into that same directory, and a failed check ends the
 * process.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/console.h"
#include "platform/dos_drives.h"
#include "platform/farheap.h"
#include "platform/headless.h"
#include "platform/runtime.h"

namespace fuzz {

namespace {

std::string make_scratch() {
  ::setenv("MORVA_BACKEND", "headless", 1);
  for (const char* name : {"MORVA_DOS_FAULTS", "MORVA_MEDIA_SCRIPT", "MORVA_SCRIPT"}) ::unsetenv(name);
  std::string pattern = (std::filesystem::temp_directory_path() / "morva-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) fail("no scratch directory");
  // Drive C: is the scratch directory; the process keeps its own current directory
  // (libFuzzer reads and writes relative paths in it).
  ::setenv("MORVA_DRIVES", ("C=" + pattern).c_str(), 1);
  // atexit takes a plain function, so the lambda cannot capture the path and reads it from this
  // static.
  static std::string removed_at_exit;
  removed_at_exit = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(removed_at_exit, ignored);
  });
  return pattern;
}

}  // namespace

const std::string& scratch_directory() {
  static const std::string directory = make_scratch();
  return directory;
}

void fresh_state() {
  scratch_directory();
  headless::fresh_session();
  farheap::reset();
  console::reset();
  console::reset_input();
  console::set_echo_to_host(false);
  platform::reset_runtime();
  platform::set_exit_trapping(true);
  dos::reset();
}

void write_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(scratch_directory() + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string read_file(const std::string& name) {
  std::ifstream in(scratch_directory() + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void fail(const char* what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what);
  // abort runs no atexit handlers, so the scratch directory outlives a finding.
  std::abort();
}

}  // namespace fuzz
