/*
 * Holds the back-end pointer that Platform() hands out, the timers' schedule, the pause that stops
 * timers and sound, and the pause sign's picture. Each Timer enters its TimerService's list when
 * made and leaves it when destroyed, so the list holds only live timers. The loop asks NextDue
 * when to wake and calls FireOneDue, which moves the earliest due timer on by its paced step
 * before running its event. SetPause keeps its reasons as bits and acts only when the game goes
 * from running to still or back.
 */
#include "platform/Platform.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "platform/Text.h"

namespace plat {

namespace {
Backend* g_backend = nullptr;
}

Backend& Platform() {
  // Throws rather than hand out a null reference before SetPlatform has run, or after
  // SetPlatform(nullptr).
  if (!g_backend) throw std::logic_error("no platform back-end has been set");
  return *g_backend;
}

void SetPlatform(Backend* backend) { g_backend = backend; }

int64_t CalendarSeconds() { return int64_t(std::time(nullptr)); }

Timer::Timer(TimerService& service, int intervalMs) : service_(service), interval_(intervalMs) {
  // A rank unique per service, which FireOneDue uses to choose among timers due at the same
  // moment.
  order_ = service_.created_++;
  service_.timers_.push_back(this);
}

Timer::~Timer() {
  auto& v = service_.timers_;
  // A destroyed timer must leave the list, else FireOneDue, NextDue and Release would reach it.
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

int64_t Timer::NextStep() {
  // Interval 50 at pace 30: owed 5000, step 166, carry 20; then 5020 gives 167, carry 10; then
  // 5010 gives 167, carry 0: 500 ms over three ticks. An interval below 1 counts as 1.
  const int64_t owed = int64_t(std::max(1, interval_)) * 100 + carry_;
  carry_ = owed % pace_;
  return std::max<int64_t>(1, owed / pace_);
}

void Timer::Restart() {
  carry_ = 0;
  // The carry is dropped so the new count starts clean, one step after Now, which stands still
  // while the timers are held.
  nextDue_ = service_.Now() + NextStep();
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) Restart();
}

void Timer::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  if (enabled_) Restart();
}

void Timer::SetPace(int percent) {
  // A percent of 0 or below runs at 1, a hundredth of the pace; above 100 runs at the interval
  // itself.
  percent = std::clamp(percent, 1, 100);
  if (percent == pace_) return;
  pace_ = percent;
  if (enabled_) Restart();
}

void Backend::SetPause(PauseReason why, bool on) {
  const bool was = Paused();
  if (on) pauseReasons_ |= unsigned(why);
  else pauseReasons_ &= ~unsigned(why);
  // Key on while Focus already holds the game changes the bits but not the state, so nobody is
  // told.
  if (Paused() == was) return;
  if (OnPause) OnPause(Paused());
  if (Paused()) {
    Timers().Hold();
    Sound().SetPaused(true);
  } else {
    Sound().SetPaused(false);
    Timers().Release();
    // Keys tapped while the game stood still were not meant for it.
    Keys().ForgetPresses();
  }
  PauseChanged(Paused());
}

void Backend::PauseKey(bool pauseKey, bool escapeKey) {
  // P toggles only the key's pause; Escape ends that pause alone and leaves a pause of the focus
  // standing.
  if (pauseKey) SetPause(PauseReason::Key, !PausedFor(PauseReason::Key));
  else if (escapeKey && PausedFor(PauseReason::Key)) SetPause(PauseReason::Key, false);
}

void Backend::PadPauseKey(const Control& c) {
  auto in = [&c](const std::vector<Control>& controls) {
    return std::find(controls.begin(), controls.end(), c) != controls.end();
  };
  // Start counts as Pause only while the key's pause is on, so it can end a pause but never begin
  // one.
  const bool goOn = PausedFor(PauseReason::Key) && c == Control::Button(PadStart);
  PauseKey(in(windowKeys_.Pause) || goOn, in(windowKeys_.Leave));
}

