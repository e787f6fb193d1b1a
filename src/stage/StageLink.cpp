/*
 * Turns a stage's text into a link fragment and back. MakeStageLink fingerprints the text, puts a
 * form byte and the four fingerprint bytes before the output of PackText, and writes it all with
 * Base64Url after the prefix. ReadStageLink undoes each step in reverse: it finds the digits,
 * decodes them, checks the form byte, unpacks within MaxLinkedText and compares fingerprints.
 * OpenStageLink then has CheckStageText parse and check the stage, where only errors count. Every
 * failure returns false with a reason in why.
 */
#include "stage/StageLink.h"

#include <algorithm>

#include "stage/StageCheck.h"
#include "stage/StageSource.h"

namespace stagetool {

const char* const LinkPrefix = "#stage=";

namespace {

// The offset is written in 12 bits, so a copy starts at most 4096 bytes back.
constexpr size_t Window = 4096;     // how far back a copy may reach
constexpr size_t ShortestCopy = 3;  // a copy of 2 would take as many bytes as the text
// Four bits give lengths 3 to 17; the code 15 adds a byte worth 0 to 255 more, so lengths reach 18
// to 273.
constexpr size_t LongestCopy = 18 + 255;
// The first byte of a link's bytes: the form they are in. A link made by a
// later game in another form is told apart from a damaged one.
constexpr uint8_t LinkForm = 1;

// FNV-1a: a damaged link whose bytes still unpack is found all the same.
uint32_t Fingerprint(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int DigitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// The first two bytes are the length, low byte first, and text past 0xFFFF bytes is not packed. A
// flag byte is reserved before the eight items it describes, bit 0 for the first, a set bit
// marking a copy; bit starts at 8 so the first item opens one, and an empty text packs to the two
// length bytes alone.
std::vector<uint8_t> PackText(const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), 0xFFFF);
  std::vector<uint8_t> out{uint8_t(n & 0xFF), uint8_t(n >> 8)};
  size_t flagAt = 0;
  int bit = 8;
  for (size_t pos = 0; pos < n;) {
    if (bit == 8) {
      flagAt = out.size();
      out.push_back(0);
      bit = 0;
    }
    // The longest earlier run that the text goes on with (it may run into
    // the part being copied: "aaaa" is "a" and a copy one back).
    size_t best = 0, bestFrom = 0;
    const size_t most = std::min(LongestCopy, n - pos);
    // With fewer than three bytes left no search is made and they go out as literal bytes.
    for (size_t from = pos > Window ? pos - Window : 0; from < pos && most >= ShortestCopy; ++from) {
      size_t k = 0;
      while (k < most && text[from + k] == text[pos + k]) ++k;
      // On a tie the later start wins, so the copy with the smallest offset is kept.
      if (k > best || (k == best && k > 0)) best = k, bestFrom = from;
      if (best == most) break;
    }
    if (best >= ShortestCopy) {
      // A copy 1 back is written as 0; its low eight bits go in the first byte and the top four
      // above the length code. A copy of 20 writes code 15 and then 2, which UnpackText reads as
      // 15 + 3 + 2.
      const size_t back = pos - bestFrom - 1;
      const size_t code = std::min<size_t>(best - ShortestCopy, 15);
      out[flagAt] |= uint8_t(1u << bit);
      out.push_back(uint8_t(back & 0xFF));
      out.push_back(uint8_t(((back >> 8) << 4) | code));
      if (code == 15) out.push_back(uint8_t(best - 18));
      pos += best;
    } else {
      out.push_back(uint8_t(text[pos]));
      pos += 1;
    }
    ++bit;
  }
  return out;
}

bool UnpackText(const uint8_t* data, size_t size, size_t most, std::string& out, std::string& why) {
  out.clear();
  if (size < 2) {
    why = "it is cut short";
    return false;
  }
  // The stated length is tested against most before anything is written, and each copy is tested
  // below against what is written and what is still due, so out never grows past n.
  const size_t n = size_t(data[0]) | size_t(data[1]) << 8;
  if (n > most) {
    why = "it would unpack to " + std::to_string(n) + " bytes, more than a stage's " + std::to_string(most);
    return false;
  }
  out.reserve(n);
  size_t i = 2;
  while (out.size() < n) {
    if (i >= size) {
      why = "it is cut short";
      return false;
    }
    const uint8_t flags = data[i++];
    for (int bit = 0; bit < 8 && out.size() < n; ++bit) {
      if (!(flags >> bit & 1)) {
        if (i >= size) {
          why = "it is cut short";
          return false;
        }
        out.push_back(char(data[i++]));
        continue;
      }
      if (size - i < 2) {
        why = "it is cut short";
        return false;
      }
      const size_t back = (size_t(data[i]) | size_t(data[i + 1] >> 4) << 8) + 1;
      size_t length = size_t(data[i + 1] & 15) + ShortestCopy;
      i += 2;
      if (length == 18) {
        if (i >= size) {
          why = "it is cut short";
          return false;
        }
        length += data[i++];
      }
      if (back > out.size() || length > n - out.size()) {
        why = "a copy reaches outside the text";
        return false;
      }
      // Byte by byte: a copy may run into what it is copying.
      for (size_t k = 0; k < length; ++k) out.push_back(out[out.size() - back]);
    }
  }
  // The packed bytes must end exactly where the text does.
  if (i != size) {
    why = "it has bytes after the end of its text";
    return false;
  }
  return true;
}

// Each three bytes become four digits; a last single byte gives two and a last pair three, with no
// padding, so 4 bytes make 6 digits, as the reserve works out: (4 × 4 + 2) / 3.
std::string Base64Url(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    const uint32_t v = uint32_t(bytes[i]) << 16 | (left > 1 ? uint32_t(bytes[i + 1]) << 8 : 0) |
                       (left > 2 ? uint32_t(bytes[i + 2]) : 0);
    out += Digits[v >> 18 & 63];
    out += Digits[v >> 12 & 63];
    if (left > 1) out += Digits[v >> 6 & 63];
    if (left > 2) out += Digits[v & 63];
  }
  return out;
}

