// The stage editor's screen: the stage drawn as the game will draw it, the
// checker's marks over the cells that break a rule, the strip with the rule
// in words, the palette, the mouse and the keys (and a pad) that draw, and
// the test-play through the game's own stage load and play tick.
#include "shell/EditorScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "characters/OfficeLady.h"
#include "graphics/MzImageList.h"
#include "graphics/MzStatusBar.h"
#include "objects/Items.h"
#include "platform/Files.h"
#include "platform/Sound.h"
#include "platform/Text.h"
#include "shell/Bindings.h"
#include "shell/KeyRules.h"
#include "shell/PlayTick.h"
#include "shell/Prompts.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"
#include "stage/StageLoad.h"
#include "stage/World.h"

namespace {

namespace kind = ::KindCode;
using plat::Control;

constexpr int kStepMs = 40;
// A direction held this many steps moves the cursor on every other step.
constexpr int kRepeatAfter = 8;
// Steps the editor's last word stands in the strip, and a page of broken
// rules before the next one comes.
constexpr int kSaidSteps = 100;
constexpr int kRulePageSteps = 90;
// Characters in a line of the strip.
constexpr size_t kStripWidth = 72;
constexpr plat::Colour kMarkColour = plat::RGBColour(255, 40, 40);
constexpr plat::Colour kCursorColour = plat::clYellow;
constexpr plat::Colour kPaletteGround = plat::RGBColour(24, 24, 40);

void Frame(TBitmap& b, const plat::Rect& r, plat::Colour c, int width = 1) {
  b.FillRect(plat::Rect{r.Left, r.Top, r.Right, r.Top + width}, c);
  b.FillRect(plat::Rect{r.Left, r.Bottom - width, r.Right, r.Bottom}, c);
  b.FillRect(plat::Rect{r.Left, r.Top, r.Left + width, r.Bottom}, c);
  b.FillRect(plat::Rect{r.Right - width, r.Top, r.Right, r.Bottom}, c);
}

plat::Rect CellRect(int column, int row) {
  return plat::Rect{column * CellWidth, row * CellHeight, (column + 1) * CellWidth, (row + 1) * CellHeight};
}

// A copy of the stage that the game's three section readers take whole, so
// that a stage half drawn still shows: what they would refuse (a second
// Tyaki of a number, a character off the grid) is left out of the picture;
// the checker's marks say where it is. Which items and characters they take
// is theirs to say: the item map's reader and the actor list are asked.
stagetool::Stage Showable(const stagetool::Stage& in) {
  stagetool::Stage s = in;
  for (auto& row : s.Cells)
    for (stagetool::Record& c : row) {
      const bool floorOk = c.Kind == kind::Floor && c.Index < stagetool::FloorPictures;
      const bool obstacleOk = c.Kind == kind::Obstacle && c.Index < stagetool::ObstaclePictures;
      if (!floorOk && !obstacleOk) c = {0, kind::None};
    }
  // The reader's own map, placing record after record in its order (row
  // by row) with no pictures: what it refuses is left out.
  MzItemMap reader;
  for (int r = 0; r < GridSize; ++r)
    for (int c = 0; c < GridSize; ++c) {
      stagetool::Record& it = s.Items[r][c];
      if (!reader.PlaceRecord(ChipCode{it.Index, it.Kind}, nullptr, c, r)) it = {};
    }
  std::vector<stagetool::ActorRecord> actors;
  int enemies = 0;
  bool player = false;
  for (const stagetool::ActorRecord& a : s.Actors) {
    if (a.Column < 0 || a.Row < 0 || a.Column >= GridSize || a.Row >= GridSize || a.Facing > 3) continue;
    if (!MzActorList::Makes(a.Kind, player, enemies)) continue;
    if (a.Kind == kind::OfficeLady) player = true;
    else ++enemies;
    actors.push_back(a);
  }
  s.Actors = actors;
  s.Tail.clear();
  return s;
}

// Reads the stage into the world with the game's section readers, each from
// its own part of the bytes, for drawing only.
void LoadForPicture(const stagetool::Stage& stage) {
  const std::vector<uint8_t> bytes = stagetool::Encode(Showable(stage));
  ActorMap->Clear();
  plat::MemoryStream cells(bytes.data(), stagetool::SectionBytes);
  plat::MemoryStream items(bytes.data() + stagetool::SectionBytes, stagetool::SectionBytes);
  plat::MemoryStream actors(bytes.data() + 2 * stagetool::SectionBytes, bytes.size() - 2 * stagetool::SectionBytes);
  StageMap->Read(cells, *ImageManager);
  ItemMap->Read(items, *ImageManager);
  ActorList->Read(actors, *ImageManager);
}

void Text(TBitmap& b, int x, int y, int height, plat::Colour colour, const std::string& text) {
  const plat::Bitmap& shape = plat::RenderText(plat::FontSpec{"ＭＳ ゴシック", height, colour}, StripColour, text);
  b.Draw(x, y, shape);
}

// The first lines of a text wrapped to the strip, the last cut with "..."
// when there is more.
std::vector<std::string> FirstLines(const std::string& text, size_t width, size_t most) {
  std::vector<std::string> lines = EditorWrap(text, width);
  if (lines.size() > most) {
    lines.resize(most);
    std::string& last = lines.back();
    if (last.size() + 3 > width) last = last.substr(0, width - 3);
    last += "...";
  }
  return lines;
}

bool IsWall(const stagetool::Record& r) { return r.Kind == kind::Obstacle && r.Index < 16; }
bool IsPartition(const stagetool::Record& r) { return r.Kind == kind::Obstacle && r.Index >= 16 && r.Index < 32; }
// Furniture k, the window, is set in a wall and the wall runs on into it.
bool IsWindow(const stagetool::Record& r) { return r.Kind == kind::Obstacle && r.Index == 32 + 10; }

// The palette's entry for a cell, or -1.
int ToolForCell(const stagetool::Record& cell) {
  for (size_t i = 0; i < EditorTools().size(); ++i) {
    const EditorTool& t = EditorTools()[i];
    if (t.Group == KindGroup::Cell && t.Kind == cell.Kind && t.Index == cell.Index) return int(i);
  }
  return -1;
}

// One cell set through the model, so that undo takes it back with the rest.
bool SetCell(StageEditor& m, int column, int row, const stagetool::Record& cell) {
  const int tool = ToolForCell(cell);
  if (tool < 0) return false;
  const int kept = m.Tool;
  m.Tool = tool;
  const bool changed = m.Place(column, row);
  m.Tool = kept;
  return changed;
}

// The walls and partitions beside a changed cell joined to it again.
bool RejoinAround(StageEditor& m, int column, int row) {
  bool changed = false;
  const int dc[4] = {0, 1, 0, -1}, dr[4] = {-1, 0, 1, 0};
  for (int d = 0; d < 4; ++d) {
    const int c = column + dc[d], r = row + dr[d];
    if (c < 0 || r < 0 || c >= GridSize || r >= GridSize) continue;
    const stagetool::Record cell = m.Stage().Cells[r][c];
    if (!IsWall(cell) && !IsPartition(cell)) continue;
    const uint8_t joined = JoinedPicture(m.Stage(), c, r);
    if (joined != cell.Index) changed = SetCell(m, c, r, {joined, kind::Obstacle}) || changed;
  }
  return changed;
}

// What a press (first) or a drag passing over (not first) does to one cell:
// the tool placed or the cell cleared; walls and partitions join their
// neighbours unless `asPicked` (Shift) keeps the very chip picked.
bool EditCell(StageEditor& m, int column, int row, bool place, bool first, bool asPicked) {
  const EditorTool& tool = EditorTools()[size_t(m.Tool)];
  if (EditorOnRing(column, row)) {
    // The ring stays whole: a drag passes it by, a clear leaves it, and one
    // click may set a piece of wall or furniture in it.
    if (!first) return false;
    if (!place) {
      m.Said = "the outer ring stays: place a wall or furniture chip on it to change a piece";
      return false;
    }
    if (tool.Kind != kind::Obstacle) {
      m.Said = "the outer ring holds only walls, partitions and furniture";
      return false;
    }
  }
  const std::string said = m.Said;
  bool changed = false;
  if (place && !asPicked && tool.Kind == kind::Obstacle && tool.Index < 32) {
    stagetool::Stage after = m.Stage();
    after.Cells[row][column] = {tool.Index, kind::Obstacle};
    changed = SetCell(m, column, row, {JoinedPicture(after, column, row), kind::Obstacle});
  } else {
    changed = place ? m.Place(column, row) : m.Clear(column, row);
  }
  if (changed && !asPicked) RejoinAround(m, column, row);
  // What was said of the stage before may no longer hold.
  if (changed && m.Said == said) m.Said.clear();
  return changed;
}

std::string FacingWord(uint8_t facing) {
  const char* f = stagetool::FacingName(facing);
  return f ? f : "?";
}

// The picture a tool shows in the palette.
void DrawTool(TBitmap& b, int x, int y, const EditorTool& tool) {
  TMzImageList* list = ImageManager->GetImageList(tool.Kind);
  TMzImageList* floor = ImageManager->GetImageList(kind::Floor);
  if (!list) return;
  // Each chip stands on two cells of floor, as it does on the stage: the
  // floor's own look for a floor, the plain carpet under the rest.
  const int ground = tool.Kind == kind::Floor ? tool.Index : 0;
  if (floor) {
    floor->DrawPicture(b, x, y, ground);
    floor->DrawPicture(b, x, y + CellHeight, ground);
  }
  switch (tool.Group) {
    case KindGroup::Cell:
      if (tool.Kind == kind::Obstacle) list->DrawPicture(b, x, y, tool.Index);
      break;
    case KindGroup::Item: {
      // The item's own first picture, as the reader makes it from its number.
      const std::unique_ptr<Item> item(MakeItem(ChipCode{tool.Index, tool.Kind}, list, 0, 0));
      if (item) list->DrawPicture(b, x, y, item->FrameBase);
      break;
    }
    default: list->DrawPicture(b, x, y, 4);  // facing down
  }
}

}  // namespace

