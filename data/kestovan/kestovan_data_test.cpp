// Checks the built data files of kestovan (strings, menus, pictures) against what
// the program's readers and screens need, with readers of their own; the title screen
// and the About box are laid out by the program's own code.
#include <gtest/gtest.h>

#include "platform/dos_drives.h"
#include "platform/graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kestovan/frontend/command_ids.h"
#include "kestovan/frontend/text_ids.h"
#include "kestovan/frontend/title_screen.h"
#include "platform/cp437.h"

namespace {

std::string read_run_file(const char* name) {
  std::ifstream in(std::string(KESTOVAN_RUN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

unsigned u16(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8;
}

const char* const kLanguages[] = {"English", "French", "German"};

// ---------------------------------------------------------------- strings file

constexpr int kTextsUsed = 86;   // texts 0..85
constexpr size_t kPrefix = 3;    // hidden leading characters of a message text
constexpr size_t kBodyMax = 79;  // characters after them
constexpr size_t kLineMax = 59;
constexpr size_t kLinesMax = 3;
constexpr size_t kLabelMax = 19;
constexpr size_t kButtonsMax = 5;
// The longest path the callers show in a message box: longer paths are shortened to
// "..." followed by their last 25 characters.
constexpr size_t kShownPathMax = 28;

// Worst-case values put in for the placeholders before a text is checked: a margin
// of up to 361 points, player names of 11 characters, the picture file name.
const char* const kMargin = "361";
const char* const kName = "WWWWWWWWWWW";
const char* const kPictureName = "KESTOVAN.IC2";

struct StringsBlock {
  std::vector<std::string> texts;
};

struct StringsRead {
  std::vector<StringsBlock> blocks;
  std::string error;  // the first fault found, or ""
};

// Follows the chain of blocks the way the program does; stops at anything it
// would read wrongly.
StringsRead read_strings(const std::string& file) {
  StringsRead read;
  size_t start = 0;
  while (start < file.size() && read.error.empty()) {
    if (start + 3 > file.size()) {
      read.error = "block at " + std::to_string(start) + " is cut short";
      break;
    }
    const size_t next = u16(file, start);
    const size_t count = static_cast<uint8_t>(file[start + 2]);
    const size_t base = start + 3 + 2 * count;
    if (next <= start || next > file.size() || base > next) {
      read.error = "block at " + std::to_string(start) + " links to " + std::to_string(next);
      break;
    }
    StringsBlock block;
    for (size_t i = 0; i < count; ++i) {
      const size_t at = base + u16(file, start + 3 + 2 * i);
      const size_t end = at < next ? file.find('\0', at) : std::string::npos;
      if (end == std::string::npos || end >= next) {
        read.error = "text " + std::to_string(i) + " of block at " + std::to_string(start) + " runs out of its block";
        break;
      }
      block.texts.push_back(file.substr(at, end - at));
    }
    read.blocks.push_back(block);
    start = next;
  }
  return read;
}

// A message text as the message box parses it.
struct MessageBox {
  std::vector<std::string> lines;
  std::vector<std::string> labels;  // with their "!"
  std::string error;

  int default_button() const {
    for (size_t i = 0; i < labels.size(); ++i)
      if (!labels[i].empty() && labels[i][0] == '!') return static_cast<int>(i);
    return -1;
  }
};

MessageBox parse_message(const std::string& text) {
  MessageBox box;
  if (text.size() < kPrefix || text.compare(0, kPrefix, "   ") != 0 ||
      (text.size() > kPrefix && text[kPrefix] == ' ')) {
    box.error = "the three hidden blanks are missing";
    return box;
  }
  const std::string body = text.substr(kPrefix);
  if (body.size() > kBodyMax) box.error = "more than 79 characters after the hidden ones";
  size_t i = 0;
  std::string line;
  for (; i < body.size() && body[i] != '['; ++i) {
    if (body[i] == ']') box.error = "\"]\" outside a button";
    if (body[i] == '|') {
      box.lines.push_back(line);
      line.clear();
    } else {
      line += body[i];
    }
  }
  box.lines.push_back(line);
  while (i < body.size()) {
    if (body[i] != '[') {
      box.error = "text after the buttons";
      return box;
    }
    const size_t close = body.find(']', i);
    if (close == std::string::npos) {
      box.error = "a button without \"]\"";
      return box;
    }
    box.labels.push_back(body.substr(i + 1, close - i - 1));
    i = close + 1;
  }
  return box;
}

// Everything the message box limits and the callers' answers demand of one box.
void check_box(const std::string& text, size_t buttons, int destructive, const std::string& where) {
  SCOPED_TRACE(where + ": \"" + text + "\"");
  const MessageBox box = parse_message(text);
  ASSERT_EQ(box.error, "");
  EXPECT_LE(box.lines.size(), kLinesMax);
  size_t widest = 0;
  for (const std::string& line : box.lines) {
    EXPECT_FALSE(line.empty()) << "an empty line";
    EXPECT_LE(line.size(), kLineMax);
    widest = std::max(widest, line.size());
  }
  EXPECT_EQ(box.labels.size(), buttons);
  EXPECT_LE(box.labels.size(), kButtonsMax);
  size_t label_sum = 0, marks = 0;
  for (const std::string& label : box.labels) {
    const bool mark = !label.empty() && label[0] == '!';
    marks += mark;
    EXPECT_GE(label.size(), mark ? 2u : 1u);
    EXPECT_LE(label.size(), kLabelMax);
    EXPECT_EQ(label.find('!', 1), std::string::npos) << label;
    label_sum += label.size();
  }
  // The buttons' row must fit the box as the lines do.
  if (!box.labels.empty()) {
    EXPECT_LE(label_sum + 5 * (box.labels.size() - 1) - 1, kLineMax);
  }
  if (box.labels.size() > 1) {
    EXPECT_EQ(marks, 1u) << "a question needs one default button";
  }
  EXPECT_LE(marks, 1u);
  if (destructive >= 0) {
    EXPECT_NE(box.default_button(), destructive) << "Enter must not choose the destructive answer";
  }
}

// The placeholders a text holds, in order ("d", "s" ...); "?" for a stray "%".
std::string placeholders(const std::string& text) {
  std::string found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    const char c = i + 1 < text.size() ? text[i + 1] : '\0';
    found += c == 'd' || c == 's' ? c : '?';
    ++i;
  }
  return found;
}

// The text with each placeholder given its longest value.
std::string fill_placeholders(const std::string& text, int number) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'd' || text[i + 1] == 's')) {
      out += text[i + 1] == 'd' ? kMargin : number == kestovan::TEXT_PICTURE_MISSING ? kPictureName : kName;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

enum class Kind {
  Unused,   // must exist and be empty
  Label,    // drawn as it stands
  Console,  // printed on the text screen
  Box,      // a whole message box
  Head,     // the start of a box, a path and a tail follow
  Tail,     // the buttons after a path
};

struct TextRule {
  int number;
  Kind kind;
  size_t max_length;  // labels and console lines
  const char* holes;  // placeholders the caller formats
  size_t buttons;     // message boxes
  int destructive;    // the answer Enter must not give, or -1
};

// Stroked fonts have no accents of their own: these texts keep to plain ASCII.
bool is_stroked(int n) { return n == 0 || (n >= 3 && n <= 17); }

const TextRule kRules[] = {
    // Title screen, About box and side panel. Lengths keep the stroked texts inside
    // the narrowest side panel (about 140 pixels) and the title screen.
    {0, Kind::Label, 10, "", 0, -1},
    {1, Kind::Unused, 0, "", 0, -1},
    {2, Kind::Label, 46, "", 0, -1},
    {3, Kind::Label, 10, "", 0, -1},
    {4, Kind::Label, 14, "", 0, -1},
    {5, Kind::Label, 38, "", 0, -1},
    {6, Kind::Label, 38, "", 0, -1},
    {7, Kind::Label, 10, "", 0, -1},
    {8, Kind::Label, 10, "", 0, -1},
    {9, Kind::Label, 11, "", 0, -1},
    {10, Kind::Label, 8, "", 0, -1},
    {11, Kind::Label, 15, "", 0, -1},
    {12, Kind::Label, 15, "", 0, -1},
    {13, Kind::Label, 9, "", 0, -1},
    // New-game dialog: the no-handicap label sits between pictures 66 pixels apart.
    {14, Kind::Label, 7, "", 0, -1},
    {15, Kind::Label, 20, "", 0, -1},
    {16, Kind::Label, 24, "", 0, -1},
    {17, Kind::Label, 24, "", 0, -1},
    // Set-up panel lines.
    {18, Kind::Label, 29, "", 0, -1},
    {19, Kind::Label, 29, "", 0, -1},
    {20, Kind::Label, 29, "", 0, -1},
    {21, Kind::Label, 29, "", 0, -1},
    {22, Kind::Label, 29, "", 0, -1},
    {23, Kind::Label, 29, "", 0, -1},
    {24, Kind::Label, 29, "", 0, -1},
    {25, Kind::Label, 29, "", 0, -1},
    {26, Kind::Head, 0, "", 0, -1},
    {27, Kind::Unused, 0, "", 0, -1},
    // File selector: the path label spans the selector, the name label the name field.
    {28, Kind::Label, 41, "", 0, -1},
    {29, Kind::Label, 15, "", 0, -1},
    {30, Kind::Console, 79, "", 0, -1},
    {31, Kind::Unused, 0, "", 0, -1},
    {32, Kind::Console, 79, "", 0, -1},
    {33, Kind::Console, 79, "", 0, -1},
    {34, Kind::Console, 79, "", 0, -1},
    {35, Kind::Console, 79, "", 0, -1},
    // OK and Cancel: OK sits 50 pixels from the right edge on the title screen, the
    // pair 96 pixels apart in the input box; the set-up buttons within 48 of their centre.
    {36, Kind::Label, 9, "", 0, -1},
    {37, Kind::Label, 9, "", 0, -1},
    {38, Kind::Label, 9, "", 0, -1},
    {39, Kind::Label, 9, "", 0, -1},
    {40, Kind::Tail, 0, "", 0, -1},
    {41, Kind::Tail, 0, "", 0, -1},
    {42, Kind::Box, 0, "d", 1, -1},
    {43, Kind::Box, 0, "d", 1, -1},
    {44, Kind::Box, 0, "", 1, -1},
    {45, Kind::Box, 0, "", 1, -1},
    {46, Kind::Box, 0, "", 1, -1},
    {47, Kind::Box, 0, "d", 1, -1},
    {48, Kind::Box, 0, "d", 1, -1},
    {49, Kind::Box, 0, "", 1, -1},
    {50, Kind::Box, 0, "", 1, -1},
    {51, Kind::Box, 0, "", 1, -1},
    {52, Kind::Box, 0, "", 2, 0},  // 0 loads over the game
    {53, Kind::Head, 0, "", 0, -1},
    {54, Kind::Box, 0, "", 2, 0},  // 0 quits
    {55, Kind::Box, 0, "", 2, 0},  // 0 throws the game away
    {56, Kind::Box, 0, "", 2, 0},  // 0 restarts
    {57, Kind::Box, 0, "", 1, -1},
    {58, Kind::Box, 0, "", 3, 1},  // 0 choose again, 1 overwrite, 2 cancel
    {59, Kind::Box, 0, "", 1, -1},
    {60, Kind::Box, 0, "", 1, -1},
    {61, Kind::Head, 0, "", 0, -1},
    {62, Kind::Box, 0, "", 1, -1},
    {63, Kind::Box, 0, "", 1, -1},
    {64, Kind::Box, 0, "", 1, -1},
    {65, Kind::Box, 0, "", 1, -1},
    {66, Kind::Unused, 0, "", 0, -1},
    {67, Kind::Box, 0, "", 1, -1},
    {68, Kind::Box, 0, "", 2, -1},  // 0 uses the file, 1 the standard settings
    {69, Kind::Box, 0, "", 1, -1},
    {70, Kind::Box, 0, "", 1, -1},
    {71, Kind::Box, 0, "", 1, -1},
    {72, Kind::Box, 0, "", 2, -1},  // 0 black first, 1 white first
    {73, Kind::Box, 0, "", 1, -1},
    {74, Kind::Box, 0, "", 1, -1},
    {75, Kind::Box, 0, "ss", 2, -1},  // 1 exchanges the sides
    {76, Kind::Box, 0, "s", 1, -1},
    {77, Kind::Unused, 0, "", 0, -1},
    {78, Kind::Unused, 0, "", 0, -1},
    {79, Kind::Unused, 0, "", 0, -1},
    // Input prompts: the panel grows with them; keep them on a line of the box.
    {80, Kind::Label, 30, "", 0, -1},
    {81, Kind::Label, 30, "", 0, -1},
    {82, Kind::Label, 30, "", 0, -1},
    // File selector titles, across the selector.
    {83, Kind::Label, 41, "", 0, -1},
    {84, Kind::Label, 41, "", 0, -1},
    {85, Kind::Label, 41, "", 0, -1},
};

// A shortened path as the callers show it, at its longest.
const std::string kLongestPath = "C:\\KESTOVAN\\SAVES\\GAME001.19";

class StringsFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    file_ = new std::string(read_run_file("KESTOVAN.STR"));
    StringsRead read = read_strings(*file_);
    error_ = new std::string(read.error);
    blocks_ = new std::vector<StringsBlock>(read.blocks);
  }
  static void TearDownTestSuite() {
    delete blocks_;
    delete error_;
    delete file_;
  }
  static std::string* file_;
  static std::string* error_;
  static std::vector<StringsBlock>* blocks_;
};
std::string* StringsFile::file_ = nullptr;
std::string* StringsFile::error_ = nullptr;
std::vector<StringsBlock>* StringsFile::blocks_ = nullptr;

