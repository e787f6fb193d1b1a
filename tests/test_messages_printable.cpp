// Files from elsewhere (a downloaded pack, a demo, a key script) reach the
// player's terminal only through the game's messages: whatever bytes a file
// or a file's name holds, every message is one printable line, so no file
// can move the cursor, retitle or clear the terminal, or write its clipboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "shell/Demo.h"
#include "shell/KeyScript.h"
#include "shell/StageEditor.h"
#include "shell/StagePack.h"
#include "stage/StageSource.h"
#include "support/ShellFixture.h"

using namespace yztest;
namespace fs = std::filesystem;

namespace {

// What a terminal takes for orders: an escape that sets the title, one that
// writes the clipboard (OSC 52), one that clears the screen, a carriage
// return, a backspace and DEL.
const std::string kTitle = "\x1b]0;owned\x07";
const std::string kClipboard = "\x1b]52;c;cm0gLXJmIH4K\x07";
// One constant carries four forbidden bytes: an escape sequence, a carriage return, a backspace
// and DEL.
const std::string kClear = "\x1b[2J\r\b\x7f";

// Binary and truncating, so the hostile bytes reach the file exactly. Marked maybe_unused because
// only the readers outside _WIN32 call it.
[[maybe_unused]] void Put(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Builds a 16-row [cells] section from one given first row; the other 15 rows are 16 dots each.
std::string Cells(const std::string& firstRow) {
  std::string s = "[cells]\n" + firstRow + "\n";
  for (int r = 1; r < 16; ++r) s += "................\n";
  return s;
}
// The same for [items], whose filler rows are 32 dots wide.
std::string Items(const std::string& firstRow) {
  std::string s = "[items]\n" + firstRow + "\n";
  for (int r = 1; r < 16; ++r) s += "................................\n";
  return s;
}

// Each parser wrapper expects the hostile text to be refused and returns what it says, which the
// test then checks byte by byte.
std::vector<std::string> StageTextErrors(const std::string& text) {
  stagetool::Stage stage;
  std::vector<std::string> errors;
  EXPECT_FALSE(stagetool::ParseText(text, stage, errors));
  return errors;
}

std::string DemoError(const std::string& text) {
  Demo demo;
  std::string error;
  EXPECT_FALSE(ParseDemo(text, demo, error));
  return error;
}

std::string KeyScriptError(const std::string& text) {
  std::vector<KeyRun> runs;
  std::string error;
  EXPECT_FALSE(ParseKeyScript(text, runs, error));
  return error;
}

// A named source of messages; the function gets a scratch folder for readers that need real files.
struct Reader {
  const char* name;
  std::function<std::vector<std::string>(const fs::path& folder)> messages;
};

// Lets googletest print a parameter by its reader's name rather than by its raw bytes.
void PrintTo(const Reader& r, std::ostream* os) { *os << r.name; }

class Printable : public ::testing::TestWithParam<Reader> {};

TEST_P(Printable, EveryMessageIsOnePrintableLine) {
  const fs::path folder = MakeTemporaryFolder("yz-print-");
  const std::vector<std::string> messages = GetParam().messages(folder);
  // An empty list would pass the byte check without testing anything.
  EXPECT_FALSE(messages.empty());
  for (const std::string& m : messages) {
    EXPECT_FALSE(m.empty());
    // Bytes from 0x80 up are allowed so UTF-8 passes. A failing message is shown through Printable
    // with limit 0, which leaves it whole.
    for (char c : m) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << plat::Printable(m, 0);
  }
  fs::remove_all(folder);
}

// A header that parses, so the hostile bytes placed after it reach the stage and key lines.
const std::string kHeader = "yuzumaru-demo 1\nseed 1\nfirst 1\ncrc 1 00000000\n";

// The readers and what each says of hostile bytes.
std::vector<Reader> Readers() {
  return {
      Reader{"stage_text_cells",
             [](const fs::path&) {
               return StageTextErrors(Cells("......" + kClear + "......") + Items(std::string(32, '.')) + "[actors]\n");
             }},
      Reader{"stage_text_items",
             [](const fs::path&) {
               return StageTextErrors(Cells(std::string(16, '.')) + Items(kTitle + std::string(23, '.')) +
                                      "[actors]\n");
             }},
      Reader{"stage_text_actors",
             [](const fs::path&) {
               // The clipboard escape stands where an actor kind is named and the title escape
               // where a facing is given.
               return StageTextErrors(Cells(std::string(16, '.')) + Items(std::string(32, '.')) + "[actors]\n" +
                                      kClipboard + " 1 1 up\nOfficeLady 1 1 " + kTitle + "\n");
             }},
#ifndef _WIN32  // names there hold no control bytes
      Reader{"stage_file_name",
             [](const fs::path& folder) {
               // The hostile bytes are in the file's name, and its content is a broken cells
               // section, so Open must fail.
               const fs::path file = folder / (kTitle + "-1.txt");
               Put(file, "[cells]\nnot a row\n");
               StageEditor m;
               std::string error;
               EXPECT_FALSE(m.Open(file.string(), error));
               StageEditor fresh;
               // Opening a name with no file behind it succeeds, and the message left in Said is
               // checked together with the earlier error.
               EXPECT_TRUE(fresh.Open((folder / (kClear + ".txt")).string(), error));
               return std::vector<std::string>{error, fresh.Said};
             }},
      Reader{"pack_ini",
             [](const fs::path&) {
               std::vector<std::string> out;
               // A hostile key, a key with one escape byte, a key with the clear bytes and a
               // hostile value. When a text parses, the pack's name is checked in place of the
               // error.
               for (const std::string& text : {kClipboard + " = x\n", std::string("name\x1b = x\n"),
                                               "stage" + kClear + " = x\n", "name = " + kTitle + "\n"}) {
                 StagePack pack;
                 pack.Files = {"01.txt"};
                 pack.Titles = {""};
                 std::string error;
                 if (ParsePackIni(text, "pack.ini", pack, error)) error = "Pack: " + pack.Name;
                 out.push_back(error);
               }
               return out;
             }},
      Reader{"pack_file_names",
             [](const fs::path& folder) {
               // The folder's own name carries an escape. It holds a file whose name carries the
               // clear bytes and a symlink to the missing "gone" under a clipboard name. This pack
               // must fail to open, then open once the clear-named file is removed.
               const fs::path pack = folder / ("night" + kTitle);
               fs::create_directories(pack);
               Put(pack / "01.txt", "x");
               Put(pack / (kClear + "-1.txt"), "x");
               fs::create_symlink("gone", pack / (kClipboard + "-2.txt"));
               StagePack opened;
               std::string error;
               EXPECT_FALSE(OpenStagePack(pack.string(), opened, error));
               std::vector<std::string> out = opened.Warnings;
               out.push_back(error);
               fs::remove(pack / (kClear + "-1.txt"));
               EXPECT_TRUE(OpenStagePack(pack.string(), opened, error)) << error;
               for (const std::string& w : opened.Warnings) out.push_back(w);
               out.push_back("Pack: " + opened.Name);
               // A folder that does not exist, named only with the clear bytes.
               EXPECT_FALSE(OpenStagePack((folder / kClear).string(), opened, error));
               out.push_back(error);
               return out;
             }},
#endif
      Reader{"demo",
             [](const fs::path& folder) {
               std::vector<std::string> out{
                   DemoError("yuzumaru-demo " + kTitle + "\n"),
                   DemoError(kHeader + "stage 1 " + kClipboard + "\n"),
                   DemoError(kHeader + "stage 1 -\n1 Z" + kClear + "\n"),
               };
               Demo demo;
               std::string error;
               // A demo file that does not exist, whose name carries the title escape.
               EXPECT_FALSE(LoadDemoFile((folder / (kTitle + ".demo")).string(), "", demo, error));
               out.push_back(error);
               return out;
             }},
      Reader{"key_script", [](const fs::path&) {
               // Hostile bytes where a count stands, where the leading number stands, and after a
               // valid line.
               return std::vector<std::string>{KeyScriptError("1 " + kTitle + "\n"), KeyScriptError(kClear + " Z\n"),
                                               KeyScriptError("1 Z " + kClipboard + "\n")};
             }}};
}

// One EveryMessageIsOnePrintableLine test per reader, named after it by PrintTo.
INSTANTIATE_TEST_SUITE_P(Readers, Printable, ::testing::ValuesIn(Readers()));

TEST(PrintableText, ControlBytesBecomeMarksAndLongPiecesAreCutOnACharacter) {
  // ESC, DEL and newline each become '?'; the printable bytes of the escape stay.
  EXPECT_EQ(plat::Printable("a\x1b[2Jb\x7f\n"), "a?[2Jb??");
  EXPECT_EQ(plat::Printable("Nachtschicht \xc3\xbc"), "Nachtschicht \xc3\xbc") << "UTF-8 passes";
  // The second argument caps the length in bytes, and "..." marks a cut.
  EXPECT_EQ(plat::Printable("abcdef", 4), "abcd...");
  // With a limit of 4 the fourth byte starts a two-byte character, so the cut falls back to 3
  // bytes.
  EXPECT_EQ(plat::Printable("abc\xc3\xbc", 4), "abc...") << "not half a character";
  // Limit 0 means no cut.
  EXPECT_EQ(plat::Printable(std::string(500, 'x'), 0).size(), 500u);
}

}  // namespace
