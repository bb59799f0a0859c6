/*
 * Runs a program on a pseudo-terminal and keeps a libvterm emulator in step with its output, so
 * tests can read the screen cell by cell. Launch builds the emulator, forks the child on a new pty
 * and leaves the master non-blocking. Pump drains the master into the emulator, the Output log and
 * OutputCount, then reaps the child without blocking; Send, Press, Resize and every waiter except
 * WaitExitUnread call it first. Input goes out as raw bytes, as SGR mouse reports, or as keys
 * libvterm encodes and hands back through AnswerProgram. The readers turn cells into UTF-8 text,
 * palette indices and CP437 codes.
 */
#include "pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace pty {
namespace {

using Clock = std::chrono::steady_clock;

// Code page 437 as glyphs: the control codes and DEL as the symbols the PC
// shows for them, 0 and 255 as blanks. Written out here on purpose instead
// of taken from the program's own table: the end-to-end tests read the
// screen through this one, so a wrong entry in the program's table shows up
// as a failing test instead of being agreed with.
constexpr std::array<char32_t, 256> Cp437Glyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Glyphs that fonts and tables commonly use in place of the ones above.
struct GlyphAlias {
  char32_t Glyph;
  uint8_t Code;
};
// UnicodeToCp437 searches these only after the main table finds no match, so an entry here never
// overrides a glyph listed there; two glyphs may share one code, as with 0xED.
constexpr GlyphAlias Cp437Aliases[] = {
    {U'\u03B2', 0xE1}, {U'\u03BC', 0xE6}, {U'\u2126', 0xEA}, {U'\u2205', 0xED},
    {U'\u03D5', 0xED}, {U'\u2208', 0xEE}, {U'\u2302', 0x7F}, {U'\u0000', 0x20},
};

// Picks one to four bytes by the size of the code point. Example: U+2665 takes the three-byte
// branch and gives 0xE2 (0xE0 | 0x2665 >> 12), then 0x99 and 0xA5.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Writes the whole buffer, retrying after a signal; because the master is non-blocking, a full pty
// buffer gives EAGAIN, and it then waits up to 100 ms for room before trying again.
void WriteAll(int fd, const char* bytes, size_t len) {
  while (len > 0) {
    ssize_t n = write(fd, bytes, len);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, 100);
        continue;
      }
      return;  // the program is gone; nothing left to tell it
    }
    bytes += n;
    len -= static_cast<size_t>(n);
  }
}

// Whatever the emulator answers (cursor reports, device attributes) and the
// key sequences it encodes go back to the program, as a real terminal's would.
void AnswerProgram(const char* s, size_t len, void* user) {
  auto* term = static_cast<Terminal*>(user);
  if (term->Master >= 0) WriteAll(term->Master, s, len);
}

// libvterm calls this as the screen's settermprop callback while it parses output; it records four
// properties in term->Modes and ignores all others.
int NoteMode(VTermProp prop, VTermValue* val, void* user) {
  auto* term = static_cast<Terminal*>(user);
  switch (prop) {
    case VTERM_PROP_ALTSCREEN:
      term->Modes.AltScreen = val->boolean != 0;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      term->Modes.CursorVisible = val->boolean != 0;
      break;
    case VTERM_PROP_MOUSE:
      // IsRestored treats any nonzero value here as mouse reporting still on.
      term->Modes.Mouse = val->number;
      break;
    case VTERM_PROP_CURSORSHAPE:
      term->Modes.CursorShape = val->number;
      break;
    default:
      break;
  }
  return 1;
}

// Only settermprop is hooked, since cells are read on demand through vterm_screen_get_cell. The
// entries are positional, so they must follow the field order of libvterm's struct.
const VTermScreenCallbacks ScreenCallbacks = {
    nullptr,   // damage
    nullptr,   // moverect
    nullptr,   // movecursor
    NoteMode,  // settermprop
    nullptr,   // bell
    nullptr,   // resize
    nullptr,   // sb_pushline
    nullptr,   // sb_popline
};

