// A stage file in two forms: the bytes the game reads and a plain text that a
// person edits in any editor. The text keeps every byte of the file, so
// text -> bytes -> text and bytes -> text -> bytes both give back what they
// started from.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "objects/RootObject.h"

namespace stagetool {

constexpr int Grid = 16;
constexpr size_t SectionBytes = 512;
constexpr size_t ActorRecordBytes = 5;

// The kind codes are the game's own.
namespace kind = ::KindCode;

constexpr int FloorPictures = 8;
constexpr int ObstaclePictures = 48;

struct Record {
  uint8_t Index = 0;
  uint8_t Kind = 0;
  bool operator==(const Record&) const = default;
};

struct ActorRecord {
  uint8_t Index = 0;  // unused by the game, written as 0
  uint8_t Kind = 0;
  int8_t Column = 0;
  int8_t Row = 0;
  uint8_t Facing = 0;
  bool operator==(const ActorRecord&) const = default;
};

// A decoded stage file. Cells and items are indexed [row][column], the order
// of the file.
struct Stage {
  Record Cells[Grid][Grid];
  Record Items[Grid][Grid];
  std::vector<ActorRecord> Actors;
  // Bytes after the last whole actor record: a record cut short, which the
  // game refuses. Kept so that a check can name it.
  std::vector<uint8_t> Tail;
};

// Splits a file into its three sections. False only when the file is shorter
// than the two grid sections.
bool Decode(const std::vector<uint8_t>& bytes, Stage& out, std::string* why = nullptr);
std::vector<uint8_t> Encode(const Stage& stage);

// The text form. Format fails (with the reason) for a stage that the text
// cannot hold: a cut actor record, an unknown cell or item kind, a picture or
// item number the legend has no character for.
bool FormatText(const Stage& stage, std::string& out, std::string* why = nullptr);
// What the characters of the text form stand for, from the table of kinds.
std::string LegendText();
// Parses the text form. On failure `errors` holds one line per problem, each
// starting with "line N: ".
bool ParseText(const std::string& text, Stage& out, std::vector<std::string>& errors);

// The lines above [cells] that a person wrote (an author, a licence), each
// ending in a newline: not the text form's own first line, nor the note a
// draft is saved with. WithNotes puts such lines back below the first line
// of a text that FormatText made.
std::string TextNotes(const std::string& text);
std::string WithNotes(const std::string& formatted, const std::string& notes);
// The note on top of a stage saved as a draft.
extern const char* const DraftNote;

// Names and characters of the legend, shared with the checker's messages.
const char* KindName(uint8_t kind);  // "Floor", "GhostMan", ... or nullptr
bool KindFromName(const std::string& name, uint8_t& kind);
const char* FacingName(uint8_t facing);  // "right", "down", "left", "up" or nullptr
char CellChar(const Record& cell);       // 0 when the text has no character for it
bool CellFromChar(char c, Record& cell);

// True when the bytes look like the text form rather than a stage file.
bool LooksLikeText(const std::vector<uint8_t>& bytes);

}  // namespace stagetool
