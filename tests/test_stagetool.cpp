// The stage tool: the text form round trips, the legend, the parser's
// complaints and the checker's refusals of broken stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/Kinds.h"
#include "stage/StageCheck.h"
#include "stage/StageSource.h"

using namespace stagetool;

namespace {

// Walled open floor; player at (1,1) facing right; papers 0-3, the special
// chain and one worker, all on floor inside the ring.
Stage GoodStage() {
  // Cells and Items are indexed [row][column], so Cells[2][3] is the square the messages call
  // column 3, row 2.
  Stage s;
  for (int r = 0; r < Grid; ++r)
    for (int c = 0; c < Grid; ++c) {
      // A square is on the ring when its row or column is the first or the last. The checker
      // refuses anything but Obstacle there, and any item or actor placed on it.
      bool ring = r == 0 || c == 0 || r == Grid - 1 || c == Grid - 1;
      s.Cells[r][c] = ring ? Record{0, kind::Obstacle} : Record{0, kind::Floor};
    }
  // Papers 0 to 3 make the full set, since the checker says a Paper numbered 4 can never be taken.
  s.Items[3][3] = {0, kind::Paper};
  s.Items[3][10] = {1, kind::Paper};
  s.Items[10][10] = {2, kind::Paper};
  s.Items[10][3] = {3, kind::Paper};
  // One Shortcake with look 0. A second one or look 4 is refused, and the Shortcake is the other
  // way to clear the stage besides the papers.
  s.Items[7][7] = {0, kind::Shortcake};
  // The Tyaki chain needs numbers 0, 1 and 2, each exactly once: a missing number, a repeat or a 3
  // is an error.
  s.Items[2][12] = {0, kind::Tyaki};
  s.Items[12][2] = {1, kind::Tyaki};
  s.Items[12][12] = {2, kind::Tyaki};
  // Exactly one Yunomi must be present.
  s.Items[5][5] = {0, kind::Yunomi};
  // Actor fields run index, kind, column, row, facing. The checker numbers this first actor as
  // character 1, and it is the only player.
  s.Actors.push_back({0, kind::OfficeLady, 1, 1, 0});
  // The worker is character 2, on floor at column 8, row 8. Several checker cases move or retype
  // it.
  s.Actors.push_back({0, kind::OfficeWorker, 8, 8, 2});
  return s;
}

// Opened in binary, so line ends come back exactly as stored. A file that cannot be opened yields
// an empty string, which the callers assert against.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream o;
  o << in.rdbuf();
  return o.str();
}

// Runs the checker once and keeps the formatted text of the findings at the one level asked for,
// so a test can look at errors without the warnings.
std::vector<std::string> Messages(const Stage& s, Finding::Level level) {
  std::vector<std::string> out;
  for (const Finding& f : CheckStage(s))
    if (f.level == level) out.push_back(FormatFinding(f));
  return out;
}

// Matches a substring, so a test need only name the telling part of a message, such as the cell
// and the rule.
bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// Every line ends in a newline, the last one included, so the joined lines read as a whole text
// file.
std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

}  // namespace

TEST(StageText, ShippedStagesRoundTripTextAndBytes) {
  // Each shipped stage, MzMap01 to MzMap08, goes from text to stage, to bytes, back to a stage and
  // back to text.
  for (int n = 1; n <= 8; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "/data/stages/MzMap%02d.txt", n);
    std::string path = std::string(YZ_SOURCE_DIR) + name;
    std::string text = ReadText(path);
    ASSERT_FALSE(text.empty()) << path;

    Stage parsed;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseText(text, parsed, errors)) << path << "\n" << Join(errors);
    std::vector<uint8_t> bytes = Encode(parsed);

    Stage decoded;
    ASSERT_TRUE(Decode(bytes, decoded));
    std::string again;
    ASSERT_TRUE(FormatText(decoded, again));
    // Formatting the decoded bytes must give back the file byte for byte, so each shipped text is
    // exactly what the formatter writes.
    EXPECT_EQ(again, text) << path << " is not in the form decompile writes";
    // The parsed stage must also pass the checker with no errors; warnings are allowed.
    EXPECT_FALSE(HasErrors(CheckStage(parsed))) << path;
  }
}

