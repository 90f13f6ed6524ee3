// install: copies the package from its two floppy disks into MORVA5 on a hard disk.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/runtime.h"

namespace {

constexpr unsigned COPY_CHUNK_SIZE = 50000;
constexpr int EXIT_INSTALL_FAILED = 10;
constexpr int DOS_ERROR_ACCESS_DENIED = 5;
constexpr int ATTR_VOLUME_LABEL = 0x08;
constexpr int ATTR_DIRECTORY = 0x10;
// A volume label is 11 characters, which a search pattern splits as 8.3, hence the dot inside the
// word. wait_for_install_disk replaces index 0 with the drive and index 14 with the disk digit, as
// in "A:\MRV5 DIS.K 2".
constexpr char install_disk_pattern[16] = "x:\\MRV5 DIS.K z";
constexpr int kPathChars = 100;
constexpr int kRelativeChars = 200;
constexpr int kDriveAnswerChars = 80;

// One row of the package: a directory copied whole, then a launcher batch file.
struct TitleRow {
  char disk;
  const char* directory;  // null: the batch file alone
  const char* batch_file;
};

// Rows of one disk stand together, since run_installation checks for a disk whenever the digit
// changes from one row to the next.
constexpr TitleRow kTitles[] = {
    {'1', "REVERSI", "REVERSI.BAT"}, {'1', "MILL", "MILL.BAT"},         {'1', "HALMA", "HALMA.BAT"},
    {'2', "GO", "GO.BAT"},           {'2', "DRAUGHTS", "DRAUGHTS.BAT"}, {'2', nullptr, "MANCALA.BAT"},
};

struct InstallerState {
  char source_drive = 0;
  char target_drive = 'C';
  char target_dir[10] = "x:\\MORVA5";
  char copy_buffer[COPY_CHUNK_SIZE] = {};
};

// Static storage keeps the 50000-byte buffer off the stack.
InstallerState& installer() {
  static InstallerState state;
  return state;
}

[[noreturn]] __attribute__((format(printf, 1, 2))) void abort_installation(const char* format, ...) {
  console::print("Error: ");
  char message[2 * kRelativeChars];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  // Written as it is, not as a format, so a percent sign in a file name does no harm.
  console::write(message, std::strlen(message));
  console::print("\nInstallation aborted\n");
  platform::exit_process(EXIT_INSTALL_FAILED);
}

// Paths fit their buffers within the DOS limits; one that would not ends the run.
__attribute__((format(printf, 3, 4))) void format_path(char* out, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(out, size, format, args);
  va_end(args);
  // vsnprintf returns the length it needed without the terminator, so n equal to size is already
  // cut short: a buffer of 100 takes 99 characters. The message shows the part that fitted.
  if (n < 0 || static_cast<std::size_t>(n) >= size) abort_installation("Path too long: %s", out);
}

// One key without echo; Ctrl-C ends the program inside the console.
void wait_for_key() {
  if (console::read_key() == console::kEndOfInput) abort_installation("End of input");
}

int make_directory(const char* path) {
  // DOS answers "access denied" for a directory that already exists, so installing over an earlier
  // copy goes on.
  if (dos::mkdir(path) == 0 || dos::doserrno == DOS_ERROR_ACCESS_DENIED) return 0;
  return 1;
}

void delete_file(const char* path) { dos::unlink(path); }

void wait_for_install_disk(char disk) {
  char pattern[sizeof install_disk_pattern];
  std::memcpy(pattern, install_disk_pattern, sizeof pattern);
  pattern[0] = installer().source_drive;
  pattern[14] = disk;
  dos::ffblk block;
  // The disk is known by its volume label; when the right one is already in the drive, no prompt
  // appears. A wrong disk brings the prompt back after each key.
  while (dos::findfirst(pattern, &block, ATTR_VOLUME_LABEL) != 0) {
    console::print("\nInsert Disk %c in drive %c: and press any key\n", disk, installer().source_drive);
    wait_for_key();
  }
  console::print("\n");
}

void copy_file_to_target(const char* relative) {
  InstallerState& s = installer();
  char source[kPathChars];
  char target[kPathChars];
  format_path(source, sizeof source, "%c:\\%s", s.source_drive, relative);
  format_path(target, sizeof target, "%s\\%s", s.target_dir, relative);
  console::print("Copying %s to %s\n", source, target);
  const int in = dos::_open(source, 0);
  if (in < 0) abort_installation("Cannot find file %s", source);
  const int out = dos::_creat(target, dos::FA_NORMAL);
  if (out < 0) {
    dos::_close(in);
    abort_installation("Cannot create file %s", target);
  }
  for (;;) {
    const int n = dos::_read(in, s.copy_buffer, COPY_CHUNK_SIZE);
    if (n < 0) {
      // abort_installation does not return, so the handles are closed and the partial target
      // deleted before it is called.
      dos::_close(in);
      dos::_close(out);
      delete_file(target);
      abort_installation("Read error on file %s", source);
    }
    if (n == 0) break;
    const int written = dos::_write(out, s.copy_buffer, static_cast<unsigned>(n));
    // A full disk shows as a short count, not as an error: 50000 bytes asked and 12288 written
    // ends in the disk full message.
    if (written < 0 || written < n) {
      dos::_close(in);
      dos::_close(out);
      delete_file(target);
      if (written < 0) abort_installation("Write error on file %s", target);
      abort_installation("Disk full on file %s", target);
    }
  }
  dos::ftime stamp;
  // Set after the last write, which would otherwise put the current time back. A stamp that cannot
  // be read is no reason to stop.
  if (dos::getftime(in, &stamp) == 0) dos::setftime(out, &stamp);
  dos::_close(in);
  // Closing can still fail to put data on the disk, so a file counts as copied only after this
  // succeeds.
  if (dos::_close(out) != 0) {
    delete_file(target);
    abort_installation("Write error on file %s (disk full?)", target);
  }
}

// The relative path serves both sides: "GO" is read from A:\GO and written to C:\MORVA5\GO.
// Subdirectories recurse with a longer relative path, and the target directory is made before
// anything is copied into it.
void copy_directory_tree(const char* relative) {
  InstallerState& s = installer();
  char pattern[kPathChars];
  char source[kPathChars];
  char target[kPathChars];
  format_path(pattern, sizeof pattern, "%c:\\%s\\*.*", s.source_drive, relative);
  format_path(source, sizeof source, "%c:\\%s", s.source_drive, relative);
  format_path(target, sizeof target, "%s\\%s", s.target_dir, relative);
  if (make_directory(target) != 0) abort_installation("Cannot create %s", target);

  dos::ffblk block;  // each level keeps its own search
  int result = dos::findfirst(pattern, &block, ATTR_DIRECTORY);
  if (result != 0 && (dos::doserrno == dos::ERROR_FILE_NOT_FOUND || dos::doserrno == dos::ERROR_PATH_NOT_FOUND))
    abort_installation("Cannot find directory %s", source);
  while (result == 0) {
    char entry[kRelativeChars];
    format_path(entry, sizeof entry, "%s\\%s", relative, block.ff_name);
    if (block.ff_attrib & ATTR_DIRECTORY) {
      // Skips "." and "..", which would lead the recursion back into this directory or its parent.
      if (block.ff_name[0] != '.') copy_directory_tree(entry);
    } else if (!(block.ff_attrib & ATTR_VOLUME_LABEL)) {
      copy_file_to_target(entry);
    }
    result = dos::findnext(&block);
  }
  // The loop ends on any failed search, and only "no more files" means the directory was read to
  // its end. The code tested is that of the last search call.
  if (dos::doserrno != dos::ERROR_NO_MORE_FILES) abort_installation("Read error on directory %s", source);
}

void run_installation() {
  InstallerState& s = installer();
  wait_for_install_disk('1');
  // The copying functions build their targets from target_dir, so its placeholder letter must be
  // replaced before they run.
  s.target_dir[0] = s.target_drive;
  if (make_directory(s.target_dir) != 0) abort_installation("Cannot create directory %s", s.target_dir);
  char disk = '1';
  for (const TitleRow& row : kTitles) {
    if (row.disk != disk) {
      disk = row.disk;
      wait_for_install_disk(disk);
    }
    if (row.directory != nullptr) copy_directory_tree(row.directory);
    copy_file_to_target(row.batch_file);
  }
  console::print("Installation completed OK\n\n");
  dos::chdir(s.target_dir);
}

}  // namespace

