/*
 * Reads and writes the plain-text demo format and checks a demo's stages against the stage files.
 * ParseDemo walks the lines through a small state machine: version, seed and first stage, then
 * optional speed and noflash, then crc lines, then stage blocks of key runs, each closed by an end
 * line. FormatDemo writes the same order back. AppendSample builds the runs one sample at a time
 * while a game is recorded. LoadDemoFile reads, parses, and then checks every stage checksum
 * through DemoStagesMatch and StageFileChecksum. HeldKeys answers key queries from its Held list
 * in place of the keyboard.
 */
#include "shell/Demo.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/Files.h"
#include "shell/PlayTick.h"
#include "shell/StagePack.h"

const char* DemoEndName(DemoEnd end) {
  switch (end) {
    case DemoEnd::Cleared: return "cleared";
    case DemoEnd::Lost: return "lost";
    case DemoEnd::Escape: return "escape";
    case DemoEnd::Quit: return "quit";
  }
  // Reached only for a value outside the four named ones, so the result is never null.
  return "quit";
}

// Sums the run counts, so runs of 12 and 30 give 42; the 64-bit total is what ParseDemo compares
// against the end tick and the stage tick limit.
int64_t DemoStage::Samples() const {
  int64_t n = 0;
  for (const KeyRun& r : Runs) n += r.count;
  return n;
}

