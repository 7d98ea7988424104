/*
 * Covers the listener list of Event: calls run in order of addition, and the token returned by Add
 * identifies one registration for Remove. The handlers append to a log or raise a counter, so one
 * final comparison shows both who ran and in what order. Removal during a call, copies and use
 * from two threads are tested too.
 */
#include "core/event.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace qv::core {
namespace {

TEST(Event, InvokesInOrderOfAdditionAndRemovesByToken) {
  Event<int> e;
  std::string log;
  EXPECT_TRUE(e.Empty());
  auto a = e.Add([&](int v) { log += "a" + std::to_string(v); });
  e.Add([&](int v) { log += "b" + std::to_string(v); });
  auto c = e.Add([&](int v) { log += "c" + std::to_string(v); });
  e.Invoke(1);
  e.Remove(a);
  e.Remove(999);  // unknown tokens are ignored
  e(2);
  e.Remove(c);
  e(3);
  EXPECT_EQ(log, "a1b1c1b2c2b3");
  e.Clear();
  EXPECT_TRUE(e.Empty());
}

TEST(Event, ListenerMayRemoveItselfWhileRunning) {
  Event<> e;
  int calls = 0;
  // Declared ahead of Add because the handler captures it by reference and reads the token when it
  // runs.
  Event<>::Token self = 0;
  self = e.Add([&] {
    ++calls;
    e.Remove(self);
  });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(calls, 1);
}

TEST(Event, SameHandlerAddedTwiceIsCalledTwiceAndRemovedOnce) {
  Event<> e;
  int calls = 0;
  auto handler = [&] { ++calls; };
  auto first = e.Add(handler);
  e.Add(handler);
  e.Invoke();
  e.Remove(first);
  e.Invoke();
  // Two calls from the first Invoke and one from the second, since the first token removes one
  // registration of the two.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, CloneSharesListenersButNotLaterChanges) {
  Event<int> e;
  std::string log;
  auto a = e.Add([&](int v) { log += "a" + std::to_string(v); });
  Event<int> c = e.Clone();
  e.Add([&](int v) { log += "b" + std::to_string(v); });
  c.Invoke(1);
  c.Remove(a);
  c.Invoke(2);
  e.Invoke(3);
  // The clone lacks "b", added after it was made, and removing "a" from it leaves "a" in `e`:
  // hence nothing for 2 and both for 3.
  EXPECT_EQ(log, "a1a3b3");
  Event<int> d;
  d.Assign(e);
  EXPECT_EQ(d.Count(), 2u);
}

TEST(Event, ConcurrentAddAndRemoveKeepTheListConsistent) {
  Event<> e;
  auto worker = [&] {
    // Each thread removes just what it added, so the list must end empty however the two
    // interleave.
    for (int i = 0; i < 2000; ++i) e.Remove(e.Add([] {}));
  };
  std::thread t1(worker), t2(worker);
  t1.join();
  t2.join();
  EXPECT_TRUE(e.Empty());
}

}  // namespace
}  // namespace qv::core
