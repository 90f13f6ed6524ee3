// DOS file names: the 8.3 rules, device names, FCB-style wildcard matching and the
// run time's path splitting and joining.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace dos {

// Buffer sizes of the run time's path routines, terminating zero included.
constexpr int MAXPATH = 80;
constexpr int MAXDRIVE = 3;
constexpr int MAXDIR = 66;
constexpr int MAXFILE = 9;
constexpr int MAXEXT = 5;

// Flags returned by fnsplit: which parts the path holds.
constexpr int WILDCARDS = 0x01;
constexpr int EXTENSION = 0x02;
constexpr int FILENAME = 0x04;
constexpr int DIRECTORY = 0x08;
constexpr int DRIVE = 0x10;

// DOS limits on a canonical path: its directory part and the whole (drive included).
constexpr std::size_t kMaxDirectoryChars = 64;
constexpr std::size_t kMaxPathChars = MAXPATH - 1;

// Splits path into drive ("A:"), directory (with its trailing backslash), name (at
// most 8 characters) and extension (the dot and at most 3 characters). Any output
// may be null. Returns the flags of the parts found.
int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext);
// Joins the parts again (a backslash after the directory and a dot before the
// extension when they lack one); the result is cut at MAXPATH - 1 characters.
void fnmerge(char* path, const char* drive, const char* dir, const char* name, const char* ext);

// A byte the layer refuses in a file name: below 32, one DOS forbids (the double
// quote and +,/:;<=>[\]|), or above 127 (host names are UTF-8). Wildcards apart.
bool is_forbidden_char(unsigned char c);
// CON, PRN, AUX, NUL, CLOCK$, COMn and LPTn, with or without an extension, any case.
bool is_device_name(std::string_view component);

enum class NameResult { Ok, Invalid, Device };
// One path component in its DOS form: upper case, name cut to 8 and extension to 3
// characters, trailing blanks of both removed. Wildcards, and blanks inside the name
// or the extension, only when allowed (a pattern).
NameResult normalize_name(std::string_view component, std::string& out, bool allow_wildcards);
// A host directory entry is visible to DOS only when its name already is a valid
// upper- or lower-case 8.3 name (so without blanks, as every name the layer creates);
// dos_name receives the upper-case form.
bool host_name_to_dos(std::string_view host, std::string& dos_name);

// The 11-character FCB form of a name or pattern: name padded with blanks to 8, then
// the extension padded to 3; "*" fills the rest of its part with "?".
using FcbName = std::array<char, 11>;
FcbName to_fcb(std::string_view name);
// A "?" in the pattern matches any character, blank included; others match exactly.
bool fcb_match(const FcbName& pattern, const FcbName& name);
bool wildcard_match(std::string_view pattern, std::string_view name);
// An 11-character volume label in FCB form (blanks kept) and as find returns it.
FcbName label_to_fcb(std::string_view label);
std::string label_to_find_name(std::string_view label);

}  // namespace dos
