#include "platform/Platform.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace plat {

namespace {
Backend* g_backend = nullptr;
}

Backend& Platform() {
  if (!g_backend) throw std::logic_error("no platform back-end has been set");
  return *g_backend;
}

void SetPlatform(Backend* backend) { g_backend = backend; }

int64_t CalendarSeconds() { return int64_t(std::time(nullptr)); }

Timer::Timer(TimerService& service, int intervalMs) : service_(service), interval_(intervalMs) {
  order_ = service_.created_++;
  service_.timers_.push_back(this);
}

Timer::~Timer() {
  auto& v = service_.timers_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) nextDue_ = service_.Now() + std::max(1, interval_);
}

void Timer::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  if (enabled_) nextDue_ = service_.Now() + std::max(1, interval_);
}

int64_t TimerService::NextDue() const {
  int64_t best = -1;
  for (const Timer* t : timers_)
    if (t->enabled_ && (best < 0 || t->nextDue_ < best)) best = t->nextDue_;
  return best;
}

bool TimerService::FireOneDue(int64_t now) {
  Timer* pick = nullptr;
  for (Timer* t : timers_) {
    if (!t->enabled_ || t->nextDue_ > now) continue;
    if (!pick || t->nextDue_ < pick->nextDue_ ||
        (t->nextDue_ == pick->nextDue_ && t->order_ < pick->order_))
      pick = t;
  }
  if (!pick) return false;
  int step = std::max(1, pick->interval_);
  pick->nextDue_ += step;
  // A short stall (the system was busy for a moment) is made up by firing the
  // missed ticks at once, so the clock keeps its count; after a long hold (a
  // modal box is up) the timer resumes from now instead of replaying it.
  if (pick->nextDue_ < now - std::max<int64_t>(kMaxCatchUpMs, step)) pick->nextDue_ = now + step;
  if (pick->OnTimer) pick->OnTimer();
  return true;
}

}  // namespace plat