bool EditorCellAt(int x, int y, int& column, int& row) {
  if (x < 0 || y < 0 || x >= GridSize * CellWidth || y >= GridSize * CellHeight) return false;
  column = x / CellWidth;
  row = y / CellHeight;
  return true;
}

const std::vector<int>& EditorPaletteTools() {
  static const std::vector<int> chips = [] {
    std::vector<int> c;
    for (size_t i = 0; i < EditorTools().size(); ++i) {
      const EditorTool& t = EditorTools()[i];
      // The first picture of the wall and of the partition stands for all 16.
      if (t.Kind == kind::Obstacle && t.Index < 32 && t.Index % 16 != 0) continue;
      c.push_back(int(i));
    }
    return c;
  }();
  return chips;
}

int EditorPaletteChip(int tool) {
  const std::vector<int>& chips = EditorPaletteTools();
  if (tool < 0 || size_t(tool) >= EditorTools().size()) return 0;
  const EditorTool& t = EditorTools()[size_t(tool)];
  const int first = t.Kind == kind::Obstacle && t.Index < 32 ? tool - t.Index % 16 : tool;
  for (size_t i = 0; i < chips.size(); ++i)
    if (chips[i] == first) return int(i);
  return 0;
}

namespace {
// The Wall and Partition chips, which stand for 16 pictures each.
bool ChipOfPictures(int chip) {
  const std::vector<int>& chips = EditorPaletteTools();
  if (chip < 0 || size_t(chip) >= chips.size()) return false;
  const EditorTool& t = EditorTools()[size_t(chips[size_t(chip)])];
  return t.Kind == kind::Obstacle && t.Index < 32;
}
}  // namespace

