/*
 * Converts stage files between the game's byte layout and a text form a person can edit. Decode
 * and Encode map bytes to a Stage and back: 256 cell records, 256 item records, five-byte actor
 * records, and any leftover bytes. FormatText writes a Stage as a first line followed by [cells],
 * [items] and [actors] sections, using the character tables below, and ParseText reads that text
 * back while collecting every problem with its line number. TextNotes and WithNotes carry the
 * lines a person wrote above [cells] across a re-format, and LooksLikeText tells the two forms
 * apart.
 */
#include "stage/StageSource.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/Files.h"
#include "platform/Strings.h"

namespace stagetool {

namespace {

// Floor pictures 0-7, flat-looking punctuation so that walls stand out.
constexpr const char FloorChars[] = ".,:;-~'`";
// Obstacle pictures 0-47 in three runs of sixteen: the wall pieces, whose
// number is the mask of the wall neighbours they join (1 north, 2 east,
// 4 south, 8 west), written as that hex digit; the partition pieces with the
// same masks; then the furniture.
constexpr const char ObstacleChars[] =
    "0123456789ABCDEF"
    "GHIJKLMNOPQRSTUV"
    "abcdefghijklmnop";
// Stands only for a record of kind None with picture 0. A None record with any other picture has
// no character, so FormatText refuses it.
constexpr char NoCellChar = '?';

struct ItemEntry {
  uint8_t kind;
  char letter;
};
// Both lookups scan the whole table and keep the last match, so each kind and each letter must
// appear only once.
constexpr ItemEntry ItemLetters[] = {
    {kind::Paper, 'P'}, {kind::Shortcake, 'S'}, {kind::Tyaki, 'T'}, {kind::Yunomi, 'Y'}, {kind::ScoreItem, '$'},
};

// Indexed by the facing byte 0 to 3, in the same clockwise order as the Angle values.
constexpr const char* Facings[] = {"right", "down", "left", "up"};

// The one line a stage text begins with. The legend below is generated from
// the table of kinds (yuzumaru-stage legend), not repeated in every stage, so
// that a new kind changes no stage text.
const char* const FirstLine =
    "Yuzumaru stage, text form; `yuzumaru-stage legend` tells what each character stands for.";

// The nullptr entry is a slot that LegendText fills with ActorKindsLine, so the list of kinds
// always follows the table of kinds.
const char* const Legend[] = {
    "Cells: one character a cell, 16 rows of 16.",
    "  Floor pictures 0-7:  . , : ; - ~ ' `",
    "  Obstacle pictures:   walls 0-15 are 0-9 A-F (the hex digit is the join mask: 1 north,",
    "    2 east, 4 south, 8 west), partitions 16-31 are G-V (G plus the mask),",
    "    furniture 32-47 are a-p: a desk with computer, b desk with papers, c/d long desk",
    "    left/right, e bookshelf, f filing cabinet, g copier, h plant, i water cooler,",
    "    j lockers, k window, l whiteboard, m vending machine, n sofa, o boxes, p meeting table",
    "  ? marks a place with no cell",
    "Items: two characters a cell, 16 rows of 16 pairs: .. nothing, or a letter and a hex digit n:",
    "  Pn Paper with order number n, Sn Shortcake of look n, Tn Tyaki number n,",
    "  Yn Yunomi, $n ScoreItem of value class n",
    "Actors: one line a character, in file order: KIND COLUMN ROW FACING",
    nullptr,  // the kinds of characters, from the table of kinds (ActorKindsLine)
    "  FACING: right down left up, or a number",
};

// Lists only Player and Enemy kinds, with the player marked "(the player)". Any other code can
// still be written as 0xNN.
std::string ActorKindsLine() {
  std::string line = "  KIND:";
  for (const KindRow& k : Kinds) {
    if (k.Group == KindGroup::Player) line += std::string(" ") + k.Name + " (the player)";
    if (k.Group == KindGroup::Enemy) line += std::string(" ") + k.Name;
  }
  return line + ", or 0xNN";
}

// Returns -1 for anything that is not a hex digit, so callers test for n < 0. Lower case is
// accepted too, so "Pa" reads the same as "PA".
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A whole token as an integer within [lo, hi]; accepts decimal and 0x hex.
bool ParseInt(const std::string& token, long lo, long hi, long& out) {
  if (token.empty()) return false;
  const char* s = token.c_str();
  char* end = nullptr;
  int base = 10;
  // The 0x prefix counts only when something follows it. "0x" alone stays base 10: strtol stops at
  // the 'x', and the *end test below then refuses the token.
  if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    base = 16;
    s += 2;
  }
  long v = std::strtol(s, &end, base);
  // end == s catches a token with no digits, and *end catches trailing characters such as "12a".
  // The range is checked only after both pass.
  if (end == s || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

std::string Hex2(uint8_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v);
  return buf;
}

std::string Where(int column, int row) { return "column " + std::to_string(column) + ", row " + std::to_string(row); }

}  // namespace

// Every kind a stage file may hold has its name; what only play makes (the
// fire) has none here.
const char* KindName(uint8_t k) {
  const KindRow* row = FindKind(k);
  return row && row->Group != KindGroup::Cast ? row->Name : nullptr;
}

bool KindFromName(const std::string& name, uint8_t& k) {
  for (const KindRow& row : Kinds) {
    if (row.Group != KindGroup::Cast && name == row.Name) {
      k = row.Code;
      return true;
    }
  }
  long v = 0;
  // A code is tried only after no name matched, and only in 0x form, so a bare "5" is not a kind.
  // The range 0 to 255 keeps it a byte.
  if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X') && ParseInt(name, 0, 255, v)) {
    k = uint8_t(v);
    return true;
  }
  return false;
}

