#include "platform/dos_drives.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/dos_testing.h"

namespace {

using dos_testing::ScratchDir;

class DosDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.write("hd/GO/KESTOVAN.STR", "s");
    tree.write("hd/go/lower.txt", "l");  // a second host spelling of GO: never chosen
    tree.write("hd/Saves/game.19", "g");
    tree.mkdir("hd/A2345678/B2345678/C2345678/D2345678/E2345678/F2345678/G2345678");
    tree.write("outside/SECRET.TXT", "x");
    ::symlink((tree / "outside").c_str(), (tree / "hd/LINK").c_str());
    tree.write("floppy1/.volume", "mrv5 disk 1\n");
    tree.write("floppy2/README.TXT", "r");
    dos_testing::fresh_layer("C=" + tree / "hd" + ";A=" + tree / "floppy1" + "," + tree / "floppy2" +
                             ",label=MRV5 DISK 2");
  }
  void TearDown() override { dos::reset(); }
  ScratchDir tree;
};

TEST_F(DosDrives, PathsResolveInsideTheirDriveRoot) {
  ASSERT_EQ(dos::chdir("C:\\SAVES"), 0);
  struct Case {
    const char* path;
    int error;         // 0 when it resolves
    const char* host;  // below the scratch directory
  } cases[] = {
      {"C:\\GO\\KESTOVAN.STR", 0, "hd/GO/KESTOVAN.STR"},
      {"c:\\go\\kestovan.str", 0, "hd/GO/KESTOVAN.STR"},
      {"C:/GO/KESTOVANXYZ.STRING", 0, "hd/GO/KESTOVAN.STR"},
      {"GAME.19", 0, "hd/Saves/game.19"},
      {"..\\GO\\.\\KESTOVAN.STR", 0, "hd/GO/KESTOVAN.STR"},
      {"C:\\..\\..\\GO\\KESTOVAN.STR", 0, "hd/GO/KESTOVAN.STR"},  // ".." stops at the root
      {"\\..\\outside\\SECRET.TXT", dos::ERROR_PATH_NOT_FOUND, ""},
      {"C:\\LINK\\SECRET.TXT", dos::ERROR_PATH_NOT_FOUND, ""},  // links are not followed
      {"C:\\GO\\NEW.TXT", 0, "hd/GO/NEW.TXT"},                  // a name to create
      {"C:\\NOWHERE\\NEW.TXT", dos::ERROR_PATH_NOT_FOUND, ""},
      {"C:\\GO\\\\KESTOVAN.STR", dos::ERROR_PATH_NOT_FOUND, ""},
      {"C:\\GO\\A<B", dos::ERROR_FILE_NOT_FOUND, ""},
      {"C:\\G|O\\X", dos::ERROR_PATH_NOT_FOUND, ""},
      {"C:\\GO\\CON", dos::ERROR_ACCESS_DENIED, ""},
      {"C:\\GO\\aux.txt", dos::ERROR_ACCESS_DENIED, ""},
      {"Q:\\X", dos::ERROR_INVALID_DRIVE, ""},
      // 64 characters of directory at most, 80 in all.
      {"C:\\A2345678\\B2345678\\C2345678\\D2345678\\E2345678\\F2345678\\G2345678\\X.TXT", 0,
       "hd/A2345678/B2345678/C2345678/D2345678/E2345678/F2345678/G2345678/X.TXT"},
      {"C:\\A2345678\\B2345678\\C2345678\\D2345678\\E2345678\\F2345678\\G2345678\\H2345678\\X",
       dos::ERROR_PATH_NOT_FOUND, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    dos::detail::Resolved r;
    EXPECT_EQ(dos::detail::resolve(c.path, dos::detail::PathKind::File, r), c.error);
    if (c.error == 0) {
      EXPECT_EQ(r.host, tree / c.host);
    }
  }
}

TEST_F(DosDrives, CurrentDriveAndDirectories) {
  EXPECT_EQ(dos::getdisk(), 2);
  char buffer[dos::MAXPATH];
  ASSERT_NE(dos::getcwd(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "C:\\");
  // A drive letter in chdir sets that drive's directory; the current drive stays.
  ASSERT_EQ(dos::chdir("a:\\"), 0);
  ASSERT_EQ(dos::chdir("go"), 0);
  EXPECT_STREQ(dos::getcwd(buffer, sizeof buffer), "C:\\GO");
  EXPECT_EQ(dos::chdir("C:\\NOWHERE"), -1);
  EXPECT_EQ(dos::doserrno, dos::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(dos::chdir("C:\\GO\\KESTOVAN.STR"), -1);
  dos::setdisk(0);
  EXPECT_EQ(dos::getdisk(), 0);
  dos::setdisk(16);  // Q: is not mapped
  EXPECT_EQ(dos::getdisk(), 0);
  EXPECT_EQ(dos::getcurdir(3, buffer), 0);
  EXPECT_STREQ(buffer, "GO");
  EXPECT_EQ(dos::getcurdir(17, buffer), -1);
  EXPECT_EQ(dos::doserrno, dos::ERROR_INVALID_DRIVE);
}

TEST_F(DosDrives, EmptyFloppyDriveIsACriticalErrorInsideTheCall) {
  ASSERT_EQ(dos::insert_medium('A', 0), 0);
  // Without a handler the call fails at once.
  EXPECT_EQ(dos::_open("A:\\README.TXT", 0), -1);
  EXPECT_EQ(dos::doserrno, dos::ERROR_FAIL);
  // The handler runs from inside the failing call; a retry after it inserted the
  // medium goes on, a fail returns the handler's code.
  std::vector<dos::CriticalError> seen;
  dos::harderr([&](const dos::CriticalError& e) {
    seen.push_back(e);
    if (seen.size() == 1) dos::insert_medium('A', 2);
    return dos::CriticalReply{dos::CriticalAction::Retry, 0};
  });
  const int h = dos::_open("A:\\README.TXT", 0);
  EXPECT_GE(h, 0);
  dos::_close(h);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].drive, 'A');
  EXPECT_EQ(seen[0].code, dos::CRITICAL_NOT_READY);
  dos::insert_medium('A', 0);
  dos::harderr([](const dos::CriticalError&) {
    return dos::CriticalReply{dos::CriticalAction::Fail, dos::ERROR_FILE_NOT_FOUND};
  });
  dos::ffblk block;
  EXPECT_EQ(dos::findfirst("A:\\*.*", &block, 0), -1);
  EXPECT_EQ(dos::doserrno, dos::ERROR_FILE_NOT_FOUND);
}

TEST_F(DosDrives, LabelsFromSidecarOrMapAndTheChanger) {
  dos::ffblk block;
  ASSERT_EQ(dos::findfirst("A:\\MRV5 DIS.K 1", &block, dos::FA_LABEL), 0);
  EXPECT_STREQ(block.ff_name, "MRV5 DIS.K 1");
  EXPECT_EQ(block.ff_attrib, dos::FA_LABEL);
  // The changer inserts the medium whose label matches.
  ASSERT_EQ(dos::findfirst("A:\\MRV5 DIS.K 2", &block, dos::FA_LABEL), 0);
  EXPECT_EQ(dos::inserted_medium('A'), 2);
  EXPECT_EQ(dos::findnext(&block), -1);
  EXPECT_EQ(dos::doserrno, dos::ERROR_NO_MORE_FILES);
  // Without the changer the drive keeps its disk.
  dos::set_changer('A', false);
  EXPECT_EQ(dos::findfirst("A:\\MRV5 DIS.K 1", &block, dos::FA_LABEL), -1);
  EXPECT_EQ(dos::inserted_medium('A'), 2);
  EXPECT_EQ(dos::findfirst("A:\\MRV5 DIS.K ?", &block, dos::FA_LABEL), 0);
  EXPECT_STREQ(block.ff_name, "MRV5 DIS.K 2");
  EXPECT_EQ(dos::findfirst("C:\\*.*", &block, dos::FA_LABEL), -1);  // no label
}

// Runs fn in a child process; whether it ended with exit code 0 within the time.
bool finishes_within(std::chrono::milliseconds limit, const std::function<bool()>& fn) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(fn() ? 0 : 1);
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Only a regular file is a label sidecar: a FIFO or a link (to a device without end)
// of that name gives no label and never stops the start, also on C: by default.
TEST_F(DosDrives, LabelSidecarIsReadOnlyFromARegularFile) {
  tree.mkdir("fifo");
  ASSERT_EQ(::mkfifo((tree / "fifo/.volume").c_str(), 0600), 0);
  tree.mkdir("zero");
  ::symlink("/dev/zero", (tree / "zero/.volume").c_str());
  tree.mkdir("link");
  tree.write("label.txt", "LINKED\n");
  ::symlink((tree / "label.txt").c_str(), (tree / "link/.volume").c_str());
  tree.write("long/.volume", "  long label text" + std::string(1 << 20, 'x'));
  struct Case {
    const char* dir;
    const char* label;  // the find name of the label, "" for none
  } cases[] = {{"fifo", ""}, {"zero", ""}, {"link", ""}, {"long", "LONG LAB.EL"}, {"floppy1", "MRV5 DIS.K 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    const std::string root = tree / c.dir;
    const std::string expected = c.label;
    auto label_is = [expected] {
      dos::ffblk block;
      const int found = dos::findfirst("C:\\*.*", &block, dos::FA_LABEL);
      return expected.empty() ? found == -1 : found == 0 && block.ff_name == expected;
    };
    EXPECT_TRUE(finishes_within(std::chrono::seconds(5), [&] {
      dos_testing::fresh_layer("C=" + root);
      return label_is();
    }));
    // C: as the working directory.
    EXPECT_TRUE(finishes_within(std::chrono::seconds(5), [&] {
      if (::chdir(root.c_str()) != 0) return false;
      dos_testing::fresh_layer("");
      return label_is();
    }));
  }
}

TEST_F(DosDrives, MediumScriptStepsAtKeyWaits) {
  // The map may sit in a file that the variable names.
  const std::string map =
      tree.write("drives.map", "A=" + tree / "floppy1" + "," + tree / "floppy2" + ",changer=off\n\nB=\n");
  ::setenv("MORVA_DRIVES", ("@" + map).c_str(), 1);
  ::setenv("MORVA_MEDIA_SCRIPT", "-;A=2;A=0", 1);
  dos::reset();
  EXPECT_EQ(dos::inserted_medium('A'), 1);
  dos::run_medium_script_step();
  EXPECT_EQ(dos::inserted_medium('A'), 1);
  dos::run_medium_script_step();
  EXPECT_EQ(dos::inserted_medium('A'), 2);
  dos::run_medium_script_step();
  EXPECT_EQ(dos::inserted_medium('A'), 0);
  dos::run_medium_script_step();  // past the end: nothing
  EXPECT_EQ(dos::inserted_medium('A'), 0);
  EXPECT_EQ(dos::inserted_medium('B'), 0);  // mapped, empty
  // C: defaults to the host working directory.
  dos::detail::Resolved r;
  EXPECT_EQ(dos::detail::resolve("C:\\X", dos::detail::PathKind::File, r), 0);
  ::unsetenv("MORVA_DRIVES");
  ::unsetenv("MORVA_MEDIA_SCRIPT");
}

TEST(DosCountry, OverrideThenLocale) {
  struct Case {
    const char *override_code, *lc_all, *lang;
    int code;
  } cases[] = {
      {"", "", "nl_NL.UTF-8", 31}, {"", "", "de_DE.UTF-8", 49}, {"", "", "fr_FR", 33},
      {"", "", "es_ES", 34},       {"", "", "it_IT", 39},       {"", "", "sv_SE", 46},
      {"", "", "pt_BR", 351},      {"", "", "en_GB", 1},        {"", "", "", 1},
      {"", "de_AT", "fr_FR", 49},  {"44", "", "de_DE", 44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.override_code) + "/" + c.lc_all + "/" + c.lang);
    ::setenv("MORVA_COUNTRY", c.override_code, 1);
    ::setenv("LC_ALL", c.lc_all, 1);
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", c.lang, 1);
    EXPECT_EQ(dos::country_code(), c.code);
  }
  ::unsetenv("MORVA_COUNTRY");
  ::unsetenv("LC_ALL");
}

TEST(DosProgramPath, OverrideOrArgv) {
  dos_testing::fresh_layer("");
  EXPECT_EQ(dos::program_path("/usr/bin/x"), "/usr/bin/x");  // not inside a floppy medium
  ::setenv("MORVA_PROGRAM_PATH", "B:\\INSTALL.EXE", 1);
  EXPECT_EQ(dos::program_path("/usr/bin/x"), "B:\\INSTALL.EXE");
  ::unsetenv("MORVA_PROGRAM_PATH");
  dos::reset();
}

}  // namespace
