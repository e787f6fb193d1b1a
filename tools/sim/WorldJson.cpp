/*
 * Writes the global world state as one JSON object: the stage when not 0, the tick counts, the
 * outcome, the dasher, the player, the other actors, the items, then the end when given. Keys come
 * in a fixed order, so two lines can be compared as text.
 */
#include "WorldJson.h"

#include <sstream>

#include "characters/OfficeLady.h"
#include "objects/Items.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"

namespace {

// Only quote and backslash are escaped; any other character is copied as it is.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string ActorFields(const Actor& a) {
  std::ostringstream o;
  o << "\"column\":" << a.Column << ",\"row\":" << a.Row << ",\"x\":" << a.PixelX << ",\"y\":" << a.PixelY
    << ",\"facing\":" << int(a.Facing) << ",\"state\":" << Quoted(a.StateName()) << ",\"frame\":" << a.Frame
    << ",\"step\":" << a.Step;
  return o.str();
}

}  // namespace

std::string WorldJson(int64_t tick, const char* end, int32_t stage) {
  std::ostringstream o;
  o << "{";
  // Stage 0 leaves the field out entirely.
  if (stage) o << "\"stage\":" << stage << ",";
  o << "\"tick\":" << tick << ",\"stage_ticks\":" << StageTicks << ",\"outcome\":" << int(ActorList->Outcome)
    << ",\"spawn_points\":" << ItemMap->SpawnPoints << ",\"dasher\":";
  Actor* dasher = ActorList->Dasher;
  if (!dasher) {
    o << "null";
  } else if (dasher == Player) {
    o << "\"player\"";
  } else {
    // The dasher, when it is not the player, is given as its index in Others, or -1 when it is not
    // among the first Count.
    int index = -1;
    for (int32_t i = 0; i < ActorList->Count; ++i)
      if (ActorList->Others[i].get() == dasher) index = i;
    o << index;
  }
  const OfficeLady& p = *Player;
  o << ",\"player\":{" << ActorFields(p) << ",\"life\":" << p.Life << ",\"score\":" << p.Score
    << ",\"papers\":" << p.PapersTaken << ",\"charge\":" << p.Charge << ",\"blink\":" << p.BlinkTicks << "}";
  o << ",\"actors\":[";
  for (int32_t i = 0; i < ActorList->Count; ++i) {
    const Actor& a = *ActorList->Others[i];
    o << (i ? "," : "") << "{\"kind\":" << Quoted(a.KindName()) << "," << ActorFields(a) << "}";
  }
  o << "],\"items\":[";
  bool first = true;
  // Rows are the outer loop although Items is indexed [column][row], so items come row by row;
  // `first` places the commas between the cells that hold an item.
  for (int32_t r = 0; r < GridSize; ++r) {
    for (int32_t c = 0; c < GridSize; ++c) {
      const Item* it = ItemMap->Items[c][r];
      if (!it) continue;
      o << (first ? "" : ",") << "{\"kind\":" << Quoted(it->KindName()) << ",\"index\":" << int(it->Chip.Index)
        << ",\"column\":" << c << ",\"row\":" << r << "}";
      first = false;
    }
  }
  o << "]";
  if (end) o << ",\"end\":" << Quoted(end);
  o << "}";
  return o.str();
}
