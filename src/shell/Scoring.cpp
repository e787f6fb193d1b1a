// The stage-clear tally and the final scoring: one line a second, each with
// its sound, on the picture in Image2.
#include <cstdio>
#include <string>

#include "characters/OfficeLady.h"
#include "graphics/KLoadBitmap.h"
#include "graphics/MzImageList.h"
#include "platform/Sound.h"
#include "shell/DemoVerify.h"
#include "shell/HighScoreFile.h"
#include "shell/MainUnit.h"

namespace {

template <typename T>
std::string Format(const char* format, T value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void SetScoringFont(TBitmap& canvas, plat::Colour colour) {
  canvas.BrushColor = plat::clBlack;
  canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 32, colour};
}

// A game with an assist says so under what the scoring screen shows.
void DrawAssistLine(TBitmap& canvas, const Assists& assists, int top) {
  if (!assists.Any()) return;
  canvas.BrushColor = plat::clBlack;
  canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 20, plat::clSilver};
  canvas.TextOut(130, top, AssistLine(assists));
}

}  // namespace

bool TMainForm::ClearTallyStep() {
  std::string line;
  switch (TallyStep) {
    case 0: {
      TBitmap picture;
      LoadPicture(".\\bmp\\StageClear.bmp", picture);
      Image2.Picture.SetSize(512, 432, plat::clBlack);
      Image2.Picture.Draw(0, 0, picture);
      DrawAssistLine(Image2.Picture, GameAssists, 408);
      Image2.Show();
      Image1.Hide();
      Timer2.SetInterval(1000);
      CarriedScore = Player->Score;
      RunTicks += StageTicks;
      break;
    }
    case 1:
      PlayWave(Effect::ScoreUp);
      line = Format("Time       %.1f", StageTicks * 0.05);
      // The run so far, as the run timer counts it (the classic tally has no such line).
      if (!ClassicPicture) {
        SetScoringFont(Image2.Picture, plat::clWhite);
        Image2.Picture.TextOut(130, 324, "Run        " + RunTime(RunTicks));
      }
      break;
    case 2: {
      const int32_t bonus = TimeBonus(StageTicks);
      Player->Score += bonus;
      CarriedScore = Player->Score;
      PlayWave(Effect::ScoreUp);
      line = Format("Time Bonus %.5d", bonus);
      break;
    }
    case 3: {
      const int32_t bonus = LifeBonus(Player->Life);
      Player->Score += bonus;
      CarriedScore = Player->Score;
      PlayWave(Effect::ScoreUp);
      line = Format("Life Bonus %.5d", bonus);
      break;
    }
    case 4:
    case 5:
      TallyStep += 1;  // two quiet seconds
      return false;
    default: TallyStep = 0; return true;
  }
  TBitmap& canvas = Image2.Picture;
  SetScoringFont(canvas, plat::clWhite);
  canvas.TextOut(130, 132 + 48 * TallyStep, line);
  // Over the previous score line, so it shows the score after each bonus.
  canvas.TextOut(130, 372, Format("Score      %.5d", CarriedScore));
  TallyStep += 1;
  return false;
}

void TMainForm::KeepHighScore() {
  if (KeptHighScorePath.empty() || !WholeGame) return;
  std::string error;
  const std::string path = GameAssists.Any() ? AssistedHighScorePath(KeptHighScorePath) : KeptHighScorePath;
  if (!SaveHighScore(path, HighScoreOf(GameAssists), error))
    std::fprintf(stderr, "yuzumaru: the new high score is not kept: %s\n", error.c_str());
}

bool TMainForm::FinalScoreStep() {
  TBitmap& canvas = Image2.Picture;
  SetScoringFont(canvas, plat::clWhite);
  switch (FinalStep) {
    case 0:
      Timer2.SetInterval(1000);
      PlayWave(Effect::ScoreUp);
      break;
    case 1:
      canvas.TextOut(130, 296, Format("Score       %.5d", CarriedScore));
      PlayWave(Effect::ScoreUp);
      break;
    case 2:
      // An assisted game is held to the assisted games' record, and only
      // sets that one.
      if (HighScoreOf(GameAssists) < CarriedScore) {
        PlayWave(Effect::ScoreUp);
        HighScoreOf(GameAssists) = CarriedScore;
        KeepHighScore();
      }
      break;
    case 3:
    case 4:
    case 5: break;
    default: FinalStep = 0; return true;
  }
  const int32_t best = HighScoreOf(GameAssists);
  SetScoringFont(canvas, best == CarriedScore ? plat::clYellow : plat::clWhite);
  canvas.TextOut(130, 248, Format("Hi Score    %.5d", best));
  DrawAssistLine(canvas, GameAssists, 360);
  // The kept record is for whole games: say why this one is not kept.
  if (!KeptHighScorePath.empty() && !WholeGame) {
    canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 20, plat::clSilver};
    canvas.TextOut(130, 336, "Practice: the record is not kept");
  }
  FinalStep += 1;
  return false;
}