int EditorPickedTool(int chip, int toolNow, bool asPicked) {
  const std::vector<int>& chips = EditorPaletteTools();
  if (chip < 0 || size_t(chip) >= chips.size()) return toolNow;
  const int first = chips[size_t(chip)];
  const EditorTool& t = EditorTools()[size_t(first)];
  if (!asPicked || t.Kind != kind::Obstacle || t.Index >= 32) return first;
  // The tools of one group's 16 pictures follow each other.
  if (toolNow < first || toolNow >= first + 16) return first;
  return first + (toolNow - first + 1) % 16;
}

int EditorToolAt(int x, int y) {
  if (x < 0 || y < EditorPaletteTop || x >= EditorPaletteColumns * ActorFrameWidth) return -1;
  const int index = (y - EditorPaletteTop) / ActorFrameHeight * EditorPaletteColumns + x / ActorFrameWidth;
  return index < int(EditorPaletteTools().size()) ? index : -1;
}

std::string EditorToolLabel(const EditorTool& tool) {
  static const char* const furniture[16] = {"Desk with computer",
                                            "Desk with papers",
                                            "Long desk, left",
                                            "Long desk, right",
                                            "Bookshelf",
                                            "Filing cabinet",
                                            "Copier",
                                            "Plant",
                                            "Water cooler",
                                            "Lockers",
                                            "Window",
                                            "Whiteboard",
                                            "Vending machine",
                                            "Sofa",
                                            "Boxes",
                                            "Meeting table"};
  const std::string number = std::to_string(tool.Index + 1);
  switch (tool.Kind) {
    case kind::Floor: return "Floor " + number;
    case kind::Obstacle:
      if (tool.Index < 16) return "Wall";
      if (tool.Index < 32) return "Partition";
      return tool.Index < 48 ? furniture[tool.Index - 32] : tool.Name;
    case kind::Paper: return "Paper " + number;
    case kind::Shortcake: return "Cake " + number;
    case kind::Tyaki: return "Teapot " + number;
    case kind::Yunomi: return "Tea cup";
    case kind::ScoreItem: return "Bonus " + number;
    case kind::OfficeLady: return "Heroine";
    default: return tool.Name;
  }
}

std::string EditorToolCode(const EditorTool& tool) {
  if (tool.Group == KindGroup::Cell) {
    const char c = stagetool::CellChar({tool.Index, tool.Kind});
    return c ? std::string(1, c) : "?";
  }
  if (tool.Group != KindGroup::Item) return tool.Name;
  const char* const digits = "0123456789ABCDEF";
  char letter = '?';
  switch (tool.Kind) {
    case kind::Paper: letter = 'P'; break;
    case kind::Shortcake: letter = 'S'; break;
    case kind::Tyaki: letter = 'T'; break;
    case kind::Yunomi: letter = 'Y'; break;
    case kind::ScoreItem: letter = '$'; break;
    default: break;
  }
  return std::string{letter, digits[tool.Index & 15]};
}

