#include "platform/platform.h"

#include <algorithm>
#include <thread>

namespace {

// The notice of the run, if one is set.
BusyNotice* current_notice = nullptr;
// The wait that the waits are part of, if one is.
OneWait* current_wait = nullptr;

// Another run's append holds the lock for a moment only, and a run waiting
// behind it should go on as soon as it is free: tried again every
// millisecond until the notice. A file held longer is held by a person's
// program, and a try every 20 ms is soon enough for a person.
constexpr std::chrono::milliseconds kQuickPause{1};
constexpr std::chrono::milliseconds kSlowPause{20};

}  // namespace

BusyNotice::BusyNotice(std::function<void()> tell)
    : tell_(std::move(tell)), outer_(current_notice) {
  current_notice = this;
}

BusyNotice::~BusyNotice() { current_notice = outer_; }

OneWait::OneWait()
    : start_(current_wait != nullptr ? current_wait->start_ : std::chrono::steady_clock::now()),
      outer_(current_wait) {
  current_wait = this;
}

OneWait::~OneWait() { current_wait = outer_; }

Try wait_while_busy(const std::function<Try()>& attempt, const WaitTimes& times) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = current_wait != nullptr ? current_wait->start_ : Clock::now();
  while (true) {
    Try t = attempt();
    if (t != Try::busy) return t;
    Clock::duration waited = Clock::now() - start;
    if (waited >= times.give_up) return Try::busy;
    bool long_wait = waited >= times.notice;
    if (long_wait && current_notice != nullptr && !current_notice->told_) {
      current_notice->told_ = true;
      current_notice->tell_();
    }
    // Never past the moment of the end.
    std::this_thread::sleep_for(
        std::min<Clock::duration>(long_wait ? kSlowPause : kQuickPause, times.give_up - waited));
  }
}
