/*
 * Converts names between DOS and the host. parseComponent checks and uppercases a typed name, and
 * toEntryForm pads it to the 11 characters that matchesEntry compares. For host files,
 * plainDosName gives the name DOS can use as it is, or nothing, in which case aliasName can build
 * a short one. The functions keep no state.
 */
#include "platform/dos/names.h"

#include <cstring>

#include "platform/dos/devices.h"

namespace dos {

// The first test also stops a zero byte, which strchr would find as the end of its list.
bool validNameChar(unsigned char c) {
  if (c <= 0x20) return false;
  return std::strchr("\"*+,/:;<=>?[\\]|.", c) == nullptr;
}

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  }
  return s;
}

bool hasWildcards(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

// Accepts one path component of at most 8 and 3 characters and returns it in upper case. A dot
// with nothing after it is dropped, so "foo." gives "FOO".
std::optional<std::string> parseComponent(std::string_view text, bool wildcards) {
  if (text == "." || text == "..") return std::string(text);
  std::string stem, ext;
  bool dot = false;
  for (unsigned char c : text) {
    if (c == '.') {
      if (dot) return std::nullopt;  // one dot at most
      dot = true;
      continue;
    }
    bool wild = c == '*' || c == '?';
    if (!(validNameChar(c) || (wildcards && wild))) return std::nullopt;
    (dot ? ext : stem).push_back(char(c));
  }
  if (stem.empty() || stem.size() > 8 || ext.size() > 3) return std::nullopt;
  std::string name = upper(stem);
  if (!ext.empty()) name += "." + upper(ext);
  return name;
}

namespace {
// Appends exactly width characters: longer text is cut, shorter text padded with blanks, and "*"
// fills the rest with "?".
void padPart(std::string& out, std::string_view part, size_t width) {
  size_t start = out.size();
  for (char c : part) {
    if (out.size() - start == width) break;
    if (c == '*') {
      while (out.size() - start < width) out.push_back('?');
      break;
    }
    out.push_back(c);
  }
  while (out.size() - start < width) out.push_back(' ');
}
}  // namespace

std::string toEntryForm(const std::string& name) {
  if (name == "." || name == "..") return name + std::string(11 - name.size(), ' ');
  size_t dot = name.find('.');
  std::string out;
  padPart(out, std::string_view(name).substr(0, dot), 8);
  padPart(out, dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot + 1), 3);
  return out;
}

std::string fromEntryForm(const std::string& entry) {
  auto trim = [](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  std::string stem = trim(entry.substr(0, 8));
  std::string ext = trim(entry.substr(8, 3));
  if (stem == "." || stem == "..") return stem;
  return ext.empty() ? stem : stem + "." + ext;
}

bool matchesEntry(const std::string& pattern, const std::string& entry) {
  for (size_t i = 0; i < 11; ++i) {
    if (pattern[i] != '?' && pattern[i] != entry[i]) return false;
  }
  return true;
}

std::optional<std::string> plainDosName(const std::string& hostName) {
  for (unsigned char c : hostName) {
    if (c >= 0x80) return std::nullopt;
  }
  auto name = parseComponent(hostName, false);
  if (!name || *name == "." || *name == "..") return std::nullopt;
  // "readme." would come back as README: a different name, so it needs an alias.
  if (hostName.back() == '.') return std::nullopt;
  // "aux.c" as it is would open the AUX device, never the file.
  if (deviceNamed(*name) != Device::kNone) return std::nullopt;
  return name;
}

std::string aliasName(const std::string& hostName, int n) {
  // A leading dot marks a hidden host file, not an extension.
  size_t first = hostName.find_first_not_of('.');
  std::string_view name = first == std::string::npos ? std::string_view() : std::string_view(hostName).substr(first);
  size_t dot = name.rfind('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extPart = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  std::string tail = "~" + std::to_string(n);
  size_t stemMax = tail.size() < 8 ? 8 - tail.size() : 0;
  if (stemMax > 6) stemMax = 6;
  std::string stem, ext;
  for (unsigned char c : base) {
    if (stem.size() == stemMax) break;
    if (c < 0x80 && validNameChar(c)) stem.push_back(char(c));
  }
  for (unsigned char c : extPart) {
    if (ext.size() == 3) break;
    if (c < 0x80 && validNameChar(c)) ext.push_back(char(c));
  }
  if (stem.empty()) stem = "_";
  std::string alias = upper(stem) + tail;
  if (!ext.empty()) alias += "." + upper(ext);
  return alias;
}

std::string newHostName(const std::string& dosName) {
  std::string s = dosName;
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  }
  return s;
}

}  // namespace dos
