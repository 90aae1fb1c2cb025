// pt: runs PT.EXE on the hosted PC under the terminal host. Host paths among the arguments
// become their DOS names in the command tail; options ("-x", and "/x" where no such host
// path exists) stay as they are. The exit code is the program's.
//
// What the terminal shows: the start-up's lines on the normal screen, as any command's
// output; then the user's shell, passed through, with the editor on the alternate screen
// whenever the hotkey pops it up; when the shell ends (and no unsaved text keeps the editor
// up), the normal screen as the shell left it. The exit code is then the shell's.
#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/app/pt_program.h"
#include "editor/base/config_area.h"
#include "host/command_processor.h"
#include "host/open_client.h"
#include "host/resident_shell.h"
#include "host/terminal_shell.h"
#include "platform/bios/bios.h"
#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_system.h"
#include "platform/host/command_line.h"
#include "platform/host/resident_marker.h"
#include "platform/host/terminal_host.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "pupdate/pupdate.h"

namespace {

// The size of the terminal pt runs in, rows and columns 0 when it has none.
winsize terminalSize() {
  for (int fd : {1, 0, 2}) {
    winsize ws{};
    if (isatty(fd) && ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) return ws;
  }
  return {};
}

// An option word: "-x...", or "/x..." with no further "/" that names nothing on the host.
bool isOption(const std::string& arg) {
  if (arg.size() >= 2 && arg[0] == '-') return true;
  if (arg.size() >= 2 && arg[0] == '/' && arg.find('/', 1) == std::string::npos) {
    std::error_code ec;
    return !std::filesystem::exists(arg, ec);
  }
  return false;
}

// PT_SESSION=popup: the editor pops up at once and leaving it ends pt, with no shell
// under it (for scripted runs of the editor alone).
bool popupOnly() {
  const char* session = std::getenv("PT_SESSION");
  return session && std::string(session) == "popup";
}

// A text field of the configuration area in this executable, up to its first NUL.
template <size_t N>
std::string configText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// pt --help, -h and --version answer on standard output and end pt; nothing goes resident.
// Any other argument starting with "-" is PT.EXE's option.
bool answerInfoOption(int argc, char** argv) {
  bool help = false, version = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    help |= arg == "--help" || arg == "-h";
    version |= arg == "--version";
  }
  if (!help && !version) return false;
  ConfigArea cfg;
  LoadConfigArea(cfg);
  if (version) {
    std::printf("%s\n", configText(cfg.Signature).c_str());
    return true;
  }
  std::string hotkey = configText(cfg.HotkeyName);
  std::printf(
      "Usage: pt [FILE...] [-Nline] [-Lmacrofile] [-Emacrofile]\n"
      "       pt --open FILE... | --wait FILE...\n"
      "       pt --help | --version\n"
      "\n"
      "Loads the files into the editor and stays resident over your shell ($SHELL, else\n"
      "/bin/sh): %s brings the editor up over whatever runs there, Goback (Escape Q G)\n"
      "hides it again. `exit` in the shell ends pt (the editor comes up first while a file\n"
      "holds unsaved changes); PurgeFromMemory in the Quit menu takes the editor out of\n"
      "memory and leaves you the shell.\n"
      "\n"
      "  -Nline        start on that line of the first file\n"
      "  -Lmacrofile   bind the macros of that file to their keys\n"
      "  -Emacrofile   play the file's first macro each time the editor comes up\n"
      "  --open FILE...  in your resident pt's shell: its editor takes the files, comes up\n"
      "  --wait FILE...  the same, back when you leave them: EDITOR='pt --wait' (2: no pt)\n"
      "\n"
      "Settings (environment variables):\n"
      "  PT_DRIVES       drive map, e.g. C=/home/me;D=/ (default C: home, D: the rest of /)\n"
      "  PT_ADAPTER      vga, ega, cga, mda or hercules (default vga)\n"
      "  PT_EMS_KB, PT_XMS_KB  expanded, extended memory in KB, 0 for none (4096, 8192)\n"
      "  PT_PRN          printer: |command arguments, or a file to append to (default none)\n"
      "  PT_DOS_VERSION  the DOS version programs see (default 5.0)\n"
      "  PT_SESSION      popup: the editor alone, at once; leaving it ends pt\n"
      "  PT_TYPING_HOTKEY  the key that types pelma.cpy into the shell (default Alt-Shift-Q)\n",
      hotkey.c_str());
  return true;
}

