// End-to-end runs of the installer: the program is started as a child process with
// its drive map in the environment and its keys on standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_testing.h"

// Checks an installer from the outside: it is started as a child process, and its exit status, its
// console text and the tree it leaves on the host are compared with what is expected. Scratch
// directories stand in for the drives, and run_program passes them in MORVA_DRIVES, feeds the keys
// from a file and returns once the child has ended. Most tests install the two small disks of
// Disks, and two install the built package. Expected outputs are put together from the same banner
// and confirmation text, so a change to either shows in several tests.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using dos_testing::read_host;
using dos_testing::ScratchDir;

// A status of -1 means the child did not exit normally. Only standard output is collected;
// standard error stays that of the test program.
struct RunResult {
  int status = -1;
  std::string output;
};

// Runs program with arguments, the given MORVA_ options (others removed) and input.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& options, const std::string& input,
                      const std::string& argv0 = "install") {
  ScratchDir io;
  const std::string in_path = io.write("in", input);
  const std::string out_path = io / "out";
  std::vector<std::string> env;
  // Inherited settings are dropped by their first six characters, so a MORVA_ variable in the
  // caller's shell cannot change a run. A test that leaves an option out therefore really runs
  // without it.
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "MORVA_", 6) != 0) env.emplace_back(*e);
  for (const auto& [name, value] : options) env.push_back(name + "=" + value);
  // argv0 takes the first place, so args[0] reaches the program as its argv[1].
  std::vector<std::string> argv_text{argv0};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  const pid_t pid = ::fork();
  // Only the child runs this block. execve returns only when it fails, and the child must then
  // leave through _exit with 127: going on would run the rest of the tests a second time in the
  // child.
  if (pid == 0) {
    const int in = ::open(in_path.c_str(), O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    // The pointers borrow from argv_text and env, which must stay unchanged until execve. Both
    // arrays need their closing null pointer.
    std::vector<char*> argv, envp;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  RunResult result;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal gives -1. The Ctrl-C tests expect 130, so they need the program to
  // exit with that code itself rather than die of the signal.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = read_host(out_path);
  return result;
}

const std::string kBanner = "\n\n\n\nMorvantis 5\n===========\n\n3.5\" Hard Disk Installer 1.01\n\n";

// Ends after the key prompt. The blank line that follows an accepted key is not part of it, so
// expected texts add another newline when a key comes and go straight to the error when the input
// ends.
std::string confirmation(char from, char to) {
  return std::string("\nInstalling ") + from + ": -> " + to +
         ":\\MORVA5\n\nPress any key to continue, Ctrl-C to abort\n";
}

// Two small disks in the package's layout.
struct Disks {
  ScratchDir dir;
  std::string disk1, disk2;
  Disks() {
    // The .volume text is the label that tells the disks apart: the disk prompt test puts in one
    // labelled MRV5 DISK 3 and expects the prompt again.
    disk1 = dir.write("DISK1/.volume", "MRV5 DISK 1\n");
    disk1 = dir / "DISK1";
    // The order is that of installation. The tests rely on REVERSI coming first and on HALMA.BAT
    // being the last file copied from disk 1.
    for (const char* title : {"REVERSI", "MILL", "HALMA"}) {
      dir.write(std::string("DISK1/") + title + "/README.TXT", "not here\n");
      ::chmod(dir.write(std::string("DISK1/") + title + ".BAT", "#!/bin/sh\n").c_str(), 0755);
    }
    disk2 = dir / "DISK2";
    dir.write("DISK2/.volume", "MRV5 DISK 2\n");
    // BIG.DAT is the first file copied from disk 2, and the failure tests aim their faults at it
    // by name. Its 50000 bytes must stay above the 30000 of the disk full case, and disk 1's files
    // must stay small enough to fit there.
    dir.write("DISK2/GO/BIG.DAT", std::string(50000, 'b'));
    // This sorts right after BIG.DAT, so a search fault on it strikes when one file of GO has
    // already been copied.
    dir.write("DISK2/GO/EMPTY.TXT", "");
    dir.write("DISK2/GO/.hidden", "not copied");
    dir.write("DISK2/GO/SUB/DEEP/X.TXT", "deep");
    ::symlink("/etc", (dir / "DISK2/GO/ETC").c_str());
    dir.write("DISK2/DRAUGHTS/OPENINGS.BOE", std::string(100, 'o'));
    // MANCALA has a batch file but no directory. The execute bits set here are what compare_trees
    // looks for on the copies.
    for (const char* batch : {"GO.BAT", "DRAUGHTS.BAT", "MANCALA.BAT"})
      ::chmod(dir.write(std::string("DISK2/") + batch, "#!/bin/sh\n").c_str(), 0755);
  }
  // Both disks go into the entry of drive A. The extra text needs its own leading comma:
  // ",changer=off" gives A=disk1,disk2,changer=off;C=target. Options appended to target end up in
  // the entry of drive C in the same way.
  std::string map(const std::string& target, const std::string& extra = "") const {
    return "A=" + disk1 + "," + disk2 + extra + ";C=" + target;
  }
};

// Every file below source has its copy below target with the same bytes and the
// source's time to two seconds; returns the relative paths compared.
std::vector<std::string> compare_trees(const std::string& source, const std::string& target,
                                       const std::string& skip = "") {
  std::vector<std::string> seen;
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    const std::string relative = fs::relative(entry.path(), source).string();
    // Leaves out links and anything with a dot name at any depth: .volume is caught by its first
    // character, GO/.hidden by the "/." inside it.
    if (entry.is_symlink() || relative[0] == '.' || relative.find("/.") != std::string::npos) continue;
    // Directories are not compared themselves, so a missing empty directory would go unnoticed
    // here. The skip argument is one path relative to source, not a pattern.
    if (!entry.is_regular_file() || relative == skip) continue;
    seen.push_back(relative);
    const std::string copy = target + "/" + relative;
    // Comparing inside EXPECT_TRUE makes a mismatch print only the path, not the contents of both
    // files.
    EXPECT_TRUE(read_host(copy) == read_host(entry.path().string())) << relative;
    struct stat a, b;
    ::stat(entry.path().c_str(), &a);
    ::stat(copy.c_str(), &b);
    // DOS file times count in steps of two seconds, so an odd source time is rounded down: 1001
    // must become 1000, and 1000 stays as it is.
    EXPECT_EQ(b.st_mtime, a.st_mtime - a.st_mtime % 2) << relative;
    // Only the owner's execute bit has to survive the copy; the other permission bits are not
    // compared.
    EXPECT_EQ((b.st_mode & S_IXUSR) != 0, (a.st_mode & S_IXUSR) != 0) << relative;
  }
  // Directory iteration has no fixed order, so the list is sorted before a caller compares it with
  // a literal one.
  std::sort(seen.begin(), seen.end());
  return seen;
}

