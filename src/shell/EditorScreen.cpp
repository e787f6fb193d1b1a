// The stage editor's screen: the stage drawn as the game will draw it, the
// checker's marks over the cells that break a rule, the strip with the rule
// in words, the palette, the mouse and the keys (and a pad) that draw, and
// the test-play through the game's own stage load and play tick.
#include "shell/EditorScreen.h"

#include <algorithm>
#include <cstdio>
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
#include "shell/KeyRules.h"
#include "shell/MainUnit.h"
#include "shell/PlayTick.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"

namespace {

namespace kind = ::KindCode;
using plat::Control;

constexpr int kStepMs = 40;
// A direction held this many steps moves the cursor on every other step.
constexpr int kRepeatAfter = 8;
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
// the checker's marks say where it is.
stagetool::Stage Showable(const stagetool::Stage& in) {
  stagetool::Stage s = in;
  bool cake = false, yunomi = false, tyaki[3] = {false, false, false};
  for (auto& row : s.Cells)
    for (stagetool::Record& c : row) {
      const bool floorOk = c.Kind == kind::Floor && c.Index < stagetool::FloorPictures;
      const bool obstacleOk = c.Kind == kind::Obstacle && c.Index < stagetool::ObstaclePictures;
      if (!floorOk && !obstacleOk) c = {0, kind::None};
    }
  for (auto& row : s.Items)
    for (stagetool::Record& it : row) {
      bool keep = true;
      switch (it.Kind) {
        case kind::None: break;
        case kind::Shortcake: keep = !cake && it.Index < 4, cake = cake || keep; break;
        case kind::Yunomi: keep = !yunomi, yunomi = true; break;
        case kind::Tyaki:
          keep = it.Index < 3 && !tyaki[it.Index];
          if (keep) tyaki[it.Index] = true;
          break;
        case kind::Paper: keep = it.Index < 4; break;
        case kind::ScoreItem: break;
        default: keep = false;
      }
      if (!keep) it = {};
    }
  std::vector<stagetool::ActorRecord> actors;
  int enemies = 0;
  bool player = false;
  for (const stagetool::ActorRecord& a : s.Actors) {
    if (a.Column < 0 || a.Row < 0 || a.Column >= GridSize || a.Row >= GridSize || a.Facing > 3) continue;
    const KindRow* row = FindKind(a.Kind);
    if (!row) continue;
    if (row->Group == KindGroup::Player && !player) player = true;
    else if (row->Group == KindGroup::Enemy && enemies < StageEditor::MaxEnemies) ++enemies;
    else continue;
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

// A long rule in two lines of the strip, broken at a blank.
void TwoLines(const std::string& text, size_t width, std::string& first, std::string& second) {
  if (text.size() <= width) {
    first = text;
    second.clear();
    return;
  }
  size_t cut = text.rfind(' ', width);
  if (cut == std::string::npos || cut == 0) cut = width;
  first = text.substr(0, cut);
  second = text.substr(cut + (text[cut] == ' ' ? 1 : 0));
  if (second.size() > width) second = second.substr(0, width - 3) + "...";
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
      // The item's own first picture, as the game picks it from its number.
      std::unique_ptr<Item> item;
      switch (tool.Kind) {
        case kind::Shortcake: item = std::make_unique<Shortcake>(list, tool.Index, 0, 0); break;
        case kind::Tyaki: item = std::make_unique<Tyaki>(list, tool.Index, 0, 0); break;
        case kind::Yunomi: item = std::make_unique<Yunomi>(list, 0, 0); break;
        case kind::Paper: item = std::make_unique<Paper>(list, tool.Index, 0, 0); break;
        default: item = std::make_unique<ScoreItem>(list, tool.Index, 0, 0); break;
      }
      list->DrawPicture(b, x, y, item->FrameBase);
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

int EditorToolAt(int x, int y) {
  if (x < 0 || y < EditorPaletteTop || x >= EditorPaletteColumns * ActorFrameWidth) return -1;
  const int index = (y - EditorPaletteTop) / ActorFrameHeight * EditorPaletteColumns + x / ActorFrameWidth;
  return index < int(EditorTools().size()) ? index : -1;
}

bool TMainForm::EditorKeyDown() const {
  return !playing_ && plat::Platform().Keys().IsDown(Control::Label(plat::VK_A + ('E' - 'A')));
}

bool TMainForm::ShowEditor(const std::string& file, std::string& error) {
  auto screen = std::make_unique<EditorScreen>();
  std::string path = file;
  if (path.empty()) {
    // The player's own stages: the first number not taken, so the folder
    // plays as a pack (--stages) as it grows.
    const std::string folder = plat::DataFolder();
    if (folder.empty()) {
      error = "no folder for new stages; name a file: --edit FILE";
      return false;
    }
    path = StageEditor::NewStageFile(folder + "/stages", error);
    if (path.empty()) {
      error += "; name a file: --edit FILE";
      return false;
    }
  }
  if (!screen->Model.Open(path, error)) return false;
  editor_ = std::move(screen);
  StopMusic();
  Timer1.SetEnabled(false);
  Image1.Hide();
  Image2.Picture.SetSize(512, 432, plat::clBlack);
  Image2.Show();
  Mode = ModeEditor;
  Keys.Clear();
  plat::Platform().Keys().ForgetPresses();
  Timer2.SetInterval(kStepMs);
  Timer2.SetEnabled(true);
  DrawEditor();
  return true;
}

bool TMainForm::FormCloseQuery() {
  if (!editor_ || !editor_->Model.Changed()) return true;
  EditorScreen& e = *editor_;
  if (!e.LeaveAsked) {
    // The question must be seen: a test-play ends for it.
    if (e.TestPlaying) EndTestPlay("ended by the close box");
    e.LeaveAsked = true;
    e.Dirty = true;
    e.Model.Said = "changes not saved: S saves, closing again leaves without saving";
    DrawEditor();
    return false;
  }
  // Asked and answered: nothing is kept.
  e.Model.DropRecovery();
  editor_.reset();
  return true;
}

void TMainForm::EditorStep() {
  if (!editor_) return;
  EditorMouse();
  if (!editor_) return;
  EditorKeys();
  if (editor_ && editor_->Dirty && Mode == ModeEditor) DrawEditor();
}

void TMainForm::EditorMouse() {
  EditorScreen& e = *editor_;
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
  for (plat::MouseButton b : {plat::MouseLeft, plat::MouseRight}) {
    int px = 0, py = 0;
    if (mouse.WasPressed(b, px, py)) {
      mouse.TakePress(b);
      e.Dirty = true;
      e.LeaveAsked = false;
      if (e.PaletteOpen) {
        // A chip picked closes the palette; a click beside it only closes it.
        const int tool = EditorToolAt(px, py);
        if (tool >= 0 && b == plat::MouseLeft) m.Tool = tool;
        e.PaletteOpen = false;
        continue;
      }
      if (!EditorCellAt(px, py, column, row)) continue;
      e.CursorColumn = column;
      e.CursorRow = row;
      m.BeginStroke();
      if (b == plat::MouseLeft) m.Place(column, row);
      else m.Clear(column, row);
      e.Dragging[b] = true;
    }
    if (!e.Dragging[b]) continue;
    if (!mouse.IsDown(b)) {
      e.Dragging[b] = false;
      m.EndStroke();
      continue;
    }
    // A drag draws on every cell it passes over, as one step to undo.
    if (over && EditorCellAt(x, y, column, row)) {
      const bool changed = b == plat::MouseLeft ? m.Place(column, row) : m.Clear(column, row);
      e.Dirty = e.Dirty || changed;
    }
  }
}

void TMainForm::EditorKeys() {
  EditorScreen& e = *editor_;
  StageEditor& m = e.Model;
  plat::Keyboard& keys = plat::Platform().Keys();
  auto took = [&keys](std::initializer_list<Control> controls) {
    bool any = false;
    for (const Control& c : controls)
      if (keys.WasPressed(c)) {
        keys.TakePress(c);
        any = true;
      }
    return any;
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
  const Control dirs[4][2] = {{key(plat::VK_LEFT), Control::Button(plat::PadDpadLeft)},
                              {key(plat::VK_RIGHT), Control::Button(plat::PadDpadRight)},
                              {key(plat::VK_UP), Control::Button(plat::PadDpadUp)},
                              {key(plat::VK_DOWN), Control::Button(plat::PadDpadDown)}};
  const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
  for (int d = 0; d < 4; ++d) {
    const bool pressed = took({dirs[d][0], dirs[d][1]});
    const bool held = keys.IsDown(dirs[d][0]) || keys.IsDown(dirs[d][1]);
    e.HeldSteps[d] = held ? e.HeldSteps[d] + 1 : 0;
    if (!pressed && !(e.HeldSteps[d] > kRepeatAfter && e.HeldSteps[d] % 2 == 0)) continue;
    touched();
    if (e.PaletteOpen) {
      const int n = int(EditorTools().size());
      e.PaletteSelection = ((e.PaletteSelection + dx[d] + dy[d] * EditorPaletteColumns) % n + n) % n;
    } else {
      e.CursorColumn = std::clamp(e.CursorColumn + dx[d], 0, GridSize - 1);
      e.CursorRow = std::clamp(e.CursorRow + dy[d], 0, GridSize - 1);
    }
  }

  if (took({key(plat::VK_TAB), Control::Button(plat::PadY)})) {
    touched();
    e.PaletteOpen = !e.PaletteOpen;
    e.PaletteSelection = m.Tool;
  }
  if (took({key(plat::VK_ESCAPE), Control::Button(plat::PadBack)})) {
    e.Dirty = true;
    if (e.PaletteOpen) {
      e.PaletteOpen = false;
    } else if (m.Changed() && !e.LeaveAsked) {
      e.LeaveAsked = true;
      m.Said = "changes not saved: S saves, Escape again leaves without saving";
    } else {
      if (m.Changed()) m.DropRecovery();
      editor_.reset();
      ShowTitle();
      return;
    }
  }
  // Undo: Control+Z (before Z places) or U; redo: Control+Y, Shift+U or Control+Shift+Z.
  const bool zPressed = keys.WasPressed(letter('Z'));
  if (zPressed && ctrl) {
    keys.TakePress(letter('Z'));
    touched();
    if (shift) m.Redo();
    else m.Undo();
  }
  if (took({letter('U')})) {
    touched();
    if (shift) m.Redo();
    else m.Undo();
  }
  if (took({letter('Y')}) && ctrl) {
    touched();
    m.Redo();
  }
  const bool action = took({key(plat::VK_Z), key(plat::VK_SPACE), key(plat::VK_RETURN), Control::Button(plat::PadA)});
  if (e.PaletteOpen) {
    if (action) {
      m.Tool = e.PaletteSelection;
      e.PaletteOpen = false;
      touched();
    }
    return;
  }
  if (action) {
    touched();
    m.BeginStroke();
    m.Place(e.CursorColumn, e.CursorRow);
    m.EndStroke();
  }
  if (took({key(plat::VK_DELETE), key(plat::VK_BACK), letter('X'), Control::Button(plat::PadB)})) {
    touched();
    m.BeginStroke();
    m.Clear(e.CursorColumn, e.CursorRow);
    m.EndStroke();
  }
  if (took({letter('Q'), Control::Button(plat::PadLeftShoulder)})) {
    touched();
    m.NextTool(-1);
  }
  if (took({letter('W'), Control::Button(plat::PadRightShoulder)})) {
    touched();
    m.NextTool(1);
  }
  if (took({letter('R'), Control::Button(plat::PadX)})) {
    touched();
    m.TurnFacing();
  }
  if (took({letter('S'), Control::Button(plat::PadRightStick)})) {
    touched();
    std::string error;
    if (!m.Save(error)) m.Said = error;
  }
  if (took({letter('T'), Control::Button(plat::PadStart)})) {
    touched();
    StartTestPlay();
  }
}

void TMainForm::DrawEditor() {
  EditorScreen& e = *editor_;
  const StageEditor& m = e.Model;
  e.Dirty = false;
  TBitmap& b = Image2.Picture;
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
    const int rows = (int(EditorTools().size()) + EditorPaletteColumns - 1) / EditorPaletteColumns;
    const plat::Rect panel{0, EditorPaletteTop - 20, 512, EditorPaletteTop + rows * ActorFrameHeight + 4};
    b.FillRect(panel, kPaletteGround);
    Frame(b, panel, plat::clSilver);
    b.BrushColor = kPaletteGround;
    b.Font = plat::FontSpec{"ＭＳ ゴシック", 14, plat::clWhite};
    b.TextOut(
        6, EditorPaletteTop - 17,
        "Palette: click a chip, or arrows and Z; Tab closes. Now: " + EditorTools()[size_t(e.PaletteSelection)].Name);
    for (int i = 0; i < int(EditorTools().size()); ++i) {
      const int x = (i % EditorPaletteColumns) * ActorFrameWidth;
      const int y = EditorPaletteTop + (i / EditorPaletteColumns) * ActorFrameHeight;
      DrawTool(b, x, y, EditorTools()[size_t(i)]);
      if (i == m.Tool) Frame(b, plat::Rect{x, y, x + ActorFrameWidth, y + ActorFrameHeight}, plat::clWhite, 1);
      if (i == e.PaletteSelection)
        Frame(b, plat::Rect{x, y, x + ActorFrameWidth, y + ActorFrameHeight}, kCursorColour, 2);
    }
  }

  // The strip: the tool, then what is wrong where the cursor is, else with
  // the stage, else the editor's last word.
  b.FillRect(plat::Rect{0, EditorStripTop, 512, 432}, StripColour);
  b.PenColor = plat::clSilver;
  b.Line(0, EditorStripTop - 1, 512, EditorStripTop - 1);
  const EditorTool& tool = EditorTools()[size_t(m.Tool)];
  int errors = 0;
  for (const stagetool::Finding& f : m.Findings()) errors += f.level == stagetool::Finding::Error;
  std::string head = tool.Name;
  if (tool.Group == KindGroup::Player || tool.Group == KindGroup::Enemy) head += " facing " + FacingWord(m.Facing);
  head += "   column " + std::to_string(e.CursorColumn) + ", row " + std::to_string(e.CursorRow);
  head +=
      errors ? "   " + std::to_string(errors) + (errors == 1 ? " rule broken" : " rules broken") : "   no rule broken";
  Text(b, 4, EditorStripTop + 2, 14, plat::clWhite, head);
  std::string say;
  plat::Colour sayColour = plat::clYellow;
  if (const stagetool::Finding* f = m.ErrorAt(e.CursorColumn, e.CursorRow)) {
    say = f->Message;
    sayColour = plat::RGBColour(255, 120, 120);
  } else if (!m.Said.empty()) {
    say = m.Said;
  } else if (const stagetool::Finding* g = m.StageError()) {
    say = g->Message;
    sayColour = plat::RGBColour(255, 120, 120);
  } else {
    say = "Tab palette  Z place  X clear  R turn  U undo  S save  T test-play  Esc leave";
  }
  std::string first, second;
  TwoLines(say, 72, first, second);
  Text(b, 4, EditorStripTop + 16, 14, sayColour, first);
  if (!second.empty()) Text(b, 4, EditorStripTop + 29, 14, sayColour, second);
}

void TMainForm::StartTestPlay() {
  EditorScreen& e = *editor_;
  if (e.Model.HasErrors()) {
    const stagetool::Finding* f = nullptr;
    for (const stagetool::Finding& g : e.Model.Findings())
      if (g.level == stagetool::Finding::Error && !f) f = &g;
    e.Model.Said = "cannot test-play: " + stagetool::FormatFinding(*f).substr(7);
    return;
  }
  e.TestPlaying = true;
  e.Model.Said.clear();
  for (bool& d : e.Dragging) d = false;
  e.Model.EndStroke();
  StageNumber = 0;
  CarriedScore = 0;
  LoadStage();
}

void TMainForm::EndTestPlay(const std::string& how) {
  StopWaves();
  Timer1.SetEnabled(false);
  StopMusic();
  Image1.Hide();
  editor_->TestPlaying = false;
  editor_->Model.Said = "test-play: " + how + " (T plays again)";
  Mode = ModeEditor;
  Image2.Show();
  Keys.Clear();
  plat::Platform().Keys().ForgetPresses();
  Timer2.SetInterval(kStepMs);
  Timer2.SetEnabled(true);
  // Drawn at the next step: until then the world stays as play left it.
  editor_->Dirty = true;
}
