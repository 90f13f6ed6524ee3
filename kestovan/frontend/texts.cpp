// Texts of the strings file, the language prompt, the key push-back stack and small
// string helpers.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kestovan/frontend/data_files.h"
#include "kestovan/frontend/kestovan.h"
#include "kestovan/frontend/texts.h"
#include "platform/console.h"
#include "platform/dos_drives.h"
#include "platform/dos_path.h"
#include "platform/farheap.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"

namespace kestovan {

namespace {

// The program whose texts the exit routine frees; none once it is gone.
Kestovan* texts_owner = nullptr;

bool read_u16(dos::Stream* f, std::uint16_t* value) {
  unsigned char b[2];
  if (dos::fread(b, 1, 2, f) != 2) return false;
  *value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  return true;
}

}  // namespace

void Kestovan::choose_language() {
  for (int i = 0; i < 25; ++i) console::write("\n", 1);
  console::write(
      " F1 : English\n\n F2 : Fran\x87"
      "ais\n\n F3 : Deutsch\n");
  for (;;) {
    int k = dos::getch();
    if (k != 0) continue;
    int scan = dos::getch();
    if (scan == 0x3B) {
      text_table.ui_language = 0;
      return;
    }
    if (scan == 0x3C) {
      text_table.ui_language = 1;
      return;
    }
    if (scan == 0x3D) {
      text_table.ui_language = 2;
      return;
    }
  }
}

std::uint8_t Kestovan::load_texts() {
  choose_language();
  dos::Stream* f = dos::fopen("KESTOVAN.STR", "rb");
  if (f == nullptr) return 0;
  long file_length = data_file_length(f);
  std::uint16_t start = 0;
  std::uint16_t next = 0;
  bool ok = read_u16(f, &next);
  for (int lang = 0; ok && lang < text_table.ui_language; ++lang) {
    // Every link must point forward and inside the file, or the chain is broken.
    if (next <= start || next >= file_length) {
      ok = false;
      break;
    }
    start = next;
    ok = dos::fseek(f, start, SEEK_SET) == 0 && read_u16(f, &next);
  }
  unsigned char count = 0;
  ok = ok && next > start && next <= file_length && dos::fread(&count, 1, 1, f) == 1;
  // The block holds its link, its count, 2N offsets and at least N zero bytes.
  long length = static_cast<long>(next) - start;
  if (ok && length < 3 + 3L * count) ok = false;
  if (!ok) {
    dos::fclose(f);
    return 0;
  }
  // The block's length less 2N counts the link and count bytes too: the three bytes
  // after the block that are read with it are harmless, so that size is kept.
  unsigned long area_size = static_cast<unsigned long>(length - 2L * count);
  auto* offsets = static_cast<std::uint16_t*>(farmalloc(2UL * (count ? count : 1)));
  auto* area = static_cast<char*>(farmalloc(area_size + 1));
  if (offsets == nullptr || area == nullptr) {
    farfree(offsets);
    farfree(area);
    dos::fclose(f);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    if (!read_u16(f, &offsets[i])) offsets[i] = 0;
  }
  std::memset(area, 0, area_size + 1);
  std::size_t got = dos::fread(area, 1, area_size, f);
  (void)got;  // the last block ends with the file: a shorter read is expected
  dos::fclose(f);
  // A text whose offset lies outside the block reads as the empty text.
  std::uint32_t texts_size = static_cast<std::uint32_t>(length - 3 - 2L * count);
  for (int i = 0; i < count; ++i) {
    if (offsets[i] >= texts_size) offsets[i] = static_cast<std::uint16_t>(texts_size);
  }
  area[texts_size < area_size ? texts_size : area_size] = '\0';
  // A text used as a format with conversions other than its call's arguments would
  // read arguments that were never passed.
  for (const FormattedText& t : FORMATTED_TEXTS) {
    if (t.number < count && !holds_exactly_conversions(area + offsets[t.number], t.conversions)) {
      farfree(offsets);
      farfree(area);
      return 0;
    }
  }
  text_table.text_offsets = offsets;
  text_table.text_area = area;
  text_table.text_count = count;
  text_table.area_size = static_cast<std::uint32_t>(area_size);
  texts_owner = this;
  platform::register_exit_routine([] {
    if (texts_owner != nullptr) texts_owner->free_texts();
  });
  return 1;
}

bool holds_exactly_conversions(const char* text, const char* conversions) {
  const char* expected = conversions;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c != '%') continue;
    ++c;
    if (*c == '%') continue;
    if (*c == '\0' || *expected == '\0' || *c != *expected) return false;
    ++expected;
  }
  return *expected == '\0';
}