TEST_F(StringsFile, ThreeChainedBlocksUnder64KiB) {
  ASSERT_FALSE(file_->empty());
  EXPECT_EQ(*error_, "");
  EXPECT_LT(file_->size(), 65536u);
  ASSERT_EQ(blocks_->size(), 3u);
  for (const StringsBlock& block : *blocks_) EXPECT_GE(block.texts.size(), static_cast<size_t>(kTextsUsed));
  EXPECT_EQ(static_cast<size_t>(kTextsUsed), static_cast<size_t>(KESTOVAN_TEXT_COUNT));
  // The first link ends the English block; the last one is the file's length.
  size_t start = 0;
  for (int i = 0; i < 3; ++i) start = u16(*file_, start);
  EXPECT_EQ(start, file_->size());
}

TEST_F(StringsFile, RulesCoverEveryTextNumber) {
  for (int n = 0; n < kTextsUsed; ++n) EXPECT_EQ(kRules[n].number, n);
  EXPECT_EQ(std::size(kRules), static_cast<size_t>(kTextsUsed));
}

TEST_F(StringsFile, EveryTextKeepsItsRules) {
  ASSERT_EQ(blocks_->size(), 3u);
  for (size_t b = 0; b < 3; ++b) {
    const std::vector<std::string>& texts = (*blocks_)[b].texts;
    ASSERT_GE(texts.size(), static_cast<size_t>(kTextsUsed));
    for (const TextRule& rule : kRules) {
      const std::string& text = texts[rule.number];
      const std::string where = std::string(kLanguages[b]) + " text " + std::to_string(rule.number);
      SCOPED_TRACE(where + ": \"" + cp437::to_utf8(text) + "\"");
      for (char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        EXPECT_TRUE(byte >= 32 && byte != 127) << "control byte " << int(byte);
        if (is_stroked(rule.number)) {
          EXPECT_LT(byte, 128) << "accents in a stroked-font text";
        }
      }
      EXPECT_EQ(placeholders(text), rule.holes);
      switch (rule.kind) {
        case Kind::Unused:
          EXPECT_EQ(text, "");
          break;
        case Kind::Label:
        case Kind::Console:
          EXPECT_FALSE(text.empty());
          EXPECT_LE(text.size(), rule.max_length);
          EXPECT_EQ(text.find_first_of("|[]"), std::string::npos) << "message syntax outside a box";
          // Text 13 follows the handicap digit directly, so it starts with its blank.
          if (rule.number != 13) {
            EXPECT_NE(text.front(), ' ');
          }
          EXPECT_NE(text.back(), ' ');
          break;
        case Kind::Box:
          check_box(fill_placeholders(text, rule.number), rule.buttons, rule.destructive, where);
          break;
        case Kind::Head:
          EXPECT_EQ(text.find_first_of("[]"), std::string::npos) << "the buttons come from the tail";
          EXPECT_EQ(parse_message(text).error, "");
          break;
        case Kind::Tail:
          ASSERT_FALSE(text.empty());
          EXPECT_EQ(text.find('|'), std::string::npos) << "a line end would leave the path's line empty";
          EXPECT_NE(text.front(), ' ');
          break;
      }
    }
    // Unused numbers past the ones the program knows stay empty too.
    for (size_t n = kTextsUsed; n < texts.size(); ++n) EXPECT_EQ(texts[n], "") << kLanguages[b] << " text " << n;
  }
}

