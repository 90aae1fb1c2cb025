#include "editor/model/image_recovery.h"

#include <cstring>

#include "editor/base/editor.h"
#include "editor/base/report.h"
#include "editor/model/line_writer.h"
#include "editor/model/recovery.h"
#include "runtime/dos_call.h"
#include "runtime/dos_files.h"
#include "runtime/far_heap.h"

namespace {

// The image is read through a window of it in the far heap.
constexpr uint16_t kWindowBytes = 4096;
// As many copies as there are numbers.
constexpr uint8_t kMostCopies = 99;

const rt::Program& P() { return ed::prog(); }

// The image file open for reading, and the window of it in the far heap.
struct OpenImage {
  uint16_t handle;
  FarPtr window;
  uint32_t size;
  uint32_t start;   // the offset the window holds
  uint32_t length;  // bytes it holds
};

bool ReadImage(void* context, uint32_t offset, uint8_t* out, uint16_t n) {
  auto& f = *static_cast<OpenImage*>(context);
  if (offset < f.start || offset + n > f.start + f.length) {
    uint32_t length = f.size - offset < kWindowBytes ? f.size - offset : kWindowBytes;
    uint16_t done = 0;
    f.length = 0;
    if (rt::DosSeek(P(), f.handle, offset) != 0 ||
        rt::DosRead(P(), f.handle, f.window, uint16_t(length), &done) != 0 || done != length) {
      return false;
    }
    f.start = offset;
    f.length = length;
  }
  ed::mem().read(f.window.linear() + (offset - f.start), out, n);
  return true;
}

struct CopyWork {
  const ImageSource* source;
  const SwapImage* image;
  const ImageFile* file;
};

// One file's lines from the image to its open copy, as its save would write them.
bool WriteFromImage(uint16_t handle, void* context) {
  const CopyWork& work = *static_cast<const CopyWork*>(context);
  LineWriter out;
  BeginLines(out, handle, work.file->record.loaded, work.image->standIns);
  ImageLines lines(*work.source, *work.image, *work.file);
  uint8_t text[kLineBufferSize];
  uint16_t length = 0;
  bool goesOn = false;
  while (lines.next(text, &length, &goesOn) && WriteLine(out, text, length, goesOn)) {
  }
  return EndLines(out) && !lines.failed();
}

ImageRecovery Recover(OpenImage& f, const ImageOrigin& origin, uint16_t* copies) {
  ImageSource source{f.size, ReadImage, &f};
  SwapImage image;
  switch (ReadSwapImage(source, origin, &image)) {
    case ImageFault::kNone:
      break;
    case ImageFault::kOtherLayout:
      return ImageRecovery::kOtherLayout;
    case ImageFault::kDamaged:
      return ImageRecovery::kDamaged;
    case ImageFault::kUnreadable:
      return ImageRecovery::kNotWritten;
  }
  if (image.files.empty()) return ImageRecovery::kNothingUnsaved;
  if (image.files.size() > kMostCopies) return ImageRecovery::kNotWritten;
  uint8_t numbers[kMostCopies], places[kMostCopies], count = 0;
  for (const ImageFile& file : image.files) {
    // The name file holds the name only when it is one a later start shows.
    char name[kMaxFileName + 1];
    const char* fileName = file.record.name;
    if (RecoveredName(reinterpret_cast<const uint8_t*>(fileName), strnlen(fileName, kMaxFileName), name) == 0) {
      name[0] = 0;
    }
    CopyWork work{&source, &image, &file};
    if (!KeepTextOf(name, WriteFromImage, &work, numbers, places, &count)) {
      DropRecoveryCopies(numbers, places, count);
      *copies = 0;
      return ImageRecovery::kNotWritten;
    }
    ++*copies;
  }
  return ImageRecovery::kRecovered;
}

}  // namespace

ImageRecovery RecoverSwapImage(const char* imageName, const ImageOrigin& origin, uint16_t* copies) {
  *copies = 0;
  OpenImage f{};
  if (rt::DosOpen(P(), ed::Near(imageName), rt::kOpenRead, &f.handle) != 0) return ImageRecovery::kNotWritten;
  ImageRecovery result = ImageRecovery::kNotWritten;
  f.window = rt::FarAlloc(P(), kWindowBytes);
  if (!f.window.isNull() && rt::DosSeekEnd(P(), f.handle, &f.size) == 0) {
    // Nothing is shown on the way: the start-up says in one line what came of it.
    ReportSink sink = SetReportSink(nullptr);
    result = Recover(f, origin, copies);
    SetReportSink(sink);
  }
  if (!f.window.isNull()) rt::FarFree(P(), f.window, kWindowBytes);
  rt::DosClose(P(), f.handle);
  return result;
}
