// Blanks off the ends of a word and ASCII letters made small: one Trim and
// one Lower for every reader of a text file (settings.ini, pack.ini, stage
// texts), so that each takes the same blanks and the same letters.
#pragma once
#include <string>

namespace plat {

// The blanks of a line: space, tab, line feed, vertical tab, form feed and
// carriage return (the C locale's, whatever the program's locale is).
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

inline std::string TrimRight(const std::string& s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return s.substr(0, e);
}

inline std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// A to Z made a to z; every other byte (UTF-8 included) is left as it is.
inline std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

}  // namespace plat