TEST_F(StringsFile, ComputerNameReloadsSavedGames) {
  for (const StringsBlock& block : *blocks_) EXPECT_EQ(block.texts.at(kestovan::TEXT_COMPUTER_NAME), "COMPUTER");
}

// The Information box tells how to play without a mouse: F1 opens the menus only for
// the keyboard pointer, which the cursor keys move and Ins clicks (Einfg on German
// keyboards), so a text naming F1 must say it is the key of a mouseless machine.
TEST_F(StringsFile, InformationNamesTheKeyboardPointersKeys) {
  struct Words {
    const char* no_mouse;
    const char* click_key;
  };
  const Words words[] = {{"No mouse:", "Ins"}, {"Sans souris :", "Ins"}, {"Ohne Maus:", "Einfg"}};
  ASSERT_EQ(blocks_->size(), 3u);
  for (size_t b = 0; b < 3; ++b) {
    const std::string& text = (*blocks_)[b].texts.at(kestovan::TEXT_INFO_MESSAGE);
    SCOPED_TRACE(std::string(kLanguages[b]) + ": \"" + cp437::to_utf8(text) + "\"");
    const size_t no_mouse = text.find(words[b].no_mouse), f1 = text.find("F1");
    ASSERT_NE(no_mouse, std::string::npos);
    EXPECT_NE(f1, std::string::npos);
    EXPECT_GT(f1, no_mouse) << "F1 is named outside the keys for a machine without a mouse";
    EXPECT_GT(text.find(words[b].click_key), no_mouse);
  }
}

