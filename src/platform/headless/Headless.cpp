/*
 * Runs the test back-end on a virtual clock: StepOnce takes the earliest due event, a timer or the
 * music's end, and Advance, AdvanceUntil and RunMessageLoop repeat it until a limit passes or the
 * window closes. Keys are (place, label) pairs held in separate down and pressed sets, so a press
 * outlives its release until it is taken. The audio writes each request into the owner's Sounds
 * record and keeps the music's position in virtual time, which StepOnce reads through EndsAt.
 */
#include "platform/headless/Headless.h"

#include <algorithm>

#include "platform/Files.h"

namespace plat {

// The timer service reads the clock through this lambda, so it sees now_ as each step moves it;
// the audio and backdrop back-pointers serve recording and focus.
HeadlessBackend::HeadlessBackend() : timers_([this] { return now_; }) {
  audio_.owner = this;
  backdrop_.main = &main_;
}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::HeadlessWindow::Close() {
  if (closed) return;
  closed = true;
  if (OnClose) OnClose();
}

void HeadlessBackend::MessageBox(const std::string& text, const std::string& caption) {
  Boxes.emplace_back(text, caption);
  if (OnMessageBox) OnMessageBox(text, caption);
}

bool HeadlessBackend::StepOnce(int64_t limit) {
  // The next event is whichever comes first: a timer or the music's end.
  int64_t timerDue = timers_.NextDue();
  // A paused or stopped piece has no end scheduled; -1 stands for nothing due.
  int64_t musicDue = audio_.playing && !audio_.paused ? audio_.EndsAt() : -1;
  int64_t next = -1;
  if (timerDue >= 0) next = timerDue;
  if (musicDue >= 0 && (next < 0 || musicDue < next)) next = musicDue;
  if (next < 0 || next > limit) return false;
  now_ = std::max(now_, next);
  // On a tie the music's end goes first; e.g. a timer and the music both due at 5000: the music
  // ends now and the timer fires on the next step.
  if (musicDue >= 0 && musicDue == next && (timerDue < 0 || musicDue <= timerDue)) {
    audio_.playing = false;
    audio_.atEnd = true;
    audio_.position = MusicLengthMs;
    Sounds.push_back({now_, "music-end", ""});
    if (audio_.notify) {
      audio_.notify = false;
      Sounds.push_back({now_, "music-notify-ok", ""});
      if (audio_.OnMusicNotify) audio_.OnMusicNotify(true);
    }
    return true;
  }
  timers_.FireOneDue(now_);
  return true;
}

void HeadlessBackend::Advance(int64_t ms) {
  int64_t limit = now_ + ms;
  while (!main_.closed && StepOnce(limit)) {
  }
  // The clock reaches the full limit only while the window stays open; a close leaves it at the
  // event that closed it.
  if (!main_.closed) now_ = limit;
}

bool HeadlessBackend::AdvanceUntil(const std::function<bool()>& pred, int64_t limitMs) {
  int64_t limit = now_ + limitMs;
  if (pred()) return true;
  while (!main_.closed && StepOnce(limit)) {
    if (pred()) return true;
  }
  if (!main_.closed) now_ = limit;
  return pred();
}

int HeadlessBackend::RunMessageLoop() {
  while (!main_.closed && StepOnce(INT64_MAX / 4)) {
  }
  return 0;
}

void HeadlessBackend::SetKey(int vk, bool down) { SetKeyAt(vk, vk, down); }

void HeadlessBackend::SetKeyAt(int place, int label, bool down) {
  std::pair<int, int> key{place, label};
  if (!down) {
    keys_.down.erase(key);
  } else if (keys_.down.insert(key).second) {
    keys_.pressed.insert(key);
    keys_.NoteKeyPress();
  }
}

void HeadlessBackend::SetPad(const Control& c, bool down) {
  if (!down) {
    keys_.padDown.erase(c);
  } else if (keys_.padDown.insert(c).second) {
    keys_.padPressed.insert(c);
    keys_.NotePadPress(padFamily_);
    PadPauseKey(c);
  }
}

void HeadlessBackend::ReleaseAllKeys() {
  keys_.down.clear();
  keys_.padDown.clear();
}

bool HeadlessBackend::KeyDown(int vk) const {
  for (const auto& key : keys_.down)
    if (key.second == vk) return true;
  return false;
}

// A label control is checked against the key's label, a place control against its place; e.g.
// SetKeyAt(A, Q) can answer a Q-label control and an A-place control.
bool HeadlessBackend::HeadlessKeyboard::Answers(const Control& c, const std::pair<int, int>& key) {
  if (c.What == Control::KeyLabel) return KeyAnswers(c.Code, key.second);
  if (c.What == Control::KeyPlace) return KeyAnswers(c.Code, key.first);
  return false;
}

bool HeadlessBackend::HeadlessKeyboard::IsDown(const Control& c) {
  if (!c.IsKey()) return padDown.count(c) != 0;
  for (const auto& key : down)
    if (Answers(c, key)) return true;
  return false;
}

bool HeadlessBackend::HeadlessKeyboard::WasPressed(const Control& c) {
  if (!c.IsKey()) return padPressed.count(c) != 0;
  for (const auto& key : pressed)
    if (Answers(c, key)) return true;
  return false;
}

void HeadlessBackend::HeadlessKeyboard::TakePress(const Control& c) {
  if (!c.IsKey()) {
    padPressed.erase(c);
    return;
  }
  // Several (place, label) keys can answer one control, so every pending press it answers is
  // removed.
  for (auto it = pressed.begin(); it != pressed.end();) {
    if (Answers(c, *it)) it = pressed.erase(it);
    else ++it;
  }
}

std::vector<std::string> HeadlessBackend::EffectsPlayed() const {
  std::vector<std::string> out;
  for (const SoundEvent& e : Sounds)
    if (e.what == "effect") out.push_back(e.name);
  return out;
}

std::string HeadlessBackend::SoundingEffect() const {
  std::string sounding;
  // The record is replayed in order: the last effect stands until a missing effect or a stop
  // clears it.
  for (const SoundEvent& e : Sounds) {
    if (e.what == "effect") sounding = e.name;
    else if (e.what == "effect-missing" || e.what == "stop-effects") sounding.clear();
  }
  return sounding;
}

void HeadlessBackend::HeadlessAudio::PlayEffect(const std::string& gamePath) {
  // One voice: a file that cannot be played still stops the effect before.
  const bool missing = owner->MissingEffects || owner->MissingEffectFiles.count(gamePath) != 0;
  owner->Sounds.push_back({owner->now_, missing ? "effect-missing" : "effect", gamePath});
}

void HeadlessBackend::HeadlessAudio::StopEffects() { owner->Sounds.push_back({owner->now_, "stop-effects", ""}); }

bool HeadlessBackend::HeadlessAudio::OpenMusic(const std::string& gamePath, std::string& error) {
  std::vector<uint8_t> probe;
  // The music must exist even without a sound device, as on the real back-end.
  if (!ReadWholeFile(NativePath(gamePath), probe, 16u << 20)) {
    error = "cannot open the music " + gamePath;
    return false;
  }
  return true;
}

void HeadlessBackend::HeadlessAudio::PlayMusic(bool withNotify) {
  if (playing && notify) {
    // A play superseded by another command does not end successfully.
    owner->Sounds.push_back({owner->now_, "music-notify-abort", ""});
    if (OnMusicNotify) OnMusicNotify(false);
  }
  if (atEnd) {
    position = 0;
    atEnd = false;
  }
  // startedAt = now_ - position makes EndsAt fall MusicLengthMs - position later; a play while
  // already playing keeps the running start.
  if (!playing) startedAt = owner->now_ - position;
  playing = true;
  notify = withNotify;
  owner->Sounds.push_back({owner->now_, withNotify ? "music-play-notify" : "music-play", ""});
}

void HeadlessBackend::HeadlessAudio::SetPaused(bool p) {
  if (p == paused) return;
  paused = p;
  if (p) pausedAt = owner->now_;
  else startedAt += owner->now_ - pausedAt;
  owner->Sounds.push_back({owner->now_, p ? "pause" : "resume", ""});
}

void HeadlessBackend::HeadlessAudio::StopMusic() {
  playing = false;
  notify = false;
  position = 0;
  atEnd = false;
  owner->Sounds.push_back({owner->now_, "music-stop", ""});
}

}  // namespace plat
