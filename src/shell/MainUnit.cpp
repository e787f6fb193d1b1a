#include "shell/MainUnit.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "characters/OfficeLady.h"
#include "graphics/MzImageList.h"
#include "graphics/MzStatusBar.h"
#include "platform/Files.h"
#include "platform/Sound.h"
#include "platform/StartupTrace.h"
#include "shell/BackGroundUnit.h"
#include "shell/Bindings.h"
#include "shell/EditorScreen.h"
#include "shell/HighScoreFile.h"
#include "shell/KeyRules.h"
#include "shell/Options.h"
#include "shell/Overlays.h"
#include "shell/PlayTick.h"
#include "shell/Prompts.h"
#include "shell/SheetPrefetch.h"
#include "shell/StagePack.h"
#include "stage/MzActorList.h"
#include "stage/StageLoad.h"
#include "stage/World.h"

TMainForm* MainForm = nullptr;

const char* const MainCaption = "Yuzumaru\u3000\u3000\u3000\u3000(c) 2026 The Yuzumaru Team";

// Made in its own file (HowToScreen.cpp): the title shows it by itself.
std::unique_ptr<Screen> MakeHowToScreen(bool byItself);

namespace {

constexpr int ScreenWidth = 512;
constexpr int ScreenHeight = 432;
const char* const ErrorCaption = "Yuzumaru  エラー";
// What the title's prompts named when it was drawn (Prompts.h).
unsigned titlePromptInputs = 0;

std::string Format(const char* format, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

TMainForm::TMainForm()
    : Window(plat::Platform().Main()),
      Image1(Window.Image1),
      Image2(Window.Image2),
      Timer1(plat::Platform().Timers(), 50),
      Timer2(plat::Platform().Timers(), 80),
      SignTimer(plat::Platform().Timers(), 1000) {
  Timer1.OnTimer = [this] { Timer1Timer(); };
  Timer2.OnTimer = [this] { Timer2Timer(); };
  SignTimer.OnTimer = [this] {
    SignTimer.SetEnabled(false);
    Window.Sign.Hide();
  };
  Window.OnClose = [this] { FormClose(); };
  Window.OnCloseQuery = [this] { return FormCloseQuery(); };
  plat::Platform().Sound().OnMusicNotify = [this](bool success) { MediaPlayer1Notify(success); };
  plat::Platform().OnPause = [this](bool paused) { PauseChanged(paused); };
}

TMainForm::~TMainForm() {
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(false);
  SignTimer.SetEnabled(false);
  Window.OnClose = nullptr;
  Window.OnCloseQuery = nullptr;
  plat::Platform().Sound().OnMusicNotify = nullptr;
  plat::Platform().OnPause = nullptr;
  if (playing_) SampledKeyboard = nullptr;
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::PauseChanged(bool paused) {
  TBitmap& field = Image1.Picture;
  if (!paused) {
    if (pausedField_) field.Draw(0, 0, *pausedField_);
    pausedField_.reset();
    return;
  }
  // Her blink leaves her out of every other frame; a still picture of the
  // game without her would hide where she stands.
  if (!Timer1.Enabled() || !Image1.Visible || !Player || !Player->Images || !Player->Hidden()) return;
  pausedField_ = std::make_unique<TBitmap>(field);
  Player->Images->DrawPicture(field, Player->PixelX, Player->PixelY, Player->Frame);
}

void TMainForm::FormCreate() {
  Window.SetCaption(MainCaption);
  SeedRandom(uint64_t(plat::CalendarSeconds()));
  Image1.Picture.SetSize(ScreenWidth, ScreenHeight);
  Image2.Picture.SetSize(ScreenWidth, ScreenHeight);
  StatusBar = std::make_unique<MzStatusBar>();
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(false);
  Image1.Hide();
  Image2.Show();
  HighScore = 10000;
  if (!KeptHighScorePath.empty()) {
    std::string warning;
    HighScore = LoadHighScore(KeptHighScorePath, warning);
    if (!warning.empty()) std::fprintf(stderr, "yuzumaru: %s\n", warning.c_str());
    // Until an assisted game makes a record there is no file and nothing to say.
    const std::string assisted = AssistedHighScorePath(KeptHighScorePath);
    AssistedHighScore = LoadHighScore(assisted, warning);
    std::error_code ec;
    if (!warning.empty() &&
        std::filesystem::symlink_status(assisted, ec).type() != std::filesystem::file_type::not_found)
      std::fprintf(stderr, "yuzumaru: %s\n", warning.c_str());
  }
  Mode = ModeTitle;
  ImageManager = TakeChipSheets().release();
  plat::StartupMark("sheets ready");
  FrameBuffer = std::make_unique<TBitmap>(ScreenWidth, ScreenHeight);
  FrameChanges = std::make_unique<FrameDamage>();
  BackgroundBuffer = std::make_unique<TBitmap>(ScreenWidth, ScreenHeight);
  SpotPicture = std::make_unique<TBitmap>();
  LoadPicture(".\\bmp\\spot.bmp", *SpotPicture);
  std::string error;
  if (!plat::Platform().Sound().OpenMusic(".\\mid\\bgm.mid", error)) throw MusicOpenError(error);
  plat::StartupMark("music opened");
  ShowTitle();
  plat::StartupMark("title drawn");
}

void TMainForm::SetAssists(const Assists& assists) {
  ChosenAssists = assists;
  GameAssists = assists;
  UseGameAssists();
  if (Mode == ModeTitle && Image2.Visible) DrawTitle();
}

// Changed on the options screen: the other assist stays as it was chosen.
void UseGameSpeed(const Settings& s) {
  if (!MainForm) return;
  Assists chosen = MainForm->ChosenAssists;
  chosen.Speed = PlayedSpeed(s.GameSpeed);
  MainForm->SetAssists(chosen);
}

void UseNoFlash(const Settings& s) {
  if (!MainForm) return;
  Assists chosen = MainForm->ChosenAssists;
  chosen.NoFlash = s.NoFlash;
  MainForm->SetAssists(chosen);
}

void UseShowKeys(const Settings& s) {
  if (MainForm) MainForm->ShowKeysHeld = s.ShowKeys;
}

void TMainForm::UseGameAssists() {
  Timer1.SetPace(GameAssists.Speed);
  NoFlashing = GameAssists.NoFlash;
}

void TMainForm::KeepRecording() {
  if (!recording_ || !recording_->Started) return;
  if (Timer1.Enabled() || Mode == ModeIntro) DemoStageEnded(DemoEnd::Quit);
  FinishRecording();
}

void TMainForm::FormClose() {
  // Ended without the close box (a signal, the system going down): the
  // screen up keeps what it must (the editor's changes, beside the stage).
  if (screen_) screen_->WindowClosing(*this);
  // A game being recorded is kept up to the moment the window went.
  KeepRecording();
  // Nothing may tick into released buffers.
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(false);
  StatusBar.reset();
  FrameChanges.reset();  // before the frame whose log it holds
  BackgroundBuffer.reset();
  FrameBuffer.reset();
  SpotPicture.reset();
  delete ImageManager;
  ImageManager = nullptr;
  SelectSheet.reset();
}

// ------------------------------------------------------------------- music ----

void TMainForm::StartMusic() { plat::Platform().Sound().PlayMusic(true); }

void TMainForm::StopMusic() { plat::Platform().Sound().StopMusic(); }

// A loudspeaker on a dark square; with the sound off, crossed out in red.
static void DrawSoundSign(TBitmap& sign, bool muted) {
  sign.SetSize(28, 24, StripColour);
  sign.FillRect(plat::Rect{0, 0, 28, 1}, plat::clSilver);
  sign.FillRect(plat::Rect{0, 23, 28, 24}, plat::clSilver);
  sign.FillRect(plat::Rect{0, 0, 1, 24}, plat::clSilver);
  sign.FillRect(plat::Rect{27, 0, 28, 24}, plat::clSilver);
  sign.FillRect(plat::Rect{5, 9, 9, 15}, plat::clWhite);                                               // the box
  for (int i = 0; i < 6; ++i) sign.FillRect(plat::Rect{9 + i, 8 - i, 10 + i, 16 + i}, plat::clWhite);  // the cone
  if (muted) {
    const plat::Colour red = plat::RGBColour(255, 48, 48);
    for (int i = 0; i < 8; ++i) {
      sign.FillRect(plat::Rect{16 + i, 8 + i, 18 + i, 9 + i}, red);
      sign.FillRect(plat::Rect{16 + i, 15 - i, 18 + i, 16 - i}, red);
    }
  } else {
    sign.FillRect(plat::Rect{17, 10, 19, 14}, plat::clWhite);  // the sound
    sign.FillRect(plat::Rect{20, 7, 22, 17}, plat::clWhite);
  }
}

void TMainForm::CheckMute() {
  if (!TakeInputPress(plat::Platform().Keys(), BindMute)) return;
  plat::Audio& audio = plat::Platform().Sound();
  audio.SetMuted(!audio.Muted());
  DrawSoundSign(Window.Sign.Picture, audio.Muted());
  Window.SignX = ScreenWidth - 28 - 8;
  Window.SignY = 8;
  Window.Sign.Show();
  SignTimer.SetEnabled(false);
  SignTimer.SetEnabled(true);
}

void TMainForm::MediaPlayer1Notify(bool success) {
  // Only a piece that played to its end starts over; a stop never does.
  if (success) StartMusic();
}

// --------------------------------------------------------------- play tick ----

void TMainForm::ShowFrame() {
  if (demoSignOnField_.Right > demoSignOnField_.Left) {
    Image1.Picture.CopyRect(demoSignOnField_, *FrameBuffer, demoSignOnField_);
    demoSignOnField_ = plat::Rect{};
  }
  if (keysOnField_.Right > keysOnField_.Left) {
    Image1.Picture.CopyRect(keysOnField_, *FrameBuffer, keysOnField_);
    keysOnField_ = plat::Rect{};
  }
  ShowChanges(Image1.Picture, *FrameBuffer, FrameChanges.get());
}

void TMainForm::Timer1Timer() {
  if (boxUp_ || !FrameBuffer) return;
  CheckMute();
  DoActions(OnPlay);
  if (playing_ && (DemoEscape() || !DemoTickKeys())) return;
  PlayBuffers buffers{FrameBuffer.get(), BackgroundBuffer.get(), SpotPicture.get(), StatusBar.get(),
                      FrameChanges.get()};
  const PlayStep step = PlayOneTick(buffers);
  if (TestPlaying() && step.End != PlayEnd::None) {
    // A screen's stage goes back to the screen however it ends.
    ShowFrame();
    const std::string at = " at tick " + std::to_string(StageTicks);
    switch (step.End) {
      case PlayEnd::Cleared: EndStage("cleared" + at); break;
      case PlayEnd::Lost: EndStage("lost" + at); break;
      case PlayEnd::ShiftEscape: EndStage("skipped" + at); break;
      default: EndStage("stopped" + at); break;
    }
    return;
  }
  if (recording_ && recording_->Started && step.Sampled)
    AppendSample(recording_->Game.Stages.back().Runs, KeysOfSample(Keys));
  if (step.Event == PlayTickEvent::LastHeartLost) StopMusic();
  if (step.End == PlayEnd::ShiftEscape) {
    WholeGame = false;  // a stage skipped: what follows is practice
    if (DemoStageEnded(DemoEnd::Cleared)) StageClear();
    return;
  }
  ShowFrame();
  if (playing_) DrawDemoSign();
  if (ShowKeysHeld) DrawKeysHeld();

  if (step.End == PlayEnd::Escape) {
    if (!DemoStageEnded(DemoEnd::Escape)) return;
    Timer1.SetEnabled(false);
    Image1.Hide();
    StopMusic();
    // The stage is abandoned: it must not go on to a tally or a game over
    // from the title screen.
    ShowTitle();
    return;
  }
  if (step.ToggleBackdrop) ToggleBackdrop();
  if (step.End == PlayEnd::Lost) {
    if (DemoStageEnded(DemoEnd::Lost)) ShowGameOver();
  } else if (step.End == PlayEnd::Cleared) {
    if (DemoStageEnded(DemoEnd::Cleared)) StageClear();
  }
}

// ------------------------------------------------------------- screen flow ----

void TMainForm::Timer2Timer() {
  // While an error box is up the flow is held back; the window closes after it.
  if (boxUp_ || Window.Closed()) return;
  if (playing_ && DemoEscape()) return;
  switch (Mode) {
    case ModeTitle: TitleStep(); break;
    case ModeIntro: IntroStep(); break;
    case ModeTally:
      if (ClearTallyStep()) {
        if (StageNumber >= StagesInGame()) ShowEnding();
        else LoadStage();
      }
      break;
    case ModeEnding:
      if (FinalScoreStep()) ShowTitle();
      break;
    case ModeGameOver:
      // A demo's game ends at its game over.
      if (FinalScoreStep()) {
        if (playing_) ShowTitle();
        else ShowSelect();
      }
      break;
    case ModeSelect: SelectStep(); break;
    default:
      if (screen_) screen_->Step(*this, Keys);
      break;
  }
  retired_.reset();
  if (playing_) DrawDemoSign();
}

bool TMainForm::OpenScreen(std::unique_ptr<Screen> screen) {
  CloseScreen();
  if (!screen->Enter(*this)) return false;
  screen_ = std::move(screen);
  Mode = screen_->Mode();
  Timer2.SetInterval(screen_->StepMs());
  Timer2.SetEnabled(true);
  return true;
}

bool TMainForm::FormCloseQuery() { return !screen_ || screen_->CloseQuery(*this); }

bool TMainForm::ShowEditor(const std::string& file, std::string& error) {
  std::unique_ptr<EditorScreen> editor = EditorScreen::Open(file, error);
  return editor && OpenScreen(std::move(editor));
}

EditorScreen* TMainForm::Editor() { return dynamic_cast<EditorScreen*>(screen_.get()); }

void TMainForm::PlayStage(std::vector<uint8_t> compiled) {
  screenStage_ = std::move(compiled);
  screenPlays_ = true;
  StageNumber = 0;
  CarriedScore = 0;
  LoadStage();
}

void TMainForm::EndStage(const std::string& how) {
  if (!screenPlays_) return;
  StopWaves();
  Timer1.SetEnabled(false);
  StopMusic();
  Image1.Hide();
  screenPlays_ = false;
  screenStage_.clear();
  Mode = screen_->Mode();
  Image2.Show();
  Keys.Clear();
  plat::Platform().Keys().ForgetPresses();
  Timer2.SetInterval(screen_->StepMs());
  Timer2.SetEnabled(true);
  screen_->PlayEnded(*this, how);
}

void TMainForm::CloseScreen() {
  if (!screen_) return;
  screen_->Leave(*this);
  retired_ = std::move(screen_);
}

void TMainForm::ShowPicture(const std::string& fileName) { LoadScreen(fileName); }

void TMainForm::LoadScreen(const std::string& fileName) {
  TBitmap picture;
  LoadPicture(fileName, picture);
  Image2.Picture.SetSize(ScreenWidth, ScreenHeight, plat::clBlack);
  Image2.Picture.Draw(0, 0, picture);
}

void TMainForm::ShowTitle() {
  StopMusic();
  CarriedScore = 0;
  StageTicks = 0;
  StageNumber = 0;
  DrawTitle();
  howToMayShow_ = true;
  StartMusic();
  DemoBackAtTitle();
}

void TMainForm::DrawTitle() {
  CloseScreen();
  LoadScreen(".\\bmp\\Title.bmp");
  TBitmap& canvas = Image2.Picture;
  if (!ClassicPicture) {
    RelabelTitle(canvas);
    PadRelabelTitle(canvas);
  }
  titlePromptInputs = PromptInputs();
  canvas.FillRect(plat::Rect{0, 408, 512, 432}, StripColour);
  canvas.PenColor = plat::clSilver;
  canvas.Line(0, 407, 512, 407);
  canvas.BrushColor = StripColour;
  canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 20, plat::clWhite};
  if (ChosenAssists.Any()) {
    // The assists in use on the strip's left, and the high score beside them
    // is the assisted games' own.
    canvas.TextOut(TitleAssistScoreLeft, 409, Format("High Score  %.5d", HighScoreOf(ChosenAssists)));
    canvas.Font = plat::FontSpec{"ＭＳ ゴシック", 16, plat::clSilver};
    canvas.TextOut(8, 411, AssistLine(ChosenAssists));
  } else {
    canvas.TextOut(180, 409, Format("High Score  %.5d", HighScore));
  }
  // Whose stages these are, and where a practice starts, laid out so that
  // no line meets another or leaves the window.
  std::string packLine;
  if (ActivePack) {
    packLine = "Pack: " + ActivePack->Name;
    if (!ActivePack->Author.empty()) packLine += " by " + ActivePack->Author;
  }
  canvas.BrushColor = plat::clBlack;
  for (const TitleLine& line : TitleLines(packLine, PracticeStage)) canvas.TextOut(line.Left, line.Top, line.Text);
  Mode = ModeTitle;
  ForgetTaps();
  Image2.Show();
  Timer2.SetInterval(80);
  Timer2.SetEnabled(true);
  TitleIdleTicks = 0;
}

void TMainForm::TitleStep() {
  CheckMute();
  DoActions(OnTitle);
  // A pad starts with its confirming button, as on the menus.
  if ((playing_ && !playing_->Started) || PlayAtOnce || SampleMenuKeys(Keys) == InAction) {
    PlayAtOnce = false;
    const bool demo = playing_ != nullptr;
    StartGame();
    // A demo refused at its first stage is back on the title already.
    if (!demo || Mode != ModeTitle) StopMusic();
    return;
  }
  if (Keys.Current == InBackdrop) {
    ToggleBackdrop();
  } else if (OpenedFromTitle()) {
    return;
  }
  // Its lines name what was pressed last: after a pad's press, the pad's.
  if (!ClassicPicture && PromptInputs() != titlePromptInputs) DrawTitle();
  TitleIdleTicks = Keys.Current == InNone ? TitleIdleTicks + 1 : 0;
  // The classic title waits for its key and nothing else.
  if (TitleIdleTicks >= HowToIdleTicks && howToMayShow_ && !ClassicPicture && !playing_) {
    howToMayShow_ = false;
    if (!OpenScreen(MakeHowToScreen(true))) TitleIdleTicks = 0;
  }
}

// The screens the title's keys open (the rows of the actions that name
// one): a demo being played owns the keys, and they are the player's only.
bool TMainForm::OpenedFromTitle() {
  if (playing_) return false;
  for (const ActionRow& row : ActionRows()) {
    if (!row.Opens || !ActionOffered(row) || !ActionDown(plat::Platform().Keys(), row)) continue;
    // A screen that cannot come up (its picture missing) leaves the title;
    // one not made at all (the editor with nowhere to save) has said why.
    std::unique_ptr<Screen> screen = row.Opens();
    if (screen && !OpenScreen(std::move(screen))) TitleIdleTicks = 0;
    return true;
  }
  return false;
}

void TMainForm::DoActions(unsigned screen) {
  plat::Keyboard& keys = plat::Platform().Keys();
  for (const ActionRow& row : ActionRows()) {
    if (!row.Does || !(row.Screens & screen) || !ActionOffered(row)) continue;
    bool pressed = false;
    for (const plat::Control& c : ActionKeys(row)) {
      if (keys.WasPressed(c)) pressed = true;
      keys.TakePress(c);
    }
    if (pressed) row.Does(*this);
  }
}

void TMainForm::FailStage(const std::string& text) {
  // The game ends with the box: its recording is written first, so that it
  // is kept however the box goes (OK, a quit signal, the program killed).
  KeepRecording();
  boxUp_ = true;
  plat::Platform().MessageBox(text, ErrorCaption);
  boxUp_ = false;
  Window.Close();
}

void TMainForm::LoadStage() {
  // A demo's game ends after the last stage it recorded.
  if (playing_ && playing_->Started && playing_->Stage >= playing_->Game.Stages.size()) {
    ShowTitle();
    return;
  }
  StageNumber += 1;
  StageTicks = 0;
  char fileName[32];
  std::snprintf(fileName, sizeof fileName, ".\\dat\\MzMap%02d.dat", int(StageNumber));
  std::string why;
  const bool testPlay = TestPlaying();
  StageReadResult read = StageReadResult::Ok;
  if (testPlay) {
    ActorMap->Clear();
    plat::MemoryStream stream(screenStage_);
    if (!ReadStageStream(stream, &why)) {
      // The checker passed it, so this is a rule only the reader knows.
      EndStage("the game refuses the stage: " + why);
      return;
    }
  } else {
    read = ActivePack ? ReadPackStage(StageNumber, &why) : ReadStageFile(fileName, &why);
  }
  // The box keeps the words it always had; the file and the reason go to
  // standard error. A pack was made outside this build, so its box names
  // the file and the rule too, for whoever made it.
  const std::string shown = StageFileShown(StageNumber);
  if (read != StageReadResult::Ok) std::fprintf(stderr, "yuzumaru: %s: %s\n", shown.c_str(), why.c_str());
  const std::string detail = ActivePack ? "\n" + shown + ":\n" + why : "";
  switch (read) {
    case StageReadResult::OpenFailed: FailStage("ファイルオープンエラーが発生しました。" + detail); return;
    case StageReadResult::ReadFailed: FailStage("ファイル読み込みエラーが発生しました。" + detail); return;
    case StageReadResult::Ok: break;
  }
  if (!DemoStageLoaded()) return;
  DrawStageBackground(*BackgroundBuffer);
  Player->Score = CarriedScore;
  Keys.Clear();
  ForgetTaps();
  Image1.Show();
  PlayBuffers buffers{FrameBuffer.get(), BackgroundBuffer.get(), SpotPicture.get(), StatusBar.get(),
                      FrameChanges.get()};
  ComposeFirstFrame(buffers);
  // Over the still intro frame only: the first play tick composes afresh.
  if (!testPlay) DrawStageTitle(*FrameBuffer, StageNumber);
  ShowFrame();
  Image2.Hide();
  Mode = ModeIntro;
  Timer2.SetInterval(100);
  IntroTicks = 0;
  introKeyFree_ = false;
}

void TMainForm::IntroStep() {
  if (IntroTicks == 8) PlayWave(Effect::Chime);
  if (playing_) DemoIntroSample();
  // A key still held from the title would end the intro before anyone saw
  // it: only a fresh press ends it, but for the classic picture's old rule.
  const bool action = SampleKeys(Keys) == InAction;
  const bool ends = action && (ClassicPicture || introKeyFree_);
  if (!action) introKeyFree_ = true;
  if (!ends) {
    IntroTicks += 1;
    if (IntroTicks < 50) return;
  }
  DemoPlayStarted();
  StopWaves();
  Timer1.SetEnabled(true);
  Timer2.SetEnabled(false);
  StartMusic();
}

void TMainForm::StageClear() {
  StopWaves();
  Timer1.SetEnabled(false);
  StopMusic();
  Timer2.SetInterval(4500);
  Timer2.SetEnabled(true);
  Mode = ModeTally;
  PlayWave(Effect::StageClear);
}

void TMainForm::ShowEnding() {
  FinishRecording();
  Timer1.SetEnabled(false);
  StopMusic();
  LoadScreen(".\\bmp\\Ending.bmp");
  Image2.Show();
  Timer2.SetInterval(6000);
  Timer2.SetEnabled(true);
  Mode = ModeEnding;
  PlayWave(Effect::Ending);
}

void TMainForm::ShowGameOver() {
  FinishRecording();
  LoadScreen(".\\bmp\\GameOver.bmp");
  Image2.Show();
  CarriedScore = Player->Score;
  Timer1.SetEnabled(false);
  StopMusic();
  Image1.Hide();
  Mode = ModeGameOver;
  Timer2.SetInterval(1000);
  Timer2.SetEnabled(true);
}

void TMainForm::ShowSelect() {
  CarriedScore = 0;
  StageTicks = 0;
  LoadScreen(".\\bmp\\GameOver.bmp");
  Image2.Show();
  Mode = ModeSelect;
  ForgetTaps();
  Timer2.SetInterval(80);
  Timer2.SetEnabled(true);
  SelectIndex = 0;
  // The menu starts from the keys held as it appears: the last sample may be
  // the one of the tick that took the last heart, seconds ago, and a Z let
  // go since then would otherwise choose "continue" by itself. A key still
  // held counts as held, not as a new press, so a Down held all along does
  // not move the cursor either.
  Keys.Clear();
  SampleKeys(Keys);
  SelectSheet = std::make_unique<KLoadBitmap>(".\\bmp\\select_font.bmp", 200, 24);
  DrawSelect();
}

void TMainForm::DrawSelect() {
  if (!SelectSheet) return;
  for (int i = 0; i < 3; ++i) Image2.Picture.Draw(156, 240 + 33 * i, SelectSheet->GetCell(i == SelectIndex ? 1 : 0, i));
}

void TMainForm::SelectStep() {
  SampleMenuKeys(Keys);
  if (Keys.Current != InAction && Keys.Previous == InAction) {
    PlayWave(Effect::Decide);
    switch (SelectIndex) {
      case 0:
        StageNumber -= 1;
        LoadStage();
        break;
      case 1: ShowTitle(); break;
      default: Window.Close(); break;
    }
    SelectSheet.reset();
    return;
  }
  switch (Keys.NewPress()) {
    case InDown:
      PlayWave(Effect::Select);
      SelectIndex = (SelectIndex + 1) % 3;
      DrawSelect();
      break;
    case InUp:
      PlayWave(Effect::Select);
      SelectIndex = SelectIndex - 1 < 0 ? 2 : SelectIndex - 1;
      DrawSelect();
      break;
    default: break;
  }
}