const char* FacingName(uint8_t facing) { return facing < 4 ? Facings[facing] : nullptr; }

char CellChar(const Record& cell) {
  // Example: Floor picture 3 gives ';' and Obstacle picture 18 gives 'I' (a partition with mask
  // 2). Floor picture 8 or Obstacle picture 48 gives 0.
  if (cell.Kind == kind::None) return cell.Index == 0 ? NoCellChar : 0;
  if (cell.Kind == kind::Floor) return cell.Index < FloorPictures ? FloorChars[cell.Index] : 0;
  if (cell.Kind != kind::Obstacle || cell.Index >= ObstaclePictures) return 0;
  return ObstacleChars[cell.Index];
}

bool CellFromChar(char c, Record& cell) {
  if (c == NoCellChar) {
    cell = {0, kind::None};
    return true;
  }
  // strchr would match the terminating NUL of the tables, so '\0' is refused before the searches.
  if (c == '\0') return false;
  if (const char* f = std::strchr(FloorChars, c)) {
    // The position of the character in its table is the picture number, the inverse of CellChar.
    cell = {uint8_t(f - FloorChars), kind::Floor};
    return true;
  }
  if (const char* o = std::strchr(ObstacleChars, c)) {
    cell = {uint8_t(o - ObstacleChars), kind::Obstacle};
    return true;
  }
  return false;
}

