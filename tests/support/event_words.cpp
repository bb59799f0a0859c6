/*
 * Turns one host event into a short word; a key gives its character when that is nonzero,
 * otherwise its scan code, and a mouse word gets its wheel part only when the wheel is nonzero.
 */
#include "event_words.h"

std::string EventWord(const HostEvent& ev) {
  switch (ev.Kind) {
    case HostEventKind::Key:
      return ev.Char ? "c" + std::to_string(ev.Char) : "s" + std::to_string(ev.Scan);
    case HostEventKind::Mouse:
      return "m" + std::to_string(ev.Col) + "," + std::to_string(ev.Row) + "," +
             std::to_string(ev.Buttons) + (ev.Wheel ? "w" + std::to_string(ev.Wheel) : "");
    case HostEventKind::Break:
      return "B";
    case HostEventKind::Gone:
      return "G";
    case HostEventKind::None:
      break;
  }
  return "?";
}
