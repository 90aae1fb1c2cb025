#pragma once
// Code page 437, the character set of the PC's text modes (its video font), against Unicode.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp437 {

// The glyph a text-mode cell shows for the byte; the control range gives its graphic
// characters (01h is a smiling face), 00h a blank.
char32_t toUnicode(uint8_t c);

// The same glyph as UTF-8: one to three bytes.
std::string_view toUtf8(uint8_t c);

// The byte that shows the character, when code page 437 has it.
std::optional<uint8_t> fromUnicode(char32_t u);

// Any character as UTF-8: one to four bytes.
void appendUtf8(std::string& out, char32_t u);

}  // namespace cp437