uint8_t JoinedPicture(const stagetool::Stage& stage, int column, int row) {
  const stagetool::Record& cell = stage.Cells[row][column];
  const bool wall = IsWall(cell), partition = IsPartition(cell);
  if (!wall && !partition) return cell.Index;
  // The bits of the mask: 1 north, 2 east, 4 south, 8 west.
  const int dc[4] = {0, 1, 0, -1}, dr[4] = {-1, 0, 1, 0};
  int mask = 0;
  for (int d = 0; d < 4; ++d) {
    const int c = column + dc[d], r = row + dr[d];
    if (c < 0 || r < 0 || c >= GridSize || r >= GridSize) continue;
    const stagetool::Record& n = stage.Cells[r][c];
    if (IsWall(n) || IsWindow(n) || (partition && IsPartition(n))) mask |= 1 << d;
  }
  return uint8_t((partition ? 16 : 0) + mask);
}

bool EditorOnRing(int column, int row) {
  return column == 0 || row == 0 || column == GridSize - 1 || row == GridSize - 1;
}

std::vector<std::string> EditorWrap(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string rest = text;
  while (rest.size() > width) {
    size_t cut = rest.rfind(' ', width);
    if (cut == std::string::npos || cut == 0) cut = width;
    lines.push_back(rest.substr(0, cut));
    rest = rest.substr(cut + (rest[cut] == ' ' ? 1 : 0));
  }
  if (!rest.empty() || lines.empty()) lines.push_back(rest);
  return lines;
}

std::vector<std::vector<std::string>> EditorRuleLines(const StageEditor& model, size_t width) {
  std::vector<const stagetool::Finding*> broken;
  for (const stagetool::Finding& f : model.Findings())
    if (f.level == stagetool::Finding::Error) broken.push_back(&f);
  std::vector<std::vector<std::string>> out;
  for (size_t i = 0; i < broken.size(); ++i) {
    const stagetool::Finding& f = *broken[i];
    std::string text = std::to_string(i + 1) + "/" + std::to_string(broken.size()) + " ";
    if (f.AtCell) text += "column " + std::to_string(f.Column) + ", row " + std::to_string(f.Row) + ": ";
    out.push_back(EditorWrap(text + f.Message, width));
  }
  return out;
}

const std::vector<std::string>& EditorHelpLines() {
  static const std::vector<std::string> lines = {
      "The editor's keys (F1, pad LS or Escape closes this)",
      "",
      "Mouse left: place the chip; right: clear. Drag to draw a line.",
      "Arrows (or the D-pad, the left stick): move the cursor",
      "Z, Space, Enter (pad A): place    X, Delete (pad B): clear",
      "Tab (pad Y): the palette; click a chip, or arrows and Z",
      "Q / W (pad shoulders): the chip before / after",
      "R (pad X): turn the character placed next",
      "U or Ctrl+Z (pad LT): undo    Shift+U or Ctrl+Y (pad RT): redo",
      "Walls and partitions join by themselves;",
      "  Shift with a click or Z keeps the very chip picked;",
      "  Shift+Z or Shift+click on Wall in the palette: its next chip.",
      "The outer ring stays: drags and clears leave it.",
      "PgUp / PgDn: the broken rules, page by page",
      "S: save, pad RS too (a stage that breaks a rule is a draft)",
      "T (pad Start): test-play, Escape comes back",
      "Escape (pad Back): leave; asks once if not saved",
  };
  return lines;
}

std::unique_ptr<EditorScreen> EditorScreen::Open(const std::string& file, std::string& error) {
  auto screen = std::make_unique<EditorScreen>();
  std::string path = file;
  if (path.empty()) {
    // The player's own stages: the first number not taken, so the folder
    // plays as a pack (--stages) as it grows.
    const std::string folder = plat::DataFolder();
    if (folder.empty()) {
      error = "no folder for new stages; name a file: --edit FILE";
      return nullptr;
    }
    path = StageEditor::NewStageFile(folder + "/stages", error);
    if (path.empty()) {
      error += "; name a file: --edit FILE";
      return nullptr;
    }
  }
  if (!screen->Model.Open(path, error)) return nullptr;
  return screen;
}

// E on the title: a new stage among the player's own.
std::unique_ptr<Screen> MakeEditorScreen() {
  std::string error;
  std::unique_ptr<EditorScreen> editor = EditorScreen::Open("", error);
  if (!editor) std::fprintf(stderr, "yuzumaru: %s\n", error.c_str());
  return editor;
}

int EditorScreen::StepMs() const { return kStepMs; }

bool EditorScreen::Enter(ScreenHost& game) {
  game.StopMusic();
  // The play field stays hidden under the editor's picture until a test-play.
  plat::Platform().Main().Image1.Hide();
  game.Picture().Picture.SetSize(512, 432, plat::clBlack);
  game.Picture().Show();
  Keys.Clear();
  plat::Platform().Keys().ForgetPresses();
  Draw(game);
  return true;
}