// Installs the package the build made into target, started from disk 1 as the README says.
RunResult install_built_package(const ScratchDir& target) {
  const std::string package = PACKAGE_DIR;
  // The program is run from the directory mapped as drive A's first disk, and no question about
  // the source drive is expected. Tests that run INSTALLER_PATH set MORVA_PROGRAM_PATH to get the
  // same effect. The single newline is the key for the confirmation.
  return run_program(package + "/DISK1/INSTALL", {},
                     {{"MORVA_DRIVES", "A=" + package + "/DISK1," + package + "/DISK2;C=" + target.path()}}, "\n");
}

TEST(Installer, InstallsTheBuiltPackageFromDriveA) {
  const std::string package = PACKAGE_DIR;
  ScratchDir target;
  const RunResult r = install_built_package(target);
  EXPECT_EQ(r.status, 0) << r.output;
  // The expected lines, from the disks' own trees in DOS order.
  std::string copying;
  // The lambda receives itself as self because its own name cannot be used in its body while its
  // type is still being deduced.
  auto copy_tree = [&](auto& self, const std::string& disk, const std::string& relative) -> void {
    // Names are collected and sorted first, since the listing order is unspecified and the output
    // is compared line by line. Dot names are left out because the installer does not copy them.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(disk + "/" + relative))
      if (e.path().filename().string()[0] != '.') names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string entry = relative + "\\" + name;
      std::string host_entry = entry;
      std::replace(host_entry.begin(), host_entry.end(), '\\', '/');
      if (fs::is_directory(disk + "/" + host_entry))
        self(self, disk, host_entry);
      else
        copying += "Copying A:\\" + entry + " to C:\\MORVA5\\" + entry + "\n";
    }
  };
  // A title's directory is copied before its batch file. A null directory stands for a title that
  // has only the batch file.
  auto copy_row = [&](const std::string& disk, const char* directory, const char* batch) {
    if (directory != nullptr) copy_tree(copy_tree, disk, directory);
    copying += std::string("Copying A:\\") + batch + " to C:\\MORVA5\\" + batch + "\n";
  };
  std::string expected = kBanner + confirmation('A', 'C') + "\n";
  copy_row(package + "/DISK1", "REVERSI", "REVERSI.BAT");
  copy_row(package + "/DISK1", "MILL", "MILL.BAT");
  copy_row(package + "/DISK1", "HALMA", "HALMA.BAT");
  expected += copying + "\n";
  // Disk 1's lines are already in expected and must not appear twice. Only a blank line separates
  // the disks: both are listed under drive A with the changer left on, so no prompt for disk 2 is
  // expected.
  copying.clear();
  copy_row(package + "/DISK2", "GO", "GO.BAT");
  copy_row(package + "/DISK2", "DRAUGHTS", "DRAUGHTS.BAT");
  copy_row(package + "/DISK2", nullptr, "MANCALA.BAT");
  expected += copying + "Installation completed OK\n\n";
  EXPECT_EQ(r.output, expected);
  compare_trees(package + "/DISK2", target / "MORVA5");
  compare_trees(package + "/DISK1", target / "MORVA5", "INSTALL");
  EXPECT_FALSE(fs::exists(target / "MORVA5/INSTALL"));  // not a title
  // The launchers start from the installed tree.
  struct stat st;
  // The assertion ends the test when the file is missing, so st is never read unfilled.
  ASSERT_EQ(::stat((target / "MORVA5/GO.BAT").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
}

// Width and height from a PNG's header.
std::pair<int, int> png_size(const std::string& png) {
  // In a PNG, 8 signature bytes, a 4-byte length and the 4-byte IHDR name come before the width at
  // 16 and the height at 20, so 24 bytes are enough. Anything shorter or of another kind gives 0
  // by 0, which fails the caller's size check.
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&](std::size_t at) {
    int v = 0;
    // The bytes are big-endian: 00 00 02 80 gives 2 * 256 + 128 = 640. Without the cast, 0x80
    // would be negative where char is signed and would spoil the result.
    for (std::size_t i = at; i < at + 4; ++i) v = v << 8 | static_cast<unsigned char>(png[i]);
    return v;
  };
  return {word(16), word(20)};
}

