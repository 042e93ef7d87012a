#include "records/lock_wait.h"

#include <algorithm>
#include <thread>

namespace {

// The notice of the run, if one is set.
BusyNotice* current_notice = nullptr;

// Short pauses first, as another run's append holds its lock for a moment
// only; then no more than this, so that a freed file is taken soon.
constexpr std::chrono::milliseconds kFirstPause{1};
constexpr std::chrono::milliseconds kLongestPause{50};

}  // namespace

BusyNotice::BusyNotice(std::function<void()> tell)
    : tell_(std::move(tell)), outer_(current_notice) {
  current_notice = this;
}

BusyNotice::~BusyNotice() { current_notice = outer_; }

Try wait_while_busy(const std::function<Try()>& attempt, const WaitTimes& times) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  std::chrono::milliseconds pause = kFirstPause;
  while (true) {
    Try t = attempt();
    if (t != Try::busy) return t;
    Clock::duration waited = Clock::now() - start;
    if (waited >= times.give_up) return Try::busy;
    if (waited >= times.notice && current_notice != nullptr && !current_notice->told_) {
      current_notice->told_ = true;
      current_notice->tell_();
    }
    // Never past the moment of the notice or of the end.
    Clock::duration next = waited < times.notice ? times.notice - waited : times.give_up - waited;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, next));
    pause = std::min(pause * 2, kLongestPause);
  }
}
