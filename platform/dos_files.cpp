/*
 * Gives DOS-style file handles, file times, directory calls and buffered streams on top of host
 * files. Opening and creating first turn the DOS path into a Resolved, then check attributes and
 * write protection, then let an injected fault strike, and only then touch the host. Open files
 * live in the handle table of state(); a Stream adds a 512-byte buffer over one such handle and
 * moves its data through _read and _write. Failures go through fail(), which sets doserrno and
 * gives -1. In the open, create, read, write and mkdir loops, a critical error answered with 0
 * repeats the host call.
 */
#include "platform/dos_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos_drives.h"
#include "platform/dos_path.h"

namespace dos {

using namespace detail;

namespace {

// The DOS read-only attribute is the absence of the owner's write bit; group and other bits do not
// count.
bool read_only(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// New programs and launchers must start on the host: no extension, .BAT, .EXE, .COM.
bool wants_execute_bits(const std::string& name) {
  // The comparison is case-sensitive, so the name must be in upper case, and the extension starts
  // at the first dot.
  const auto dot = name.find('.');
  if (dot == std::string::npos) return true;
  const std::string ext = name.substr(dot + 1);
  return ext == "BAT" || ext == "EXE" || ext == "COM";
}

// The host can report the mask only by replacing it, so it is set to 0 and put straight back.
mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

int error_from_errno(int e) {
  switch (e) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    // Covers, among others, a symbolic link met under O_NOFOLLOW.
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// A failed host call: EIO is a critical error (retry or fail), the rest map to codes.
// Returns 0 when the caller should retry.
int host_failure(char drive, bool writing) {
  const int e = errno;
  if (e == EIO) return critical(drive, writing ? CRITICAL_WRITE_FAULT : CRITICAL_READ_FAULT, writing);
  return error_from_errno(e);
}

// Takes ownership of fd: it goes into the lowest free slot from 5 to 19, or is closed when all of
// them are taken, so the caller never has to clean up.
int allocate_handle(int fd, char drive, const std::string& name, bool readable, bool writable) {
  State& s = state();
  for (int h = kFirstFileHandle; h < kHandleCount; ++h) {
    Handle& entry = s.handles[h];
    if (entry.open) continue;
    // Clears what an earlier file left in the slot, above all the append flag and the transferred
    // count that delayed faults are measured against.
    entry = Handle{};
    entry.open = true;
    entry.fd = fd;
    entry.drive = drive;
    entry.name = name;
    entry.readable = readable;
    entry.writable = writable;
    return h;
  }
  ::close(fd);
  return fail(ERROR_TOO_MANY_OPEN_FILES);
}

// Gives null for the standard handles 0 to 4, for numbers outside the table and for closed slots,
// so callers need only one test.
Handle* handle_entry(int h) {
  if (h < kFirstFileHandle || h >= kHandleCount) return nullptr;
  Handle& entry = state().handles[h];
  return entry.open ? &entry : nullptr;
}

// The order decides which error is seen: a missing file, a directory or a read-only file fails
// with its own code before the write-protect handler or an injected fault can run.
int open_resolved(const Resolved& r, int access) {
  if (!r.exists) return fail(ERROR_FILE_NOT_FOUND);
  if (S_ISDIR(r.st.st_mode)) return fail(ERROR_ACCESS_DENIED);
  const bool writing = access != 0;
  // Checked here and not left to the host, because a process with root rights could open the file
  // for writing anyway.
  if (writing && read_only(r.st)) return fail(ERROR_ACCESS_DENIED);
  if (writing) {
    if (const int error = check_writable(r.drive)) return fail(error);
  }
  if (const int error = run_injected(Fault::Open, r.drive, r.name())) return fail(error);
  const int host_flags = (access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR);
  for (;;) {
    // resolve treats symbolic links as invisible, and O_NOFOLLOW keeps to that when the file is
    // opened. O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd = ::open(r.host.c_str(), host_flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return allocate_handle(fd, r.drive, r.name(), access != 1, writing);
    const int error = host_failure(r.drive, writing);
    if (error != 0) return fail(error);
  }
}

// Why creating r would be refused before it starts: 0, or the DOS error.
int create_refusal(const Resolved& r) {
  // A path without parts names the root directory, which cannot be created as a file.
  if (r.parts.empty()) return ERROR_ACCESS_DENIED;
  if (r.exists && (S_ISDIR(r.st.st_mode) || read_only(r.st))) return ERROR_ACCESS_DENIED;
  // Comes last because it can run the critical-error handler, which should not be asked about a
  // create that is refused anyway.
  return check_writable(r.drive);
}

// Creates the file or empties an existing one, and returns a handle that can both read and write.
int create_resolved(const Resolved& r, int attrib) {
  if (const int error = create_refusal(r)) return fail(error);
  if (const int error = run_injected(Fault::Create, r.drive, r.name())) return fail(error);
  mode_t mode = wants_execute_bits(r.name()) ? 0777 : 0666;
  // Takes away all write bits, so 0666 becomes 0444. The handle returned can still write, since
  // the host applies the mode to later opens only.
  if (attrib & FA_RDONLY) mode &= ~0222;
  for (;;) {
    const int fd = ::open(r.host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      // The mode given to open counts only for a new file, so an existing one gets it here. fchmod
      // ignores the umask, which is therefore taken out by hand: 0666 with a mask of 022 gives
      // 0644.
      if (r.exists) ::fchmod(fd, mode & ~current_umask());
      return allocate_handle(fd, r.drive, r.name(), true, true);
    }
    const int error = host_failure(r.drive, true);
    if (error != 0) return fail(error);
  }
}

}  // namespace

int _open(const char* path, int access) {
  Resolved r;
  if (const int error = resolve(path, PathKind::File, r)) return fail(error);
  // Only the two low bits choose the access: 0 reads, 1 writes, 2 does both.
  return open_resolved(r, access & 3);
}

int _creat(const char* path, int attrib) {
  Resolved r;
  if (const int error = resolve(path, PathKind::File, r)) return fail(error);
  return create_resolved(r, attrib);
}

int open(const char* path, int flags) {
  Resolved r;
  if (const int error = resolve(path, PathKind::File, r)) return fail(error);
  // Reading has no flag bit of its own, so it is what remains when neither of the other two is
  // set.
  const int access = (flags & O_RDWR) ? 2 : (flags & O_WRONLY) ? 1 : 0;
  int h;
  if ((flags & O_CREAT) && r.exists && (flags & O_EXCL)) return fail(ERROR_ACCESS_DENIED);
  if ((flags & O_CREAT) && (!r.exists || (flags & O_TRUNC))) {
    h = create_resolved(r, FA_NORMAL);
    // create_resolved grants reading as well, which a write-only open must take back.
    if (h >= 0 && access == 1) state().handles[h].readable = false;
  } else {
    // An existing file is emptied by the same path as a create. A missing one goes to
    // open_resolved, which fails with ERROR_FILE_NOT_FOUND.
    if ((flags & O_TRUNC) && r.exists) {
      h = create_resolved(r, FA_NORMAL);
    } else {
      h = open_resolved(r, access);
    }
  }
  // The host descriptor knows nothing of appending; _write acts on this flag by moving to the end
  // before each write.
  if (h >= 0 && (flags & O_APPEND)) state().handles[h].append = true;
  return h;
}

int _read(int h, void* buffer, unsigned count) {
  Handle* entry = handle_entry(h);
  if (entry == nullptr) return fail(ERROR_INVALID_HANDLE);
  if (!entry->readable) return fail(ERROR_ACCESS_DENIED);
  if (const int error = run_injected(Fault::Read, entry->drive, entry->name)) return fail(error);
  // A fault set to strike after some bytes lets those through, then fails the call.
  const long long allowed = fault_allowance(Fault::Read, entry->name, entry->transferred, count);
  // With a fault set after 1000 bytes, 800 already transferred and 512 asked for, 200 bytes are
  // read into the buffer and counted, and then the call fails.
  if (allowed < count) {
    const ssize_t n = allowed > 0 ? ::read(entry->fd, buffer, static_cast<size_t>(allowed)) : 0;
    if (n > 0) entry->transferred += n;
    const int error = fault_error(Fault::Read, entry->drive, entry->name);
    // The transfer is not repeated here even when the handler asks for a retry. Its 0 is replaced
    // so that doserrno holds a real error for the failed call.
    return fail(error != 0 ? error : ERROR_FAIL);
  }
  for (;;) {
    const ssize_t n = ::read(entry->fd, buffer, count);
    if (n >= 0) {
      entry->transferred += n;
      return static_cast<int>(n);
    }
    // An interrupted read is no device error, so it is repeated without asking the handler.
    if (errno == EINTR) continue;
    const int error = host_failure(entry->drive, false);
    if (error != 0) return fail(error);
  }
}

int _write(int h, const void* buffer, unsigned count) {
  // Standard output and error go to the console. This must come before handle_entry, which refuses
  // every number below 5.
  if (h == 1 || h == 2) {
    console::write(static_cast<const char*>(buffer), count);
    return static_cast<int>(count);
  }
  Handle* entry = handle_entry(h);
  if (entry == nullptr) return fail(ERROR_INVALID_HANDLE);
  if (!entry->writable) return fail(ERROR_ACCESS_DENIED);
  if (const int error = check_writable(entry->drive)) return fail(error);
  if (const int error = run_injected(Fault::Write, entry->drive, entry->name)) return fail(error);
  // Must come before the position is taken, since the free-space sum below has to start from the
  // end of the file.
  if (entry->append) ::lseek(entry->fd, 0, SEEK_END);
  const off_t position = ::lseek(entry->fd, 0, SEEK_CUR);
  // After a seek to offset 100, such a write leaves the file exactly 100 bytes long, cut or
  // extended.
  if (count == 0) {  // DOS: a write of no bytes sets the file's length
    ::ftruncate(entry->fd, position);
    return 0;
  }
  const long long free = free_bytes(entry->drive);
  if (free >= 0) {
    struct stat st;
    ::fstat(entry->fd, &st);
    // Only bytes beyond the present end use up space; overwriting is free. At position 900 in a
    // file of 1000 bytes, writing 300 grows it by 200. With 150 bytes free, the count drops by 50
    // to 250 and the file ends at 1150.
    const long long growth = static_cast<long long>(position) + count - st.st_size;
    if (growth > free) count -= static_cast<unsigned>(growth - free);
  }
  const char* bytes = static_cast<const char*>(buffer);
  // A fault set to strike after some bytes lets those through, then fails the call.
  const long long allowed = fault_allowance(Fault::Write, entry->name, entry->transferred, count);
  // The allowance is compared with the count already cut to the free space, so a fault beyond what
  // fits does not strike.
  if (allowed < count) {
    const ssize_t n = allowed > 0 ? ::write(entry->fd, bytes, static_cast<size_t>(allowed)) : 0;
    if (n > 0) entry->transferred += n;
    const int error = fault_error(Fault::Write, entry->drive, entry->name);
    return fail(error != 0 ? error : ERROR_FAIL);
  }
  unsigned done = 0;
  // The host may take fewer bytes than offered, so the loop goes on from done. A retry also
  // resumes there and writes nothing twice.
  while (done < count) {
    const ssize_t n = ::write(entry->fd, bytes + done, count - done);
    if (n > 0) {
      done += static_cast<unsigned>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A full medium is no error to DOS: the caller sees it as a return value below the count, and
    // doserrno is left alone.
    if (n == 0 || errno == ENOSPC || errno == EFBIG) break;  // full: a short write
    const int error = host_failure(entry->drive, true);
    if (error != 0) {
      entry->transferred += done;
      // Once some bytes are written, their number is returned in place of -1, so the caller knows
      // how far the file got.
      return done > 0 ? static_cast<int>(done) : fail(error);
    }
  }
  entry->transferred += done;
  return static_cast<int>(done);
}

int _close(int h) {
  Handle* entry = handle_entry(h);
  if (entry == nullptr) return fail(ERROR_INVALID_HANDLE);
  // The slot is freed before any handler runs, so the handle is gone even when closing fails. The
  // copy keeps the drive and name for the error.
  const Handle closing = *entry;
  *entry = Handle{};
  const int result = ::close(closing.fd);
  // Saved at once, because the fault check and the handler may change errno.
  const int saved_errno = errno;
  if (fault_hit(Fault::Close, closing.name)) {
    const int error = fault_error(Fault::Close, closing.drive, closing.name);
    // A retry cannot close the descriptor a second time, so that answer also ends in ERROR_FAIL.
    return fail(error != 0 ? error : ERROR_FAIL);
  }
  if (result != 0 && saved_errno == EIO) {
    const int error = critical(closing.drive, CRITICAL_WRITE_FAULT, true);
    return fail(error != 0 ? error : ERROR_FAIL);
  }
  return 0;
}

long lseek(int h, long offset, int whence) {
  Handle* entry = handle_entry(h);
  if (entry == nullptr) return fail(ERROR_INVALID_HANDLE);
  const off_t result = ::lseek(entry->fd, offset, whence);
  if (result < 0) return fail(1);
  return static_cast<long>(result);
}

long tell(int h) { return lseek(h, 0, SEEK_CUR); }

// Asks the host for the size without moving the file position. Bytes still waiting in a stream's
// buffer are not counted.
long filelength(int h) {
  Handle* entry = handle_entry(h);
  if (entry == nullptr) return fail(ERROR_INVALID_HANDLE);
  struct stat st;
  if (::fstat(entry->fd, &st) != 0) return fail(ERROR_ACCESS_DENIED);
  return static_cast<long>(st.st_size);
}

// Packs local time into the DOS words: year since 1980, month and day in 7, 4 and 5 bits; hour,
// minute and half seconds in 5, 6 and 5. 15 March 1995, 13:45:31 gives date 7791 and time 28079,
// and reads back as 13:45:30.
void pack_time(long long unix_seconds, uint16_t& date, uint16_t& time) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  if (tm.tm_year < 80) {
    date = (1 << 5) | 1;  // 1 January 1980, the first DOS date
    time = 0;
    return;
  }
  // Seven bits hold no year past 2107, and a larger one would overflow the date word.
  if (tm.tm_year > 80 + 127) tm.tm_year = 80 + 127;
  date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

long long unpack_time(uint16_t date, uint16_t time) {
  std::tm tm{};
  tm.tm_year = 80 + (date >> 9);
  // A month or day of 0 is not refused: mktime carries it over, so a date word of 0 becomes 30
  // November 1979.
  tm.tm_mon = ((date >> 5) & 15) - 1;
  tm.tm_mday = date & 31;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 63;
  tm.tm_sec = (time & 31) * 2;
  // Lets the host work out whether summer time applied on that date; a fixed 0 would shift summer
  // times by an hour.
  tm.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&tm));
}

int getftime(int h, ftime* out) {
  Handle* entry = handle_entry(h);
  if (entry == nullptr) return fail(ERROR_INVALID_HANDLE);
  struct stat st;
  if (::fstat(entry->fd, &st) != 0) return fail(ERROR_ACCESS_DENIED);
  uint16_t date, time;
  pack_time(st.st_mtime, date, time);
  // The fields keep DOS units: ft_tsec counts steps of two seconds and ft_year counts from 1980.
  out->ft_tsec = time & 31;
  out->ft_min = (time >> 5) & 63;
  out->ft_hour = time >> 11;
  out->ft_day = date & 31;
  out->ft_month = (date >> 5) & 15;
  out->ft_year = date >> 9;
  return 0;
}

int setftime(int h, const ftime* in) {
  Handle* entry = handle_entry(h);
  if (entry == nullptr) return fail(ERROR_INVALID_HANDLE);
  const auto date = static_cast<uint16_t>((in->ft_year << 9) | (in->ft_month << 5) | in->ft_day);
  const auto time = static_cast<uint16_t>((in->ft_hour << 11) | (in->ft_min << 5) | in->ft_tsec);
  struct timespec times[2];
  // The access time is set to the same moment as the modification time.
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(unpack_time(date, time));
  times[0].tv_nsec = times[1].tv_nsec = 0;
  if (::futimens(entry->fd, times) != 0) return fail(ERROR_ACCESS_DENIED);
  return 0;
}

int unlink(const char* path) {
  Resolved r;
  if (const int error = resolve(path, PathKind::File, r)) return fail(error);
  if (!r.exists || r.parts.empty()) return fail(ERROR_FILE_NOT_FOUND);
  // The host looks at the directory's permissions when it removes a name, so a read-only file has
  // to be refused here.
  if (S_ISDIR(r.st.st_mode) || read_only(r.st)) return fail(ERROR_ACCESS_DENIED);
  if (const int error = check_writable(r.drive)) return fail(error);
  if (::unlink(r.host.c_str()) != 0) return fail(error_from_errno(errno));
  return 0;
}

// Makes the same checks as a create without touching the file, though a write-protected drive
// still runs its critical error.
int can_create(const char* path) {
  Resolved r;
  if (const int error = resolve(path, PathKind::File, r)) return fail(error);
  if (const int error = create_refusal(r)) return fail(error);
  return 0;
}

// Only a file moves; the target must be new or a file that creating would truncate.
int replace(const char* from, const char* to) {
  Resolved a, b;
  if (const int error = resolve(from, PathKind::File, a)) return fail(error);
  if (const int error = resolve(to, PathKind::File, b)) return fail(error);
  // The roots are compared too, because a handler that runs during the second resolve can change
  // the medium, and then one letter stands for two disks.
  if (a.drive != b.drive || a.root != b.root) return fail(ERROR_NOT_SAME_DEVICE);
  if (!a.exists || a.parts.empty()) return fail(ERROR_FILE_NOT_FOUND);
  if (S_ISDIR(a.st.st_mode)) return fail(ERROR_ACCESS_DENIED);
  // The host's rename would replace a read-only target without complaint, so the rules of a create
  // are applied first.
  if (const int error = create_refusal(b)) return fail(error);
  // The host's rename replaces an old entry in one step, and never follows a link.
  if (::rename(a.host.c_str(), b.host.c_str()) != 0) return fail(error_from_errno(errno));
  return 0;
}

int mkdir(const char* path) {
  Resolved r;
  if (const int error = resolve(path, PathKind::Directory, r)) return fail(error);
  // Any existing entry, file or directory, gives ERROR_ACCESS_DENIED.
  if (r.exists) return fail(ERROR_ACCESS_DENIED);
  if (const int error = check_writable(r.drive)) return fail(error);
  for (;;) {
    if (::mkdir(r.host.c_str(), 0777) == 0) return 0;
    const int error = host_failure(r.drive, true);
    if (error != 0) return fail(error);
  }
}

int chdir(const char* path) {
  Resolved r;
  if (const int error = resolve(path, PathKind::Directory, r)) return fail(error);
  if (!r.exists || !S_ISDIR(r.st.st_mode)) return fail(ERROR_PATH_NOT_FOUND);
  // Stores the canonical components on the drive the path names, which need not be the current
  // one. No components means the root.
  drive(r.drive)->cwd = r.parts;
  return 0;
}

namespace {
// Puts backslashes between components but none in front: GO and SUB give GO\SUB, and the root
// gives an empty string.
std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "\\") + part;
  return out;
}
}  // namespace

