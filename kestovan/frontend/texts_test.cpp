// The strings file, the language prompt, the key stack and the string helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "kestovan/frontend/test_support.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/farheap.h"
#include "platform/headless.h"

namespace kestovan::testing {
namespace {

// Builds strings files on disk, loads them through the language prompt and compares what get_text
// then returns; further cases cover the key stack and the path, blank and message helpers. The
// file must be written and the key scripted before load_texts runs, since it prompts first and
// opens the file afterwards. Cases that load more than once put a new program in place between
// loads, because load_texts stores its new pointers without freeing those it replaces.
class TextsTest : public FrontendTest {
 protected:
  bool load_with_key(const std::string& key) {
    std::string error;
    EXPECT_TRUE(headless::load_script_text("key " + key + "\n", &error)) << error;
    return program->load_texts() == 1;
  }
  // Every text of the loaded block, in order.
  std::vector<std::string> loaded_texts() const {
    std::vector<std::string> texts;
    for (std::int16_t n = 0; n < program->text_table.text_count; ++n) texts.emplace_back(program->get_text(n));
    return texts;
  }
};

TEST_F(TextsTest, EachFunctionKeyLoadsItsLanguagesBlock) {
  // The third block has one text more than the others, so a count taken from the wrong block would
  // show. F3 reaches it by following two links.
  write_file("KESTOVAN.STR", build_strings_file({{"one", "two"}, {"un", "deux"}, {"eins", "zwei", "drei"}}));
  struct Case {
    const char* key;
    int language;
    std::vector<std::string> texts;
  };
  for (const Case& c :
       {Case{"F1", 0, {"one", "two"}}, Case{"F2", 1, {"un", "deux"}}, Case{"F3", 2, {"eins", "zwei", "drei"}}}) {
    program = std::make_unique<TestProgram>();
    ASSERT_TRUE(load_with_key(c.key)) << c.key;
    EXPECT_EQ(program->text_table.ui_language, c.language);
    EXPECT_EQ(loaded_texts(), c.texts) << c.key;
  }
}

TEST_F(TextsTest, PromptIgnoresOrdinaryAndOtherExtendedKeys) {
  write_file("KESTOVAN.STR", build_strings_file({{"en"}, {"fr"}, {"de"}}));
  // "a" and Enter are single non-zero bytes, which the prompt skips. F5 and Down come as 0 and a
  // scan code; both bytes are read, no language matches, and the prompt goes on until F2 gives
  // 0x3C.
  ASSERT_TRUE(load_with_key("a Enter F5 Down F2"));
  EXPECT_EQ(loaded_texts(), std::vector<std::string>{"fr"});
  const std::string& out = console::transcript();
  EXPECT_NE(out.find(" F1 : English\n\n F2 : Fran\x87"
                     "ais\n\n F3 : Deutsch"),
            std::string::npos);
}

TEST_F(TextsTest, OffsetsOfOneTwoAndEmptyTexts) {
  // A text takes its length plus a closing zero: "a" fills bytes 0 and 1, "bc" bytes 2 to 4, and
  // the empty text is the single zero at 5.
  std::string file = build_strings_file({{"a", "bc", ""}});
  // link, count, then offsets 0, 2 and 5
  EXPECT_EQ(file.substr(3, 6), std::string("\0\0\2\0\5\0", 6));
  write_file("KESTOVAN.STR", file);
  ASSERT_TRUE(load_with_key("F1"));
  EXPECT_EQ(loaded_texts(), (std::vector<std::string>{"a", "bc", ""}));
}

TEST_F(TextsTest, BrokenFilesAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* key;
  };
  // With F3 the loader follows the first link, then finds the second equal to the file's length,
  // where no further block can start.
  std::string good = build_strings_file({{"x"}, {"y"}});
  std::string bad_link = good;
  bad_link[0] = static_cast<char>(0xF0);  // first link past the end
  std::string bad_offset = build_strings_file({{"x", "y"}});
  // Bytes 0 and 1 are the link, 2 the count, 3 and 4 the first offset, so 5 is the low byte of the
  // second. It becomes 127, while the texts take 4 bytes; the loader moves it to the zero it puts
  // at 4 and still accepts the file.
  bad_offset[5] = static_cast<char>(0x7F);  // second text's offset far out
  for (const Case& c : {Case{"link past the end", bad_link, "F2"}, Case{"no third block", good, "F3"},
                        Case{"too short", std::string("\x05", 1), "F1"}}) {
    program = std::make_unique<TestProgram>();
    write_file("KESTOVAN.STR", c.bytes);
    EXPECT_FALSE(load_with_key(c.key)) << c.what;
  }
  program = std::make_unique<TestProgram>();
  write_file("KESTOVAN.STR", bad_offset);
  ASSERT_TRUE(load_with_key("F1"));
  // An offset outside the block, and a number past the block's count, read as empty.
  EXPECT_EQ(loaded_texts(), (std::vector<std::string>{"x", ""}));
  const std::int16_t past_the_count = 200;
  EXPECT_STREQ(program->get_text(past_the_count), "");
}

// A text the program formats must hold exactly the conversions its call passes.
TEST_F(TextsTest, FormattedTextsMustHoldTheirCallsConversions) {
  struct Case {
    TextId number;
    const char* text;
    bool accepted;
  };
  // The character right after a percent sign is compared with the expected letter, so "%5s" fails
  // on the 5. A percent sign at the very end meets the terminator and fails, and "no name" fails
  // because an expected conversion is left over.
  const Case cases[] = {
      {TEXT_PICTURE_MISSING, "   The picture file %s is missing.[!OK]", true},
      {TEXT_PICTURE_MISSING, "   100%% gone: %s[!OK]", true},
      {TEXT_PICTURE_MISSING, "   %s%s%s%s[!OK]", false},
      {TEXT_PICTURE_MISSING, "   %n[!OK]", false},
      {TEXT_PICTURE_MISSING, "   %d[!OK]", false},
      {TEXT_PICTURE_MISSING, "   %5s[!OK]", false},
      {TEXT_PICTURE_MISSING, "   no name[!OK]", false},
      {TEXT_PICTURE_MISSING, "   %s ends in %", false},
      {TEXT_KEEP_SIDES_QUESTION, "   Black: %s, white: %s.[!Keep][Exchange]", true},
      {TEXT_KEEP_SIDES_QUESTION, "   Black: %s.[!OK]", false},
      {TEXT_KEEP_SIDES_QUESTION, "   %s %s %s[!OK]", false},
      {TEXT_WHITE_WINS, "   White wins by %d points.[!OK]", true},
      {TEXT_BLACK_WINS, "   by %s[!OK]", false},
      {TEXT_WHITE_WON_PLAY_AGAIN, "   by %ld[!OK]", false},
      {TEXT_BLACK_WON_PLAY_AGAIN, "   by %d %d[!OK]", false},
      // Never used as a format: any text will do.
      {TEXT_PASS, "%s%n%d%", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + ": " + c.text);
    std::vector<std::string> texts = fixture_texts("EN");
    // One text is replaced in an otherwise complete set, so the verdict depends on this text
    // alone.
    texts[static_cast<std::size_t>(c.number)] = c.text;
    write_file("KESTOVAN.STR", build_strings_file({texts}));
    program = std::make_unique<TestProgram>();
    EXPECT_EQ(load_with_key("F1"), c.accepted);
    if (c.accepted) {
      EXPECT_STREQ(program->get_text(c.number), c.text);
    } else {
      // The loader checks the formats before it stores its pointers, and a refusal frees both the
      // offsets and the texts. The table therefore stays empty and nothing is left on the far
      // heap.
      EXPECT_EQ(program->text_table.text_area, nullptr);
      EXPECT_EQ(program->text_table.text_count, 0);
      EXPECT_EQ(farheap::in_use(), 0u);
    }
  }
  // A block too short to hold the formatted texts loads: they read as empty.
  write_file("KESTOVAN.STR", build_strings_file({{"a", "b"}}));
  program = std::make_unique<TestProgram>();
  ASSERT_TRUE(load_with_key("F1"));
  EXPECT_STREQ(program->get_text(TEXT_PICTURE_MISSING), "");
}

TEST_F(TextsTest, MissingFileOrMemoryFails) {
  EXPECT_FALSE(load_with_key("F1"));
  // The program asks for KESTOVAN.STR in capitals; the DOS layer must find the file whatever the
  // case of its name.
  write_file("kestovan.str", build_strings_file({{"lower case name"}}));
  program = std::make_unique<TestProgram>();
  EXPECT_TRUE(load_with_key("F1"));
  EXPECT_EQ(loaded_texts(), std::vector<std::string>{"lower case name"});
  program = std::make_unique<TestProgram>();
  // For this file the loader asks for 2 bytes of offsets and 20 for the texts, so a budget of 4
  // cannot cover both.
  farheap::set_budget(4);
  EXPECT_FALSE(load_with_key("F1"));
}

TEST_F(TextsTest, KeyStackIsLastInFirstOutAndBounded) {
  program->push_key(1);
  program->push_key(2);
  program->push_key(3);
  EXPECT_EQ(program->get_key(), 3);
  EXPECT_EQ(program->get_key(), 2);
  EXPECT_EQ(program->get_key(), 1);
  EXPECT_EQ(program->is_key_waiting(), 0);
  // Keys 1 to 19 fill the stack and 20 to 25 are dropped, so the top is 19, not the last key
  // pushed.
  for (int i = 0; i < 25; ++i) program->push_key(static_cast<std::uint8_t>(i + 1));
  EXPECT_EQ(program->key_pushback.pushed_key_count, 19);
  EXPECT_EQ(program->get_key(), 19);
}

TEST_F(TextsTest, PathsBecomeAbsolute) {
  std::filesystem::create_directories("PROGS/GO");
  ASSERT_EQ(dos::chdir("\\PROGS"), 0);
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"games\\..\\go\\game1", "C:\\PROGS\\GO\\GAME1"}, Case{"a:\\.\\b.c", "A:\\B.C"},
                        Case{"game.19", "C:\\PROGS\\GAME.19"}, Case{"\\x\\..\\..\\y.9", "C:\\Y.9"},
                        Case{".\\go\\.\\*.??", "C:\\PROGS\\GO\\*.??"}}) {
    char path[80];
    std::snprintf(path, sizeof path, "%s", c.in);
    normalize_path(path);
    EXPECT_STREQ(path, c.out) << c.in;
  }
}

