#include "shell/PlayTick.h"

#include "characters/OfficeLady.h"
#include "graphics/MzStatusBar.h"
#include "shell/KeyRules.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"

namespace {

// The whole window: the play field and the strip below it.
plat::Rect ScreenRectOf(const TBitmap& frame) { return plat::Rect{0, 0, frame.Width(), frame.Height()}; }

bool Overlap(const plat::Rect& a, const plat::Rect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The smallest rectangle around all of them; empty for none.
plat::Rect Around(const std::vector<plat::Rect>& rects) {
  if (rects.empty()) return plat::Rect{};
  plat::Rect box = rects.front();
  for (const plat::Rect& r : rects) {
    box.Left = std::min(box.Left, r.Left);
    box.Top = std::min(box.Top, r.Top);
    box.Right = std::max(box.Right, r.Right);
    box.Bottom = std::max(box.Bottom, r.Bottom);
  }
  return box;
}

bool AnyOverlap(const std::vector<plat::Rect>& rects, const plat::Rect& box) {
  if (box.Left >= box.Right || box.Top >= box.Bottom) return false;
  for (const plat::Rect& r : rects)
    if (Overlap(r, box)) return true;
  return false;
}

void PutBack(TBitmap& frame, const TBitmap& background, const std::vector<plat::Rect>& rects) {
  for (const plat::Rect& r : rects) frame.CopyRect(r, background, r);
}

// Puts the frame back to the ground the tick draws on: the rectangles drawn
// since the last tick, or the whole frame when the ground is another one (a
// new stage, the first dying tick). Logging stays off while it does so.
void PrepareGround(TBitmap& frame, const TBitmap* background, FrameDamage& damage) {
  const FrameDamage::Ground want = background ? FrameDamage::Ground::Background : FrameDamage::Ground::Black;
  frame.DamageLog = nullptr;
  if (damage.Base != want) {
    const plat::Rect screen = ScreenRectOf(frame);
    if (background) frame.CopyRect(screen, *background, screen);
    else frame.FillRect(screen, plat::clBlack);
    damage.Invalidate();
    damage.Base = want;
  } else if (background) {
    PutBack(frame, *background, damage.Drawn);
    damage.NotShown(damage.Drawn);
    // Whatever was drawn over the strip went back to the bare ground: the
    // strip is painted again.
    if (damage.StripShown && AnyOverlap(damage.Drawn, Around(damage.Strip))) {
      PutBack(frame, *background, damage.Strip);
      damage.NotShown(damage.Strip);
      damage.StripShown = false;
    }
  } else {
    for (const plat::Rect& r : damage.Drawn) frame.FillRect(r, plat::clBlack);
    damage.NotShown(damage.Drawn);
  }
  damage.Drawn.clear();
  frame.DamageLog = &damage.Drawn;
  damage.Logged = &frame;
}

// The strip as the whole-frame tick paints it last, over everything: painted
// again only when what it shows changed or something was drawn over it.
void PaintStrip(TBitmap& frame, const TBitmap& background, MzStatusBar& strip, FrameDamage& damage, int32_t elapsedMs) {
  const bool same = damage.StripShown && damage.StripScore == Player->Score && damage.StripLife == Player->Life &&
                    damage.StripSeconds == elapsedMs / 1000;
  const bool underDrawn = damage.StripShown && AnyOverlap(damage.Drawn, Around(damage.Strip));
  if (same && !underDrawn) return;
  frame.DamageLog = nullptr;
  if (damage.StripShown && !underDrawn) {
    PutBack(frame, background, damage.Strip);
    damage.NotShown(damage.Strip);
  } else if (damage.StripShown && !same) {
    // Drawn over this tick and showing something else: the old strip cannot
    // be taken out from under what was drawn. The wall ring keeps every
    // character and item above the strip, so this does not happen in play;
    // should it, the next tick composes the whole frame again.
    damage.Base = FrameDamage::Ground::Unknown;
  }
  // The same strip painted again over what was drawn on it this tick gives
  // the whole-frame picture: its opaque pixels win either way, and where it
  // is clear the ground under it was already its own.
  damage.NewStrip.clear();
  frame.DamageLog = &damage.NewStrip;
  strip.Paint(frame, *Player, elapsedMs);
  damage.Strip.swap(damage.NewStrip);
  damage.NotShown(damage.Strip);
  damage.StripShown = true;
  damage.StripScore = Player->Score;
  damage.StripLife = Player->Life;
  damage.StripSeconds = elapsedMs / 1000;
  frame.DamageLog = &damage.Drawn;
}

}  // namespace

PlayTickEvent PlayWorldTick(PlayBuffers& buffers) {
  StageTicks += 1;
  TBitmap& frame = *buffers.Frame;
  const plat::Rect screen = ScreenRectOf(frame);
  if (!Player) return PlayTickEvent::None;  // no stage read: nothing to run
  FrameDamage* damage = buffers.Damage;

  if (Player->Life > 0) {
    if (damage) PrepareGround(frame, buffers.Background, *damage);
    else frame.CopyRect(screen, *buffers.Background, screen);
    ItemMap->Tick(frame);
    SampleKeys(Keys);
    ActorList->Tick(frame);
    if (buffers.StatusBar) {
      if (damage) PaintStrip(frame, *buffers.Background, *buffers.StatusBar, *damage, StageTicks * 50);
      else buffers.StatusBar->Paint(frame, *Player, StageTicks * 50);
    }
    if (Player->Life <= 0) return PlayTickEvent::LastHeartLost;
    if (Keys.Current == InEscape && Keys.Shift == 1) return PlayTickEvent::ShiftEscape;
    return PlayTickEvent::None;
  }

  // Dying: the player alone in a spotlight on black; the keys are not sampled.
  if (damage) PrepareGround(frame, nullptr, *damage);
  else frame.FillRect(screen, plat::clBlack);
  if (buffers.Spot)
    frame.CopyRect(plat::Rect{Player->PixelX - 16, Player->PixelY, Player->PixelX + 48, Player->PixelY + 64},
                   *buffers.Spot, plat::Rect{0, 0, 64, 64});
  Player->Updated = false;
  Player->Update(frame);
  return PlayTickEvent::Dying;
}

PlayStep PlayOneTick(PlayBuffers& buffers) {
  PlayStep step;
  // A dying tick takes no sample: what Keys still holds is the sample of the
  // tick that took the last heart, and acting on it again would toggle the
  // backdrop on every dying tick if F9 was down back then.
  step.Sampled = Player && Player->Life > 0;
  step.Event = PlayWorldTick(buffers);
  if (!Player) return step;
  if (step.Event == PlayTickEvent::ShiftEscape) {
    step.End = PlayEnd::ShiftEscape;
    return step;
  }
  if (step.Sampled && Keys.Effective() == InEscape) {
    step.End = PlayEnd::Escape;
    return step;
  }
  step.ToggleBackdrop = step.Sampled && Keys.Current == InBackdrop;
  if (ActorList->Outcome == OutcomeLost || StageTicks >= StageTickLimit) step.End = PlayEnd::Lost;
  else if (ActorList->Outcome == OutcomeCleared) step.End = PlayEnd::Cleared;
  return step;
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
  FrameDamage* damage = buffers.Damage;
  if (damage) {
    // A new stage: a new background under the whole frame.
    damage->Invalidate();
    PrepareGround(frame, buffers.Background, *damage);
  } else {
    frame.CopyRect(screen, *buffers.Background, screen);
  }
  ActorList->DrawAll(frame);
  ItemMap->Tick(frame);
  if (buffers.StatusBar && Player) {
    if (damage) PaintStrip(frame, *buffers.Background, *buffers.StatusBar, *damage, 0);
    else buffers.StatusBar->Paint(frame, *Player, 0);
  }
}

void ShowChanges(TBitmap& shown, const TBitmap& frame, FrameDamage* damage) {
  if (shown.Width() != frame.Width() || shown.Height() != frame.Height()) {
    shown.SetSize(frame.Width(), frame.Height());
    shown.Draw(0, 0, frame);
  } else if (!damage || damage->UnshownWhole) {
    shown.Draw(0, 0, frame);
  } else {
    for (const plat::Rect& r : damage->Unshown) shown.CopyRect(r, frame, r);
    // Drawn this tick; put back, and so listed in Unshown, by the next.
    for (const plat::Rect& r : damage->Drawn) shown.CopyRect(r, frame, r);
  }
  if (damage) {
    damage->Unshown.clear();
    damage->UnshownWhole = false;
  }
}