TEST(StageText, OddButLegalBytesSurviveTextAndBack) {
  // Everything the text can hold that a good stage would never use: no cell,
  // every picture, out-of-range item numbers, unknown actor kinds, positions
  // off the grid and bad facings. The checker rejects it; the text keeps it.
  Stage s = GoodStage();
  // A square with no cell at all. The text can write it, though the checker refuses it.
  s.Cells[4][4] = {0, kind::None};
  // Every floor picture in turn along row 5, from column 1 onward.
  for (int n = 0; n < FloorPictures; ++n) s.Cells[5][1 + n] = {uint8_t(n), kind::Floor};
  // Obstacle pictures wrap fourteen to a row from row 6, so they stay inside the ring. Picture 20,
  // for example, lands at row 7, column 7.
  for (int n = 0; n < ObstaclePictures; ++n) s.Cells[6 + n / 14][1 + n % 14] = {uint8_t(n), kind::Obstacle};
  s.Items[13][1] = {9, kind::ScoreItem};
  s.Items[13][2] = {15, kind::Paper};
  s.Items[13][3] = {7, kind::Yunomi};
  // An unknown actor kind with column -1 and row 127, inside the signed byte range, and facing 4,
  // outside 0 to 3.
  s.Actors.push_back({0, 0x42, -1, 127, 4});
  // A cell kind used as an actor, with column -128 and facing 255, the extreme values the text
  // must keep.
  s.Actors.push_back({0, kind::Floor, -128, 16, 255});
  s.Actors.push_back({0, kind::DummyDoll, 3, 4, 3});

  std::vector<uint8_t> bytes = Encode(s);
  // The encoded form is a fixed 1024-byte part followed by five bytes per actor, one byte for each
  // of the five actor fields.
  ASSERT_EQ(bytes.size(), 1024u + 5 * s.Actors.size());
  std::string text;
  ASSERT_TRUE(FormatText(s, text));
  Stage back;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseText(text, back, errors)) << Join(errors);
  // Parsing the text must give back the same bytes, so nothing was lost or normalised on the way.
  EXPECT_EQ(Encode(back), bytes);
  // A kind with no name is written in hex, and column, row and facing as plain numbers. The actor
  // index does not appear on the line.
  EXPECT_NE(text.find("0x42 -1 127 4\n"), std::string::npos) << text;
  // The Floor cell kind used as an actor also comes out in hex, and the signed extremes are kept.
  EXPECT_NE(text.find("0x80 -128 16 255\n"), std::string::npos) << text;
}

TEST(StageText, LegendGivesEachPictureItsOwnCharacter) {
  std::string used;
  // Each picture must map to a character not seen before and back to the very same Record. The
  // string used collects the characters so far, to catch a duplicate.
  auto roundTrip = [&](Record r) {
    char c = CellChar(r);
    // A zero character means the record has no place in the legend.
    ASSERT_NE(c, 0) << int(r.Kind) << "/" << int(r.Index);
    EXPECT_EQ(used.find(c), std::string::npos) << "'" << c << "' used twice";
    used += c;
    Record back;
    ASSERT_TRUE(CellFromChar(c, back));
    EXPECT_EQ(back, r);
  };
  for (int n = 0; n < FloorPictures; ++n) roundTrip({uint8_t(n), kind::Floor});
  for (int n = 0; n < ObstaclePictures; ++n) roundTrip({uint8_t(n), kind::Obstacle});
  // The record for a square with no cell has a character of its own too.
  roundTrip({0, kind::None});
  // Nothing outside the legend has a character.
  EXPECT_EQ(CellChar({8, kind::Floor}), 0);
  EXPECT_EQ(CellChar({48, kind::Obstacle}), 0);
  EXPECT_EQ(CellChar({0, 0x91}), 0);
}

