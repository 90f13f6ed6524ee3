/*
 * Checks the DOS name functions through tables of inputs and expected results, one table for each
 * test. The loops put the current input into the failure trace, so a failing row can be told from
 * its neighbours. Splitting and joining, name normalising, host name visibility and wildcard
 * matching are covered in turn, with a few single checks after some tables for cases that do not
 * fit the columns.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

namespace {

// The rows cover cutting to the buffer sizes, "..", several dots and an empty path.
// "LONGERNAME.EXTRA" comes back as "LONGERNA" and ".EXT", while its flags are those of any name
// with an extension.
TEST(DosPath, SplitAndMergeAsTheRunTime) {
  struct Case {
    const char* path;
    const char *drive, *dir, *name, *ext;
    int flags;
  } cases[] = {
      {"A:\\GO\\KESTOVAN.EXE", "A:", "\\GO\\", "KESTOVAN", ".EXE",
       dos::DRIVE | dos::DIRECTORY | dos::FILENAME | dos::EXTENSION},
      {"C:\\SAVES\\*.19", "C:", "\\SAVES\\", "*", ".19",
       dos::DRIVE | dos::DIRECTORY | dos::FILENAME | dos::EXTENSION | dos::WILDCARDS},
      {"games\\..\\go\\game1", "", "games\\..\\go\\", "game1", "", dos::DIRECTORY | dos::FILENAME},
      {"LONGERNAME.EXTRA", "", "", "LONGERNA", ".EXT", dos::FILENAME | dos::EXTENSION},
      {"..", "", "", "..", "", dos::FILENAME},
      {"a.b.c", "", "", "a.b", ".c", dos::FILENAME | dos::EXTENSION},
      {"", "", "", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The buffers have exactly the sizes fnsplit assumes; smaller ones would be overrun, because
    // it is given no lengths.
    char drive[dos::MAXDRIVE], dir[dos::MAXDIR], name[dos::MAXFILE], ext[dos::MAXEXT];
    EXPECT_EQ(dos::fnsplit(c.path, drive, dir, name, ext), c.flags);
    EXPECT_STREQ(drive, c.drive);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(ext, c.ext);
  }
  char path[dos::MAXPATH];
  // Directory and extension lack their separators here, so fnmerge has to add the backslash and
  // the dot.
  dos::fnmerge(path, "C:", "\\SAVES", "GAME", "19");
  EXPECT_STREQ(path, "C:\\SAVES\\GAME.19");
  // An empty drive and directory add nothing, and an extension that has its dot gets no second
  // one.
  dos::fnmerge(path, "", "", "GAME", ".9");
  EXPECT_STREQ(path, "GAME.9");
  // The directory alone is longer than MAXPATH, so the joined text must be cut, leaving 79
  // characters before the zero.
  const std::string long_dir(100, 'D');
  dos::fnmerge(path, "C:", long_dir.c_str(), "X", "");
  EXPECT_EQ(std::string(path).size(), static_cast<std::size_t>(dos::MAXPATH - 1));
}

// Wildcards are refused in this table. "COM" and "CONSOLE" guard against matching a device name by
// its beginning alone.
TEST(DosPath, NamesTakeTheirDosForm) {
  struct Case {
    const char* in;
    dos::NameResult result;
    const char* out;
  } cases[] = {
      {"kestovan.str", dos::NameResult::Ok, "KESTOVAN.STR"},
      {"KESTOVANXYZ.STRING", dos::NameResult::Ok, "KESTOVAN.STR"},
      {"GO", dos::NameResult::Ok, "GO"},
      {"NAME .TX ", dos::NameResult::Ok, "NAME.TX"},
      {"a.b.c", dos::NameResult::Invalid, ""},
      {".profile", dos::NameResult::Invalid, ""},
      {"A<B", dos::NameResult::Invalid, ""},
      {"TAB\tX", dos::NameResult::Invalid, ""},
      {"A+B.TXT", dos::NameResult::Invalid, ""},
      {"Q\"UOTE", dos::NameResult::Invalid, ""},
      {"*.19", dos::NameResult::Invalid, ""},
      {"con", dos::NameResult::Device, ""},
      {"NUL.TXT", dos::NameResult::Device, ""},
      {"clock$", dos::NameResult::Device, ""},
      {"COM3.DAT", dos::NameResult::Device, ""},
      {"LPT1", dos::NameResult::Device, ""},
      {"COM", dos::NameResult::Ok, "COM"},
      {"CONSOLE", dos::NameResult::Ok, "CONSOLE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::string out;
    EXPECT_EQ(dos::normalize_name(c.in, out, false), c.result);
    // The text is compared for Ok rows alone, because a Device result also leaves a name in out.
    if (c.result == dos::NameResult::Ok) {
      EXPECT_EQ(out, c.out);
    }
  }
  std::string out;
  // The same pattern that the table expects to be Invalid passes once wildcards are allowed, and
  // its star is kept unexpanded.
  EXPECT_EQ(dos::normalize_name("*.19", out, true), dos::NameResult::Ok);
  EXPECT_EQ(out, "*.19");
}

// Case may differ from the DOS form, but length, blanks, device names and bytes above 127 each
// hide an entry.
TEST(DosPath, OnlyValid83HostNamesAreVisible) {
  struct Case {
    const char* host;
    bool visible;
    const char* dos;
  } cases[] = {
      {"KESTOVAN.STR", true, "KESTOVAN.STR"},
      {"go.bat", true, "GO.BAT"},
      {"Draughts", true, "DRAUGHTS"},
      {"kestovan-data", false, ""},
      {"LONGERNAME.TXT", false, ""},
      {".volume", false, ""},
      {"a b", false, ""},
      {"con.txt", false, ""},
      {"caf\xc3\xa9", false, ""},
      {"README.md", true, "README.MD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    std::string name;
    EXPECT_EQ(dos::host_name_to_dos(c.host, name), c.visible);
    // For a hidden entry the output text is left unchecked, since it may hold a shortened name.
    if (c.visible) {
      EXPECT_EQ(name, c.dos);
    }
  }
}

TEST(DosPath, FcbWildcardsMatchAsDos) {
  struct Case {
    const char *pattern, *name;
    bool match;
  } cases[] = {
      {"*.19", "GAME.19", true},    {"*.19", "GAME.190", false},   {"*.19", "GAME.1", false},
      {"*.??", "GAME.19", true},    {"*.??", "GAME.9", true},      {"*.??", "GAME", true},
      {"*.??", "GAME.190", false},  {"*.*", "GAME", true},         {"*.*", ".", true},
      {"*.*", "..", true},          {"*", "GAME", true},           {"*", "GAME.19", false},
      {"G?ME.*", "GAME.TXT", true}, {"G*X.TXT", "GAME.TXT", true},  // "*" ends the name part
      {"game.19", "GAME.19", true}, {"*.19", ".", false},
  };
  // Pattern and name are joined in the trace because the same pattern occurs in several rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
    EXPECT_EQ(dos::wildcard_match(c.pattern, c.name), c.match);
  }
  // Volume labels: blanks are significant, the label splits after 8 characters.
  const auto pattern = dos::to_fcb("MRV5 DIS.K 1");
  // The pattern's dot splits it into "MRV5 DIS" and "K 1", the same 11 characters that the label
  // fills without a dot.
  EXPECT_TRUE(dos::fcb_match(pattern, dos::label_to_fcb("MRV5 DISK 1")));
  EXPECT_FALSE(dos::fcb_match(pattern, dos::label_to_fcb("MRV5 DISK 2")));
  // One blank less shifts the later characters by a place, so the comparison fails.
  EXPECT_FALSE(dos::fcb_match(pattern, dos::label_to_fcb("MRV5DISK 1")));
  EXPECT_EQ(dos::label_to_find_name("MRV5 DISK 1"), "MRV5 DIS.K 1");
  // A label of up to 8 characters leaves the extension part blank, so no dot is added.
  EXPECT_EQ(dos::label_to_find_name("DATA"), "DATA");
}

}  // namespace