// The launchers start the installed games from their own directories (the run starts
// elsewhere, with no drive map): each reaches its first graphics screen and waits there.
TEST(Installer, InstalledGamesStartThroughTheirLaunchers) {
  ScratchDir target;
  ASSERT_EQ(install_built_package(target).status, 0);
  ScratchDir out;
  struct Case {
    const char* launcher;
    const char* script;   // before the capture
    const char* printed;  // in the program's console output
  } cases[] = {
      // The language prompt (text mode), then the title screen after English.
      {"GO.BAT", "idle\nkey F1\nidle\n", "F1 : English"},
      // The board, waiting for the first move.
      {"DRAUGHTS.BAT", "idle\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher);
    const std::string capture = out / (std::string(c.launcher) + ".png");
    // The capture comes last, so it shows the screen that the idle and key steps have led to.
    const std::string script = c.script + ("capture " + capture + "\n");
    const std::string launcher = target / ("MORVA5/" + std::string(c.launcher));
    const RunResult r = run_program(launcher, {},
                                    {{"MORVA_BACKEND", "headless"},
                                     {"MORVA_SCRIPT", out.write(std::string(c.launcher) + ".txt", script)},
                                     {"MORVA_CAPTURE", out / "final.png"},
                                     {"MORVA_TIME_LIMIT", "60"},
                                     {"SDL_AUDIODRIVER", "dummy"}},
                                    "", launcher);
    EXPECT_EQ(r.status, 97) << r.output;  // the script's end, the game waiting for input
    // An empty printed text is found at position 0 in any output, so for DRAUGHTS.BAT only the
    // status and the picture decide.
    EXPECT_NE(r.output.find(c.printed), std::string::npos) << r.output;
    EXPECT_EQ(png_size(read_host(capture)), std::make_pair(640, 350));  // graphics are up
  }
}

TEST(Installer, TreeCopyTimesAndOverwrite) {
  Disks disks;
  ScratchDir target;
  const RunResult first = run_program(
      INSTALLER_PATH, {}, {{"MORVA_DRIVES", disks.map(target.path())}, {"MORVA_PROGRAM_PATH", "A:\\INSTALL.EXE"}}, "k");
  ASSERT_EQ(first.status, 0) << first.output;
  const auto files = compare_trees(disks.disk2, target / "MORVA5");
  // The list is checked too, because compare_trees would also succeed if it had found nothing to
  // compare. DRAUGHTS.BAT precedes DRAUGHTS/OPENINGS.BOE because a dot sorts before a slash.
  EXPECT_EQ(files, (std::vector<std::string>{"DRAUGHTS.BAT", "DRAUGHTS/OPENINGS.BOE", "GO.BAT", "GO/BIG.DAT",
                                             "GO/EMPTY.TXT", "GO/SUB/DEEP/X.TXT", "MANCALA.BAT"}));
  EXPECT_FALSE(fs::exists(target / "MORVA5/GO/ETC"));  // a link is not followed
  EXPECT_FALSE(fs::exists(target / "MORVA5/GO/.hidden"));
  // A second run accepts the existing directories and overwrites the files.
  target.write("MORVA5/GO/BIG.DAT", "changed");
  const RunResult second = run_program(
      INSTALLER_PATH, {}, {{"MORVA_DRIVES", disks.map(target.path())}, {"MORVA_PROGRAM_PATH", "A:\\INSTALL.EXE"}}, "k");
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(read_host(target / "MORVA5/GO/BIG.DAT"), std::string(50000, 'b'));
}

TEST(Installer, DriveQuestionAndTargetArgument) {
  Disks disks;
  ScratchDir target;
  // C and D share one host directory, and E is not mapped at all. MORVA_PROGRAM_PATH is left out
  // of these runs, which is why the source drive is asked for.
  const std::string map = "B=" + disks.disk1 + "," + disks.disk2 + ";C=" + target.path() + ";D=" + target.path();
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string expected;  // after the banner
    int status;
  } cases[] = {
      {{},
       "c\n\nb\n",
       "Drive to install FROM: c\nDrive to install FROM: \nDrive to install FROM: b\n" + confirmation('B', 'C') +
           "Error: End of input\nInstallation aborted\n",
       10},
      {{"d:"},
       "B\n",
       "Drive to install FROM: B\n" + confirmation('B', 'D') + "Error: End of input\nInstallation aborted\n",
       10},
      {{"1"},
       "b\n",
       "Drive to install FROM: b\n" + confirmation('B', 'C') + "Error: End of input\nInstallation aborted\n",
       10},
      {{"a"},
       "b\n",
       "Drive to install FROM: b\n" + confirmation('B', 'C') + "Error: End of input\nInstallation aborted\n",
       10},
      {{},
       "x\n",
       "Drive to install FROM: x\nDrive to install FROM: "
       "Error: End of input\nInstallation aborted\n",
       10},
      {{"e"},
       "b\nk",
       "Drive to install FROM: b\n" + confirmation('B', 'E') +
           "\nError: Cannot create directory E:\\MORVA5\nInstallation aborted\n",
       10},
  };
  // The answers c, an empty line and x are each asked again, while b and B are both accepted. As
  // arguments, d: selects D, whereas 1 and a leave the target at C. The argument e is taken as a
  // target and fails only when the directory is made, after the key k. The other inputs end before
  // the confirmation gets a key.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const RunResult r = run_program(INSTALLER_PATH, c.args, {{"MORVA_DRIVES", map}}, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, kBanner + c.expected);
  }
}

