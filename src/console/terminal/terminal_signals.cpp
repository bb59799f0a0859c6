#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int wakePipe[2] = {-1, -1};
volatile sig_atomic_t breakSignal = 0;
volatile sig_atomic_t resizeSignal = 0;
volatile sig_atomic_t resumeSignal = 0;

volatile sig_atomic_t crashArmed = 0;
int crashFd = -1;
char crashBytes[512];
size_t crashLength = 0;
termios crashModes{};

constexpr int CrashSignals[] = {SIGSEGV, SIGBUS,  SIGABRT, SIGFPE, SIGILL,
                                SIGQUIT, SIGTRAP, SIGSYS,  SIGXCPU};
struct sigaction previousCrashAction[sizeof CrashSignals / sizeof CrashSignals[0]];

void Wake() {
  int saved = errno;
  char byte = 1;
  [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);
  errno = saved;
}

void OnBreak(int) {
  breakSignal = 1;
  Wake();
}

void OnResize(int) {
  resizeSignal = 1;
  Wake();
}

void OnResume(int) {
  resumeSignal = 1;
  Wake();
}

void OnCrash(int sig) {
  if (crashArmed) {
    crashArmed = 0;
    size_t done = 0;
    while (done < crashLength) {
      ssize_t n = write(crashFd, crashBytes + done, crashLength - done);
      if (n > 0)
        done += static_cast<size_t>(n);
      else if (n < 0 && errno == EINTR)
        continue;
      else
        break;
    }
    tcsetattr(crashFd, TCSANOW, &crashModes);
    // Input not read yet (mouse reports) would otherwise go to the shell.
    tcflush(crashFd, TCIFLUSH);
  }
  // Die the way the signal would have killed the program without us (or
  // hand it to whoever handled it before, such as a sanitizer).
  for (size_t i = 0; i < sizeof CrashSignals / sizeof CrashSignals[0]; ++i) {
    if (CrashSignals[i] != sig) continue;
    struct sigaction action = previousCrashAction[i];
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
  if (wakePipe[0] >= 0) return true;  // once: the crash chain must not loop to itself
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  Handle(SIGINT, OnBreak, SA_RESTART);
  Handle(SIGTERM, OnBreak, SA_RESTART);
  Handle(SIGHUP, OnBreak, SA_RESTART);
  Handle(SIGWINCH, OnResize, SA_RESTART);
  Handle(SIGCONT, OnResume, SA_RESTART);
  Handle(SIGTSTP, SIG_IGN, 0);
  // A file size limit then fails the write (a full disk to the save)
  // instead of killing the program in the middle of it.
  Handle(SIGXFSZ, SIG_IGN, 0);
  for (size_t i = 0; i < sizeof CrashSignals / sizeof CrashSignals[0]; ++i) {
    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    sigaction(CrashSignals[i], &action, &previousCrashAction[i]);
  }
  return true;
}

int SignalWakeFd() { return wakePipe[0]; }

void DrainSignalWakeups() {
  char buf[64];
  while (read(wakePipe[0], buf, sizeof buf) > 0) {
  }
}

bool TakeBreakSignal() {
  if (!breakSignal) return false;
  breakSignal = 0;
  return true;
}

bool TakeResizeSignal() {
  if (!resizeSignal) return false;
  resizeSignal = 0;
  return true;
}

bool TakeResumeSignal() {
  if (!resumeSignal) return false;
  resumeSignal = 0;
  return true;
}

void ArmCrashRestore(int fd, const std::string& bytes, const termios& modes) {
  crashArmed = 0;
  crashFd = fd;
  crashLength = bytes.size() < sizeof crashBytes ? bytes.size() : sizeof crashBytes;
  std::memcpy(crashBytes, bytes.data(), crashLength);
  crashModes = modes;
  crashArmed = 1;
}

void DisarmCrashRestore() { crashArmed = 0; }