const char* Kestovan::get_text(std::int16_t n) const {
  if (text_table.text_area == nullptr || n < 0 || n >= text_table.text_count) return "";
  return text_table.text_area + text_table.text_offsets[n];
}

void Kestovan::forget_texts_owner() {
  if (texts_owner == this) texts_owner = nullptr;
}

void Kestovan::free_texts() {
  farfree(text_table.text_area);
  farfree(text_table.text_offsets);
  text_table.text_area = nullptr;
  text_table.text_offsets = nullptr;
  text_table.text_count = 0;
}

void squeeze_blanks(char* s) {
  char* out = s;
  bool blank = false;
  for (char* in = s; *in != '\0'; ++in) {
    if (*in == ' ') {
      if (!blank) *out++ = ' ';
      blank = true;
    } else {
      *out++ = *in;
      blank = false;
    }
  }
  if (out > s && out[-1] == ' ') --out;
  *out = '\0';
}

const char* Kestovan::repeat_char(char ch, std::uint8_t n) {
  if (n > 79) n = 79;
  std::memset(key_pushback.repeat_buffer, ch, n);
  key_pushback.repeat_buffer[n] = '\0';
  return key_pushback.repeat_buffer;
}

void normalize_path(char* path) {
  char upper[dos::MAXPATH];
  std::snprintf(upper, sizeof upper, "%s", path);
  for (char* c = upper; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  char drive[dos::MAXDRIVE] = {}, dir[dos::MAXDIR] = {}, name[dos::MAXFILE] = {}, ext[dos::MAXEXT] = {};
  dos::fnsplit(upper, drive, dir, name, ext);
  if (drive[0] == '\0') {
    drive[0] = static_cast<char>('A' + dos::getdisk());
    drive[1] = ':';
    drive[2] = '\0';
  }
  std::string d = dir;
  if (d.empty() || d[0] != '\\') {
    char current[dos::MAXDIR] = {};
    dos::getcurdir(drive[0] - 'A' + 1, current);
    std::string prefix = "\\";
    if (current[0] != '\0') prefix += std::string(current) + "\\";
    d = prefix + d;
  }
  // "..\" takes the directory before it with it; at the root there is none to take.
  for (std::size_t at = d.find("..\\"); at != std::string::npos; at = d.find("..\\")) {
    d.erase(at, 3);
    if (at >= 2) {
      std::size_t before = d.rfind('\\', at - 2);
      std::size_t from = before == std::string::npos ? 0 : before + 1;
      d.erase(from, at - from);
    }
  }
  for (std::size_t at = d.find("\\.\\"); at != std::string::npos; at = d.find("\\.\\")) d.erase(at + 1, 2);
  for (std::size_t at = d.find("\\\\"); at != std::string::npos; at = d.find("\\\\")) d.erase(at, 1);
  std::string joined = std::string(drive) + d + name + ext;
  std::snprintf(path, dos::MAXPATH, "%s", joined.c_str());
}

void Kestovan::push_key(std::uint8_t key) {
  // The stack holds 19 keys; a key pushed onto a full stack is dropped.
  if (key_pushback.pushed_key_count >= KEY_STACK_SLOTS) return;
  ++key_pushback.pushed_key_count;
  key_pushback.pushed_keys[key_pushback.pushed_key_count] = key;
}

std::uint8_t Kestovan::get_key() {
  if (key_pushback.pushed_key_count > 0) {
    std::uint8_t k = key_pushback.pushed_keys[key_pushback.pushed_key_count];
    --key_pushback.pushed_key_count;
    return k;
  }
  return static_cast<std::uint8_t>(dos::getch());
}

std::uint8_t Kestovan::is_key_waiting() {
  if (key_pushback.pushed_key_count > 0) return 1;
  return dos::kbhit() ? 1 : 0;
}

void Kestovan::drop_waiting_keys() {
  while (is_key_waiting()) get_key();
}

}  // namespace kestovan
