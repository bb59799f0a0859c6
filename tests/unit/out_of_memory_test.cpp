// Memory that runs out anywhere, not only for a window's save block: the
// program ends with the report line and status 203, the terminal put back.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "console/program_end.h"
#include "qel_fixture.h"

namespace {

using OutOfMemoryTest = QelTest;

// The sanitizer's allocator reports a failed allocation itself instead of
// asking the new handler, so there the handler is asked directly.
[[noreturn]] void RunOutOfMemory() {
  InstallOutOfMemoryEnd();
#if defined(__SANITIZE_ADDRESS__)
  std::get_new_handler()();
#else
  void* volatile huge = ::operator new(static_cast<size_t>(1) << 46);
  (void)huge;
#endif
  std::abort();
}

TEST_F(OutOfMemoryTest, AnyFailedAllocationEndsWith203AndTheReportLine) {
  EXPECT_EXIT({ RunOutOfMemory(); }, testing::ExitedWithCode(203),
              "Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
}

// Memory that runs out again on the way out ends at once, still with 203.
void RunOutOfMemoryWhileEnding() {
  static bool ending = false;
  ExitProc = [] {
    if (ending) return;
    ending = true;
#if defined(__SANITIZE_ADDRESS__)
    std::get_new_handler()();
#else
    void* volatile huge = ::operator new(static_cast<size_t>(1) << 46);
    (void)huge;
#endif
  };
  RunOutOfMemory();
}

TEST_F(OutOfMemoryTest, RunningOutAgainWhileEndingStillEndsWith203) {
  EXPECT_EXIT(RunOutOfMemoryWhileEnding(), testing::ExitedWithCode(203), "Runtime error 203 at");
}

}  // namespace