bool EditorScreen::CloseQuery(ScreenHost& game) {
  if (answered_ || !Model.Changed()) return true;
  if (!LeaveAsked) {
    // The question must be seen: a test-play ends for it.
    if (TestPlaying) game.EndStage("ended by the close box");
    LeaveAsked = true;
    Dirty = true;
    Model.Said = "changes not saved: S saves, closing again leaves without saving";
    Draw(game);
    return false;
  }
  // Asked and answered: nothing is kept.
  Model.DropRecovery();
  answered_ = true;
  return true;
}

void EditorScreen::Step(ScreenHost& game, KeyState&) {
  TakeMouse();
  if (!TakeKeys(game)) return;
  // The strip names what was pressed last.
  if (PromptInputs != ::PromptInputs()) {
    PromptInputs = ::PromptInputs();
    Dirty = true;
  }
  // The editor's last word stands a while, then the strip goes back to the
  // broken rules; a question waiting for its answer stays.
  if (Model.Said != SaidShown) {
    SaidShown = Model.Said;
    SaidSteps = 0;
  } else if (!Model.Said.empty() && !LeaveAsked && ++SaidSteps >= kSaidSteps) {
    Model.Said.clear();
    SaidShown.clear();
    Dirty = true;
  }
  // Many broken rules take turns in the strip.
  if (++RulePageSteps >= kRulePageSteps) {
    RulePageSteps = 0;
    ++RulePage;
    Dirty = Dirty || Model.HasErrors();
  }
  // A test-play begun by this step draws the field, not the editor.
  if (Dirty && !TestPlaying) Draw(game);
}

void EditorScreen::TakeMouse() {
  EditorScreen& e = *this;
  StageEditor& m = e.Model;
  plat::Mouse& mouse = plat::Platform().Pointer();
  int x = 0, y = 0, column = 0, row = 0;
  const bool over = mouse.Position(x, y);
  if (over && (x != e.LastMouseX || y != e.LastMouseY)) {
    e.LastMouseX = x;
    e.LastMouseY = y;
    if (!e.PaletteOpen && EditorCellAt(x, y, column, row)) {
      e.CursorColumn = column;
      e.CursorRow = row;
    } else if (e.PaletteOpen && EditorToolAt(x, y) >= 0) {
      e.PaletteSelection = EditorToolAt(x, y);
    }
    e.Dirty = true;
  }
  const bool asPicked = plat::Platform().Keys().IsDown(Control::Label(plat::VK_SHIFT));
  for (plat::MouseButton b : {plat::MouseLeft, plat::MouseRight}) {
    const bool place = b == plat::MouseLeft;
    int px = 0, py = 0;
    if (mouse.WasPressed(b, px, py)) {
      mouse.TakePress(b);
      e.Dirty = true;
      e.LeaveAsked = false;
      if (e.HelpOpen) {
        e.HelpOpen = false;
        continue;
      }
      if (e.PaletteOpen) {
        // A chip picked closes the palette; a click beside it only closes it.
        // Shift on the Wall or Partition chip goes through its pictures
        // and leaves the palette open to show them.
        const int chip = EditorToolAt(px, py);
        if (chip >= 0 && place) {
          m.Tool = EditorPickedTool(chip, m.Tool, asPicked);
          if (asPicked && ChipOfPictures(chip)) continue;
        }
        e.PaletteOpen = false;
        continue;
      }
      if (!EditorCellAt(px, py, column, row)) continue;
      e.CursorColumn = column;
      e.CursorRow = row;
      m.BeginStroke();
      EditCell(m, column, row, place, true, asPicked);
      e.Dragging[b] = true;
      e.DragColumn[b] = column;
      e.DragRow[b] = row;
    }
    if (!e.Dragging[b]) continue;
    // A drag draws on every cell of the line from where it was at the last
    // step to where it is now, however fast it went; a button let go since
    // then still draws to where it was let go.
    if (over && EditorCellAt(x, y, column, row) && (column != e.DragColumn[b] || row != e.DragRow[b])) {
      const int c0 = e.DragColumn[b], r0 = e.DragRow[b];
      const int steps = std::max(std::abs(column - c0), std::abs(row - r0));
      for (int i = 1; i <= steps; ++i) {
        // Rounded half away from the start, so a line runs the same both ways.
        const int c = c0 + (2 * (column - c0) * i + (column > c0 ? steps : -steps)) / (2 * steps);
        const int r = r0 + (2 * (row - r0) * i + (row > r0 ? steps : -steps)) / (2 * steps);
        if (EditCell(m, c, r, place, false, asPicked)) e.Dirty = true;
      }
      e.DragColumn[b] = column;
      e.DragRow[b] = row;
    }
    if (!mouse.IsDown(b)) {
      e.Dragging[b] = false;
      m.EndStroke();
    }
  }
}

