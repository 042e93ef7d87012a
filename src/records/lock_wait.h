// Waiting for a file that another program holds: locked, or on Windows
// open without sharing. Each try takes the file only if it is free, and is
// made again while it is not; the user is told once per run when a wait
// passes a second, and a wait ends after thirty, so that no run waits
// without a word or without end.
#pragma once

#include <chrono>
#include <functional>

// What one try at a lock, or at an open, came to.
enum class Try {
  done,    // taken
  busy,    // another program holds it: worth trying again
  failed,  // refused for good (no locking here, no such file, ...)
};

struct WaitTimes {
  std::chrono::milliseconds notice{1000};    // a wait this long is told
  std::chrono::milliseconds give_up{30000};  // in all, from the first try
};

// Tries `attempt` until it is done or fails, or has found the file busy
// for `times.give_up`; returns the last try's result, busy when the wait
// ended.
Try wait_while_busy(const std::function<Try()>& attempt, const WaitTimes& times = {});

// While it lives, the first wait that passes its notice time calls `tell`,
// once; every later wait is quiet. One lives for the run.
class BusyNotice {
 public:
  explicit BusyNotice(std::function<void()> tell);
  ~BusyNotice();
  BusyNotice(const BusyNotice&) = delete;
  BusyNotice& operator=(const BusyNotice&) = delete;

 private:
  friend Try wait_while_busy(const std::function<Try()>&, const WaitTimes&);
  std::function<void()> tell_;
  bool told_ = false;
  BusyNotice* outer_;
};
