#include "platform/host/vterm_keeper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/quiet_thread.h"

namespace {

// How long a keeper may take to take input or answer before it counts as hung.
int patienceMs = 2000;
// The keeper's niceness: a share of a busy core a tenth of pt's, never none.
constexpr int kKeeperNice = 10;

// The limit is for one wait, so a long transfer that keeps moving is not cut off, and a signal
// starts it anew. A hang-up counts as ready: the read or send that follows finds the end itself.
bool waitFor(int fd, short events) {
  pollfd p{fd, events, 0};
  for (;;) {
    int r = ::poll(&p, 1, patienceMs);
    if (r > 0) return (p.revents & (events | POLLHUP)) != 0;
    if (r == 0 || errno != EINTR) return false;
  }
}

// MSG_DONTWAIT turns a full socket into EAGAIN, so that waiting happens in waitFor with its limit;
// MSG_NOSIGNAL turns a dead peer into an error instead of SIGPIPE.
bool sendAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (w > 0) {
      p += w;
      n -= size_t(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitFor(fd, POLLOUT)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The keeper reads its messages without patience, since it may sit idle between them for any
// length of time. End of file before all n bytes is a failure.
bool readAll(int fd, void* data, size_t n, bool patient) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    if (patient && !waitFor(fd, POLLIN)) return false;
    ssize_t r = ::read(fd, p, n);
    if (r > 0) {
      p += r;
      n -= size_t(r);
    } else if (r < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

// ---- The keeper process ----

// The length of bytes without the start of a UTF-8 character they may end in (libvterm's
// forms: up to six bytes).
size_t wholeCharacters(const char* bytes, size_t n) {
  for (size_t back = 1; back <= 5 && back <= n; ++back) {
    uint8_t c = uint8_t(bytes[n - back]);
    if (c >= 0x80 && c < 0xC0) continue;  // a continuation byte
    size_t length = c >= 0xFC ? 6 : c >= 0xF8 ? 5 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back && c < 0xFE ? n - back : n;
  }
  return n;
}

int colourOf(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  // Bit 24 marks a direct colour, so that it cannot be taken for a palette index: red 0, green 0,
  // blue 5 gives 0x1000005, while index 5 gives 5.
  return 0x1000000 | c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue;
}

struct Keeper {
  VTerm* vt;
  VTermScreen* screen;
  VTermState* state;
  int rows, columns;
  std::string partial;  // the start of a character the last input ended in

  Keeper(int r, int c) : rows(r), columns(c) {
    vt = vterm_new(r, c);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, [](const char*, size_t, void*) {}, nullptr);  // the terminal answers
    screen = vterm_obtain_screen(vt);
    state = vterm_obtain_state(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_set_damage_merge(screen, VTERM_DAMAGE_SCROLL);
    vterm_screen_reset(screen, 1);
  }

  // libvterm crashes on a single write of some megabytes: it gets pieces. It shows a UTF-8
  // character split between two of its inputs as replacement characters, so no input ends
  // inside one: the start of a character at the end waits for the rest.
  void write(const char* bytes, size_t n) {
    constexpr size_t kPiece = 1 << 16;
    std::string joined;
    if (!partial.empty()) {
      joined = partial;
      joined.append(bytes, n);
      partial.clear();
      bytes = joined.data();
      n = joined.size();
    }
    size_t whole = wholeCharacters(bytes, n);
    partial.assign(bytes + whole, n - whole);
    n = whole;
    while (n > 0) {
      size_t k = n < kPiece ? n : wholeCharacters(bytes, kPiece);
      if (k == 0) k = kPiece;  // no character to keep whole there
      vterm_input_write(vt, bytes, k);
      bytes += k;
      n -= k;
    }
  }

  void moveTo(int row, int col) {
    std::string cup = "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    write(cup.data(), cup.size());
  }

  void resize(int r, int c) {
    // Terminals (xterm, tmux) give a resized screen its full scroll region back; libvterm
    // keeps the old one, which may then lie outside the screen.
    VTermPos pos;
    vterm_state_get_cursorpos(state, &pos);
    write("\x1b[r", 3);
    moveTo(pos.row, pos.col);
    rows = r;
    columns = c;
    vterm_set_size(vt, r, c);
    // Shrinking can leave libvterm's cursor above the screen, where its next write lands
    // outside its buffers.
    vterm_state_get_cursorpos(state, &pos);
    if (pos.row < 0 || pos.row >= r || pos.col < 0 || pos.col >= c) {
      moveTo(pos.row < 0 ? 0 : pos.row >= r ? r - 1 : pos.row, pos.col < 0 ? 0 : pos.col >= c ? c - 1 : pos.col);
    }
  }

  ScreenCell cell(int row, int column) {
    ScreenCell out;
    VTermScreenCell c;
    if (!vterm_screen_get_cell(screen, VTermPos{row, column}, &c)) return out;
    if (c.chars[0] == ScreenCell::kWideRight && column > 0) {
      // The right half of a wide character: its colours are the character's own.
      out = cell(row, column - 1);
      std::memset(out.chars, 0, sizeof out.chars);
      out.chars[0] = ScreenCell::kWideRight;
      out.width = 1;
      return out;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) {
      // libvterm decodes overlong and five-byte forms into what is no character.
      uint32_t u = c.chars[i];
      out.chars[i] = u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF) ? char32_t(0xFFFD) : char32_t(u);
    }
    out.width = c.width;
    out.bold = c.attrs.bold;
    out.italic = c.attrs.italic;
    out.blink = c.attrs.blink;
    out.reverse = c.attrs.reverse;
    out.strike = c.attrs.strike;
    out.underline = int(c.attrs.underline);
    out.fg = colourOf(c.fg, true);
    out.bg = colourOf(c.bg, false);
    return out;
  }

  // Whether the next character goes onto the next line, which libvterm does not tell: a
  // copy of this keeper writes one and looks where the cursor went.
  bool wrapsNext() {
    int result[2];
    if (::pipe(result) < 0) return false;
    pid_t pid = ::fork();
    if (pid == 0) {
      VTermPos before, after;
      vterm_state_get_cursorpos(state, &before);
      vterm_input_write(vt, "x", 1);
      vterm_state_get_cursorpos(state, &after);
      // With a wrap pending in column 79 of 80, the x lands on the next line and the cursor ends
      // in column 1; without one it fills the last column and the cursor stays. The column is
      // compared too because on the bottom line the screen scrolls and the row stays the same.
      char wrapped = after.row != before.row || after.col != before.col;
      ssize_t w = ::write(result[1], &wrapped, 1);
      ::_exit(w == 1 ? 0 : 1);
    }
    ::close(result[1]);
    char wrapped = 0;
    // The parent's write end is closed by now, so a copy that crashes gives end of file at once;
    // one that hangs runs into the patience and is killed, or waitpid would block on it.
    bool got = pid > 0 && readAll(result[0], &wrapped, 1, true);
    ::close(result[0]);
    if (pid > 0) {
      if (!got) ::kill(pid, SIGKILL);
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    return got && wrapped;
  }

  void snapshot(ScreenSnapshot& s) {
    s.rows = rows;
    s.columns = columns;
    VTermPos pos;
    vterm_state_get_cursorpos(state, &pos);
    s.cursorRow = pos.row < 0 ? 0 : pos.row >= rows ? rows - 1 : pos.row;
    s.cursorColumn = pos.col < 0 ? 0 : pos.col >= columns ? columns - 1 : pos.col;
    // The column test comes first, so the fork is paid for only when the cursor is in the last
    // column.
    s.pendingWrap = s.cursorColumn == columns - 1 && wrapsNext();
    ScreenCell& p = s.pen;
    p = ScreenCell();
    VTermValue v;
    if (vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &v)) p.bold = v.boolean;
    if (vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v)) p.underline = v.number;
    if (vterm_state_get_penattr(state, VTERM_ATTR_ITALIC, &v)) p.italic = v.boolean;
    if (vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &v)) p.blink = v.boolean;
    if (vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &v)) p.reverse = v.boolean;
    if (vterm_state_get_penattr(state, VTERM_ATTR_STRIKE, &v)) p.strike = v.boolean;
    if (vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v)) p.fg = colourOf(v.color, true);
    if (vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v)) p.bg = colourOf(v.color, false);
    s.cells.resize(size_t(rows) * size_t(columns));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) s.cells[size_t(r) * size_t(columns) + size_t(c)] = cell(r, c);
    }
  }
};