// Stores the exit status once. With block false, waitpid uses WNOHANG and returns 0 while the
// child runs, leaving Exited false. The Exited check keeps a reaped pid from being waited on
// again.
void Reap(Terminal& term, bool block) {
  if (term.Exited || term.Pid <= 0) return;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(term.Pid, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == term.Pid) {
    term.Exited = true;
    term.WaitStatus = status;
  }
}

// Takes a 1-based column and row and converts them to libvterm's 0-based position. Outside the
// screen, or with no screen, it returns a zeroed cell, and CharAt reads its empty chars[0] as a
// blank.
VTermScreenCell CellAt(const Terminal& term, int col, int row) {
  VTermScreenCell cell{};
  if (term.Screen == nullptr || col < 1 || row < 1 || col > term.Cols || row > term.Rows)
    return cell;
  vterm_screen_get_cell(term.Screen, VTermPos{row - 1, col - 1}, &cell);
  return cell;
}

// A palette index for a cell colour; libvterm keeps SGR colours indexed, but
// an RGB colour is matched against the palette all the same.
int ColorIndex(const Terminal& term, VTermColor color, bool foreground) {
  // The default foreground and background are reported as DefaultColor, not as a palette entry.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color))
    return DefaultColor;
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  // An RGB colour is compared with each of the 256 palette entries once they are converted to RGB.
  // The first exact match wins, and a colour that matches none gives DefaultColor.
  VTermState* state = vterm_obtain_state(term.Vt);
  for (int i = 0; i < 256; ++i) {
    VTermColor p;
    vterm_state_get_palette_color(state, i, &p);
    vterm_state_convert_color_to_rgb(state, &p);
    if (p.rgb.red == color.rgb.red && p.rgb.green == color.rgb.green &&
        p.rgb.blue == color.rgb.blue)
      return i;
  }
  return DefaultColor;
}

bool Expired(Clock::time_point end) { return Clock::now() >= end; }

// Returns the milliseconds left until end, clamped to 0..most, so a poll never waits past the
// deadline or longer than one step. Example: with 30 ms left and most 50 it gives 30; past the end
// it gives 0, so poll returns at once.
int PollMillis(Clock::time_point end, int most) {
  auto left = std::chrono::duration_cast<Millis>(end - Clock::now()).count();
  if (left < 0) left = 0;
  return static_cast<int>(left < most ? left : most);
}

// Waits up to ms for output; true when there is some (or the pty closed).
bool WaitReadable(Terminal& term, int ms) {
  // With no pty to poll it sleeps at most 10 ms, so callers' loops don't spin while they wait for
  // the reap or the deadline.
  if (term.MasterClosed || term.Master < 0) {
    if (ms > 0) std::this_thread::sleep_for(Millis{ms < 10 ? ms : 10});
    return false;
  }
  pollfd p{term.Master, POLLIN, 0};
  int r = poll(&p, 1, ms);
  return r > 0;
}

}  // namespace

// Builds the child's environment from nothing, so nothing from the runner's own environment
// reaches the program. The settings folder goes in QEL, the locale is UTF-8, and NO_COLOR is added
// only when asked for.
std::vector<std::string> CleanEnvironment(const std::string& settingsDir,
                                          const std::string& homeDir, bool noColor,
                                          const std::string& term) {
  std::vector<std::string> env = {
      "TERM=" + term, "QEL=" + settingsDir, "HOME=" + homeDir, "PATH=/usr/local/bin:/usr/bin:/bin",
      "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
  };
  if (noColor) env.push_back("NO_COLOR=1");
  return env;
}

// Kills a child that is still running and waits for it, so none is left as a zombie; then it
// closes the master and frees the emulator.
Terminal::~Terminal() {
  if (Pid > 0 && !Exited) {
    kill(Pid, SIGKILL);
    Reap(*this, true);
  }
  if (Master >= 0) close(Master);
  if (Vt != nullptr) vterm_free(Vt);
}

