/*
 * Draws the control prompts that follow the player's last input. The three queries read the key
 * state's record of whether a pad was pressed last and which family it was, and every drawing
 * helper renders a line of plat::PadPrompt parts in that family's marks. PadPromptOf turns an
 * action's binding into the one control a prompt shows, and the title, how-to, options and editor
 * lines are built from it. The relabel functions paint over fixed rectangles of a picture that is
 * already drawn, so they run after it is drawn.
 */
#include "shell/Prompts.h"

#include "platform/Page.h"
#include "platform/Platform.h"
#include "shell/Bindings.h"
#include "shell/Overlays.h"

using plat::Control;

bool PromptsOnPad() { return plat::Platform().Keys().LastOnPad(); }
plat::PadFamily PromptFamily() { return plat::Platform().Keys().LastPadFamily(); }
unsigned PromptInputs() { return plat::Platform().Keys().InputChanges(); }

// Empty when the action has no pad control, so callers can test for emptiness; otherwise exactly
// one control.
std::vector<Control> PadPromptOf(int action) {
  Control c;
  if (!ActionPadControl(action, c)) return {};
  return {c};
}

void DrawPadPrompts(TBitmap& b, int x, int y, const std::vector<plat::PadPrompt>& parts, int height, plat::Colour ink,
                    plat::Colour ground) {
  b.Draw(x, y, plat::PadPromptLine(parts, PromptFamily(), plat::FontSpec{"ＭＳ ゴシック", height, ink}, ground));
}

void PadPromptsOver(TBitmap& b, const plat::Rect& band, const std::vector<plat::PadPrompt>& parts, int height,
                    plat::Colour ink, plat::Colour ground) {
  // The band is filled first so the line beneath is covered wherever the new one is narrower.
  b.FillRect(band, ground);
  const plat::Bitmap line =
      plat::PadPromptLine(parts, PromptFamily(), plat::FontSpec{"ＭＳ ゴシック", height, ink}, ground);
  b.Draw((band.Left + band.Right - line.Width()) / 2, (band.Top + band.Bottom - line.Height()) / 2, line);
}

void PadRelabelTitle(TBitmap& title) {
  // A touch screen keeps the picture as drawn, even after a pad's press.
  if (!PromptsOnPad() || plat::page::TouchScreen()) return;
  // The title's own screens that a pad opens, in the table's order.
  std::vector<plat::PadPrompt> keys;
  for (const ActionRow& row : ActionRows()) {
    // A row with no Hint gets a line only when it is the editor's, worded EDITOR; a row with no
    // words, no pad control, or not offered, is left out.
    const char* words = row.Hint ? row.Hint : row.Id == ActEditor ? "EDITOR" : nullptr;
    std::vector<Control> pad = PadPromptOf(row.Id);
    if (words && !pad.empty() && ActionOffered(row)) keys.push_back({pad, words});
  }
  // Over the picture's line of the editor's key as well: the pad's line
  // names the editor itself.
  PadPromptsOver(title, plat::Rect{6, 8, 506, 38}, keys, 16, plat::clWhite, plat::clBlack);
  // Two parts: the word with no control, then the confirming button with no word.
  PadPromptsOver(title, plat::Rect{150, TitlePushTop, 362, TitlePushBottom},
                 {{{}, "PUSH"}, {{MenuConfirmButton()}, ""}}, 20, plat::clWhite, plat::clBlack);
}

std::vector<plat::PadPrompt> OptionsPadFoot(int line) {
  using namespace plat;
  if (line == 0)
    return {{{Control::Button(PadDpadUp), Control::Button(PadDpadDown)}, "choose"},
            {{Control::Button(PadDpadLeft), Control::Button(PadDpadRight)}, "change"},
            {{MenuConfirmButton()}, "set a button"}};
  return {{{MenuBackButton()}, "save and back"}, {{}, "*: from the next start"}};
}

std::vector<plat::PadPrompt> EditorPadStrip(int line) {
  using namespace plat;
  if (line == 0)
    return {{{Control::Button(PadY)}, "palette"},
            {{MenuConfirmButton()}, "place"},
            {{MenuBackButton()}, "clear"},
            {{Control::Button(PadX)}, "turn"},
            {{Control::Button(PadLeftShoulder), Control::Button(PadRightShoulder)}, "chip"}};
  // The triggers show as axes pushed in their positive direction.
  return {{{Control::Axis(PadLeftTrigger, 1)}, "undo"}, {{Control::Axis(PadRightTrigger, 1)}, "redo"},
          {{Control::Button(PadRightStick)}, "save"},   {{Control::Button(PadStart)}, "test-play"},
          {{Control::Button(PadLeftStick)}, "keys"},    {{Control::Button(PadBack)}, "leave"}};
}

void PadRelabelHowTo(TBitmap& page) {
  if (!PromptsOnPad()) return;
  // The page's lines of keys where the picture has them (RelabelHowTo), on
  // its panel, each with the pad's control of its action; a line whose
  // action has none on the pad stays as drawn.
  auto line = [&page](int y, const std::vector<plat::PadPrompt>& parts) {
    // A part with no control means its action is not on the pad, so the whole line keeps the
    // picture's wording.
    for (const plat::PadPrompt& p : parts)
      if (p.Controls.empty()) return;
    const plat::Colour panel = plat::RGBColour(0x1e, 0x36, 0x60);
    // The band is 364 x 16 from x 140; filling it with the panel colour hides the key text drawn
    // there.
    page.FillRect(plat::Rect{140, y, 504, y + 16}, panel);
    DrawPadPrompts(page, 140, y, parts, 16, plat::clWhite, panel);
  };
  // Turning goes either way, so the line shows the left controls and then the right ones.
  std::vector<Control> turn = PadPromptOf(BindLeft);
  for (const Control& c : PadPromptOf(BindRight)) turn.push_back(c);
  line(33, {{turn, "TURN ROUND"}});
  line(51, {{PadPromptOf(BindUp), "WALK A STEP"}});
  line(82, {{PadPromptOf(BindAction), "BACK TO A WALL, HOLD"}});
  // 26 + 6 * 49 + 3 = 323, the top of the page's line for going back to the title.
  line(26 + 6 * 49 + 3, {{PadPromptOf(BindEscape), "TITLE"}});
}
