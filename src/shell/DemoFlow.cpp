// The main window's side of demos: recording a game's key samples as the play
// tick takes them, and playing a demo back through the same screen flow with
// its keys in place of the keyboard.
#include <cstdio>

#include "characters/OfficeLady.h"
#include "platform/Files.h"
#include "platform/Sound.h"
#include "platform/Text.h"
#include "shell/Bindings.h"
#include "shell/KeyRules.h"
#include "shell/MainUnit.h"

namespace {

bool Holds(const std::vector<int>& keys, int vk) {
  for (int k : keys)
    if (k == vk) return true;
  return false;
}

std::string StageEndText(DemoEnd how, int32_t ticks) {
  return std::string(DemoEndName(how)) + " at tick " + std::to_string(ticks);
}

}  // namespace

void TMainForm::RecordNextGame(const std::string& path, uint64_t seed) {
  recording_ = std::make_unique<Recording>();
  recording_->Path = path;
  recording_->Game.Seed = seed;
}

void TMainForm::PlayDemo(Demo demo) {
  playing_ = std::make_unique<Playing>();
  playing_->Game = std::move(demo);
  // From now on the keyboard only stops the demo.
  SampledKeyboard = &playing_->Held;
}

void TMainForm::StartGame() {
  // A demo plays with the assists it was recorded with, a game with the
  // player's; a recording keeps them.
  GameAssists = playing_ ? playing_->Game.Assist : ChosenAssists;
  UseGameAssists();
  if (playing_) {
    playing_->Started = true;
    SeedRandom(playing_->Game.Seed);
    StageNumber = playing_->Game.First - 1;
  } else {
    if (recording_ && !recording_->Started) {
      recording_->Started = true;
      recording_->Game.First = PracticeStage > 0 ? PracticeStage : 1;
      recording_->Game.Assist = GameAssists;
      SeedRandom(recording_->Game.Seed);
    }
    if (PracticeStage > 0) StageNumber = PracticeStage - 1;
  }
  WholeGame = !playing_ && PracticeStage == 0;
  RunTicks = 0;
  LoadStage();
}

bool TMainForm::DemoStageLoaded() {
  if (!(recording_ && recording_->Started) && !(playing_ && playing_->Started)) return true;
  uint32_t crc = 0;
  const bool haveCrc = StageFileChecksum("", StageNumber, crc);
  if (recording_ && recording_->Started) {
    DemoStage stage;
    stage.Number = StageNumber;
    stage.Checksum = crc;
    recording_->Game.Stages.push_back(std::move(stage));
  }
  if (playing_ && playing_->Started) {
    const DemoStage& want = playing_->Game.Stages[playing_->Stage];
    if (want.Number != StageNumber || !haveCrc || want.Checksum != crc) {
      StopDemo("stage " + std::to_string(StageNumber) + " is not the one the demo was recorded on");
      return false;
    }
    playing_->Keys = std::make_unique<KeyPlayer>(want.Runs);
  }
  return true;
}

void TMainForm::DemoIntroSample() {
  if (!playing_->Started) return;
  // The intro's last sample decides Keys.Previous in the first play tick. An
  // action key ends the intro at its second sample, a fresh press after a
  // first with nothing held; anything else is held for the 50th, the last,
  // alone.
  const std::vector<int>& keys = playing_->Game.Stages[playing_->Stage].IntroKeys;
  const bool ends = (Holds(keys, plat::VK_Z) || Holds(keys, plat::VK_SPACE)) && !Holds(keys, plat::VK_ESCAPE);
  if ((ends && IntroTicks > 0) || IntroTicks == 49) playing_->Held.Held = keys;
  else playing_->Held.Held.clear();
}

void TMainForm::DemoPlayStarted() {
  if (recording_ && recording_->Started) recording_->Game.Stages.back().IntroKeys = KeysOfSample(Keys);
}

bool TMainForm::DemoTickKeys() {
  if (!playing_->Started || !playing_->Keys) return true;
  const DemoStage& stage = playing_->Game.Stages[playing_->Stage];
  // A game recorded up to the window closing ends where it was closed.
  if (stage.End == DemoEnd::Quit && StageTicks >= stage.EndTicks) {
    // Its score is the game's last, as for a stage that ends any other way.
    playing_->Score = Player ? Player->Score : 0;
    playing_->Stage += 1;
    Timer1.SetEnabled(false);
    Image1.Hide();
    StopMusic();
    ShowTitle();
    return false;
  }
  if (Player && Player->Life > 0) {
    if (!playing_->Keys->Remaining()) {
      StopDemo("stage " + std::to_string(StageNumber) + " needs keys at tick " + std::to_string(StageTicks + 1) +
               " but the recording has none left (recorded: " + StageEndText(stage.End, stage.EndTicks) + ")");
      return false;
    }
    playing_->Held.Held = playing_->Keys->Next();
  }
  playing_->Ticks += 1;  // the tick is played
  return true;
}

