#pragma once
// Reading the swap image a session left behind (its editor's whole region, as the kernel
// swaps it out: the data segment and the far heap with the file records and line records)
// to find the files with unsaved changes and their lines. The image is outside bytes: every
// far pointer is turned into an offset in the image and checked against its size, every
// count and length against what the editor ever makes; a ring that does not come round to
// its start within its count is damage. Nothing is taken from an image of another layout.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "editor/text/text_encoding.h"
#include "editor/text/text_parts.h"

// Where an image's bytes lay in the session that wrote it, and the layout of its records:
// what the session's lock says of its image.
struct ImageOrigin {
  uint16_t regionSeg = 0;  // the swapped region's first paragraph: offset 0 of the image
  uint16_t dataSeg = 0;    // the editor's data segment
  uint32_t layout = 0;     // kImageLayout of the program that wrote it
};

namespace image_layout {
// Raised whenever the meaning of the records read here changes while their sizes stay.
inline constexpr uint32_t kFormat = 1;
constexpr uint32_t Mix(uint32_t hash, uint32_t value) {
  for (int i = 0; i < 4; ++i) hash = (hash ^ ((value >> (8 * i)) & 0xFF)) * 16777619u;
  return hash;
}
constexpr uint32_t Of(std::initializer_list<uint32_t> values) {
  uint32_t hash = 2166136261u;
  for (uint32_t v : values) hash = Mix(hash, v);
  return hash;
}
}  // namespace image_layout

// The identity of the layout this program's images have: every place and size the reader
// relies on.
inline constexpr uint32_t kImageLayout = image_layout::Of({
    image_layout::kFormat, seg::kTextAt, sizeof(TextParts), offsetof(TextParts, line),
    offsetof(TextParts, files), offsetof(TextParts, standIns), sizeof(FileRingState),
    offsetof(FileRingState, currentRecord), offsetof(FileRingState, recordCount),
    offsetof(FileRingState, fileCount), sizeof(FileRecord), sizeof(LineRecord), sizeof(LineBuffer),
    sizeof(StandIns), kLineBufferSize, kFragmentBit, kLoadedFlag, kLfOnlyFlag, kUtf8Flag});

// The line a lock holds about its session's image: "image RRRR DDDD LLLLLLLL" (region and
// data segments, layout, in capital hexadecimal) and CR LF; its length (kImageLineBytes).
inline constexpr size_t kImageLineBytes = 26;
size_t WriteImageLine(const ImageOrigin& origin, char* out);
// The image line among a lock's lines (behind the title and the owner); false when there is
// none as WriteImageLine writes it.
bool ReadImageLine(const uint8_t* bytes, size_t n, ImageOrigin* out);

// The bytes of an image: read(context, offset, out, n) gives n bytes (at most 512) from the
// offset; the reader asks only for bytes inside size. False when they could not be read.
struct ImageSource {
  uint32_t size = 0;
  bool (*read)(void* context, uint32_t offset, uint8_t* out, uint16_t n) = nullptr;
  void* context = nullptr;
};

enum class ImageFault { kNone, kOtherLayout, kDamaged, kUnreadable };

// A file of the image with unsaved changes.
struct ImageFile {
  FileRecord record;     // as the image has it (the working copy for the current file)
  bool current = false;  // the image's current file: its cursor line may be in the line buffer
};

// What the image holds: the files with unsaved changes, and what their lines need.
struct SwapImage {
  ImageOrigin origin;
  uint32_t size = 0;
  LineBuffer line{};   // the cursor line's buffer: its edit when dirty
  StandIns standIns{};  // the characters of a UTF-8 file's stand-in bytes
  std::vector<ImageFile> files;
};

// Reads the image and checks every line of every file it will give: kNone, with the files
// in out, or the fault, with no file.
ImageFault ReadSwapImage(const ImageSource& source, const ImageOrigin& origin, SwapImage* out);

// The lines of one of the image's files, in order, as a save writes them: each line's text,
// and whether it goes on in the next one without a line end (a piece of a line the load split).
class ImageLines {
 public:
  ImageLines(const ImageSource& source, const SwapImage& image, const ImageFile& file);
  // The next line into text (kLineBufferSize bytes); false at the end or on a fault
  // (failed() tells).
  bool next(uint8_t* text, uint16_t* length, bool* goesOn);
  bool failed() const { return failed_; }

 private:
  bool fail();
  // The lines the file has, the buffer's edit on the virtual line included.
  int32_t total() const;

  const ImageSource source_;  // a copy: it is three words
  const SwapImage& image_;
  const ImageFile& file_;
  FarPtr next_;       // the next line's record
  FarPtr previous_;   // the record before it (the head at first)
  int32_t given_ = 0;  // lines given
  bool failed_ = false;
};
