#include "shell/Application.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "enemies/EnemyMakers.h"
#include "platform/Text.h"
#include "shell/BackGroundUnit.h"
#include "shell/Bindings.h"
#include "shell/MainUnit.h"
#include "stage/World.h"

int RunApplication(const std::function<void(TMainForm&)>& started) {
  RegisterEnemyMakers();
  WorldSetup();
  plat::Backend& backend = plat::Platform();
  int result = 0;
  {
    auto form = std::make_unique<TMainForm>();
    MainForm = form.get();
    std::unique_ptr<TBackGroundForm> backdrop;
    try {
      std::string error;
      if (!plat::FontsReady(error)) throw std::runtime_error(error);
      // The window's own keys are the table of actions' too.
      backend.SetWindowKeys(WindowKeysNow());
      form->FormCreate();
      backdrop = std::make_unique<TBackGroundForm>(backend.Backdrop());
      BackGroundForm = backdrop.get();
      if (started) started(*form);
      backend.RunMessageLoop();
    } catch (const std::exception& e) {
      // Start-up (or a picture the flow loads later) failed: say why and end,
      // on standard error too, for whoever started the game from a terminal.
      std::fprintf(stderr, "yuzumaru: %s\n", e.what());
      // The game ends here: a recording is kept before the box waits.
      form->KeepRecording();
      backend.MessageBox(e.what(), "Yuzumaru");
      result = 1;
    }
    // Releases what FormCreate made when the window did not close normally.
    if (!backend.Main().Closed()) form->FormClose();
    BackGroundForm = nullptr;
    backdrop.reset();
    form.reset();
  }
  WorldTeardown();
  return result;
}
