#pragma once
// Reports: what an operation has to tell the user. Operations below the user interface never
// open a box or wait for a key; they report, and the sink that the layer running them has set
// decides how a report is shown (the editor's own: ui/messages.h, ShowReport).
#include <initializer_list>

struct ReportState {
  char message[80];  // the message ComposeMessage builds
};

namespace ed {
ReportState& Reports();  // in the data segment
}  // namespace ed

enum class ReportKind : unsigned char {
  Status,  // a line on the status line, standing until the status line is next repainted
  Error,   // an error the user answers with Escape
};

using ReportSink = void (*)(ReportKind kind, const char* text);

// Reports go to the sink from now on (none: they are dropped); the sink before is returned.
ReportSink SetReportSink(ReportSink sink);
void Report(ReportKind kind, const char* text);
inline void ReportStatus(const char* text) { Report(ReportKind::Status, text); }
inline void ReportError(const char* text) { Report(ReportKind::Error, text); }
// "Out of memory" as an error.
void ReportOutOfMemory();

// The pieces one after another in the shared message buffer, cut at 79 characters; valid
// until the next composition. A piece may be the buffer itself.
const char* ComposeMessage(std::initializer_list<const char*> pieces);
