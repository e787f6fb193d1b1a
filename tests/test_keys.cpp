// The keyboard sampler: priorities, derived readings and the held-F9 rhythm.
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/headless/Headless.h"
#include "shell/KeyState.h"

namespace {

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetPlatform(&be);
    ks.Clear();
  }
  void TearDown() override { plat::SetPlatform(nullptr); }
  InputCode SampleWith(std::initializer_list<int> keys) {
    be.ReleaseAllKeys();
    for (int k : keys) be.SetKey(k, true);
    return ks.Sample();
  }
  plat::HeadlessBackend be;
  KeyState ks;
};

using namespace plat;

TEST_F(Keys, PrioritiesOfOneSample) {
  struct Case {
    std::initializer_list<int> keys;
    InputCode want;
  };
  const Case cases[] = {
      {{}, InNone},
      {{VK_LEFT}, InLeft},
      {{VK_RIGHT}, InRight},
      {{VK_UP}, InUp},
      {{VK_X}, InUp},
      {{VK_DOWN}, InDown},
      {{VK_Z}, InAction},
      {{VK_SPACE}, InAction},
      {{VK_ESCAPE, VK_Z}, InEscape},
      {{VK_ESCAPE, VK_F9}, InEscape},
      {{VK_F9, VK_Z}, InBackdrop},
      {{VK_Z, VK_LEFT}, InAction},
      {{VK_LEFT, VK_RIGHT}, InNone},
      {{VK_LEFT, VK_RIGHT, VK_DOWN}, InDown},
      {{VK_LEFT, VK_RIGHT, VK_X}, InUp},
      {{VK_LEFT, VK_UP}, InLeft},
      {{VK_UP, VK_DOWN}, InUp},
      {{VK_SHIFT}, InNone},
  };
  for (const Case& c : cases) {
    ks.Clear();
    EXPECT_EQ(SampleWith(c.keys), c.want);
  }
}

TEST_F(Keys, ClearedStateReadsNothing) {
  SampleWith({VK_Z});
  ks.Clear();
  EXPECT_EQ(ks.Current, InNone);
  EXPECT_EQ(ks.Previous, InNone);
  EXPECT_EQ(ks.Effective(), InNone);
  EXPECT_EQ(ks.NewPress(), InNone);
  EXPECT_EQ(ks.Shift, 0);
  EXPECT_EQ(ks.Ctrl, 0);
}

TEST_F(Keys, HeldF9AlternatesWithTheOtherKeys) {
  InputCode seen[5];
  for (auto& s : seen) s = SampleWith({VK_F9, VK_LEFT});
  EXPECT_EQ(seen[0], InBackdrop);
  EXPECT_EQ(seen[1], InLeft);
  EXPECT_EQ(seen[2], InBackdrop);
  EXPECT_EQ(seen[3], InLeft);
  EXPECT_EQ(seen[4], InBackdrop);
  // F9 alone: backdrop, nothing, backdrop...
  ks.Clear();
  EXPECT_EQ(SampleWith({VK_F9}), InBackdrop);
  EXPECT_EQ(SampleWith({VK_F9}), InNone);
  EXPECT_EQ(SampleWith({VK_F9}), InBackdrop);
}

TEST_F(Keys, ShiftAndCtrlAreReadWhateverTheCode) {
  SampleWith({VK_ESCAPE, VK_SHIFT, VK_CONTROL});
  EXPECT_EQ(ks.Current, InEscape);
  EXPECT_EQ(ks.Shift, 1);
  EXPECT_EQ(ks.Ctrl, 1);
  SampleWith({VK_ESCAPE});
  EXPECT_EQ(ks.Shift, 0);
  EXPECT_EQ(ks.Ctrl, 0);
}

TEST_F(Keys, EffectiveFallsBackOneSample) {
  SampleWith({VK_UP});
  SampleWith({});
  EXPECT_EQ(ks.Current, InNone);
  EXPECT_EQ(ks.Effective(), InUp);
  SampleWith({});
  EXPECT_EQ(ks.Effective(), InNone);
}

TEST_F(Keys, NewPressOnlyAfterAnEmptySample) {
  SampleWith({VK_DOWN});
  EXPECT_EQ(ks.NewPress(), InDown);  // Previous was the cleared InNone
  SampleWith({VK_DOWN});
  EXPECT_EQ(ks.NewPress(), InNone);  // held: no new press
  SampleWith({VK_UP});
  EXPECT_EQ(ks.NewPress(), InNone);  // a change without a release between
  SampleWith({});
  SampleWith({VK_UP});
  EXPECT_EQ(ks.NewPress(), InUp);
}

}  // namespace
