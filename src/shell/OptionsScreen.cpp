// The options screen: what settings.ini holds, changed with the game's own
// keys or a pad. Up and Down choose a line, Left and Right change a value,
// the action key sets a key ("press a key for Walk"); Escape, or the action
// key on the last line, leaves, puts the settings in use and writes them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Bindings.h"
#include "platform/Sound.h"
#include "platform/Text.h"
#include "shell/KeyRules.h"
#include "shell/MainUnit.h"
#include "shell/Overlays.h"
#include "shell/SettingsEdit.h"

namespace {

enum class RowKind { Volume, Scale, YesNo, Speed, Binding, Back };

struct ScreenRow {
  const char* Label;
  RowKind Kind;
  int Which;  // the volume (0 music, 1 effects), the yes/no entry, or the BoundInput
};

// A '*' marks what takes effect at the next start.
const ScreenRow Rows[] = {
    {"Music volume", RowKind::Volume, 0},         {"Effects volume", RowKind::Volume, 1},
    {"Window scale *", RowKind::Scale, 0},        {"Fullscreen *", RowKind::YesNo, 0},
    {"Classic picture", RowKind::YesNo, 1},       {"Keep high score *", RowKind::YesNo, 2},
    {"Walk", RowKind::Binding, BindUp},           {"Turn left", RowKind::Binding, BindLeft},
    {"Turn right", RowKind::Binding, BindRight},  {"Charge and dash", RowKind::Binding, BindAction},
    {"Menu down", RowKind::Binding, BindDown},    {"Back to the title", RowKind::Binding, BindEscape},
    {"Backdrop", RowKind::Binding, BindBackdrop}, {"Sound off and on", RowKind::Binding, BindMute},
    {"Shift", RowKind::Binding, BindShift},       {"Game speed (assist)", RowKind::Speed, 0},
    {"No flashing (assist)", RowKind::YesNo, 3},  {"Save and back", RowKind::Back, 0},
};
constexpr int RowCount = int(sizeof Rows / sizeof Rows[0]);

constexpr int RowsTop = 36;
constexpr int RowHeight = 20;
constexpr int ValueLeft = 236;
const plat::Colour Ground = plat::RGBColour(16, 24, 48);
const plat::Colour Chosen = plat::RGBColour(150, 40, 50);
const plat::Colour Grey = plat::RGBColour(170, 180, 200);

bool& YesNoOf(Settings& s, int which) {
  switch (which) {
    case 0: return s.Fullscreen;
    case 1: return s.Classic;
    case 2: return s.KeepHighScore;
    default: return s.NoFlash;
  }
}

std::string ValueText(const Settings& s, const ScreenRow& row) {
  switch (row.Kind) {
    case RowKind::Volume: return std::to_string(row.Which == 0 ? s.MusicVolume : s.EffectsVolume);
    case RowKind::Scale: {
      // Only the scales that fit the display are offered; one from the
      // file that does not is named as such.
      const int largest = plat::Platform().Main().LargestScale;
      if (s.Scale <= 0) return "auto (" + std::to_string(largest) + "x here)";
      if (s.Scale > largest) return std::to_string(s.Scale) + "x: too big, " + std::to_string(largest) + "x fits";
      return std::to_string(s.Scale) + "x";
    }
    case RowKind::YesNo: return YesNoOf(const_cast<Settings&>(s), row.Which) ? "yes" : "no";
    case RowKind::Speed: return std::to_string(PlayedSpeed(s.GameSpeed)) + " %";
    case RowKind::Binding: return BindingSpokenText(s.Bindings.Of[row.Which]);
    case RowKind::Back: return "";
  }
  return "";
}

// Left (-1) or Right (+1) on a line.
void Change(Settings& s, const ScreenRow& row, int by) {
  switch (row.Kind) {
    case RowKind::Volume: {
      int& v = row.Which == 0 ? s.MusicVolume : s.EffectsVolume;
      v = std::clamp(v + 10 * by, 0, 100);
      break;
    }
    case RowKind::Scale: s.Scale = OfferedScale(s.Scale, by, plat::Platform().Main().LargestScale); break;
    case RowKind::YesNo: YesNoOf(s, row.Which) = !YesNoOf(s, row.Which); break;
    case RowKind::Speed:
      s.GameSpeed = std::clamp(PlayedSpeed(s.GameSpeed) + SpeedStep * by, SlowestSpeed, FullSpeed);
      break;
    default: break;
  }
}

// The controls a binding may take: every named key but those the window
// keeps for itself (Escape cancels here; F1, F11, F12, P and Alt belong to
// the title and the window), every pad button and stick direction.
const std::vector<plat::Control>& Candidates() {
  static const std::vector<plat::Control> all = [] {
    std::vector<plat::Control> c;
    for (int vk = 1; vk <= 0x1FF; ++vk) {
      if (plat::KeyName(vk).empty()) continue;
      if (vk == plat::VK_ESCAPE || vk == plat::VK_F1 || vk == plat::VK_F1 + 10 || vk == plat::VK_F1 + 11 || vk == 'P' ||
          vk == 0x13 || vk == plat::VK_MENU || vk == plat::VK_LMENU || vk == plat::VK_RMENU)
        continue;
      c.push_back(plat::Control::Label(vk));
    }
    for (int b = 0; b < plat::PadButtonCount; ++b) c.push_back(plat::Control::Button(plat::PadButton(b)));
    for (int a = 0; a < plat::PadAxisCount; ++a) {
      if (a != plat::PadLeftTrigger && a != plat::PadRightTrigger)
        c.push_back(plat::Control::Axis(plat::PadAxis(a), -1));
      c.push_back(plat::Control::Axis(plat::PadAxis(a), +1));
    }
    return c;
  }();
  return all;
}

}  // namespace

