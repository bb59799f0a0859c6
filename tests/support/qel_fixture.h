// A test fixture that starts every unit over a fresh scripted host, the way
// start-up does, with the default settings loaded.
#pragma once

#include <gtest/gtest.h>

#include "console/scripted/scripted_host.h"
#include "screen_probe.h"

struct HostOptions {
  bool Mouse = false;
  int Mode = 3;
};

class QelTest : public ::testing::Test {
 protected:
  ScriptedHost host;
  void SetUp() override { Start({}); }
  // The host goes with the test: the console must not keep it.
  void TearDown() override;
  // Starts the units again with other host options (mouse, monochrome).
  void Start(HostOptions options);
};
