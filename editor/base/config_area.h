#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/little_endian.h"

// The configuration area: every colour, option, key assignment, default macro and the help
// text, as one block of bytes that a configuration program rewrites inside the executable file.
// Words are little-endian, flags are 0 (off) or nonzero (on), colours are read as their low byte.

struct TabTableEntry {
  char Extension[5];  // zero-terminated, compared without regard to case; empty ends the table
  Le16 PhysicalTabWidth;
  Le16 CursorTabWidth;
  uint8_t reserved;
};
static_assert(sizeof(TabTableEntry) == 10);

struct ConfigArea {
  char Signature[29];
  char Notice[57];
  // The block that the transfer utility copies starts here.
  Le16 BlockColour;
  Le16 ErrorColour;
  Le16 TextColour;
  Le16 StatusColour;
  Le16 CursorLineColour;
  Le16 reserved1;
  Le16 PromptColour;
  Le16 FrameColour;
  Le16 FoundColour;
  Le16 ListColour;
  Le16 ListSelectColour;
  Le16 EofColour;
  Le16 HelpColour;
  Le16 PhysicalTabWidth;
  Le16 CursorTabWidth;
  uint8_t reserved2[8];
  Le16 reserved3;
  Le16 RightMargin;
  Le16 MaxKillLines;
  Le16 HeapLimit;
  Le16 PrintLeftMargin;
  Le16 PrintPageLength;
  uint8_t ScrollStep;
  uint8_t reserved4;
  uint8_t AltKeypadScanCode;
  uint8_t StatusLinePosition;
  uint8_t SnowCheck;
  uint8_t StripTrailingBlanks;
  uint8_t reserved5;
  uint8_t reserved6;
  uint8_t ScreenFrame;
  uint8_t AllowShowUserScreen;
  uint8_t MakeBackups;
  uint8_t WordWrap;
  uint8_t InsertMode;
  uint8_t AutoIndent;
  uint8_t LoadAllMatchesCmdLine;
  uint8_t LoadAllMatchesPrompt;
  uint8_t EnterMatching;
  uint8_t CMode;
  uint8_t reserved7;
  uint8_t AskFileOnSplit;
  uint8_t CloseWindowsOnQuit;
  uint8_t ShowEofMarker;
  uint8_t SplitBeforeLinePaste;
  uint8_t ReturnDoesNotSplit;
  uint8_t QuitToPrompt;
  uint8_t DelChJoins;
  uint8_t DetectEgaVga;
  uint8_t FormFeedAfterPrint;
  uint8_t EscapeMenus;
  uint8_t reserved8[2];
  uint8_t TabsExpand;
  uint8_t CursorShapeControl;
  uint8_t EnhancedKeyboard;
  uint8_t CopyLineWithoutBlock;
  uint8_t SmartTabs;
  uint8_t TabsOut;
  uint8_t reserved9[2];
  uint8_t Pairs[8];            // four opening characters, then their partners in the same order
  char FindOptions[6];         // zero-terminated
  char ReplaceOptions[8];      // zero-terminated
  char DefaultExtensions[6][5];  // zero-terminated; an empty slot ends the list
  Le16 reserved10;
  TabTableEntry TabTable[6];
  uint8_t OneKeyTable[0x130];  // command by internal key code
  uint8_t TwoKeyTable[193];    // (prefix code word, count byte, count x (code word, command))..., 0
  uint8_t MacroTable[513];     // (length word, key code word, length bytes)..., FFFFh
  uint8_t HelpText[1800];      // coded lines, see help_text.h
  uint8_t StatusFillChar;
  uint8_t Marker[4];           // 03h "VOV": how the transfer utility finds the block
  uint8_t BlankLineIndent;
  uint8_t BlockCursor;
  uint8_t reserved11;
  char SwapDrive;
  uint8_t ErrorBeep;
  Le16 PrintTopMargin;
  Le16 PrintBottomMargin;
  uint8_t reserved12;
  uint8_t PromptMarker;
  uint8_t TabShiftsBlock;
  uint8_t HotkeyScanCode;
  uint8_t HotkeyShiftMask;
  uint8_t AskSaveOnGoBack;
  uint8_t SwapMethod;
  uint8_t reserved13;
  char HotkeyName[44];
};