int OfferedScale(int scale, int by, int largest) { return std::clamp(scale + by, 0, std::max(1, largest)); }

std::string BindingSpokenText(const std::vector<plat::Control>& controls) {
  if (controls.empty()) return "none";
  std::string text;
  for (const plat::Control& c : controls) text += (text.empty() ? "" : ", ") + plat::SpokenControlName(c);
  return text;
}

std::vector<OptionsValueLine> OptionsValueLines(const std::string& value) {
  if (value.empty()) return {};
  // The row's own size where it fits, else smaller, else in two lines of
  // the smallest, broken after a comma: the whole list, never cut.
  auto width = [](const std::string& text, int height) {
    return plat::RenderText(plat::FontSpec{"ＭＳ ゴシック", height, plat::clWhite}, plat::clBlack, text).Width();
  };
  for (int height : {20, 16, 13})
    if (width(value, height) <= OptionsValueWidth) return {{value, height, (20 - height) / 2}};
  const int small = 10;
  size_t cut = value.size() / 2;
  size_t best = std::string::npos;
  for (size_t i = value.find(", "); i != std::string::npos; i = value.find(", ", i + 1))
    if (best == std::string::npos || (i > cut ? i - cut : cut - i) < (best > cut ? best - cut : cut - best)) best = i;
  if (best == std::string::npos) return {{value, small, 0}};
  return {{value.substr(0, best + 1), small, 0}, {value.substr(best + 2), small, 11}};
}

bool TMainForm::OptionsKeyDown() const {
  plat::Keyboard& keys = plat::Platform().Keys();
  return !playing_ && (keys.IsDown(plat::Control::Label('O')) || keys.IsDown(plat::Control::Button(plat::PadY)));
}

void TMainForm::ShowOptions() {
  options_ = std::make_unique<OptionsState>();
  options_->Edit = PlayerSettings;
  Mode = ModeOptions;
  DrawOptions();
  Image2.Show();
}

void TMainForm::DrawOptions() {
  if (!options_) return;
  TBitmap& canvas = Image2.Picture;
  canvas.SetSize(512, 432, Ground);
  canvas.FillRect(plat::Rect{0, 30, 512, 31}, plat::clSilver);
  canvas.BrushColor = Ground;
  canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 24, plat::clYellow};
  canvas.TextOut(24, 3, "OPTIONS");
  for (int i = 0; i < RowCount; ++i) {
    const int y = RowsTop + i * RowHeight;
    const bool chosen = i == options_->Row;
    const plat::Colour ground = chosen ? Chosen : Ground;
    if (chosen) canvas.FillRect(plat::Rect{16, y - 1, 496, y + RowHeight - 1}, Chosen);
    canvas.BrushColor = ground;
    canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 20, plat::clWhite};
    canvas.TextOut(24, y, Rows[i].Label);
    std::string value = ValueText(options_->Edit, Rows[i]);
    if (chosen && options_->Capturing) value = "press a key";
    const plat::Colour colour = chosen ? plat::clYellow : Grey;
    for (const OptionsValueLine& line : OptionsValueLines(value)) {
      canvas.Font = plat::FontSpec{"ＭＳ ゴシック", line.Height, colour};
      canvas.TextOut(ValueLeft, y + line.Top, line.Text);
    }
  }
  canvas.BrushColor = Ground;
  canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 16, Grey};
  if (options_->Capturing) {
    canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 16, plat::clYellow};
    canvas.TextOut(24, 398, std::string("Press a key for ") + Rows[options_->Row].Label + ";");
    canvas.TextOut(24, 414, "Escape keeps what it was.");
  } else if (!options_->SaveError.empty()) {
    // The reason's end says most (the path before it can be long).
    std::string why = options_->SaveError;
    constexpr size_t Fits = 50;
    if (why.size() > Fits) {
      size_t from = why.size() - (Fits - 2);
      while (from < why.size() && (static_cast<unsigned char>(why[from]) & 0xC0) == 0x80) ++from;
      why = ".." + why.substr(from);
    }
    canvas.FillRect(plat::Rect{0, 396, 512, 432}, Chosen);
    canvas.BrushColor = Chosen;
    canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 16, plat::clYellow};
    canvas.TextOut(8, 398, "Not saved: " + why);
    canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 16, plat::clWhite};
    canvas.TextOut(
        8, 414,
        BoundKeyWord(BindEscape) + ": back, in use but not saved   " + BoundKeyWord(BindAction) + " on Save: again");
  } else {
    if (Rows[options_->Row].Kind == RowKind::Scale)
      canvas.TextOut(24, 398,
                     "Scales up to " + std::to_string(plat::Platform().Main().LargestScale) +
                         "x fit this display; auto takes the largest");
    else
      canvas.TextOut(24, 398, "Up, Down: choose   Left, Right: change   " + BoundKeyWord(BindAction) + ": set a key");
    canvas.TextOut(24, 414, BoundKeyWord(BindEscape) + ": save and back   *: from the next start");
  }
}

