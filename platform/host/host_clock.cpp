/*
 * Reads the steady clock for elapsed time and the system clock, broken down to local time, for the
 * date.
 */
#include "platform/host/host_clock.h"

#include <chrono>
#include <ctime>

uint64_t hostMonotonicMicros() {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

DateTime hostLocalNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t secs = std::chrono::system_clock::to_time_t(now);
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                    now - std::chrono::system_clock::from_time_t(secs))
                    .count();
  std::tm tm{};
  localtime_r(&secs, &tm);
  DateTime t;
  t.year = uint16_t(tm.tm_year + 1900);
  t.month = uint8_t(tm.tm_mon + 1);
  t.day = uint8_t(tm.tm_mday);
  t.weekday = uint8_t(tm.tm_wday);
  t.hour = uint8_t(tm.tm_hour);
  t.minute = uint8_t(tm.tm_min);
  t.second = uint8_t(tm.tm_sec > 59 ? 59 : tm.tm_sec);  // a leap second is not a DOS time
  // 987654 microseconds give 98. Whether to_time_t rounds or truncates is left to the library; a
  // second rounded up makes micros negative, which counts as 0.
  t.hundredths = uint8_t(micros < 0 ? 0 : micros / 10000 % 100);
  return t;
}
