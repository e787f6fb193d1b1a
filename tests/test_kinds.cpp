// The table of kinds: rows that cannot clash, pictures that fit their sheets
// without overlapping, and every enemy row making its own kind.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "characters/Actor.h"
#include "graphics/Kinds.h"
#include "graphics/MzImageList.h"
#include "stage/MzActorList.h"
#include "support/TestWorld.h"

namespace {

TEST(KindTable, CodesAndNamesAreUnique) {
  std::set<int> codes;
  std::set<std::string> names;
  for (const KindRow& k : Kinds) {
    EXPECT_NE(k.Code, KindCode::None) << k.Name;
    EXPECT_TRUE(codes.insert(k.Code).second) << "code " << int(k.Code) << " twice";
    EXPECT_TRUE(names.insert(k.Name).second) << k.Name << " twice";
  }
}

// Sheet 1 is 16 bands high, sheet 2 14; a band is 16 pictures wide. The
// paper marks follow the paper's own pictures.
TEST(KindTable, PicturesFitTheirSheetAndShareNoPlace) {
  const int bands[3] = {0, 16, 14};
  std::map<int, std::string> owner[3];
  auto take = [&](int sheet, int band, int first, int count, const std::string& who) {
    for (int n = first; n < first + count; ++n) {
      const int place = band * 16 + n;
      EXPECT_LT(place, bands[sheet] * 16) << who << " picture " << n << " runs off sheet " << sheet;
      auto [it, fresh] = owner[sheet].emplace(place, who);
      EXPECT_TRUE(fresh) << who << " picture " << n << " lies on " << it->second << "'s place";
    }
  };
  for (const KindRow& k : Kinds) {
    ASSERT_TRUE(k.Sheet == 1 || k.Sheet == 2) << k.Name;
    EXPECT_GT(k.Pictures, 0) << k.Name;
    take(k.Sheet, k.Band, 0, k.Pictures, k.Name);
  }
  const KindRow& paper = KindOf(KindCode::Paper);
  take(paper.Sheet, paper.Band, paper.Pictures, 8, "the paper marks");
}

TEST(KindTable, EveryEnemyRowMakesItsOwnKind) {
  yztest::TestWorld w;
  for (const KindRow& k : Kinds) {
    if (k.Group != KindGroup::Enemy) {
      EXPECT_EQ(k.Does, Behaviour::None) << k.Name << " is not made as an enemy";
      continue;
    }
    const EnemyMaker make = EnemyMakerOf(k.Does);
    ASSERT_NE(make, nullptr) << k.Name << "'s behaviour has no maker";
    std::unique_ptr<Actor> a(make(ImageManager->GetImageList(k.Code), k));
    ASSERT_NE(a, nullptr) << k.Name;
    EXPECT_EQ(a->Chip.Kind, k.Code) << k.Name;
    EXPECT_STREQ(a->KindName(), k.Name);
    EXPECT_EQ(a->CrushValue, k.Crush) << k.Name;
    EXPECT_GT(k.Crush, 0) << k.Name << " would buy nothing when crushed";
  }
}

// Every behaviour but None is made by the enemies' layer, whether a row of
// today's table uses it or not.
TEST(KindTable, EveryBehaviourHasAMaker) {
  yztest::TestWorld w;
  for (int b = 1; b < BehaviourCount; ++b) EXPECT_NE(EnemyMakerOf(Behaviour(b)), nullptr) << "behaviour " << b;
}

}  // namespace
