// Waiting for a file another program holds: tried again until free, told
// once per run after the notice time, given up after the wait's end, which
// comes once for a wait of several tries.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Short times, so that the test does not take a minute.
const WaitTimes kShort{50ms, 600ms};

// A file busy for `busy_for`, then `then`.
struct HeldFor {
  Clock::duration busy_for;
  Try then = Try::done;
  Clock::time_point start = Clock::now();
  int tries = 0;
  Try operator()() {
    ++tries;
    return Clock::now() - start < busy_for ? Try::busy : then;
  }
};

TEST(WaitWhileBusy, EndsAsTheTryDoes) {
  struct Case {
    const char* name;
    Clock::duration busy_for;
    Try then;
    Try expected;
    bool told;
  } cases[] = {
      {"free at once", 0ms, Try::done, Try::done, false},
      {"refused at once (no locking)", 0ms, Try::failed, Try::failed, false},
      {"free before the notice", 20ms, Try::done, Try::done, false},
      {"free after the notice", 300ms, Try::done, Try::done, true},
      {"refused after the notice", 300ms, Try::failed, Try::failed, true},
      {"busy beyond the end", 10s, Try::done, Try::busy, true},
  };
  for (const Case& c : cases) {
    int told = 0;
    BusyNotice notice([&told] { ++told; });
    HeldFor file{c.busy_for, c.then};
    Clock::time_point start = Clock::now();
    EXPECT_EQ(wait_while_busy(std::ref(file), kShort), c.expected) << c.name;
    EXPECT_EQ(told, c.told ? 1 : 0) << c.name;
    if (c.expected == Try::busy) {
      Clock::duration took = Clock::now() - start;
      EXPECT_GE(took, kShort.give_up) << c.name;
      EXPECT_LT(took, kShort.give_up + 1s) << c.name;
      // Tried again and again, not once at the end.
      EXPECT_GT(file.tries, 5) << c.name;
    }
  }
}

TEST(WaitWhileBusy, ToldOncePerRun) {
  int told = 0;
  BusyNotice notice([&told] { ++told; });
  for (int wait = 0; wait < 3; ++wait) {
    HeldFor file{300ms};
    EXPECT_EQ(wait_while_busy(std::ref(file), kShort), Try::done) << "wait " << wait;
  }
  EXPECT_EQ(told, 1);
}

TEST(WaitWhileBusy, QuietWithoutANotice) {
  HeldFor file{300ms};
  EXPECT_EQ(wait_while_busy(std::ref(file), kShort), Try::done);
}

// One wait that tries one kind of open, then another, then a lock (and a
// part of it that is a wait of its own): all of them end once the end
// has come since its start, not each that long after its own.
TEST(WaitWhileBusy, AWaitOfSeveralTriesEndsOnceInAll) {
  HeldFor file{10s};
  const Clock::time_point start = Clock::now();
  {
    OneWait wait;
    for (int kind = 0; kind < 2; ++kind) {
      EXPECT_EQ(wait_while_busy(std::ref(file), kShort), Try::busy) << "kind " << kind;
    }
    OneWait part;
    EXPECT_EQ(wait_while_busy(std::ref(file), kShort), Try::busy);
  }
  Clock::duration took = Clock::now() - start;
  EXPECT_GE(took, kShort.give_up);
  EXPECT_LT(took, kShort.give_up + kShort.give_up / 2);
  // Once it is over, a wait is a wait of its own again.
  HeldFor later{300ms};
  EXPECT_EQ(wait_while_busy(std::ref(later), kShort), Try::done);
}

TEST(WaitWhileBusy, TheRealTimesAreASecondAndThirty) {
  WaitTimes real;
  EXPECT_EQ(real.notice, 1s);
  EXPECT_EQ(real.give_up, 30s);
}

}  // namespace
