// Builds the menu file of kestovan from its source.
//
//   make_menus OUTPUT SOURCE
//
// The source holds one section per language, in the order they are chained:
//   language English
//   menu "File"
//     item 2 "Save game..."
//     separator 4 "--"
//     item 28 "Sound on" checked
// Each section starts with the file offset of the next one (the last with the file
// length), followed by 24-byte records: a menu header (title, number of menus,
// number of items) and that menu's items (text, flags, command id).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/kestovan_data/source_text.h"

using namespace kestovan_data;

namespace {

constexpr size_t kRecordSize = 24;
constexpr size_t kTextMax = 20;
constexpr size_t kMenusMax = 6;
constexpr size_t kItemsMax = 13;
constexpr uint8_t kSeparator = 1, kDisabled = 2, kChecked = 4;

struct Item {
  std::string text;
  uint8_t flags = 0;
  uint16_t id = 0;
};

struct Menu {
  std::string title;
  std::vector<Item> items;
};

struct Section {
  std::string language;
  std::vector<Menu> menus;
};

std::string record(const std::string& text, uint8_t b21, uint8_t b22, uint8_t b23) {
  std::string r = text;
  r.resize(kRecordSize - 3, '\0');
  r += static_cast<char>(b21);
  r += static_cast<char>(b22);
  r += static_cast<char>(b23);
  return r;
}

// Parses one source line into the sections; returns an error or "".
std::string parse_line(const std::string& line, std::vector<Section>& sections) {
  size_t pos = 0;
  const std::string keyword = next_word(line, pos);
  if (keyword == "language") {
    Section s;
    s.language = next_word(line, pos);
    if (s.language.empty()) return "a language name is expected";
    sections.push_back(s);
    return "";
  }
  if (sections.empty()) return "the source must start with a language line";
  Section& section = sections.back();
  std::string text, error;
  if (keyword == "menu") {
    if (!parse_quoted(line, pos, text, error)) return error;
    if (text.size() > kTextMax) return "a menu title has at most 20 characters";
    if (section.menus.size() == kMenusMax) return "a section has at most 6 menus";
    section.menus.push_back({text, {}});
  } else if (keyword == "item" || keyword == "separator") {
    if (section.menus.empty()) return "an item must follow a menu line";
    long id = 0;
    if (!parse_number(next_word(line, pos), 1, 255, id)) return "a command id from 1 to 255 is expected";
    if (!parse_quoted(line, pos, text, error)) return error;
    if (text.size() > kTextMax) return "an item text has at most 20 characters";
    Item item{text, static_cast<uint8_t>(keyword == "separator" ? kSeparator : 0), static_cast<uint16_t>(id)};
    for (std::string mark = next_word(line, pos); !mark.empty(); mark = next_word(line, pos)) {
      if (mark == "checked") {
        item.flags |= kChecked;
      } else if (mark == "disabled") {
        item.flags |= kDisabled;
      } else {
        return "unknown mark \"" + mark + "\" (checked, disabled)";
      }
    }
    std::vector<Item>& items = section.menus.back().items;
    if (items.size() == kItemsMax) return "a menu has at most 13 items";
    items.push_back(item);
  } else {
    return "language, menu, item or separator is expected";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_menus OUTPUT SOURCE\n");
    return 2;
  }
  std::string contents;
  if (!read_whole_file(argv[2], contents)) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[2]);
    return 1;
  }
  std::vector<Section> sections;
  for (const SourceLine& line : read_source_lines(contents)) {
    const std::string error = parse_line(line.text, sections);
    if (!error.empty()) {
      std::fprintf(stderr, "%s:%d: %s\n", argv[2], line.number, error.c_str());
      return 1;
    }
  }
  std::string file;
  for (const Section& section : sections) {
    if (section.menus.empty()) {
      std::fprintf(stderr, "%s: section %s has no menu\n", argv[2], section.language.c_str());
      return 1;
    }
    std::string body;
    for (const Menu& menu : section.menus) {
      body +=
          record(menu.title, static_cast<uint8_t>(section.menus.size()), static_cast<uint8_t>(menu.items.size()), 0);
      for (const Item& item : menu.items)
        body += record(item.text, item.flags, static_cast<uint8_t>(item.id & 0xFF), static_cast<uint8_t>(item.id >> 8));
    }
    const size_t next = file.size() + 2 + body.size();
    if (next > 0x7FFF) {  // the program reads the link as a signed 16-bit value
      std::fprintf(stderr, "%s: the menu file would pass 32 KiB\n", argv[2]);
      return 1;
    }
    put_u16(file, static_cast<uint16_t>(next));
    file += body;
  }
  if (!write_whole_file(argv[1], file)) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
