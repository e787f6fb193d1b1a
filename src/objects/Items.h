// Items lying on the floor, one per cell: papers, the special chain
// (Shortcake, Tyaki, Yunomi) and score items.
#pragma once
#include "objects/RootObject.h"

class OfficeLady;

class Item : public RootObject {
 public:
  Item(TMzImageList* images, int32_t column, int32_t row);

  // Animated: picture FrameBase + (StageTicks div 4) mod 4, then the upper
  // half of the stage cell below.
  void Draw(TBitmap& buffer) override;
  void DrawUpper(TBitmap& buffer) override;
  // The player reached the item's cell; true when it is used up.
  virtual bool Touch(OfficeLady* player) { return false; }
  // Asked once per tick before drawing; true when it must go.
  virtual bool IsExpired() { return false; }
  // It leaves the stage because something else takes its cell (a Tyaki or
  // the Yunomi shown there): whatever it owes anyone when it goes, it settles.
  virtual void PutOut() {}
  virtual const char* KindName() const = 0;

  int32_t CurrentPicture() const;
  int32_t FrameBase = 0;
};

class Paper : public Item {
 public:
  Paper(TMzImageList* images, uint8_t index, int32_t column, int32_t row);
  // As every item, and unless the classic picture is asked for, the order
  // number on the paper and a glow under the next one to take.
  void Draw(TBitmap& buffer) override;
  void DrawUpper(TBitmap& buffer) override;
  bool Touch(OfficeLady* player) override;
  const char* KindName() const override { return "Paper"; }
  int32_t Value = 500;

 private:
  // Glow (for the next paper), the paper, its number: whole or upper halves.
  void DrawLayers(TBitmap& buffer, bool upperOnly);
};

class Shortcake : public Item {
 public:
  Shortcake(TMzImageList* images, uint8_t index, int32_t column, int32_t row);
  bool Touch(OfficeLady* player) override;
  const char* KindName() const override { return "Shortcake"; }
};

class Tyaki : public Item {
 public:
  Tyaki(TMzImageList* images, uint8_t index, int32_t column, int32_t row);
  bool Touch(OfficeLady* player) override;
  const char* KindName() const override { return "Tyaki"; }
};

class Yunomi : public Item {
 public:
  Yunomi(TMzImageList* images, int32_t column, int32_t row);
  bool Touch(OfficeLady* player) override;
  const char* KindName() const override { return "Yunomi"; }
};

class ScoreItem : public Item {
 public:
  ScoreItem(TMzImageList* images, uint8_t index, int32_t column, int32_t row);
  bool Touch(OfficeLady* player) override;
  bool IsExpired() override;
  const char* KindName() const override { return "ScoreItem"; }
  int32_t Values[4] = {100, 150, 200, 250};
  int32_t ExpiresAt;
};

// The item a record of the item section stands for, or none for a kind that
// is not an item of the stage file (the reader then refuses the stage). Its
// number means what the kind's constructor makes of it. The item map's
// reader makes its items here, and the editor its palette's pictures.
Item* MakeItem(ChipCode record, TMzImageList* images, int32_t column, int32_t row);
