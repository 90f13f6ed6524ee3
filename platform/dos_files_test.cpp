/*
 * Exercises the DOS file calls against a scratch directory on the host and checks both sides: what
 * a call returns and leaves in doserrno, and what the host file holds afterwards. The fixture maps
 * host directories to drives, so a DOS path such as C:\GAME.19 and the host path hd/GAME.19 name
 * the same file. Tests set up host files directly, act through the dos functions and look at the
 * host again, after closing where written data is compared. A later failing call replaces
 * doserrno, so it is read right after the call it belongs to.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dos_find.h"

#include "platform/dos_testing.h"

namespace {

using dos_testing::read_host;
using dos_testing::ScratchDir;

// C: is an ordinary drive, D: has room for 100 bytes, and E: is write-protected and already holds
// a file.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.mkdir("hd");
    tree.mkdir("full");
    // This also makes the ro directory, since tree.write creates missing parent directories.
    tree.write("ro/DATA.TXT", "data");
    dos_testing::fresh_layer("C=" + tree / "hd" + ";D=" + tree / "full" + ",capacity=100;E=" + tree / "ro" +
                             ",protect");
  }
  // DosErrorCodes ends with handles still open and another test with a Create fault still set;
  // nothing in their bodies undoes that, so the tests rely on the reset here and the new layer in
  // SetUp.
  void TearDown() override { dos::reset(); }
  // GoogleTest builds a new fixture for each test, so files do not carry over. As a member the
  // tree outlives TearDown, and the layer is reset while its directories still exist.
  ScratchDir tree;
};

TEST_F(DosFiles, TextModeLineEndsAndEndOfFileMark) {
  dos::Stream* out = dos::fopen("C:\\GAME.19", "w");
  ASSERT_NE(out, nullptr);
  dos::fprintf(out, "Boardsize=%dx%d\n", 19, 19);
  dos::fputs("Level\n", out);
  ASSERT_EQ(dos::fclose(out), 0);
  EXPECT_EQ(read_host(tree / "hd/GAME.19"), "Boardsize=19x19\r\nLevel\r\n");

  // The s of "stale" ends the hex escape after 1a; a following letter from a to f would be taken
  // into it. The lone \r inside the second line is no line end and has to come through unchanged.
  tree.write("hd/TEXT.TXT", "one\r\ntwo\rthree\r\n\x1astale");
  dos::Stream* in = dos::fopen("TEXT.TXT", "r");
  ASSERT_NE(in, nullptr);
  char line[40];
  ASSERT_NE(dos::fgets(line, sizeof line, in), nullptr);
  EXPECT_STREQ(line, "one\n");
  ASSERT_NE(dos::fgets(line, sizeof line, in), nullptr);
  EXPECT_STREQ(line, "two\rthree\n");
  EXPECT_EQ(dos::fgets(line, sizeof line, in), nullptr);  // stops at Ctrl-Z
  EXPECT_EQ(dos::fclose(in), 0);

  // Binary mode passes every byte; append adds at the end.
  in = dos::fopen("C:\\TEXT.TXT", "rb");
  char raw[64];
  // 5 bytes for the first line, 11 for the second, the Ctrl-Z and 5 for "stale" make 22: binary
  // mode neither drops a \r nor stops at the mark.
  EXPECT_EQ(dos::fread(raw, 1, sizeof raw, in), 22u);
  dos::fclose(in);
  dos::Stream* log = dos::fopen("C:\\GAMES.DOC", "a");
  dos::fputs("a\n", log);
  dos::fclose(log);
  // The first open had to create the file; this one has to keep its line and write behind it.
  log = dos::fopen("C:\\GAMES.DOC", "a");
  dos::fputs("b\n", log);
  dos::fclose(log);
  EXPECT_EQ(read_host(tree / "hd/GAMES.DOC"), "a\r\nb\r\n");
}

TEST_F(DosFiles, SeekTellAndLength) {
  tree.write("hd/BOOK.BIN", std::string(1000, 'x') + "KEY!");
  dos::Stream* in = dos::fopen("BOOK.BIN", "rb");
  ASSERT_NE(in, nullptr);
  // The file has 1000 + 4 bytes, so four back from the end is offset 1000, where KEY! starts.
  EXPECT_EQ(dos::fseek(in, -4, SEEK_END), 0);
  EXPECT_EQ(dos::ftell(in), 1000);
  char key[5] = {};
  EXPECT_EQ(dos::fread(key, 4, 1, in), 1u);
  EXPECT_STREQ(key, "KEY!");
  EXPECT_EQ(dos::fread(key, 1, 1, in), 0u);
  // The read before this one hit the end of the file; a seek has to make the stream readable
  // again.
  EXPECT_EQ(dos::fseek(in, 0, SEEK_SET), 0);
  EXPECT_EQ(dos::fgetc(in), 'x');
  EXPECT_EQ(dos::ftell(in), 1);
  dos::fclose(in);
  const int handle = dos::_open("BOOK.BIN", 0);
  EXPECT_EQ(dos::filelength(handle), 1004);
  dos::_close(handle);
}

TEST_F(DosFiles, CreateNamesAndExecuteBits) {
  struct Case {
    const char* path;
    const char* host;
    bool executable;
  } cases[] = {
      {"C:\\go.bat", "hd/GO.BAT", true},           {"C:\\KESTOVAN", "hd/KESTOVAN", true},
      {"C:\\install.exe", "hd/INSTALL.EXE", true}, {"C:\\X.COM", "hd/X.COM", true},
      {"C:\\readme.txt", "hd/README.TXT", false},  {"C:\\LONGFILENAME.TEXT", "hd/LONGFILE.TEX", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int h = dos::_creat(c.path, dos::FA_NORMAL);
    ASSERT_GE(h, 0);
    // The same two bytes go into each file, README.TXT included, so a difference in the execute
    // bit comes from the name and not from the content.
    EXPECT_EQ(dos::_write(h, "#!", 2), 2);
    EXPECT_EQ(dos::_close(h), 0);
    struct stat st;
    ASSERT_EQ(::stat((tree / c.host).c_str(), &st), 0);
    EXPECT_EQ((st.st_mode & S_IXUSR) != 0, c.executable);
  }
  // An existing host spelling is reused, not doubled.
  tree.write("hd/lower.txt", "old");
  // The lookup ignores case, so this truncates lower.txt under its host spelling.
  const int h = dos::_creat("C:\\LOWER.TXT", 0);
  dos::_close(h);
  EXPECT_EQ(read_host(tree / "hd/lower.txt"), "");
  EXPECT_FALSE(dos_testing::fs::exists(tree / "hd/LOWER.TXT"));
}

// What the layer creates it finds and lists by the same name; a name it would not
// find again is refused, and nothing appears on the host.
TEST_F(DosFiles, ANameIsCreatedOnlyWhenItCanBeFoundAgain) {
  // Spaces at the front or in the middle of a name or directory part are refused, while trailing
  // ones, as in "TRAIL .TX ", are accepted. An overlong name is cut to 8.3 and still counts as
  // findable, because the lookup cuts it the same way.
  struct Case {
    const char* name;
    bool created;
  } cases[] = {
      {"MY GAME", false},   {"GAME.S V", false}, {" LEAD.TXT", false},      {"A B\\FILE.TXT", false},
      {"TRAIL .TX ", true}, {"game.sav", true},  {"LONGERNAME.TEXT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copies of a directory_iterator share their position, so counting uses this one up and the
    // later count needs a new one. The count is taken before can_create, so an entry left by
    // either call would show.
    const auto before = dos_testing::fs::directory_iterator(tree / "hd");
    const std::size_t entries = static_cast<std::size_t>(std::distance(before, {}));
    EXPECT_EQ(dos::can_create(c.name) == 0, c.created);
    const int h = dos::_creat(c.name, dos::FA_NORMAL);
    if (!c.created) {
      EXPECT_EQ(h, -1);
      EXPECT_EQ(std::distance(dos_testing::fs::directory_iterator(tree / "hd"), {}),
                static_cast<std::ptrdiff_t>(entries));
      continue;
    }
    ASSERT_GE(h, 0);
    dos::_close(h);
    const int again = dos::_open(c.name, 0);
    EXPECT_GE(again, 0);
    dos::_close(again);
    dos::ffblk block;
    EXPECT_EQ(dos::findfirst(c.name, &block, 0), 0);
    // Deleting by the name the search reported shows that this name works too, and it empties the
    // directory for the next case.
    EXPECT_EQ(dos::unlink(block.ff_name), 0);
  }
}

// A file named as a directory is no file to open, create or delete.
TEST_F(DosFiles, AFileNamedAsADirectoryIsNotFound) {
  tree.write("hd/A.TXT", "a");
  tree.mkdir("hd/SUB");
  EXPECT_EQ(dos::_open("C:\\A.TXT\\", 0), -1);
  // The error is path not found, not file not found: the trailing separator makes A.TXT a
  // directory part, and no such directory exists.
  EXPECT_EQ(dos::doserrno, dos::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(dos::_open("C:\\A.TXT/", 0), -1);
  EXPECT_EQ(dos::_creat("C:\\A.TXT\\", 0), -1);
  EXPECT_EQ(dos::unlink("C:\\A.TXT\\"), -1);
  EXPECT_EQ(dos::_creat("C:\\NEW.TXT\\", 0), -1);
  EXPECT_EQ(dos::doserrno, dos::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(read_host(tree / "hd/A.TXT"), "a");
  EXPECT_FALSE(dos_testing::fs::exists(tree / "hd/NEW.TXT"));
  // A directory stays one, with or without the separator.
  EXPECT_EQ(dos::access("C:\\SUB\\", 0), 0);
  EXPECT_EQ(dos::_open("C:\\SUB\\", 0), -1);
  EXPECT_EQ(dos::doserrno, dos::ERROR_ACCESS_DENIED);
  // This moves the current directory of C:, so it comes last.
  EXPECT_EQ(dos::chdir("C:\\SUB\\"), 0);
}

// A finished scratch file takes a target's place only where creating the target
// would succeed; otherwise both stay as they were.
TEST_F(DosFiles, ReplaceRefusesWhatCreateRefuses) {
  tree.write("hd/OLD.SAV", "old");
  tree.write("hd/RO.SAV", "read-only");
  ::chmod((tree / "hd/RO.SAV").c_str(), 0444);
  tree.write("hd/SAVES/IN.TXT", "inside");
  tree.write("elsewhere.txt", "outside the drive");
  ::symlink((tree / "elsewhere.txt").c_str(), (tree / "hd/LINK.SAV").c_str());
  // Written on the host directly, because E: refuses to create files.
  tree.write("ro/NEW.TMP", "new");
  // An error of 0 marks a target that is to be replaced. An empty host means there is no host file
  // to compare, as for the device, the bad name and the other drive. For the two directory targets
  // a file inside SAVES stands in as the sign that nothing was touched.
  struct Case {
    const char* target;
    int error;
    const char* host;  // what the target holds afterwards
  } cases[] = {
      {"C:\\OLD.SAV", 0, "hd/OLD.SAV"},
      {"C:\\FRESH.SAV", 0, "hd/FRESH.SAV"},
      {"C:\\LINK.SAV", 0, "hd/LINK.SAV"},  // the link itself, not what it leads to
      {"C:\\RO.SAV", dos::ERROR_ACCESS_DENIED, "hd/RO.SAV"},
      {"C:\\SAVES", dos::ERROR_ACCESS_DENIED, "hd/SAVES/IN.TXT"},
      {"C:\\", dos::ERROR_ACCESS_DENIED, "hd/SAVES/IN.TXT"},
      {"C:\\CON", dos::ERROR_ACCESS_DENIED, ""},
      {"C:\\MY GAME", dos::ERROR_FILE_NOT_FOUND, ""},
      {"D:\\OLD.SAV", dos::ERROR_NOT_SAME_DEVICE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // Compared for refused targets only; FRESH.SAV does not exist yet at this point.
    const std::string before = c.host[0] != '\0' ? read_host(tree / c.host) : "";
    // A successful replace moves NEW.TMP away, so each round needs a new one.
    tree.write("hd/NEW.TMP", "new");
    const int result = dos::replace("C:\\NEW.TMP", c.target);
    if (c.error == 0) {
      EXPECT_EQ(result, 0);
      EXPECT_FALSE(dos_testing::fs::is_symlink(tree / c.host));
      EXPECT_EQ(read_host(tree / c.host), "new");
      EXPECT_FALSE(dos_testing::fs::exists(tree / "hd/NEW.TMP"));
      continue;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(dos::doserrno, c.error);
    // The D: target is refused because the source is on C:. can_create sees a single path and
    // cannot know that, so the two are not compared here.
    if (std::string(c.target) != "D:\\OLD.SAV") {
      EXPECT_EQ(dos::can_create(c.target), -1);
      EXPECT_EQ(dos::doserrno, c.error);
    }
    if (c.host[0] != '\0') {
      EXPECT_EQ(read_host(tree / c.host), before);
    }
    EXPECT_EQ(read_host(tree / "hd/NEW.TMP"), "new");
  }
  EXPECT_EQ(read_host(tree / "elsewhere.txt"), "outside the drive");
  // A write-protected drive: the critical error, and nothing changes.
  EXPECT_EQ(dos::replace("E:\\NEW.TMP", "E:\\DATA.TXT"), -1);
  EXPECT_EQ(dos::doserrno, dos::ERROR_FAIL);
  EXPECT_EQ(read_host(tree / "ro/DATA.TXT"), "data");
}

TEST_F(DosFiles, DosErrorCodes) {
  tree.write("hd/RO.TXT", "r");
  ::chmod((tree / "hd/RO.TXT").c_str(), 0444);
  // The cases run in order and share the drive: "mkdir new" makes the SAVES directory that "mkdir
  // existing" and "open directory" depend on.
  struct Case {
    const char* what;
    std::function<int()> call;
    int error;
  } cases[] = {
      {"mkdir new", [] { return dos::mkdir("C:\\SAVES"); }, 0},
      {"mkdir existing", [] { return dos::mkdir("C:\\SAVES"); }, dos::ERROR_ACCESS_DENIED},
      {"mkdir in missing", [] { return dos::mkdir("C:\\NO\\SAVES"); }, dos::ERROR_PATH_NOT_FOUND},
      {"open missing", [] { return dos::_open("C:\\NONE.TXT", 0); }, dos::ERROR_FILE_NOT_FOUND},
      {"open directory", [] { return dos::_open("C:\\SAVES", 0); }, dos::ERROR_ACCESS_DENIED},
      {"write read-only", [] { return dos::_open("C:\\RO.TXT", 2); }, dos::ERROR_ACCESS_DENIED},
      {"create over read-only", [] { return dos::_creat("C:\\RO.TXT", 0); }, dos::ERROR_ACCESS_DENIED},
      {"delete read-only", [] { return dos::unlink("C:\\RO.TXT"); }, dos::ERROR_ACCESS_DENIED},
      {"delete missing", [] { return dos::unlink("C:\\NONE.TXT"); }, dos::ERROR_FILE_NOT_FOUND},
      {"read bad handle", [] { return dos::_read(17, nullptr, 0); }, dos::ERROR_INVALID_HANDLE},
      {"unmapped drive", [] { return dos::_open("Z:\\X", 0); }, dos::ERROR_INVALID_DRIVE},
      {"write-protected", [] { return dos::_creat("E:\\NEW.TXT", 0); }, dos::ERROR_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int result = c.call();
    if (c.error == 0) {
      EXPECT_GE(result, 0);
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(dos::doserrno, c.error);
    }
  }
  // The last free handle, then error 4.
  int last = -1;
  // Sixteen opens without a close ask for more handles than there are. Just the last result is
  // kept, so the test does not fix at which open the table fills up.
  for (int i = 0; i < 16; ++i) last = dos::_open("C:\\RO.TXT", 0);
  EXPECT_EQ(last, -1);
  EXPECT_EQ(dos::doserrno, dos::ERROR_TOO_MANY_OPEN_FILES);
}

TEST_F(DosFiles, FullDiskGivesAShortWrite) {
  const std::string chunk(80, 'z');
  const int h = dos::_creat("D:\\BIG.DAT", 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos::_write(h, chunk.data(), 80), 80);
  // After 80 bytes 20 of the 100 are left, so the call writes those and returns the short count
  // instead of -1.
  EXPECT_EQ(dos::_write(h, chunk.data(), 80), 20);  // 100 bytes fit
  EXPECT_EQ(dos::_write(h, chunk.data(), 80), 0);
  EXPECT_EQ(dos::_close(h), 0);  // not a critical error
  // Rewriting within the file needs no new room.
  const int again = dos::_open("D:\\BIG.DAT", 2);
  // Opening with access 2 does not truncate and starts at offset 0, so bytes 0 to 79 are
  // overwritten inside a file that already has 100.
  EXPECT_EQ(dos::_write(again, chunk.data(), 80), 80);
  dos::_close(again);
  // A stream notices at the flush.
  dos::unlink("D:\\BIG.DAT");
  dos::Stream* s = dos::fopen("D:\\S.DAT", "wb");
  // The result is not checked, since bytes may still sit in the buffer; 600 bytes cannot fit on
  // the drive, and fclose has to report it.
  dos::fwrite(std::string(600, 'q').data(), 1, 600, s);
  EXPECT_EQ(dos::fclose(s), EOF);
}

TEST_F(DosFiles, WriteProtectAndInjectedFaultsReachTheHandler) {
  std::vector<int> codes;
  // The 2 in the reply is the code that ends up in doserrno. Without a handler the same failures
  // give ERROR_FAIL, as the last lines of this test show.
  dos::harderr([&](const dos::CriticalError& e) {
    codes.push_back(e.code);
    return dos::CriticalReply{dos::CriticalAction::Fail, 2};
  });
  EXPECT_EQ(dos::unlink("E:\\DATA.TXT"), -1);
  // The handler's number, not a missing file: DATA.TXT exists on E:.
  EXPECT_EQ(dos::doserrno, 2);
  EXPECT_EQ(dos::mkdir("E:\\DIR"), -1);
  dos::inject_fault(dos::Fault::Read, "*.STR");
  dos::inject_fault(dos::Fault::Close, "PREFS.INF");
  tree.write("hd/KESTOVAN.STR", "abc");
  const int h = dos::_open("C:\\KESTOVAN.STR", 0);
  char buffer[4];
  EXPECT_EQ(dos::_read(h, buffer, 3), -1);
  // The Close fault names another file, so this handle closes normally after its failed read.
  EXPECT_EQ(dos::_close(h), 0);
  const int p = dos::_creat("C:\\PREFS.INF", 0);
  EXPECT_EQ(dos::_write(p, "x", 1), 1);
  EXPECT_EQ(dos::_close(p), -1);
  EXPECT_EQ(dos::_close(p), -1);  // the handle is gone all the same
  EXPECT_EQ(dos::doserrno, dos::ERROR_INVALID_HANDLE);
  // Two refusals on E:, the read fault, then the failed close, which is reported as a write fault.
  // The second close adds no entry: a bad handle is an ordinary error and does not reach the
  // handler.
  EXPECT_EQ(codes, (std::vector<int>{dos::CRITICAL_WRITE_PROTECT, dos::CRITICAL_WRITE_PROTECT, dos::CRITICAL_READ_FAULT,
                                     dos::CRITICAL_WRITE_FAULT}));
  dos::clear_faults();
  dos::harderr(nullptr);
  dos::inject_fault(dos::Fault::Create, "*.*");
  EXPECT_EQ(dos::_creat("C:\\ANY.TXT", 0), -1);
  EXPECT_EQ(dos::doserrno, dos::ERROR_FAIL);
}

TEST_F(DosFiles, FaultsAfterSomeBytesLetThoseThroughThenFail) {
  std::vector<int> codes;
  dos::harderr([&](const dos::CriticalError& e) {
    codes.push_back(e.code);
    return dos::CriticalReply{dos::CriticalAction::Fail, 2};
  });
  dos::inject_fault_after(dos::Fault::Write, "OUT.DAT", 10);
  const int w = dos::_creat("C:\\OUT.DAT", 0);
  ASSERT_GE(w, 0);
  EXPECT_EQ(dos::_write(w, "abcdef", 6), 6);
  // 6 + 6 would make 12, so the call fails, yet "ghij" still reaches the file and brings it to 10
  // bytes, as filelength confirms below.
  EXPECT_EQ(dos::_write(w, "ghijkl", 6), -1);  // would pass byte 10
  EXPECT_EQ(dos::_write(w, "m", 1), -1);       // and every call after it
  EXPECT_EQ(dos::_close(w), 0);
  dos::clear_faults();
  dos::inject_fault_after(dos::Fault::Read, "OUT.DAT", 4);
  const int r = dos::_open("C:\\OUT.DAT", 0);
  char buffer[16] = {};
  EXPECT_EQ(dos::filelength(r), 10);  // the bytes before the fault were written
  EXPECT_EQ(dos::_read(r, buffer, 3), 3);
  // Three bytes are read and one more may pass: "d" lands in the buffer although the call returns
  // -1.
  EXPECT_EQ(dos::_read(r, buffer + 3, 3), -1);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  dos::_close(r);
  EXPECT_EQ(codes, (std::vector<int>{dos::CRITICAL_WRITE_FAULT, dos::CRITICAL_WRITE_FAULT, dos::CRITICAL_READ_FAULT}));
  dos::harderr(nullptr);
}

TEST_F(DosFiles, FileTimesHaveTwoSecondSteps) {
  const int h = dos::_creat("C:\\T.TXT", 0);
  dos::ftime stamp{};
  stamp.ft_year = 1995 - 1980;
  stamp.ft_month = 7;
  stamp.ft_day = 14;
  stamp.ft_hour = 13;
  stamp.ft_min = 45;
  // The field counts two-second steps, so 29 * 2 = 58.
  stamp.ft_tsec = 29;  // 58 seconds
  ASSERT_EQ(dos::setftime(h, &stamp), 0);
  dos::ftime back{};
  ASSERT_EQ(dos::getftime(h, &back), 0);
  dos::_close(h);
  EXPECT_EQ(back.ft_year, 15u);
  EXPECT_EQ(back.ft_month, 7u);
  EXPECT_EQ(back.ft_day, 14u);
  EXPECT_EQ(back.ft_hour, 13u);
  EXPECT_EQ(back.ft_min, 45u);
  EXPECT_EQ(back.ft_tsec, 29u);
  uint16_t date, time;
  // The packed values are the stamp used above: 15 << 9 | 7 << 5 | 14 = 0x1EEE and 13 << 11 | 45
  // << 5 | 29 = 0x6DBD. One second more makes 59, and 59 / 2 is 29 again.
  dos::pack_time(dos::unpack_time(0x1EEE, 0x6DBD) + 1, date, time);  // odd second drops
  EXPECT_EQ(date, 0x1EEE);
  EXPECT_EQ(time, 0x6DBD);
}

}  // namespace
