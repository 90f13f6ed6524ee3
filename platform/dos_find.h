// Directory search: find first / find next with attribute masks, FCB wildcards and
// volume labels. Entries come in a fixed order: "." and ".." (below the root), then
// by name. Each search keeps all its state in its own record, so searches nest; find
// first reads the directory once, and find next walks what it read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/dos_path.h"

namespace dos {

namespace detail {
struct SearchListing;
}

struct ffblk {
  char ff_attrib = 0;
  uint16_t ff_ftime = 0;
  uint16_t ff_fdate = 0;
  long ff_fsize = 0;
  char ff_name[13] = "";
  // The search: its directory ("A:\GO"), pattern and attributes, the entries find
  // first took and the next of them to look at.
  char ff_dir[MAXPATH] = "";
  char ff_pattern[13] = "";
  int ff_search_attrib = 0;
  std::shared_ptr<const detail::SearchListing> ff_listing;
  std::size_t ff_next = 0;
};

// Matches pattern (a path whose last part may hold wildcards). Normal and read-only
// files are always found; directories only with FA_DIREC in attrib. With FA_LABEL
// alone (the read-only and archive bits aside) only the volume label of the drive's
// root is searched (a floppy drive in changer mode inserts the medium whose label
// matches); with FA_LABEL and other bits the search is an ordinary one that also
// returns the label, first, when it searches the root. 0, or -1 with doserrno 2, 3,
// 15 or 18 (nothing matches) or a critical error's code.
int findfirst(const char* pattern, ffblk* block, int attrib);
int findnext(ffblk* block);

}  // namespace dos
