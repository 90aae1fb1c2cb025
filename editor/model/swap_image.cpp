#include "editor/model/swap_image.h"

#include <cstring>

namespace {

constexpr char kImageWord[] = "image ";
constexpr size_t kImageWordLength = sizeof kImageWord - 1;
constexpr char kHexDigits[] = "0123456789ABCDEF";
// Records come from the far heap, which hands out 8-byte units from a paragraph on.
constexpr uint32_t kRecordAlignment = 8;
// A piece read at once.
constexpr uint16_t kPiece = 512;

size_t PutHex(uint32_t value, int digits, char* out) {
  for (int i = digits; i-- > 0;) {
    out[i] = kHexDigits[value & 15];
    value >>= 4;
  }
  return size_t(digits);
}

bool GetHex(const uint8_t* in, int digits, uint32_t* value) {
  *value = 0;
  for (int i = 0; i < digits; ++i) {
    const void* d = in[i] != 0 ? std::memchr(kHexDigits, in[i], 16) : nullptr;
    if (d == nullptr) return false;
    *value = *value << 4 | uint32_t(static_cast<const char*>(d) - kHexDigits);
  }
  return true;
}

// Where the bytes of a far pointer of the image lie in it: false when any of the bytes is
// outside, or the pointer is no record's.
bool Locate(const SwapImage& image, FarPtr p, uint32_t bytes, uint32_t* offset) {
  uint32_t base = uint32_t(image.origin.regionSeg) << 4;
  uint32_t at = p.linear();
  if (at < base) return false;
  at -= base;
  if (at % kRecordAlignment != 0 || at > image.size || bytes > image.size - at) return false;
  *offset = at;
  return true;
}

// n bytes of the image from the offset (inside it) into out, in pieces the source takes.
bool ReadBytes(const ImageSource& source, uint32_t offset, void* out, uint32_t n) {
  auto* to = static_cast<uint8_t*>(out);
  for (uint32_t done = 0; done < n;) {
    uint16_t piece = uint16_t(n - done < kPiece ? n - done : kPiece);
    if (!source.read(source.context, offset + done, to + done, piece)) return false;
    done += piece;
  }
  return true;
}

template <class Record>
bool ReadRecord(const ImageSource& source, const SwapImage& image, FarPtr p, Record* out, bool* unreadable) {
  uint32_t offset = 0;
  if (!Locate(image, p, sizeof(Record), &offset)) return false;
  if (!ReadBytes(source, offset, out, sizeof(Record))) {
    *unreadable = true;
    return false;
  }
  return true;
}

// Two pointers to one record: by address, so that another segment and offset for the same
// bytes cannot take a walk round again.
bool Same(FarPtr a, FarPtr b) { return a.linear() == b.linear(); }

bool HasUnsavedChanges(const FileRecord& f, bool current, const LineBuffer& line) {
  return f.kind == kFileKind && (f.modified || (current && line.dirty && f.lineNumber >= 1));
}

}  // namespace

size_t WriteImageLine(const ImageOrigin& origin, char* out) {
  size_t n = 0;
  std::memcpy(out, kImageWord, kImageWordLength);
  n += kImageWordLength;
  n += PutHex(origin.regionSeg, 4, out + n);
  out[n++] = ' ';
  n += PutHex(origin.dataSeg, 4, out + n);
  out[n++] = ' ';
  n += PutHex(origin.layout, 8, out + n);
  out[n++] = '\r';
  out[n++] = '\n';
  return n;
}

bool ReadImageLine(const uint8_t* bytes, size_t n, ImageOrigin* out) {
  *out = ImageOrigin{};
  // Behind the title and the owner's record.
  size_t at = 0;
  for (int line = 0; line < 2; ++line) {
    const void* end = at < n ? std::memchr(bytes + at, '\n', n - at) : nullptr;
    if (end == nullptr) return false;
    at = size_t(static_cast<const uint8_t*>(end) - bytes) + 1;
  }
  constexpr size_t kFields = kImageWordLength + 4 + 1 + 4 + 1 + 8;
  if (n - at < kFields || std::memcmp(bytes + at, kImageWord, kImageWordLength) != 0) return false;
  const uint8_t* f = bytes + at + kImageWordLength;
  uint32_t region = 0, data = 0, layout = 0;
  if (!GetHex(f, 4, &region) || f[4] != ' ' || !GetHex(f + 5, 4, &data) || f[9] != ' ' ||
      !GetHex(f + 10, 8, &layout)) {
    return false;
  }
  if (n - at > kFields && bytes[at + kFields] != '\r' && bytes[at + kFields] != '\n') return false;
  *out = ImageOrigin{uint16_t(region), uint16_t(data), layout};
  return true;
}

