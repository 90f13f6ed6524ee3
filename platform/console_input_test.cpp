/*
 * Checks how console::read_key() and console::read_line() turn raw bytes into keys and lines, by
 * putting a temporary file in place of descriptor 0. Each test calls feed() first and then
 * compares the returned keys, the line buffer and the transcript. TearDown() puts the descriptor,
 * key hook, echo and exit trapping back, so that one test's settings do not reach the next.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/console.h"
#include "platform/runtime.h"

namespace {

// Feeds standard input from bytes for the length of a test.
class FedInput : public ::testing::Test {
 protected:
  void feed(const std::string& bytes) {
    char name[] = "/tmp/morva-input-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::lseek(fd, 0, SEEK_SET);
    ::unlink(name);
    saved_ = ::dup(0);
    ::dup2(fd, 0);
    ::close(fd);
    // Bytes read ahead from the earlier input would otherwise come out before the new ones.
    console::reset_input();
    console::reset();
    console::set_echo_to_host(false);
  }
  void TearDown() override {
    if (saved_ >= 0) {
      ::dup2(saved_, 0);
      ::close(saved_);
    }
    console::reset_input();
    console::set_key_hook(nullptr);
    console::set_echo_to_host(true);
    platform::reset_runtime();
    platform::set_exit_trapping(false);
  }
  int saved_ = -1;
};

TEST_F(FedInput, KeysWithoutEchoAndExtendedKeys) {
  // ESC O P becomes 0, 0x3B, ESC [ A becomes 0, 0x48 and ESC [ 3 ~ becomes 0, 0x53; the last ESC
  // has nothing after it and stays 27.
  feed("y\n\x1bOP\x1b[A\x1b[3~\x1b");
  int hooked = 0;
  console::set_key_hook([&] { ++hooked; });
  const int expected[] = {'y', 13, 0, 0x3B, 0, 0x48, 0, 0x53, 27, console::kEndOfInput, console::kEndOfInput};
  for (int key : expected) EXPECT_EQ(console::read_key(), key);
  EXPECT_EQ(console::transcript(), "");  // no echo
  EXPECT_EQ(hooked, 9);                  // every key, not the end of input
}

TEST_F(FedInput, LinesAreEchoedAndBounded) {
  feed("b\r\nabcdefghij\nx\bz\n\nlast");
  // Room for four characters and the terminating zero.
  char line[5];
  EXPECT_EQ(console::read_line(line, sizeof line), 1);
  EXPECT_STREQ(line, "b");
  EXPECT_EQ(console::read_line(line, sizeof line), 4);  // the rest is dropped
  EXPECT_STREQ(line, "abcd");
  EXPECT_EQ(console::read_line(line, sizeof line), 1);
  EXPECT_STREQ(line, "z");
  EXPECT_EQ(console::read_line(line, sizeof line), 0);
  EXPECT_EQ(console::read_line(line, sizeof line), 4);  // ended by the end of input
  EXPECT_STREQ(line, "last");
  EXPECT_EQ(console::read_line(line, sizeof line), console::kEndOfInput);
  // Backspace shows as back, blank, back, and the last line gets a newline although its input had
  // none.
  EXPECT_EQ(console::transcript(), "b\nabcd\nx\b \bz\n\nlast\n");
}

TEST_F(FedInput, CtrlCEchoesAndBreaks) {
  feed("\x03");
  platform::set_exit_trapping(true);
  try {
    console::read_key();
    FAIL() << "no break";
  } catch (const platform::ProcessExit& e) {
    EXPECT_EQ(e.code, 130);
  }
  EXPECT_EQ(console::transcript(), "^C\n");
  // With a handler that returns, the key is 3.
  feed("\x03");
  bool broke = false;
  platform::set_break_handler([&] { broke = true; });
  EXPECT_EQ(console::read_key(), 3);
  EXPECT_TRUE(broke);
}

}  // namespace