void TMainForm::OptionsStep() {
  if (!options_) return;
  if (options_->Capturing) {
    OptionsCaptureStep();
    return;
  }
  SampleMenuKeys(Keys);
  OptionsState& o = *options_;
  // The key that opened the screen, or that was just bound, does nothing
  // here until it is let go.
  if (!o.Ready) {
    o.Ready = Keys.Current == InNone;
    return;
  }
  const ScreenRow& row = Rows[o.Row];
  // Leaving and choosing act on the release, so the key does not carry on
  // into the title or the capture.
  // Once a save has failed and been told, Escape leaves without trying
  // again (the settings are in use all the same); the last line tries again.
  if (Keys.Previous == InEscape && Keys.Current != InEscape) {
    LeaveOptions(o.SaveError.empty());
    return;
  }
  if (Keys.Previous == InAction && Keys.Current != InAction) {
    PlayWave(Effect::Decide);
    switch (row.Kind) {
      case RowKind::Back: LeaveOptions(true); return;
      case RowKind::Binding:
        o.Capturing = true;
        o.CaptureReady = false;
        break;
      case RowKind::YesNo: Change(o.Edit, row, 1); break;
      default: break;
    }
    DrawOptions();
    return;
  }
  switch (Keys.NewPress()) {
    case InUp: o.Row = (o.Row + RowCount - 1) % RowCount; break;
    case InDown: o.Row = (o.Row + 1) % RowCount; break;
    case InLeft: Change(o.Edit, row, -1); break;
    case InRight: Change(o.Edit, row, +1); break;
    default: return;
  }
  PlayWave(Effect::Select);
  DrawOptions();
}

void TMainForm::OptionsCaptureStep() {
  OptionsState& o = *options_;
  plat::Keyboard& keys = plat::Platform().Keys();
  const std::vector<plat::Control>& candidates = Candidates();
  bool escape = keys.IsDown(plat::Control::Label(plat::VK_ESCAPE));
  if (!o.CaptureReady) {
    // Only a control pressed after everything was let go counts: not the
    // action key that asked for the capture.
    bool any = escape;
    for (const plat::Control& c : candidates) any = any || keys.IsDown(c);
    o.CaptureReady = !any;
    return;
  }
  const plat::Control* got = nullptr;
  if (!escape)
    for (const plat::Control& c : candidates)
      if (keys.IsDown(c)) {
        got = &c;
        break;
      }
  if (!escape && !got) return;
  if (got) BindControlTo(o.Edit.Bindings, BoundInput(Rows[o.Row].Which), *got);
  o.Capturing = false;
  o.Ready = false;  // the key just pressed is let go before the menu reads keys again
  keys.ForgetPresses();
  Keys.Clear();
  DrawOptions();
}

void TMainForm::LeaveOptions(bool save) {
  std::string error;
  if (save && !SaveSettings(SettingsFile, PlayerSettings, options_->Edit, error)) {
    // Said where the player looks, and for a terminal too; the screen stays
    // so that it is read.
    std::fprintf(stderr, "yuzumaru: the settings could not be saved: %s\n", error.c_str());
    options_->SaveError = error;
    Keys.Clear();
    DrawOptions();
    return;
  }
  if (!options_->SaveError.empty())
    std::fprintf(stderr, "yuzumaru: the settings are in use but not saved: %s\n", options_->SaveError.c_str());
  // A --classic on the command line stands unless the entry was changed here;
  // so do the assists.
  if (options_->Edit.Classic != PlayerSettings.Classic) ClassicPicture = options_->Edit.Classic;
  Assists chosen = ChosenAssists;
  if (options_->Edit.GameSpeed != PlayerSettings.GameSpeed) chosen.Speed = PlayedSpeed(options_->Edit.GameSpeed);
  if (options_->Edit.NoFlash != PlayerSettings.NoFlash) chosen.NoFlash = options_->Edit.NoFlash;
  SetAssists(chosen);
  PlayerSettings = options_->Edit;
  options_.reset();
  Bindings = PlayerSettings.Bindings;
  plat::Platform().Sound().SetVolumes(PlayerSettings.MusicVolume, PlayerSettings.EffectsVolume);
  Keys.Clear();
  DrawTitle();
}