TEST_F(StringsFile, PathMessagesFitWithTheLongestShownPath) {
  ASSERT_EQ(kLongestPath.size(), kShownPathMax);
  for (size_t b = 0; b < blocks_->size(); ++b) {
    const std::vector<std::string>& t = (*blocks_)[b].texts;
    const std::string lang = kLanguages[b];
    // Cannot open: the text, the path, the buttons; 0 chooses another file.
    check_box(t.at(kestovan::TEXT_CANNOT_OPEN_FILE) + kLongestPath + t.at(kestovan::TEXT_OTHER_FILE_BUTTONS), 2, -1,
              lang + " cannot open + path");
    // Delete: the question, the path, the buttons; 1 deletes.
    check_box(t.at(kestovan::TEXT_DELETE_FILE_QUESTION) + kLongestPath + t.at(kestovan::TEXT_KEEP_OR_DELETE_BUTTONS), 2,
              1, lang + " delete + path");
    // Bad saved game: "%s|(%s)%s" of the text, the path and the buttons.
    check_box(
        t.at(kestovan::TEXT_NOT_A_SAVED_GAME) + "|(" + kLongestPath + ")" + t.at(kestovan::TEXT_OTHER_FILE_BUTTONS), 2,
        -1, lang + " not a saved game + path");
    // A short path as well: the joined texts must not depend on a long one.
    check_box(t.at(kestovan::TEXT_CANNOT_OPEN_FILE) + "A:\\X.9" + t.at(kestovan::TEXT_OTHER_FILE_BUTTONS), 2, -1,
              lang + " cannot open + short path");
  }
}