TEST(Installer, DiskPromptsUntilTheLabelledDiskIsIn) {
  Disks disks;
  ScratchDir target;
  ScratchDir other;
  other.write(".volume", "MRV5 DISK 3\n");
  const std::string prompt2 = "\nInsert Disk 2 in drive A: and press any key\n";
  // Changer off: the script puts the wrong disk in at the first prompt, then disk 2.
  const RunResult r = run_program(INSTALLER_PATH, {},
                                  {{"MORVA_DRIVES", "A=" + disks.disk1 + "," + other.path() + "," + disks.disk2 +
                                                        ",changer=off;C=" + target.path()},
                                   {"MORVA_MEDIA_SCRIPT", "-;A=2;A=3"},
                                   {"MORVA_PROGRAM_PATH", "A:\\INSTALL.EXE"}},
                                  "xyz");
  EXPECT_EQ(r.status, 0) << r.output;
  const auto first = r.output.find(prompt2);
  // Without this stop, a missing prompt would make both searches return npos and the next
  // comparison would pass.
  ASSERT_NE(first, std::string::npos);
  // Of the keys xyz, x answers the confirmation, and y and z answer one prompt each. Finding the
  // doubled prompt, followed directly by the first copy, at the very first prompt's position
  // proves there were exactly two.
  EXPECT_EQ(r.output.find(prompt2 + prompt2 + "\nCopying A:\\GO\\BIG.DAT"), first);
  // An empty drive repeats the prompt too; the end of input ends it.
  const RunResult empty = run_program(INSTALLER_PATH, {},
                                      {{"MORVA_DRIVES", "A=" + disks.disk1 + ",insert=0;C=" + target.path()},
                                       {"MORVA_PROGRAM_PATH", "A:\\INSTALL.EXE"}},
                                      "kk");
  // The first k confirms and the second answers the first prompt. The drive is still empty, so a
  // second prompt appears and meets the end of the input.
  EXPECT_EQ(empty.status, 10);
  EXPECT_EQ(empty.output, kBanner + confirmation('A', 'C') +
                              "\nInsert Disk 1 in drive A: and press any key\n"
                              "\nInsert Disk 1 in drive A: and press any key\n"
                              "Error: End of input\nInstallation aborted\n");
}

