// Timers on the virtual clock, and the standard loop's ordering and error handling.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "loop/std_event_loop.h"
#include "loop/timer.h"
#include "loop/virtual_event_loop.h"

using namespace loop;
using namespace std::chrono_literals;

TEST(Timer, FiresEveryIntervalWhileEnabled) {
  TVirtualEventLoop Loop;
  std::vector<long> Ticks;
  TTimer T(Loop, 150);
  T.OnTimer = [&] { Ticks.push_back(Loop.Now().count()); };
  // Ticks fall at 150, 300 and 450; the next is due at 600, so stopping at 460 leaves no doubt
  // about a fourth.
  Loop.Advance(460ms);
  EXPECT_EQ(Ticks, (std::vector<long>{150, 300, 450}));

  T.SetEnabled(false);
  Loop.Advance(1000ms);
  EXPECT_EQ(Ticks.size(), 3u);

  // The interval changes while the timer is disabled, so the enable that follows meets an interval
  // of 0 from the start.
  T.SetInterval(0);
  T.SetEnabled(true);  // an interval of 0 never fires
  Loop.Advance(1000ms);
  EXPECT_EQ(Ticks.size(), 3u);
}

TEST(Timer, ChangingTheIntervalRestartsThePeriod) {
  TVirtualEventLoop Loop;
  std::vector<long> Ticks;
  TTimer T(Loop, 1000);
  T.OnTimer = [&] { Ticks.push_back(Loop.Now().count()); };
  Loop.Advance(900ms);
  // At 900 the first period of 1000 has not ended. The new one counts from the change, not from
  // the start: 900 + 250 = 1150, then 1400. The clock stops at 1500, before 1650.
  T.SetInterval(250);
  Loop.Advance(600ms);
  EXPECT_EQ(Ticks, (std::vector<long>{1150, 1400}));
}

TEST(Timer, OnTimerMayStopOrDestroyItsTimer) {
  TVirtualEventLoop Loop;
  int OneShot = 0;
  TTimer Once(Loop, 100);
  Once.OnTimer = [&] {
    ++OneShot;
    Once.SetEnabled(false);
  };
  auto Owned = std::make_unique<TTimer>(Loop, 50);
  int Owner = 0;
  Owned->OnTimer = [&] {
    ++Owner;
    // The count is raised first, because this reset destroys the timer whose OnTimer holds the
    // running closure.
    Owned.reset();  // the owner goes away from inside its own callback
  };
  // Long enough for ten ticks of the first timer and twenty of the second, had they kept running.
  Loop.Advance(1000ms);
  EXPECT_EQ(OneShot, 1);
  EXPECT_EQ(Owner, 1);
}

TEST(Timer, DestroyedTimerNeverFires) {
  TVirtualEventLoop Loop;
  int Fired = 0;
  {
    TTimer T(Loop, 10);
    T.OnTimer = [&] { ++Fired; };
  }
  Loop.Advance(100ms);
  EXPECT_EQ(Fired, 0);
}

TEST(StdEventLoop, KeepsTheOrderOfPostsFromAnotherThread) {
  TStdEventLoop Loop;
  std::vector<int> Seen;
  std::thread Worker([&] {
    for (int I = 0; I < 1000; ++I) Loop.Post([&Seen, I] { Seen.push_back(I); });
  });
  Worker.join();
  ASSERT_TRUE(Loop.RunUntil([&] { return Seen.size() == 1000; }, 2000ms));
  for (int I = 0; I < 1000; ++I) ASSERT_EQ(Seen[static_cast<std::size_t>(I)], I);
}

TEST(StdEventLoop, HandlerErrorsGoToTheExceptionHandlerAndTheLoopGoesOn) {
  TStdEventLoop Loop;
  std::vector<std::string> Errors;
  Loop.SetExceptionHandler([&](std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const std::exception& Ex) {
      Errors.push_back(Ex.what());
    }
  });
  bool After = false;
  Loop.Post([] { throw std::runtime_error("boom"); });
  Loop.Post([&] { After = true; });
  // The timer keeps throwing every 10 ms, so the wait below asks for at least two errors, not
  // exactly two.
  TTimer T(Loop, 10);
  T.OnTimer = [] { throw std::runtime_error("tick"); };
  ASSERT_TRUE(Loop.RunUntil([&] { return Errors.size() >= 2; }, 2000ms));
  EXPECT_TRUE(After);
  EXPECT_EQ(Errors[0], "boom");
  EXPECT_EQ(Errors[1], "tick");
}

TEST(StdEventLoop, RunStopsAtQuitAndRunUntilAtItsLimit) {
  TStdEventLoop Loop;
  EXPECT_FALSE(Loop.RunUntil([] { return false; }, 20ms));
  TTimer T(Loop, 30);
  T.OnTimer = [&] { Loop.Quit(); };
  // Run has no time limit, so a Quit without effect would show as a hang here, not as a failed
  // expectation.
  Loop.Run();  // returns once the timer quits it
  SUCCEED();
}
