#pragma once
// DOS's drives, names and files over the host file system.
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/devices.h"
#include "platform/dos/directory.h"
#include "platform/dos/dos.h"
#include "platform/dos/handles.h"

namespace dos {

class FileSystem {
 public:
  explicit FileSystem(Dos& dos);
  ~FileSystem();

  // Registers the drive, directory, file, handle and find functions of INT 21h; the current
  // drive and directory become those of the host's working directory.
  void install();

  // The job file table of the first program (handles 0-4: CON, CON, CON, AUX, PRN).
  std::array<uint8_t, 20> standardHandles();
  // A handle inherited by a child (EXEC) and one closed when a program ends.
  void duplicateSystemHandle(uint8_t sft);
  void closeSystemHandle(uint8_t sft);
  // False for a file opened with the no-inherit bit (open mode bit 7): EXEC leaves it out.
  bool inheritable(uint8_t sft) const { return sft < FileTable::kSize && !(table_.at(sft).mode & 0x80); }

  // The canonical upper-case DOS name ("Z:\\PUPDATE.EXE") of a name as a program gave it,
  // relative to the current drive and directory, or an error code; with the host file it
  // stands for (empty on Z: without a host file, and for devices) and whether it exists.
  struct Resolved {
    uint16_t error;
    std::string name;
    std::string hostPath;
    bool exists = false;
  };
  Resolved resolve(const std::string& dosName);

  // Host arguments to DOS names: relative names stay relative, absolute ones get their drive.
  std::string hostArgumentToDos(const std::string& hostPath);

  // Makes a host directory the current drive and directory (a host follows the working
  // directory of its foreground program). False when no drive shows it. A directory whose
  // DOS path would not fit DOS's current directory (63 characters behind "X:\\") is reached
  // through a drive of its own, as SUBST would make it: the first letter from E: on that no
  // drive has; it stays for the session, and a directory below it is reached through it
  // while its path there fits.
  bool setCurrentFromHost(const std::string& hostDir);

  // Files whose name matches one of these patterns ("NAME.EX?") are a program's own (its swap
  // files, which hold the user's text): they are created readable and writable by the user
  // only, and never through a symbolic link. Whatever else has such a name (a link, another
  // user's file, a file with other hard links) is not opened, created over or deleted: DOS
  // answers access denied, or file exists for create new.
  void setPrivateNames(const std::vector<std::string>& patterns);

  // Where create unique (5Ah) takes its names from: by default the host's random numbers, so
  // that nobody can lay a file or link in the way of a temporary file in advance.
  void setUniqueSource(std::function<uint32_t()> source) { uniqueSource_ = std::move(source); }

  // The host file services (AH = 7Fh), for a program that saves files on this host. AL = 00h
  // file state: DS:DX a file name; AX gets kHostChanged when the host file is not as DOS last
  // had it (opened, written, renamed to), and kHostInPlace when replacing it by a new file would
  // lose what a new file cannot have (another owner or group, other hard links, a symbolic
  // link, a directory that takes no new file); ES:DI gets the DOS name (128 bytes) of the
  // file's backup, empty when it can have none. AL = 01h backup copy: the file at DS:DX copied
  // to the name at ES:DI with its owner, group and permissions, on disk before it replaces
  // whatever had that name.
  // AL = 02h owner record: ES:DI gets (kOwnerRecordBytes, NUL-terminated) a line that names
  // this process, for the files of a session it starts; AL = 03h owner check: DS:DX such a
  // record, AX = 1 while the process it names runs, 0 when it has ended.
  // AL = 04h replace: the program's own file at DS:DX takes the name at ES:DI in the same
  // directory in one step, over the program's own file of that name if there is one (never
  // over anything else), and the directory is on disk with the new name: a file written
  // whole under a name of its own replaces the old one with no moment where neither is there.
  // AL = 05h to 07h: the files the host asks the program to open (platform/dos/open_requests.h).
  // AL = 08h host path: DS:DX a file name on a drive of host directories; ES:DI gets the path
  // of the host file it names (NUL-terminated, when it fits in CX bytes), for messages that
  // tell the user where a file is.
  static constexpr uint16_t kHostChanged = 0x01, kHostInPlace = 0x02;
  static constexpr size_t kOwnerRecordBytes = 128;

  // The printer sink (PT_PRN): "|command", a file, or empty for none.
  void setPrinter(std::string target);
  // Ends the printer job that is being written (a printer command gets its end of input and
  // is waited for); false when the command failed. Commit (68h) on PRN does the same.
  bool finishPrinting() { return printer_.finish(); }

  uint8_t currentDrive() const { return currentDrive_; }  // 0 = A:
  const DriveMap& drives() const { return drives_; }
  FileTable& table() { return table_; }