// Serves messages until the socket closes or breaks, then leaves with _exit, so that the host's
// exit handlers and buffered output do not run a second time in the child.
[[noreturn]] void keep(int fd, int rows, int columns) {
  Keeper k(rows, columns);
  std::vector<char> payload;
  ScreenSnapshot s;
  for (;;) {
    char header[5];
    uint32_t n;
    if (!readAll(fd, header, sizeof header, false)) ::_exit(0);
    std::memcpy(&n, header + 1, sizeof n);
    payload.resize(n);
    if (n && !readAll(fd, payload.data(), n, false)) ::_exit(0);
    if (header[0] == 'D') {
      k.write(payload.data(), n);
    } else if (header[0] == 'S' && n == 2 * sizeof(int)) {
      int size[2];
      std::memcpy(size, payload.data(), sizeof size);
      k.resize(size[0], size[1]);
    } else if (header[0] == 'Q') {
      k.snapshot(s);
      ScreenState h = s;  // the header, then the cells
      if (!sendAll(fd, &h, sizeof h) || !sendAll(fd, s.cells.data(), s.cells.size() * sizeof(ScreenCell))) ::_exit(0);
    }
  }
}

// Messages to the keeper: a type ('D' output, 'S' a new size, 'Q' a snapshot asked for), the
// payload's length and the payload, of output at most this much.
constexpr size_t kMessage = 1 << 20;
constexpr size_t kHeader = 5;
// The thread is woken for this much: a smaller queue waits for a snapshot, which the keeper
// then parses in a millisecond, so that the keeper wakes neither for every piece of output
// nor for a prompt.
constexpr size_t kBatch = 64u << 10;

}  // namespace