ImageFault ReadSwapImage(const ImageSource& source, const ImageOrigin& origin, SwapImage* out) {
  out->files.clear();
  if (origin.layout != kImageLayout) return ImageFault::kOtherLayout;
  SwapImage image;
  image.origin = origin;
  image.size = source.size;
  if (origin.dataSeg < origin.regionSeg) return ImageFault::kDamaged;
  uint32_t textAt = (uint32_t(origin.dataSeg - origin.regionSeg) << 4) + seg::kTextAt;
  if (textAt > image.size || sizeof(TextParts) > image.size - textAt) return ImageFault::kDamaged;
  TextParts parts;
  if (!ReadBytes(source, textAt, &parts, sizeof parts)) return ImageFault::kUnreadable;
  image.line = parts.line;
  image.standIns = parts.standIns;
  if (image.line.length > kLineBufferSize) return ImageFault::kDamaged;
  const FileRingState& ring = parts.files;
  const FarPtr start = ring.currentRecord;
  if (!start.isNull()) {
    // The ring from the current record round to it again, each record's links agreeing with
    // its neighbours'; the current one as its working copy has it.
    bool unreadable = false;
    FarPtr p = start, before;
    uint32_t steps = 0;
    do {
      if (++steps > ring.recordCount) return ImageFault::kDamaged;
      ImageFile file;
      file.current = Same(p, start);
      if (file.current) {
        uint32_t offset = 0;
        if (!Locate(image, p, sizeof(FileRecord), &offset)) return ImageFault::kDamaged;
        file.record = ring.current;
      } else if (!ReadRecord(source, image, p, &file.record, &unreadable)) {
        return unreadable ? ImageFault::kUnreadable : ImageFault::kDamaged;
      }
      const FileRecord& f = file.record;
      if (!file.current && !Same(f.prev, before)) return ImageFault::kDamaged;
      if (std::memchr(f.name, 0, sizeof f.name) == nullptr) return ImageFault::kDamaged;
      if (HasUnsavedChanges(f, file.current, image.line)) {
        image.files.push_back(file);
        // Every line is checked before anything is taken from the image.
        ImageLines lines(source, image, image.files.back());
        uint8_t text[kLineBufferSize];
        uint16_t length = 0;
        bool goesOn = false;
        while (lines.next(text, &length, &goesOn)) {
        }
        if (lines.failed()) return ImageFault::kDamaged;
      }
      before = p;
      p = f.next;
    } while (!Same(p, start));
    if (!Same(ring.current.prev, before)) return ImageFault::kDamaged;
  }
  *out = std::move(image);
  return ImageFault::kNone;
}

ImageLines::ImageLines(const ImageSource& source, const SwapImage& image, const ImageFile& file)
    : source_(source), image_(image), file_(file) {}

bool ImageLines::fail() {
  failed_ = true;
  return false;
}

int32_t ImageLines::total() const {
  const FileRecord& f = file_.record;
  bool appended = file_.current && image_.line.dirty && f.lineNumber == f.lineCount + 1;
  return int32_t(f.lineCount) + (appended ? 1 : 0);
}

bool ImageLines::next(uint8_t* text, uint16_t* length, bool* goesOn) {
  const FileRecord& f = file_.record;
  if (failed_) return false;
  if (f.lineCount < 0) return fail();
  bool unreadable = false;
  if (given_ == 0) {
    LineRecord head;
    if (!ReadRecord(source_, image_, f.head, &head, &unreadable)) return fail();
    previous_ = f.head;
    next_ = head.next;
  }
  if (given_ == f.lineCount) {
    // Round to the head again, whose link back names the last line.
    LineRecord head;
    if (!Same(next_, f.head) || !ReadRecord(source_, image_, f.head, &head, &unreadable) ||
        !Same(head.prev, previous_)) {
      return fail();
    }
  }
  if (given_ >= total()) return false;
  const int32_t number = ++given_;
  const bool edited = file_.current && image_.line.dirty && f.lineNumber == number;
  *goesOn = false;
  if (number <= f.lineCount) {
    LineRecord r;
    uint32_t offset = 0;
    // The head before the count is reached: the list is shorter than its record says.
    if (Same(next_, f.head)) return fail();
    if (!ReadRecord(source_, image_, next_, &r, &unreadable) || !Same(r.prev, previous_)) return fail();
    uint16_t n = uint16_t(r.length & ~kFragmentBit);
    if (n > kLineBufferSize || !Locate(image_, next_, sizeof(LineRecord) + n, &offset)) return fail();
    if (!edited) {
      if (!ReadBytes(source_, offset + sizeof(LineRecord), text, n)) return fail();
      *length = n;
      *goesOn = (r.length & kFragmentBit) && number < total();
    }
    previous_ = next_;
    next_ = r.next;
  }
  if (edited) {
    // The edit of the cursor line that had not gone into its record yet.
    *length = image_.line.length;
    std::memcpy(text, image_.line.text, *length);
  }
  return true;
}