 private:
  // A DOS name taken apart and found on the host.
  struct Path {
    uint16_t error = 0;
    uint8_t drive = 0;               // 0 = A:
    std::vector<std::string> dirs;   // DOS names of the directories from the root
    std::string name;                // the last name, empty when the path names a directory
    std::string hostDir;             // host directory holding the last name (or named)
    std::string hostName;            // host name of the last name
    bool exists = false;
    bool isDir = false;
    bool hidden = false;             // something there that this drive does not show
    struct stat st {};
    Device device = Device::kNone;
    const NativeProgram* program = nullptr;  // on Z:
    std::string canonical() const;
    std::string hostPath() const;
  };
  // badName: the error for an invalid last name (2, or 3 for the create functions).
  Path parse(const std::string& text, uint16_t badName, bool wildcards = false);
  NameMemory::Dir* scanDir(uint8_t drive, const std::string& hostDir, bool force);
  bool validDrive(uint8_t drive) const;
  // The drive whose tree holds the drive's root: itself, or for a substitute drive the drive
  // that shows its directory (entries of other drives' trees stay hidden on both).
  char ownerOf(char letter) const;
  // The substitute drive that reaches the host directory with a path that fits, made when
  // there is none; 0 when every letter is taken. comps gets the path from its root.
  char substituteFor(const std::string& hostDir, std::vector<std::string>* comps);
  static constexpr uint8_t kSystemDrive = 25;  // Z:
  std::string rootOf(uint8_t drive) const;
  bool dosComponents(uint8_t drive, const std::string& hostPath, std::vector<std::string>* out);
  std::string readName(uint16_t seg, uint16_t off) const;

  // Host work inside INT 13h, so that a hook there sees the disk busy (directly while no
  // BIOS is on the PC).
  void onDisk(const std::function<void()>& work);
  // Host calls. hostCall runs op inside INT 13h; EIO and EROFS go through INT 24h (retry,
  // fail: 83, ignore: kIgnored); other failures map through dosError.
  static constexpr uint16_t kIgnored = 0xFFFF;
  uint16_t hostCall(uint8_t drive, bool write, bool data, const std::function<long()>& op, long* result,
                    uint16_t notFound = kErrFileNotFound);
  uint16_t writeProtect(uint8_t drive, bool data);
  static uint16_t dosError(int err, uint16_t notFound);
  void failOrIgnore(Regs& r, uint16_t code, uint16_t ignoredCode);

  // The current program's job file table.
  uint32_t jft(uint16_t* count) const;
  int sftOf(uint16_t handle);
  int freeHandle();
  int openOnHandle(Regs& r, uint8_t sft);

  // INT 21h functions.
  void selectDrive(Regs& r);        // 0Eh
  void freeSpace(Regs& r);          // 36h
  void makeDirectory(Regs& r);      // 39h
  void removeDirectory(Regs& r);    // 3Ah
  void changeDirectory(Regs& r);    // 3Bh
  void create(Regs& r, int how);    // 3Ch, 5Ah, 5Bh
  void open(Regs& r);               // 3Dh
  void close(Regs& r);              // 3Eh
  void read(Regs& r);               // 3Fh
  void write(Regs& r);              // 40h
  void remove(Regs& r);             // 41h
  void seek(Regs& r);               // 42h
  void attributes(Regs& r);         // 43h
  void ioctl(Regs& r);              // 44h
  void duplicate(Regs& r);          // 45h
  void forceDuplicate(Regs& r);     // 46h
  void currentDirectory(Regs& r);   // 47h
  void findFirst(Regs& r);          // 4Eh
  void findNext(Regs& r);           // 4Fh
  void rename(Regs& r);             // 56h
  void fileTime(Regs& r);           // 57h
  void trueName(Regs& r);           // 60h
  void commit(Regs& r);             // 68h
  void hostFiles(Regs& r);          // 7Fh
  void hostPathOf(Regs& r);         // 7F08h
  void fileState(Regs& r);
  void backupCopy(Regs& r);
  void replacePrivate(Regs& r);
  // The DOS name of a file's backup: its host name and ".bak" beside it, or on T: under its
  // whole host path when its directory takes no new file; empty when it can have none.
  std::string backupFor(const Path& p, bool dirWritable);
  // A host symbolic link's DOS name for the file it leads to, or empty when that has none.
  std::string linkTarget(const Path& p);
  // The printer did not take its bytes: DOS asks the critical-error handler. True when it
  // answered retry; otherwise r holds the failure.
  bool printerNotReady(Regs& r);

  // Find: the directory and pattern of a search, kept here under the number its DTA holds.
  struct Search {
    uint8_t drive;
    std::vector<std::string> dirs;
    std::string hostDir;
    std::string pattern;  // 11-byte entry form
  };
  uint16_t searchId(const Search& s);
  bool findFrom(Regs& r, uint32_t dta, const Search& s, uint16_t id, uint8_t attr, const std::string* after);
  uint8_t attributesOf(const std::string& hostName, const struct stat& st) const;

  Dos& dos_;
  DriveMap drives_;
  std::map<char, std::string> substitutes_;  // letter -> host directory (real path)
  uint8_t currentDrive_ = 2;
  std::map<uint8_t, std::vector<std::string>> cwd_;
  NameMemory names_;
  FileTable table_;
  ConInput conInput_;
  PrinterSink printer_;
  std::vector<Search> searches_;
  uint16_t nextSearch_ = 0;
  std::function<uint32_t()> uniqueSource_;
  std::set<std::string> temporaries_;  // host paths of files made by create unique
  mode_t umask_ = 022;

  // What DOS last had of each host file (by its real path): a file that differs from it was
  // changed by someone else.
  struct Stamp {
    dev_t dev;
    ino_t ino;
    off_t size;
    timespec mtime;
  };
  std::map<std::string, Stamp> stamps_;
  void noteStamp(const std::string& hostPath, int fd = -1);
  void forgetStamp(const std::string& hostPath);
  bool changedSince(const std::string& hostPath, const struct stat& now) const;
  std::vector<std::string> privateNames_;  // entry form
  bool isPrivateName(const std::string& name) const;
  // For a private name: false when something that is not the program's own file has it.
  static bool ownOrAbsent(const std::string& hostPath, bool* absent);
};

}  // namespace dos