bool EditorScreen::TakeKeys(ScreenHost& game) {
  EditorScreen& e = *this;
  StageEditor& m = e.Model;
  plat::Keyboard& keys = plat::Platform().Keys();
  // Whether a key of the action (its row in the table of actions) went
  // down since the last step; every such press is taken.
  auto took = [&keys](int action) {
    bool any = false;
    for (const Control& c : ActionKeys(action))
      if (keys.WasPressed(c)) {
        keys.TakePress(c);
        any = true;
      }
    return any;
  };
  auto tookControl = [&keys](const Control& c) {
    if (!keys.WasPressed(c)) return false;
    keys.TakePress(c);
    return true;
  };
  auto key = [](int vk) { return Control::Label(vk); };
  auto letter = [](char c) { return Control::Label(plat::VK_A + (c - 'A')); };
  const bool ctrl = keys.IsDown(key(plat::VK_CONTROL));
  const bool shift = keys.IsDown(key(plat::VK_SHIFT));
  auto touched = [&e] {
    e.Dirty = true;
    e.LeaveAsked = false;
  };

  // The four directions: a press moves once; held, the cursor runs.
  const int dirs[4] = {ActEditLeft, ActEditRight, ActEditUp, ActEditDown};
  const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
  for (int d = 0; d < 4; ++d) {
    const bool pressed = took(dirs[d]);
    const bool held = ActionDown(keys, dirs[d]);
    e.HeldSteps[d] = held ? e.HeldSteps[d] + 1 : 0;
    if (!pressed && !(e.HeldSteps[d] > kRepeatAfter && e.HeldSteps[d] % 2 == 0)) continue;
    touched();
    if (e.PaletteOpen) {
      const int n = int(EditorPaletteTools().size());
      e.PaletteSelection = ((e.PaletteSelection + dx[d] + dy[d] * EditorPaletteColumns) % n + n) % n;
    } else {
      e.CursorColumn = std::clamp(e.CursorColumn + dx[d], 0, GridSize - 1);
      e.CursorRow = std::clamp(e.CursorRow + dy[d], 0, GridSize - 1);
    }
  }

  // F1: the keys over the field; while they show, F1 or Escape takes them down.
  if (took(ActEditHelp)) {
    touched();
    e.HelpOpen = !e.HelpOpen;
    return true;
  }
  if (e.HelpOpen) {
    // A pad's back button (swapped with pad_swap) takes them down too.
    if (took(ActEditLeave) || tookControl(MenuBackButton())) {
      touched();
      e.HelpOpen = false;
    }
    return true;
  }
  // The broken rules in the strip, page by page.
  if (took(ActEditRulesOn)) {
    touched();
    ++e.RulePage;
    e.RulePageSteps = 0;
  }
  if (took(ActEditRulesBack)) {
    touched();
    --e.RulePage;
    e.RulePageSteps = 0;
  }
  if (took(ActEditPalette)) {
    touched();
    e.PaletteOpen = !e.PaletteOpen;
    e.PaletteSelection = EditorPaletteChip(m.Tool);
  }
  if (took(ActEditLeave)) {
    e.Dirty = true;
    if (e.PaletteOpen) {
      e.PaletteOpen = false;
    } else if (m.Changed() && !e.LeaveAsked) {
      e.LeaveAsked = true;
      m.Said = "changes not saved: S saves, Escape again leaves without saving";
    } else {
      if (m.Changed()) m.DropRecovery();
      game.StartTitle();
      return false;
    }
  }
  // Undo: Control+Z (before Z places) or U; redo: Control+Y, Shift+U or Control+Shift+Z.
  const bool zPressed = keys.WasPressed(letter('Z'));
  // What was said of the stage before a step back or on may no longer hold.
  auto step = [&](bool forward) {
    touched();
    if (forward ? m.Redo() : m.Undo()) m.Said.clear();
  };
  if (zPressed && ctrl) {
    keys.TakePress(letter('Z'));
    step(shift);
  }
  if (took(ActEditUndo)) step(shift);
  if (took(ActEditRedo)) step(true);
  if (keys.WasPressed(letter('Y'))) {
    keys.TakePress(letter('Y'));
    if (ctrl) step(true);
  }
  // A pad places with its confirming button and clears with its back button
  // (the bottom and the right-hand one, swapped with pad_swap).
  const bool action = took(ActEditPlace) || tookControl(MenuConfirmButton());
  if (e.PaletteOpen) {
    if (action) {
      m.Tool = EditorPickedTool(e.PaletteSelection, m.Tool, shift);
      if (!shift || !ChipOfPictures(e.PaletteSelection)) e.PaletteOpen = false;
      touched();
    }
    return true;
  }
  if (action) {
    touched();
    m.BeginStroke();
    EditCell(m, e.CursorColumn, e.CursorRow, true, true, shift);
    m.EndStroke();
  }
  if (took(ActEditClear) || tookControl(MenuBackButton())) {
    touched();
    m.BeginStroke();
    EditCell(m, e.CursorColumn, e.CursorRow, false, true, shift);
    m.EndStroke();
  }
  // Q and W go chip by chip, as the palette shows them.
  const int chips = int(EditorPaletteTools().size());
  for (int by : {-1, 1})
    if (took(by < 0 ? ActEditChipBefore : ActEditChipAfter)) {
      touched();
      m.Tool = EditorPaletteTools()[size_t(((EditorPaletteChip(m.Tool) + by) % chips + chips) % chips)];
    }
  if (took(ActEditTurn)) {
    touched();
    m.TurnFacing();
  }
  if (took(ActEditSave)) {
    touched();
    std::string error;
    if (!m.Save(error)) m.Said = error;
  }
  if (took(ActEditTestPlay)) {
    touched();
    StartTestPlay(game);
  }
  return true;
}