TEST_F(StringsFile, InputBoxesHoldTheirButtons) {
  // The level (3 digits) and the names (10 characters): the panel is
  // (prompt + length + 6) x 8 wide around the screen's middle, with OK 48 pixels
  // left of it and Cancel 48 right, each (label + 3) x 4 wide on either side.
  struct Prompt {
    int text;
    int length;
  };
  const Prompt prompts[] = {
      {kestovan::TEXT_LEVEL_PROMPT, 3}, {kestovan::TEXT_PLAYER1_PROMPT, 10}, {kestovan::TEXT_PLAYER2_PROMPT, 10}};
  for (size_t b = 0; b < blocks_->size(); ++b) {
    const std::vector<std::string>& t = (*blocks_)[b].texts;
    const int ok_half = (static_cast<int>(t.at(kestovan::TEXT_OK).size()) + 3) * 4;
    const int cancel_half = (static_cast<int>(t.at(kestovan::TEXT_CANCEL).size()) + 3) * 4;
    EXPECT_LT(ok_half + cancel_half, 96) << kLanguages[b] << ": OK and Cancel touch";
    for (const Prompt& p : prompts) {
      const int half = (static_cast<int>(t.at(p.text).size()) + p.length + 6) * 4;
      // Inside the panel's double outline (8 pixels) on either side, and on the screen.
      EXPECT_LE(48 + std::max(ok_half, cancel_half) + 8, half) << kLanguages[b] << " text " << p.text;
      EXPECT_LE(2 * half, 640) << kLanguages[b] << " text " << p.text;
    }
  }
}

TEST_F(StringsFile, AccentsAreStoredInThePcCharacterSet) {
  ASSERT_EQ(blocks_->size(), 3u);
  // "déjà" and "weiß" as code page 437 bytes.
  EXPECT_NE((*blocks_)[1].texts.at(kestovan::TEXT_FILE_EXISTS).find("d\x82j\x85"), std::string::npos);
  EXPECT_NE((*blocks_)[2].texts.at(kestovan::TEXT_SETUP_LEFT_BUTTON).find("wei\xe1"), std::string::npos);
  EXPECT_EQ(cp437::to_utf8((*blocks_)[2].texts.at(kestovan::TEXT_DELETE_FILE_TITLE)), "Datei l\xc3\xb6schen");
}

TEST(StringsReader, RefusesBrokenChains) {
  // A block of N = 3 texts "a", "bc" and "" has offsets 0, 2 and 5.
  const std::string good(
      "\x0f\x00\x03\x00\x00\x02\x00\x05\x00"
      "a\0bc\0\0",
      15);
  const StringsRead read = read_strings(good);
  EXPECT_EQ(read.error, "");
  ASSERT_EQ(read.blocks.size(), 1u);
  EXPECT_EQ(read.blocks[0].texts, (std::vector<std::string>{"a", "bc", ""}));
  // A link past the end, and a text that runs out of its block, are both caught.
  const std::string bad_link = std::string("\x40\x00", 2) + good.substr(2);
  EXPECT_NE(read_strings(bad_link).error.find("links to"), std::string::npos);
  std::string bad_text = good;
  bad_text[7] = 0x09;
  EXPECT_NE(read_strings(bad_text).error.find("runs out"), std::string::npos);
}