TEST(TextHelpers, SqueezeBlanks) {
  char s[32] = "  A   B  ";
  squeeze_blanks(s);
  // Each run of blanks shrinks to one, and only the one at the end is then removed; the leading
  // blank stays.
  EXPECT_STREQ(s, " A B");
}

TEST(TextHelpers, MessageTextsGiveLinesLabelsAndDefault) {
  MessageText m = parse_message_text("   First|Second[!Yes][No]");
  ASSERT_EQ(m.lines.size(), 2u);
  EXPECT_EQ(m.lines[1], "Second");
  ASSERT_EQ(m.labels.size(), 2u);
  EXPECT_EQ(m.labels[0], "Yes");
  EXPECT_EQ(m.default_button, 0);
  EXPECT_EQ(m.width_w, 4 + 2 + 5 - 1);
  MessageText ok = parse_message_text("   ab[!OK]");
  EXPECT_EQ(ok.width_w, 2);
  MessageText none = parse_message_text("   just text");
  EXPECT_EQ(none.labels.size(), 1u);  // a box always has a button
  // Four lines and six labels go in, three and five come out: the surplus is dropped and the text
  // is not refused.
  MessageText many = parse_message_text("   1|2|3|4[a][b][c][d][e][f]");
  EXPECT_EQ(many.lines.size(), 3u);
  EXPECT_EQ(many.labels.size(), 5u);
}

}  // namespace
}  // namespace kestovan::testing
