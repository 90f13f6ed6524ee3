/*
 * Maps DOS drive letters to host directories and turns DOS paths into host paths, with the disk
 * errors a program would meet. One State, built from the environment on first use, holds the
 * drives, fault rules, critical-error handler and media script. resolve() takes a path through
 * drive, canonical names, length limits and host lookup, and stops at the first error code.
 * Not-ready, write-protect and injected errors go through critical(), where a Retry makes the
 * caller test the condition again. Media change through insert_medium(), directly or by one script
 * step per key.
 */
#include "platform/dos_drives.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/runtime.h"

namespace dos {

// Set by fail() and put back to 0 by reset(); resolve() hands its error back as a return value and
// leaves this alone.
int doserrno = 0;

namespace detail {
namespace {

// Carriage returns count as blanks, so a drive map with CR LF line ends parses the same; text of
// blanks alone gives an empty string.
std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Keeps empty items: "a,,b" gives "a", "" and "b", and empty text gives one empty item. Callers
// have to skip blanks themselves, and the media script relies on them.
std::vector<std::string> split(const std::string& text, const char* separators) {
  std::vector<std::string> out;
  std::string item;
  for (char c : text) {
    if (std::strchr(separators, c) != nullptr) {
      out.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  out.push_back(item);
  return out;
}

// 11 characters is the length of a FAT volume label; longer text is cut, not refused.
std::string upper_label(std::string text) {
  if (text.size() > 11) text.resize(11);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Gives the absolute path with links resolved, or "" when it does not exist or is no directory.
// program_path() compares these roots with the resolved path of the executable, so they have to be
// in this form.
std::string real_directory(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return "";
  struct stat st;
  if (::stat(buffer, &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return buffer;
}

// The hidden sidecar file in a medium's root that holds its volume label: its first
// line. Only a regular file is read, and only its first bytes: a FIFO of that name
// would block, a link could lead to a device that never ends.
std::string read_label_file(const std::string& root) {
  if (root.empty()) return "";
  const int fd = ::open((root + "/.volume").c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";
  char bytes[256];
  ssize_t n = -1;
  struct stat st;
  // The type is checked on the open descriptor, so it is the very file that is then read.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  if (n <= 0) return "";
  const std::string text(bytes, static_cast<std::size_t>(n));
  return upper_label(trim(text.substr(0, text.find('\n'))));
}

// Goes to the host's standard error, so warnings stay out of the program's text screen and
// transcript.
void warn(const std::string& message) { std::fprintf(stderr, "morva: %s\n", message.c_str()); }

// Reads one entry such as "A=disk1,label=BOOT,disk2,capacity=1474560,insert=2": a bare item adds a
// medium, the others set options. An entry replaces whatever an earlier one gave the same letter.
void parse_entry(State& s, const std::string& raw) {
  const std::string entry = trim(raw);
  if (entry.empty()) return;
  const auto equals = entry.find('=');
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
  // The equals sign has to come straight after a single letter.
  if (equals != 1 || letter < 'A' || letter > 'Z') {
    warn("drive map entry ignored: " + entry);
    return;
  }
  Drive& d = s.drives[letter - 'A'];
  d = Drive{};
  d.mapped = true;
  int insert = 1;
  for (const std::string& raw_item : split(entry.substr(2), ",")) {
    const std::string item = trim(raw_item);
    if (item.empty()) continue;
    if (item.rfind("label=", 0) == 0) {
      // A label belongs to the directory named before it and overrides the one read from its
      // .volume file; ahead of the first directory it has no effect.
      if (!d.media.empty()) d.media.back().label = upper_label(item.substr(6));
    } else if (item.rfind("capacity=", 0) == 0) {
      d.capacity = std::strtoll(item.c_str() + 9, nullptr, 0);
    } else if (item == "protect") {
      d.write_protected = true;
    } else if (item == "changer=off" || item == "changer=on") {
      d.changer = item == "changer=on";
    } else if (item.rfind("insert=", 0) == 0) {
      insert = std::atoi(item.c_str() + 7);
    } else {
      Medium m;
      m.root = real_directory(item);
      if (m.root.empty()) warn(std::string("drive ") + letter + ": no directory " + item);
      m.label = read_label_file(m.root);
      // A medium whose directory is missing is still added, so that the numbers of those after it
      // do not shift; inserted() treats it as an empty drive.
      d.media.push_back(m);
    }
  }
  // Media count from 1 and 0 means an empty drive. The check waits until the list is complete
  // because insert= may come before the directories; with two media, insert=3 leaves the drive
  // empty.
  d.inserted = (insert >= 1 && insert <= static_cast<int>(d.media.size())) ? insert : 0;
}

void apply_map(State& s, const std::string& map) {
  for (Drive& d : s.drives) d = Drive{};
  for (const std::string& entry : split(map, ";\n")) parse_entry(s, entry);
  // Drive 2 is C:. Unless the map defines it, it is the host's current directory, so that the
  // current drive set below exists.
  if (!s.drives[2].mapped) {
    Drive& c = s.drives[2];
    c.mapped = true;
    Medium m;
    m.root = real_directory(".");
    m.label = read_label_file(m.root);
    c.media.push_back(m);
    c.inserted = 1;
  }
  s.current_drive = 2;
}

std::string map_from_environment() {
  // The option holds the map itself or, after an @, the name of a file with the map, where line
  // ends separate entries as semicolons do.
  std::string map = platform::option("MORVA_DRIVES");
  if (!map.empty() && map[0] == '@') {
    std::ifstream in(map.substr(1));
    if (!in) warn("cannot read drive map " + map.substr(1));
    std::stringstream text;
    text << in.rdbuf();
    map = text.str();
  }
  return map;
}

// The returned kind counts only when ok is true; an unknown name also gives Open.
Fault fault_kind(const std::string& name, bool& ok) {
  ok = true;
  if (name == "open") return Fault::Open;
  if (name == "read") return Fault::Read;
  if (name == "create") return Fault::Create;
  if (name == "write") return Fault::Write;
  if (name == "close") return Fault::Close;
  if (name == "find") return Fault::Find;
  ok = false;
  return Fault::Open;
}

void load_environment(State& s) {
  apply_map(s, map_from_environment());
  for (const std::string& item : split(platform::option("MORVA_DOS_FAULTS"), ",;")) {
    const auto equals = item.find('=');
    bool ok = false;
    const Fault kind = fault_kind(trim(item.substr(0, equals)), ok);
    if (equals == std::string::npos || !ok) {
      if (!trim(item).empty()) warn("fault ignored: " + item);
      continue;
    }
    // NAME@N: a read or write fault that strikes after N bytes on the handle.
    std::string pattern = trim(item.substr(equals + 1));
    long long after = 0;
    const auto at = pattern.find('@');
    if (at != std::string::npos && (kind == Fault::Read || kind == Fault::Write)) {
      after = std::atoll(pattern.c_str() + at + 1);
      pattern = trim(pattern.substr(0, at));
    }
    // A count of 0 makes the fault strike at once, through fault_hit(); a positive one is left to
    // fault_allowance().
    s.faults.push_back({kind, pattern, after > 0 ? after : 0});
  }
  const std::string script = platform::option("MORVA_MEDIA_SCRIPT");
  if (!script.empty()) s.media_script = split(script, ";,");
}

std::unique_ptr<State>& holder() {
  static std::unique_ptr<State> s;
  return s;
}

}  // namespace

// Builds the state on the first call, so the environment is read then and again after a reset().
// The key hook is set here too: script steps run only once something has called this.
State& state() {
  auto& s = holder();
  if (!s) {
    s = std::make_unique<State>();
    load_environment(*s);
    console::set_key_hook([] { run_medium_script_step(); });
  }
  return *s;
}

// Takes either case. Null means that the letter is out of range or the drive is not mapped, which
// callers report as an invalid drive.
Drive* drive(char letter) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (letter < 'A' || letter > 'Z') return nullptr;
  Drive& d = state().drives[letter - 'A'];
  return d.mapped ? &d : nullptr;
}

// Null stands for not ready: no medium chosen, or one whose directory was not found. The pointer
// leads into the drive's media list and lasts only until that list changes.
const Medium* inserted(const Drive& d) {
  if (d.inserted < 1 || d.inserted > static_cast<int>(d.media.size())) return nullptr;
  const Medium& m = d.media[d.inserted - 1];
  return m.root.empty() ? nullptr : &m;
}

// Lets a caller set doserrno and return -1 in one statement.
int fail(int code) {
  doserrno = code;
  return -1;
}

// Returns 0 for Retry, when the caller has to test its condition again, and otherwise the error to
// report. Without a handler the operation fails at once, and a reply that names no error becomes
// ERROR_FAIL.
int critical(char drive_letter, int code, bool writing) {
  const CriticalHandler& handler = state().handler;
  if (!handler) return ERROR_FAIL;
  CriticalError error;
  error.drive = drive_letter;
  error.code = code;
  error.writing = writing;
  const CriticalReply reply = handler(error);
  if (reply.action == CriticalAction::Retry) return 0;
  return reply.error != 0 ? reply.error : ERROR_FAIL;
}

bool fault_hit(Fault kind, std::string_view name) {
  for (const FaultRule& rule : state().faults)
    if (rule.kind == kind && rule.after_bytes == 0 && wildcard_match(rule.pattern, name)) return true;
  return false;
}

// Tells how many of count bytes may still pass when done have gone through on the handle. With a
// rule after 100 bytes, done = 80 and count = 50 gives 20, and done = 100 gives 0. The strictest
// matching rule wins.
long long fault_allowance(Fault kind, std::string_view name, long long done, long long count) {
  long long allowed = count;
  for (const FaultRule& rule : state().faults)
    if (rule.kind == kind && rule.after_bytes > 0 && wildcard_match(rule.pattern, name) &&
        done + count > rule.after_bytes)
      allowed = std::min(allowed, std::max(0LL, rule.after_bytes - done));
  return allowed;
}

int fault_error(Fault kind, char drive_letter, std::string_view name) {
  // Closing counts as writing, so the handler sees a write fault for it; opening is neither and
  // gives the general failure.
  const bool writing = kind == Fault::Create || kind == Fault::Write || kind == Fault::Close;
  const int code = writing                                      ? CRITICAL_WRITE_FAULT
                   : kind == Fault::Read || kind == Fault::Find ? CRITICAL_READ_FAULT
                                                                : CRITICAL_GENERAL_FAILURE;
  (void)name;
  return critical(drive_letter, code, writing);
}

// Retry asks the rules again, so the loop lasts until the handler removes the fault or stops
// retrying.
int run_injected(Fault kind, char drive_letter, std::string_view name) {
  while (fault_hit(kind, name)) {
    const int error = fault_error(kind, drive_letter, name);
    if (error != 0) return error;
  }
  return 0;
}

bool find_host_entry(const std::string& dir, const std::string& dos_name, std::string& host_name, struct stat& st) {
  // The upper-case spelling sorts before every other case of the name, so when it is
  // there it is the entry, and the directory need not be read.
  struct stat exact;
  if (::lstat((dir + "/" + dos_name).c_str(), &exact) == 0 && (S_ISDIR(exact.st_mode) || S_ISREG(exact.st_mode))) {
    host_name = dos_name;
    st = exact;
    return true;
  }
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  std::string best;
  std::string candidate;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    // Several host names can give the same DOS name, and readdir has no fixed order. Taking the
    // lowest name in byte order makes the choice the same on each run.
    if (!host_name_to_dos(name, candidate) || candidate != dos_name) continue;
    struct stat entry_st;
    if (::lstat((dir + "/" + name).c_str(), &entry_st) != 0) continue;
    // lstat does not follow links, so symbolic links, like devices and pipes, are not found as DOS
    // files.
    if (!S_ISDIR(entry_st.st_mode) && !S_ISREG(entry_st.st_mode)) continue;
    if (best.empty() || name < best) {
      best = name;
      st = entry_st;
    }
  }
  ::closedir(d);
  if (best.empty()) return false;
  host_name = best;
  return true;
}

namespace {
// The drive a path names (else the current one), with its medium in: the path loses its
// drive letter, out gets the drive and the medium's root. The not-ready critical error
// runs here until the medium is in or the handler gives up.
int ready_drive(std::string_view& path, Resolved& out, const Drive*& d) {
  char letter = static_cast<char>('A' + state().current_drive);
  if (path.size() >= 2 && path[1] == ':') {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path.remove_prefix(2);
  }
  d = drive(letter);
  if (d == nullptr) return ERROR_INVALID_DRIVE;
  out.drive = letter;
  const Medium* medium = inserted(*d);
  while (medium == nullptr) {
    const int error = critical(letter, CRITICAL_NOT_READY, false);
    if (error != 0) return error;
    // Looked up again because the handler may have put a disk in before it answered Retry; if not,
    // the error is raised again.
    medium = inserted(*d);
  }
  out.root = medium->root;
  return 0;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The canonical names of the path below the root: from the drive's current directory
// unless the path starts at the root, "." and ".." taken, every name in DOS form (the
// last one may hold wildcards when it is a pattern).
int canonical_parts(std::string_view path, PathKind kind, const Drive& d, std::vector<std::string>& parts) {
  // A path without a leading separator starts from the drive's own current directory, so "A:X"
  // depends on the directory of A:, not of the current drive.
  if (path.empty() || !is_separator(path[0])) parts = d.cwd;
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || is_separator(path[i])) {
      pieces.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  // A leading separator gives an empty first piece, a trailing one an empty last.
  if (!pieces.empty() && pieces.front().empty() && !path.empty()) pieces.erase(pieces.begin());
  if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const bool last = i + 1 == pieces.size();
    const std::string_view piece = pieces[i];
    if (piece == ".") continue;
    if (piece == "..") {
      // At the root ".." has nothing to remove and stays there.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    std::string name;
    const NameResult result = normalize_name(piece, name, last && kind == PathKind::Pattern);
    if (result == NameResult::Device) return ERROR_ACCESS_DENIED;
    // A bad last name is a missing file, a bad name before it a missing path.
    if (result != NameResult::Ok) return last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    parts.push_back(name);
  }
  return 0;
}

// Whether the path fits DOS's limits: the directory part and the whole path, as
// "C:\A\B" spells them.
bool fits_dos_limits(const std::vector<std::string>& parts, PathKind kind) {
  // Counts begin at the root's own spelling, "\" for the directory and "C:\" for the whole. For
  // the file "C:\A\B" that gives 1 + 1 = 2 ("\A") and 3 + 1 + 2 = 6.
  std::size_t directory_chars = 1;
  std::size_t all_chars = 3;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i + 1 < parts.size() || kind == PathKind::Directory) directory_chars += parts[i].size() + (i > 0 ? 1 : 0);
    all_chars += parts[i].size() + (i > 0 ? 1 : 0);
  }
  return directory_chars <= kMaxDirectoryChars && all_chars <= kMaxPathChars;
}

// Walks the names down from the root on the host: every directory on the way must be
// there; the last name may be missing (and is, for a pattern). Gives the host path of
// the whole and fills in its parent's, whether it exists, and its status.
int find_on_host(const std::vector<std::string>& parts, PathKind kind, Resolved& out, std::string& host) {
  host = out.root;
  out.exists = true;
  ::lstat(host.c_str(), &out.st);
  // The root serves as its own parent, for a path with no names.
  out.parent_host = host;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    out.parent_host = host;
    if (last && kind == PathKind::Pattern) {
      host += "/" + parts[i];
      out.exists = false;
      break;
    }
    std::string host_name;
    struct stat st;
    if (!find_host_entry(host, parts[i], host_name, st)) {
      if (!last) return ERROR_PATH_NOT_FOUND;
      host += "/" + parts[i];
      // out.st still describes the parent here, so it tells about the name itself only when exists
      // is true.
      out.exists = false;
      break;
    }
    host += "/" + host_name;
    if (!last && !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    out.st = st;
  }
  return 0;
}
}  // namespace

// On success out holds the host path, the canonical names and the status. host and parts are
// filled in last, so after an error they may be empty while drive and root are already set.
int resolve(std::string_view path, PathKind kind, Resolved& out) {
  out = Resolved{};
  const Drive* d = nullptr;
  if (const int error = ready_drive(path, out, d)) return error;
  std::vector<std::string> parts;
  if (const int error = canonical_parts(path, kind, *d, parts)) return error;
  // Checked before the host lookup, so an overlong path fails whether or not it exists.
  if (!fits_dos_limits(parts, kind)) return ERROR_PATH_NOT_FOUND;
  std::string host;
  if (const int error = find_on_host(parts, kind, out, host)) return error;
  // A trailing separator makes the last name a directory's: "C:\A.TXT\" names no
  // file, the file is no directory to look in.
  const bool names_directory = !path.empty() && is_separator(path.back());
  // The drive prefix is already gone from path here. The root, which has no names, passes.
  if (names_directory && kind == PathKind::File && !parts.empty() && !(out.exists && S_ISDIR(out.st.st_mode)))
    return ERROR_PATH_NOT_FOUND;
  out.host = std::move(host);
  out.parts = std::move(parts);
  return 0;
}

// Returns 0 when writing may go on, also for an unmapped drive, and else the error. Retry loops
// for as long as the protect flag is set.
int check_writable(char drive_letter) {
  Drive* d = drive(drive_letter);
  while (d != nullptr && d->write_protected) {
    const int error = critical(drive_letter, CRITICAL_WRITE_PROTECT, true);
    if (error != 0) return error;
  }
  return 0;
}

namespace {
// Adds up file lengths, not whole clusters. Links are not followed, so a link back up the tree
// cannot make the recursion endless.
long long tree_bytes(const std::string& dir) {
  long long total = 0;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    const std::string path = dir + "/" + name;
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISREG(st.st_mode)) total += st.st_size;
    if (S_ISDIR(st.st_mode)) total += tree_bytes(path);
  }
  ::closedir(d);
  return total;
}
}  // namespace

// Gives -1 when the drive is unmapped or has no capacity limit, and 0 when no medium is in. A tree
// larger than the capacity also gives 0, not a negative number.
long long free_bytes(char drive_letter) {
  Drive* d = drive(drive_letter);
  if (d == nullptr || d->capacity < 0) return -1;
  const Medium* m = inserted(*d);
  if (m == nullptr) return 0;
  const long long used = tree_bytes(m->root);
  return used >= d->capacity ? 0 : d->capacity - used;
}

}  // namespace detail

using namespace detail;

void harderr(CriticalHandler handler) { state().handler = std::move(handler); }

// Replaces the drives, including their current directories, and goes back to C:. Handler, fault
// rules and script position stay.
void configure(const std::string& drive_map) {
  State& s = state();
  apply_map(s, drive_map);
}

void reset() {
  auto& s = holder();
  if (s) {
    // The host descriptors have to be closed before the state that records them goes.
    for (Handle& h : s->handles)
      if (h.open && h.fd >= 0) ::close(h.fd);
  }
  s.reset();
  doserrno = 0;
}

// Index 0 takes the disk out. An index beyond the media list is refused and leaves the drive as it
// was.
int insert_medium(char letter, int index) {
  Drive* d = drive(letter);
  if (d == nullptr || index < 0 || index > static_cast<int>(d->media.size())) return -1;
  d->inserted = index;
  return 0;
}

int inserted_medium(char letter) {
  Drive* d = drive(letter);
  return d != nullptr ? d->inserted : -1;
}

void set_changer(char letter, bool on) {
  if (Drive* d = drive(letter)) d->changer = on;
}

void run_medium_script_step() {
  State& s = state();
  if (s.script_step >= s.media_script.size()) return;
  // The step is used up even when it is blank, so an empty item lets a key pass without a change:
  // "A=0,,A=2" empties the drive, waits one key and then puts in disk 2.
  const std::string step = trim(s.media_script[s.script_step++]);
  if (step.size() >= 3 && step[1] == '=') insert_medium(step[0], std::atoi(step.c_str() + 2));
}

void inject_fault(Fault kind, const std::string& name_pattern) { state().faults.push_back({kind, name_pattern, 0}); }

void inject_fault_after(Fault kind, const std::string& name_pattern, long long after_bytes) {
  state().faults.push_back({kind, name_pattern, after_bytes > 0 ? after_bytes : 0});
}

void clear_faults() { state().faults.clear(); }

int getdisk() { return state().current_drive; }

// Returns 26 whether or not the drive was selected; only getdisk() shows if the change took place.
int setdisk(int number) {
  if (number >= 0 && number < 26 && drive(static_cast<char>('A' + number)) != nullptr) state().current_drive = number;
  return 26;
}

int country_code() {
  const long forced = platform::option_number("MORVA_COUNTRY", 0);
  if (forced > 0) return static_cast<int>(forced);
  std::string locale = platform::option("LC_ALL");
  if (locale.empty()) locale = platform::option("LC_MESSAGES");
  if (locale.empty()) locale = platform::option("LANG");
  // The first two letters decide: "nl_NL.UTF-8" gives "nl" and so 31. A language not in the table
  // gives 1.
  const std::string language = locale.substr(0, 2);
  static const struct {
    const char* language;
    int code;
  } kCodes[] = {{"nl", 31}, {"de", 49}, {"fr", 33}, {"es", 34}, {"it", 39}, {"sv", 46}, {"pt", 351}};
  for (const auto& entry : kCodes)
    if (language == entry.language) return entry.code;
  return 1;
}

// Finds the DOS path of the running program when its executable lies on a medium of A: or B:. With
// root /d/one on A:, /d/one/GAMES/PLAY gives A:\GAMES\PLAY.EXE. Otherwise, or when a name has no
// DOS form, argv0 is returned as it is.
std::string program_path(const char* argv0) {
  state();  // the layer starts here, before the program's first key
  const std::string forced = platform::option("MORVA_PROGRAM_PATH");
  if (!forced.empty()) return forced;
  const std::string fallback = argv0 != nullptr ? argv0 : "";
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return fallback;
  const std::string exe(buffer, static_cast<std::size_t>(n));
  for (char letter : {'A', 'B'}) {
    Drive* d = drive(letter);
    if (d == nullptr) continue;
    for (std::size_t i = 0; i < d->media.size(); ++i) {
      const std::string& root = d->media[i].root;
      // The separator is part of the comparison, so a root /d/one does not match a program in
      // /d/one2.
      if (root.empty() || exe.compare(0, root.size() + 1, root + "/") != 0) continue;
      std::string dos = std::string(1, letter) + ":";
      std::string name;
      for (const std::string& piece : split(exe.substr(root.size() + 1), "/")) {
        if (!host_name_to_dos(piece, name)) return fallback;
        dos += "\\" + name;
      }
      // name holds the last piece here, the program's own; a host executable often has no
      // extension.
      if (name.find('.') == std::string::npos) dos += ".EXE";
      d->inserted = static_cast<int>(i) + 1;  // it runs from the disk in the drive
      return dos;
    }
  }
  return fallback;
}

}  // namespace dos
