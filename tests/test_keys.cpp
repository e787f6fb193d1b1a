// The keyboard sampler: priorities, derived readings and the held-F9 rhythm;
// the binding table behind it: gamepads, other layouts, quick taps.
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/headless/Headless.h"
#include "shell/Bindings.h"
#include "shell/KeyRules.h"

namespace {

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetPlatform(&be);
    ks.Clear();
  }
  void TearDown() override {
    plat::SetPlatform(nullptr);
    Bindings = BindingTable::Defaults();
  }
  InputCode SampleWith(std::initializer_list<int> keys) {
    be.ReleaseAllKeys();
    for (int k : keys) be.SetKey(k, true);
    return SampleKeys(ks);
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

// The same priorities when the inputs come from a gamepad, alone or
// together with keys.
TEST_F(Keys, PadControlsKeepThePriorities) {
  const Control a = Control::Button(PadA), b = Control::Button(PadB), start = Control::Button(PadStart),
                back = Control::Button(PadBack), dl = Control::Button(PadDpadLeft), dr = Control::Button(PadDpadRight),
                dd = Control::Button(PadDpadDown), du = Control::Button(PadDpadUp),
                stickLeft = Control::Axis(PadLeftX, -1), stickRight = Control::Axis(PadLeftX, +1),
                stickUp = Control::Axis(PadLeftY, -1), stickDown = Control::Axis(PadLeftY, +1);
  struct Case {
    std::initializer_list<Control> pad;
    std::initializer_list<int> keys;
    InputCode want;
  };
  const Case cases[] = {
      {{a}, {}, InAction},
      {{start}, {}, InAction},
      {{b}, {}, InUp},
      {{back}, {}, InEscape},
      {{back, a}, {}, InEscape},
      {{a, dl}, {}, InAction},
      {{dl}, {}, InLeft},
      {{dr}, {}, InRight},
      {{du}, {}, InUp},
      {{dd}, {}, InDown},
      {{stickLeft}, {}, InLeft},
      {{stickRight}, {}, InRight},
      {{stickUp}, {}, InUp},
      {{stickDown}, {}, InDown},
      {{dl, dr}, {}, InNone},
      {{dl, stickRight, dd}, {}, InDown},
      {{stickLeft, stickUp}, {}, InLeft},
      {{dl}, {VK_RIGHT}, InNone},  // pad and keyboard cancel out too
      {{dl}, {VK_F9}, InBackdrop},
      {{a}, {VK_ESCAPE}, InEscape},
      {{b, dd}, {}, InUp},
      {{Control::Button(PadX)}, {}, InNone},  // not bound
      {{Control::Axis(PadRightX, -1)}, {}, InNone},
  };
  for (const Case& c : cases) {
    ks.Clear();
    be.ReleaseAllKeys();
    for (const Control& p : c.pad) be.SetPad(p, true);
    for (int k : c.keys) be.SetKey(k, true);
    EXPECT_EQ(SampleKeys(ks), c.want) << "case " << (&c - cases);
  }
}

// Shift and F9 stay on the keyboard: no pad control counts as either.
TEST_F(Keys, ShiftAndBackdropHaveNoPadControl) {
  for (int b = 0; b < PadButtonCount; ++b) {
    ks.Clear();
    be.ReleaseAllKeys();
    be.SetPad(Control::Button(PadButton(b)), true);
    EXPECT_NE(SampleKeys(ks), InBackdrop);
    EXPECT_EQ(ks.Shift, 0);
  }
}

// A key is known by its label and by its place: on a German keyboard the
// key labelled Z sits where Y is on a US one; on a French one Z sits where
// W is and W where Z is.
TEST_F(Keys, LabelledZAndTheKeyInZsPlaceBothAct) {
  struct Case {
    int place, label;
    InputCode want;
  };
  const Case cases[] = {
      {VK_Y, VK_Z, InAction},                           // German: labelled Z
      {VK_Z, VK_Y, InAction},                           // German: in Z's place
      {VK_W, VK_Z, InAction},                           // French: labelled Z
      {VK_Z, VK_W, InAction},                           // French: in Z's place
      {VK_Y, VK_Y, InNone},        {VK_M, VK_X, InUp},  // labelled X anywhere
      {VK_X, VK_OEM_PERIOD, InUp}, {VK_Q, VK_A, InNone},
  };
  for (const Case& c : cases) {
    ks.Clear();
    be.ReleaseAllKeys();
    be.SetKeyAt(c.place, c.label, true);
    EXPECT_EQ(SampleKeys(ks), c.want) << "case " << (&c - cases);
  }
}

TEST_F(Keys, ReturnAndKeypadEnterAct) {
  EXPECT_EQ(SampleWith({VK_RETURN}), InAction);
  EXPECT_EQ(SampleWith({VK_KP_ENTER}), InAction);
  EXPECT_EQ(SampleWith({VK_RETURN, VK_ESCAPE}), InEscape);
}

// A key pressed and let go between two samples counts as down at the next
// sample, once; the rules then decide as for a held key.
TEST_F(Keys, AQuickTapIsSeenOnce) {
  be.SetKey(VK_Z, true);
  be.SetKey(VK_Z, false);
  EXPECT_EQ(SampleKeys(ks), InAction);
  EXPECT_EQ(SampleKeys(ks), InNone);

  // A tap under a held key of higher rank is used up by that sample.
  be.SetKey(VK_ESCAPE, true);
  be.SetKey(VK_LEFT, true);
  be.SetKey(VK_LEFT, false);
  EXPECT_EQ(SampleKeys(ks), InEscape);
  be.SetKey(VK_ESCAPE, false);
  EXPECT_EQ(SampleKeys(ks), InNone);

  // Tapped F9 still alternates with the sample before.
  ks.Clear();
  be.SetKey(VK_F9, true);
  be.SetKey(VK_F9, false);
  EXPECT_EQ(SampleKeys(ks), InBackdrop);
  be.SetKey(VK_F9, true);
  be.SetKey(VK_F9, false);
  EXPECT_EQ(SampleKeys(ks), InNone);

  // Pads too, and Shift.
  be.SetPad(Control::Button(PadA), true);
  be.SetPad(Control::Button(PadA), false);
  be.SetKey(VK_SHIFT, true);
  be.SetKey(VK_SHIFT, false);
  EXPECT_EQ(SampleKeys(ks), InAction);
  EXPECT_EQ(ks.Shift, 1);
  EXPECT_EQ(SampleKeys(ks), InNone);
  EXPECT_EQ(ks.Shift, 0);

  // Taps made while no screen samples are dropped.
  be.SetKey(VK_DOWN, true);
  be.SetKey(VK_DOWN, false);
  ForgetTaps();
  EXPECT_EQ(SampleKeys(ks), InNone);
}

TEST_F(Keys, RebindingMovesTheInput) {
  std::string bad;
  ASSERT_TRUE(ParseBindingList("K pad:x", Bindings.Of[BindAction], bad));
  EXPECT_EQ(SampleWith({VK_Z}), InNone);
  EXPECT_EQ(SampleWith({'K'}), InAction);
  be.ReleaseAllKeys();
  be.SetPad(Control::Button(PadX), true);
  EXPECT_EQ(SampleKeys(ks), InAction);
  ASSERT_TRUE(ParseBindingList("none", Bindings.Of[BindEscape], bad));
  EXPECT_EQ(SampleWith({VK_ESCAPE}), InNone);
}

TEST(ControlNames, ReadAndWrittenBack) {
  struct Case {
    const char* name;
    Control want;
    const char* written;
  };
  const Case good[] = {
      {"Z", Control::Label(VK_Z), "Z"},
      {"z", Control::Label(VK_Z), "Z"},
      {"@x", Control::Place(VK_X), "@X"},
      {"space", Control::Label(VK_SPACE), "Space"},
      {"Enter", Control::Label(VK_RETURN), "Return"},
      {"KP_Enter", Control::Label(VK_KP_ENTER), "KP_Enter"},
      {"kp_7", Control::Label(VK_NUMPAD0 + 7), "KP_7"},
      {"F12", Control::Label(VK_F1 + 11), "F12"},
      {"0", Control::Label(VK_0), "0"},
      {"LShift", Control::Label(VK_LSHIFT), "LShift"},
      {"ctrl", Control::Label(VK_CONTROL), "Ctrl"},
      {"Apostrophe", Control::Label(VK_OEM_7), "Apostrophe"},
      {"pad:A", Control::Button(PadA), "pad:a"},
      {"pad:dpleft", Control::Button(PadDpadLeft), "pad:dpleft"},
      {"pad:leftx-", Control::Axis(PadLeftX, -1), "pad:leftx-"},
      {"PAD:RightTrigger+", Control::Axis(PadRightTrigger, 1), "pad:righttrigger+"},
  };
  for (const Case& c : good) {
    Control got;
    ASSERT_TRUE(ParseControl(c.name, got)) << c.name;
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_EQ(ControlName(got), c.written) << c.name;
  }
  for (const char* bad : {"", "@", "ZZ", "F0", "F13", "F01", "KP_10", "pad:", "pad:z", "pad:leftx", "pad:a+",
                          "pad:leftx*", "@pad:a", "Ümlaut", "Shift2", "KP_"}) {
    Control got;
    EXPECT_FALSE(ParseControl(bad, got)) << bad;
  }
}

TEST(ControlNames, EveryDefaultBindingSurvivesTheRoundTrip) {
  BindingTable t = BindingTable::Defaults();
  for (auto& controls : t.Of) {
    std::vector<Control> back;
    std::string bad;
    ASSERT_TRUE(ParseBindingList(BindingListText(controls), back, bad)) << bad;
    EXPECT_EQ(back, controls);
  }
}

}  // namespace
