// The least any full-screen program spends on a key: wait for the terminal,
// read the key, write an answer the size of a bar move. The byte report runs
// it through the same steps as qelcfg, so the CPU per key of the machine
// itself stands beside the program's.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string>

int main() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return 1;
  const termios saved = modes;
  cfmakeraw(&modes);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &modes) != 0) return 1;
  const std::string ready = "\x1b[H\x1b[2Jready";
  const std::string answer =
      "\x1b[19G\x1b[40m E\x1b[37mdit Program Name \x1b[8bSwap - NO \n" + std::string(40, 'x');
  if (write(STDOUT_FILENO, ready.data(), ready.size()) < 0) return 1;
  char buffer[4096];
  for (;;) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, -1) < 0) break;
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0 || buffer[0] == 'n') break;
    if (write(STDOUT_FILENO, answer.data(), answer.size()) < 0) break;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
