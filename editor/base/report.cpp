/*
 * Hands messages to the installed sink and composes their text in one shared buffer, so a composed
 * message must be used before the next ComposeMessage call.
 */
#include "editor/base/report.h"

#include <cstring>

#include "editor/base/base_parts.h"
#include "editor/base/message_texts.h"

namespace {
ReportSink gSink = nullptr;
}  // namespace

ReportSink SetReportSink(ReportSink sink) {
  ReportSink before = gSink;
  gSink = sink;
  return before;
}

void Report(ReportKind kind, const char* text) {
  if (gSink != nullptr) gSink(kind, text);
}

void ReportOutOfMemory() { ReportError(msg::kOutOfMemory); }

const char* ComposeMessage(std::initializer_list<const char*> pieces) {
  char* buffer = ed::Reports().message;
  // Built aside first: a piece may be the buffer's previous message.
  char out[sizeof ed::Reports().message];
  size_t n = 0;
  for (const char* p : pieces) {
    // A null piece is skipped, so an optional part can be passed as it is.
    if (p == nullptr) continue;
    while (*p != 0 && n < sizeof out - 1) out[n++] = *p++;
  }
  // n is at most 79 here, which leaves room for the zero.
  out[n] = 0;
  std::memcpy(buffer, out, n + 1);
  return buffer;
}

namespace ed {
ReportState& Reports() { return seg::Base().report; }
}  // namespace ed