void EditorScreen::Draw(ScreenHost& game) {
  EditorScreen& e = *this;
  const StageEditor& m = e.Model;
  e.Dirty = false;
  TBitmap& b = game.Picture().Picture;
  b.SetSize(512, 432, plat::clBlack);
  // The stage as the game draws its first frame, the special items shown.
  LoadForPicture(m.Stage());
  StageTicks = 0;
  TBitmap background(512, 432);
  DrawStageBackground(background);
  b.Draw(0, 0, background);
  ActorList->DrawAll(b);
  ItemMap->Tick(b);
  for (Item* special : {static_cast<Item*>(ItemMap->ShortcakeSlot), static_cast<Item*>(ItemMap->TyakiSlots[0]),
                        static_cast<Item*>(ItemMap->TyakiSlots[1]), static_cast<Item*>(ItemMap->TyakiSlots[2]),
                        static_cast<Item*>(ItemMap->YunomiSlot)})
    if (special && ItemMap->Items[special->Column][special->Row] != special) special->Draw(b);

  // Every cell that breaks a rule, in red.
  for (int r = 0; r < GridSize; ++r)
    for (int c = 0; c < GridSize; ++c)
      if (m.ErrorAt(c, r)) Frame(b, CellRect(c, r), kMarkColour, 2);
  Frame(b, CellRect(e.CursorColumn, e.CursorRow), kCursorColour, 1);

  if (e.PaletteOpen) {
    const std::vector<int>& chips = EditorPaletteTools();
    const int rows = (int(chips.size()) + EditorPaletteColumns - 1) / EditorPaletteColumns;
    const plat::Rect panel{0, EditorPaletteTop - 20, 512, EditorPaletteTop + rows * ActorFrameHeight + 20};
    b.FillRect(panel, kPaletteGround);
    Frame(b, panel, plat::clSilver);
    b.BrushColor = kPaletteGround;
    b.Font = plat::FontSpec{"ＭＳ ゴシック", 14, plat::clWhite};
    // The chip under the cursor; for the Wall or Partition chip, the
    // picture in use when it is one of theirs.
    const int selected = chips[size_t(e.PaletteSelection)];
    const bool ownPicture = EditorPaletteChip(m.Tool) == e.PaletteSelection;
    const EditorTool& now = EditorTools()[size_t(ownPicture ? m.Tool : selected)];
    std::string label = EditorToolLabel(now);
    if (now.Kind == kind::Obstacle && now.Index < 32)
      label +=
          " (joins by itself; Shift+pick: picture " + std::to_string(now.Index % 16 + 1) + " of 16, Shift keeps it)";
    b.TextOut(6, EditorPaletteTop - 17, "Palette: click a chip, or arrows and Z; Tab closes. Now: " + label);
    b.TextOut(6, panel.Bottom - 2, "in the stage text: " + EditorToolCode(now));
    for (int i = 0; i < int(chips.size()); ++i) {
      const int x = (i % EditorPaletteColumns) * ActorFrameWidth;
      const int y = EditorPaletteTop + (i / EditorPaletteColumns) * ActorFrameHeight;
      const bool inUse = EditorPaletteChip(m.Tool) == i;
      DrawTool(b, x, y, EditorTools()[size_t(inUse ? m.Tool : chips[size_t(i)])]);
      if (inUse) Frame(b, plat::Rect{x, y, x + ActorFrameWidth, y + ActorFrameHeight}, plat::clWhite, 1);
      if (i == e.PaletteSelection)
        Frame(b, plat::Rect{x, y, x + ActorFrameWidth, y + ActorFrameHeight}, kCursorColour, 2);
    }
  }

  if (e.HelpOpen) {
    const std::vector<std::string>& help = EditorHelpLines();
    const plat::Rect panel{24, 24, 488, 24 + 12 + int(help.size()) * 20};
    b.FillRect(panel, kPaletteGround);
    Frame(b, panel, plat::clSilver);
    b.BrushColor = kPaletteGround;
    for (size_t i = 0; i < help.size(); ++i) {
      b.Font = plat::FontSpec{"ＭＳ ゴシック", 14, i == 0 ? kCursorColour : plat::clWhite};
      b.TextOut(panel.Left + 10, panel.Top + 6 + int(i) * 20, help[i]);
    }
  }

  // The strip: the tool and the cursor's cell, then what is wrong where the
  // cursor is, else the editor's last word, else every broken rule, a page
  // at a time.
  b.FillRect(plat::Rect{0, EditorStripTop, 512, 432}, StripColour);
  b.PenColor = plat::clSilver;
  b.Line(0, EditorStripTop - 1, 512, EditorStripTop - 1);
  const EditorTool& tool = EditorTools()[size_t(m.Tool)];
  const std::vector<std::vector<std::string>> rules = EditorRuleLines(m, kStripWidth);
  // Pages of at most two lines; a rule longer than that is cut.
  std::vector<std::vector<std::string>> pages;
  for (const std::vector<std::string>& rule : rules) {
    std::vector<std::string> lines = rule;
    if (lines.size() > 2) {
      std::string joined;
      for (const std::string& l : lines) joined += (joined.empty() ? "" : " ") + l;
      lines = FirstLines(joined, kStripWidth, 2);
    }
    if (pages.empty() || pages.back().size() + lines.size() > 2) pages.emplace_back();
    pages.back().insert(pages.back().end(), lines.begin(), lines.end());
  }
  std::string head = EditorToolLabel(tool);
  if (tool.Group == KindGroup::Player || tool.Group == KindGroup::Enemy) head += " facing " + FacingWord(m.Facing);
  head += "  column " + std::to_string(e.CursorColumn) + ", row " + std::to_string(e.CursorRow);
  head += rules.empty() ? "  no rule broken"
                        : "  " + std::to_string(rules.size()) + (rules.size() == 1 ? " rule broken" : " rules broken");
  const bool pad = PromptsOnPad();
  head += pages.size() > 1 ? "  PgDn" : "";
  if (!pad) head += "  F1 keys";
  Text(b, 4, EditorStripTop + 1, EditorStripFont, plat::clWhite, head);
  // After a pad's press, the pad's button for the keys.
  if (pad) {
    const int after =
        4 +
        plat::RenderText(plat::FontSpec{"ＭＳ ゴシック", EditorStripFont, plat::clWhite}, StripColour, head).Width();
    DrawPadPrompts(b, after + 14, EditorStripTop + 1, {{{Control::Button(plat::PadLeftStick)}, "keys"}},
                   EditorStripFont, plat::clWhite, StripColour);
  }
  std::vector<std::string> say;
  plat::Colour sayColour = plat::clYellow;
  const plat::Colour ruleColour = plat::RGBColour(255, 120, 120);
  if (const stagetool::Finding* f = m.ErrorAt(e.CursorColumn, e.CursorRow)) {
    say = FirstLines(f->Message, kStripWidth, 2);
    sayColour = ruleColour;
  } else if (!m.Said.empty()) {
    say = FirstLines(m.Said, kStripWidth, 2);
  } else if (!pages.empty()) {
    const int n = int(pages.size());
    say = pages[size_t((e.RulePage % n + n) % n)];
    sayColour = ruleColour;
  } else if (PromptsOnPad()) {
    // After a pad's press its own buttons.
    for (int line = 0; line < 2; ++line)
      DrawPadPrompts(b, 4, EditorStripLineTop(line), EditorPadStrip(line), EditorStripFont, sayColour, StripColour);
  } else {
    say = {"Tab palette  Z place  X clear  R turn  U undo  S save  T test-play", "F1 all the keys  Esc leave"};
  }
  for (size_t i = 0; i < say.size() && i < 2; ++i)
    Text(b, 4, EditorStripLineTop(int(i)), EditorStripFont, sayColour, say[i]);
}

