#include "platform/dos_find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_testing.h"

namespace {

using dos_testing::ScratchDir;

std::vector<std::string> find_all(const char* pattern, int attrib) {
  std::vector<std::string> names;
  dos::ffblk block;
  for (int r = dos::findfirst(pattern, &block, attrib); r == 0; r = dos::findnext(&block))
    names.push_back(std::string(block.ff_name) + ":" + std::to_string(block.ff_attrib));
  return names;
}

class DosFind : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.write("hd/SAVES/GAME.19", "1919");
    tree.write("hd/SAVES/game.190", "x");
    tree.write("hd/SAVES/OLD.9", "9");
    tree.write("hd/SAVES/LOCKED.13", "l");
    ::chmod((tree / "hd/SAVES/LOCKED.13").c_str(), 0444);
    tree.mkdir("hd/SAVES/SUB");
    tree.write("hd/SAVES/.hidden", "h");
    tree.write("hd/SAVES/much-too-long.name", "n");
    ::symlink("GAME.19", (tree / "hd/SAVES/LINK.19").c_str());
    tree.write("hd/ROOT.TXT", "r");
    dos_testing::fresh_layer("C=" + tree / "hd");
  }
  void TearDown() override { dos::reset(); }
  ScratchDir tree;
};

TEST_F(DosFind, PatternsAttributesAndOrder) {
  using V = std::vector<std::string>;
  EXPECT_EQ(find_all("C:\\SAVES\\*.19", 0), (V{"GAME.19:32"}));
  EXPECT_EQ(find_all("C:\\SAVES\\*.??", 0), (V{"GAME.19:32", "LOCKED.13:33", "OLD.9:32"}));
  // Directories only with FA_DIREC; "." and ".." below the root; read-only has 0x01.
  EXPECT_EQ(find_all("C:\\SAVES\\*.*", dos::FA_DIREC),
            (V{".:16", "..:16", "GAME.19:32", "GAME.190:32", "LOCKED.13:33", "OLD.9:32", "SUB:16"}));
  EXPECT_EQ(find_all("C:\\*.*", dos::FA_DIREC), (V{"ROOT.TXT:32", "SAVES:16"}));
  EXPECT_EQ(find_all("C:\\SAVES\\SUB\\*.*", dos::FA_DIREC), (V{".:16", "..:16"}));
  EXPECT_EQ(find_all("saves\\game.19", 0), (V{"GAME.19:32"}));
}

TEST_F(DosFind, EntryDetailsAndErrors) {
  dos::ffblk block;
  ASSERT_EQ(dos::findfirst("C:\\SAVES\\GAME.19", &block, 0), 0);
  EXPECT_EQ(block.ff_fsize, 4);
  EXPECT_NE(block.ff_fdate, 0);
  EXPECT_EQ(dos::findfirst("C:\\SAVES\\*.XYZ", &block, 0), -1);
  EXPECT_EQ(dos::doserrno, dos::ERROR_NO_MORE_FILES);
  EXPECT_EQ(dos::findfirst("C:\\NOWHERE\\*.*", &block, dos::FA_DIREC), -1);
  EXPECT_EQ(dos::doserrno, dos::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(dos::findfirst("R:\\*.*", &block, 0), -1);
  EXPECT_EQ(dos::doserrno, dos::ERROR_INVALID_DRIVE);
}

TEST_F(DosFind, NestedSearchesKeepTheirOwnRecords) {
  std::vector<std::string> seen;
  dos::ffblk outer;
  for (int r = dos::findfirst("C:\\*.*", &outer, dos::FA_DIREC); r == 0; r = dos::findnext(&outer)) {
    seen.push_back(outer.ff_name);
    if (outer.ff_attrib == dos::FA_DIREC) {
      dos::ffblk inner;
      for (int q = dos::findfirst("C:\\SAVES\\*.9", &inner, 0); q == 0; q = dos::findnext(&inner))
        seen.push_back(std::string("  ") + inner.ff_name);
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"ROOT.TXT", "SAVES", "  OLD.9"}));
}