TEST(Installer, FailuresAbortWithTheirMessages) {
  struct Case {
    const char* what;
    std::string target_options;  // added to the target drive's map entry
    std::string faults;
    std::string message;
  } cases[] = {
      {"disk full", ",capacity=30000", "", "Disk full on file C:\\MORVA5\\GO\\BIG.DAT"},
      {"read", "", "read=BIG.DAT", "Read error on file A:\\GO\\BIG.DAT"},
      {"open", "", "open=BIG.DAT", "Cannot find file A:\\GO\\BIG.DAT"},
      {"create", "", "create=BIG.DAT", "Cannot create file C:\\MORVA5\\GO\\BIG.DAT"},
      {"write", "", "write=BIG.DAT", "Write error on file C:\\MORVA5\\GO\\BIG.DAT"},
      {"close", "", "close=BIG.DAT", "Write error on file C:\\MORVA5\\GO\\BIG.DAT (disk full?)"},
  };
  // Each case gets new disks and a new target, so files left by an earlier case cannot satisfy or
  // upset the checks on what exists.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Disks disks;
    ScratchDir target;
    const RunResult r = run_program(INSTALLER_PATH, {},
                                    {{"MORVA_DRIVES", disks.map(target.path() + c.target_options)},
                                     {"MORVA_DOS_FAULTS", c.faults},
                                     {"MORVA_PROGRAM_PATH", "A:\\INSTALL.EXE"}},
                                    "k");
    EXPECT_EQ(r.status, 10);
    const std::string tail =
        "Copying A:\\GO\\BIG.DAT to C:\\MORVA5\\GO\\BIG.DAT\nError: " + c.message + "\nInstallation aborted\n";
    // Must stop the test here: with a shorter output the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(r.output.size(), tail.size()) << r.output;
    EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail);
    EXPECT_FALSE(fs::exists(target / "MORVA5/GO/BIG.DAT"));  // the partial copy is deleted
    EXPECT_TRUE(fs::exists(target / "MORVA5/HALMA.BAT"));    // earlier copies stay
  }
}

