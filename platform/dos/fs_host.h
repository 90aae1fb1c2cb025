#pragma once
// Small host facts in DOS's terms.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

namespace dos {

// What the user may do with a file, by its permission bits (also for root, so that a file
// without write bits is read-only to DOS as it looks in a listing).
inline bool userMay(const struct stat& st, mode_t ownerBit) {
  uid_t u = geteuid();
  if (u == 0 || st.st_uid == u) return (st.st_mode & ownerBit) != 0;
  if (st.st_gid == getegid()) return (st.st_mode & (ownerBit >> 3)) != 0;
  return (st.st_mode & (ownerBit >> 6)) != 0;
}

// DOS's packed local time and date; outside 1980..2107 clamped to its ends.
inline void toDosTime(time_t t, uint16_t* time, uint16_t* date) {
  tm lt{};
  localtime_r(&t, &lt);
  int year = lt.tm_year + 1900;
  if (year < 1980) {
    *time = 0;
    *date = (1 << 5) | 1;
    return;
  }
  if (year > 2107) {
    *time = uint16_t(23 << 11 | 59 << 5 | 29);
    *date = uint16_t(127 << 9 | 12 << 5 | 31);
    return;
  }
  *time = uint16_t(lt.tm_hour << 11 | lt.tm_min << 5 | lt.tm_sec / 2);
  *date = uint16_t((year - 1980) << 9 | (lt.tm_mon + 1) << 5 | lt.tm_mday);
}

inline time_t fromDosTime(uint16_t time, uint16_t date) {
  tm lt{};
  lt.tm_year = (date >> 9) + 80;
  lt.tm_mon = ((date >> 5) & 15) - 1;
  lt.tm_mday = date & 31;
  lt.tm_hour = time >> 11;
  lt.tm_min = (time >> 5) & 63;
  lt.tm_sec = (time & 31) * 2;
  lt.tm_isdst = -1;
  return mktime(&lt);
}

}  // namespace dos