// Number 0 means the current drive, 1 means A:. The text has no drive letter or leading backslash,
// and the caller's buffer must hold kMaxDirectoryChars + 1 characters.
int getcurdir(int number, char* directory) {
  const char letter = static_cast<char>(number == 0 ? 'A' + getdisk() : 'A' + number - 1);
  Drive* d = drive(letter);
  if (d == nullptr) return fail(ERROR_INVALID_DRIVE);
  const std::string text = join(d->cwd);
  std::snprintf(directory, kMaxDirectoryChars + 1, "%s", text.c_str());
  return 0;
}

char* getcwd(char* buffer, int length) {
  const char letter = static_cast<char>('A' + getdisk());
  const std::string text = std::string(1, letter) + ":\\" + join(drive(letter)->cwd);
  // The terminating zero needs room too: C:\GO has 5 characters, so length must be at least 6.
  if (buffer == nullptr || length <= static_cast<int>(text.size())) {
    fail(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

int access(const char* path, int mode) {
  Resolved r;
  if (const int error = resolve(path, PathKind::File, r)) return fail(error);
  if (!r.exists) return fail(ERROR_FILE_NOT_FOUND);
  // Bit 2 asks for write access; without it, existence is enough.
  if ((mode & 2) && read_only(r.st)) return fail(ERROR_ACCESS_DENIED);
  return 0;
}

// ---- Streams ----

struct Stream {
  static constexpr std::size_t kBufferSize = 512;
  int handle = -1;
  bool text = true;
  // One buffer serves both directions, and the mode says what it holds: when reading, the bytes
  // from position to count are still unread; when writing, the first count bytes are not yet
  // written and position stays 0.
  enum class Mode { Idle, Reading, Writing } mode = Mode::Idle;
  unsigned char buffer[kBufferSize];
  std::size_t position = 0;  // next unread byte (reading)
  std::size_t count = 0;     // bytes in the buffer
  bool eof = false;
  bool error = false;
};

namespace {

int flush_writes(Stream* s) {
  if (s->mode != Stream::Mode::Writing || s->count == 0) return 0;
  const unsigned n = static_cast<unsigned>(s->count);
  // Emptied before the write, so a failed block is dropped and fclose does not try it again.
  s->count = 0;
  // A short write from a full disk counts as an error here, although _write itself does not report
  // one.
  if (_write(s->handle, s->buffer, n) != static_cast<int>(n)) {
    s->error = true;
    return EOF;
  }
  return 0;
}

// Gives back read-ahead bytes to the handle so that its position is the stream's.
void drop_reads(Stream* s) {
  // With 512 bytes in the buffer and 100 used, the handle moves back 412.
  if (s->mode == Stream::Mode::Reading && s->count > s->position)
    lseek(s->handle, -static_cast<long>(s->count - s->position), SEEK_CUR);
  s->position = s->count = 0;
}

bool fill(Stream* s) {
  // Pending output goes out first, so the handle stands at the stream's position before the read.
  if (s->mode == Stream::Mode::Writing && flush_writes(s) != 0) return false;
  s->mode = Stream::Mode::Reading;
  if (s->position < s->count) return true;
  // False means either end of file or an error; the two flags tell them apart.
  const int n = _read(s->handle, s->buffer, Stream::kBufferSize);
  s->position = 0;
  s->count = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (n < 0) s->error = true;
  if (n == 0) s->eof = true;
  return n > 0;
}

int raw_put(Stream* s, unsigned char c) {
  // Without this the new bytes would land behind the read-ahead and not at the stream's position.
  if (s->mode == Stream::Mode::Reading) drop_reads(s);
  s->mode = Stream::Mode::Writing;
  // There is always room, because a buffer that becomes full is flushed before the call returns.
  s->buffer[s->count++] = c;
  if (s->count == Stream::kBufferSize && flush_writes(s) != 0) return EOF;
  return c;
}

}  // namespace

Stream* fopen(const char* path, const char* mode) {
  if (mode == nullptr || std::strchr("rwa", mode[0]) == nullptr) {
    fail(1);
    return nullptr;
  }
  const bool update = std::strchr(mode, '+') != nullptr;
  const bool binary = std::strchr(mode, 'b') != nullptr;
  int h;
  if (mode[0] == 'r') {
    // Reading needs an existing file, while the other two modes create a missing one.
    h = _open(path, update ? 2 : 0);
  } else if (mode[0] == 'w') {
    h = open(path, (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC);
  } else {
    h = open(path, (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND);
  }
  if (h < 0) return nullptr;
  Stream* s = new Stream;
  s->handle = h;
  s->text = !binary;
  return s;
}

int fclose(Stream* s) {
  if (s == nullptr) return EOF;
  // An error from any earlier call also makes the result EOF. The handle is closed and the stream
  // deleted in every case, so s must not be used afterwards.
  int result = flush_writes(s) != 0 || s->error ? EOF : 0;
  if (_close(s->handle) != 0) result = EOF;
  delete s;
  return result;
}

int fgetc(Stream* s) {
  // Once eof is set, reading stays at the end until fseek clears it.
  if (s->eof || !fill(s)) return EOF;
  unsigned char c = s->buffer[s->position++];
  if (!s->text) return c;
  if (c == 0x1A) {  // end of a text file
    // The marker stays unread, so ftell gives its offset and not the one after it.
    --s->position;
    s->eof = true;
    return EOF;
  }
  // The line feed may be the first byte of the next block. fill then replaces the buffer, which is
  // harmless because c is already a copy.
  if (c == '\r' && fill(s) && s->buffer[s->position] == '\n') {
    ++s->position;
    return '\n';
  }
  if (c == '\r') s->eof = false;  // a lone CR at the very end
  return c;
}

int fputc(int c, Stream* s) {
  const auto byte = static_cast<unsigned char>(c);
  // A newline becomes CR LF in a text stream, so "a\n" takes three bytes in the file.
  if (s->text && byte == '\n' && raw_put(s, '\r') == EOF) return EOF;
  return raw_put(s, byte) == EOF ? EOF : byte;
}

std::size_t fread(void* buffer, std::size_t size, std::size_t count, Stream* s) {
  if (size == 0 || count == 0) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  const std::size_t total = size * count;
  std::size_t done = 0;
  while (done < total) {
    const int c = fgetc(s);
    if (c == EOF) break;
    out[done++] = static_cast<unsigned char>(c);
  }
  // Counts whole items only: 10 bytes read with a size of 4 give 2, and the last 2 bytes are used
  // up all the same. In text streams, bytes are counted after CR LF has become one newline.
  return done / size;
}

std::size_t fwrite(const void* buffer, std::size_t size, std::size_t count, Stream* s) {
  if (size == 0 || count == 0) return 0;
  const auto* in = static_cast<const unsigned char*>(buffer);
  const std::size_t total = size * count;
  std::size_t done = 0;
  while (done < total && fputc(in[done], s) != EOF) ++done;
  return done / size;
}

char* fgets(char* buffer, int size, Stream* s) {
  if (size <= 0) return nullptr;
  int n = 0;
  while (n < size - 1) {
    const int c = fgetc(s);
    if (c == EOF) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  // A last line without a newline is still returned; null means that no character was read.
  return n == 0 ? nullptr : buffer;
}

int fputs(const char* text, Stream* s) {
  for (; *text != '\0'; ++text)
    if (fputc(static_cast<unsigned char>(*text), s) == EOF) return EOF;
  return 0;
}

int fprintf(Stream* s, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first pass only measures the text and uses up its argument list, so the second pass needs
  // one of its own.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // The count is taken before newlines are expanded: "a\n" returns 2. A formatting error leaves it
  // negative.
  int result = n;
  if (n > 0) {
    std::vector<char> text(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    if (fwrite(text.data(), 1, static_cast<std::size_t>(n), s) != static_cast<std::size_t>(n)) result = EOF;
  }
  va_end(args);
  return result;
}

long ftell(Stream* s) {
  const long position = tell(s->handle);
  if (position < 0) return -1;
  // The handle runs ahead of the reader: at 512 with 412 bytes unread, the stream is at 100. When
  // writing it lags behind by the bytes in the buffer.
  if (s->mode == Stream::Mode::Reading) return position - static_cast<long>(s->count - s->position);
  if (s->mode == Stream::Mode::Writing) return position + static_cast<long>(s->count);
  return position;
}

int fseek(Stream* s, long offset, int whence) {
  long target = offset;
  // Relative moves start from the stream's position, because the handle's own is off by what the
  // buffer holds.
  if (whence == SEEK_CUR) target += ftell(s);
  if (flush_writes(s) != 0) return -1;
  drop_reads(s);
  // From Idle with an empty buffer, the next call may either read or write.
  s->mode = Stream::Mode::Idle;
  s->eof = false;
  const long result = whence == SEEK_END ? lseek(s->handle, offset, SEEK_END) : lseek(s->handle, target, SEEK_SET);
  return result < 0 ? -1 : 0;
}

// No stream call clears the error, not even fseek, so it lasts until the stream is closed.
int ferror(Stream* s) { return s->error ? 1 : 0; }

}  // namespace dos
