#pragma once
// A parameterised case's description as a test name: letters and digits kept, anything else
// "_", and the case's place in its table behind, so that names stay apart.
#include <cctype>
#include <string>
#include <string_view>

inline std::string caseName(std::string_view text, size_t index) {
  std::string name;
  for (char c : text) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name + "_" + std::to_string(index);
}