std::string PauseSignKeys(const WindowKeys& keys, bool onPad) {
  // On a pad: its first control of each, Start where Pause has none.
  auto first = [onPad](const std::vector<Control>& controls, const std::string& none) {
    // On a pad, keys are skipped and the first pad control is named.
    for (const Control& c : controls)
      if (!onPad || !c.IsKey()) return SpokenControlName(c);
    return none;
  };
  return first(keys.Pause, onPad ? SpokenControlName(Control::Button(PadStart)) : "none") + ": go on \xC2\xB7 " +
         first(keys.Leave, "none") + ": title";
}

const Bitmap& PauseSign() {
  // Made again only when the keys it names were bound anew.
  static std::string shown;
  static Bitmap sign;
  const std::string line = PauseSignKeys(g_backend ? g_backend->WindowKeysInUse() : WindowKeys{},
                                         g_backend && g_backend->Keys().LastOnPad());
  // The Width() check makes the first call build the sign whatever `shown` holds.
  if (line == shown && sign.Width() > 0) return sign;
  shown = line;
  const Bitmap title = RenderText(FontSpec{"ＭＳ ゴシック", 28, clWhite}, clBlack, "PAUSE");
  const Bitmap keys = RenderText(FontSpec{"ＭＳ ゴシック", 16, clWhite}, clBlack, line);
  Bitmap b;
  // Twelve pixels each side of the wider line, six above the title, four between the lines and six
  // below; the border is drawn on the outermost pixels.
  b.SetSize(std::max(title.Width(), keys.Width()) + 24, title.Height() + keys.Height() + 16, clBlack);
  b.PenColor = clWhite;
  const int w = b.Width() - 1, h = b.Height() - 1;
  b.Line(0, 0, w, 0);
  b.Line(w, 0, w, h);
  b.Line(w, h, 0, h);
  b.Line(0, h, 0, 0);
  b.Draw((b.Width() - title.Width()) / 2, 6, title);
  b.Draw((b.Width() - keys.Width()) / 2, 10 + title.Height(), keys);
  sign = std::move(b);
  return sign;
}

void TimerService::Hold() {
  if (held_) return;
  heldAt_ = clock_();
  held_ = true;
}

void TimerService::Release() {
  if (!held_) return;
  // Held from 1000 to 4000 ms, each enabled timer is due 3000 ms later; disabled ones restart from
  // Now when enabled.
  const int64_t held = clock_() - heldAt_;
  held_ = false;
  for (Timer* t : timers_)
    if (t->enabled_) t->nextDue_ += held;
}

int64_t TimerService::NextDue() const {
  if (held_) return -1;
  int64_t best = -1;
  for (const Timer* t : timers_)
    if (t->enabled_ && (best < 0 || t->nextDue_ < best)) best = t->nextDue_;
  return best;
}

bool TimerService::FireOneDue(int64_t now) {
  if (held_) return false;
  Timer* pick = nullptr;
  for (Timer* t : timers_) {
    if (!t->enabled_ || t->nextDue_ > now) continue;
    // Earliest due wins; on a tie, the timer made first.
    if (!pick || t->nextDue_ < pick->nextDue_ || (t->nextDue_ == pick->nextDue_ && t->order_ < pick->order_)) pick = t;
  }
  if (!pick) return false;
  const int64_t step = pick->NextStep();
  pick->nextDue_ += step;
  // A short stall (the system was busy for a moment) is made up by firing the
  // missed ticks at once, so the clock keeps its count; after a long hold (a
  // modal box is up) the timer resumes from now instead of replaying it.
  if (pick->nextDue_ < now - std::max<int64_t>(kMaxCatchUpMs, step)) pick->nextDue_ = now + step;
  // The event runs after the due time has moved, so a SetInterval or SetEnabled in it is not
  // overwritten.
  if (pick->OnTimer) pick->OnTimer();
  return true;
}

}  // namespace plat
