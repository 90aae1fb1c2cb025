// The start-up of PT.EXE: runs once from the DOS command line and ends by going resident.
#include <cstring>

#include "editor/text/block.h"
#include "editor/base/config_area.h"
#include "editor/app/editing_loop.h"
#include "editor/base/editor.h"
#include "editor/app/editor_data.h"
#include "editor/commands/edit/box_drawing.h"
#include "editor/model/edit_state.h"
#include "editor/commands/files/edit_files.h"
#include "editor/commands/shell/dos_shell.h"
#include "editor/commands/shell/shell_plan.h"
#include "editor/model/file_ring.h"
#include "editor/model/recovery.h"
#include "editor/model/session.h"
#include "editor/ui/macro_table.h"
#include "editor/display/video.h"
#include "editor/display/windows.h"
#include "editor/model/window_ring.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "kernel/service.h"
#include "runtime/dos_console.h"
#include "runtime/dos_files.h"
#include "runtime/far_heap.h"
#include "runtime/keyboard.h"
#include "runtime/program.h"
#include "runtime/strings.h"

namespace {

constexpr char kNoMemory[] = "Not enough memory to load Pelma TSR";
constexpr char kAlreadyResident[] = "Pelma TSR already resident or error going resident.";
constexpr char kGoingResident[] = "Going resident.  Hotkey is ";
constexpr char kInitFailed[] = "TSR initialization failed - probably not enough swap space.";
constexpr char kScrapName[] = "++sys1++";
constexpr char kWorkName[] = "++sys2++";

const rt::Program& P() { return ed::prog(); }

// Start-up messages go through DOS: the characters by direct output, the line end as a
// "$" string.
void Print(const char* text, size_t max = 0xFFFF) {
  for (; max && *text; ++text, --max) rt::DosDirectOutput(P(), uint8_t(*text));
}

void EndLine() {
  LoopState& L = ed::Loop();
  std::memcpy(L.crlf, "\r\n$", 3);
  rt::DosPrintString(P(), ed::Near(L.crlf));
}

void PrintLine(const char* text, size_t max = 0xFFFF) {
  Print(text, max);
  EndLine();
}

void PrintPieces(std::initializer_list<const char*> pieces) {
  for (const char* piece : pieces) Print(piece);
  EndLine();
}

// The save's temporary name: hour, minute, second and hundredths of the start, each without
// leading zeros, then ".qqq".
void BuildTempName() {
  rt::DosTime t = rt::DosGetTime(P());
  char* out = ed::Loop().tempName;
  for (uint8_t v : {t.hour, t.minute, t.second, t.hundredths}) out += rt::UIntToDecimal(v, out);
  std::memcpy(out, ".qqq", 5);
}

// The command tail of the PSP, zero-terminated.
void TakeCommandTail() {
  LoopState& L = ed::Loop();
  Memory& m = ed::mem();
  uint16_t psp = P().psp();
  uint8_t length = m.rb(FarPtr(psp, 0x80));
  if (length > 126) length = 126;
  m.read(FarPtr(psp, 0x81).linear(), L.tail, length);
  L.tail[length] = 0;
  if (char* cr = std::strchr(L.tail, '\r')) *cr = 0;
}

bool OnlyBlanks(const char* s) {
  for (; *s; ++s) {
    if (*s != ' ' && *s != '\t') return false;
  }
  return true;
}

}  // namespace

