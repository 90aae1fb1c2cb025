/*
 * Carries out Find First and Find Next. The search itself sits in the table searches_; the
 * program's DTA holds its number and the last name returned. A step therefore looks for the first
 * match that sorts after that name instead of counting positions, so files that come or go between
 * steps do not shift the rest. findFirst and findNext both end in findFrom, which picks the entry
 * and updates the DTA.
 */
#include "platform/dos/find.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/dos/file_system.h"
#include "platform/dos/fs_host.h"
#include "platform/dos/names.h"

namespace dos {

// Reserved bytes: 0 drive, 1-11 the last name's entry form, 12 attribute mask, 13-14 search
// number, 15 flags (1 = a name was returned, 2 = done).
void writeFindState(Memory& m, uint32_t dta, const FindState& s) {
  // A last name must be exactly 11 bytes or empty; an empty one is stored as blanks with flag bit
  // 0 clear. Bytes 16 to 20 fill up the 21 reserved ones.
  m.wb(dta, s.drive);
  std::string last = s.last.empty() ? std::string(11, ' ') : s.last;
  m.write(dta + 1, last.data(), 11);
  m.wb(dta + 12, s.attributes);
  m.ww(dta + 13, s.search);
  m.wb(dta + 15, uint8_t((s.last.empty() ? 0 : 1) | (s.done ? 2 : 0)));
  m.fill(dta + 16, 0, 5);
}

FindState readFindState(const Memory& m, uint32_t dta) {
  FindState s;
  s.drive = m.rb(dta);
  uint8_t flags = m.rb(dta + 15);
  // Without the flag the stored blanks must not be read as a name, so last stays empty and the
  // search starts at the beginning.
  if (flags & 1) {
    s.last.resize(11);
    m.read(dta + 1, s.last.data(), 11);
  }
  s.attributes = m.rb(dta + 12);
  s.search = m.rw(dta + 13);
  s.done = (flags & 2) != 0;
  return s;
}

namespace {
// Puts "." first, ".." second and other names after them. Plain byte order would not: '#' (23h)
// sorts before '.' (2Eh).
int rank(const std::string& form) {
  if (form[0] != '.') return 2;
  return form[1] == '.' ? 1 : 0;
}

// Labels must stay within 11 characters, because findFrom pads them to that length by subtraction.
std::string volumeLabel(uint8_t drive) {
  switch (drive) {
    case 2: return "HOME";
    case 3: return "HOST";
    case 19: return "PRIVATE";
    case 25: return "SYSTEM";
    default: return std::string("DRIVE_") + char('A' + drive);
  }
}
}  // namespace

// Among ordinary names this is plain byte order, which has to agree with the order of the listing
// that findFrom searches by halves.
bool entryBefore(const std::string& a, const std::string& b) {
  int ra = rank(a), rb = rank(b);
  return ra != rb ? ra < rb : a < b;
}

// Numbers start at 1, as findNext takes 0 for no search. Equal searches share a number, so a
// program repeating one does not fill the table.
uint16_t FileSystem::searchId(const Search& s) {
  for (size_t i = 0; i < searches_.size(); ++i) {
    const Search& o = searches_[i];
    if (o.drive == s.drive && o.hostDir == s.hostDir && o.dirs == s.dirs && o.pattern == s.pattern) {
      return uint16_t(i + 1);
    }
  }
  // The table is bounded: past its size the oldest searches are forgotten.
  constexpr size_t kMax = 1024;
  if (searches_.size() < kMax) {
    searches_.push_back(s);
    return uint16_t(searches_.size());
  }
  uint16_t slot = nextSearch_;
  nextSearch_ = uint16_t((nextSearch_ + 1) % kMax);
  searches_[slot] = s;
  return uint16_t(slot + 1);
}

void FileSystem::findFirst(Regs& r) {
  uint8_t attr = r.cl();
  Path p = parse(readName(r.ds, r.dx), kErrFileNotFound, true);
  if (p.error) return dos_.fail(r, p.error);
  if (p.name.empty()) return dos_.fail(r, kErrPathNotFound);
  if (p.device != Device::kNone) return dos_.fail(r, kErrNoMoreFiles);
  Search s{p.drive, p.dirs, p.hostDir, toEntryForm(p.name)};
  uint16_t id = searchId(s);
  uint32_t dta = dos_.dta().linear();
  FindState st;
  st.drive = uint8_t(p.drive + 1);
  st.attributes = attr;
  st.search = id;
  // Written before the search because findFrom reads the state back; flags left in the DTA by an
  // earlier search would otherwise be carried on.
  writeFindState(dos_.pc().mem, dta, st);
  findFrom(r, dta, s, id, attr, nullptr);
}

void FileSystem::findNext(Regs& r) {
  uint32_t dta = dos_.dta().linear();
  FindState st = readFindState(dos_.pc().mem, dta);
  // The DTA is program memory and may hold anything, so the number is checked before it indexes
  // the table.
  if (st.search == 0 || st.search > searches_.size() || st.done) return dos_.fail(r, kErrNoMoreFiles);
  Search s = searches_[st.search - 1];
  findFrom(r, dta, s, st.search, st.attributes, st.last.empty() ? nullptr : &st.last);
}

// after is null for a first search, otherwise the entry form of the last name returned. Either way
// the DTA state is rewritten, so a finished search stays finished.
bool FileSystem::findFrom(Regs& r, uint32_t dta, const Search& s, uint16_t id, uint8_t attr,
                          const std::string* after) {
  Memory& m = dos_.pc().mem;
  struct Found {
    std::string form;
    std::string dosName;
    uint8_t attributes;
    struct stat st;
  };
  Found found{};
  bool any = false;
  auto consider = [&](const std::string& form, const std::string& dosName, uint8_t a,
                      const struct stat& st) {
    // The first fit wins, so candidates have to be offered in ascending order, or a step would
    // pass over names for good.
    if (any || (after && !entryBefore(*after, form)) || !matchesEntry(s.pattern, form)) return;
    // Hidden, system and directory entries only when asked for.
    if ((a & 0x16) & ~attr) return;
    found = Found{form, dosName, a, st};
    any = true;
  };

  if (attr == 0x08) {
    // The volume label alone, in the root.
    std::string label = volumeLabel(s.drive);
    std::string form = label + std::string(11 - label.size(), ' ');
    if (s.dirs.empty() && !after && matchesEntry(s.pattern, form)) {
      struct stat st{};
      st.st_mtime = 0;
      found = Found{form, label, 0x08, st};
      any = true;
    }
  } else if (s.drive == kSystemDrive) {
    std::vector<Found> list;
    for (const auto& [name, program] : dos_.programs()) {
      struct stat st{};
      if (program.hostFile.empty() || stat(program.hostFile.c_str(), &st) != 0) st = {};
      st.st_mode = S_IFREG | 0444;
      list.push_back(Found{toEntryForm(name), name, 0x21, st});
    }
    // Order by name differs from order by entry form: "A-B.COM" comes before "A.COM" as text, but
    // after it once "A" is padded with blanks.
    std::sort(list.begin(), list.end(), [](const Found& a, const Found& b) { return a.form < b.form; });
    for (const Found& f : list) consider(f.form, f.dosName, f.attributes, f.st);
  } else {
    onDisk([&] {
      if (!s.dirs.empty()) {
        struct stat st;
        if (stat(s.hostDir.c_str(), &st) == 0) consider(toEntryForm("."), ".", 0x10, st);
        // For "/home" this leaves an empty string, which the next line reads as "/".
        std::string parent = s.hostDir.substr(0, s.hostDir.rfind('/'));
        if (stat(parent.empty() ? "/" : parent.c_str(), &st) == 0) consider(toEntryForm(".."), "..", 0x10, st);
      }
      if (any) return;
      // A new search reads the directory afresh; the next steps go on from the same listing.
      NameMemory::Dir* dir = scanDir(s.drive, s.hostDir, after == nullptr);
      if (!dir) return;
      const auto& entries = names_.entries(*dir);
      auto it = entries.begin();
      // After "." or ".." the listing starts at its beginning. After an ordinary name the search
      // jumps past it, which saves going through the earlier entries again.
      if (after && rank(*after) == 2) {
        it = std::upper_bound(entries.begin(), entries.end(), *after,
                              [](const std::string& key, const auto& e) { return key < e.form; });
      }
      for (; it != entries.end() && !any; ++it) {
        // Tested before stat to spare a host call for names that cannot match.
        if (!matchesEntry(s.pattern, it->form)) continue;
        struct stat st;
        std::string path = s.hostDir == "/" ? "/" + it->host : s.hostDir + "/" + it->host;
        // An entry that vanished after the listing was read, or a link that leads nowhere, is
        // passed over without ending the search.
        if (stat(path.c_str(), &st) != 0) continue;
        consider(it->form, it->dos, attributesOf(it->host, st), st);
      }
    });
  }

  FindState state = readFindState(m, dta);
  state.drive = uint8_t(s.drive + 1);
  state.attributes = attr;
  state.search = id;
  if (!any) {
    // Makes later Find Next calls on this DTA fail at once.
    state.done = true;
    writeFindState(m, dta, state);
    dos_.fail(r, kErrNoMoreFiles);
    return false;
  }
  state.last = found.form;
  writeFindState(m, dta, state);
  uint16_t time = 0, date = 0;
  toDosTime(found.st.st_mtime, &time, &date);
  m.wb(dta + kDtaAttribute, found.attributes);
  m.ww(dta + kDtaTime, time);
  m.ww(dta + kDtaDate, date);
  // Directories and labels report size 0. Sizes beyond 32 bits are held at FFFFFFFFh, as a 5 GB
  // file would otherwise show up as 1 GB.
  uint64_t size = (found.attributes & 0x18) ? 0 : uint64_t(found.st.st_size);
  m.wd(dta + kDtaSize, size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size));
  // Clears the whole field, 8 + 1 + 3 characters and a zero, so that nothing of a longer earlier
  // name remains behind a short one.
  m.fill(dta + kDtaName, 0, 13);
  m.writeString(dta + kDtaName, found.dosName);
  r.ax = 0;
  Dos::succeed(r);
  return true;
}

}  // namespace dos