int main(int argc, char** argv) {
  InstallerState& s = installer();
  console::print("\n\n\n\nMorvantis 5\n===========\n\n%s\" Hard Disk Installer 1.01\n\n", "3.5");

  const std::string self = argc > 0 ? dos::program_path(argv[0]) : std::string();
  if (self.size() >= 3 && self[1] == ':' && self[2] == '\\')
    s.source_drive = static_cast<char>(self[0] & ~0x20);
  else
    s.source_drive = static_cast<char>('A' + dos::getdisk());
  // Only a floppy drive is accepted as the source. The answer borrows copy_buffer, which is free
  // until copying starts, and just its first character counts, so "b:" selects B.
  while (s.source_drive != 'A' && s.source_drive != 'B') {
    console::print("Drive to install FROM: ");
    if (console::read_line(s.copy_buffer, kDriveAnswerChars) == console::kEndOfInput)
      abort_installation("End of input");
    for (char* c = s.copy_buffer; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (s.copy_buffer[0] == 'A' || s.copy_buffer[0] == 'B') s.source_drive = s.copy_buffer[0];
  }

  s.target_drive = 'C';
  if (argc > 1) {
    // Just the first letter counts, so "d:" selects D. Anything outside C to Z, an empty argument
    // included, leaves drive C.
    const char letter = static_cast<char>(argv[1][0] & ~0x20);
    if (letter >= 'C' && letter <= 'Z') s.target_drive = letter;
  }

  console::print("\nInstalling %c: -> %c:\\MORVA5\n\nPress any key to continue, Ctrl-C to abort\n", s.source_drive,
                 s.target_drive);
  wait_for_key();
  run_installation();
  return 0;
}