int ProgramMain() {
  EditorData& d = ed::D();
  ConfigArea& cfg = ed::Cfg();
  LoopState& L = ed::Loop();
  // The stack as the program entry had it: the kernel runs every pop-up on it.
  uint16_t entrySS = ed::pc().ss, entrySP = ed::pc().sp;
  // The far heap, behind the stack in the program's own block.
  if (rt::FarHeapInit(P(), cfg.HeapLimit, cfg.SwapMethod) != 0) {
    PrintLine(kNoMemory);
    return 1;
  }
  // A copy already resident refuses this one before any file is read.
  if (kernel::CheckResident(P()) != 0) {
    PrintLine(kAlreadyResident);
    return 1;
  }
  // Keyboard.
  rt::KeyboardInit(P(), cfg.EnhancedKeyboard != 0, cfg.AltKeypadScanCode);
  // No block; line deletions adjust the block marks.
  ClearBlockMarks();
  ed::Line().adjustBlock = 1;
  InitEditState();
  InitBoxDrawing();
  // The save's temporary name and the macro table.
  BuildTempName();
  if (!ClearMacroTable()) return 1;
  // The hidden buffers: the scrap buffer and the work buffer of block copies and moves.
  if (AddRecord(kScrapName, kScrapKind) == 0) return 1;
  ed::Files().scrapBuffer = ed::CurrentFileRecord();
  if (AddRecord(kWorkName, kScrapKind) == 0) return 1;
  ed::Files().workBuffer = ed::CurrentFileRecord();
  // The pop-up drive and directory.
  TakePopupDirectory();
  // The screen, as for a pop-up.
  if (!PopUpScreen()) return 1;
  L.popupRows = ed::Screen().rows;
  L.popupColumns = ed::Screen().columns;
  ed::Screen().recordedRows = ed::Screen().rows;
  ed::Screen().recordedColumns = ed::Screen().columns;
  WidenForStatus(true);
  // The first window, and the files of the command line.
  if (CreateWindow(1, 1, int16_t(ed::Screen().width), int16_t(ed::Screen().height))) {
    TakeCommandTail();
    if (!OnlyBlanks(L.tail)) EditFiles(L.tail, false);
  }
  // The screen the program was started over comes back.
  LeaveEditor();
  kernel::SetEditorStack(P(), entrySS, entrySP);
  // The swap drive must be one DOS can select.
  uint8_t startDrive = rt::DosCurrentDrive(P());
  if (cfg.SwapDrive == '*') cfg.SwapDrive = char('a' + startDrive);
  uint8_t swapLetter = rt::ToUpper(uint8_t(cfg.SwapDrive));
  rt::DosSelectDrive(P(), uint8_t(swapLetter - 'A'));
  if (uint8_t('A' + rt::DosCurrentDrive(P())) != swapLetter) {
    Print("Swap drive '");
    char letter[2] = {cfg.SwapDrive, 0};
    Print(letter);
    PrintLine(":' is not accessable.");
    return 1;
  }
  rt::DosSelectDrive(P(), startDrive);
  // The kernel's options.
  std::memset(L.swapDir, 0, sizeof L.swapDir);
  L.swapDir[0] = cfg.SwapDrive;
  L.swapDir[1] = ':';
  L.swapDir[2] = '\\';
  kernel::SetKernelOption(P(), 4, ed::Near(L.swapDir));
  kernel::SetKernelOption(P(), 3, ed::Near(&cfg.HotkeyScanCode));
  kernel::SetKernelOption(P(), 2, ed::Near(&cfg.HotkeyShiftMask));
  kernel::SetKernelOption(P(), 0, ed::Near(&cfg.SwapMethod));
  PrintLine(cfg.Signature, sizeof cfg.Signature);
  PrintLine(cfg.Notice, sizeof cfg.Notice);
  Print(kGoingResident);
  PrintLine(cfg.HotkeyName, sizeof cfg.HotkeyName);
  // This session's swap files, apart from every other session's.
  static_assert(kSessionNameLength == kernel::kSessionNameBytes);
  // The swapped region starts behind the resident kernel.
  if (ClaimSession(PrintPieces, uint16_t(P().psp() + kernel::kResidentParagraphs))) {
    kernel::SetKernelOption(P(), 5, ed::Near(L.session));
  }
  // Text kept when an earlier session ended with unsaved changes.
  ReportRecoveryCopies(PrintPieces);
  // Shells started from the editor show it in their prompt; the plan for child programs.
  MarkPrompt();
  PrepareShellPlan();
  // The program image and stack with the far heap.
  kernel::GoResident(P(), uint16_t(d.rt.programSize + d.rt.heapSize));
  ReleaseSession();
  PrintLine(kInitFailed);
  return 1;
}
