/*
 * Builds the hosted PC's settings from named variables, read through a lookup callback so that a
 * source other than the environment can supply them. loadSettings works on a copy of the caller's
 * settings: for each variable it sets the default, then lets a parser replace it. The first
 * refused value ends the run with a message, and the copy is moved to the caller only after every
 * value has passed.
 */
#include "platform/settings.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/dos/devices.h"
#include "platform/dos/drive_map.h"

namespace {

bool allDigits(std::string_view s) {
  // An empty string counts as no number, so "5." is refused before parseVersion reads min[0].
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<uint32_t> parseKb(std::string_view s, uint32_t max) {
  // Nine digits at most keep v below 2^32 (999999999 fits), so the sum cannot wrap past the check
  // against max.
  if (!allDigits(s) || s.size() > 9) return std::nullopt;
  uint32_t v = 0;
  for (char c : s) v = v * 10 + uint32_t(c - '0');
  if (v > max) return std::nullopt;
  return v;
}

// "5.0", "3.30", "2.11", "6": a one-digit minor is tenths, as DOS writes 3.1 for 3.10.
bool parseVersion(std::string_view s, uint8_t& major, uint8_t& minor) {
  size_t dot = s.find('.');
  std::string_view maj = s.substr(0, dot);
  std::string_view min = dot == std::string_view::npos ? std::string_view("0") : s.substr(dot + 1);
  // "3.31" gives 3 and 31, "3.1" gives 3 and 10, and "3.1.0" fails because its minor part is three
  // characters long.
  if (maj.size() != 1 || !allDigits(maj) || min.size() > 2 || !allDigits(min)) return false;
  major = uint8_t(maj[0] - '0');
  if (major < 2 || major > 7) return false;
  minor = uint8_t(min[0] - '0') * 10;
  if (min.size() == 2) minor = uint8_t(minor + (min[1] - '0'));
  return true;
}

std::string quoted(std::string_view v) { return "'" + std::string(v) + "'"; }

}  // namespace

bool loadSettings(PcSettings& out, std::string& error, const SettingLookup& lookup) {
  auto value = [&](const char* name) -> std::optional<std::string_view> {
    const char* v = lookup(name);
    // Unset and empty look the same to the callers, so a value they get has at least one character
    // and (*v)[0] below is a valid read.
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::string_view(v);
  };
  auto refuse = [&](const char* name, std::string_view v, const std::string& accepts) {
    error = std::string(name) + ": " + quoted(v) + " is not " + accepts;
    return false;
  };

  // The copy carries over the fields that no variable sets.
  PcSettings s = out;

  s.dos.drives = dos::defaultDriveMap();
  if (auto v = value("PT_DRIVES")) {
    std::string why;
    auto map = dos::parseDriveMap(*v, &why);
    if (!map) {
      error = "PT_DRIVES: " + (why.empty() ? quoted(*v) + " is not a drive map" : why) +
              " (the form is C=/home/me;D=/)";
      return false;
    }
    s.dos.drives = std::move(*map);
  }

  s.bios.adapter = bios::Adapter::Vga;
  if (auto v = value("PT_ADAPTER")) {
    auto adapter = bios::parseAdapter(*v);
    if (!adapter) return refuse("PT_ADAPTER", *v, "one of vga, ega, cga, mda, hercules");
    s.bios.adapter = *adapter;
  }

  s.emsKb = kDefaultEmsKb;
  if (auto v = value("PT_EMS_KB")) {
    auto kb = parseKb(*v, kMaxEmsKb);
    if (!kb) return refuse("PT_EMS_KB", *v, "a size in kilobytes from 0 (no EMS) to 32768");
    s.emsKb = *kb;
  }
  s.xmsKb = kDefaultXmsKb;
  if (auto v = value("PT_XMS_KB")) {
    auto kb = parseKb(*v, kMaxXmsKb);
    if (!kb) return refuse("PT_XMS_KB", *v, "a size in kilobytes from 0 (no XMS) to 65536");
    s.xmsKb = *kb;
  }

  s.dos.printer.clear();
  if (auto v = value("PT_PRN")) {
    // A leading | marks a command and must be followed by at least one word; the stored string
    // keeps the |.
    if ((*v)[0] == '|' && dos::printerCommandWords(*v).empty()) {
      return refuse("PT_PRN", *v, "a file or |command (a command and its arguments after the |)");
    }
    s.dos.printer = std::string(*v);
  }

  s.dos.versionMajor = 5;
  s.dos.versionMinor = 0;
  if (auto v = value("PT_DOS_VERSION")) {
    if (!parseVersion(*v, s.dos.versionMajor, s.dos.versionMinor)) {
      return refuse("PT_DOS_VERSION", *v, "a DOS version from 2.0 to 7.99 such as 5.0, 3.30 or 2.11");
    }
  }

  out = std::move(s);
  return true;
}

bool loadSettings(PcSettings& out, std::string& error) {
  return loadSettings(out, error, [](const char* name) { return std::getenv(name); });
}
