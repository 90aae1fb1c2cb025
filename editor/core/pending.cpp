// Stand-ins for the routines whose owners are being written: each stops the PC with a
// message naming itself if it is ever called. Every real definition replaces its stand-in;
// this file goes away once all of them exist.
#include "editor/core/editor_data.h"
#include "kernel/service.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {
// Puts the routine's name in front, so Pending("AllocLine") faults with "AllocLine is not part of
// the program yet". It goes through ed::pc(), so a PC has to be attached by then; Main and the
// pop-up entry in program.cpp both call Attach first. The fault must not come back: returning from
// a [[noreturn]] function is undefined behaviour.
[[noreturn]] void Pending(const char* name) {
  ed::pc().fault(std::string(name) + " is not part of the program yet");
}
}  // namespace

__attribute__((weak)) FarPtr AllocLine(uint16_t length) { Pending("AllocLine"); }
__attribute__((weak)) void FreeLine(FarPtr record) { Pending("FreeLine"); }
__attribute__((weak)) void UnlinkLine(FarPtr record) { Pending("UnlinkLine"); }
__attribute__((weak)) bool CommitLine() { Pending("CommitLine"); }
__attribute__((weak)) bool MaterializeLine() { Pending("MaterializeLine"); }
__attribute__((weak)) void LoadLine() { Pending("LoadLine"); }
__attribute__((weak)) bool NextLine() { Pending("NextLine"); }
__attribute__((weak)) bool PrevLine() { Pending("PrevLine"); }
__attribute__((weak)) void HeadLine() { Pending("HeadLine"); }
__attribute__((weak)) bool GotoLineNumber(int16_t n) { Pending("GotoLineNumber"); }
__attribute__((weak)) bool LineDown() { Pending("LineDown"); }
__attribute__((weak)) bool LineUp() { Pending("LineUp"); }
__attribute__((weak)) bool MoveToLine(int16_t n) { Pending("MoveToLine"); }
__attribute__((weak)) bool InsertLineAfter(FarPtr text, uint16_t length) { Pending("InsertLineAfter"); }
__attribute__((weak)) bool InsertLineBefore(FarPtr text, uint16_t length) { Pending("InsertLineBefore"); }
__attribute__((weak)) bool AppendLineTo(FarPtr fileRecord, FarPtr text, uint16_t length) { Pending("AppendLineTo"); }
__attribute__((weak)) bool DeleteLine() { Pending("DeleteLine"); }
__attribute__((weak)) void FreeAllLines() { Pending("FreeAllLines"); }
__attribute__((weak)) FarPtr LineText(bool block, uint16_t* length) { Pending("LineText"); }
__attribute__((weak)) void AdjustOtherWindows(AdjustKind kind, FarPtr fileRecord, int16_t n) { Pending("AdjustOtherWindows"); }
__attribute__((weak)) uint16_t ExpandTabs(const uint8_t* text, uint16_t length, uint16_t tabWidth, uint8_t* out) { Pending("ExpandTabs"); }
// Start-up adds its two hidden buffers through this call and takes 0 as failure, which ends the
// program with code 1. It reads ed::CurrentFileRecord() right after each call, so it relies on the
// added record being the current one.
__attribute__((weak)) uint16_t AddRecord(const char* name, uint16_t kind) { Pending("AddRecord"); }
__attribute__((weak)) uint16_t FindRecord(const char* name) { Pending("FindRecord"); }
__attribute__((weak)) uint16_t FindOrAddRecord(const char* name, uint16_t kind) { Pending("FindOrAddRecord"); }
__attribute__((weak)) void SelectRecord(uint16_t fileNumber) { Pending("SelectRecord"); }
__attribute__((weak)) void StepFile(int direction) { Pending("StepFile"); }
__attribute__((weak)) void RemoveRecord(uint16_t fileNumber) { Pending("RemoveRecord"); }
__attribute__((weak)) int ResolveFileName(char* name) { Pending("ResolveFileName"); }
__attribute__((weak)) bool WriteDownFileName(const char* in, char* out) { Pending("WriteDownFileName"); }
__attribute__((weak)) void SaveCurrentFile() { Pending("SaveCurrentFile"); }
__attribute__((weak)) void ApplyExtensionSettings() { Pending("ApplyExtensionSettings"); }
__attribute__((weak)) bool AnyFileModified() { Pending("AnyFileModified"); }
__attribute__((weak)) bool BlockInCurrentFile() { Pending("BlockInCurrentFile"); }
__attribute__((weak)) bool CursorInBlock() { Pending("CursorInBlock"); }
__attribute__((weak)) bool BlockSpanInLine(int16_t line, int16_t* first, int16_t* last) { Pending("BlockSpanInLine"); }
__attribute__((weak)) void ClearBlockMarks() { Pending("ClearBlockMarks"); }
__attribute__((weak)) void RemoveBlock() { Pending("RemoveBlock"); }
__attribute__((weak)) void LeaveFileBlock() { Pending("LeaveFileBlock"); }
__attribute__((weak)) void BlockFollowCursor() { Pending("BlockFollowCursor"); }
__attribute__((weak)) void DetectDisplay() { Pending("DetectDisplay"); }
__attribute__((weak)) void SetArea(int16_t left, int16_t top, int16_t right, int16_t bottom) { Pending("SetArea"); }
__attribute__((weak)) void FullScreenArea() { Pending("FullScreenArea"); }
__attribute__((weak)) void GotoXY(int16_t column, int16_t row) { Pending("GotoXY"); }
__attribute__((weak)) void PlaceCursor(int16_t column, int16_t row) { Pending("PlaceCursor"); }
__attribute__((weak)) uint16_t CursorRow() { Pending("CursorRow"); }
__attribute__((weak)) uint16_t CursorColumn() { Pending("CursorColumn"); }
__attribute__((weak)) void SetAttribute(uint8_t attribute) { Pending("SetAttribute"); }
__attribute__((weak)) uint8_t Attribute() { Pending("Attribute"); }
__attribute__((weak)) void WriteField(const uint8_t* text, int16_t length, int16_t width) { Pending("WriteField"); }
__attribute__((weak)) void WriteRepeat(uint8_t ch, int16_t count) { Pending("WriteRepeat"); }
__attribute__((weak)) void WriteColumn(uint8_t ch, int16_t count) { Pending("WriteColumn"); }
__attribute__((weak)) void PaintAttribute(uint8_t attribute, int16_t count) { Pending("PaintAttribute"); }
__attribute__((weak)) void WriteString(const char* text) { Pending("WriteString"); }
__attribute__((weak)) void WriteChar(uint8_t ch) { Pending("WriteChar"); }
__attribute__((weak)) void ClearToEndOfRow() { Pending("ClearToEndOfRow"); }
__attribute__((weak)) void ClearArea() { Pending("ClearArea"); }
__attribute__((weak)) void CopyArea(int direction, FarPtr buffer) { Pending("CopyArea"); }
__attribute__((weak)) void SetCursorShape(int kind) { Pending("SetCursorShape"); }
__attribute__((weak)) void SaveUserCursor() { Pending("SaveUserCursor"); }
__attribute__((weak)) void RestoreUserCursor() { Pending("RestoreUserCursor"); }
__attribute__((weak)) int OpenBox(int16_t left, int16_t top, int16_t right, int16_t bottom, int style, const char* title) { Pending("OpenBox"); }
__attribute__((weak)) void CloseBox() { Pending("CloseBox"); }
__attribute__((weak)) void DrawFrame(int style, bool clear, uint8_t attribute, const char* title) { Pending("DrawFrame"); }
// Start-up gives up with code 1 on a zero result. It copies the screen's rows and columns into the
// loop state only after this call has succeeded.
__attribute__((weak)) int PopUpScreen() { Pending("PopUpScreen"); }
__attribute__((weak)) void LeaveScreen() { Pending("LeaveScreen"); }
__attribute__((weak)) void FrameScreen() { Pending("FrameScreen"); }
// Start-up calls this with true before it reads the screen's width and height for the first
// window; the order matters wherever widening changes those sizes.
__attribute__((weak)) void WidenForStatus(bool widen) { Pending("WidenForStatus"); }
__attribute__((weak)) int SwitchLineMode(LineMode mode) { Pending("SwitchLineMode"); }
__attribute__((weak)) uint16_t ToggleLineMode() { Pending("ToggleLineMode"); }
__attribute__((weak)) uint16_t SetLineMode43() { Pending("SetLineMode43"); }
__attribute__((weak)) uint16_t SetLineMode25() { Pending("SetLineMode25"); }
__attribute__((weak)) void PaintWindow() { Pending("PaintWindow"); }
// ReadCommand calls this once the second key of a prefix pair has been read, to replace "<more>".
// It does so before it looks at whether input has ended, so the prompt does not stay behind in
// that case either.
__attribute__((weak)) void PaintStatusLine() { Pending("PaintStatusLine"); }
__attribute__((weak)) int16_t PaintTextLine(int16_t row, uint8_t attribute, const uint8_t* text, uint16_t length) { Pending("PaintTextLine"); }
__attribute__((weak)) void ClampCursorRow() { Pending("ClampCursorRow"); }
__attribute__((weak)) void LayoutWindow(WindowRecord& w) { Pending("LayoutWindow"); }
__attribute__((weak)) void UnlayoutWindow(WindowRecord& w) { Pending("UnlayoutWindow"); }
__attribute__((weak)) void MoveEdges(WindowRecord& w, int16_t topChange, int16_t bottomChange) { Pending("MoveEdges"); }
__attribute__((weak)) void SavePosition() { Pending("SavePosition"); }
__attribute__((weak)) void StoreWindow() { Pending("StoreWindow"); }
__attribute__((weak)) void LoadWindow() { Pending("LoadWindow"); }
// A zero result at start-up skips the files of the command line but does not stop the program,
// which still goes on towards going resident.
__attribute__((weak)) int CreateWindow(int16_t left, int16_t top, int16_t right, int16_t bottom) { Pending("CreateWindow"); }
__attribute__((weak)) void SwitchWindow(int direction) { Pending("SwitchWindow"); }
__attribute__((weak)) void ResetWindows() { Pending("ResetWindows"); }
__attribute__((weak)) void RepaintAllWindows() { Pending("RepaintAllWindows"); }
__attribute__((weak)) void WindowsLeaveFile(uint16_t fileId) { Pending("WindowsLeaveFile"); }
__attribute__((weak)) uint16_t CloseWindow() { Pending("CloseWindow"); }
__attribute__((weak)) uint16_t SplitWindow() { Pending("SplitWindow"); }
__attribute__((weak)) uint16_t NextWindow() { Pending("NextWindow"); }
__attribute__((weak)) uint16_t OneWindow() { Pending("OneWindow"); }
__attribute__((weak)) uint16_t PrevWindow() { Pending("PrevWindow"); }
__attribute__((weak)) uint16_t ZoomWindow() { Pending("ZoomWindow"); }
__attribute__((weak)) uint16_t ResizeWindow() { Pending("ResizeWindow"); }
// key_reader.cpp holds an ordinary definition with this signature, which the linker prefers. Once
// input has ended, that one returns NoCommand in edit mode and Escape in the other modes, so
// prompts close instead of waiting.
__attribute__((weak)) uint16_t ReadCommand(ReadMode mode) { Pending("ReadCommand"); }
// The definition in key_reader.cpp compares the whole key word with the special keys before it
// tests for control characters. That order keeps keys with the same character apart: 0E08h gives
// 120h, Backspace, while 08h with an unlisted scan code gives 08h + FFh = 107h, Ctrl-H.
__attribute__((weak)) uint16_t KeyCode(uint16_t keyWord) { Pending("KeyCode"); }
// The definition in key_reader.cpp drops whatever was still queued and starts again at index 0. Of
// 250 characters passed in, the first 100 are kept.
__attribute__((weak)) void QueueLiteralText(const uint8_t* text, uint16_t count) { Pending("QueueLiteralText"); }
__attribute__((weak)) void ShowMessage(const char* text) { Pending("ShowMessage"); }
// ReadCommand reports "Macro too long" through this when a command does not fit the 500-byte scrap
// macro. A typed character takes two bytes and other commands one, so at 499 bytes a character
// fails while another command still fits.
__attribute__((weak)) void ShowError(const char* text) { Pending("ShowError"); }
__attribute__((weak)) void ReportOutOfMemory() { Pending("ReportOutOfMemory"); }
// The array behind an initializer_list written in the call lasts only until the end of the
// caller's full expression, so an implementation must not hold on to pieces.
__attribute__((weak)) const char* ComposeMessage(std::initializer_list<const char*> pieces) { Pending("ComposeMessage"); }
__attribute__((weak)) int16_t PromptLine(const char* prompt, char* buffer, char* savedAnswer, uint16_t size, bool digitsOnly) { Pending("PromptLine"); }
__attribute__((weak)) uint16_t PromptBoxTop(uint16_t height) { Pending("PromptBoxTop"); }
__attribute__((weak)) int AskYesNo(const char* question) { Pending("AskYesNo"); }
__attribute__((weak)) uint16_t ChooseFromList(ChoiceList& list) { Pending("ChooseFromList"); }
// Main in program.cpp hands this result back as its own. The definition in startup.cpp returns 1
// on each of its early exits, and also when GoResident comes back.
__attribute__((weak)) int ProgramMain() { Pending("ProgramMain"); }
// The far entry registered in program.cpp calls this for a pop-up, after attaching with the DS it
// was given. With kPopupKeepText in AL it keeps the unsaved text and returns without coming here.
__attribute__((weak)) void EditingLoop() { Pending("EditingLoop"); }
// Start-up calls this even when no first window could be made, to bring back the screen it was
// started over, and ignores the result. The swap drive messages are printed after it, on the
// restored screen.
__attribute__((weak)) uint16_t LeaveEditor() { Pending("LeaveEditor"); }
__attribute__((weak)) uint16_t PurgeFromMemory() { Pending("PurgeFromMemory"); }
__attribute__((weak)) uint16_t PasteUserScreen() { Pending("PasteUserScreen"); }
__attribute__((weak)) void kernel::SetEditorStack(uint16_t ss, uint16_t sp) { Pending("SetEditorStack"); }
__attribute__((weak)) uint16_t kernel::CheckResident() { Pending("CheckResident"); }
__attribute__((weak)) void kernel::SetKernelOption(int index, FarPtr value) { Pending("SetKernelOption"); }
__attribute__((weak)) uint16_t kernel::GoResident(uint16_t paragraphs) { Pending("GoResident"); }
// A definition with the kernel:: prefix can only define a name already declared in that namespace,
// so an included header has to declare the same signature. If the declaration changes, this line
// has to change with it or the file no longer compiles.
__attribute__((weak)) void kernel::RequestPurge() { Pending("RequestPurge"); }
__attribute__((weak)) void kernel::SetStatusWord(uint16_t word) { Pending("SetStatusWord"); }