// Find first reads the directory once; find next walks what it read: an entry made
// later is not met, one deleted meanwhile is passed over.
TEST_F(DosFind, FindNextWalksTheListingOfFindFirst) {
  dos::ffblk block;
  ASSERT_EQ(dos::findfirst("C:\\SAVES\\*.*", &block, 0), 0);
  EXPECT_STREQ(block.ff_name, "GAME.19");
  tree.write("hd/SAVES/ZZZ.9", "later");
  ::unlink((tree / "hd/SAVES/LOCKED.13").c_str());
  std::vector<std::string> rest;
  while (dos::findnext(&block) == 0) rest.push_back(block.ff_name);
  EXPECT_EQ(rest, (std::vector<std::string>{"GAME.190", "OLD.9"}));
  EXPECT_EQ(dos::doserrno, dos::ERROR_NO_MORE_FILES);
  // A copy of the record goes on from where the original stood, on its own.
  ASSERT_EQ(dos::findfirst("C:\\SAVES\\*.*", &block, 0), 0);
  dos::ffblk copy = block;
  ASSERT_EQ(dos::findnext(&copy), 0);
  EXPECT_STREQ(copy.ff_name, "GAME.190");
  ASSERT_EQ(dos::findnext(&block), 0);
  EXPECT_STREQ(block.ff_name, "GAME.190");
}

// DOS: the volume-label bit alone (read-only and archive bits aside) finds only the
// label; with the hidden, system or directory bit it is an ordinary search in which
// the label is one more entry of the root.
TEST_F(DosFind, TheLabelBitWithOthersIsAnOrdinarySearch) {
  dos_testing::fresh_layer("C=" + tree / "hd" + ",label=HARD DISK");
  using V = std::vector<std::string>;
  EXPECT_EQ(find_all("C:\\*.*", dos::FA_LABEL), (V{"HARD DIS.K:8"}));
  EXPECT_EQ(find_all("C:\\*.*", dos::FA_LABEL | dos::FA_ARCH | dos::FA_RDONLY), (V{"HARD DIS.K:8"}));
  EXPECT_EQ(find_all("C:\\*.*", dos::FA_LABEL | dos::FA_DIREC), (V{"HARD DIS.K:8", "ROOT.TXT:32", "SAVES:16"}));
  EXPECT_EQ(find_all("C:\\*.*", dos::FA_LABEL | dos::FA_HIDDEN), (V{"HARD DIS.K:8", "ROOT.TXT:32"}));
  EXPECT_EQ(find_all("C:\\R*.*", dos::FA_LABEL | dos::FA_DIREC), (V{"ROOT.TXT:32"}));
  EXPECT_EQ(find_all("C:\\SAVES\\*.9", dos::FA_LABEL | dos::FA_SYSTEM), (V{"OLD.9:32"}));
}

// An injected search fault strikes the call that reaches the named entry, in find
// first or find next, as a read fault; a retry meets it again until the handler fails.
TEST_F(DosFind, InjectedSearchFaultsStrikeAtTheirEntry) {
  std::vector<int> codes;
  dos::harderr([&](const dos::CriticalError& e) {
    codes.push_back(e.code);
    return codes.size() < 2 ? dos::CriticalReply{dos::CriticalAction::Retry, 0}
                            : dos::CriticalReply{dos::CriticalAction::Fail, dos::ERROR_FAIL};
  });
  dos::inject_fault(dos::Fault::Find, "OLD.9");
  dos::ffblk block;
  ASSERT_EQ(dos::findfirst("C:\\SAVES\\*.*", &block, 0), 0);
  ASSERT_EQ(dos::findnext(&block), 0);
  ASSERT_EQ(dos::findnext(&block), 0);
  EXPECT_STREQ(block.ff_name, "LOCKED.13");
  EXPECT_EQ(dos::findnext(&block), -1);
  EXPECT_EQ(dos::doserrno, dos::ERROR_FAIL);
  EXPECT_EQ(codes, (std::vector<int>{dos::CRITICAL_READ_FAULT, dos::CRITICAL_READ_FAULT}));
  EXPECT_EQ(dos::findfirst("C:\\SAVES\\*.9", &block, 0), -1);
  EXPECT_EQ(dos::findfirst("C:\\SAVES\\*.19", &block, 0), 0);
}

}  // namespace
