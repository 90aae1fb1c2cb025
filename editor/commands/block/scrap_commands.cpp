/*
 * Maps the block commands to TakeBlock and PutBuffer calls that differ in buffer name and flags.
 * Copy, Cut and the pastes share the scrap, while copies and moves within the text use the work
 * buffer and so leave the scrap's contents alone. The named-buffer commands ask for the name
 * first.
 */
#include "editor/commands/block/scrap_commands.h"

#include <algorithm>
#include <iterator>

#include "editor/text/block.h"
#include "editor/model/scrap_buffer.h"
#include "editor/base/loop_state.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/ui/messages.h"

namespace {

constexpr char kScrap[] = "++sys1++";
constexpr char kWork[] = "++sys2++";
constexpr uint16_t kBufferNameSize = 99;

// Through the work buffer, which the put empties again.
uint16_t Duplicate(uint16_t takeFlags, uint16_t putFlags) {
  if (!BlockNonEmpty()) return 0;
  if (!TakeBlock(kWork, takeFlags)) return 0;
  return PutBuffer(kWork, kPutConsume | kPutKeepMarked | putFlags);
}

// The answer to a buffer-name prompt, null without one.
const char* AskBufferName(const char* prompt) {
  char* answer = ed::Loop().answer;
  // The answer lives in the shared LoopState, so the returned pointer holds only until that area
  // is next written.
  answer[0] = 0;
  if (PromptLine(prompt, answer, nullptr, kBufferNameSize, false) <= 0) return nullptr;
  return answer;
}

uint16_t StoreInto(const char* prompt, uint16_t flags) {
  // Tested before the prompt, so no name is asked for when there is nothing to store.
  if (!BlockNonEmpty()) return 0;
  const char* name = AskBufferName(prompt);
  return name ? TakeBlock(name, flags) : 0;
}

}  // namespace

uint16_t Copy(const CommandCall&) { return TakeBlock(kScrap, 0); }
uint16_t Cut(const CommandCall&) { return TakeBlock(kScrap, kTakeCut); }
uint16_t Paste(const CommandCall&) { return PutBuffer(kScrap, kPutInsert | kPutKeepMarked); }
// Without kPutInsert column text overwrites, but PutBuffer still inserts character and line blocks
// as new lines.
uint16_t PasteOver(const CommandCall&) { return PutBuffer(kScrap, kPutKeepMarked); }
uint16_t CopyBlock(const CommandCall&) { return Duplicate(0, kPutInsert); }
uint16_t MoveBlock(const CommandCall&) { return Duplicate(kTakeCut | kTakeLeaveCursor, kPutInsert); }

uint16_t OverlayBlock(const CommandCall&) {
  // Refused for other kinds, because PutBuffer overwrites with column text alone.
  if (!BlockNonEmpty() || ed::Block().type != kColumnBlock) return 0;
  return Duplicate(0, 0);
}

uint16_t DeleteBlock(const CommandCall&) {
  if (!BlockNonEmpty()) return 0;
  const FileRecord& f = ed::CurrentFile();
  if (f.companion.isNull()) return 0;
  // Copied to the stack, so TakeBlock is not given a pointer into a file record. A file without a
  // companion has returned already, with nothing deleted.
  char name[sizeof f.name];
  std::copy(std::begin(FileRecordAt(f.companion).name), std::end(FileRecordAt(f.companion).name),
            name);
  return TakeBlock(name, kTakeCut | kTakeAppend);
}

uint16_t StoreBuffer(const CommandCall&) { return StoreInto("Store to buff:", kTakeKeepMarked); }
uint16_t AppendBuffer(const CommandCall&) { return StoreInto("Append to buff:", kTakeAppend | kTakeKeepMarked); }

uint16_t GetBuffer(const CommandCall&) {
  const char* name = AskBufferName("Get from buff:");
  return name ? PutBuffer(name, kPutInsert | kPutKeepMarked) : 0;
}