VtermKeeper::VtermKeeper(int rows, int columns) : rows_(rows), columns_(columns) {
  spawn();
  thread_ = quietThread([this] { handOver(); });
}

VtermKeeper::~VtermKeeper() {
  // A keeper killed first lets a hand-over that waits for it end at once.
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
  stop();
}

void VtermKeeper::setPatience(int milliseconds) { patienceMs = milliseconds; }
int VtermKeeper::patience() { return patienceMs; }

bool VtermKeeper::spawn() {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) < 0) return false;
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    // Nothing of pt's but the socket: no terminal, no pseudo-terminal master, no handlers.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Where cores are short, pt's passing the output on goes before parsing it.
    ::setpriority(PRIO_PROCESS, 0, kKeeperNice);
    for (int s = 1; s < NSIG; ++s) {
      if (s != SIGKILL && s != SIGSTOP) ::signal(s, SIG_DFL);
    }
    for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGTTOU, SIGTTIN, SIGHUP, SIGPIPE, SIGWINCH}) ::signal(s, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (fds[1] != 3) {
      ::dup2(fds[1], 3);
    } else {
      ::fcntl(3, F_SETFD, 0);
    }
    int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
    ::close_range(4, ~0U, 0);
    keep(3, rows_, columns_);
  }
  ::close(fds[1]);
  socket_ = fds[0];
  pid_ = pid;
  return true;
}