// pt --open FILE... and pt --wait FILE...: the names for the resident pt; a "--" before them
// lets a name begin with "-". False when the command is another.
bool handOverOption(int argc, char** argv, OpenKind& kind, std::vector<std::string>& names) {
  if (argc < 2) return false;
  std::string option = argv[1];
  if (option != "--open" && option != "--wait") return false;
  kind = option == "--open" ? OpenKind::kOpen : OpenKind::kWait;
  int first = argc > 2 && std::string(argv[2]) == "--" ? 3 : 2;
  names.assign(argv + first, argv + argc);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  OpenKind kind;
  std::vector<std::string> names;
  if (handOverOption(argc, argv, kind, names)) {
    if (names.empty()) {
      std::fprintf(stderr, "pt: %s names no file (pt --help tells more)\n", argv[1]);
      return 2;
    }
    return ed::HandFilesToResident(kind, names);
  }
  if (answerInfoOption(argc, argv)) return 0;
  PcSettings settings;
  std::string error;
  if (!loadSettings(settings, error)) {
    std::fprintf(stderr, "pt: %s\n", error.c_str());
    return 2;
  }
  // Without a terminal there is nowhere to run the shell or show the editor; going resident
  // would only end again at once. A pt inside a resident one's shell answers as before.
  if (!TerminalHost::terminalReachable() && !ResidentMarker::residentFound()) {
    std::fprintf(stderr, "pt: there is no terminal to work in (standard input and output are not one, "
                         "and the process has no controlling terminal)\n");
    return 2;
  }
  TerminalHost host;
  Pc pc(host);
  host.attach(pc);
  bootPc(pc, settings);
  dos::Dos& dos = *pc.dos();
  std::string self = hostSelfPath(argc > 0 ? argv[0] : nullptr);
  registerPt(dos, self);
  // The transfer utility lives on the system drive beside the editor.
  pupdate::registerPupdate(dos, (std::filesystem::path(self).parent_path() / "pupdate").string());

  // COMSPEC: the editor's DOS shell runs the user's shell on the terminal.
  ed::TerminalShell children(host);
  ed::RegisterCommandProcessor(dos, children);

  // The PC's screen has the terminal's size; each pop-up takes the size the terminal has.
  if (winsize ws = terminalSize(); ws.ws_row > 0) pc.bios()->setDisplaySize(ws.ws_row, ws.ws_col);

  std::string tail;
  if (!buildCommandTail(dos.files(), argc, argv, isOption, tail, error)) {
    std::fprintf(stderr, "pt: %s\n", error.c_str());
    return 2;
  }
  // The start-up lines stay on the normal screen; the editor takes the terminal when it
  // first waits for a key, and what DOS prints while it holds the screen follows there after.
  // A hang-up or SIGTERM ends the session: the editor's unsaved text is kept first.
  auto sessionEnded = [&host] { return host.terminalGone(); };
  int code;
  if (ResidentMarker::residentFound()) {
    ed::AnswerAsResidentKernel(pc);
    code = ed::RunPtSession(pc, tail, sessionEnded);
  } else if (popupOnly()) {
    host.setModeAtFirstWait(TerminalMode::kEditorFrames);
    code = ed::RunPtSession(pc, tail, sessionEnded);
  } else {
    code = ed::RunResidentShell(pc, host, tail, &children);
  }
  host.setMode(TerminalMode::kNormalScreen);
  // Ended by that signal, as its sender expects.
  if (int sig = host.endingSignal()) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
  return code < 0 ? 2 : code;
}
