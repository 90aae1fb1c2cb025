#pragma once
// The hosted DOS: INT 21h and its neighbours over the hosted PC.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/drive_map.h"
#include "platform/pc.h"

namespace dos {

class FileSystem;
class OpenRequests;
class Processes;

// DOS error codes (AX after a failed call, and the extended error code).
enum Error : uint16_t {
  kErrInvalidFunction = 1,
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrTooManyOpenFiles = 4,
  kErrAccessDenied = 5,
  kErrInvalidHandle = 6,
  kErrMcbDestroyed = 7,
  kErrInsufficientMemory = 8,
  kErrInvalidBlock = 9,
  kErrInvalidEnvironment = 10,
  kErrInvalidFormat = 11,
  kErrInvalidAccessCode = 12,
  kErrInvalidData = 13,
  kErrInvalidDrive = 15,
  kErrRemoveCurrentDir = 16,
  kErrNotSameDevice = 17,
  kErrNoMoreFiles = 18,
  kErrWriteProtect = 19,
  kErrNotReady = 21,
  kErrWriteFault = 29,
  kErrReadFault = 30,
  kErrGeneralFailure = 31,
  kErrSharingViolation = 32,
  kErrFileExists = 80,
  kErrCannotMake = 82,
  kErrFailOnInt24 = 83,
};

// A program on the system drive Z:, written in C++. DOS starts it as it starts an EXE: a
// PSP, the largest free block, DS = ES = PSP, and calls entry (a native routine placed at
// the start of its code area, PSP + 10h). The program ends with INT 21h AH=4Ch or 31h.
struct NativeProgram {
  std::string name;          // "PUPDATE.EXE"
  uint16_t loadParagraphs;   // size of its load image behind the PSP (the EXE's minimum)
  std::function<void(Pc&, Regs&)> entry;
  std::string hostFile;      // host file whose bytes Z:\name reads as, or empty
};

struct DosConfig {
  uint8_t versionMajor = 5;
  uint8_t versionMinor = 0;
  DriveMap drives = defaultDriveMap();
  std::string printer;  // PT_PRN: where printer output goes; empty = no printer
  // "NAME=value" entries added to the root command processor's environment (a NAME it has
  // already is replaced).
  std::vector<std::string> environment;
};

class Dos;
// Function groups kept in files of their own.
void installConsoleFunctions(Dos& dos);  // 01h-0Ch
void installSystemFunctions(Dos& dos);   // date, time, vectors, version, break, verify, errors

class Dos {
 public:
  Dos(Pc& pc, const DosConfig& config);
  ~Dos();

  Pc& pc() { return pc_; }
  const DosConfig& config() const { return config_; }

  // Puts DOS on the PC: data segment, vectors, MCB chain, the root PSP.
  void install();

  // INT 21h functions by AH. Components register theirs at install.
  using Function = std::function<void(Regs&)>;
  void setFunction(uint8_t ah, Function fn);
  // The INT 21h entry: InDOS raised around the function (not for 33h, 50h, 51h, 62h, 64h).
  void int21(Regs& r);

  // Result conventions of INT 21h.
  static void succeed(Regs& r) { r.cf = false; }
  void fail(Regs& r, uint16_t code);

  // State that several components share (kept in DOS's data segment where DOS keeps it).
  uint16_t currentPsp() const;
  void setCurrentPsp(uint16_t seg);
  FarPtr dta() const;
  void setDta(FarPtr p);
  uint32_t inDosAddress() const;          // linear address of the InDOS byte
  uint32_t criticalErrorAddress() const;  // linear address of the critical-error flag
  FarPtr listOfLists() const;              // the word in front of it is the first MCB
  // Linear address of an offset in DOS's data segment (components keep their tables there).
  uint32_t address(uint16_t offset) const;
  // Where DOS's components place the code bytes of their native routines.
  CodeArea& codeArea() { return code_; }

  // The command processor's prompt waiting for a key, for one moment: INT 28h with InDOS
  // raised, as DOS issues it while a console read waits.
  void idleAtPrompt();
  // Room in the PC for the data of the host's own calls into it (an EXEC, a resident
  // program's service): Processes::kRootScratchBytes bytes in the root command processor's
  // block, behind its PSP.
  FarPtr hostScratch() const;

  // The last error (function 59h).
  struct ExtendedError {
    uint16_t code = 0;
    uint8_t errClass = 0, action = 0, locus = 0;
  };
  ExtendedError extendedError;

  // A device or disk error: calls INT 24h as DOS does (AH = flags, AL = drive, DI = the
  // driver error code, BP:SI = a device header) and returns the action taken: 0 ignore,
  // 1 retry, 3 fail. ahFlags may name the allowed answers (08h fail, 10h retry, 20h ignore);
  // without any, all three are allowed. An answer that is not allowed becomes fail, a fail
  // that is not allowed an abort. An abort ends the current program and does not return.
  uint8_t criticalError(uint8_t ahFlags, uint8_t drive, uint8_t driverError);

  FileSystem& files() { return *files_; }
  Processes& processes() { return *processes_; }
  // Files the host asks the program to open (AX=7F05h to 7F07h).
  OpenRequests& openRequests() { return *openRequests_; }

  // Programs of drive Z:.
  void registerProgram(NativeProgram program);
  const NativeProgram* findProgram(const std::string& upperName) const;
  const std::map<std::string, NativeProgram>& programs() const { return programs_; }

 private:
  Pc& pc_;
  DosConfig config_;
  CodeArea code_;
  std::map<uint8_t, Function> functions_;
  std::map<std::string, NativeProgram> programs_;
  std::unique_ptr<FileSystem> files_;
  std::unique_ptr<Processes> processes_;
  std::unique_ptr<OpenRequests> openRequests_;
};

}  // namespace dos
