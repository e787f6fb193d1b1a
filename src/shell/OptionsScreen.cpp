// The options screen: what settings.ini holds, changed with the game's own
// keys or a pad. Up and Down choose a line, Left and Right change a value,
// the action key sets a key ("press a key for Walk"); Escape, or the action
// key on the last line, leaves, puts the settings in use and writes them.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Sound.h"
#include "platform/Text.h"
#include "shell/BackGroundUnit.h"
#include "shell/Bindings.h"
#include "shell/KeyRules.h"
#include "shell/Overlays.h"
#include "shell/Prompts.h"
#include "shell/Screen.h"
#include "shell/SettingsEdit.h"

namespace {

// A line of the screen: an option's row, an action's (its key), or the
// last line, "Save and back", which is neither.
struct ScreenRow {
  const OptionRow* Option = nullptr;
  const ActionRow* Action = nullptr;
};

// Every row of the options table with a label, every action a player may
// bind that is offered here, and "Save and back": a new row of either table
// is a line here by itself.
const std::vector<ScreenRow>& Rows() {
  static const std::vector<ScreenRow> rows = [] {
    std::vector<ScreenRow> r;
    for (const OptionRow& row : OptionRows)
      if (row.Label) r.push_back({&row, nullptr});
    for (const ActionRow& row : ActionRows())
      if (row.Id >= 0 && row.Id < BoundInputCount && *row.Label && ActionOffered(row)) r.push_back({nullptr, &row});
    r.push_back({});
    return r;
  }();
  return rows;
}

// A '*' marks what takes effect at the next start.
std::string LabelOf(const ScreenRow& row) {
  if (row.Option) return std::string(row.Option->Label) + (row.Option->NextStart ? " *" : "");
  if (row.Action) return row.Action->Label;
  return "Save and back";
}

constexpr int RowsTop = 40;
constexpr int RowHeight = 22;
constexpr int ValueLeft = 236;
constexpr int VisibleRows = (396 - RowsTop) / RowHeight;
const plat::Colour Ground = plat::RGBColour(16, 24, 48);
const plat::Colour Chosen = plat::RGBColour(150, 40, 50);
const plat::Colour Grey = plat::RGBColour(170, 180, 200);

int LargestScale() { return plat::Platform().Main().LargestScale; }

std::string ValueText(const Settings& s, const ScreenRow& row) {
  if (row.Action) return BindingSpokenText(s.Bindings.Of[row.Action->Id]);
  if (!row.Option) return "";
  const OptionRow& o = *row.Option;
  if (o.FitsDisplay) {
    // Only the scales that fit the display are offered; one from the
    // file that does not is named as such.
    const int largest = LargestScale(), scale = OptionValue(s, o);
    if (scale <= 0) return "auto (" + std::to_string(largest) + "x here)";
    if (scale > largest) return std::to_string(scale) + "x: too big, " + std::to_string(largest) + "x fits";
    return std::to_string(scale) + "x";
  }
  return OptionText(s, o);
}

// The controls a binding may take: every named key but Escape (which
// cancels here), the keys of the actions that are not bound anew (F1, O, E,
// P, Pause, F11, F12: the title's and the window's; the editor's own keys
// are read by the editor alone) and Alt (Alt+Enter is the window's), every
// pad button and stick direction.
const std::vector<plat::Control>& Candidates() {
  static const std::vector<plat::Control> all = [] {
    std::vector<plat::Control> kept{plat::Control::Label(plat::VK_ESCAPE)};
    for (const ActionRow& row : ActionRows())
      if ((row.Id < 0 || row.Id >= BoundInputCount) && row.Screens != OnEditor)
        for (const plat::Control& c : row.Keys)
          if (c.IsKey()) kept.push_back(c);
    std::vector<plat::Control> c;
    for (int vk = 1; vk <= 0x1FF; ++vk) {
      if (plat::KeyName(vk).empty()) continue;
      bool taken = false;
      for (const plat::Control& k : kept) taken = taken || plat::KeyAnswers(k.Code, vk);
      if (taken || vk == plat::VK_MENU || vk == plat::VK_LMENU || vk == plat::VK_RMENU) continue;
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

int OptionsScreenLine(const std::string& entry) {
  const std::vector<ScreenRow>& rows = Rows();
  for (int i = 0; i < int(rows.size()); ++i) {
    const char* name = rows[i].Option ? rows[i].Option->Entry : rows[i].Action ? rows[i].Action->Entry : "back";
    if (name && entry == name) return i;
  }
  return -1;
}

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

namespace {

class OptionsScreen final : public Screen {
 public:
  int8_t Mode() const override { return ModeOptions; }

  bool Enter(ScreenHost& game) override {
    o_.Edit = game.FileSettings();
    Draw(game);
    game.Picture().Show();
    return true;
  }

  void Draw(ScreenHost& game) {
    o_.Prompts = PromptInputs();
    const bool pad = PromptsOnPad();
    TBitmap& canvas = game.Picture().Picture;
    canvas.SetSize(512, 432, Ground);
    canvas.FillRect(plat::Rect{0, 30, 512, 31}, plat::clSilver);
    canvas.BrushColor = Ground;
    canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 24, plat::clYellow};
    canvas.TextOut(24, 3, "OPTIONS");
    const std::vector<ScreenRow>& rows = Rows();
    // The lines above the foot; with more rows than that, the lines scroll so
    // that the chosen one shows.
    const int count = int(rows.size());
    const int first = std::clamp(o_.Row - (VisibleRows - 1), 0, std::max(0, count - VisibleRows));
    for (int i = first; i < std::min(count, first + VisibleRows); ++i) {
      const int y = RowsTop + (i - first) * RowHeight;
      const bool chosen = i == o_.Row;
      const plat::Colour ground = chosen ? Chosen : Ground;
      if (chosen) canvas.FillRect(plat::Rect{16, y - 1, 496, y + RowHeight - 1}, Chosen);
      canvas.BrushColor = ground;
      canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 20, plat::clWhite};
      canvas.TextOut(24, y, LabelOf(rows[i]));
      std::string value = ValueText(o_.Edit, rows[i]);
      if (chosen && o_.Capturing) value = pad ? "press a button" : "press a key";
      const plat::Colour colour = chosen ? plat::clYellow : Grey;
      for (const OptionsValueLine& line : OptionsValueLines(value)) {
        canvas.Font = plat::FontSpec{"ＭＳ ゴシック", line.Height, colour};
        canvas.TextOut(ValueLeft, y + line.Top, line.Text);
      }
    }
    canvas.BrushColor = Ground;
    canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 16, Grey};
    if (o_.Capturing) {
      canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 16, plat::clYellow};
      canvas.TextOut(24, 398,
                     (pad ? "Press a button or a key for " : "Press a key for ") + LabelOf(rows[o_.Row]) + ";");
      canvas.TextOut(24, 414, "Escape keeps what it was.");
    } else if (!o_.SaveError.empty()) {
      // The reason's end says most (the path before it can be long).
      std::string why = o_.SaveError;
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
      if (const OptionRow* option = rows[o_.Row].Option; option && option->FitsDisplay)
        canvas.TextOut(24, 398,
                       "Scales up to " + std::to_string(plat::Platform().Main().LargestScale) +
                           "x fit this display; auto takes the largest");
      else if (pad) DrawPadPrompts(canvas, 24, 398, OptionsPadFoot(0), 16, Grey, Ground);
      else
        canvas.TextOut(24, 398, "Up, Down: choose   Left, Right: change   " + BoundKeyWord(BindAction) + ": set a key");
      if (pad) DrawPadPrompts(canvas, 24, 414, OptionsPadFoot(1), 16, Grey, Ground);
      else canvas.TextOut(24, 414, BoundKeyWord(BindEscape) + ": save and back   *: from the next start");
    }
  }

  void Step(ScreenHost& game, KeyState& Keys) override {
    // The foot names what was pressed last.
    if (o_.Prompts != PromptInputs()) Draw(game);
    if (o_.Capturing) {
      CaptureStep(game, Keys);
      return;
    }
    SampleMenuKeys(Keys);
    State& o = o_;
    // The key that opened the screen, or that was just bound, does nothing
    // here until it is let go.
    if (!o.Ready) {
      o.Ready = Keys.Current == InNone;
      return;
    }
    const std::vector<ScreenRow>& rows = Rows();
    const int count = int(rows.size());
    const ScreenRow& row = rows[o.Row];
    // Leaving and choosing act on the release, so the key does not carry on
    // into the title or the capture.
    // Once a save has failed and been told, Escape leaves without trying
    // again (the settings are in use all the same); the last line tries again.
    if (Keys.Previous == InEscape && Keys.Current != InEscape) {
      LeaveOptions(game, Keys, o.SaveError.empty());
      return;
    }
    if (Keys.Previous == InAction && Keys.Current != InAction) {
      PlayWave(Effect::Decide);
      if (!row.Option && !row.Action) {
        LeaveOptions(game, Keys, true);
        return;
      }
      if (row.Action) {
        o.Capturing = true;
        o.CaptureReady = false;
      } else if (row.Option->Type == OptionType::YesNo) {
        StepOption(o.Edit, *row.Option, 1, LargestScale());
      }
      Draw(game);
      return;
    }
    switch (Keys.NewPress()) {
      case InUp: o.Row = (o.Row + count - 1) % count; break;
      case InDown: o.Row = (o.Row + 1) % count; break;
      case InLeft:
      case InRight:
        if (row.Option) StepOption(o.Edit, *row.Option, Keys.NewPress() == InLeft ? -1 : +1, LargestScale());
        break;
      default: return;
    }
    PlayWave(Effect::Select);
    Draw(game);
  }

  void CaptureStep(ScreenHost& game, KeyState& Keys) {
    State& o = o_;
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
    if (got) BindControlTo(o.Edit.Bindings, BoundInput(Rows()[o.Row].Action->Id), *got);
    o.Capturing = false;
    o.Ready = false;  // the key just pressed is let go before the menu reads keys again
    keys.ForgetPresses();
    Keys.Clear();
    Draw(game);
  }

  // Puts the edit in use and goes back to the title; with `save`, first
  // writes what changed, and stays with the reason shown when that fails.
  void LeaveOptions(ScreenHost& game, KeyState& Keys, bool save) {
    std::string error;
    if (save && !SaveSettings(game.SettingsFileName(), game.FileSettings(), o_.Edit, error)) {
      // Said where the player looks, and for a terminal too; the screen stays
      // so that it is read.
      std::fprintf(stderr, "yuzumaru: the settings could not be saved: %s\n", error.c_str());
      o_.SaveError = error;
      Keys.Clear();
      Draw(game);
      return;
    }
    if (!o_.SaveError.empty())
      std::fprintf(stderr, "yuzumaru: the settings are in use but not saved: %s\n", o_.SaveError.c_str());
    // What the command line chose (--classic) stands unless its entry was
    // changed here.
    for (const OptionRow& row : OptionRows)
      if (row.Use && OptionText(o_.Edit, row) != OptionText(game.FileSettings(), row)) row.Use(o_.Edit);
    Settings& file = game.FileSettings();
    file = o_.Edit;
    Bindings = file.Bindings;
    // The window's keys, the pause box and the backdrop's hint name the keys
    // bound now.
    plat::Platform().SetWindowKeys(WindowKeysNow());
    RedrawBackdropHint();
    plat::Platform().Sound().SetVolumes(file.MusicVolume, file.EffectsVolume);
    Keys.Clear();
    game.BackToTitle();
  }

 private:
  // It edits a copy of the file's settings; leaving puts the copy in use
  // and writes it to the settings file.
  struct State {
    Settings Edit;
    int Row = 0;
    bool Ready = false;         // the keys held when it opened (or since a capture) are let go
    bool Capturing = false;     // waiting for a control for the binding of Row
    bool CaptureReady = false;  // every control was up since the capture began
    std::string SaveError;      // why the last save failed ("": none failed)
    unsigned Prompts = 0;       // what the foot's prompts named (PromptInputs)
  } o_;
};

}  // namespace

std::unique_ptr<Screen> MakeOptionsScreen() { return std::make_unique<OptionsScreen>(); }
