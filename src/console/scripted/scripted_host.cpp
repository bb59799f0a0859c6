/*
 * Feeds a program input from a queue that a test fills in order, and records what the program
 * presents and plays. ReadEvent hands out queued events first; when the queue is empty and the
 * program waits, idle steps run one at a time until one of them queues input. When both have run
 * out, each wait gets an Esc so that screens unwind, and after 1000 such waits the run aborts.
 */
#include "console/scripted/scripted_host.h"

#include <cstdio>
#include <cstdlib>

#include "shared/key_codes.h"

void ScriptedHost::Key(uint8_t ch) {
  HostEvent ev;
  ev.Kind = HostEventKind::Key;
  ev.Char = ch;
  events_.push_back(ev);
}

void ScriptedHost::Scan(uint8_t scan) {
  HostEvent ev;
  ev.Kind = HostEventKind::Key;
  ev.Scan = scan;
  events_.push_back(ev);
}

void ScriptedHost::Text(const std::string& s) {
  for (unsigned char ch : s) Key(ch);
}

void ScriptedHost::MouseAt(int col, int row, int buttons) {
  HostEvent ev;
  ev.Kind = HostEventKind::Mouse;
  ev.Col = col;
  ev.Row = row;
  ev.Buttons = buttons;
  events_.push_back(ev);
}

void ScriptedHost::Click(int col, int row, int buttons) {
  // Two reports at one cell, buttons held and then none, as a real press and release would give.
  MouseAt(col, row, buttons);
  MouseAt(col, row, 0);
}

void ScriptedHost::Wheel(int col, int row, int notch, int buttons) {
  MouseAt(col, row, buttons);
  // MouseAt has just appended the report, so back() is the event that carries the notch.
  events_.back().Wheel = notch;
}

void ScriptedHost::Break() {
  HostEvent ev;
  ev.Kind = HostEventKind::Break;
  events_.push_back(ev);
}

void ScriptedHost::WhenIdle(std::function<void()> step) { steps_.push_back(std::move(step)); }

int ScriptedHost::VideoMode() { return Mode; }
bool ScriptedHost::HasMouse() { return Mouse; }

void ScriptedHost::Present(const ConsoleFrame& frame) {
  ++FramesPresented;
  LastFrame = frame;
}

bool ScriptedHost::ReadEvent(HostEvent& event, bool wait) {
  while (events_.empty() && wait && !steps_.empty()) {
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
  }
  if (events_.empty()) {
    if (!wait) return false;
    // The script ran out while the program still waits: unwind with Esc,
    // which leaves every screen; a test that did not expect it sees Starved.
    if (++Starved > 1000) {
      std::fprintf(stderr, "scripted host: program keeps waiting after the script ended\n");
      std::abort();
    }
    Key(KeyEsc);
  }
  event = events_.front();
  events_.pop_front();
  return true;
}

void ScriptedHost::Tone(int hz) { Sounds.push_back(hz > 0 ? "tone " + std::to_string(hz) : "off"); }
void ScriptedHost::Sleep(int ms) { Sounds.push_back("pause " + std::to_string(ms)); }
void ScriptedHost::Shutdown() { ShutDown = true; }

void ScriptedHost::WriteAfterShutdown(const std::string& text) {
  AfterShutdown += text;
  std::fputs(text.c_str(), stderr);
}