// Both fields go back to -1, so a second call does nothing and a later send knows to spawn. The
// wait collects the child, which would otherwise stay as a zombie.
void VtermKeeper::stop() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

// The thread is kept from the socket meanwhile: it takes nothing while the keeper counts as
// lost.
void VtermKeeper::restart() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    lost_ = true;
    changed_.wait(lock, [&] { return !sending_; });
    queue_.clear();
  }
  stop();
  ++restarts_;
  spawn();
  std::lock_guard<std::mutex> lock(mutex_);
  lost_ = false;
}

// The thread: hands what is queued to the keeper, a whole queue at a time.
void VtermKeeper::handOver() {
  std::string batch;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return ending_ || (!lost_ && (queue_.size() >= kBatch || (draining_ && !queue_.empty()))); });
    if (ending_) return;
    batch.swap(queue_);
    sending_ = true;
    int fd = socket_;
    lock.unlock();
    bool sent = fd >= 0 && sendAll(fd, batch.data(), batch.size());
    batch.clear();
    if (batch.capacity() > kMessage) std::string().swap(batch);  // a burst's memory goes back
    lock.lock();
    sending_ = false;
    if (!sent) {
      lost_ = true;  // what was lost went to a keeper that died or hung
      queue_.clear();
    }
    changed_.notify_all();
  }
}

bool VtermKeeper::drain(std::unique_lock<std::mutex>& lock) {
  // The thread waits at most a keeper's patience for each piece it hands over.
  draining_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return lost_ || (queue_.empty() && !sending_); });
  draining_ = false;
  return !lost_;
}

size_t VtermKeeper::queued() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

void VtermKeeper::enqueue(char type, const void* payload, size_t n) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (lost_) {
    lock.unlock();
    restart();
    lock.lock();
  }
  size_t before = queue_.size();
  char header[kHeader] = {type};
  uint32_t len = uint32_t(n);
  std::memcpy(header + 1, &len, sizeof len);
  queue_.append(header, kHeader);
  queue_.append(static_cast<const char*>(payload), n);
  if (before < kBatch && queue_.size() >= kBatch) changed_.notify_all();
  // A keeper far behind: the writer waits until it has caught up on half the queue.
  if (queue_.size() > kQueueLimit) changed_.wait(lock, [&] { return lost_ || queue_.size() <= kQueueLimit / 2; });
}

// Each write is a message of its own however far behind the keeper is: libvterm, given a
// UTF-8 character split between two of its inputs, does not always show what it shows for
// the character given whole, so the keeper gets its input in the pieces it came in.
void VtermKeeper::write(const char* bytes, size_t n) {
  while (n > 0) {
    size_t k = std::min(n, kMessage);
    enqueue('D', bytes, k);
    bytes += k;
    n -= k;
  }
}
void VtermKeeper::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  int size[2] = {rows, columns};
  enqueue('S', size, sizeof size);
}

void VtermKeeper::snapshot(ScreenSnapshot& out) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::unique_lock<std::mutex> lock(mutex_);
    bool drained = drain(lock);
    lock.unlock();
    // Drained, the thread sleeps: the socket is this caller's until it queues again.
    ScreenState h;
    char ask[kHeader] = {'Q', 0, 0, 0, 0};
    if (drained && socket_ >= 0 && sendAll(socket_, ask, sizeof ask) && readAll(socket_, &h, sizeof h, true) &&
        h.rows == rows_ && h.columns == columns_) {
      out.cells.resize(size_t(h.rows) * size_t(h.columns));
      if (readAll(socket_, out.cells.data(), out.cells.size() * sizeof(ScreenCell), true)) {
        static_cast<ScreenState&>(out) = h;
        return;
      }
    }
    restart();
  }
  // No keeper answers: a blank screen.
  ScreenState blank;
  blank.rows = rows_;
  blank.columns = columns_;
  static_cast<ScreenState&>(out) = blank;
  out.cells.assign(size_t(rows_) * size_t(columns_), ScreenCell());
}
