#pragma once
// DOS's drives, names and files over the host file system. (Being written: this header is
// the interface the rest of DOS uses.)
#include <array>
#include <cstdint>
#include <string>

#include "platform/dos/dos.h"

namespace dos {

class FileSystem {
 public:
  explicit FileSystem(Dos& dos);
  ~FileSystem();

  // Registers the drive, directory, file, handle and find functions of INT 21h.
  void install();

  // The job file table of the first program (handles 0-4: CON, CON, CON, AUX, PRN).
  std::array<uint8_t, 20> standardHandles();
  // A handle inherited by a child (EXEC) and one closed when a program ends.
  void duplicateSystemHandle(uint8_t sft);
  void closeSystemHandle(uint8_t sft);

  // The canonical upper-case DOS name ("Z:\\PUPDATE.EXE") of a name as a program gave it,
  // relative to the current drive and directory, or an error code.
  struct Resolved { uint16_t error; std::string name; };
  Resolved resolve(const std::string& dosName);

  // Host arguments to DOS names: relative names stay relative, absolute ones get their drive.
  std::string hostArgumentToDos(const std::string& hostPath);

 private:
  Dos& dos_;
};

}  // namespace dos
