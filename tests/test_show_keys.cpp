// The show_keys option: the keys each play tick takes, over the field's
// top-left corner and never in the frame the play tick composes; off by
// default, on by the settings entry or --show-keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "platform/Text.h"
#include "shell/CommandLine.h"
#include "shell/MainUnit.h"
#include "shell/Settings.h"
#include "support/ShellFixture.h"

using namespace yztest;

namespace {

const plat::FontSpec kFont{"ＭＳ ゴシック", 20, plat::clWhite};

bool Shown(ShellFixture& f, const std::string& keys) {
  return ShellFixture::TextAt(f.Backend.Main().Image1.Picture, 4, 4, kFont, plat::clBlack, keys);
}

}  // namespace

TEST(ShowKeys, TheKeysOfEachTickStandOverTheFieldNotInIt) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "shown" : "not shown");
    ShellFixture f;
    f.StartToPlay();
    f.Form->ShowKeysHeld = on;
    f.Press(plat::VK_RIGHT);
    f.PlayTicks(1);
    EXPECT_EQ(Shown(f, "Right"), on);
    EXPECT_FALSE(ShellFixture::TextAt(*f.Form->FrameBuffer, 4, 4, kFont, plat::clBlack, "Right"));
    f.Backend.ReleaseAllKeys();
    f.PlayTicks(1);
    EXPECT_EQ(Shown(f, "-"), on);
    EXPECT_FALSE(Shown(f, "Right"));
    // Where nothing is shown, the window shows the frame as composed.
    f.PlayTicks(1);
    if (!on) {
      const plat::Bitmap& shown = f.Backend.Main().Image1.Picture;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) ASSERT_EQ(shown.Row(y)[x], f.Form->FrameBuffer->Row(y)[x]) << x << "," << y;
    }
  }
}

TEST(ShowKeys, OffByDefaultOnBySettingOrCommandLine) {
  EXPECT_FALSE(Settings().ShowKeys);
  std::vector<std::string> warnings;
  EXPECT_TRUE(ParseSettings("show_keys = yes\n", "settings.ini", warnings).ShowKeys);
  EXPECT_TRUE(warnings.empty());
  Options options;
  EXPECT_EQ(ParseCommandLine({"--show-keys"}, options).Action, CommandLineAction::Run);
  EXPECT_TRUE(options.ShowKeys);
  EXPECT_NE(HelpText().find("--show-keys"), std::string::npos);
}
