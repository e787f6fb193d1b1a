/*
 * Writes the assists as words, speed before no flashing with a comma between, and adds "Assist: "
 * only when any is on.
 */
#include "shell/Assists.h"

std::string AssistWords(const Assists& assists) {
  std::string words;
  if (assists.Speed != FullSpeed) words = "speed " + std::to_string(assists.Speed) + " %";
  if (assists.NoFlash) words += std::string(words.empty() ? "" : ", ") + "no flashing";
  return words;
}

std::string AssistLine(const Assists& assists) { return assists.Any() ? "Assist: " + AssistWords(assists) : ""; }
