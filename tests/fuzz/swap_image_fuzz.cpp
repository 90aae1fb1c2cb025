// The swap image a session that ended without warning left, read back at the next start: the
// input is the segment words a lock gives (the region's, the data segment's) and the image's
// bytes. For any bytes: no read outside the image; an image taken is one whose every line can
// be given again, none longer than the line buffer, no more lines than records fit in the
// image, so the copies it makes are bounded; an image line of a lock reads back as written.
#include <cstdint>
#include <cstring>

#include "editor/model/swap_image.h"
#include "fuzz_check.h"

namespace {

struct Image {
  const uint8_t* bytes;
  uint32_t size;
  bool readOutside;
};

bool Read(void* context, uint32_t offset, uint8_t* out, uint16_t n) {
  auto& image = *static_cast<Image*>(context);
  if (offset > image.size || n > image.size - offset) {
    image.readOutside = true;
    return false;
  }
  std::memcpy(out, image.bytes + offset, n);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImageOrigin line;
  if (ReadImageLine(data, size, &line)) {
    char written[kImageLineBytes];
    FUZZ_CHECK(WriteImageLine(line, written) == kImageLineBytes);
    // The first two line ends are the title's and the owner's.
    const uint8_t* at = data;
    for (int i = 0; i < 2; ++i) at = static_cast<const uint8_t*>(std::memchr(at, '\n', size - size_t(at - data))) + 1;
    FUZZ_CHECK(std::memcmp(at, written, kImageLineBytes - 2) == 0);
  }
  if (size < 4) return 0;
  ImageOrigin origin{uint16_t(data[0] | data[1] << 8), uint16_t(data[2] | data[3] << 8), kImageLayout};
  Image image{data + 4, uint32_t(size - 4), false};
  ImageSource source{image.size, Read, &image};
  SwapImage read;
  ImageFault fault = ReadSwapImage(source, origin, &read);
  FUZZ_CHECK(!image.readOutside);
  if (fault != ImageFault::kNone) {
    FUZZ_CHECK(read.files.empty());
    return 0;
  }
  // Records lie on the heap's 8-byte grid, each a line record at least.
  const uint64_t mostLines = image.size / 8 + 1;
  FUZZ_CHECK(read.files.size() <= mostLines);
  for (const ImageFile& file : read.files) {
    ImageLines lines(source, read, file);
    uint8_t text[kLineBufferSize + 1];
    text[kLineBufferSize] = 0x55;
    uint16_t length = 0;
    bool goesOn = false;
    uint64_t count = 0;
    while (lines.next(text, &length, &goesOn)) {
      FUZZ_CHECK(length <= kLineBufferSize);
      FUZZ_CHECK(++count <= mostLines);
    }
    FUZZ_CHECK(text[kLineBufferSize] == 0x55);
    FUZZ_CHECK(!lines.failed());
    FUZZ_CHECK(!image.readOutside);
  }
  return 0;
}
