// A stage shared as a link: the packer gives back every text it packs, a
// shipped stage's link is well under what an address may hold, a damaged,
// foreign or too long link is refused with its reason (and the unpacker,
// fed anything, never reads or writes outside its bytes), a stage that
// breaks a rule is refused with the checker's message, and --play-link's
// stage is played at once through the game's own screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/MzStatusBar.h"
#include "platform/Text.h"
#include "shell/CommandLine.h"
#include "shell/Overlays.h"
#include "shell/SharedStage.h"
#include "stage/StageLink.h"
#include "stage/StageSource.h"
#include "support/ShellFixture.h"
#include "support/ShippedFiles.h"
#include "support/TestWorld.h"

using namespace stagetool;
using namespace yztest;
namespace fs = std::filesystem;

namespace {

std::string ShippedText(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "/data/stages/MzMap%02d.txt", n);
  return ReadText(std::string(YZ_SOURCE_DIR) + name);
}

std::string LinkOf(const std::string& text) {
  std::string fragment, why;
  EXPECT_TRUE(MakeStageLink(text, fragment, why)) << why;
  return fragment;
}

// The bytes behind a link's "#stage=".
std::vector<uint8_t> BytesOf(const std::string& fragment) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(FromBase64Url(fragment.substr(std::string(LinkPrefix).size()), bytes));
  return bytes;
}

std::string LinkOfBytes(const std::vector<uint8_t>& bytes) { return LinkPrefix + Base64Url(bytes); }

// The text with its first "T1" (Tyaki 1) made floor: a rule broken.
std::string WithoutTyaki1(std::string text) {
  const size_t at = text.find("T1");
  EXPECT_NE(at, std::string::npos);
  text.replace(at, 2, "..");
  return text;
}

}  // namespace

TEST(StageLink, EveryShippedStageTravelsWholeInALinkWellUnderTheLimit) {
  for (int n = 1; n <= 8; ++n) {
    const std::string text = ShippedText(n);
    ASSERT_FALSE(text.empty()) << n;
    const std::string fragment = LinkOf(text);
    // About a third of the text's size in characters: room to spare.
    EXPECT_LT(fragment.size(), 900u) << "stage " << n;
    std::string back, why;
    ASSERT_TRUE(OpenStageLink("https://example.org/yuzumaru/?stage=2" + fragment + "\n", back, why)) << why;
    EXPECT_EQ(back, text) << "stage " << n;
  }
}

// Texts that test the packer's edges: nothing, runs longer than one copy
// takes, copies that overlap what they copy, copies from the window's far
// end, every byte value.
TEST(StageLink, ThePackerGivesBackEveryTextItPacks) {
  std::mt19937 random(7);
  std::string noise(3000, ' ');
  for (char& c : noise) c = char(random() & 0xFF);
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += char(i);
  std::string far = noise.substr(0, 200) + std::string(3890, 'x') + noise.substr(0, 200);
  for (const std::string& text :
       {std::string(), std::string("a"), std::string("ab"), std::string("abcabcabcabc"), std::string(1000, '.'),
        std::string(274, 'q') + "r" + std::string(300, 'q'), noise, bytes + bytes, far, ShippedText(3)}) {
    const std::vector<uint8_t> packed = PackText(text);
    std::string back, why;
    ASSERT_TRUE(UnpackText(packed.data(), packed.size(), text.size(), back, why)) << why << " (" << text.size() << ")";
    EXPECT_EQ(back, text);
  }
  // A run packs to a few bytes.
  EXPECT_LT(PackText(std::string(1000, '.')).size(), 20u);
}

TEST(StageLink, ABase64UrlRoundTripAndItsRefusals) {
  for (size_t n = 0; n < 7; ++n) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < n; ++i) bytes.push_back(uint8_t(0xF0 + i * 7));
    std::vector<uint8_t> back;
    const std::string text = Base64Url(bytes);
    EXPECT_EQ(text.find_first_of("+/="), std::string::npos) << text;
    ASSERT_TRUE(FromBase64Url(text, back)) << text;
    EXPECT_EQ(back, bytes);
  }
  std::vector<uint8_t> out;
  EXPECT_FALSE(FromBase64Url("A", out));     // a lone character is no byte
  EXPECT_FALSE(FromBase64Url("AB+/", out));  // plain base64's characters
  EXPECT_FALSE(FromBase64Url("AB=", out));
  EXPECT_FALSE(FromBase64Url("AF", out));  // bits after the last byte that are not zero
}

