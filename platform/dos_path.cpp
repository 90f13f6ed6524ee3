/*
 * Turns path text into DOS 8.3 names and matches names against patterns. fnsplit and fnmerge take
 * paths apart and join them, cutting each result to its fixed buffer. normalize_name checks and
 * shortens one path component, and host_name_to_dos accepts a host entry if that step changes
 * nothing but its case. Matching pads both sides to the 11-character FCB form, so that fcb_match
 * can compare position by position. The functions keep no state between calls.
 */
#include "platform/dos_path.h"

#include <cctype>
#include <cstring>

namespace dos {
namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Copies at most size - 1 characters and a terminating zero.
void copy_bounded(char* out, std::size_t size, std::string_view text) {
  if (out == nullptr) return;
  // Size must be at least 1, since the subtraction is unsigned. With size 9, "LONGERNAME" is cut
  // to "LONGERNA" plus the zero.
  const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
  if (n > 0) std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

void fill_fcb_part(std::string_view part, char* out, std::size_t width) {
  std::size_t i = 0;
  for (char c : part) {
    if (i >= width) break;
    // A star ends the part, and what follows it is ignored: "G*X" gives G and seven question
    // marks.
    if (c == '*') {
      while (i < width) out[i++] = '?';
      break;
    }
    out[i++] = upper(c);
  }
  while (i < width) out[i++] = ' ';
}

std::string_view trim_trailing_blanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext) {
  std::string_view p = path != nullptr ? path : "";
  int flags = 0;
  std::string_view d;
  if (p.size() >= 2 && p[1] == ':') {
    d = p.substr(0, 2);
    p.remove_prefix(2);
    flags |= DRIVE;
  }
  std::size_t slash = std::string_view::npos;
  // The last separator wins: in "games\..\go\game1" it is at index 11, so the directory takes 12
  // characters.
  for (std::size_t i = 0; i < p.size(); ++i)
    if (is_separator(p[i])) slash = i;
  std::string_view directory = slash == std::string_view::npos ? "" : p.substr(0, slash + 1);
  std::string_view file = slash == std::string_view::npos ? p : p.substr(slash + 1);
  if (!directory.empty()) flags |= DIRECTORY;
  std::string_view base = file;
  std::string_view extension;
  // Without this test the last dot would split ".." into the name "." and the extension ".".
  if (file != "." && file != "..") {
    const std::size_t dot = file.rfind('.');
    if (dot != std::string_view::npos) {
      base = file.substr(0, dot);
      extension = file.substr(dot);
    }
  }
  if (!base.empty()) flags |= FILENAME;
  if (!extension.empty()) flags |= EXTENSION;
  // The flags describe the parts before copy_bounded cuts them, so a "?" past the eighth character
  // still counts.
  if (file.find_first_of("*?") != std::string_view::npos) flags |= WILDCARDS;
  copy_bounded(drive, MAXDRIVE, d);
  copy_bounded(dir, MAXDIR, directory);
  copy_bounded(name, MAXFILE, base);
  copy_bounded(ext, MAXEXT, extension);
  return flags;
}

void fnmerge(char* path, const char* drive, const char* dir, const char* name, const char* ext) {
  std::string out;
  // The first character is enough: "C" and "C:" both give "C:".
  if (drive != nullptr && *drive != '\0') {
    out += drive[0];
    out += ':';
  }
  if (dir != nullptr && *dir != '\0') {
    out += dir;
    if (!is_separator(out.back())) out += '\\';
  }
  if (name != nullptr) out += name;
  if (ext != nullptr && *ext != '\0') {
    if (*ext != '.') out += '.';
    out += ext;
  }
  copy_bounded(path, MAXPATH, out);
}

// The range test runs first, so a zero byte does not reach strchr, which would find the
// terminator.
bool is_forbidden_char(unsigned char c) { return c < 32 || c >= 0x80 || std::strchr("\"+,/:;<=>[\\]|", c) != nullptr; }

bool is_device_name(std::string_view component) {
  std::string base = upper(component.substr(0, component.find('.')));
  // The trimmed view points into base, so it is copied to a temporary before base is overwritten.
  base = std::string(trim_trailing_blanks(base));
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  for (const char* device : kDevices)
    if (base == device) return true;
  // The length must be exactly 4, so "COM", "COM0" and "COM10" stay ordinary names.
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
         base[3] <= '9';
}

NameResult normalize_name(std::string_view component, std::string& out, bool allow_wildcards) {
  // Every Invalid return comes before out is filled, so out is empty then; for Device it holds the
  // name. The component must not view out's own text, which is cleared here.
  out.clear();
  if (component.empty() || component == "." || component == "..") return NameResult::Invalid;
  for (char c : component) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '*' || c == '?') {
      if (!allow_wildcards) return NameResult::Invalid;
    } else if (c != '.' && is_forbidden_char(u)) {
      return NameResult::Invalid;
    }
  }
  const std::size_t dot = component.find('.');
  std::string_view base = component.substr(0, dot);
  std::string_view extension;
  if (dot != std::string_view::npos) {
    extension = component.substr(dot + 1);
    if (extension.find('.') != std::string_view::npos) return NameResult::Invalid;
  }
  // Cutting comes before trimming: "AB", six blanks and "CD" is cut to "AB" with its blanks and
  // then becomes "AB".
  base = trim_trailing_blanks(base.substr(0, 8));
  extension = trim_trailing_blanks(extension.substr(0, 3));
  if (base.empty()) return NameResult::Invalid;
  // A blank that is not trailing: a name the layer could not find again, as host names
  // with blanks stay hidden. Patterns keep theirs, for volume labels.
  if (!allow_wildcards && (base.find(' ') != std::string_view::npos || extension.find(' ') != std::string_view::npos))
    return NameResult::Invalid;
  out = upper(base);
  if (!extension.empty()) out += "." + upper(extension);
  // Tested on the shortened form, so "CON" followed by blanks and text past the eighth character
  // is a device too.
  if (is_device_name(out)) return NameResult::Device;
  return NameResult::Ok;
}

