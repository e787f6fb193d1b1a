/*
 * Judges a demo without a window: it replays the demo tick by tick against the stage files,
 * reports whether it plays out as recorded with per-stage splits, and formats that verdict as
 * JSON. JudgeDemo rejects runs longer than a tick budget or with mismatched stage checksums, and
 * seeds the random generator once. For each stage it loads through LoadJudgedStage, feeds the
 * intro keys and then the recorded runs through a DemoKeyboard, and compares how and when play
 * ended. Stages share the game's globals, such as Player, Keys, StageTicks and SampledKeyboard,
 * and pass a carried score from one to the next. RunTime, GameChecksums and PackId give the time
 * text and a pack identity.
 */
#include "shell/DemoVerify.h"

#include <cstdio>
#include <sstream>

#include "characters/OfficeLady.h"
#include "platform/Files.h"
#include "shell/KeyRules.h"
#include "shell/MainUnit.h"
#include "shell/PlayTick.h"
#include "shell/StagePack.h"
#include "stage/MzActorList.h"
#include "stage/StageLoad.h"

namespace {

// A JSON string: quotes, backslashes and control bytes escaped.
std::string JsonText(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c == 0x7f) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", unsigned(c));
      out += esc;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string Hex8(uint32_t v) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08x", v);
  return hex;
}

// The stage's load as the play screen does it: read with the pack's checks,
// background, the carried score, cleared keys, the first frame.
bool LoadJudgedStage(int32_t number, const std::string& dataFolder, PlayBuffers& buffers, int32_t score,
                     std::string& why) {
  // The tick count and actors are cleared before reading, so no state from the previous stage
  // leaks into this one.
  StageTicks = 0;
  ActorMap->Clear();
  std::vector<uint8_t> bytes;
  if (!ReadGameStage(number, dataFolder, bytes, why)) return false;
  plat::MemoryStream stream(std::move(bytes));
  if (!ReadStageStream(stream, &why)) return false;
  DrawStageBackground(*buffers.Background);
  // The carried score is set after the stage read, so the load cannot overwrite it.
  Player->Score = score;
  Keys.Clear();
  ComposeFirstFrame(buffers);
  return true;
}

// The keyboard the samples read is the demo's for the judgement, and what it
// was afterwards, however the judgement ends.
class DemoKeyboard {
 public:
  // Swaps in the held keys and puts the earlier keyboard back in the destructor, so every early
  // return in JudgeDemo restores it. Copying is deleted so that restore happens only once.
  DemoKeyboard() : before_(SampledKeyboard) { SampledKeyboard = &held_; }
  ~DemoKeyboard() { SampledKeyboard = before_; }
  DemoKeyboard(const DemoKeyboard&) = delete;
  DemoKeyboard& operator=(const DemoKeyboard&) = delete;
  void Hold(const std::vector<int>& keys) { held_.Held = keys; }

 private:
  plat::Keyboard* before_;
  HeldKeys held_;
};

}  // namespace

DemoAssists AssistsOf(const Demo& demo) {
  DemoAssists assists;
  assists.SpeedPercent = demo.Assist.Speed;
  assists.NoFlash = demo.Assist.NoFlash;
  return assists;
}

bool ParseJudgedDemo(const std::string& text, Demo& demo, DemoAssists& assists, std::string& error) {
  // Reset first, so a failed parse leaves the default assists.
  assists = DemoAssists();
  if (!ParseDemo(text, demo, error)) return false;
  // The assist lines are the demo's own ("speed P", "noflash" after "first N").
  assists = AssistsOf(demo);
  return true;
}