// Every way a link can come damaged or foreign: refused, with words a
// player can act on.
TEST(StageLink, ADamagedForeignOrTooLongLinkIsRefusedWithItsReason) {
  const std::string good = LinkOf(ShippedText(3));
  const std::vector<uint8_t> bytes = BytesOf(good);
  std::string flipped = good;
  flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
  std::vector<uint8_t> later = bytes;
  later[0] = 2;
  std::vector<uint8_t> trailing = bytes;
  trailing.push_back(0);
  std::vector<uint8_t> huge = bytes;
  huge[5] = 0xFF, huge[6] = 0xFF;  // the text's length: 65535
  std::vector<uint8_t> headerOnly(bytes.begin(), bytes.begin() + 5);
  struct Case {
    std::string link;
    const char* said;
  };
  for (const Case& c : std::vector<Case>{
           {"", "not a link to a stage"},
           {"https://example.org/yuzumaru/", "not a link to a stage"},
           {"https://example.org/#watch=12", "not a link to a stage"},
           {"#stage=", "holds no stage"},
           {"#stage=A", "damaged"},
           {"#stage=AQ%20", "damaged"},
           {good.substr(0, good.size() - 6), "damaged"},
           {flipped, "damaged"},
           {LinkOfBytes(later), "another version of the game"},
           {LinkOfBytes(trailing), "bytes after the end"},
           {LinkOfBytes(huge), "more than a stage's"},
           {LinkOfBytes(headerOnly), "cut short"},
           {LinkPrefix + std::string(MaxLinkChars + 1, 'A'), "too long"},
       }) {
    std::string text = "left as it was", why;
    EXPECT_FALSE(ReadStageLink(c.link, text, why)) << c.link;
    EXPECT_NE(why.find(c.said), std::string::npos) << c.link << ": " << why;
    EXPECT_TRUE(text.empty()) << c.link;
  }
}

// The unpacker fed damaged bytes (a few changed, cut, lengthened) and
// noise: it refuses or gives a text within its bound, and never goes
// outside the bytes it has (the sanitizers' builds run this too).
TEST(StageLink, TheUnpackerStaysWithinItsBytesWhateverItIsFed) {
  const std::vector<uint8_t> packed = PackText(ShippedText(5));
  std::mt19937 random(20261217);
  int refused = 0;
  for (int round = 0; round < 20000; ++round) {
    std::vector<uint8_t> bytes;
    if (round % 4 == 3) {
      bytes.resize(random() % 64);
      for (uint8_t& b : bytes) b = uint8_t(random());
    } else {
      bytes = packed;
      for (int k = int(random() % 4); k >= 0; --k) bytes[random() % bytes.size()] = uint8_t(random());
      if (round % 4 == 1) bytes.resize(random() % bytes.size());
      if (round % 4 == 2) bytes.push_back(uint8_t(random()));
    }
    // Copied to a buffer of exactly its size, so that a read past the end
    // is one the sanitizer sees.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    std::string out, why;
    const size_t most = 2000;
    if (UnpackText(exact.get(), bytes.size(), most, out, why)) {
      EXPECT_LE(out.size(), most);
    } else {
      EXPECT_FALSE(why.empty());
      ++refused;
    }
  }
  EXPECT_GT(refused, 10000);
}

TEST(StageLink, AStageThatBreaksARuleOrCannotBeReadGetsTheCheckersMessage) {
  std::string text, why;
  EXPECT_FALSE(OpenStageLink(LinkOf(WithoutTyaki1(ShippedText(3))), text, why));
  EXPECT_NE(why.find("breaks a rule"), std::string::npos) << why;
  EXPECT_NE(why.find("Tyaki number 1 is missing"), std::string::npos) << why;
  EXPECT_FALSE(OpenStageLink(LinkOf("a note, and no stage"), text, why));
  EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
}

