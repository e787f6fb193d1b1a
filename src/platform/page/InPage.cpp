// The page's hooks in the browser build: what the game asks of the page
// goes to page.js through `Module` (each call looks first whether page.js
// gave the function, so the game also runs under a bare Emscripten page),
// and what the page tells the game comes in through the exported yz_page_*
// functions.
#include <emscripten.h>

#include <string>

#include "platform/Page.h"
#include "platform/Platform.h"
#include "platform/WindowFit.h"

namespace plat {

// The page runs the game on its one thread.
bool ThreadsAvailable() { return false; }

namespace page {
namespace {

HiddenListener hiddenListener = nullptr;
void* hiddenSelf = nullptr;
PageQuestion shareQuestion = nullptr, keepQuestion = nullptr;

// The answer stays until the next question: page.js reads it at once.
const char* Answer(PageQuestion question) {
  static std::string answer;
  answer = question ? question() : "!The game is not ready yet.";
  return answer.c_str();
}

struct Loop {
  LoopStep step;
  void* self;
};

}  // namespace

bool InPage() { return true; }

bool TouchScreen() {
  return EM_ASM_INT({ return Module.touchScreen ? 1 : 0; }) != 0;
}

void UserFolderWritten() {
  EM_ASM({
    if (Module.persistUserFolder) Module.persistUserFolder();
  });
}

void OfferDownload(const std::string& path) {
  EM_ASM(
      {
        if (Module.offerDownload) Module.offerDownload(UTF8ToString($0));
      },
      path.c_str());
}

void ToggleFullscreen() {
  EM_ASM({
    if (Module.toggleFullscreen) Module.toggleFullscreen();
  });
}

void RunLoop(LoopStep step, void* self) {
  static Loop loop;
  loop = Loop{step, self};
  emscripten_set_main_loop_arg(
      [](void* arg) {
        const Loop& l = *static_cast<Loop*>(arg);
        if (!l.step(l.self, false)) {
          emscripten_cancel_main_loop();
          EM_ASM({
            if (Module.onGameEnded) Module.onGameEnded();
          });
        }
      },
      &loop, 0, 1);
}

void NextStepIn(int ms) { emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, ms < 0 ? 0 : ms); }

void ListenForHidden(HiddenListener listener, void* self) {
  hiddenListener = listener;
  hiddenSelf = self;
}

void AnswerStageLinks(PageQuestion share, PageQuestion keep) {
  shareQuestion = share;
  keepQuestion = keep;
}

}  // namespace page
}  // namespace plat

extern "C" EMSCRIPTEN_KEEPALIVE const char* yz_page_share_link() {
  return plat::page::Answer(plat::page::shareQuestion);
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* yz_page_keep_shared() {
  return plat::page::Answer(plat::page::keepQuestion);
}

extern "C" EMSCRIPTEN_KEEPALIVE void yz_page_hidden(int hidden) {
  if (plat::page::hiddenListener) plat::page::hiddenListener(plat::page::hiddenSelf, hidden != 0);
}

// The page's room for the picture (CSS pixels): the scale it is shown at,
// and the whole scale its pixels are drawn at before that, by the window's
// own rule.
extern "C" EMSCRIPTEN_KEEPALIVE double yz_page_shown_scale(int width, int height) {
  return plat::FitToRoom(width, height).Shown;
}
extern "C" EMSCRIPTEN_KEEPALIVE int yz_page_whole_scale(int width, int height) {
  return plat::FitToRoom(width, height).Whole;
}