namespace {

// Matches against DemoEndName itself, so the words read are exactly the words FormatDemo writes;
// an unknown word leaves `end` untouched.
bool ParseEnd(const std::string& word, DemoEnd& end) {
  for (DemoEnd e : {DemoEnd::Cleared, DemoEnd::Lost, DemoEnd::Escape, DemoEnd::Quit}) {
    if (word == DemoEndName(e)) {
      end = e;
      return true;
    }
  }
  return false;
}

// A decimal number of at most `digits` digits, no sign, no leading junk.
bool ParseUnsigned(const std::string& s, size_t digits, uint64_t max, uint64_t& out) {
  // The digits-only test runs before strtoull because strtoull alone would accept a sign or
  // leading blanks. For example, "+5" is rejected, while "007" passes with `digits` 3 and gives 7.
  if (s.empty() || s.size() > digits || s.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
  // A 20-digit string may still exceed UINT64_MAX ("99999999999999999999"); strtoull then reports
  // ERANGE, and that is caught here.
  if (errno == ERANGE || v > max) return false;
  out = v;
  return true;
}

bool ParseHex32(const std::string& s, uint32_t& out) {
  // Exactly eight lower-case digits, so a "0x" prefix or upper case is refused, and the value
  // always fits 32 bits without overflow.
  if (s.size() != 8 || s.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
  out = uint32_t(std::strtoul(s.c_str(), nullptr, 16));
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

}  // namespace

bool ParseDemo(const std::string& text, Demo& demo, std::string& error) {
  // The output is reset first, so a failed parse leaves a default Demo rather than part of an
  // earlier one.
  demo = Demo();
  if (text.size() > DemoMaxBytes) {
    error = "too large for a demo";
    return false;
  }
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // With `number` zero, which is set after the loop, the reason has no "line N:" prefix.
  auto fail = [&](const std::string& why) {
    error = number ? "line " + std::to_string(number) + ": " + why : why;
    return false;
  };
  // What the next content line may be.
  enum { Version, Seed, First, Speed, NoFlash, Crc, Body, RunsOrEnd, Done } expect = Version;
  // Checksums are gathered in the header and handed to the stage lines in the same order, one per
  // stage.
  std::vector<uint32_t> crcs;
  while (std::getline(in, line)) {
    number += 1;
    size_t hash = line.find('#');
    // The comment is cut before the NUL and word checks, so a NUL after "#" is ignored.
    if (hash != std::string::npos) line.erase(hash);
    if (line.find('\0') != std::string::npos) return fail("a NUL byte");
    // Blank is whatever the word reader skips (a vertical tab or form feed too).
    std::vector<std::string> w = Words(line);
    // Blank and comment-only lines leave `expect` unchanged but still count toward the line number
    // in errors.
    if (w.empty()) continue;
    uint64_t v = 0;
    switch (expect) {
      case Version:
        if (w.size() != 2 || w[0] != "yuzumaru-demo") return fail("not a demo: it must begin with 'yuzumaru-demo 1'");
        // The comparison is on text, so "01" is refused even though it names the same number.
        if (w[1] != std::to_string(DemoFormatVersion))
          return fail("demo format version " + plat::Printable(w[1], 12) + "; this game reads version " +
                      std::to_string(DemoFormatVersion));
        expect = Seed;
        continue;
      case Seed:
        if (w.size() != 2 || w[0] != "seed" || !ParseUnsigned(w[1], 20, UINT64_MAX, v))
          return fail("expected 'seed N'");
        demo.Seed = v;
        expect = First;
        continue;
      case First:
        // The bounds allow up to two digits and at most StagesInGame(); `v < 1` also refuses stage
        // 0.
        if (w.size() != 2 || w[0] != "first" || !ParseUnsigned(w[1], 2, StagesInGame(), v) || v < 1)
          return fail("expected 'first N' with a stage from 1 to " + std::to_string(StagesInGame()));
        demo.First = int32_t(v);
        expect = Speed;
        continue;
      case Speed:
        // `expect` advances before the test, so when the line is not "speed", the fallthrough
        // reads the same line as a possible "noflash".
        expect = NoFlash;
        if (w[0] == "speed") {
          // The cap sits one step below FullSpeed because FormatDemo omits the line at full speed;
          // a listed speed must also be a whole number of steps from zero.
          if (w.size() != 2 || !ParseUnsigned(w[1], 2, uint64_t(FullSpeed - SpeedStep), v) ||
              v < uint64_t(SlowestSpeed) || v % uint64_t(SpeedStep) != 0)
            return fail("expected 'speed P' with P 50, 60, 70, 80 or 90");
          demo.Assist.Speed = int(v);
          continue;
        }
        [[fallthrough]];
      case NoFlash:
        expect = Crc;
        if (w[0] == "noflash") {
          if (w.size() != 1) return fail("expected 'noflash' alone");
          demo.Assist.NoFlash = true;
          continue;
        }
        [[fallthrough]];
      case Crc:
        if (w.size() == 3 && w[0] == "crc") {
          // Each crc line must name the next stage in turn. With "first 3", the second crc line
          // must say 4.
          const int32_t want = demo.First + int32_t(crcs.size());
          uint32_t crc = 0;
          if (!ParseUnsigned(w[1], 2, StagesInGame(), v) || int32_t(v) != want)
            return fail("expected the checksum of stage " + std::to_string(want));
          if (!ParseHex32(w[2], crc)) return fail("a checksum is eight lower-case hex digits");
          crcs.push_back(crc);
          continue;
        }
        // At least one crc is required; the first non-crc line then falls through to be read as a
        // stage line.
        if (crcs.empty()) return fail("expected 'crc " + std::to_string(demo.First) + " CHECKSUM'");
        expect = Body;
        [[fallthrough]];
      case Body:
      case Done:
        // Reached in Done only after an end line: a new stage may follow only a cleared one.
        if (expect == Done && demo.Stages.back().End != DemoEnd::Cleared)
          return fail("nothing may follow a stage that ended " + std::string(DemoEndName(demo.Stages.back().End)));
        if (w[0] != "stage") return fail("expected 'stage N KEYS'");
        {
          const size_t index = demo.Stages.size();
          // More stage blocks than crc lines fails here; fewer is caught after the loop.
          if (index >= crcs.size()) return fail("a stage without a checksum in the header");
          const int32_t want = demo.First + int32_t(index);
          if (w.size() != 3 || !ParseUnsigned(w[1], 2, StagesInGame(), v) || int32_t(v) != want)
            return fail("expected 'stage " + std::to_string(want) + " KEYS'");
          DemoStage stage;
          stage.Number = want;
          stage.Checksum = crcs[index];
          std::string why;
          if (!ParseKeyNames(w[2], stage.IntroKeys, why)) return fail(why);
          demo.Stages.push_back(std::move(stage));
        }
        expect = RunsOrEnd;
        continue;
      case RunsOrEnd: {
        DemoStage& stage = demo.Stages.back();
        if (w[0] == "end") {
          if (w.size() != 3 || !ParseEnd(w[1], stage.End) || !ParseUnsigned(w[2], 5, StageTickLimit, v))
            return fail("expected 'end cleared|lost|escape|quit TICKS' with at most " + std::to_string(StageTickLimit) +
                        " ticks");
          stage.EndTicks = int32_t(v);
          // Fewer samples than ticks is allowed, since no keys are sampled while she has no life
          // left.
          if (stage.Samples() > stage.EndTicks) return fail("more key samples than play ticks");
          expect = Done;
          continue;
        }
        KeyRun run;
        std::string why;
        // The whole comment-stripped line goes to ParseKeyRun, which reads the count and the keys
        // itself.
        if (!ParseKeyRun(line, run, why)) return fail(why);
        // The running total is capped per stage, so a long run of lines cannot push the sample
        // count past StageTickLimit.
        if (stage.Samples() + run.count > StageTickLimit) return fail("more key samples than a stage can have");
        stage.Runs.push_back(std::move(run));
        continue;
      }
    }
  }
  // Errors found after the whole text has been read name no line.
  number = 0;
  if (expect == Version) return fail("empty: not a demo");
  if (expect != Done) return fail("cut short: the last stage has no 'end' line");
  // The header may not list checksums for stages the demo never plays.
  if (demo.Stages.size() != crcs.size()) return fail("the header names stages the demo does not play");
  return true;
}

// Writes lines in the order ParseDemo expects: all crc lines first, then each stage block. The
// speed line is skipped at FullSpeed and "noflash" appears only when set.
std::string FormatDemo(const Demo& demo) {
  std::ostringstream o;
  o << "yuzumaru-demo " << DemoFormatVersion << "\n"
    << "# A game of Yuzumaru: the random seed, the stage files as played, then the\n"
    << "# keys of every play tick in runs of COUNT KEYS; play it with --playdemo.\n"
    << "seed " << demo.Seed << "\n"
    << "first " << demo.First << "\n";
  if (demo.Assist.Speed != FullSpeed) o << "speed " << demo.Assist.Speed << "\n";
  if (demo.Assist.NoFlash) o << "noflash\n";
  // Sixteen bytes is enough for "%08x" of any 32-bit value plus the NUL.
  char hex[16];
  for (const DemoStage& s : demo.Stages) {
    std::snprintf(hex, sizeof hex, "%08x", s.Checksum);
    o << "crc " << s.Number << " " << hex << "\n";
  }
  for (const DemoStage& s : demo.Stages) {
    o << "stage " << s.Number << " " << KeyNames(s.IntroKeys) << "\n";
    for (const KeyRun& r : s.Runs) o << r.count << " " << KeyNames(r.keys) << "\n";
    o << "end " << DemoEndName(s.End) << " " << s.EndTicks << "\n";
  }
  return o.str();
}

void AppendSample(std::vector<KeyRun>& runs, const std::vector<int>& keys) {
  // Keys are compared as ordered vectors, so the same keys in another order start a new run. For
  // example, {Right} three times gives one run of count 3.
  if (!runs.empty() && runs.back().keys == keys) {
    runs.back().count += 1;
    return;
  }
  runs.push_back(KeyRun{1, keys});
}

bool StageFileChecksum(const std::string& folder, int32_t number, uint32_t& crc) {
  std::vector<uint8_t> bytes;
  std::string why;
  // A pack's stage counts as compiled, whichever form its file is in.
  if (ActivePack) {
    if (!CompilePackStage(number, bytes, why)) return false;
    crc = Crc32(bytes.data(), bytes.size());
    return true;
  }
  std::string path = plat::NativePath(StageFileName(number));
  // An empty folder means the stage file name as it stands.
  if (!folder.empty()) path = folder + "/" + path;
  if (!plat::ReadWholeFile(path, bytes, 1u << 20)) return false;
  crc = Crc32(bytes.data(), bytes.size());
  return true;
}

bool DemoStagesMatch(const Demo& demo, const std::string& folder, std::string& error) {
  // Stops at the first stage that is unreadable or differs, so only one stage is named.
  for (const DemoStage& s : demo.Stages) {
    uint32_t crc = 0;
    const std::string name =
        ActivePack ? StageFileShown(s.Number) : plat::NativePath(StageFileName(s.Number)).substr(2);
    if (!StageFileChecksum(folder, s.Number, crc)) {
      error = "stage " + std::to_string(s.Number) + " (" + name + ") cannot be read";
      return false;
    }
    if (crc != s.Checksum) {
      error = "stage " + std::to_string(s.Number) + " (" + name + ") is not the one the demo was recorded on";
      return false;
    }
  }
  return true;
}

bool LoadDemoFile(const std::string& path, const std::string& folder, Demo& demo, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string why;
  std::string cannot;
  // The read is capped at DemoMaxBytes, the same limit ParseDemo enforces.
  if (!plat::ReadWholeFile(path, bytes, DemoMaxBytes, &cannot)) why = "cannot be read (" + cannot + ")";
  else if (!ParseDemo(std::string(bytes.begin(), bytes.end()), demo, why)) {
  } else if (!DemoStagesMatch(demo, folder, why)) {
  } else {
    return true;
  }
  // The path goes through plat::Printable before it is put into the one-line error.
  error = plat::Printable(path) + ": " + why;
  return false;
}

bool HeldKeys::IsDown(const plat::Control& c) {
  // Only key-label controls can be held; for each one, every held virtual key is tried through
  // plat::KeyAnswers.
  if (c.What != plat::Control::KeyLabel) return false;
  for (int vk : Held)
    if (plat::KeyAnswers(c.Code, vk)) return true;
  return false;
}