// What --play-link takes: the address, the fragment, a file of either (as
// a .yzs), a stage's own text; each refusal names what was read.
TEST(SharedStage, OpensFromALinkAFileOfOneOrAStageTextOrSaysWhy) {
  const fs::path folder = MakeTemporaryFolder("yz-link-");
  const std::string text = ShippedText(2);
  const std::string link = "http://127.0.0.1:8000/" + LinkOf(text);
  auto put = [&](const char* name, const std::string& content) {
    std::ofstream(folder / name, std::ios::binary) << content;
    return (folder / name).string();
  };
  struct Case {
    std::string arg;
    const char* said;  // nullptr: it opens
  };
  for (const Case& c : std::vector<Case>{
           {link, nullptr},
           {LinkOf(text), nullptr},
           {put("good.yzs", link + "\r\n"), nullptr},
           {put("stage.txt", text), nullptr},
           {link.substr(0, link.size() - 9), "the link: it is damaged"},
           {put("damaged.yzs", link.substr(0, link.size() - 9)), "damaged.yzs: it is damaged"},
           {put("rule.yzs", LinkOf(WithoutTyaki1(text))), "rule.yzs: its stage breaks a rule: "},
           {put("rule.txt", WithoutTyaki1(text)), "Tyaki number 1 is missing"},
           {(folder / "missing.yzs").string(), "missing.yzs cannot be read"},
       }) {
    StagePack pack;
    std::string why;
    const bool opened = OpenSharedStage(c.arg, pack, why);
    if (!c.said) {
      ASSERT_TRUE(opened) << c.arg << ": " << why;
      ASSERT_EQ(pack.Texts.size(), 1u);
      EXPECT_EQ(pack.Texts[0], text);
      EXPECT_EQ(pack.Files.size(), 1u);
      EXPECT_EQ(pack.Titles, std::vector<std::string>{SharedStageName});
    } else {
      EXPECT_FALSE(opened) << c.arg;
      EXPECT_NE(why.find(c.said), std::string::npos) << c.arg << ": " << why;
      EXPECT_TRUE(pack.Texts.empty());
    }
  }
  fs::remove_all(folder);
}

TEST(SharedStage, PlayLinkTakesALinkAsItIsAndAFileKeptAbsolute) {
  Options o;
  ASSERT_EQ(ParseCommandLine({"--play-link", "http://x/#stage=AQ"}, o).Action, CommandLineAction::Run);
  EXPECT_EQ(o.PlayLink, "http://x/#stage=AQ");
  ASSERT_EQ(ParseCommandLine({"--play-link", "some.yzs"}, o).Action, CommandLineAction::Run);
  EXPECT_EQ(fs::path(o.PlayLink), fs::absolute("some.yzs"));
  for (const std::vector<std::string>& line :
       {std::vector<std::string>{"--play-link", "a.yzs", "--edit"},
        std::vector<std::string>{"--play-link", "a.yzs", "--playdemo", "a.demo"}}) {
    Options p;
    const CommandLineResult r = ParseCommandLine(line, p);
    EXPECT_EQ(r.Action, CommandLineAction::Error) << line[2];
    EXPECT_NE(r.Error.find("--play-link does not go with"), std::string::npos) << r.Error;
  }
  EXPECT_NE(HelpText().find("--play-link LINK"), std::string::npos);
  EXPECT_NE(ReadText(std::string(YZ_SOURCE_DIR) + "/README.md").find("--play-link"), std::string::npos);
}

// The stage a link brought plays at once: its intro with the shared
// stage's name, no key pressed; the game after it ends as a pack of one.
TEST(SharedStage, PlaysAtOnceWithItsIntroAndEndsAsAPackOfOne) {
  StagePack pack;
  std::string why;
  ASSERT_TRUE(OpenSharedStage(LinkOf(CheckedStageText()), pack, why)) << why;
  ActivePack = &pack;
  {
    ShellFixture f;
    f.Start();
    f.Form->PlayAtOnce = true;
    ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeIntro; }, 1000))
        << (f.Backend.Boxes.empty() ? "" : f.Backend.Boxes[0].first);
    EXPECT_EQ(f.Form->StageNumber, 1);
    EXPECT_FALSE(f.Form->PlayAtOnce);
    const plat::FontSpec font{"ＭＳ ゴシック", 20, plat::clYellow};
    const int x = (512 - plat::RenderText(font, StripColour, SharedStageName).Width()) / 2;
    EXPECT_TRUE(ShellFixture::TextAt(f.Backend.Main().Image1.Picture, x, StageTitleTop + 52, font, StripColour,
                                     SharedStageName));
    ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Timer1.Enabled(); }, 10000));
    f.Press(plat::VK_SHIFT);
    f.Press(plat::VK_ESCAPE);
    ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeTally; }, 1000));
    f.Release(plat::VK_ESCAPE);
    f.Release(plat::VK_SHIFT);
    ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode != ModeTally; }, 60000));
    EXPECT_EQ(f.Form->Mode, ModeEnding);
    EXPECT_TRUE(f.Backend.Boxes.empty());
  }
  ActivePack = nullptr;
}