bool host_name_to_dos(std::string_view host, std::string& dos_name) {
  if (normalize_name(host, dos_name, false) != NameResult::Ok) return false;
  // A name that had to be shortened differs here: "LONGERNAME.TXT" became "LONGERNA.TXT" and stays
  // hidden. "GO." is hidden as well, because its dot was dropped.
  return dos_name == upper(host);
}

FcbName to_fcb(std::string_view name) {
  FcbName fcb;
  if (name == "." || name == "..") {
    fcb.fill(' ');
    std::memcpy(fcb.data(), name.data(), name.size());
    return fcb;
  }
  const std::size_t dot = name.find('.');
  fill_fcb_part(name.substr(0, dot), fcb.data(), 8);
  fill_fcb_part(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1), fcb.data() + 8, 3);
  return fcb;
}

bool fcb_match(const FcbName& pattern, const FcbName& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  return fcb_match(to_fcb(pattern), to_fcb(name));
}

FcbName label_to_fcb(std::string_view label) {
  FcbName fcb;
  fcb.fill(' ');
  // A dot has no special meaning in a label, and characters past the eleventh are dropped.
  for (std::size_t i = 0; i < label.size() && i < fcb.size(); ++i) fcb[i] = upper(label[i]);
  return fcb;
}

std::string label_to_find_name(std::string_view label) {
  const FcbName fcb = label_to_fcb(label);
  std::string base(trim_trailing_blanks(std::string_view(fcb.data(), 8)));
  const std::string_view extension = trim_trailing_blanks(std::string_view(fcb.data() + 8, 3));
  if (!extension.empty()) base += "." + std::string(extension);
  return base;
}

}  // namespace dos