namespace ed {
// The configuration area in the data segment: what the toggle commands change.
ConfigArea& Cfg();
}  // namespace ed

inline constexpr size_t kConfigAreaSize = 3165;
// The block the transfer utility copies, and where its marker lies in it.
inline constexpr size_t kConfigBlockOffset = 0x056;
inline constexpr size_t kConfigBlockSize = 3079;
inline constexpr size_t kConfigMarkerInBlock = 3014;

static_assert(sizeof(ConfigArea) == kConfigAreaSize);
static_assert(offsetof(ConfigArea, Signature) == 0x000);
static_assert(offsetof(ConfigArea, Notice) == 0x01D);
static_assert(offsetof(ConfigArea, BlockColour) == 0x056);
static_assert(offsetof(ConfigArea, ErrorColour) == 0x058);
static_assert(offsetof(ConfigArea, TextColour) == 0x05A);
static_assert(offsetof(ConfigArea, StatusColour) == 0x05C);
static_assert(offsetof(ConfigArea, CursorLineColour) == 0x05E);
static_assert(offsetof(ConfigArea, reserved1) == 0x060);
static_assert(offsetof(ConfigArea, PromptColour) == 0x062);
static_assert(offsetof(ConfigArea, FrameColour) == 0x064);
static_assert(offsetof(ConfigArea, FoundColour) == 0x066);
static_assert(offsetof(ConfigArea, ListColour) == 0x068);
static_assert(offsetof(ConfigArea, ListSelectColour) == 0x06A);
static_assert(offsetof(ConfigArea, EofColour) == 0x06C);
static_assert(offsetof(ConfigArea, HelpColour) == 0x06E);
static_assert(offsetof(ConfigArea, PhysicalTabWidth) == 0x070);
static_assert(offsetof(ConfigArea, CursorTabWidth) == 0x072);
static_assert(offsetof(ConfigArea, reserved2) == 0x074);
static_assert(offsetof(ConfigArea, reserved3) == 0x07C);
static_assert(offsetof(ConfigArea, RightMargin) == 0x07E);
static_assert(offsetof(ConfigArea, MaxKillLines) == 0x080);
static_assert(offsetof(ConfigArea, HeapLimit) == 0x082);
static_assert(offsetof(ConfigArea, PrintLeftMargin) == 0x084);
static_assert(offsetof(ConfigArea, PrintPageLength) == 0x086);
static_assert(offsetof(ConfigArea, ScrollStep) == 0x088);
static_assert(offsetof(ConfigArea, reserved4) == 0x089);
static_assert(offsetof(ConfigArea, AltKeypadScanCode) == 0x08A);
static_assert(offsetof(ConfigArea, StatusLinePosition) == 0x08B);
static_assert(offsetof(ConfigArea, SnowCheck) == 0x08C);
static_assert(offsetof(ConfigArea, StripTrailingBlanks) == 0x08D);
static_assert(offsetof(ConfigArea, reserved5) == 0x08E);
static_assert(offsetof(ConfigArea, reserved6) == 0x08F);
static_assert(offsetof(ConfigArea, ScreenFrame) == 0x090);
static_assert(offsetof(ConfigArea, AllowShowUserScreen) == 0x091);
static_assert(offsetof(ConfigArea, MakeBackups) == 0x092);
static_assert(offsetof(ConfigArea, WordWrap) == 0x093);
static_assert(offsetof(ConfigArea, InsertMode) == 0x094);
static_assert(offsetof(ConfigArea, AutoIndent) == 0x095);
static_assert(offsetof(ConfigArea, LoadAllMatchesCmdLine) == 0x096);
static_assert(offsetof(ConfigArea, LoadAllMatchesPrompt) == 0x097);
static_assert(offsetof(ConfigArea, EnterMatching) == 0x098);
static_assert(offsetof(ConfigArea, CMode) == 0x099);
static_assert(offsetof(ConfigArea, reserved7) == 0x09A);
static_assert(offsetof(ConfigArea, AskFileOnSplit) == 0x09B);
static_assert(offsetof(ConfigArea, CloseWindowsOnQuit) == 0x09C);
static_assert(offsetof(ConfigArea, ShowEofMarker) == 0x09D);
static_assert(offsetof(ConfigArea, SplitBeforeLinePaste) == 0x09E);
static_assert(offsetof(ConfigArea, ReturnDoesNotSplit) == 0x09F);
static_assert(offsetof(ConfigArea, QuitToPrompt) == 0x0A0);
static_assert(offsetof(ConfigArea, DelChJoins) == 0x0A1);
static_assert(offsetof(ConfigArea, DetectEgaVga) == 0x0A2);
static_assert(offsetof(ConfigArea, FormFeedAfterPrint) == 0x0A3);
static_assert(offsetof(ConfigArea, EscapeMenus) == 0x0A4);
static_assert(offsetof(ConfigArea, reserved8) == 0x0A5);
static_assert(offsetof(ConfigArea, TabsExpand) == 0x0A7);
static_assert(offsetof(ConfigArea, CursorShapeControl) == 0x0A8);
static_assert(offsetof(ConfigArea, EnhancedKeyboard) == 0x0A9);
static_assert(offsetof(ConfigArea, CopyLineWithoutBlock) == 0x0AA);
static_assert(offsetof(ConfigArea, SmartTabs) == 0x0AB);
static_assert(offsetof(ConfigArea, TabsOut) == 0x0AC);
static_assert(offsetof(ConfigArea, reserved9) == 0x0AD);
static_assert(offsetof(ConfigArea, Pairs) == 0x0AF);
static_assert(offsetof(ConfigArea, FindOptions) == 0x0B7);
static_assert(offsetof(ConfigArea, ReplaceOptions) == 0x0BD);
static_assert(offsetof(ConfigArea, DefaultExtensions) == 0x0C5);
static_assert(offsetof(ConfigArea, reserved10) == 0x0E3);
static_assert(offsetof(ConfigArea, TabTable) == 0x0E5);
static_assert(offsetof(ConfigArea, OneKeyTable) == 0x121);
static_assert(offsetof(ConfigArea, TwoKeyTable) == 0x251);
static_assert(offsetof(ConfigArea, MacroTable) == 0x312);
static_assert(offsetof(ConfigArea, HelpText) == 0x513);
static_assert(offsetof(ConfigArea, StatusFillChar) == 0xC1B);
static_assert(offsetof(ConfigArea, Marker) == 0xC1C);
static_assert(offsetof(ConfigArea, BlankLineIndent) == 0xC20);
static_assert(offsetof(ConfigArea, BlockCursor) == 0xC21);
static_assert(offsetof(ConfigArea, reserved11) == 0xC22);
static_assert(offsetof(ConfigArea, SwapDrive) == 0xC23);
static_assert(offsetof(ConfigArea, ErrorBeep) == 0xC24);
static_assert(offsetof(ConfigArea, PrintTopMargin) == 0xC25);
static_assert(offsetof(ConfigArea, PrintBottomMargin) == 0xC27);
static_assert(offsetof(ConfigArea, reserved12) == 0xC29);
static_assert(offsetof(ConfigArea, PromptMarker) == 0xC2A);
static_assert(offsetof(ConfigArea, TabShiftsBlock) == 0xC2B);
static_assert(offsetof(ConfigArea, HotkeyScanCode) == 0xC2C);
static_assert(offsetof(ConfigArea, HotkeyShiftMask) == 0xC2D);
static_assert(offsetof(ConfigArea, AskSaveOnGoBack) == 0xC2E);
static_assert(offsetof(ConfigArea, SwapMethod) == 0xC2F);
static_assert(offsetof(ConfigArea, reserved13) == 0xC30);
static_assert(offsetof(ConfigArea, HotkeyName) == 0xC31);
static_assert(offsetof(ConfigArea, Marker) - kConfigBlockOffset == kConfigMarkerInBlock);
static_assert(kConfigAreaSize - kConfigBlockOffset == kConfigBlockSize);

// The delivered area: its bytes as they lie in the executable file (where a configuration
// program may have changed them), kConfigAreaSize of them.
const uint8_t* DeliveredConfigArea();

// Copies the delivered area into the editor's working area (done once at start-up).
void LoadConfigArea(ConfigArea& target);