bool Decode(const std::vector<uint8_t>& bytes, Stage& out, std::string* why) {
  // Each section is 256 two-byte records; the message spells out the total of the two sections.
  if (bytes.size() < 2 * SectionBytes) {
    if (why)
      *why = "the file has " + std::to_string(bytes.size()) +
             " bytes; a stage file needs at least 1024 (256 cell and 256 item records)";
    return false;
  }
  // Example: k = 17 is row 1, column 1. Its cell comes from bytes 34 and 35 and its item from
  // bytes 546 and 547, with Index first and Kind second.
  for (int k = 0; k < Grid * Grid; ++k) {
    out.Cells[k / Grid][k % Grid] = {bytes[size_t(k) * 2], bytes[size_t(k) * 2 + 1]};
    out.Items[k / Grid][k % Grid] = {bytes[SectionBytes + size_t(k) * 2], bytes[SectionBytes + size_t(k) * 2 + 1]};
  }
  out.Actors.clear();
  size_t at = 2 * SectionBytes;
  // Only whole records are taken. A 1032-byte file gives one actor (bytes 1024 to 1028) and a Tail
  // of 3 bytes. Decode still succeeds; FormatText is where a Tail is refused.
  for (; at + ActorRecordBytes <= bytes.size(); at += ActorRecordBytes)
    out.Actors.push_back({bytes[at], bytes[at + 1], int8_t(bytes[at + 2]), int8_t(bytes[at + 3]), bytes[at + 4]});
  out.Tail.assign(bytes.begin() + std::ptrdiff_t(at), bytes.end());
  return true;
}

std::vector<uint8_t> Encode(const Stage& stage) {
  std::vector<uint8_t> b;
  // Writes in the order Decode reads, Tail included, so Encode gives back exactly the bytes Decode
  // was given.
  b.reserve(2 * SectionBytes + stage.Actors.size() * ActorRecordBytes + stage.Tail.size());
  for (const auto& row : stage.Cells)
    for (const Record& r : row) b.insert(b.end(), {r.Index, r.Kind});
  for (const auto& row : stage.Items)
    for (const Record& r : row) b.insert(b.end(), {r.Index, r.Kind});
  for (const ActorRecord& a : stage.Actors)
    b.insert(b.end(), {a.Index, a.Kind, uint8_t(a.Column), uint8_t(a.Row), a.Facing});
  b.insert(b.end(), stage.Tail.begin(), stage.Tail.end());
  return b;
}

std::string LegendText() {
  std::string text;
  for (const char* h : Legend) text += (h ? std::string(h) : ActorKindsLine()) + '\n';
  return text;
}

bool FormatText(const Stage& stage, std::string& out, std::string* why) {
  auto fail = [&](const std::string& m) {
    if (why) *why = m;
    return false;
  };
  // A cut record has no text form, so the check comes before any output.
  if (!stage.Tail.empty())
    return fail("the actor section ends in a record cut short (" + std::to_string(stage.Tail.size()) + " of 5 bytes)");
  std::ostringstream o;
  o << FirstLine << '\n';
  o << "[cells]\n";
  for (int r = 0; r < Grid; ++r) {
    for (int c = 0; c < Grid; ++c) {
      const Record& cell = stage.Cells[r][c];
      char ch = CellChar(cell);
      if (!ch) {
        const char* name = KindName(cell.Kind);
        return fail(Where(c, r) + ": the text has no character for a cell of kind " +
                    (name ? std::string(name) : Hex2(cell.Kind)) + " with picture " + std::to_string(cell.Index));
      }
      o << ch;
    }
    o << '\n';
  }
  o << "[items]\n";
  for (int r = 0; r < Grid; ++r) {
    for (int c = 0; c < Grid; ++c) {
      const Record& item = stage.Items[r][c];
      // A record of kind None with number 0 is written as "..". Any other record needs a letter
      // from ItemLetters.
      if (item.Kind == kind::None && item.Index == 0) {
        o << "..";
        continue;
      }
      char letter = 0;
      for (const ItemEntry& e : ItemLetters)
        if (e.kind == item.Kind) letter = e.letter;
      // A letter of 0 means the kind is not in ItemLetters. One hex digit holds only 0 to 15, so
      // number 16 fails.
      if (!letter || item.Index > 15) {
        const char* name = KindName(item.Kind);
        return fail(Where(c, r) + ": the text has no pair for an item of kind " +
                    (name ? std::string(name) : Hex2(item.Kind)) + " with number " + std::to_string(item.Index));
      }
      o << letter << "0123456789ABCDEF"[item.Index];
    }
    o << '\n';
  }
  o << "[actors]\n";
  for (const ActorRecord& a : stage.Actors) {
    if (a.Index != 0)
      return fail("an actor record carries index " + std::to_string(a.Index) + "; the text keeps 0 only");
    const char* name = KindName(a.Kind);
    const KindRow* row = FindKind(a.Kind);
    // Only Player and Enemy kinds are written by name. Every other code goes out as 0xNN, which
    // KindFromName reads back.
    bool isActor = row && (row->Group == KindGroup::Player || row->Group == KindGroup::Enemy);
    o << (isActor ? std::string(name) : Hex2(a.Kind)) << ' ' << int(a.Column) << ' ' << int(a.Row) << ' ';
    // Facings above 3 are written as numbers, which ParseText accepts from 0 to 255.
    if (const char* f = FacingName(a.Facing)) o << f;
    else o << int(a.Facing);
    o << '\n';
  }
  out = o.str();
  return true;
}

