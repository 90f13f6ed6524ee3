#include "platform/dos_find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_drives.h"
#include "platform/dos_files.h"

namespace dos {

namespace detail {

// What find first read: the entries of the directory that match the pattern, in
// search order, each checked for its kind only when find next reaches it.
struct SearchListing {
  struct Entry {
    std::string name;  // DOS name
    std::string host;  // host path
    bool label = false;
  };
  std::string dir_host;
  std::vector<Entry> entries;
};

}  // namespace detail

using namespace detail;

namespace {

// Reads the directory once: "." and ".." below the root, the volume label when asked
// for (it lives in the root), then the names in order; 0 or a DOS error.
int list_directory(const Resolved& dir, const FcbName& pattern, bool with_label, SearchListing& out) {
  DIR* d = nullptr;
  for (;;) {
    d = ::opendir(dir.host.c_str());
    if (d != nullptr) break;
    if (errno != EIO) return ERROR_PATH_NOT_FOUND;
    const int error = critical(dir.drive, CRITICAL_READ_FAULT, false);
    if (error != 0) return error;
  }
  out.dir_host = dir.host;
  if (!dir.parts.empty()) {
    for (const char* name : {".", ".."})
      if (fcb_match(pattern, to_fcb(name))) out.entries.push_back({name, dir.host});
  }
  const Medium* medium = inserted(*drive(dir.drive));
  if (with_label && dir.parts.empty() && medium != nullptr && !medium->label.empty() &&
      fcb_match(pattern, label_to_fcb(medium->label)))
    out.entries.push_back({label_to_find_name(medium->label), medium->root, true});
  std::vector<std::pair<std::string, std::string>> names;  // DOS name, host name
  std::string dos_name;
  while (const dirent* e = ::readdir(d)) {
    if (host_name_to_dos(e->d_name, dos_name) && fcb_match(pattern, to_fcb(dos_name)))
      names.emplace_back(dos_name, e->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  const std::string* previous = nullptr;
  for (const auto& [name, host] : names) {
    if (previous != nullptr && *previous == name) continue;  // "go" and "GO": the first
    previous = &name;
    out.entries.push_back({name, dir.host + "/" + host});
  }
  return 0;
}

int attributes_of(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return FA_DIREC;
  return FA_ARCH | ((st.st_mode & S_IWUSR) == 0 ? FA_RDONLY : 0);
}

void fill_block(ffblk* block, const std::string& name, int attrib, const struct stat* st) {
  std::snprintf(block->ff_name, sizeof block->ff_name, "%s", name.c_str());
  block->ff_attrib = static_cast<char>(attrib);
  block->ff_fsize = 0;
  block->ff_ftime = block->ff_fdate = 0;
  if (st != nullptr) {
    pack_time(st->st_mtime, block->ff_fdate, block->ff_ftime);
    if (S_ISREG(st->st_mode)) block->ff_fsize = static_cast<long>(st->st_size);
  }
}

int find_label(const Resolved& r, ffblk* block) {
  Drive* d = drive(r.drive);
  const FcbName pattern = to_fcb(r.name());
  auto matches = [&](const Medium& m) {
    return !m.root.empty() && !m.label.empty() && fcb_match(pattern, label_to_fcb(m.label));
  };
  const Medium* current = inserted(*d);
  if (current == nullptr || !matches(*current)) {
    current = nullptr;
    if (d->changer) {
      for (std::size_t i = 0; i < d->media.size(); ++i) {
        if (!matches(d->media[i])) continue;
        d->inserted = static_cast<int>(i) + 1;
        current = &d->media[i];
        break;
      }
    }
  }
  if (current == nullptr) return fail(ERROR_NO_MORE_FILES);
  struct stat st;
  const bool have_time = ::lstat(current->root.c_str(), &st) == 0;
  fill_block(block, label_to_find_name(current->label), FA_LABEL, have_time ? &st : nullptr);
  block->ff_search_attrib = -1;  // a label search has one answer
  return 0;
}

int next_entry(ffblk* block) {
  Resolved dir;
  if (const int error = resolve(block->ff_dir, PathKind::Directory, dir)) return fail(error);
  if (!dir.exists || !S_ISDIR(dir.st.st_mode)) return fail(ERROR_PATH_NOT_FOUND);
  const SearchListing& listing = *block->ff_listing;
  if (dir.host != listing.dir_host) return fail(ERROR_NO_MORE_FILES);  // another medium
  for (; block->ff_next < listing.entries.size(); ++block->ff_next) {
    const SearchListing::Entry& e = listing.entries[block->ff_next];
    struct stat st;
    if (::lstat(e.host.c_str(), &st) != 0) continue;  // gone since find first
    int attrib = FA_LABEL;
    if (!e.label) {
      if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;  // links and devices
      attrib = attributes_of(st);
      if ((attrib & FA_DIREC) && !(block->ff_search_attrib & FA_DIREC)) continue;
    }
    if (const int error = run_injected(Fault::Find, dir.drive, e.name)) return fail(error);
    ++block->ff_next;
    fill_block(block, e.name, attrib, &st);
    return 0;
  }
  return fail(ERROR_NO_MORE_FILES);
}

}  // namespace

int findfirst(const char* pattern, ffblk* block, int attrib) {
  *block = ffblk{};
  Resolved r;
  if (const int error = resolve(pattern, PathKind::Pattern, r)) return fail(error);
  if (r.parts.empty()) return fail(ERROR_NO_MORE_FILES);
  // DOS ignores the read-only and archive bits of the mask. The volume-label bit alone
  // asks for the label only; with the hidden, system or directory bit beside it the
  // search is an ordinary one whose entries include the label, when it matches.
  if ((attrib & ~(FA_RDONLY | FA_ARCH)) == FA_LABEL) {
    if (r.parts.size() != 1) return fail(ERROR_NO_MORE_FILES);
    return find_label(r, block);
  }
  std::string dir = std::string(1, r.drive) + ":\\";
  for (std::size_t i = 0; i + 1 < r.parts.size(); ++i) dir += (i > 0 ? "\\" : "") + r.parts[i];
  std::snprintf(block->ff_dir, sizeof block->ff_dir, "%s", dir.c_str());
  std::snprintf(block->ff_pattern, sizeof block->ff_pattern, "%s", r.name().c_str());
  block->ff_search_attrib = attrib;
  Resolved directory;
  if (const int error = resolve(block->ff_dir, PathKind::Directory, directory)) return fail(error);
  if (!directory.exists || !S_ISDIR(directory.st.st_mode)) return fail(ERROR_PATH_NOT_FOUND);
  auto listing = std::make_shared<SearchListing>();
  if (const int error = list_directory(directory, to_fcb(block->ff_pattern), attrib & FA_LABEL, *listing))
    return fail(error);
  block->ff_listing = std::move(listing);
  return next_entry(block);
}

int findnext(ffblk* block) {
  if (block->ff_search_attrib < 0 || !block->ff_listing) return fail(ERROR_NO_MORE_FILES);
  return next_entry(block);
}

}  // namespace dos
