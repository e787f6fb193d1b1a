// The table of actions holds for every row, and what names keys is held to
// it: `--help`, README's and the man page's key sections (made from the
// table: with YZ_WRITE_KEY_DOCS=1 this test writes them anew, see
// docs/HACKING.md), the page's key line, the window's keys, the pause box
// and the backdrop's hint after a rebind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "platform/Text.h"
#include "platform/headless/Headless.h"
#include "shell/Actions.h"
#include "shell/BackGroundUnit.h"
#include "shell/Bindings.h"
#include "shell/CommandLine.h"
#include "shell/Settings.h"
#include "support/ShellFixture.h"
#include "support/ShippedFiles.h"

namespace {

using plat::Control;

struct RestoreBindings {
  ~RestoreBindings() { Bindings = BindingTable::Defaults(); }
};

TEST(ActionTable, EveryActionHasOneWholeRow) {
  std::set<int> ids;
  std::set<std::string> entries, labels;
  for (const ActionRow& row : ActionRows()) {
    SCOPED_TRACE(row.Id);
    if (row.Id == NoActionId) {
      EXPECT_TRUE(row.Opens || row.Does) << "a row without an id opens a screen or does what it carries";
    } else {
      EXPECT_TRUE(ids.insert(row.Id).second) << "an action given twice";
      EXPECT_TRUE(row.Id >= 0 && row.Id < ActionCount);
    }
    if (row.Id >= 0 && row.Id < BoundInputCount) {
      ASSERT_NE(row.Entry, nullptr) << "an action bound anew needs its settings entry";
      EXPECT_EQ(std::string(row.Entry).rfind("bind_", 0), 0u);
      EXPECT_TRUE(entries.insert(row.Entry).second) << row.Entry;
      EXPECT_STRNE(row.Comment, "") << "the settings file explains each entry";
    } else {
      EXPECT_EQ(row.Entry, nullptr) << "a fixed key has no entry";
      EXPECT_STREQ(row.Label, "") << "the options screen binds only what may be bound anew";
      EXPECT_STRNE(row.Help, "") << "a key nobody is told of";
    }
    if (*row.Label) {
      EXPECT_TRUE(labels.insert(row.Label).second) << row.Label;
    }
    if (*row.Help) {
      EXPECT_FALSE(row.Keys.empty() && !row.Chord) << "help for an action without keys";
    }
    EXPECT_NE(row.Platforms, 0u) << "an action offered nowhere";
  }
  EXPECT_EQ(ids.size(), size_t(ActionCount)) << "an action without a row";
}

TEST(ActionTable, TheDefaultBindingsAndEntriesAreTheRows) {
  const BindingTable defaults = BindingTable::Defaults();
  for (int i = 0; i < BoundInputCount; ++i) {
    EXPECT_EQ(defaults.Of[i], ActionOf(i).Keys) << i;
    EXPECT_STREQ(BindingEntryName(BoundInput(i)), ActionOf(i).Entry);
  }
  // The written file explains each entry with its row's comment.
  const std::string text = SettingsText(Settings{});
  for (int i = 0; i < BoundInputCount; ++i) {
    if (i == BindControl) continue;
    EXPECT_NE(text.find("# " + std::string(ActionOf(i).Comment) + "\n" + ActionOf(i).Entry + " = "), std::string::npos)
        << ActionOf(i).Entry;
  }
}

TEST(ActionTable, KeysAreListedAsAPlayerSaysThem) {
  EXPECT_EQ(ActionKeysText(ActionOf(BindUp)), "Up, X");
  EXPECT_EQ(ActionPadText(ActionOf(BindUp)), "D-pad up, Left stick up, Pad B");
  EXPECT_EQ(ActionKeysText(ActionOf(BindAction)), "Z, Space, Return, Keypad Enter");
  EXPECT_EQ(ActionKeysText(ActionOf(ActFullscreen)), "Alt+Enter, F11");
  EXPECT_EQ(ActionKeysText(ActionOf(ActPause)), "P, Pause");
  EXPECT_EQ(ActionHelpText(ActionOf(ActHelp)), "how to play (on the title)");
  // Left and Right share a help line: one line with both keys.
  EXPECT_NE(HelpKeysText().find("  Left, Right "), std::string::npos) << HelpKeysText();
}

// --------------------------------------------------------------- documents --

// The part of `text` between the line holding `begin` and the line holding
// `end`; npos in `from` when they are not there.
std::string Between(const std::string& text, const std::string& begin, const std::string& end, size_t& from,
                    size_t& to) {
  from = text.find(begin);
  if (from == std::string::npos) return "";
  from = text.find('\n', from) + 1;
  to = text.find(end, from);
  if (to == std::string::npos) {
    from = std::string::npos;
    return "";
  }
  to = text.rfind('\n', to) + 1;
  return text.substr(from, to - from);
}

// The document's key section is the table's; with YZ_WRITE_KEY_DOCS set it
// is written so.
void HoldSection(const std::string& file, const std::string& begin, const std::string& end, const std::string& want) {
  SCOPED_TRACE(file);
  const std::string path = std::string(YZ_SOURCE_DIR) + "/" + file;
  std::string text = yztest::ReadText(path);
  size_t from = 0, to = 0;
  const std::string have = Between(text, begin, end, from, to);
  ASSERT_NE(from, std::string::npos) << "no key section (" << begin << " ... " << end << ")";
  if (have == want) return;
  const char* write = std::getenv("YZ_WRITE_KEY_DOCS");
  if (write && *write) {
    text.replace(from, to - from, want);
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  ADD_FAILURE() << "the key section is not the table's; YZ_WRITE_KEY_DOCS=1 "
                << "build/tests/yuzumaru-tests --gtest_filter='ActionDocuments.*' writes it:\n"
                << want;
}

TEST(ActionDocuments, HelpListsEveryOfferedAction) {
  const std::string help = HelpText();
  EXPECT_NE(help.find("\nKeys:\n" + HelpKeysText()), std::string::npos) << help;
  for (const ActionRow& row : ActionRows()) {
    if (!*row.Help || !(row.Platforms & OnDesktop)) continue;
    EXPECT_NE(help.find(ActionHelpText(row)), std::string::npos) << row.Help;
    for (const std::string& key : {ActionKeysText(row)})
      EXPECT_NE(help.find(key.substr(0, key.find(','))), std::string::npos) << key;
  }
  // Not the editor's own keys, but the way in: the E of the title.
  EXPECT_NE(help.find("\n  E "), std::string::npos) << help;
}

TEST(ActionDocuments, ReadmeAndTheManPageListTheTable) {
#ifdef _WIN32
  GTEST_SKIP() << "README and the man page describe the Linux game (its paths)";
#endif
  HoldSection("README.md", "<!-- keys: made from src/shell/Actions.h", "<!-- end of keys -->", ReadmeKeysText());
  HoldSection("packaging/linux/yuzumaru.6", ".\\\" keys: made from src/shell/Actions.h", ".\\\" end of keys",
              ManKeysText());
}

// The page's line of keys (index.html) names only keys the game answers in
// a page: each "KEYS: words" part names keys of an action offered there.
TEST(ActionDocuments, ThePageNamesOnlyKeysItsActionsHave) {
  const std::string html = yztest::ReadText(std::string(YZ_SOURCE_DIR) + "/packaging/web/index.html");
  size_t from = html.find("<p id=\"keys\">");
  ASSERT_NE(from, std::string::npos);
  from += 13;
  std::string line = html.substr(from, html.find("</p>", from) - from);
  for (char& c : line)
    if (c == '\n') c = ' ';
  std::set<std::string> offered;
  for (const ActionRow& row : ActionRows()) {
    if (!(row.Platforms & InPage)) continue;
    for (const Control& c : row.Keys)
      if (c.What == Control::KeyLabel) offered.insert(plat::SpokenControlName(c));
  }
  offered.insert("Esc");     // Escape, as pages write it
  offered.insert("Arrows");  // Left, Right, Up and Down
  int named = 0;
  for (size_t at = 0; at <= line.size();) {
    size_t end = line.find("&middot;", at);
    if (end == std::string::npos) end = line.size();
    std::string part = line.substr(at, end - at);
    at = end + 8;
    const size_t colon = part.find(':');
    if (colon == std::string::npos) continue;  // words only ("sound starts after ...")
    std::string keys = part.substr(0, colon);
    while (!keys.empty() && keys.front() == ' ') keys.erase(0, 1);
    for (size_t k = 0; k <= keys.size();) {
      size_t stop = keys.find(" or ", k);
      if (stop == std::string::npos) stop = keys.size();
      const std::string key = keys.substr(k, stop - k);
      EXPECT_TRUE(offered.count(key)) << "the page names " << key << ", which does nothing there";
      ++named;
      k = stop + 4;
    }
  }
  EXPECT_GT(named, 3);
  EXPECT_EQ(line.find("F9"), std::string::npos) << "no backdrop in a page";
}

// ------------------------------------------------------------ window keys --

TEST(ActionWindowKeys, TheBackEndIsGivenTheTablesKeysAndThePauseBoxNamesTheBoundOnes) {
  RestoreBindings restore;
  EXPECT_EQ(WindowKeysNow(), plat::WindowKeys{}) << "the back-end's keys before the game's are the table's";
  EXPECT_EQ(plat::PauseSignKeys(WindowKeysNow()), "P: go on \xC2\xB7 Escape: title");
  Bindings.Of[BindEscape] = {Control::Label(plat::VK_Q)};
  const plat::WindowKeys keys = WindowKeysNow();
  EXPECT_EQ(keys.Leave, Bindings.Of[BindEscape]);
  EXPECT_EQ(plat::PauseSignKeys(keys), "P: go on \xC2\xB7 Q: title");

  // The sign drawn is the one of the keys in use.
  plat::HeadlessBackend be;
  plat::SetPlatform(&be);
  be.SetWindowKeys(keys);
  const plat::FontSpec font{"ＭＳ ゴシック", 16, plat::clWhite};
  for (const char* text : {"P: go on \xC2\xB7 Q: title", "P: go on \xC2\xB7 Escape: title"}) {
    const plat::Bitmap& sign = plat::PauseSign();
    const plat::Bitmap line = plat::RenderText(font, plat::clBlack, text);
    EXPECT_TRUE(yztest::ShellFixture::TextAt(sign, (sign.Width() - line.Width()) / 2, sign.Height() - line.Height() - 6,
                                             font, plat::clBlack, text))
        << text;
    be.SetWindowKeys(plat::WindowKeys{});
  }
  plat::SetPlatform(nullptr);
}

TEST(ActionWindowKeys, TheBackdropHintNamesTheKeyBoundAfterARebind) {
  RestoreBindings restore;
  plat::HeadlessBackend be;
  plat::SetPlatform(&be);
  TBackGroundForm form(be.Backdrop());
  BackGroundForm = &form;
  Bindings.Of[BindBackdrop] = {Control::Label(plat::VK_F1 + 7)};
  RedrawBackdropHint();
  const plat::FontSpec font{"ＭＳ Ｐゴシック", 12, plat::clWhite};
  const plat::Bitmap& hint = plat::RenderText(font, plat::clBlack, "F8 BACK GROUND CLOSE");
  ASSERT_GE(form.Label1.Width(), hint.Width());
  for (int y = 0; y < hint.Height(); ++y)
    for (int x = 0; x < hint.Width(); ++x) ASSERT_EQ(form.Label1.Pixel(x, y), hint.Pixel(x, y)) << x << "," << y;
  BackGroundForm = nullptr;
  plat::SetPlatform(nullptr);
}

}  // namespace