bool TMainForm::DemoStageEnded(DemoEnd how) {
  if (recording_ && recording_->Started) {
    DemoStage& stage = recording_->Game.Stages.back();
    stage.End = how;
    stage.EndTicks = StageTicks;
    // The score as the stage ended, before a tally adds its bonuses: the one
    // a replay of the demo reports.
    recording_->Score = Player ? Player->Score : 0;
    if (how == DemoEnd::Escape || how == DemoEnd::Quit) FinishRecording();
  }
  if (playing_ && playing_->Started && playing_->Keys) {
    const DemoStage& stage = playing_->Game.Stages[playing_->Stage];
    if (how != stage.End || StageTicks != stage.EndTicks || playing_->Keys->Remaining()) {
      StopDemo("stage " + std::to_string(StageNumber) + " ended " + StageEndText(how, StageTicks) +
               (playing_->Keys->Remaining() ? " with recorded keys left" : "") + ", recorded " +
               StageEndText(stage.End, stage.EndTicks));
      return false;
    }
    playing_->Stage += 1;
    playing_->Score = Player ? Player->Score : 0;
    playing_->Keys.reset();
  }
  return true;
}

void TMainForm::FinishRecording() {
  if (!recording_ || !recording_->Started) return;
  std::unique_ptr<Recording> done = std::move(recording_);
  const Demo& game = done->Game;
  if (game.Stages.empty()) {
    // The first stage could not be read: there is no game to keep.
    std::fprintf(stderr, "yuzumaru: no stage was played, so no demo was written to %s\n", done->Path.c_str());
    return;
  }
  std::string error;
  if (!plat::WriteFileAtomic(done->Path, FormatDemo(game), error)) {
    std::fprintf(stderr, "yuzumaru: the demo could not be written: %s\n", error.c_str());
    return;
  }
  const DemoStage& last = game.Stages.back();
  std::fprintf(stderr, "yuzumaru: demo written to %s: stages %d to %d, %s, score %d\n", done->Path.c_str(),
               int(game.First), int(last.Number), StageEndText(last.End, last.EndTicks).c_str(), int(done->Score));
}

bool TMainForm::DemoEscape() {
  if (!playing_->Started || !InputDown(plat::Platform().Keys(), BindEscape)) return false;
  StopDemo("stopped by Escape");
  return true;
}

void TMainForm::StopDemo(const std::string& why) {
  playing_->Stopped = why;
  Timer1.SetEnabled(false);
  Image1.Hide();
  StopWaves();
  StopMusic();
  ShowTitle();
}

void TMainForm::DemoBackAtTitle() {
  if (!playing_ || !playing_->Started) return;
  std::unique_ptr<Playing> done = std::move(playing_);
  SampledKeyboard = nullptr;
  const bool whole = done->Stopped.empty() && done->Stage >= done->Game.Stages.size();
  std::string why = done->Stopped;
  if (why.empty() && !whole) why = "ended before its last stage";
  DemoTicksPlayed = done->Ticks;
  DemoScorePlayed = done->Score;
  if (OnDemoDone) OnDemoDone(whole, why);
  // The demo's assists were its own: the player's come back.
  GameAssists = ChosenAssists;
  UseGameAssists();
}

void TMainForm::DrawDemoSign() {
  // On whichever layer is in front, in its top-right corner; never into the
  // frame buffer, so the play field itself stays as recorded.
  plat::Layer& front = Image2.Visible ? Image2 : Image1;
  if (front.Picture.Empty()) return;
  const plat::FontSpec font{"ＭＳ ゴシック", 20, plat::clWhite};
  const plat::Bitmap& sign = plat::RenderText(font, plat::clBlack, "DEMO");
  const int x = front.Picture.Width() - sign.Width() - 4;
  front.Picture.Draw(x, 4, sign);
  if (&front == &Image1) demoSignOnField_ = plat::Rect{x, 4, x + sign.Width(), 4 + sign.Height()};
}

void TMainForm::DrawKeysHeld() {
  // Over the field in its top-left corner, never into the frame buffer, so
  // the play field itself stays as played: the keys of the tick's sample as
  // a demo keeps them.
  if (Image1.Picture.Empty()) return;
  const plat::FontSpec font{"ＭＳ ゴシック", 20, plat::clWhite};
  const plat::Bitmap& shown = plat::RenderText(font, plat::clBlack, KeyNames(KeysOfSample(Keys)));
  Image1.Picture.Draw(4, 4, shown);
  keysOnField_ = plat::Rect{4, 4, 4 + shown.Width(), 4 + shown.Height()};
}
