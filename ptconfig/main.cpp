// ptconfig: shows and changes the configuration area of a pt executable (every key, colour and
// option), and keeps it as a text file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/command_line.h"
#include "ptconfig/config_text.h"
#include "ptconfig/executable.h"

namespace {

const char kUsage[] =
    "Usage: ptconfig [--exe PATH] [-o OUT] COMMAND ...\n"
    "Shows and changes the configuration of pt (the pt beside ptconfig, or PATH); with -o the\n"
    "changed executable is written to OUT and PATH stays as it is.\n"
    "\n"
    "  show [NAME...]      the settings with their values and ranges, the colours, the key\n"
    "                      tables, the macros, the tab table and the help text (or those named:\n"
    "                      settings, or colours, options, tabs, keys, macros, help)\n"
    "  set NAME VALUE...   one setting, for example: set EnhancedKeyboard 1\n"
    "  bind KEY COMMAND    a key as the help screen writes it (^QF, @E, #F1, \"grey +\")\n"
    "  unbind KEY\n"
    "  macros FILE         the macro table from a macro file (as Write macro writes it)\n"
    "  help FILE           the help screen from a text file; help --generate lays it out from\n"
    "                      the key bindings again\n"
    "  export [FILE]       the whole configuration as a text file (standard output without FILE)\n"
    "  import FILE         applies such a file (- for standard input)\n"
    "\n"
    "Changed key bindings lay the help screen out again, unless it is one of your own.\n"
    "A running pt keeps its configuration until it is started again.\n";

int Fail(const std::string& message, int code = 2) {
  std::cerr << "ptconfig: " << message << "\n";
  return code;
}

bool ReadFile(const std::string& path, std::string* out, std::string* error) {
  if (path == "-") {
    out->assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  out->assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    *error = "error reading " + path;
    return false;
  }
  return true;
}

// An argument as a word of a statement: quoted when it holds blanks or quotes.
std::string Word(const std::string& arg) {
  if (arg.find_first_of(" \t\"\\") == std::string::npos && !arg.empty()) return arg;
  std::string q = "\"";
  for (char c : arg) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

// The lines of a help file: LF or CR LF ends, a final Ctrl-Z left out.
std::vector<std::string> Lines(std::string text) {
  if (!text.empty() && text.back() == '\x1A') text.pop_back();
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string exePath, outPath;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    if ((args[i] == "--exe" || args[i] == "-o") && i + 1 < args.size()) {
      (args[i] == "--exe" ? exePath : outPath) = args[i + 1];
      ++i;
    } else if (args[i] == "--help" || args[i] == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      break;
    }
  }
  if (i >= args.size()) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string command = args[i];
  const std::vector<std::string> rest(args.begin() + long(i) + 1, args.end());
  if (exePath.empty()) {
    const std::string self = hostSelfPath(argc > 0 ? argv[0] : nullptr);
    const size_t slash = self.rfind('/');
    exePath = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/pt";
  }

  ptconfig::Executable exe;
  std::string error;
  if (!ptconfig::LoadExecutable(exePath, &exe, &error)) return Fail(error);
  ConfigArea area = exe.Area();

  if (command == "show") {
    std::string out;
    if (!ptconfig::Show(area, rest, &out, &error)) return Fail(error, 1);
    std::cout << out;
    return 0;
  }
  if (command == "export") {
    if (rest.size() > 1) return Fail("export takes one file at most", 1);
    const std::string text = ptconfig::Export(area);
    if (rest.empty() || rest[0] == "-") {
      std::cout << text;
      return std::cout.good() ? 0 : 2;
    }
    std::ofstream out(rest[0], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return Fail("error writing " + rest[0]);
    return 0;
  }

  ptconfig::Session session(area);
  bool ok = true;
  std::string where;
  if (command == "set" || command == "bind" || command == "unbind") {
    if (rest.empty()) return Fail(command + " takes arguments; see ptconfig --help", 1);
    std::string line = command == "set" ? "" : command;
    for (const std::string& a : rest) line += (line.empty() ? "" : " ") + Word(a);
    ok = session.Apply(line, &error);
  } else if (command == "import") {
    if (rest.size() != 1) return Fail("import takes one file", 1);
    std::string text;
    if (!ReadFile(rest[0], &text, &error)) return Fail(error);
    ok = session.ApplyText(text, &error);
    where = rest[0] + ": ";
  } else if (command == "macros") {
    if (rest.size() != 1) return Fail("macros takes one file", 1);
    std::string bytes;
    if (!ReadFile(rest[0], &bytes, &error)) return Fail(error);
    ok = session.SetMacros(std::vector<uint8_t>(bytes.begin(), bytes.end()), &error);
    where = rest[0] + ": ";
  } else if (command == "help") {
    if (rest.size() != 1) return Fail("help takes one file, or --generate", 1);
    if (rest[0] == "--generate") {
      session.GenerateHelp();
    } else {
      std::string text;
      if (!ReadFile(rest[0], &text, &error)) return Fail(error);
      ok = session.SetHelp(Lines(text), &error);
      where = rest[0] + ": ";
    }
  } else {
    return Fail("unknown command " + command + "; see ptconfig --help", 1);
  }
  if (!ok) return Fail(where + error + "; " + exePath + " is unchanged", 1);
  session.Finish();
  for (const std::string& note : session.Notes()) std::cout << note << "\n";
  if (!ptconfig::SaveExecutable(exe, area, outPath.empty() ? exePath : outPath, &error))
    return Fail(error);
  return 0;
}