DemoVerdict JudgeDemo(const Demo& demo, const DemoAssists& assists, const std::string& dataFolder, PlayBuffers& buffers,
                      int64_t tickBudget, DemoWatch* watch) {
  DemoVerdict v;
  v.Assists = assists;
  v.First = demo.First;
  int64_t claimed = 0;
  // Lost and escaped stages count in full toward the budget; this check happens before anything is
  // played.
  for (const DemoStage& s : demo.Stages) claimed += s.EndTicks;
  if (claimed > tickBudget) {
    v.Why = "the run is " + std::to_string(claimed) + " play ticks long; at most " + std::to_string(tickBudget) +
            " are judged";
    return v;
  }
  if (!DemoStagesMatch(demo, dataFolder, v.Why)) return v;

  DemoKeyboard keyboard;
  // Seeded once for the whole run, before the first stage loads.
  SeedRandom(demo.Seed);
  int32_t carried = 0;
  for (const DemoStage& stage : demo.Stages) {
    std::string why;
    if (!LoadJudgedStage(stage.Number, dataFolder, buffers, carried, why)) {
      v.Why = "stage " + std::to_string(stage.Number) + " cannot be read: " + why;
      v.Unreadable = true;
      return v;
    }
    // The intro's last sample decides Keys.Previous in the first play tick.
    keyboard.Hold(stage.IntroKeys);
    // One sample of the intro keys sets Keys.Previous for the first play tick.
    SampleKeys(Keys);

    KeyPlayer keys(stage.Runs);
    // A stage recorded up to the window closing runs to the tick it closed at.
    const int64_t limit = stage.End == DemoEnd::Quit ? stage.EndTicks : StageTickLimit;
    PlayEnd end = PlayEnd::None;
    bool keysOut = false;
    int64_t tick = 0;
    while (tick < limit && end == PlayEnd::None) {
      // The keys are sampled only while she lives; the recording follows samples.
      if (Player->Life > 0) {
        if (!keys.Remaining()) {
          keysOut = true;
          break;
        }
        keyboard.Hold(keys.Next());
      }
      end = PlayOneTick(buffers).End;
      tick += 1;
      if (watch) watch->Ticked(stage.Number, tick);
    }
    if (watch) watch->StageEnded(stage.Number, tick, end, keysOut, &stage == &demo.Stages.back());
    DemoEnd how = DemoEnd::Quit;
    switch (end) {
      case PlayEnd::None: how = DemoEnd::Quit; break;
      case PlayEnd::ShiftEscape:
      // A shift-escape counts as cleared but is marked Skipped in the split.
      case PlayEnd::Cleared: how = DemoEnd::Cleared; break;
      case PlayEnd::Escape: how = DemoEnd::Escape; break;
      case PlayEnd::Lost: how = DemoEnd::Lost; break;
    }
    // A mismatch in the end, the tick, or key use on either side fails the whole verdict.
    if (keysOut || how != stage.End || StageTicks != stage.EndTicks || keys.Remaining()) {
      v.Why = "out of step: stage " + std::to_string(stage.Number) + " ended " +
              (keysOut ? std::string("needing keys the recording does not have") : std::string(DemoEndName(how))) +
              " at tick " + std::to_string(StageTicks) + (keys.Remaining() ? " with recorded keys left" : "") +
              ", recorded " + DemoEndName(stage.End) + " at tick " + std::to_string(stage.EndTicks);
      return v;
    }
    StageSplit split;
    split.Number = stage.Number;
    split.Checksum = stage.Checksum;
    split.End = how;
    split.Ticks = StageTicks;
    // `At` is cumulative: stages of 600 and 400 ticks give 600, then 1000.
    split.At = v.Ticks + StageTicks;
    split.Skipped = end == PlayEnd::ShiftEscape;
    split.Score = Player->Score;
    // Gained is measured from the carried score, which already includes the previous stage's
    // bonuses.
    split.Gained = Player->Score - carried;
    split.Life = Player->Life;
    v.Ticks = split.At;
    v.Splits.push_back(split);
    // The tally carries the score with both bonuses into the next stage.
    carried = how == DemoEnd::Cleared ? Player->Score + TimeBonus(StageTicks) + LifeBonus(Player->Life) : Player->Score;
  }
  v.Plays = true;
  v.End = v.Splits.back().End;
  v.Score = carried;
  // A run is whole only if it starts at stage 1 and skips no stage.
  v.Whole = demo.First == 1;
  for (const StageSplit& s : v.Splits) v.Whole = v.Whole && !s.Skipped;
  v.ClearedGame = v.Whole && v.End == DemoEnd::Cleared && v.Splits.back().Number == StagesInGame();
  return v;
}

std::string RunTime(int64_t ticks) {
  if (ticks < 0) ticks = 0;
  // Each tick is five hundredths of a second. For example, 1234 ticks gives 6170 hundredths, shown
  // as "1:01.70".
  const int64_t hundredths = ticks * 5;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02d.%02d", (long long)(hundredths / 6000), int(hundredths / 100 % 60),
                int(hundredths % 100));
  return text;
}

bool GameChecksums(const std::string& dataFolder, std::vector<uint32_t>& crcs, std::string& why) {
  crcs.clear();
  // Stops at the first unreadable stage, leaving `crcs` holding only the stages before it.
  for (int32_t n = 1; n <= StagesInGame(); ++n) {
    uint32_t crc = 0;
    if (!StageFileChecksum(dataFolder, n, crc)) {
      why = "stage " + std::to_string(n) + " (" + StageFileShown(n) + ") cannot be read";
      return false;
    }
    crcs.push_back(crc);
  }
  return true;
}

std::string PackId(const std::vector<uint32_t>& crcs) {
  std::string text;
  // Joins the eight-digit text of every checksum in order and takes the CRC-32 of that text, so
  // reordering the stages changes the id.
  for (uint32_t c : crcs) text += Hex8(c);
  return Hex8(Crc32(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string VerdictJson(const DemoVerdict& v, const std::string& pack) {
  std::ostringstream o;
  o << "{\"plays\":" << (v.Plays ? "true" : "false");
  // A verdict that does not play carries only its reason.
  if (!v.Plays) {
    o << ",\"why\":" << JsonText(v.Why) << "}";
    return o.str();
  }
  o << ",\"end\":\"" << DemoEndName(v.End) << "\",\"score\":" << v.Score << ",\"ticks\":" << v.Ticks << ",\"time\":\""
    << RunTime(v.Ticks) << "\",\"first\":" << v.First << ",\"last\":" << v.Splits.back().Number
    << ",\"whole\":" << (v.Whole ? "true" : "false") << ",\"cleared_game\":" << (v.ClearedGame ? "true" : "false")
    << ",\"assisted\":" << (v.Assists.Assisted() ? "true" : "false") << ",\"speed\":" << v.Assists.SpeedPercent
    << ",\"noflash\":" << (v.Assists.NoFlash ? "true" : "false");
  // The pack field is omitted when the name is empty.
  if (!pack.empty()) o << ",\"pack\":" << JsonText(pack);
  o << ",\"checksums\":[";
  for (size_t i = 0; i < v.Splits.size(); ++i) o << (i ? "," : "") << "\"" << Hex8(v.Splits[i].Checksum) << "\"";
  o << "],\"splits\":[";
  for (size_t i = 0; i < v.Splits.size(); ++i) {
    const StageSplit& s = v.Splits[i];
    o << (i ? "," : "") << "{\"stage\":" << s.Number << ",\"end\":\"" << DemoEndName(s.End)
      << "\",\"ticks\":" << s.Ticks << ",\"time\":\"" << RunTime(s.Ticks) << "\",\"at\":" << s.At
      << ",\"score\":" << s.Score << ",\"gained\":" << s.Gained << ",\"life\":" << s.Life
      << ",\"skipped\":" << (s.Skipped ? "true" : "false") << "}";
  }
  o << "]}";
  return o.str();
}
