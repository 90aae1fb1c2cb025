#pragma once
// DOS file names: 8.3 components, their 11-byte directory form, wildcards, and the DOS names
// of host names.
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// A byte DOS allows in a file name (blank, control characters and " * + , / : ; < = > ? [ \ ] |
// and the dot are not; the wildcards are handled by the callers that allow them).
bool validNameChar(unsigned char c);

// A name component as a program gives it, in DOS's form "NAME.EXT" (upper case, a trailing
// dot dropped), or nothing when it breaks the rules. "." and ".." are returned as they are.
// With wildcards, '?' and '*' are allowed.
std::optional<std::string> parseComponent(std::string_view text, bool wildcards);

// "NAME.EXT" <-> the 11-byte blank-padded form of a directory entry ("NAME    EXT"). A '*'
// fills the rest of its part with '?'.
std::string toEntryForm(const std::string& name);
std::string fromEntryForm(const std::string& entry);

// Whether an 11-byte name matches an 11-byte pattern ('?' matches any byte, blank included).
bool matchesEntry(const std::string& pattern, const std::string& entry);

bool hasWildcards(std::string_view s);

// The DOS name a host name has without an alias: its upper-case form when it is a valid 8.3
// name of plain ASCII that names no device; nothing otherwise.
std::optional<std::string> plainDosName(const std::string& hostName);

// The alias of a host name with number n: the first valid characters of its stem (6, fewer as n
// grows), "~n", and the first three valid characters of the part behind the last dot.
std::string aliasName(const std::string& hostName, int n);

// The host name DOS gives a new file: the DOS name in lower case.
std::string newHostName(const std::string& dosName);

std::string upper(std::string s);

}  // namespace dos
