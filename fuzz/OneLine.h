// What every reader's message must be, whatever bytes the input held: one
// line of printable text, not empty, so that a file can give no orders to
// the terminal it is told on.
#pragma once
#include <cstdlib>
#include <string>

inline void RequireOneLine(const std::string& message) {
  if (message.empty()) std::abort();
  for (char c : message)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
}
