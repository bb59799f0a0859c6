/*
 * Splits a command tail into words and starts the run; RunMainSequence only initialises the
 * console and returns 0.
 */
#include "settings/main_sequence.h"

#include "console/console.h"

std::string FirstParam;

std::vector<std::string> SplitCommandTail(const std::string& tail) {
  std::vector<std::string> words;
  std::string word;
  for (unsigned char ch : tail) {
    // Bytes up to 32 separate words, and runs of them add no empty word.
    if (ch <= 32) {
      if (!word.empty()) words.push_back(word), word.clear();
    } else {
      word.push_back(static_cast<char>(ch));
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Placeholder until start-up lands.
int RunMainSequence(ConsoleHost* host, const std::vector<std::string>&) {
  InitConsole(host);
  return 0;
}
