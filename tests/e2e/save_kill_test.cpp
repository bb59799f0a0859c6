// The program killed (kill -9) at random moments around its save: the file
// is always the whole old or the whole new record, and no temporary file
// outlives the next run.
#include <signal.h>
#include <unistd.h>

#include <random>

#include "qel_e2e.h"

namespace {

using SaveKillE2eTest = QelE2eTest;

TEST_F(SaveKillE2eTest, AKilledSaveLeavesTheOldOrTheNewRecordWhole) {
  Bytes old = DefaultSettings();
  PutString(old, 0, "old.com");
  Bytes saved = old;
  saved[629] = 0;  // "Sound Is On" flipped to off ("o") before the save
  std::mt19937 delays(20);
  int leftBehind = 0, keptOld = 0;
  for (int attempt = 0; attempt < 24; ++attempt) {
    SCOPED_TRACE(attempt);
    WriteBytes(SettingsPath(), old);
    term.~Terminal();
    new (&term) pty::Terminal;
    Launch();
    ASSERT_TRUE(MenuBarOn(1)) << Screen();
    pty::Send(term, "o");
    ASSERT_TRUE(pty::WaitSettled(term, [&] { return pty::ScreenHas(term, "Sound Is Off"); }))
        << Screen();
    pty::Press(term, pty::Key::Esc);
    ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
    pty::Send(term, "y");
    usleep(delays() % 4000);
    kill(term.Pid, SIGKILL);
    ASSERT_TRUE(pty::WaitExit(term));
    const Bytes now = ReadBytes(SettingsPath());
    ASSERT_TRUE(now == old || now == saved) << SettingsDifference(now, old);
    if (now == old) ++keptOld;
    if (settingsDir.Names().size() != 1) ++leftBehind;
  }
  // The next run clears what a killed save may have left.
  term.~Terminal();
  new (&term) pty::Terminal;
  Launch();
  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  pty::Send(term, "n");
  ExpectEnd(0);
  EXPECT_EQ(settingsDir.Names(), std::vector<std::string>{"QEL.cfg"});
  RecordProperty("KilledBeforeTheNewRecordWasIn", keptOld);
  RecordProperty("LeftBehindUntilNextRun", leftBehind);
}

}  // namespace
