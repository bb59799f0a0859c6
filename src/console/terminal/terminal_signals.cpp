#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Every signal whose default action ends the process and that the host does
// not take as Break: crashes, and the ones anybody may send (kill -USR1,
// an alarm, a broken pipe). The real-time signals end a process too; they
// are added at run time since their numbers are not constants.
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS,    SIGABRT, SIGFPE,  SIGILL,    SIGQUIT,
                                SIGTRAP, SIGSYS,    SIGXCPU, SIGUSR1, SIGUSR2,   SIGALRM,
                                SIGPIPE, SIGVTALRM, SIGPROF, SIGIO,   SIGSTKFLT, SIGPWR};

// Everything the handlers share with the host. The flags are the only
// thing a handler writes, apart from the crash restore itself.
struct SignalState {
  int WakePipe[2] = {-1, -1};
  volatile sig_atomic_t Break = 0;
  volatile sig_atomic_t Resize = 0;
  volatile sig_atomic_t Resume = 0;
  // What a crash writes to the terminal before the program dies.
  volatile sig_atomic_t CrashArmed = 0;
  int CrashFd = -1;
  char CrashBytes[512] = {};
  size_t CrashLength = 0;
  termios CrashModes{};
  struct sigaction PreviousAction[NSIG] = {};
};
SignalState signals;

void Wake() {
  int saved = errno;
  char byte = 1;
  [[maybe_unused]] ssize_t n = write(signals.WakePipe[1], &byte, 1);
  errno = saved;
}

void OnBreak(int) {
  signals.Break = 1;
  Wake();
}

void OnResize(int) {
  signals.Resize = 1;
  Wake();
}

void OnResume(int) {
  signals.Resume = 1;
  Wake();
}

void RestoreForCrash() {
  if (signals.CrashArmed) {
    signals.CrashArmed = 0;
    size_t done = 0;
    while (done < signals.CrashLength) {
      ssize_t n = write(signals.CrashFd, signals.CrashBytes + done, signals.CrashLength - done);
      if (n > 0)
        done += static_cast<size_t>(n);
      else if (n < 0 && errno == EINTR)
        continue;
      else
        break;
    }
    // A terminal that reads nothing has its unread output dropped, so that
    // the restore gets in.
    if (done < signals.CrashLength) {
      tcflush(signals.CrashFd, TCOFLUSH);
      [[maybe_unused]] ssize_t n =
          write(signals.CrashFd, signals.CrashBytes + done, signals.CrashLength - done);
    }
    tcsetattr(signals.CrashFd, TCSANOW, &signals.CrashModes);
    // Input not read yet (mouse reports) would otherwise go to the shell.
    tcflush(signals.CrashFd, TCIFLUSH);
  }
}

void OnCrash(int sig) {
  RestoreForCrash();
  // Die the way the signal would have killed the program without us (or
  // hand it to whoever handled it before, such as a sanitizer).
  if (sig > 0 && sig < NSIG) {
    struct sigaction action = signals.PreviousAction[sig];
    if (action.sa_handler == SIG_IGN) action.sa_handler = SIG_DFL;
    sigaction(sig, &action, nullptr);
  }
  raise(sig);
}

void Handle(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, nullptr);
}

}  // namespace

bool InstallTerminalSignals() {
  if (signals.WakePipe[0] >= 0) return true;  // once: the crash chain must not loop to itself
  if (pipe2(signals.WakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  // Without SA_RESTART: a wait of any kind gives way to the end at once.
  Handle(SIGINT, OnBreak, 0);
  Handle(SIGTERM, OnBreak, 0);
  Handle(SIGHUP, OnBreak, 0);
  Handle(SIGWINCH, OnResize, SA_RESTART);
  Handle(SIGCONT, OnResume, SA_RESTART);
  Handle(SIGTSTP, SIG_IGN, 0);
  // A file size limit then fails the write (a full disk to the save)
  // instead of killing the program in the middle of it.
  Handle(SIGXFSZ, SIG_IGN, 0);
  auto fatal = [](int sig) {
    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    sigaction(sig, &action, &signals.PreviousAction[sig]);
  };
  for (int sig : FatalSignals) fatal(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) fatal(sig);
  return true;
}

int SignalWakeFd() { return signals.WakePipe[0]; }

void DrainSignalWakeups() {
  char buf[64];
  while (read(signals.WakePipe[0], buf, sizeof buf) > 0) {
  }
}

bool BreakSignalPending() { return signals.Break != 0; }

bool TakeBreakSignal() {
  if (!signals.Break) return false;
  signals.Break = 0;
  return true;
}

bool TakeResizeSignal() {
  if (!signals.Resize) return false;
  signals.Resize = 0;
  return true;
}

bool TakeResumeSignal() {
  if (!signals.Resume) return false;
  signals.Resume = 0;
  return true;
}

void ArmCrashRestore(int fd, const std::string& bytes, const termios& modes) {
  signals.CrashArmed = 0;
  signals.CrashFd = fd;
  signals.CrashLength =
      bytes.size() < sizeof signals.CrashBytes ? bytes.size() : sizeof signals.CrashBytes;
  std::memcpy(signals.CrashBytes, bytes.data(), signals.CrashLength);
  signals.CrashModes = modes;
  signals.CrashArmed = 1;
}

void DisarmCrashRestore() { signals.CrashArmed = 0; }

void RestoreTerminalInHaste() { RestoreForCrash(); }