TEST(MessageParser, SplitsLinesAndButtons) {
  const MessageBox box = parse_message("   One|Two[!Yes][No]");
  EXPECT_EQ(box.error, "");
  EXPECT_EQ(box.lines, (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(box.labels, (std::vector<std::string>{"!Yes", "No"}));
  EXPECT_EQ(box.default_button(), 0);
  EXPECT_NE(parse_message("One[OK]").error, "");
  EXPECT_NE(parse_message("   One[OK]x").error, "");
  EXPECT_NE(parse_message("   One[OK").error, "");
  EXPECT_EQ(placeholders("%d and %s, 100%"), "ds?");
}

// ------------------------------------------------------------------ menu file

constexpr size_t kRecord = 24;
constexpr uint8_t kSeparator = 1, kDisabled = 2, kChecked = 4;

struct MenuItem {
  std::string text;
  uint8_t flags = 0;
  unsigned id = 0;
};
struct Menu {
  std::string title;
  std::vector<MenuItem> items;
};

// The 20-character text of a record; fails when its zero is missing.
std::string record_text(const std::string& file, size_t at) {
  const std::string field = file.substr(at, 21);
  const size_t zero = field.find('\0');
  EXPECT_NE(zero, std::string::npos) << "record at " << at << " has no zero in 21 bytes";
  return field.substr(0, zero);
}

std::vector<std::vector<Menu>> read_menus(const std::string& file) {
  std::vector<std::vector<Menu>> sections;
  size_t start = 0;
  while (start + 2 <= file.size()) {
    const auto link = static_cast<int16_t>(u16(file, start));
    if (link <= static_cast<int>(start) || static_cast<size_t>(link) > file.size()) {
      ADD_FAILURE() << "section at " << start << " links to " << link;
      break;
    }
    const size_t end = static_cast<size_t>(link);
    std::vector<Menu> menus;
    size_t at = start + 2;
    size_t declared = 0;
    while (at + kRecord <= end) {
      Menu menu;
      menu.title = record_text(file, at);
      if (menus.empty()) declared = static_cast<uint8_t>(file[at + 21]);
      const size_t count = static_cast<uint8_t>(file[at + 22]);
      at += kRecord;
      for (size_t i = 0; i < count; ++i, at += kRecord) {
        if (at + kRecord > end) {
          ADD_FAILURE() << "an item record is cut short";
          break;
        }
        menu.items.push_back(
            {record_text(file, at), static_cast<uint8_t>(file[at + 21]), static_cast<unsigned>(u16(file, at + 22))});
      }
      menus.push_back(menu);
    }
    EXPECT_EQ(at, end) << "section at " << start << " does not end on a record";
    EXPECT_EQ(menus.size(), declared) << "the first header counts the menus";
    sections.push_back(menus);
    start = end;
  }
  return sections;
}

// clang-format off
const std::vector<unsigned> kIdOrder = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                        14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                        27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};
// clang-format on
const std::set<unsigned> kSeparatorIds = {4, 6, 10, 12, 16, 22, 24, 26, 29, 35, 37};
// Every item that is not a separator carries one of the ids the command poll acts on,
// and each of those ids is on an item.
const std::set<unsigned> kCommandIds(std::begin(kestovan::COMMAND_IDS), std::end(kestovan::COMMAND_IDS));
const std::set<unsigned> kCheckable(std::begin(kestovan::CHECKED_COMMAND_IDS), std::end(kestovan::CHECKED_COMMAND_IDS));

TEST(MenuFile, ThreeSectionsWithinTheBarLimits) {
  const std::string file = read_run_file("KESTOVAN.MNU");
  ASSERT_FALSE(file.empty());
  EXPECT_LT(file.size(), 32768u);
  const std::vector<std::vector<Menu>> sections = read_menus(file);
  ASSERT_EQ(sections.size(), 3u);
  for (size_t s = 0; s < sections.size(); ++s) {
    SCOPED_TRACE(kLanguages[s]);
    const std::vector<Menu>& menus = sections[s];
    EXPECT_GE(menus.size(), 1u);
    EXPECT_LE(menus.size(), 6u);
    std::vector<unsigned> ids;
    std::set<unsigned> command_ids;
    int column = 2;
    for (const Menu& menu : menus) {
      SCOPED_TRACE("menu \"" + cp437::to_utf8(menu.title) + "\"");
      EXPECT_GE(menu.title.size(), 1u);
      EXPECT_LE(menu.title.size(), 20u);
      EXPECT_LE(menu.items.size(), 13u);
      EXPECT_EQ(menu.title.find("  "), std::string::npos);
      // Titles from column 2, two columns apart, all on the 80-column bar.
      const int start_col = column, end_col = column + static_cast<int>(menu.title.size());
      EXPECT_LE(end_col * 8 + 2, 639);
      column = end_col + 2;
      // A separator closing a pull-down would be the row the keyboard pointer reaches
      // one Down past the last item, where Enter chooses nothing.
      if (!menu.items.empty()) {
        EXPECT_NE(menu.items.back().flags & kSeparator, kSeparator) << "the menu ends with a separator";
      }
      size_t widest = 0;
      for (const MenuItem& item : menu.items) {
        SCOPED_TRACE("item " + std::to_string(item.id) + " \"" + cp437::to_utf8(item.text) + "\"");
        ids.push_back(item.id);
        EXPECT_LE(item.text.size(), 20u);
        for (char c : item.text) EXPECT_GE(static_cast<uint8_t>(c), 32);
        // Texts are stored as the loader leaves them after squeezing blanks.
        EXPECT_EQ(item.text.find("  "), std::string::npos);
        if (!item.text.empty()) {
          EXPECT_NE(item.text.back(), ' ');
        }
        widest = std::max(widest, item.text.size());
        if (kSeparatorIds.count(item.id)) {
          EXPECT_EQ(item.flags, kSeparator);
          ASSERT_GE(item.text.size(), 2u) << "a separator row repeats its second character";
          EXPECT_NE(item.text[1], ' ');
        } else {
          EXPECT_FALSE(item.text.empty());
          EXPECT_EQ(item.flags & (kSeparator | kDisabled), 0);
          EXPECT_EQ(kCommandIds.count(item.id), 1u) << "an id the program does not carry out";
          command_ids.insert(item.id);
          if (!kCheckable.count(item.id)) {
            EXPECT_EQ(item.flags & kChecked, 0);
          }
        }
      }
      // The pull-down reaches under the middle of its title and stays on the screen.
      const int middle_col = (start_col + end_col) * 4 / 8;
      EXPECT_GE(middle_col, start_col - 1);
      EXPECT_LE(middle_col, start_col + static_cast<int>(widest));
      const int left = start_col * 8 - 13;
      EXPECT_GE(left, 0);
      EXPECT_LE(left + static_cast<int>(widest) * 8 + 26, 639);
    }
    EXPECT_EQ(ids, kIdOrder);
    EXPECT_EQ(command_ids, kCommandIds);
    // Exactly one of sound off and sound on carries the tick.
    int sound_ticks = 0;
    for (const Menu& menu : menus)
      for (const MenuItem& item : menu.items)
        if ((item.id == kestovan::CMD_SOUND_OFF || item.id == kestovan::CMD_SOUND_ON) && (item.flags & kChecked))
          ++sound_ticks;
    EXPECT_EQ(sound_ticks, 1);
  }
}

// ------------------------------------------------------------------- pictures

struct Picture {
  int w = 0, h = 0;  // stored width - 1 and height - 1, as the program gets them
};

Picture read_picture(const char* name) {
  const std::string file = read_run_file(name);
  Picture p;
  EXPECT_GE(file.size(), 4u) << name;
  if (file.size() < 4) return p;
  p.w = static_cast<int>(u16(file, 0));
  p.h = static_cast<int>(u16(file, 2));
  const size_t width = static_cast<size_t>(p.w) + 1, height = static_cast<size_t>(p.h) + 1;
  EXPECT_EQ(width % 8, 0u) << name;
  // Both row lengths, the true (width + 7) / 8 and the (width - 1 + 7) / 8 of the
  // original reader, agree for a width that is a multiple of 8.
  EXPECT_EQ((width + 7) / 8, (width - 1 + 7) / 8) << name;
  EXPECT_EQ(file.size(), 4 + height * ((width + 7) / 8)) << name;
  return p;
}

// The displays the program drives, by their screen size.
struct Display {
  const char* name;
  int max_x, max_y;
};
const Display kDisplays[] = {{"CGA", 639, 199}, {"EGA/VGA", 639, 349}, {"Hercules", 719, 347}};

struct Box {
  const char* what;
  int left, top, right, bottom;
};

bool overlap(const Box& a, const Box& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// A VGA screen to measure text on, with the program's three stroked fonts.
bool start_scratch_screen() {
  static const bool started = [] {
    dos::configure(std::string("D=") + BGI_DRIVER_DIR);
    int driver = bgi::VGA, mode = bgi::VGAMED;
    bgi::initgraph(&driver, &mode, "D:\\");
    bgi::registerfarbgifont(bgi::triplex_font);
    bgi::registerfarbgifont(bgi::small_font);
    bgi::registerfarbgifont(bgi::gothic_font);
    return bgi::graphresult() == bgi::grOk;
  }();
  return started;
}

// The pixels text really sets when it is drawn centred and bottom-justified at
// (cx, bottom) in the given font and size: drawn once on a scratch screen and measured.
Box centred_text(const char* what, int font, int size, int cx, int bottom, const std::string& text) {
  EXPECT_TRUE(start_scratch_screen());
  constexpr int kX = 320, kY = 200;
  bgi::cleardevice();
  bgi::setcolor(15);
  bgi::settextstyle(font, bgi::HORIZ_DIR, size);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::BOTTOM_TEXT);
  bgi::outtextxy(kX, kY, text.c_str());
  Box box{what, 10000, 10000, -10000, -10000};
  for (int y = 0; y <= bgi::getmaxy(); ++y)
    for (int x = 0; x <= bgi::getmaxx(); ++x)
      if (bgi::getpixel(x, y) != 0) {
        box.left = std::min(box.left, x - kX + cx);
        box.right = std::max(box.right, x - kX + cx);
        box.top = std::min(box.top, y - kY + bottom);
        box.bottom = std::max(box.bottom, y - kY + bottom);
      }
  return box;
}

Box ok_button(const std::string& label, int x, int y) {
  const kestovan::ScreenBox b = kestovan::button_box(label.c_str(), x, y);
  return {"OK button", b.left, b.top, b.right, b.bottom};
}

void expect_apart(const std::vector<Box>& boxes, const Box& screen) {
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(boxes[i].what);
    EXPECT_GE(boxes[i].left, screen.left);
    EXPECT_GE(boxes[i].top, screen.top);
    EXPECT_LE(boxes[i].right, screen.right);
    EXPECT_LE(boxes[i].bottom, screen.bottom);
    for (size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(overlap(boxes[i], boxes[j])) << "overlaps " << boxes[j].what;
  }
}

class Screens : public StringsFile {};

// The title screen and the About box as the program lays them out, with every text
// measured as drawn: nothing overlaps and everything stays on the screen (inside the
// box's frame), in every language on every display.
TEST_F(Screens, TitleScreenLayoutFitsEveryDisplay) {
  const Picture title = read_picture("KESTOVAN.IC2");
  const Picture side = read_picture("KESTOVAN.ICN");
  ASSERT_EQ(blocks_->size(), 3u);
  ASSERT_TRUE(start_scratch_screen());
  for (const Display& d : kDisplays) {
    for (size_t b = 0; b < 3; ++b) {
      SCOPED_TRACE(std::string(d.name) + " " + kLanguages[b]);
      const std::vector<std::string>& t = (*blocks_)[b].texts;
      const kestovan::TitleScreenLayout l =
          kestovan::lay_out_title_screen(d.max_x, d.max_y, title.w, title.h, side.w, side.h);
      std::vector<Box> boxes;
      boxes.push_back(centred_text("TEXT_TITLE", bgi::GOTHIC_FONT, 4, l.centre_x, l.title_y, t[kestovan::TEXT_TITLE]));
      boxes.push_back({"title picture", l.picture_x, l.picture_y, l.picture_x + title.w, l.picture_y + title.h});
      boxes.push_back(
          centred_text("TEXT_TAGLINE", bgi::TRIPLEX_FONT, 1, l.centre_x, l.line5_y, t[kestovan::TEXT_TAGLINE]));
      boxes.push_back(centred_text("TEXT_BOARD_SIZES_LINE", bgi::TRIPLEX_FONT, 1, l.centre_x, l.line6_y,
                                   t[kestovan::TEXT_BOARD_SIZES_LINE]));
      boxes.push_back(
          centred_text("TEXT_COPYRIGHT", bgi::DEFAULT_FONT, 1, l.centre_x, l.copyright_y, t[kestovan::TEXT_COPYRIGHT]));
      boxes.push_back({"left side picture", l.side_left_x, l.side_y, l.side_left_x + side.w, l.side_y + side.h});
      boxes.push_back({"right side picture", l.side_right_x, l.side_y, l.side_right_x + side.w, l.side_y + side.h});
      boxes.push_back(ok_button(t[kestovan::TEXT_OK], l.ok_x, l.ok_y));
      expect_apart(boxes, {"screen", 0, 0, d.max_x, d.max_y});
    }
  }
}

TEST_F(Screens, AboutBoxLayoutFitsEveryDisplay) {
  const Picture title = read_picture("KESTOVAN.IC2");
  ASSERT_EQ(blocks_->size(), 3u);
  ASSERT_TRUE(start_scratch_screen());
  for (const Display& d : kDisplays) {
    for (size_t b = 0; b < 3; ++b) {
      SCOPED_TRACE(std::string(d.name) + " " + kLanguages[b]);
      const std::vector<std::string>& t = (*blocks_)[b].texts;
      const kestovan::AboutBoxLayout l = kestovan::lay_out_about_box(d.max_x, d.max_y, title.w, title.h);
      EXPECT_GE(l.box.left, 0);
      EXPECT_GE(l.box.top, 0);
      EXPECT_LE(l.box.right, d.max_x);
      EXPECT_LE(l.box.bottom, d.max_y);
      std::vector<Box> boxes;
      boxes.push_back(centred_text("TEXT_TITLE", bgi::GOTHIC_FONT, 4, l.centre_x, l.title_y, t[kestovan::TEXT_TITLE]));
      boxes.push_back({"picture", l.picture_x, l.picture_y, l.picture_x + title.w, l.picture_y + title.h});
      boxes.push_back(
          centred_text("TEXT_TAGLINE", bgi::DEFAULT_FONT, 1, l.centre_x, l.line5_y, t[kestovan::TEXT_TAGLINE]));
      boxes.push_back(centred_text("TEXT_BOARD_SIZES_LINE", bgi::DEFAULT_FONT, 1, l.centre_x, l.line6_y,
                                   t[kestovan::TEXT_BOARD_SIZES_LINE]));
      boxes.push_back(
          centred_text("TEXT_COPYRIGHT", bgi::DEFAULT_FONT, 1, l.centre_x, l.copyright_y, t[kestovan::TEXT_COPYRIGHT]));
      boxes.push_back(ok_button(t[kestovan::TEXT_OK], l.ok_x, l.ok_y));
      // Everything inside the 3-pixel frame.
      expect_apart(boxes, {"frame", l.box.left + 8, l.box.top + 6, l.box.right - 8, l.box.bottom - 6});
    }
  }
}

}  // namespace
