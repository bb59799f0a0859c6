/*
 * Tests the cursor unit. SetCursor turns a cursor mode into a video BIOS shape that depends on the
 * display mode. InitCursorUnit saves the start-up shape and registers an exit handler that hands
 * on to the ExitProc set before it. RunExitHandlers and RunError then put the saved shape back.
 */
#include "console/cursor_shape.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/program_end.h"
#include "qel_fixture.h"

using CursorShapeTest = QelTest;

// Modes 3 and 7 give different normal and block shapes, and both give 0x2000 for the hidden
// cursor.
TEST_F(CursorShapeTest, ModesGiveTheirShapesByDisplayKind) {
  struct Case {
    int Mode;
    uint8_t CursorMode;
    uint16_t Expected;
  };
  const Case cases[] = {
      {3, CursorNormal, 0x0607}, {7, CursorNormal, 0x0C0D}, {3, CursorBlock, 0x0007},
      {7, CursorBlock, 0x000D},  {3, CursorHidden, 0x2000}, {7, CursorHidden, 0x2000},
  };
  for (const Case& c : cases) {
    host.Mode = c.Mode;
    SetCursor(c.CursorMode);
    EXPECT_EQ(VideoBiosCursorShape(), c.Expected) << c.Mode << " " << int(c.CursorMode);
  }
}

TEST_F(CursorShapeTest, UnknownModesChangeNothing) {
  SetCursor(CursorBlock);
  // Values that are not a cursor mode keep the block shape set just before.
  SetCursor(4);
  SetCursor(255);
  EXPECT_EQ(VideoBiosCursorShape(), 0x0007);
}

TEST_F(CursorShapeTest, StartUpShapeIsCorrectedOnMonochromeAndRestoredAtTheEnd) {
  // On monochrome mode 7 the saved start-up shape is 0x0C0D, and the hidden cursor set afterwards
  // is undone at exit.
  Start({.Mode = 7});
  EXPECT_EQ(SavedCursorShape, 0x0C0D);
  SetCursor(CursorHidden);
  RunExitHandlers();
  EXPECT_EQ(VideoBiosCursorShape(), 0x0C0D);
}

TEST_F(CursorShapeTest, ExitHandlerRunsOnceAndHandsOnToTheOneBefore) {
  static int earlier = 0;
  earlier = 0;
  ScriptedHost fresh;
  ConnectConsoleHost(&fresh);
  InitConsole();
  // Set before InitCursorUnit, so this is the handler the unit hands on to.
  ExitProc = [] { ++earlier; };
  VideoBiosSetCursorShape(0x2000);  // started with a hidden cursor
  InitCursorUnit();
  SetCursor(CursorNormal);
  RunExitHandlers();
  // A second run must neither call the earlier handler again nor change the shape.
  RunExitHandlers();
  EXPECT_EQ(VideoBiosCursorShape(), 0x2000);
  EXPECT_EQ(earlier, 1);
}

// The unit's own handler runs on a runtime error; the handler registered
// before it runs next and sees the shape it put back.
TEST_F(CursorShapeTest, ARuntimeErrorStillRestoresTheCursor) {
  EXPECT_EXIT(
      {
        ScriptedHost fresh;
        ConnectConsoleHost(&fresh);
        InitConsole();
        ExitProc = [] {
          // Prints only if the cursor unit's handler has already put 0x0607 back, so matching
          // "restored" proves the order.
          if (VideoBiosCursorShape() == 0x0607) std::fputs("restored\n", stderr);
        };
        InitCursorUnit();
        SetCursor(CursorHidden);
        RunError(101, "0001:0002");
      },
      testing::ExitedWithCode(101), "restored(.|\n)*Runtime error 101 at 0001:0002\\.");
}
