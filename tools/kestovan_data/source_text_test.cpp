/*
 * Checks the text helpers on in-memory strings: conversion to code page 437, quoted texts, line
 * splitting and number ranges. Refused input is tested beside accepted input, and the file reading
 * and writing functions are not exercised.
 */
#include "tools/kestovan_data/source_text.h"

#include <gtest/gtest.h>

namespace kestovan_data {
namespace {

TEST(Utf8ToCp437, ConvertsAccentsAndRefusesWhatThePcCannotShow) {
  struct Case {
    const char* utf8;
    bool ok;
    const char* bytes;
  };
  // Some literals are split after a hex escape because a following letter such as "a" or "c" is
  // itself a hex digit and would be taken into the escape.
  const Case cases[] = {
      {"Go", true, "Go"},
      {"Fran\xc3\xa7"
       "ais",
       true,
       "Fran\x87"
       "ais"},                                         // c cedilla
      {"wei\xc3\x9f \xc3\xbc", true, "wei\xe1 \x81"},  // sharp s, u umlaut
      {"\xc3\x89"
       "changer",
       true,
       "\x90"
       "changer"},                     // capital E acute
      {"\xc3\x80 propos", false, ""},  // capital A grave: not in the set
      {"5 \xe2\x82\xac", false, ""},   // euro sign
      {"tab\there", false, ""},        // control character
      {"\xc3", false, ""},             // cut short
      {"\xc0\xaf", false, ""},         // overlong form
      {"\xed\xa0\x80", false, ""},     // surrogate
  };
  for (const Case& c : cases) {
    std::string out, error;
    EXPECT_EQ(utf8_to_cp437(c.utf8, out, error), c.ok) << c.utf8;
    if (c.ok)
      EXPECT_EQ(out, c.bytes);
    else
      EXPECT_FALSE(error.empty());
  }
}

TEST(ParseQuoted, ReadsEscapesAndStopsAtTheClosingQuote) {
  std::string out, error;
  // Starts just after "12", so parse_quoted has to skip the two blanks itself.
  size_t pos = 2;
  const std::string line = "12  \"a \\\"b\\\" \\\\ c\" checked";
  ASSERT_TRUE(parse_quoted(line, pos, out, error)) << error;
  EXPECT_EQ(out, "a \"b\" \\ c");
  EXPECT_EQ(next_word(line, pos), "checked");
  EXPECT_EQ(next_word(line, pos), "");

  const char* bad[] = {"no quote", "\"open", "\"bad \\n escape\""};
  for (const char* b : bad) {
    pos = 0;
    EXPECT_FALSE(parse_quoted(b, pos, out, error)) << b;
  }
}

TEST(ReadSourceLines, DropsCommentsAndBlankLinesButNotHashesInQuotes) {
  const std::vector<SourceLine> lines = read_source_lines("# heading\n\n  5 \"a # b\"  # note\r\n\t\n7 \"x\"");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].number, 3);
  EXPECT_EQ(lines[0].text, "5 \"a # b\"");
  EXPECT_EQ(lines[1].number, 5);
  EXPECT_EQ(lines[1].text, "7 \"x\"");
}

TEST(ParseNumber, AcceptsOnlyWholeNumbersInRange) {
  long v = 0;
  EXPECT_TRUE(parse_number("85", 0, 85, v));
  EXPECT_EQ(v, 85);
  EXPECT_FALSE(parse_number("86", 0, 85, v));
  // Refused at the minus sign, before the range is looked at.
  EXPECT_FALSE(parse_number("-1", 0, 85, v));
  EXPECT_FALSE(parse_number("4a", 0, 85, v));
  EXPECT_FALSE(parse_number("", 0, 85, v));
}

}  // namespace
}  // namespace kestovan_data