// The legend is made from the table of kinds and printed on demand; a stage
// text holds only what the stage places, so a new kind changes no stage.
TEST(StageText, TheLegendNamesEveryCharacterKindAndNoStageTextRepeatsIt) {
  // Every player and enemy kind in the Kinds table must appear in the legend as a word preceded by
  // a space. Kinds in other groups are not checked.
  const std::string legend = LegendText();
  for (const KindRow& k : Kinds) {
    if (k.Group == KindGroup::Player || k.Group == KindGroup::Enemy) {
      EXPECT_NE(legend.find(std::string(" ") + k.Name), std::string::npos) << k.Name;
    }
  }
  std::string text;
  ASSERT_TRUE(FormatText(GoodStage(), text));
  // The legend's first line must not occur in a formatted stage, which shows the legend is not
  // copied into stage texts.
  EXPECT_EQ(text.find(legend.substr(0, legend.find('\n'))), std::string::npos) << text;
  // Counting the newlines before the one that precedes [cells] gives zero only when the formatter
  // writes a single line above the [cells] header.
  EXPECT_EQ(std::count(text.begin(), text.begin() + long(text.find("\n[cells]\n")), '\n'), 0) << text;
}

TEST(StageText, FormatRefusesWhatTheTextCannotHold) {
  // Each case breaks one thing in a good stage and names a word that the refusal must contain.
  struct Case {
    const char* what;
    std::function<void(Stage&)> breakIt;
    const char* reason;
  };
  // clang-format off
  const Case cases[] = {
      {"cut actor record", [](Stage& s) { s.Tail = {0, 1, 3}; }, "cut short"},
      {"unknown cell kind", [](Stage& s) { s.Cells[2][3] = {0, 0x91}; }, "column 3, row 2"},
      {"floor picture 8", [](Stage& s) { s.Cells[2][3] = {8, kind::Floor}; }, "column 3, row 2"},
      {"unknown item kind", [](Stage& s) { s.Items[4][5] = {0, 0xD1}; }, "column 5, row 4"},
      {"item number above 15", [](Stage& s) { s.Items[4][5] = {16, kind::Paper}; }, "column 5, row 4"},
      {"actor index byte", [](Stage& s) { s.Actors[0].Index = 3; }, "index 3"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each case gets a fresh good stage, so the breaks never add up.
    Stage s = GoodStage();
    c.breakIt(s);
    std::string text, why;
    // FormatText gives its reason through the optional third argument.
    EXPECT_FALSE(FormatText(s, text, &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

TEST(StageText, DecodeKeepsACutRecordAndRefusesAShortFile) {
  std::vector<uint8_t> bytes = Encode(GoodStage());
  // Three extra bytes after the two actors make a record cut short of its five bytes.
  bytes.insert(bytes.end(), {0, kind::Boss, 4});
  Stage s;
  // Decode accepts this: the two whole actors are kept and the loose bytes go to Tail.
  ASSERT_TRUE(Decode(bytes, s));
  EXPECT_EQ(s.Actors.size(), 2u);
  EXPECT_EQ(s.Tail, (std::vector<uint8_t>{0, kind::Boss, 4}));
  // Encoding writes Tail back, so the bytes survive unchanged even though the checker calls the
  // record cut short.
  EXPECT_EQ(Encode(s), bytes);
  EXPECT_TRUE(AnyContains(Messages(s, Finding::Error), "cut short"));

  std::string why;
  // 1023 bytes, one short of the fixed 1024-byte part, is refused, and the message gives the size
  // it found.
  EXPECT_FALSE(Decode(std::vector<uint8_t>(1023, 0x80), s, &why));
  EXPECT_NE(why.find("1023"), std::string::npos) << why;
}

TEST(StageText, ParserNamesTheLineOfEachMistake) {
  Stage good = GoodStage();
  std::string text;
  // The good stage's own text is split into lines, and each case breaks those lines one way.
  ASSERT_TRUE(FormatText(good, text));
  std::vector<std::string> lines;
  {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  // Gives the index of the first line exactly equal to a section header, or -1.
  auto lineOf = [&](const std::string& marker) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == marker) return int(i);
    return -1;
  };
  const int cells = lineOf("[cells]"), items = lineOf("[items]"), actors = lineOf("[actors]");
  // At least one line, the header written above the cells, must come before [cells].
  ASSERT_GT(cells, 0);

  // Each case edits the lines and names text that one of the error messages must contain.
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> breakIt;
    std::string expect;
  };
  // clang-format off
  const Case cases[] = {
      {"short cell row", [&](auto& l) { l[size_t(cells + 3)].pop_back(); },
       "line " + std::to_string(cells + 4) + ": cell row 2 has 15 characters"},
      {"unknown cell character", [&](auto& l) { l[size_t(cells + 3)][5] = '@'; },
       "line " + std::to_string(cells + 4) + ": column 5, row 2: '@'"},
      {"unknown item pair", [&](auto& l) { l[size_t(items + 2)].replace(4, 2, "Q1"); },
       "line " + std::to_string(items + 3) + ": column 2, row 1: 'Q1'"},
      {"item digit not hex", [&](auto& l) { l[size_t(items + 2)].replace(4, 2, "Pz"); }, "'Pz' is not an item pair"},
      {"unknown kind", [&](auto& l) { l[size_t(actors + 1)] = "Manager 1 1 right"; }, "'Manager' is not a character kind"},
      {"column out of range", [&](auto& l) { l[size_t(actors + 1)] = "OfficeLady 200 1 right"; }, "-128 to 127"},
      {"bad facing", [&](auto& l) { l[size_t(actors + 1)] = "OfficeLady 1 1 sideways"; }, "'sideways' is not a facing"},
      {"short actor line", [&](auto& l) { l[size_t(actors + 1)] = "OfficeLady 1 1"; }, "found 3 words"},
      {"missing item rows", [&](auto& l) { l.erase(l.begin() + items + 1, l.begin() + items + 3); }, "has 14 rows"},
      {"extra cell row", [&](auto& l) { l.insert(l.begin() + cells + 1, std::string(16, '0')); }, "more than 16 cell rows"},
      {"sections swapped", [&](auto& l) { std::swap(l[size_t(items)], l[size_t(actors)]); }, "out of order"},
      {"no actors section", [&](auto& l) { l.erase(l.begin() + actors, l.end()); }, "[actors] section is missing"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each case works on its own copy of the lines.
    std::vector<std::string> broken = lines;
    c.breakIt(broken);
    Stage out;
    std::vector<std::string> errors;
    // Messages number lines from 1, so a line is reported as its vector index plus one. Cell row 2
    // sits at index cells + 3 and is reported as line cells + 4.
    EXPECT_FALSE(ParseText(Join(broken), out, errors)) << c.what;
    // An item row holds a pair of characters for each column, so characters 4 and 5 of item row 1
    // are column 2. The replacement pairs use an unknown letter or a digit that is not hex.
    EXPECT_TRUE(AnyContains(errors, c.expect)) << c.what << "\n" << Join(errors);
  }
}

TEST(StageText, NotesAboveTheCellsAndWindowsLineEndsAreAccepted) {
  std::string text;
  ASSERT_TRUE(FormatText(GoodStage(), text));
  std::string crlf;
  // Iterating over the joined string turns every LF into CRLF. It also puts a free-text line and a
  // bracketed line that names no known section above the formatter's header.
  for (char ch : "Stage of the test.\n[not a section]\n" + text) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  Stage out;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseText(crlf, out, errors)) << Join(errors);
  // The result must encode exactly like the good stage, so the extra lines and the CRs were passed
  // over.
  EXPECT_EQ(Encode(out), Encode(GoodStage()));
}

TEST(StageText, TellsTextFromStageBytes) {
  std::string text;
  ASSERT_TRUE(FormatText(GoodStage(), text));
  // The formatter's text is recognised as text; the encoded stage bytes are not.
  EXPECT_TRUE(LooksLikeText(std::vector<uint8_t>(text.begin(), text.end())));
  EXPECT_FALSE(LooksLikeText(Encode(GoodStage())));
}

TEST(StageCheck, GoodStageHasNoFindings) {
  std::vector<Finding> f = CheckStage(GoodStage());
  // The streamed message runs only when the check fails, when f holds at least one finding, so
  // front() has an element to read.
  EXPECT_TRUE(f.empty()) << FormatFinding(f.front());
}

TEST(StageCheck, RefusesEveryBrokenRuleNamingTheCell) {
  struct Case {
    const char* what;
    std::function<void(Stage&)> breakIt;
    const char* expect;
  };
  // clang-format off
  const Case cases[] = {
      {"floor in the ring", [](Stage& s) { s.Cells[5][0] = {0, kind::Floor}; },
       "column 0, row 5: the wall ring must be all Obstacle"},
      {"no cell in the ring", [](Stage& s) { s.Cells[15][9] = {0, kind::None}; }, "column 9, row 15: no cell here"},
      {"no cell inside", [](Stage& s) { s.Cells[3][4] = {0, kind::None}; }, "column 4, row 3: no cell here"},
      {"unknown cell kind", [](Stage& s) { s.Cells[3][4] = {0, 0x91}; }, "column 4, row 3: cell kind 0x91"},
      {"floor picture 8", [](Stage& s) { s.Cells[3][4] = {8, kind::Floor}; }, "column 4, row 3: Floor picture 8"},
      {"obstacle picture 48", [](Stage& s) { s.Cells[3][4] = {48, kind::Obstacle}; }, "Obstacle picture 48"},
      {"second player", [](Stage& s) { s.Actors.push_back({0, kind::OfficeLady, 4, 4, 0}); }, "column 4, row 4: character 3 (OfficeLady): a second player"},
      {"no player", [](Stage& s) { s.Actors.erase(s.Actors.begin()); }, "no player"},
      {"Tyaki 1 missing", [](Stage& s) { s.Items[12][2] = {}; }, "Tyaki number 1 is missing"},
      {"Tyaki 0 twice", [](Stage& s) { s.Items[12][2] = {0, kind::Tyaki}; }, "column 2, row 12: Tyaki number 0 appears twice"},
      {"Tyaki 3", [](Stage& s) { s.Items[12][2] = {3, kind::Tyaki}; }, "Tyaki number 3 is out of range"},
      {"no Yunomi", [](Stage& s) { s.Items[5][5] = {}; }, "the Yunomi is missing"},
      {"second Yunomi", [](Stage& s) { s.Items[6][6] = {0, kind::Yunomi}; }, "column 6, row 6: a second Yunomi"},
      {"second Shortcake", [](Stage& s) { s.Items[9][9] = {1, kind::Shortcake}; }, "column 9, row 9: a second Shortcake"},
      {"Shortcake look 4", [](Stage& s) { s.Items[7][7] = {4, kind::Shortcake}; }, "Shortcake look 4"},
      {"Paper 4", [](Stage& s) { s.Items[6][6] = {4, kind::Paper}; }, "column 6, row 6: Paper number 4 can never be taken"},
      {"unknown item", [](Stage& s) { s.Items[6][6] = {0, 0xD1}; }, "column 6, row 6: item kind 0xD1"},
      {"item on the ring", [](Stage& s) { s.Items[0][6] = {0, kind::ScoreItem}; }, "column 6, row 0: a ScoreItem on the wall ring"},
      {"enemies share a cell", [](Stage& s) { s.Actors.push_back({0, kind::Boss, 8, 8, 0}); },
       "column 8, row 8: character 3 (Boss): shares the cell with character 2 (OfficeWorker)"},
      {"enemy on the player", [](Stage& s) { s.Actors.push_back({0, kind::Boss, 1, 1, 0}); }, "shares the cell with character 1 (OfficeLady)"},
      {"actor on the ring", [](Stage& s) { s.Actors[1].Column = 15; }, "column 15, row 8: character 2 (OfficeWorker): on the wall ring"},
      {"actor off the grid", [](Stage& s) { s.Actors[1].Row = -1; }, "column 8, row -1: character 2 (OfficeWorker): outside"},
      {"actor on an obstacle", [](Stage& s) { s.Cells[8][8] = {10, kind::Obstacle}; }, "column 8, row 8: character 2 (OfficeWorker): stands on a cell that is not Floor"},
      {"facing 4", [](Stage& s) { s.Actors[1].Facing = 4; }, "facing 4 is not 0 to 3"},
      {"unknown actor kind", [](Stage& s) { s.Actors[1].Kind = 0x42; }, "character 2 (0x42): not a character kind"},
      {"item kind as actor", [](Stage& s) { s.Actors[1].Kind = kind::Paper; }, "character 2 (Paper): not a character kind"},
      {"seventeen enemies",
       [](Stage& s) {
         // Sixteen DummyDolls join the worker, making 17 enemies on rows 13 and 14, columns 1 to
         // 14; i = 14 wraps to column 1, row 14. The last one, at vector index 17, is character
         // 18, the first beyond the limit.
         for (int i = 0; i < 16; ++i) s.Actors.push_back({0, kind::DummyDoll, int8_t(1 + i % 14), int8_t(13 + i / 14), 0});
       },
       "character 18 (DummyDoll): more than 16 enemies"},
      {"paper walled in",
       [](Stage& s) {
         // As d goes from 0 to 3, the writes hit Cells[10][11], Cells[11][10], Cells[10][9] and
         // Cells[9][10], the four squares around the paper at column 10, row 10. Obstacle picture
         // 8 is a legal picture, so the only fault left is that the paper is shut in.
         for (int d = 0; d < 4; ++d) s.Cells[10 + (d == 1) - (d == 3)][10 + (d == 0) - (d == 2)] = {8, kind::Obstacle};
       },
       "column 10, row 10: the Paper 2 cannot be reached"},
      {"Tyaki behind a wall",
       [](Stage& s) {
         // A full wall along row 11 cuts rows 12 to 14 off from the player. The message names the
         // Tyaki at column 2, row 12.
         for (int c = 1; c < 15; ++c) s.Cells[11][c] = {0, kind::Obstacle};
       },
       "column 2, row 12: the Tyaki cannot be reached"},
      {"player shut in",
       [](Stage& s) {
         // Inside the ring, the player at column 1, row 1 has only these two neighbours. Blocking
         // both leaves her no room to move.
         s.Cells[1][2] = {0, kind::Obstacle};
         s.Cells[2][1] = {0, kind::Obstacle};
       },
       "she can never dash"},
      {"neither way to clear",
       [](Stage& s) {
         // Removing both the Shortcake and Paper 3 breaks the paper set and the cake route at
         // once.
         s.Items[7][7] = {};
         s.Items[10][3] = {};
       },
       "neither the papers nor the Shortcake can clear this stage"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each case starts over from a good stage and must produce the expected error; any other
    // errors it causes are allowed.
    Stage s = GoodStage();
    c.breakIt(s);
    std::vector<std::string> errors = Messages(s, Finding::Error);
    EXPECT_TRUE(AnyContains(errors, c.expect)) << c.what << "\n" << Join(errors);
  }
}

TEST(StageCheck, OneWayToClearIsEnoughButTheOtherIsWarnedAbout) {
  Stage noCake = GoodStage();
  // Without the Shortcake, the complete set of papers still clears the stage, so this gives only a
  // warning.
  noCake.Items[7][7] = {};
  EXPECT_TRUE(Messages(noCake, Finding::Error).empty()) << Join(Messages(noCake, Finding::Error));
  EXPECT_TRUE(AnyContains(Messages(noCake, Finding::Warning), "no Shortcake"));

  Stage noPaper = GoodStage();
  // Without Paper 2 the Shortcake route remains, so the gap is a warning, not an error.
  noPaper.Items[10][10] = {};
  EXPECT_TRUE(Messages(noPaper, Finding::Error).empty()) << Join(Messages(noPaper, Finding::Error));
  EXPECT_TRUE(AnyContains(Messages(noPaper, Finding::Warning), "Paper number 2 is missing"));
}

TEST(StageCheck, SixteenEnemiesAndAPlayerAfterThemAreFine) {
  Stage s = GoodStage();
  // Removing the player first makes the worker the first actor. With 15 dolls added that is
  // exactly 16 enemies, the most allowed.
  s.Actors.erase(s.Actors.begin());
  for (int i = 0; i < 15; ++i) s.Actors.push_back({0, kind::DummyDoll, int8_t(1 + i % 14), int8_t(13 + i / 14), 0});
  // A player placed after all the enemies is accepted, so the player need not be the first actor.
  s.Actors.push_back({0, kind::OfficeLady, 1, 1, 0});
  EXPECT_TRUE(Messages(s, Finding::Error).empty()) << Join(Messages(s, Finding::Error));
}