void EditorScreen::StartTestPlay(ScreenHost& game) {
  if (Model.HasErrors()) {
    const stagetool::Finding* f = nullptr;
    for (const stagetool::Finding& g : Model.Findings())
      if (g.level == stagetool::Finding::Error && !f) f = &g;
    Model.Said = "cannot test-play: " + stagetool::FormatFinding(*f).substr(7);
    return;
  }
  TestPlaying = true;
  Model.Said.clear();
  for (bool& d : Dragging) d = false;
  Model.EndStroke();
  game.PlayStage(Model.Compiled());
}

void EditorScreen::PlayEnded(ScreenHost&, const std::string& how) {
  TestPlaying = false;
  Model.Said = "test-play: " + how + " (T plays again)";
  // Drawn at the next step: until then the world stays as play left it.
  Dirty = true;
}

void EditorScreen::WindowClosing(ScreenHost&) {
  if (answered_) return;
  std::string error;
  if (!Model.KeepRecovery(error))
    std::fprintf(stderr, "yuzumaru: the editor's changes could not be kept: %s\n", error.c_str());
  else if (Model.Changed())
    std::fprintf(stderr, "yuzumaru: the editor's changes not saved are kept in %s\n",
                 plat::Printable(Model.RecoveryPath()).c_str());
}
