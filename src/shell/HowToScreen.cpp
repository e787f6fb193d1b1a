// The how-to-play page: F1 on the title, or once by itself after the title
// has stood idle. A key pressed and let go goes back to the title; shown by
// itself, it also goes back after a while.
#include <memory>

#include "graphics/KLoadBitmap.h"
#include "shell/Bindings.h"
#include "shell/KeyRules.h"
#include "shell/Overlays.h"
#include "shell/Prompts.h"
#include "shell/Screen.h"

namespace {

class HowToScreen final : public Screen {
 public:
  explicit HowToScreen(bool byItself) : byItself_(byItself) {}
  int8_t Mode() const override { return ModeHowTo; }

  bool Enter(ScreenHost& game) override {
    prompts_ = PromptInputs();
    try {
      game.ShowPicture(".\\bmp\\HowTo.bmp");
      RelabelHowTo(game.Picture().Picture);
      PadRelabelHowTo(game.Picture().Picture);
    } catch (const LoadError&) {
      // A help screen that is not there is no reason to stop.
      return false;
    }
    game.Picture().Show();
    return true;
  }

  void Step(ScreenHost& game, KeyState& keys) override {
    const bool held = SampleKeys(keys) != InNone || ActionDown(plat::Platform().Keys(), ActHelp);
    ticks_ += 1;
    // Its lines name what was pressed last.
    if (prompts_ != PromptInputs() && !Enter(game)) {
      game.BackToTitle();
      return;
    }
    bool back = false;
    // Back on the release, so the key is not read again by the title: a Z
    // let go here must not start a game.
    if (!ready_) ready_ = !held;
    else if (held) pressed_ = true;
    else back = pressed_;
    if (byItself_ && ticks_ >= HowToShownTicks) back = true;
    if (back) game.BackToTitle();
  }

 private:
  const bool byItself_;
  int32_t ticks_ = 0;
  bool ready_ = false;    // the keys held when it opened have been let go
  bool pressed_ = false;  // a key went down on it since
  unsigned prompts_ = 0;  // what its lines named (PromptInputs)
};

}  // namespace

std::unique_ptr<Screen> MakeHowToScreen(bool byItself) { return std::make_unique<HowToScreen>(byItself); }
