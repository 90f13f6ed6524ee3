// Fuzz target of the DOS paths a user types: resolution, changing directory, the run
// time's splitting and joining, the program's own path normalisation, and opening and
// finding. A path never resolves outside its drive's root (host symbolic links
// included) and no routine writes past the buffer the run time gives it.
#include <unistd.h>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "kestovan/frontend/kestovan.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/dos_path.h"

namespace {

namespace fs = std::filesystem;

struct Tree {
  std::string a, c, d;
};

// Three drives: a floppy, the labelled hard disk with a few directories and a link
// that leads out of it, and a write-protected one.
const Tree& tree() {
  static const Tree t = [] {
    const std::string& s = fuzz::scratch_directory();
    Tree t{s + "/A", s + "/C", s + "/D"};
    for (const char* dir : {"A/GAMES", "C/GAMES/SUB/DEEP", "C/DATA", "D/X", "outside/SECRET"})
      fs::create_directories(s + "/" + dir);
    for (const char* file : {"C/GAMES/GAME.9", "C/GAMES/SUB/a.txt", "C/README.TXT", "outside/SECRET/KEY.TXT"})
      fuzz::write_file(file, reinterpret_cast<const std::uint8_t*>("x"), 1);
    ::symlink((s + "/outside").c_str(), (t.c + "/OUT").c_str());
    ::symlink("..", (t.c + "/GAMES/UP").c_str());
    return t;
  }();
  return t;
}

bool inside(const std::string& host, const std::string& root) {
  if (host.compare(0, root.size(), root) != 0) return false;
  if (host.size() > root.size() && host[root.size()] != '/') return false;
  // The host path names nothing above the root, through links or "..".
  const std::string real_root = fs::weakly_canonical(root).string();
  const std::string real = fs::weakly_canonical(host).string();
  return real.compare(0, real_root.size(), real_root) == 0 &&
         (real.size() == real_root.size() || real[real_root.size()] == '/');
}

void check_resolves_inside(const std::string& path, dos::detail::PathKind kind) {
  dos::detail::Resolved r;
  if (dos::detail::resolve(path, kind, r) != 0) return;
  const Tree& t = tree();
  fuzz::check(r.root == t.a || r.root == t.c || r.root == t.d, "resolved to an unknown root");
  // Every directory on the way is a real one inside the root.
  fuzz::check(inside(r.parent_host, r.root), "a parent resolved outside its drive's root");
  // The last component is one plain name in it; the layer never follows a link there
  // (it opens with O_NOFOLLOW, and rename, mkdir and unlink act on the link itself).
  if (r.host == r.root) return;
  fuzz::check(r.host.compare(0, r.parent_host.size() + 1, r.parent_host + "/") == 0, "host path not below its parent");
  const std::string last = r.host.substr(r.parent_host.size() + 1);
  fuzz::check(!last.empty() && last != "." && last != ".." && last.find('/') == std::string::npos,
              "the last component is not a plain name");
}

// A heap buffer of exactly the run time's size, so that a write past it is caught.
struct Buffer {
  explicit Buffer(int n) : bytes(new char[static_cast<std::size_t>(n)]()), size(n) {}
  std::unique_ptr<char[]> bytes;
  int size;
  char* get() { return bytes.get(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using dos::detail::PathKind;
  if (size < 1) return 0;
  fuzz::fresh_state();
  const Tree& t = tree();
  dos::configure("A=" + t.a + ";C=" + t.c + ",label=HARD DISK;D=" + t.d + ",protect");
  const std::uint8_t mode = data[0];
  std::string path(reinterpret_cast<const char*>(data + 1), size - 1);
  path = path.substr(0, path.find('\0'));

  for (PathKind kind : {PathKind::File, PathKind::Directory, PathKind::Pattern}) check_resolves_inside(path, kind);

  // From a current directory the path itself chose.
  if (mode & 1) {
    if (dos::chdir(path.c_str()) == 0) {
      Buffer current(dos::MAXDIR);
      const char letter = path.size() >= 2 && path[1] == ':' ? path[0] : 'C';
      const int drive = (letter | 0x20) - 'a' + 1;
      if (dos::getcurdir(drive, current.get()) == 0)
        fuzz::check(std::strlen(current.get()) < static_cast<std::size_t>(dos::MAXDIR), "current directory too long");
      for (const char* relative : {"X.TXT", "..\\..\\..\\X", "GAMES\\..\\..\\Y"})
        check_resolves_inside(relative, PathKind::File);
    }
  }

  // The run time's buffers.
  Buffer drive(dos::MAXDRIVE), dir(dos::MAXDIR), name(dos::MAXFILE), ext(dos::MAXEXT), merged(dos::MAXPATH);
  std::string bounded = path.substr(0, dos::MAXPATH - 1);
  dos::fnsplit(bounded.c_str(), drive.get(), dir.get(), name.get(), ext.get());
  dos::fnmerge(merged.get(), drive.get(), dir.get(), name.get(), ext.get());
  fuzz::check(std::strlen(merged.get()) < static_cast<std::size_t>(dos::MAXPATH), "merged path too long");

  // The program's own normalisation of a typed path, in place in a MAXPATH buffer.
  Buffer typed(dos::MAXPATH);
  std::memcpy(typed.get(), bounded.c_str(), bounded.size() + 1);
  kestovan::normalize_path(typed.get());
  fuzz::check(std::strlen(typed.get()) < static_cast<std::size_t>(dos::MAXPATH), "normalised path too long");
  check_resolves_inside(typed.get(), PathKind::File);

  // Opening and finding.
  if (mode & 2) {
    if (dos::Stream* f = dos::fopen(path.c_str(), "rb")) {
      char byte = 0;
      dos::fread(&byte, 1, 1, f);
      dos::fclose(f);
    }
    dos::access(path.c_str(), 0);
    dos::can_create(path.c_str());
    dos::ffblk block;
    // With the volume-label bit among others, the label is one more entry of the root.
    const int attrib = (mode & 4) ? 0x3F : 0x37;
    for (int found = dos::findfirst(path.c_str(), &block, attrib), n = 0; found == 0 && n < 50; ++n) {
      fuzz::check(std::memchr(block.ff_name, 0, sizeof block.ff_name) != nullptr, "found name without its end");
      found = dos::findnext(&block);
    }
  }
  return 0;
}
