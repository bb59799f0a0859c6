#include "console/terminal/terminal_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/terminal/input_gate.h"
#include "console/terminal/terminal_caps.h"
#include "console/terminal/terminal_charset.h"
#include "console/terminal/terminal_curses.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_modes.h"
#include "console/terminal/terminal_render.h"
#include "console/terminal/terminal_signals.h"

namespace {

// Every motion, in the SGR form; rxvt-unicode's decimal form where a
// terminal lacks SGR (the later of the two wins where both are known).
constexpr const char* MouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1015h\x1b[?1006h";
constexpr const char* MouseOff = "\x1b[?1006l\x1b[?1015l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// Tones closer together than this belong to one signal and ring once.
constexpr int ToneGapMs = 150;
// How long shutdown waits for input still on its way.
constexpr int DrainMs = 200;
// How long a program that is ending waits for a terminal that takes no
// output, before it drops what the terminal has not taken.
constexpr int StalledWriteMs = 300;
// Bytes one look for input (no wait) reads at most.
constexpr size_t LookReadLimit = 64 * 1024;
// A look for input (no wait) this soon after one that found nothing answers
// without asking the terminal: a screen's loop looks many times in a row
// before it waits, and input that comes meanwhile is found by that wait.
constexpr int64_t LookAgainUs = 1000;
constexpr ssize_t ReadBufferBytes = 4096;

int64_t NowUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t NowMs() { return NowUs() / 1000; }

std::string TerminfoOr(const char* cap, const char* fallback) {
  const char* s = TerminfoString(cap);
  return s != nullptr ? s : fallback;
}

// The modes while the program runs: every byte as typed (Ctrl-C, Ctrl-Z
// and Ctrl-\\ included), no echo, no flow control, no CR translation; output
// as sent, so that a line feed only moves down a row (the renderer counts on
// it). The modes as found are back before any text is printed after the end.
termios RawModes(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

class TerminalHost final : public ConsoleHost {
 public:
  bool Start(std::string& error);

  int VideoMode() override { return traits_.Mono ? 7 : 3; }
  bool HasMouse() override { return traits_.Mouse; }
  void Present(const ConsoleFrame& frame) override;
  bool ReadEvent(HostEvent& event, bool wait) override;
  void Tone(int hz) override;
  void Sleep(int ms) override;
  void Shutdown() override;
  void WriteAfterShutdown(const std::string& text) override;

 private:
  void Send(const std::string& bytes);
  bool WriteAll(const char* data, size_t size);
  bool TakeSignals(HostEvent& event);
  void Resize();
  void Resume();
  ssize_t ReadTerminal();
  bool NextEvent(HostEvent& event);
  void DrainInput();
  void SwitchModesOn();

  int fd_ = -1;
  bool active_ = false;
  bool gone_ = false;     // the terminal hung up
  bool ending_ = false;   // a Break came or shutdown began: no long waits
  bool stalled_ = false;  // the terminal took no output for a while
  bool goneReported_ = false;
  TerminalModes modes_;  // every mode switched on, with its undo
  termios found_{};      // the modes as found, put back at the end
  termios raw_{};        // the modes while the program runs
  TerminalTraits traits_;
  TerminalCharset charset_;
  RenderProfile profile_;
  RenderState render_;
  // The last frame, drawn again after a resize or a resume. The cells of a
  // frame that was drawn stay in the renderer's state (render_.Drawn) and
  // are not copied here on every key.
  ConsoleFrame frame_{};
  bool haveFrame_ = false;
  bool frameCellsDrawn_ = false;  // set only by Present, so there is a frame
  std::string frameOut_;          // a frame's bytes; its room kept from frame to frame
  int cols_ = ScreenCols, rows_ = ScreenRows;
  bool tooSmall_ = false;
  InputDecoder input_;
  InputGate gate_;
  bool toneOn_ = false;
  bool toneInRun_ = false;  // the sounding tone follows another closely
  int64_t toneEndMs_ = INT64_MIN / 2;
  int64_t emptyLookUs_ = INT64_MIN / 2;  // when a look last found nothing
  bool bellTuned_ = false;
};

TerminalHost* running = nullptr;

void ShutdownAtExit() {
  if (running != nullptr) running->Shutdown();
}

bool TerminalHost::Start(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "qelcfg: standard input and output must be a terminal";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || term[0] == '\0') {
    error = "qelcfg: TERM is not set, so the terminal type is unknown";
    return false;
  }
  // Non-blocking, so that no write can hold the program when the terminal
  // stops reading (WriteAll waits in poll, where signals get through).
  fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    error = std::string("qelcfg: cannot open the terminal /dev/tty: ") + std::strerror(errno);
    return false;
  }
  if (tcgetattr(fd_, &found_) != 0 || !InstallTerminalSignals()) {
    error = std::string("qelcfg: cannot set up the terminal: ") + std::strerror(errno);
    close(fd_);
    return false;
  }
  TerminfoLoad loaded = LoadTerminfo(term, fd_);
  if (loaded != TerminfoLoad::Done) {
    error = std::string("qelcfg: ") +
            (loaded == TerminfoLoad::UnknownType ? "unknown terminal type \"" : "the terminal \"") +
            term + (loaded == TerminfoLoad::UnknownType ? "\"" : "\" cannot place the cursor");
    close(fd_);
    return false;
  }
  int escDelay = EscDelayFrom(std::getenv("ESCDELAY"));
  traits_ = DescribeTerminal(term, TerminfoNumber("colors"), TerminfoString("kmous") != nullptr,
                             std::getenv("NO_COLOR"));
  // The terminal speaks the locale's character set (main sets LC_CTYPE).
  charset_ =
      MakeTerminalCharset(nl_langinfo(CODESET), TerminfoString("acsc"), TerminfoString("smacs"),
                          TerminfoString("rmacs"), TerminfoString("enacs"));
  profile_ = {.Mono = traits_.Mono,
              .BrightViaBold = traits_.BrightViaBold,
              .LinuxConsole = traits_.LinuxConsole,
              .Bce = TerminfoFlag("bce"),
              .Ech = TerminfoString("ech") != nullptr,
              .Rep = TerminfoString("rep") != nullptr,
              .LastCellScrolls = TerminfoFlag("am") && !TerminfoFlag("xenl"),
              .Charset = &charset_};
  input_ = MakeInputDecoder(TerminfoKeySequences(TerminfoString), escDelay);
  input_.Charset = &charset_;
  raw_ = RawModes(found_);
  if (tcsetattr(fd_, TCSADRAIN, &raw_) != 0) {
    error = std::string("qelcfg: cannot set up the terminal: ") + std::strerror(errno);
    close(fd_);
    return false;
  }
  active_ = true;
  running = this;
  std::atexit(ShutdownAtExit);
  SwitchModesOn();
  Resize();
  return true;
}

// Every mode the program needs, each registered with its undo, so that all
// ways out put back the same list.
void TerminalHost::SwitchModesOn() {
  winsize ws{};
  int rows = ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 ? ws.ws_row : ScreenRows;
  std::string out;
  SwitchOn(modes_, TerminfoOr("smcup", ""), TerminfoOr("rmcup", ""), out);
  // A known state to start from: the whole screen scrolls, no attributes,
  // no insert mode, automatic margins. The first frame clears the screen.
  SwitchOn(modes_,
           TerminfoWithTwo("csr", 0, rows - 1) + TerminfoOr("sgr0", "") + TerminfoOr("rmir", "") +
               TerminfoOr("smam", "") + TerminfoOr("smkx", ""),
           TerminfoOr("rmkx", ""), out);
  // What the renderer changes as it draws: the cursor's shape, the
  // attributes, the cursor's visibility.
  SwitchOn(modes_, "", TerminfoOr("cnorm", "\x1b[?25h"), out);
  SwitchOn(modes_, "", "\x1b[0m", out);
  SwitchOn(modes_, "", traits_.LinuxConsole ? "\x1b[?0c" : "\x1b[0 q", out);
  if (!charset_.Utf8) SwitchOn(modes_, charset_.EnableLines, charset_.LinesOff, out);
  if (traits_.Mouse) SwitchOn(modes_, MouseOn, MouseOff, out);
  ArmCrashRestore(fd_, UndoAll(modes_), found_);
  Send(out);
}

void TerminalHost::Send(const std::string& bytes) {
  if (bytes.empty() || gone_) return;
  if (!WriteAll(bytes.data(), bytes.size())) gone_ = true;
}

// Waits while the terminal catches up. A terminal that reads nothing cannot
// hold the program: a Break signal ends the wait, and once the program is
// ending the wait is short and whatever the terminal has not taken is
// dropped, so that the restore gets in. False when the terminal is gone.
bool TerminalHost::WriteAll(const char* data, size_t size) {
  bool flushed = false;
  while (size > 0) {
    ssize_t n = write(fd_, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (!(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) return false;
    if (BreakSignalPending()) ending_ = true;
    if (ending_ && (stalled_ || flushed)) {
      if (flushed) return true;  // still nothing taken: the rest is dropped
      tcflush(fd_, TCOFLUSH);
      flushed = true;
      continue;
    }
    pollfd fds[2] = {{fd_, POLLOUT, 0}, {SignalWakeFd(), POLLIN, 0}};
    int ready = poll(fds, ending_ ? 1 : 2, ending_ ? StalledWriteMs : -1);
    if (ready < 0 && errno != EINTR) return false;
    if (ready == 0) stalled_ = true;  // only an ending wait times out
    // A signal woke the wait; its flag stays for the host to act on.
    if (ready > 0 && (fds[1].revents & POLLIN)) DrainSignalWakeups();
  }
  return true;
}

void TerminalHost::Resize() {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols_ = ws.ws_col;
    rows_ = ws.ws_row;
  }
  tooSmall_ = cols_ < ScreenCols || rows_ < ScreenRows;
  std::string out;
  if (tooSmall_) {
    RenderTooSmall(render_, cols_, rows_, out);
  } else {
    if (frameCellsDrawn_) {
      std::memcpy(frame_.Cells, render_.Drawn, ScreenBytes);
      frameCellsDrawn_ = false;
    }
    ForgetScreen(render_);
    if (haveFrame_) RenderFrame(render_, profile_, frame_, out);
  }
  Send(out);
}

void TerminalHost::Resume() {
  tcsetattr(fd_, TCSADRAIN, &raw_);
  render_.CursorVisible = render_.CursorBlock = -1;
  Send(RedoAll(modes_));
  Resize();
}

// The signals' flags; their wake-up bytes are read only when a wait sees
// them, so that a look for input costs one system call.
bool TerminalHost::TakeSignals(HostEvent& event) {
  if (TakeResumeSignal()) Resume();
  if (TakeResizeSignal()) Resize();
  if (!TakeBreakSignal()) return false;
  ending_ = true;
  event = HostEvent{};
  event.Kind = HostEventKind::Break;
  return true;
}

void TerminalHost::Present(const ConsoleFrame& frame) {
  haveFrame_ = true;
  const bool resized = active_ && TakeResizeSignal();
  if (!active_ || resized || tooSmall_) {
    frame_ = frame;
    frameCellsDrawn_ = false;
    if (resized) Resize();  // draws the new frame whole
    return;
  }
  frame_.CursorCol = frame.CursorCol;
  frame_.CursorRow = frame.CursorRow;
  frame_.CursorShape = frame.CursorShape;
  frameCellsDrawn_ = true;
  frameOut_.clear();
  RenderFrame(render_, profile_, frame, frameOut_);
  Send(frameOut_);  // one write per frame
}

// The number of bytes read; 0 when nothing was there, -1 when the terminal
// has gone away.
ssize_t TerminalHost::ReadTerminal() {
  char buf[ReadBufferBytes];
  ssize_t n = read(fd_, buf, sizeof buf);
  if (n > 0) {
    const int64_t now = NowMs();
    FeedInput(input_, buf, static_cast<size_t>(n), now);
    NoteInputArrived(gate_, now);
    return n;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  gone_ = true;
  return -1;
}

// Decoded events pass the gate, which holds pastes and drops floods.
bool TerminalHost::NextEvent(HostEvent& event) {
  const int64_t now = NowMs();
  HostEvent got;
  while (DecodeInput(input_, now, got)) {
    // While the page does not fit, only Break counts.
    if (got.Kind == HostEventKind::Break || !tooSmall_) AdmitEvent(gate_, got);
  }
  return ReleaseEvent(gate_, now, event);
}

bool TerminalHost::ReadEvent(HostEvent& event, bool wait) {
  if (!active_) return false;
  size_t readNow = 0;
  for (;;) {
    if (TakeSignals(event)) return true;
    if (NextEvent(event)) return true;
    if (gone_) {
      // Said once; a wait after that gets it again, since nothing else can
      // ever end the wait.
      if (goneReported_ && !wait) return false;
      goneReported_ = true;
      event = HostEvent{};
      event.Kind = HostEventKind::Gone;
      return true;
    }
    // A look that finds a flood still coming returns after a while, so the
    // program is never held by input it drops.
    if (!wait && readNow >= LookReadLimit) return false;
    if (!wait && NowUs() - emptyLookUs_ < LookAgainUs) return false;
    int timeout = -1;
    if (wait) {
      const int64_t now = NowMs();
      const int decoder = InputWaitMs(input_, now), gate = GateWaitMs(gate_, now);
      timeout = decoder < 0 ? gate : gate < 0 ? decoder : std::min(decoder, gate);
    } else {
      timeout = 0;
    }
    pollfd fds[2] = {{fd_, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    int n = poll(fds, 2, timeout);
    if (n < 0 && errno != EINTR) return false;
    if (n > 0 && (fds[1].revents & POLLIN)) DrainSignalWakeups();
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t got = ReadTerminal();
      if (got > 0) readNow += static_cast<size_t>(got);
      // A read that did not fill its buffer took all there was: it counts as
      // a look that found nothing more, which saves a key its second poll.
      emptyLookUs_ = got > 0 && got < ReadBufferBytes ? NowUs() : INT64_MIN / 2;
      continue;
    }
    if (!wait) {
      emptyLookUs_ = NowUs();
      return TakeSignals(event) || NextEvent(event);
    }
  }
}

// A terminal's bell has a sound of its own: each signal rings it once, and a
// tone that follows the last one closely (the second of a two-tone signal, or
// the beep of each key in a run of rejected keys) neither rings nor waits.
void TerminalHost::Tone(int hz) {
  int64_t now = NowMs();
  if (hz <= 0) {
    if (toneOn_) toneEndMs_ = now;
    toneOn_ = false;
    return;
  }
  if (!toneOn_) toneInRun_ = now - toneEndMs_ < ToneGapMs;
  if (!toneOn_ && !toneInRun_) {
    std::string bell;
    if (traits_.LinuxConsole) {
      // The console's speaker can take the pitch.
      bell = "\x1b[10;" + std::to_string(std::clamp(hz, 20, 20000)) + "]\x1b[11;150]";
      if (!bellTuned_) {
        std::string ignored;
        SwitchOn(modes_, "", "\x1b[10]\x1b[11]", ignored);
        ArmCrashRestore(fd_, UndoAll(modes_), found_);
      }
      bellTuned_ = true;
    }
    Send(bell + "\a");
  }
  toneOn_ = true;
}

void TerminalHost::Sleep(int ms) {
  if (ms <= 0 || (toneOn_ && toneInRun_)) return;
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// Asks where the cursor is and reads until the answer: whatever the
// terminal sent before it (late mouse reports) is read and dropped here
// instead of reaching the shell.
void TerminalHost::DrainInput() {
  Send("\x1b[6n");
  std::string got;
  int64_t end = NowMs() + DrainMs;
  while (!gone_) {
    int64_t left = end - NowMs();
    if (left <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    int n = poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    char buf[512];
    ssize_t r = read(fd_, buf, sizeof buf);
    if (r <= 0) break;
    got.append(buf, static_cast<size_t>(r));
    if (ContainsCursorReport(got)) break;
  }
  tcflush(fd_, TCIFLUSH);
}

// The crash restore stays armed until the terminal is back: a crash in
// the middle of this puts it back all the same.
void TerminalHost::Shutdown() {
  if (!active_) return;
  active_ = false;
  ending_ = true;
  if (!gone_) {
    // Where the terminal has no alternate screen, the shell goes on below.
    Send(TerminfoWithTwo("cup", rows_ - 1, 0) + UndoAll(modes_));
    if (!stalled_) DrainInput();
  }
  // At once: waiting for the output to drain could wait for ever.
  tcsetattr(fd_, TCSANOW, &found_);
  DisarmCrashRestore();
}

void TerminalHost::WriteAfterShutdown(const std::string& text) { Send(text); }

}  // namespace

void RestoreTerminalAtOnce() { RestoreTerminalInHaste(); }

ConsoleHost* StartTerminalHost(std::string& error) {
  auto* host = new TerminalHost;
  if (!host->Start(error)) {
    delete host;
    return nullptr;
  }
  return host;
}