bool Launch(Terminal& term, const LaunchOptions& options, std::string& error) {
  // A Pid above 0 means this Terminal already holds a child; one Terminal runs one program.
  if (term.Pid > 0) {
    error = "terminal already in use";
    return false;
  }
  term.Cols = options.Cols;
  term.Rows = options.Rows;
  // The emulator is set up before the fork so that output the child writes at once can be parsed.
  // The output callback routes libvterm's replies and encoded keys to the master.
  term.Vt = vterm_new(options.Rows, options.Cols);
  vterm_set_utf8(term.Vt, options.Utf8 ? 1 : 0);
  term.Screen = vterm_obtain_screen(term.Vt);
  vterm_screen_enable_altscreen(term.Screen, 1);
  vterm_screen_set_callbacks(term.Screen, &ScreenCallbacks, &term);
  vterm_screen_reset(term.Screen, 1);
  vterm_output_set_callback(term.Vt, AnswerProgram, &term);
  term.Modes = TerminalModes{};

  // Everything the child needs is built before the fork.
  std::vector<char*> argv;
  // argv and envp point into the strings of options, which live past execve; the casts are there
  // because execve takes non-const pointers. execve does not search PATH, so Program must be a
  // path to the file.
  argv.push_back(const_cast<char*>(options.Program.c_str()));
  for (const auto& a : options.Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : options.Env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.Rows);
  size.ws_col = static_cast<unsigned short>(options.Cols);
  int master = -1;
  // The pty is made at the requested size, so the child sees that size on its first query.
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    error = std::string("forkpty: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    // Core dumps are turned off so a crashing program leaves no core file behind.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // A failed chdir exits with 126 and a failed exec with 127, so tests can tell these apart from
    // the program's own status.
    if (!options.WorkDir.empty() && chdir(options.WorkDir.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    // In the forked child fd 2 is the pty, so this message appears on the emulated screen.
    const char msg[] = "exec failed\n";
    ssize_t ignored = write(2, msg, sizeof msg - 1);
    (void)ignored;
    _exit(127);
  }
  // The master is closed on exec so later children don't inherit it. It is made non-blocking so
  // Pump and ReadRawUntil get EAGAIN instead of hanging when there is no output.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  term.Pid = pid;
  term.Master = master;
  return true;
}

// Pumps pending output first so it is parsed at the old size, then resizes the emulator and the
// pty. The TIOCSWINSZ ioctl makes the kernel send SIGWINCH to the program's foreground group.
void Resize(Terminal& term, int cols, int rows) {
  Pump(term);
  term.Cols = cols;
  term.Rows = rows;
  vterm_set_size(term.Vt, rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (term.Master >= 0) ioctl(term.Master, TIOCSWINSZ, &size);
}

void Send(Terminal& term, std::string_view bytes) {
  // Pumping first means the emulator has parsed everything drawn before these bytes go out.
  Pump(term);
  if (term.Master >= 0) WriteAll(term.Master, bytes.data(), bytes.size());
}

void Press(Terminal& term, Key key) {
  // Pump first so the emulator knows the cursor-key mode the program set.
  Pump(term);
  VTermKey code = VTERM_KEY_NONE;
  switch (key) {
    case Key::Esc:
      code = VTERM_KEY_ESCAPE;
      break;
    case Key::Enter:
      code = VTERM_KEY_ENTER;
      break;
    case Key::Backspace:
      code = VTERM_KEY_BACKSPACE;
      break;
    case Key::Tab:
      code = VTERM_KEY_TAB;
      break;
    case Key::Up:
      code = VTERM_KEY_UP;
      break;
    case Key::Down:
      code = VTERM_KEY_DOWN;
      break;
    case Key::Left:
      code = VTERM_KEY_LEFT;
      break;
    case Key::Right:
      code = VTERM_KEY_RIGHT;
      break;
    case Key::Home:
      code = VTERM_KEY_HOME;
      break;
    case Key::End:
      code = VTERM_KEY_END;
      break;
    case Key::PageUp:
      code = VTERM_KEY_PAGEUP;
      break;
    case Key::PageDown:
      code = VTERM_KEY_PAGEDOWN;
      break;
    case Key::F1:
      code = static_cast<VTermKey>(VTERM_KEY_FUNCTION(1));
      break;
  }
  // A key with no case stays VTERM_KEY_NONE. libvterm writes the encoded bytes through
  // AnswerProgram, which sends them to the program.
  vterm_keyboard_key(term.Vt, code, VTERM_MOD_NONE);
}

namespace {
// Writes an xterm SGR mouse report with a 1-based column and row; the final M marks a press or
// motion and m a release. Example: code 0 at column 10, row 5 gives ESC [ < 0 ; 10 ; 5 M.
void SendMouse(Terminal& term, int code, int col, int row, char final) {
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "\x1b[<%d;%d;%d%c", code, col, row, final);
  Send(term, std::string_view(buf, static_cast<size_t>(n)));
}
}  // namespace

void MousePress(Terminal& term, int col, int row, int button) {
  SendMouse(term, button, col, row, 'M');
}
void MouseRelease(Terminal& term, int col, int row, int button) {
  SendMouse(term, button, col, row, 'm');
}
void MouseMove(Terminal& term, int col, int row) { SendMouse(term, 35, col, row, 'M'); }
// A click is a press followed at once by a release at the same cell, with no wait between them.
void MouseClick(Terminal& term, int col, int row, int button) {
  MousePress(term, col, row, button);
  MouseRelease(term, col, row, button);
}

// Reads until the master would block, and each chunk goes to Output, OutputCount and the emulator.
// A read of 0, or any error other than EINTR and EAGAIN, marks the master closed, and no read
// happens after that.
void Pump(Terminal& term) {
  if (term.Master < 0) return;
  char buf[8192];
  while (!term.MasterClosed) {
    ssize_t n = read(term.Master, buf, sizeof buf);
    if (n > 0) {
      term.Output.append(buf, static_cast<size_t>(n));
      term.OutputCount += static_cast<size_t>(n);
      vterm_input_write(term.Vt, buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    term.MasterClosed = true;  // EIO: every holder of the slave side is gone
  }
  Reap(term, false);
}

// Reads raw bytes into bytes until needle appears there, counting bytes already present on entry;
// nothing is fed to the emulator or to Output. It returns false at end of file, on an error or at
// the deadline, and polls at most 50 ms between reads.
bool ReadRawUntil(Terminal& term, std::string_view needle, std::string& bytes, Millis deadline) {
  auto end = Clock::now() + deadline;
  char buf[8192];
  while (bytes.find(needle) == std::string::npos) {
    ssize_t n = read(term.Master, buf, sizeof buf);
    if (n > 0) {
      bytes.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (!(n < 0 && errno == EAGAIN) || Expired(end)) return false;
    pollfd p{term.Master, POLLIN, 0};
    poll(&p, 1, PollMillis(end, 50));
  }
  return true;
}

// Does for given bytes what Pump does for bytes it reads, so bytes collected by ReadRawUntil can
// be put back in step with Output, OutputCount and the screen.
void Feed(Terminal& term, const std::string& bytes) {
  term.Output += bytes;
  term.OutputCount += bytes.size();
  vterm_input_write(term.Vt, bytes.data(), bytes.size());
}

// Checks for exit every 5 ms without reading the pty, so whatever the program writes stays unread
// in the master. MasterClosed is not consulted.
bool WaitExitUnread(Terminal& term, Millis deadline) {
  auto end = Clock::now() + deadline;
  for (;;) {
    Reap(term, false);
    if (term.Exited) return true;
    if (Expired(end)) return false;
    usleep(5 * 1000);
  }
}

// Pumps and then tests check, so a condition already true returns at once. It stops early with
// false only when the pty is closed and the child reaped; between tries it waits up to 50 ms for
// output.
bool WaitUntil(Terminal& term, const std::function<bool()>& check, Millis deadline) {
  auto end = Clock::now() + deadline;
  for (;;) {
    Pump(term);
    if (check()) return true;
    if (term.MasterClosed && term.Exited) return false;  // nothing more can come
    if (Expired(end)) return false;
    WaitReadable(term, PollMillis(end, 50));
  }
}

// The returned function holds term by reference, so the Terminal must outlive it. It matches when
// the row's text from col onward starts with text, compared as UTF-8 bytes.
std::function<bool()> ShowsText(const Terminal& term, int col, int row, std::string text) {
  return [&term, col, row, text = std::move(text)] {
    return TextAt(term, col, row, -1).compare(0, text.size(), text) == 0;
  };
}

bool WaitForText(Terminal& term, int col, int row, std::string_view text, Millis deadline) {
  return WaitUntil(term, ShowsText(term, col, row, std::string(text)), deadline);
}

// Waits until check holds and then until the output goes quiet, returning true only if check still
// holds after that pause. If later output makes check fail, it waits again; at the deadline it
// returns whatever check gives then.
bool WaitSettled(Terminal& term, const std::function<bool()>& check, Millis deadline,
                 Millis quiet) {
  auto end = Clock::now() + deadline;
  for (;;) {
    auto left = std::chrono::duration_cast<Millis>(end - Clock::now());
    if (!WaitUntil(term, check, left)) return false;
    left = std::chrono::duration_cast<Millis>(end - Clock::now());
    bool rested = WaitStable(term, quiet, left);
    if (check() && rested) return true;
    if (Expired(end)) return check();
  }
}

// Returns true once quiet has passed with no new output since the last Pump that found bytes, and
// true at once when the pty is closed. It returns false if the deadline comes first. OutputCount
// marks new output because it only grows.
bool WaitStable(Terminal& term, Millis quiet, Millis deadline) {
  auto end = Clock::now() + deadline;
  Pump(term);
  auto lastOutput = Clock::now();
  size_t seen = term.OutputCount;
  for (;;) {
    if (term.MasterClosed) return true;
    const auto rested = Clock::now() - lastOutput;
    if (rested >= quiet) return true;
    if (Expired(end)) return false;
    // Waits no longer than the rest still to come, so a short quiet is short.
    const auto rest = std::chrono::ceil<Millis>(quiet - rested).count();
    WaitReadable(term, PollMillis(end, static_cast<int>(std::min<decltype(rest)>(rest, 20))));
    Pump(term);
    if (term.OutputCount != seen) {
      seen = term.OutputCount;
      lastOutput = Clock::now();
    }
  }
}

// Needs both a reaped child and a closed pty, so everything the program wrote has been read and
// parsed before it returns true.
bool WaitExit(Terminal& term, Millis deadline) {
  auto end = Clock::now() + deadline;
  for (;;) {
    Pump(term);
    if (term.Exited && term.MasterClosed) return true;
    if (Expired(end)) return false;
    WaitReadable(term, PollMillis(end, 20));
  }
}

int ExitStatus(const Terminal& term) {
  // Returns -1 while the child is not reaped or when a signal ended it.
  if (!term.Exited || !WIFEXITED(term.WaitStatus)) return -1;
  return WEXITSTATUS(term.WaitStatus);
}

int ExitSignal(const Terminal& term) {
  // Returns 0 while the child is not reaped or when it exited normally.
  if (!term.Exited || !WIFSIGNALED(term.WaitStatus)) return 0;
  return WTERMSIG(term.WaitStatus);
}

// Returns only the first code point of a cell, so combining characters are dropped. An empty cell
// reads as a space.
char32_t CharAt(const Terminal& term, int col, int row) {
  VTermScreenCell cell = CellAt(term, col, row);
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

// Returns -1 when the glyph matches neither the table nor an alias.
int Cp437At(const Terminal& term, int col, int row) {
  return UnicodeToCp437(CharAt(term, col, row));
}

// A negative count reads to the end of the row, and the end is clamped to the width. Example: col
// 75 and count 10 on 80 columns give last 84, clamped to 80, so 6 cells. The result is UTF-8, so
// its byte length can exceed the cell count.
std::string TextAt(const Terminal& term, int col, int row, int count) {
  std::string out;
  int last = count < 0 ? term.Cols : col + count - 1;
  if (last > term.Cols) last = term.Cols;
  for (int c = col; c <= last; ++c) AppendUtf8(out, CharAt(term, c, row));
  return out;
}

std::string RowText(const Terminal& term, int row) { return TextAt(term, 1, row, -1); }

// Joins the rows with newlines, with none after the last.
std::string ScreenText(const Terminal& term) {
  std::string out;
  for (int r = 1; r <= term.Rows; ++r) {
    if (r > 1) out += '\n';
    out += RowText(term, r);
  }
  return out;
}

// Searches each row on its own, so text split across two rows is not found.
bool ScreenHas(const Terminal& term, std::string_view text) {
  for (int r = 1; r <= term.Rows; ++r)
    if (RowText(term, r).find(text) != std::string::npos) return true;
  return false;
}

int FgAt(const Terminal& term, int col, int row) {
  return ColorIndex(term, CellAt(term, col, row).fg, true);
}
// A blank cell shows no foreground unless it is underlined or reversed, since reverse paints the
// foreground as the background. FgLooks therefore accepts any colour where nothing shows.
bool ForegroundShows(const Terminal& term, int col, int row) {
  const VTermScreenCell cell = CellAt(term, col, row);
  const bool blank = cell.chars[0] == 0 || cell.chars[0] == ' ';
  return !blank || cell.attrs.underline != 0 || cell.attrs.reverse;
}
bool FgLooks(const Terminal& term, int col, int row, int fg) {
  return !ForegroundShows(term, col, row) || FgAt(term, col, row) == fg;
}
int BgAt(const Terminal& term, int col, int row) {
  return ColorIndex(term, CellAt(term, col, row).bg, false);
}
bool BoldAt(const Terminal& term, int col, int row) { return CellAt(term, col, row).attrs.bold; }
bool BlinkAt(const Terminal& term, int col, int row) { return CellAt(term, col, row).attrs.blink; }
bool ReverseAt(const Terminal& term, int col, int row) {
  return CellAt(term, col, row).attrs.reverse;
}
bool UnderlineAt(const Terminal& term, int col, int row) {
  return CellAt(term, col, row).attrs.underline != 0;
}

// Positions come from the emulator's state, converted to 1-based.
int CursorCol(const Terminal& term) {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(term.Vt), &pos);
  return pos.col + 1;
}
int CursorRow(const Terminal& term) {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(term.Vt), &pos);
  return pos.row + 1;
}

// Keeps bits 1 and 3, swaps bits 0 and 2, and drops the higher bits. Example: 12 has bits 2 and 3
// set and gives 8 | 1 = 9; 1 gives 4.
int AnsiFromDos(int dosColor) {
  return (dosColor & 0x0A) | ((dosColor & 1) << 2) | ((dosColor & 4) >> 2);
}

// Lists in what each mode the program left on, as NoteMode tracked it; an empty list means true.
// CursorShape is not checked.
bool IsRestored(const Terminal& term, std::string& what) {
  what.clear();
  if (term.Modes.AltScreen) what += "alternate screen still on; ";
  if (!term.Modes.CursorVisible) what += "cursor still hidden; ";
  if (term.Modes.Mouse != 0)
    what += "mouse reporting still on (mode " + std::to_string(term.Modes.Mouse) + "); ";
  return what.empty();
}

// Each byte indexes the 256-entry table directly.
char32_t Cp437ToUnicode(uint8_t code) { return Cp437Glyphs[code]; }

int UnicodeToCp437(char32_t ch) {
  // Space is answered first because the table holds a blank at more than one code, and the search
  // would return the lowest. Past that, the table wins over the aliases, and -1 means no match.
  if (ch == U' ') return 0x20;
  for (int i = 0; i < 256; ++i)
    if (Cp437Glyphs[static_cast<size_t>(i)] == ch) return i;
  for (const auto& alias : Cp437Aliases)
    if (alias.Glyph == ch) return alias.Code;
  return -1;
}

// Each byte maps through the glyph table, so control bytes come out as symbols and never act as
// controls.
std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  for (unsigned char c : cp437) AppendUtf8(out, Cp437ToUnicode(c));
  return out;
}

}  // namespace pty