bool ParseText(const std::string& text, Stage& out, std::vector<std::string>& errors) {
  errors.clear();
  // Resets the output, so cells and items not given in the text keep their default records.
  out = Stage{};
  enum Section { Notes, Cells, Items, Actors } section = Notes;
  // Notes counts as seen, so the first header must be [cells] to pass the section + 1 order test.
  bool seen[4] = {true, false, false, false};
  int cellRows = 0, itemRows = 0;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  auto err = [&](const std::string& m) { errors.push_back("line " + std::to_string(lineNo) + ": " + m); };

  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = plat::TrimRight(raw);
    std::string trimmed = plat::Trim(line);
    if (trimmed == "[cells]" || trimmed == "[items]" || trimmed == "[actors]") {
      Section next = trimmed == "[cells]" ? Cells : trimmed == "[items]" ? Items : Actors;
      // A repeated or misplaced header is reported, but parsing still switches to that section so
      // its lines are checked.
      if (seen[next]) err("section " + trimmed + " appears twice");
      else if (next != section + 1)
        err("section " + trimmed + " is out of order; the order is [cells], [items], [actors]");
      seen[next] = true;
      section = next;
      continue;
    }
    // Lines before the first header are notes. Blank lines are skipped everywhere, so they may
    // separate rows.
    if (section == Notes || trimmed.empty()) continue;

    if (section == Cells || section == Items) {
      int& rows = section == Cells ? cellRows : itemRows;
      const char* what = section == Cells ? "cell" : "item";
      if (rows >= Grid) {
        err(std::string("more than 16 ") + what + " rows");
        continue;
      }
      // The counter advances even for a refused row, so later rows keep their numbers and the
      // final count covers every row seen.
      int row = rows++;
      size_t width = section == Cells ? Grid : 2 * Grid;
      // Width is measured after right-trimming only, so leading spaces count. A cell row needs 16
      // characters and an item row 32.
      if (line.size() != width) {
        err(std::string(what) + " row " + std::to_string(row) + " has " + std::to_string(line.size()) +
            " characters; it needs " + std::to_string(width));
        continue;
      }
      for (int c = 0; c < Grid; ++c) {
        if (section == Cells) {
          if (!CellFromChar(line[size_t(c)], out.Cells[row][c]))
            err(Where(c, row) + ": '" + plat::Printable(std::string(1, line[size_t(c)])) + "' is not a cell character");
          continue;
        }
        char letter = line[size_t(c) * 2], digit = line[size_t(c) * 2 + 1];
        // ".." leaves the default record in place.
        if (letter == '.' && digit == '.') continue;
        uint8_t k = 0;
        for (const ItemEntry& e : ItemLetters)
          if (e.letter == letter) k = e.kind;
        int n = HexValue(digit);
        // k stays 0 when the letter is not found in ItemLetters.
        if (!k || n < 0) {
          err(Where(c, row) + ": '" + plat::Printable(std::string{letter, digit}) + "' is not an item pair");
          continue;
        }
        out.Items[row][c] = {uint8_t(n), k};
      }
      continue;
    }

    // Actors.
    std::istringstream words(trimmed);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.size() != 4) {
      err("an actor line needs KIND COLUMN ROW FACING, found " + std::to_string(w.size()) + " words");
      continue;
    }
    ActorRecord a;
    long column = 0, row = 0, facing = 0;
    bool ok = true;
    if (!KindFromName(w[0], a.Kind)) {
      err("'" + plat::Printable(w[0], 40) + "' is not a character kind");
      ok = false;
    }
    // The range -128 to 127 matches the int8_t fields, so the casts below keep the value.
    // Positions off the grid are not refused here.
    if (!ParseInt(w[1], -128, 127, column) || !ParseInt(w[2], -128, 127, row)) {
      err("column and row must be whole numbers from -128 to 127");
      ok = false;
    }
    bool named = false;
    // A named facing is used when the word matches; otherwise the word must be a number from 0 to
    // 255.
    for (int f = 0; f < 4; ++f)
      if (w[3] == Facings[f]) {
        facing = f;
        named = true;
      }
    if (!named && !ParseInt(w[3], 0, 255, facing)) {
      err("'" + plat::Printable(w[3], 40) + "' is not a facing (right, down, left, up)");
      ok = false;
    }
    // A line with any bad word adds no actor, but every problem on it has already been reported.
    if (!ok) continue;
    a.Column = int8_t(column);
    a.Row = int8_t(row);
    a.Facing = uint8_t(facing);
    out.Actors.push_back(a);
  }
  // Errors about missing sections are numbered one past the last line of the text.
  ++lineNo;
  if (!seen[Cells]) err("the [cells] section is missing");
  else if (cellRows < Grid) err("the [cells] section has " + std::to_string(cellRows) + " rows; it needs 16");
  if (!seen[Items]) err("the [items] section is missing");
  else if (itemRows < Grid) err("the [items] section has " + std::to_string(itemRows) + " rows; it needs 16");
  if (!seen[Actors]) err("the [actors] section is missing");
  return errors.empty();
}

