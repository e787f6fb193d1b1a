#include "shell/PlayTick.h"

#include "characters/OfficeLady.h"
#include "graphics/MzStatusBar.h"
#include "shell/KeyState.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"

namespace {

// The whole window: the play field and the strip below it.
plat::Rect ScreenRectOf(const TBitmap& frame) { return plat::Rect{0, 0, frame.Width(), frame.Height()}; }

}  // namespace

PlayTickEvent PlayWorldTick(PlayBuffers& buffers) {
  StageTicks += 1;
  TBitmap& frame = *buffers.Frame;
  const plat::Rect screen = ScreenRectOf(frame);
  if (!Player) return PlayTickEvent::None;  // no stage read: nothing to run

  if (Player->Life > 0) {
    frame.CopyRect(screen, *buffers.Background, screen);
    ItemMap->Tick(frame);
    Keys.Sample();
    ActorList->Tick(frame);
    if (buffers.StatusBar) buffers.StatusBar->Paint(frame, *Player, StageTicks * 50);
    if (Player->Life <= 0) return PlayTickEvent::LastHeartLost;
    if (Keys.Current == InEscape && Keys.Shift == 1) return PlayTickEvent::ShiftEscape;
    return PlayTickEvent::None;
  }

  // Dying: the player alone in a spotlight on black; the keys are not sampled.
  frame.FillRect(screen, plat::clBlack);
  if (buffers.Spot)
    frame.CopyRect(plat::Rect{Player->PixelX - 16, Player->PixelY, Player->PixelX + 48, Player->PixelY + 64},
                   *buffers.Spot, plat::Rect{0, 0, 64, 64});
  Player->Updated = false;
  Player->Update(frame);
  return PlayTickEvent::Dying;
}

void DrawStageBackground(TBitmap& background) {
  for (int row = 0; row < GridSize; ++row)
    for (int column = 0; column < GridSize; ++column)
      if (RootObject* cell = StageMap->At(column, row)) cell->Draw(background);
  background.FillRect(plat::Rect{0, 388, 512, 432}, StripColour);
}

void ComposeFirstFrame(PlayBuffers& buffers) {
  TBitmap& frame = *buffers.Frame;
  const plat::Rect screen = ScreenRectOf(frame);
  frame.CopyRect(screen, *buffers.Background, screen);
  ActorList->DrawAll(frame);
  ItemMap->Tick(frame);
  if (buffers.StatusBar && Player) buffers.StatusBar->Paint(frame, *Player, 0);
}
