#pragma once
// The texts of the messages that more than one part of the editor shows, defined once. A text
// that one file alone shows stays beside its use.
namespace msg {

inline constexpr char kOutOfMemory[] = "Out of memory";
inline constexpr char kErrorOpening[] = "Error opening file.";
inline constexpr char kErrorReading[] = "Error reading file.";
inline constexpr char kErrorWriting[] = "Error writing file.";
inline constexpr char kDiskFull[] = "Disk full.";
inline constexpr char kFileNotFound[] = "File not found.";
inline constexpr char kOverlayExisting[] = "Overlay existing file?";
inline constexpr char kWriting[] = "Writing: ";
inline constexpr char kMacroTooLong[] = "Macro too long";

}  // namespace msg
