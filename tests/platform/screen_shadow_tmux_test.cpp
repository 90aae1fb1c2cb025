// Recorded terminal output through the screen shadow and through tmux: the shadow shows
// what tmux shows. tmux runs on a private socket with no configuration; the test is
// skipped where tmux is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/screen_shadow.h"
#include "tests/platform/vterm_reference.h"

namespace {

constexpr int kRows = 24, kCols = 80;

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

bool haveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// What a tmux pane of 80 x 24 shows after the bytes: the capture with attributes and the
// pane's cursor and mode flags.
struct TmuxView {
  std::string capture;
  std::vector<int> flags;  // in the order of kFlags
};
const char* const kFlags[] = {"cursor_x",          "cursor_y",          "alternate_on", "cursor_flag",
                              "keypad_flag",       "keypad_cursor_flag", "insert_flag",  "origin_flag",
                              "scroll_region_upper", "scroll_region_lower", "wrap_flag",  "mouse_any_flag"};

TmuxView showInTmux(const std::string& bytes) {
  static int serial = 0;
  std::string socket = "pt-shadow-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  char name[] = "/tmp/pt-shadow-corpus-XXXXXX";
  int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  close(fd);
  std::string tmux = "tmux -L " + socket + " -f /dev/null ";
  // The pane waits until the status line is off, prints the bytes as they are, and says so.
  std::string pane = "tmux -L " + socket + " wait-for go; stty raw -echo; cat " + name + "; tmux -L " + socket +
                     " wait-for -S done; exec cat";
  run(tmux + "new-session -d -x " + std::to_string(kCols) + " -y " + std::to_string(kRows) + " '" + pane + "'");
  run(tmux + "set -g status off");
  run(tmux + "wait-for -S go");
  run(tmux + "wait-for done");
  TmuxView view;
  view.capture = run(tmux + "capture-pane -p -e -N");
  std::string format;
  for (const char* f : kFlags) format += std::string("#{") + f + "} ";
  std::istringstream flags(run(tmux + "display -p '" + format + "'"));
  int v;
  while (flags >> v) view.flags.push_back(v);
  std::string socketPath = run(tmux + "display -p '#{socket_path}'");
  run(tmux + "kill-server");
  // tmux leaves its socket behind when its server is killed.
  while (!socketPath.empty() && socketPath.back() == '\n') socketPath.pop_back();
  if (!socketPath.empty()) unlink(socketPath.c_str());
  unlink(name);
  return view;
}

// The shadow's cursor and modes as the tmux flags.
std::vector<int> shadowFlags(ScreenShadow& s) {
  ScreenShadow::Cursor c = s.cursor();
  const TerminalModes& m = s.modes();
  bool region = m.regionSet(kRows);
  return {c.column + c.pendingWrap,  // tmux counts a cursor waiting behind the last column there
          c.row,
          m.alternateScreen(),
          c.visible,
          m.applicationKeypad(),
          m.privateMode(1) == 1,
          m.ansiMode(4) == 1,
          m.originMode(),
          region ? m.regionTop() - 1 : 0,
          region ? m.regionBottom() - 1 : kRows - 1,
          m.privateMode(7) != 0,
          m.privateMode(1000) == 1 || m.privateMode(1002) == 1 || m.privateMode(1003) == 1};
}

std::string lines(std::initializer_list<std::string> parts) {
  std::string s;
  for (const std::string& p : parts) s += p + "\r\n";
  return s;
}

struct Recording {
  const char* name;
  std::string bytes;
};

std::vector<Recording> corpus() {
  std::string plain;
  for (int i = 1; i <= 120; ++i) plain += "line " + std::to_string(i) + " of a listing that scrolls\r\n";
  plain += "user@host:~$ ";

  std::string colours = lines({
      "total 12",
      "drwxr-xr-x 2 user user 4096 Jan  1 10:00 \x1b[01;34mbin\x1b[0m",
      "-rwxr-xr-x 1 user user  120 Jan  1 10:00 \x1b[01;32mrun.sh\x1b[0m",
      "\x1b[1mbold\x1b[22m \x1b[3mitalic\x1b[23m \x1b[4munder\x1b[24m \x1b[7mreverse\x1b[27m",
      "\x1b[38;5;208morange\x1b[39m \x1b[48;5;22mdark green\x1b[49m \x1b[38;2;200;100;50mrgb\x1b[0m",
      "\x1b[31mred \x1b[42mon green \x1b[93mbright\x1b[0m plain",
  });
  colours += "\x1b[1;32muser@host\x1b[0m:\x1b[1;34m~\x1b[0m$ ";

  std::string addressing = "\x1b[H\x1b[2J";
  addressing += "\x1b[1;1Htop - 10:00:00 up 1 day,  load average: 0.00";
  addressing += "\x1b[3;1H\x1b[7m  PID USER      %CPU COMMAND" + std::string(52, ' ') + "\x1b[27m";
  for (int i = 0; i < 10; ++i) {
    addressing += "\x1b[" + std::to_string(4 + i) + ";1H" + std::to_string(100 + i) + "   user      0." +
                  std::to_string(i) + "  proc" + std::to_string(i) + "\x1b[K";
  }
  addressing += "\x1b[20;30Hover\x1b[2Dwritten\x1b[3A\x1b[5Cup\x1b[1;60H\x1b[1K\x1b[2;1H";

  std::string region = "\x1b[H\x1b[2J\x1b[1;23r";
  for (int i = 1; i <= 40; ++i) region += "\x1b[23;1H\r\nfile line " + std::to_string(i);
  region += "\x1b[24;1H\x1b[7m:\x1b[27m\x1b[1;1H\x1bMtop line again";
  region += "\x1b[24;2H";

  std::string alternate = lines({"before the editor", "second line"});
  alternate += "\x1b[?1049h\x1b[?1h\x1b=\x1b[H\x1b[2J";
  for (int i = 1; i <= 22; ++i) alternate += "\x1b[" + std::to_string(i) + ";1H" + (i < 6 ? "text " + std::to_string(i) : "~");
  alternate += "\x1b[23;1H\x1b[7mnotes.txt [+]\x1b[27m\x1b[24;1H-- INSERT --\x1b[3;6H";

  std::string leftAlternate = lines({"kept line one", "kept line two"});
  leftAlternate += "\x1b[?1049h\x1b[H\x1b[2Jfull screen\x1b[?1049l\x1b[?1l\x1b>after\r\n$ ";

  std::string wide = lines({
      "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97 wide",
      "e\xcc\x81 a\xcc\x88 combining",
      "\xf0\x9f\x98\x80 emoji \xe2\x94\x80\xe2\x94\x82\xe2\x94\x8c box",
      std::string(79, '-') + "\xe4\xb8\xad" + "wrapped wide",
  });

  std::string wrap = std::string(80, 'a') + "\r\n" + std::string(80, 'b') + "continued\r\n";
  wrap += "\x1b[?7l" + std::string(90, 'c') + "\x1b[?7h\r\n";
  wrap += "\x1b[24;1H" + std::string(80, 'z');  // the cursor waits at the last column

  return {{"plain text", plain},         {"colours", colours},
          {"cursor addressing", addressing}, {"scroll region", region},
          {"alternate screen", alternate}, {"alternate screen left", leftAlternate},
          {"wide and combining", wide},  {"line wrap at the last column", wrap}};
}

TEST(ScreenShadowAgainstTmux, ShowsWhatTmuxShowsForRecordedOutput) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is missing";
  for (const Recording& rec : corpus()) {
    ScreenShadow shadow(kRows, kCols);
    for (size_t at = 0; at < rec.bytes.size(); at += 1000) {
      shadow.feed(reinterpret_cast<const uint8_t*>(rec.bytes.data() + at), std::min<size_t>(1000, rec.bytes.size() - at));
    }
    TmuxView tmux = showInTmux(rec.bytes);
    ASSERT_EQ(tmux.flags.size(), std::size(kFlags)) << rec.name;

    // tmux's capture, played on a terminal of the same size, gives the cells to compare.
    VtermReference ref(kRows, kCols);
    std::vector<size_t> captured;  // cells tmux wrote out per row: colours beyond are unknown
    std::istringstream in(tmux.capture);
    std::string line;
    int row = 0;
    while (row < kRows && std::getline(in, line)) {
      ref.feed("\x1b[" + std::to_string(row + 1) + ";1H" + line);
      captured.push_back(size_t(ref.screen().cursorColumn));
      ++row;
    }
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        ScreenShadow::Cell got = shadow.cell(r, c);
        ScreenCell want = ref.cell(r, c);
        for (ScreenCell* cell : {&got, &want}) {
          if (cell->chars[0] == U' ' && !cell->chars[1]) cell->chars[0] = 0;  // a blank is a blank
        }
        if (want.chars[0] == ScreenShadow::kWideRight) {
          EXPECT_EQ(got.chars[0], ScreenShadow::kWideRight) << rec.name << " at " << r << "," << c;
          continue;
        }
        ASSERT_EQ(cellText(got), cellText(want)) << rec.name << " at " << r << "," << c;
        if (size_t(r) < captured.size() && size_t(c) < captured[size_t(r)]) {
          // Colours tmux wrote out; of the cells after a line's end it shows none.
          EXPECT_EQ(got, want) << rec.name << " at " << r << "," << c;
        }
      }
    }
    std::vector<int> mine = shadowFlags(shadow);
    for (size_t i = 0; i < std::size(kFlags); ++i) {
      EXPECT_EQ(mine[i], tmux.flags[i]) << rec.name << ": " << kFlags[i];
    }
  }
}

}  // namespace
