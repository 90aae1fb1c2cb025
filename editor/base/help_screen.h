#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "editor/base/commands.h"
#include "editor/base/help_text.h"

// The delivered help screen's layout: three boxes of headings over three columns of commands
// and their keys. The area's help text is this screen, coded; the configuration program lays it
// out again with the keys a user has assigned.
namespace help {

inline constexpr int kRows = 25;
inline constexpr int kWidth = 79;
inline constexpr int kColumns = 3;
inline constexpr int kBoxColumns[kColumns] = {2, 30, 58};
inline constexpr int kBoxWidth = 22;
inline constexpr int kNameColumns[kColumns] = {3, 31, 59};
inline constexpr int kKeyColumns[kColumns] = {18, 48, 74};

struct Heading {
  int row;
  int column;
  const char* text;
};

inline constexpr Heading kHeadings[] = {
    {1, 1, "<Esc> for Menus - Selected Pelma Commands By Function - Press Any Key to Return"},
    {2, 16, "# = <Shift>"},
    {2, 32, "@ = <Alt>"},
    {2, 46, "^ = <Ctrl>"},
    {4, 5, "Cursor Movement"},
    {4, 37, "Toggles"},
    {4, 60, "Block/Scrap Buffer"},
    {15, 11, "File"},
    {15, 38, "Editing"},
    {15, 66, "Other"},
};

// Boxes take three rows from their top row.
inline constexpr int kBoxRows[] = {3, 14};

// A command as the screen names it, and the delivered key it shows.
struct Entry {
  const char* name;
  uint8_t command;
  const char* key;
};

struct EntryRow {
  int row;
  Entry entry[kColumns];
};

inline constexpr EntryRow kEntryRows[] = {
    {6, {{"GotoBlockBeg", cmd::GotoBlockBeg, "^QB"}, {"ToggleBoxDraw", cmd::ToggleBoxDraw, "#F1"},
         {"MarkLine", cmd::MarkLine, "@L"}}},
    {7, {{"GotoBlockEnd", cmd::GotoBlockEnd, "^QK"}, {"ToggleBoxType", cmd::ToggleBoxType, "@F1"},
         {"MarkColumn", cmd::MarkColumn, "@K"}}},
    {8, {{"GotoLine", cmd::GotoLine, "^J"}, {"ToggleIndent", cmd::ToggleIndent, "^QI"},
         {"MarkCharacter", cmd::MarkCharacter, "@A"}}},
    {9, {{"PrevPosition", cmd::PrevPosition, "^QP"},
         {"ToggleSmartTabs", cmd::ToggleSmartTabs, "^QT"}, {"Cut", cmd::Cut, "grey -"}}},
    {10, {{"ScreenLeft", cmd::ScreenLeft, "@F5"},
          {"ToggleTabsExpand", cmd::ToggleTabsExpand, "@V"}, {"Copy", cmd::Copy, "grey +"}}},
    {11, {{"ScreenRight", cmd::ScreenRight, "@F6"}, {"ToggleTabsOut", cmd::ToggleTabsOut, "@I"},
          {"Paste", cmd::Paste, "grey *"}}},
    {12, {{"ScrollUp", cmd::ScrollUp, "^W"}, {"ToggleWordwrap", cmd::ToggleWordwrap, "^OW"},
          {"PasteOver", cmd::PasteOver, "^PrtSc"}}},
    {13, {{"ScrollDown", cmd::ScrollDown, "^Z"}, {"43/50 line mode", cmd::ToggleLineMode, "^F1"},
          {"UnmarkBlock", cmd::UnmarkBlock, "@U"}}},
    {17, {{"ChangeFilename", cmd::ChangeFilename, "@O"}, {"AddLine", cmd::AddLine, "F2"},
          {"CenterLine", cmd::CenterLine, "^OT"}}},
    {18, {{"EditFile", cmd::EditFile, "@E"}, {"DelLine", cmd::DelLine, "@D"},
          {"Upper", cmd::Upper, "@1"}}},
    {19, {{"Exit", cmd::Exit, "^KD"}, {"DelToEol", cmd::DelToEol, "F6"},
          {"Lower", cmd::Lower, "@2"}}},
    {20, {{"GlobalExit", cmd::GlobalExit, "@X"}, {"DelRtWord", cmd::DelRtWord, "^T"},
          {"Flip", cmd::Flip, "@3"}}},
    {21, {{"GlobalSave", cmd::GlobalSave, "@Y"}, {"DupLine", cmd::DupLine, "F4"},
          {"Dos Shell", cmd::DosShell, "F9"}}},
    {22, {{"NextFile", cmd::NextFile, "@N"}, {"JoinLine", cmd::JoinLine, "@J"},
          {"Sort", cmd::Sort, "#F3"}}},
    {23, {{"ReadBlock", cmd::ReadBlock, "@R"}, {"Literal", cmd::Literal, "^P"},
          {"UndoCursorline", cmd::UndoCursorline, "^QL"}}},
    {24, {{"WriteBlock", cmd::WriteBlock, "@W"}, {"SplitLine", cmd::SplitLine, "@S"},
          {"WrapPara", cmd::WrapPara, "@B"}}},
    {25, {{"SaveFile", cmd::SaveFile, "^KS"}, {"UnKill", cmd::UnKill, "^U"},
          {"RepeatCmd", cmd::RepeatCmd, "^QQ"}}},
};

// Where an entry's key stands: behind the name, one blank at least.
constexpr int KeyColumn(const Entry& e, int column) {
  return std::max(kKeyColumns[column], kNameColumns[column] + int(std::string_view(e.name).size()) + 1);
}
// The last column its keys may take: a blank before the next column's names.
constexpr int KeyLimit(int column) {
  return column + 1 < kColumns ? kNameColumns[column + 1] - 2 : kWidth;
}

struct Screen {
  char cells[kRows][kWidth];