// A directory search that fails, at its first entry or later, ends the installation
// with the directory's name; what was copied before it stays.
TEST(Installer, ASearchFaultIsAReadErrorOnTheDirectory) {
  struct Case {
    const char* fault;
    // README.TXT is the only entry of the first title, so nothing has been copied and the error
    // follows the blank line. EMPTY.TXT is the second entry of GO, so the line for BIG.DAT comes
    // before the error.
    std::string tail;
  } cases[] = {
      {"find=README.TXT", "\nError: Read error on directory A:\\REVERSI\nInstallation aborted\n"},
      {"find=EMPTY.TXT",
       "Copying A:\\GO\\BIG.DAT to C:\\MORVA5\\GO\\BIG.DAT\n"
       "Error: Read error on directory A:\\GO\nInstallation aborted\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Disks disks;
    ScratchDir target;
    const RunResult r = run_program(INSTALLER_PATH, {},
                                    {{"MORVA_DRIVES", disks.map(target.path())},
                                     {"MORVA_DOS_FAULTS", c.fault},
                                     {"MORVA_PROGRAM_PATH", "A:\\INSTALL.EXE"}},
                                    "k");
    EXPECT_EQ(r.status, 10);
    ASSERT_GE(r.output.size(), c.tail.size()) << r.output;
    EXPECT_EQ(r.output.substr(r.output.size() - c.tail.size()), c.tail);
    EXPECT_FALSE(fs::exists(target / "MORVA5/GO/EMPTY.TXT"));
  }
}

TEST(Installer, MissingTitleDirectoryIsAnError) {
  Disks disks;
  ScratchDir target;
  // MILL is the second title, so the installer has finished REVERSI and its batch file when it
  // misses the directory. MILL.BAT is still on the disk.
  fs::remove_all(disks.disk1 + "/MILL");
  const RunResult r = run_program(
      INSTALLER_PATH, {}, {{"MORVA_DRIVES", disks.map(target.path())}, {"MORVA_PROGRAM_PATH", "A:\\INSTALL.EXE"}}, "k");
  EXPECT_EQ(r.status, 10);
  const std::string tail =
      "Copying A:\\REVERSI.BAT to C:\\MORVA5\\REVERSI.BAT\n"
      "Error: Cannot find directory A:\\MILL\nInstallation aborted\n";
  // The minimum keeps the start in range: an output shorter than tail is compared whole and fails
  // instead of throwing.
  EXPECT_EQ(r.output.substr(r.output.size() - std::min(r.output.size(), tail.size())), tail);
}

TEST(Installer, EndOfInputAndCtrlCAtKeyWaits) {
  const std::string prompt2 = "\nInsert Disk 2 in drive A: and press any key\n";
  struct Case {
    const char* what;
    // Ctrl-C is sent as the byte 3 in the input file, not as a signal.
    std::string input;
    std::string drive_options;  // after the floppy's media
    std::string tail;           // the end of the output
    int status;
    // Also tells whether the run gets as far as the prompt for disk 2, since the target directory
    // is made only after the confirmation.
    bool target_made;
  } cases[] = {
      {"end at the confirmation", "", "", confirmation('A', 'C') + "Error: End of input\nInstallation aborted\n", 10,
       false},
      {"Ctrl-C at the confirmation", "\x03", "", confirmation('A', 'C') + "^C\n", 130, false},
      // Disk 2 never comes in: the prompt waits for its key.
      {"Ctrl-C at the disk prompt", "k\x03", ",changer=off", prompt2 + "^C\n", 130, true},
      {"end at the disk prompt", "k", ",changer=off", prompt2 + "Error: End of input\nInstallation aborted\n", 10,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Disks disks;
    ScratchDir target;
    const RunResult r = run_program(
        INSTALLER_PATH, {},
        {{"MORVA_DRIVES", disks.map(target.path(), c.drive_options)}, {"MORVA_PROGRAM_PATH", "A:\\INSTALL.EXE"}},
        c.input);
    EXPECT_EQ(r.status, c.status);
    ASSERT_GE(r.output.size(), c.tail.size()) << r.output;
    EXPECT_EQ(r.output.substr(r.output.size() - c.tail.size()), c.tail);
    // In the disk prompt cases tail begins with the prompt, so its first occurrence must be where
    // tail starts, which rules out an earlier one. At the confirmation it must not occur at all.
    EXPECT_EQ(r.output.find(prompt2), c.target_made ? r.output.size() - c.tail.size() : std::string::npos);
    EXPECT_EQ(fs::exists(target / "MORVA5"), c.target_made);
    EXPECT_EQ(fs::exists(target / "MORVA5/HALMA.BAT"), c.target_made);  // disk 1 is in
  }
}

}  // namespace
