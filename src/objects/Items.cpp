/*
 * Items on the floor share one animation driven by the stage clock, and each kind's Touch applies
 * its effect. Papers are taken only in order through the player's TakePaper. A shortcake reveals
 * the Tyaki, a Tyaki reports its index to the item map, and the Yunomi marks the stage cleared on
 * the actor list. Score items expire 300 ticks after they are made. Drawing an item redraws the
 * upper half of the object in the cell below over it, so that object overlaps it. MakeItem maps a
 * record's kind to the matching constructor.
 */
#include "objects/Items.h"

#include "characters/OfficeLady.h"
#include "graphics/MzImageList.h"
#include "platform/Sound.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"

Item::Item(TMzImageList* images, int32_t column, int32_t row) : RootObject(images, column, row) { FrameBase = 0; }

int32_t Item::CurrentPicture() const {
  // All items animate together from the stage clock: a frame every 4 ticks.
  return FrameBase + ((StageTicks / 4) % 4 + 4) % 4;
}

void Item::Draw(TBitmap& buffer) {
  if (Images) Images->DrawPicture(buffer, PixelX, PixelY, CurrentPicture());
  // The southern neighbour's upper half is painted over the item's lower part; an empty cell below
  // draws nothing.
  if (RootObject* below = StageMap->At(Column, Row + 1)) below->DrawUpper(buffer);
}

void Item::DrawUpper(TBitmap& buffer) {
  if (Images) Images->DrawPictureUpper(buffer, PixelX, PixelY, CurrentPicture());
}

Paper::Paper(TMzImageList* images, uint8_t index, int32_t column, int32_t row) : Item(images, column, row) {
  Chip = ChipCode{index, KindCode::Paper};
  FrameBase = 0;
  Value = 500;
}

namespace {

// The marks list when the overlays are drawn, else none.
const TMzImageList* PaperMarks() {
  // No marks when the classic picture is asked for or before the manager exists.
  if (ClassicPicture || !ImageManager) return nullptr;
  return ImageManager->PaperMarks.get();
}

}  // namespace

void Paper::DrawLayers(TBitmap& buffer, bool upperOnly) {
  const TMzImageList* marks = PaperMarks();
  // Papers numbered past 4 can never be taken: they get no number.
  bool numbered = marks && Chip.Index < 4;
  auto draw = [&](const TMzImageList& list, int32_t n) {
    if (upperOnly) list.DrawPictureUpper(buffer, PixelX, PixelY, n);
    else list.DrawPicture(buffer, PixelX, PixelY, n);
  };
  // The glow goes under the paper whose index equals the count already taken, that is, the next
  // one in order. CurrentPicture()-FrameBase is 0 to 3, so the glow animates through marks 4 to 7
  // in step with the paper.
  if (numbered && Player && Player->PapersTaken == Chip.Index)
    draw(*marks, PaperGlowMark + CurrentPicture() - FrameBase);
  if (Images) draw(*Images, CurrentPicture());
  // The number is drawn last, over the paper: index 2 uses mark 2.
  if (numbered) draw(*marks, PaperNumberMark + Chip.Index);
}

void Paper::Draw(TBitmap& buffer) {
  DrawLayers(buffer, false);
  // Same overlap by the cell below as in Item::Draw.
  if (RootObject* below = StageMap->At(Column, Row + 1)) below->DrawUpper(buffer);
}

void Paper::DrawUpper(TBitmap& buffer) { DrawLayers(buffer, true); }

bool Paper::Touch(OfficeLady* player) {
  // Out of order it simply stays where it lies.
  if (!player->TakePaper(this, Value)) return false;
  PlayWave(Effect::ItemGet);
  return true;
}

Shortcake::Shortcake(TMzImageList* images, uint8_t index, int32_t column, int32_t row) : Item(images, column, row) {
  Chip = ChipCode{index, KindCode::Shortcake};
  // Each index owns four frames: index 1 animates through pictures 4 to 7.
  FrameBase = index * 4;
}

bool Shortcake::Touch(OfficeLady* player) {
  PlayWave(Effect::ItemGet2);
  player->Score += 100;
  // Taking the shortcake makes the Tyaki appear through the item map.
  ItemMap->RevealTyaki();
  return true;
}

Tyaki::Tyaki(TMzImageList* images, uint8_t index, int32_t column, int32_t row) : Item(images, column, row) {
  Chip = ChipCode{index, KindCode::Tyaki};
  FrameBase = index * 4;
}

bool Tyaki::Touch(OfficeLady* player) {
  PlayWave(Effect::ItemGet2);
  player->Score += 150;
  // The item map learns which Tyaki, by index, was taken.
  ItemMap->TyakiTaken(Chip.Index);
  return true;
}

Yunomi::Yunomi(TMzImageList* images, int32_t column, int32_t row) : Item(images, column, row) {
  Chip = ChipCode{0, KindCode::Yunomi};
  FrameBase = 0;
}

bool Yunomi::Touch(OfficeLady* player) {
  player->Score += 200;
  // Touching it sets the actor list's outcome to OutcomeCleared.
  ActorList->Outcome = OutcomeCleared;
  return true;
}

ScoreItem::ScoreItem(TMzImageList* images, uint8_t index, int32_t column, int32_t row) : Item(images, column, row) {
  // Indices above 3 clamp to 3, which keeps Values and FrameBase in range: index 7 becomes 3,
  // worth 250, with pictures 12 to 15.
  Chip = ChipCode{uint8_t(index < 4 ? index : 3), KindCode::ScoreItem};
  FrameBase = Chip.Index * 4;
  // Expiry is counted from the tick it was made; IsExpired compares against this.
  ExpiresAt = StageTicks + 300;
}

bool ScoreItem::Touch(OfficeLady* player) {
  player->Score += Values[Chip.Index];
  PlayWave(Effect::ItemGet);
  return true;
}

bool ScoreItem::IsExpired() { return StageTicks >= ExpiresAt; }

Item* MakeItem(ChipCode record, TMzImageList* images, int32_t column, int32_t row) {
  switch (record.Kind) {
    case KindCode::Shortcake: return new Shortcake(images, record.Index, column, row);
    case KindCode::Tyaki: return new Tyaki(images, record.Index, column, row);
    case KindCode::Yunomi: return new Yunomi(images, column, row);
    case KindCode::Paper: return new Paper(images, record.Index, column, row);
    case KindCode::ScoreItem: return new ScoreItem(images, record.Index, column, row);
    // An unknown kind gives null, and the caller owns what is returned.
    default: return nullptr;
  }
}