const char* const DraftNote = "Draft, not compiled: ";

std::string TextNotes(const std::string& text) {
  std::string notes;
  std::istringstream in(text);
  for (std::string raw; std::getline(in, raw);) {
    const std::string trimmed = plat::Trim(raw);
    // Notes end at the first section header.
    if (trimmed == "[cells]" || trimmed == "[items]" || trimmed == "[actors]") break;
    // The first line and the draft note are dropped because WithNotes puts the notes below a
    // freshly formatted first line, where keeping them would duplicate those lines.
    if (plat::TrimRight(raw) == FirstLine) continue;
    if (raw.rfind(DraftNote, 0) == 0) continue;
    notes += plat::TrimRight(raw) + '\n';
  }
  // Blank lines at either end are the layout's, not the notes'.
  while (notes.rfind('\n', 0) == 0) notes.erase(0, 1);
  while (notes.size() >= 2 && notes.compare(notes.size() - 2, 2, "\n\n") == 0) notes.pop_back();
  // Example: the notes "\nAuthor line\n\n\n" come out as "Author line\n".
  return notes;
}

std::string WithNotes(const std::string& formatted, const std::string& notes) {
  const size_t firstEnd = formatted.find('\n');
  // With no notes, or no newline to insert after, the formatted text is returned unchanged.
  if (notes.empty() || firstEnd == std::string::npos) return formatted;
  return formatted.substr(0, firstEnd + 1) + notes + formatted.substr(firstEnd + 1);
}

bool LooksLikeText(const std::vector<uint8_t>& bytes) {
  static const char marker[] = "[cells]";
  // Any zero byte rules out text. Otherwise the form is text only if "[cells]" appears somewhere
  // in the bytes.
  for (uint8_t b : bytes)
    if (b == 0) return false;
  std::string s(bytes.begin(), bytes.end());
  return s.find(marker) != std::string::npos;
}

}  // namespace stagetool
