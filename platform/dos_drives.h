// DOS drives on the host: the drive map, floppy media with volume labels and the
// changer, capacities, current drive and directories, the resolution of a DOS path
// to a host path inside its drive's root, critical errors (INT 24h), injected
// faults, the country code and the program's own path.
//
// The drive map comes from MORVA_DRIVES (or the file it names after an "@"): entries
// "X=item,item,..." separated by ";" or line ends. An item is a medium directory or
// one of: label=TEXT (label of the medium before it), capacity=BYTES, protect
// (write-protected), changer=on|off, insert=N (medium in the drive at start, 1-based,
// 0 for none). Without an entry for C:, C: is the host working directory.
// MORVA_MEDIA_SCRIPT ("-;A=2;A=0", one step per key read) changes media by script;
// MORVA_DOS_FAULTS ("read=*.STR,close=GO.BAT,find=X.TXT") injects faults; MORVA_COUNTRY sets the
// country code; MORVA_PROGRAM_PATH overrides the program's own DOS path.
#pragma once
#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// DOS error codes.
constexpr int ERROR_FILE_NOT_FOUND = 2;
constexpr int ERROR_PATH_NOT_FOUND = 3;
constexpr int ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr int ERROR_ACCESS_DENIED = 5;
constexpr int ERROR_INVALID_HANDLE = 6;
constexpr int ERROR_INVALID_DRIVE = 15;
constexpr int ERROR_NOT_SAME_DEVICE = 17;
constexpr int ERROR_NO_MORE_FILES = 18;
constexpr int ERROR_FAIL = 83;  // a critical error answered with Fail

// The code of the last failed call (the run time's _doserrno).
extern int doserrno;

// Critical errors, as DOS hands them to the INT 24h handler.
constexpr int CRITICAL_WRITE_PROTECT = 0x00;
constexpr int CRITICAL_NOT_READY = 0x02;
constexpr int CRITICAL_WRITE_FAULT = 0x0A;
constexpr int CRITICAL_READ_FAULT = 0x0B;
constexpr int CRITICAL_GENERAL_FAILURE = 0x0C;

struct CriticalError {
  char drive = 'A';
  int code = CRITICAL_GENERAL_FAILURE;
  bool writing = false;
};
enum class CriticalAction { Fail, Retry };
struct CriticalReply {
  CriticalAction action = CriticalAction::Fail;
  int error = ERROR_FAIL;  // what the failing call returns
};
using CriticalHandler = std::function<CriticalReply(const CriticalError&)>;

// Installs the critical-error handler, called from inside the failing call; an empty
// handler removes it, and then every critical error fails its call at once.
void harderr(CriticalHandler handler);

// Replaces the drive map (the syntax of MORVA_DRIVES); current drive C:, every
// current directory the root.
void configure(const std::string& drive_map);
// Forgets all state (map, handles, faults, handler); the next call reads the
// environment again.
void reset();

// Media of a floppy drive: index 1.. of the map's list, 0 for an empty drive.
int insert_medium(char drive, int index);
int inserted_medium(char drive);
void set_changer(char drive, bool on);
// Applies the next step of MORVA_MEDIA_SCRIPT (the console calls it after each key).
void run_medium_script_step();

enum class Fault { Open, Read, Create, Write, Close, Find };
// Every matching call on a file whose name matches the pattern (FCB wildcards) meets
// a critical error; for Find, every find first or find next that reaches an entry of
// that name meets a read fault in place of returning it.
void inject_fault(Fault kind, const std::string& name_pattern);
// A read or write fault that strikes only once `after_bytes` bytes have gone through
// the handle: the call that would pass that offset transfers the bytes up to it, then
// fails with the device error.
void inject_fault_after(Fault kind, const std::string& name_pattern, long long after_bytes);
void clear_faults();

// Current drive: 0 for A:.
int getdisk();
// Makes drive (0 for A:) current when it is mapped; returns the number of letters.
int setdisk(int drive);

// The country code: MORVA_COUNTRY, else from the locale (LC_ALL, LC_MESSAGES, LANG).
int country_code();

// The program's path as DOS would give it: argv0 in DOS form (A:\INSTALL.EXE) when
// the executable lies inside a mapped floppy medium, else argv0 unchanged.
std::string program_path(const char* argv0);

// ---- Shared by the layer's file modules ----
namespace detail {

struct Medium {
  std::string root;  // real host path; empty when the directory is missing
  std::string label;
};

struct Drive {
  bool mapped = false;
  std::vector<Medium> media;
  int inserted = 0;  // 1-based index into media, 0: no medium
  bool changer = true;
  long long capacity = -1;  // bytes, -1 unlimited
  bool write_protected = false;
  std::vector<std::string> cwd;  // current directory components
};

struct FaultRule {
  Fault kind;
  std::string pattern;
  long long after_bytes = 0;  // read and write faults: bytes let through first
};

struct Handle {
  bool open = false;
  int fd = -1;
  char drive = 'C';
  std::string name;  // DOS name of the file
  bool writable = false;
  bool readable = false;
  bool append = false;
  long long transferred = 0;  // bytes read or written through this handle
};

constexpr int kHandleCount = 20;  // FILES=20
constexpr int kFirstFileHandle = 5;

struct State {
  Drive drives[26];
  int current_drive = 2;
  CriticalHandler handler;
  std::vector<FaultRule> faults;
  std::vector<std::string> media_script;
  std::size_t script_step = 0;
  Handle handles[kHandleCount];
};

State& state();
Drive* drive(char letter);
// The root of the medium in the drive, or null when it has none (not ready).
const Medium* inserted(const Drive& d);

// Calls the handler; 0 means retry, otherwise the error code the call fails with.
int critical(char drive, int code, bool writing);
bool fault_hit(Fault kind, std::string_view name);
// For a transfer of count bytes after `done` bytes on the handle: how many bytes may go
// through before an injected fault strikes (count when none applies).
long long fault_allowance(Fault kind, std::string_view name, long long done, long long count);
// Runs the critical error of an injected fault; returns the error to fail with, or
// 0 when the handler asked for a retry.
int fault_error(Fault kind, char drive, std::string_view name);
// Runs an injected fault of this kind until the handler stops retrying: 0 when the
// call may go on, else the error to fail with.
int run_injected(Fault kind, char drive, std::string_view name);

enum class PathKind { File, Directory, Pattern };

struct Resolved {
  char drive = 'C';
  std::vector<std::string> parts;  // canonical components below the root
  std::string root;                // host root of the medium
  std::string host;                // host path of the whole (existing or to create)
  std::string parent_host;         // host path of the directory holding it
  bool exists = false;
  struct stat st {};
  std::string name() const { return parts.empty() ? std::string() : parts.back(); }
};

// Resolves a DOS path: 0, or the DOS error code (the drive's not-ready critical
// error runs here). A path naming the root has no parts.
int resolve(std::string_view path, PathKind kind, Resolved& out);
// Host entry of a DOS name in a host directory (symbolic links and special files are
// invisible); false when there is none.
bool find_host_entry(const std::string& dir, const std::string& dos_name, std::string& host_name, struct stat& st);
// Before a change on the drive: the write-protect critical error; 0 or the error.
int check_writable(char drive);
// Bytes still free on the drive's medium; -1 unlimited.
long long free_bytes(char drive);
// Sets doserrno and returns -1.
int fail(int code);

}  // namespace detail
}  // namespace dos