bool FromBase64Url(const std::string& text, std::vector<uint8_t>& bytes) {
  bytes.clear();
  // A lone last digit holds only six bits, not a whole byte, so such a length can never decode.
  if (text.size() % 4 == 1) return false;
  uint32_t v = 0;
  int held = 0;
  for (char c : text) {
    const int d = DigitValue(c);
    if (d < 0) return false;
    v = v << 6 | uint32_t(d);
    held += 6;
    // Bits gather six at a time and a byte leaves whenever eight are held; after two digits,
    // twelve bits, one byte is out and four remain.
    if (held >= 8) {
      held -= 8;
      bytes.push_back(uint8_t(v >> held & 0xFF));
    }
  }
  // The bits left over must be the zeros the writer put there.
  return (v & ((1u << held) - 1)) == 0;
}

bool MakeStageLink(const std::string& text, std::string& fragment, std::string& why) {
  if (text.size() > MaxLinkedText) {
    why = "the stage's text is too long for a link (" + std::to_string(text.size()) + " bytes)";
    return false;
  }
  const uint32_t print = Fingerprint(text);
  std::vector<uint8_t> bytes{LinkForm, uint8_t(print), uint8_t(print >> 8), uint8_t(print >> 16), uint8_t(print >> 24)};
  const std::vector<uint8_t> packed = PackText(text);
  bytes.insert(bytes.end(), packed.begin(), packed.end());
  const std::string digits = Base64Url(bytes);
  // The text limit is tested first and the digit limit after packing, since a text within
  // MaxLinkedText can still pack to more than MaxLinkChars digits.
  if (digits.size() > MaxLinkChars) {
    why = "the stage does not fit in a link (" + std::to_string(digits.size()) + " characters, at most " +
          std::to_string(MaxLinkChars) + ")";
    return false;
  }
  fragment = LinkPrefix + digits;
  return true;
}

bool ReadStageLink(const std::string& link, std::string& text, std::string& why) {
  text.clear();
  size_t begin = 0, end = link.size();
  while (begin < end && IsBlank(link[begin])) ++begin;
  while (end > begin && IsBlank(link[end - 1])) --end;
  const std::string prefix = LinkPrefix;
  const std::string bare = prefix.substr(1);  // "stage="
  // Only the first '#' counts, and it must begin the prefix; a link with no '#' at all is taken
  // only if the trimmed text starts with "stage=", so a whole address, its fragment or the bare
  // form all read.
  const size_t hash = link.find('#', begin);
  size_t at = std::string::npos;
  if (hash < end && link.compare(hash, prefix.size(), prefix) == 0) at = hash + prefix.size();
  else if (hash == std::string::npos && link.compare(begin, bare.size(), bare) == 0) at = begin + bare.size();
  if (at == std::string::npos || at > end) {
    why = "it is not a link to a stage (no " + prefix + " in it)";
    return false;
  }
  // Whatever follows the stage in the fragment ("&..."), a later page's.
  const size_t stop = std::min(end, link.find('&', at));
  const std::string digits = link.substr(at, stop - at);
  // The length is tested before decoding, so an overlong link is refused without decoding it.
  if (digits.size() > MaxLinkChars) {
    why = "it is too long to be a stage's link (" + std::to_string(digits.size()) + " characters, at most " +
          std::to_string(MaxLinkChars) + ")";
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!FromBase64Url(digits, bytes)) {
    why = "it is damaged (it holds characters a link's stage has not, or is cut short)";
    return false;
  }
  // The form byte is tested before the length, so a short link of another form reports its form
  // rather than damage.
  if (bytes.empty() || bytes[0] != LinkForm) {
    why = bytes.empty() ? "it holds no stage"
                        : "it was made by another version of the game (form " + std::to_string(bytes[0]) + ")";
    return false;
  }
  if (bytes.size() < 5) {
    why = "it is damaged (it is cut short)";
    return false;
  }
  std::string unpacked, broken;
  if (!UnpackText(bytes.data() + 5, bytes.size() - 5, MaxLinkedText, unpacked, broken)) {
    why = "it is damaged (" + broken + ")";
    return false;
  }
  const uint32_t print =
      uint32_t(bytes[1]) | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]) << 16 | uint32_t(bytes[4]) << 24;
  if (Fingerprint(unpacked) != print) {
    why = "it is damaged (its stage is not the one it was made with)";
    return false;
  }
  text = std::move(unpacked);
  return true;
}

bool OpenStageLink(const std::string& link, std::string& text, std::string& why) {
  std::string got;
  if (!ReadStageLink(link, got, why) || !CheckStageText(got, why)) return false;
  text = std::move(got);
  return true;
}

bool CheckStageText(const std::string& got, std::string& why) {
  Stage stage;
  std::vector<std::string> errors;
  if (!ParseText(got, stage, errors)) {
    why = "its stage cannot be read: " + (errors.empty() ? std::string("not a stage's text") : errors.front());
    return false;
  }
  for (const Finding& f : CheckStage(stage)) {
    if (f.level != Finding::Error) continue;
    // FormatFinding starts with "error: ", seven characters, dropped here; only the first error is
    // given.
    why = "its stage breaks a rule: " + FormatFinding(f).substr(7);  // without "error: "
    return false;
  }
  return true;
}

}  // namespace stagetool
