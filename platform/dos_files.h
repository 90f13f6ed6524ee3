// DOS files: handles (open/create/read/write/close), buffered streams in text and
// binary mode, file dates and times, deleting and renaming, directories.
// Failures return -1 (or null) and leave the DOS error code in dos::doserrno.
#pragma once
#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace dos {

// File attributes.
constexpr int FA_NORMAL = 0x00;
constexpr int FA_RDONLY = 0x01;
constexpr int FA_HIDDEN = 0x02;
constexpr int FA_SYSTEM = 0x04;
constexpr int FA_LABEL = 0x08;
constexpr int FA_DIREC = 0x10;
constexpr int FA_ARCH = 0x20;

// Flags of open(): the host's O_RDONLY, O_WRONLY, O_RDWR, O_CREAT, O_TRUNC, O_EXCL and
// O_APPEND (handles are binary). Seeks take SEEK_SET, SEEK_CUR and SEEK_END; streams
// answer EOF, as the C library's do.

// DOS handle calls: _open with access 0 read, 1 write, 2 both; _creat makes or
// truncates a file with the given attributes. Handles are binary.
int _open(const char* path, int access);
int _creat(const char* path, int attrib);
int open(const char* path, int flags);
int _read(int handle, void* buffer, unsigned count);
int _write(int handle, const void* buffer, unsigned count);
int _close(int handle);
long lseek(int handle, long offset, int whence);
long tell(int handle);
long filelength(int handle);

// A file date and time as DOS keeps it (two-second resolution, years from 1980).
struct ftime {
  unsigned ft_tsec : 5;
  unsigned ft_min : 6;
  unsigned ft_hour : 5;
  unsigned ft_day : 5;
  unsigned ft_month : 4;
  unsigned ft_year : 7;
};
int getftime(int handle, ftime* out);
int setftime(int handle, const ftime* in);
// Packed forms: time = hour << 11 | minute << 5 | second / 2,
// date = (year - 1980) << 9 | month << 5 | day.
void pack_time(long long unix_seconds, uint16_t& date, uint16_t& time);
long long unpack_time(uint16_t date, uint16_t time);

int unlink(const char* path);
// Whether _creat(path) would be refused before it starts (a bad name, a device, a
// directory, a read-only file, a write-protected drive): 0, or -1 with the doserrno
// _creat would leave. Nothing is created.
int can_create(const char* path);
// Puts the file `from` in the place of `to` in one step, on the same drive: `to` is
// new, or a file that _creat would truncate, and is replaced. What _creat would
// refuse fails the same way and changes nothing. A host entry DOS cannot see (a
// symbolic link) is replaced itself, never followed.
int replace(const char* from, const char* to);
int mkdir(const char* path);
// Sets the current directory of the path's drive (the current drive stays).
int chdir(const char* path);
// Current directory of a drive (0 current, 1 A:) without drive and leading backslash.
int getcurdir(int drive, char* directory);
// "C:\GO": the current drive and its directory; null when it does not fit.
char* getcwd(char* buffer, int length);
// mode 0: exists; 2: exists and may be written (mode bits, as DOS's read-only bit).
int access(const char* path, int mode);

// Buffered streams.
struct Stream;
Stream* fopen(const char* path, const char* mode);
int fclose(Stream* stream);
std::size_t fread(void* buffer, std::size_t size, std::size_t count, Stream* stream);
std::size_t fwrite(const void* buffer, std::size_t size, std::size_t count, Stream* stream);
int fgetc(Stream* stream);
int fputc(int c, Stream* stream);
char* fgets(char* buffer, int size, Stream* stream);
int fputs(const char* text, Stream* stream);
int fprintf(Stream* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int fseek(Stream* stream, long offset, int whence);
long ftell(Stream* stream);
int ferror(Stream* stream);

}  // namespace dos