  constexpr Screen() : cells{} {
    for (auto& row : cells)
      for (auto& c : row) c = ' ';
  }
  constexpr void put(int row, int column, std::string_view text) {
    for (char c : text)
      if (column <= kWidth) cells[row - 1][column++ - 1] = c;
  }
  constexpr void box(int row, int column) {
    char top[kBoxWidth], middle[kBoxWidth], bottom[kBoxWidth];
    for (int i = 0; i < kBoxWidth; ++i) {
      top[i] = bottom[i] = '\xC4';
      middle[i] = ' ';
    }
    top[0] = '\xDA', top[kBoxWidth - 1] = '\xBF';
    middle[0] = middle[kBoxWidth - 1] = '\xB3';
    bottom[0] = '\xC0', bottom[kBoxWidth - 1] = '\xD9';
    put(row, column, {top, kBoxWidth});
    put(row + 1, column, {middle, kBoxWidth});
    put(row + 2, column, {bottom, kBoxWidth});
  }
  // The row without its trailing blanks.
  constexpr std::string_view line(int row) const {
    size_t n = kWidth;
    while (n > 0 && cells[row - 1][n - 1] == ' ') --n;
    return {cells[row - 1], n};
  }
};

// The screen with each entry's keys as keyText(entry) gives them.
template <class KeyText>
constexpr Screen LayOut(KeyText keyText) {
  Screen s;
  for (int row : kBoxRows)
    for (int column : kBoxColumns) s.box(row, column);
  for (const Heading& h : kHeadings) s.put(h.row, h.column, h.text);
  for (const EntryRow& r : kEntryRows) {
    for (int i = 0; i < kColumns; ++i) {
      s.put(r.row, kNameColumns[i], r.entry[i].name);
      s.put(r.row, KeyColumn(r.entry[i], i), keyText(r.entry[i]));
    }
  }
  return s;
}

// The screen coded into out[0..cap), the empty line that ends it included. Returns the bytes
// used, or 0 when it does not fit.
constexpr size_t Encode(const Screen& s, uint8_t* out, size_t cap) {
  size_t p = 0;
  for (int row = 1; row <= kRows; ++row)
    if ((p = EncodeLine(s.line(row), out, p, cap)) == 0) return 0;
  if (p >= cap) return 0;
  out[p++] = 0;
  return p;
}

}  // namespace help
