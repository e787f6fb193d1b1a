// The page's hooks on a desktop (Linux, Windows): the game's own windows
// and loop, so they do nothing or the plain thing.
#include "platform/Page.h"
#include "platform/Platform.h"

namespace plat {

bool ThreadsAvailable() { return true; }

namespace page {

bool InPage() { return false; }
bool TouchScreen() { return false; }
void UserFolderWritten() {}
void OfferDownload(const std::string&) {}
void ToggleFullscreen() {}

void RunLoop(LoopStep step, void* self) {
  while (step(self, true)) {
  }
}

void NextStepIn(int) {}
void ListenForHidden(HiddenListener, void*) {}
void AnswerStageLinks(PageQuestion, PageQuestion) {}

}  // namespace page
}  // namespace plat
