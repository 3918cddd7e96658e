// The engine's one event type: order, the rule for changes during a raise, owners, connections,
// and the exception barrier.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/ExceptionBarrier.h"
#include "engine/core/Lifetime.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

class EventTest : public testing_support::SceneFixture {
 protected:
  std::vector<std::string> seen;
  auto Rec(std::string s) {
    return [this, s](int n) { seen.push_back(s + std::to_string(n)); };
  }
};

TEST_F(EventTest, ChangesDuringARaiseFollowOneRule) {
  // Each case: what listener "a" (the first of a, b, c) does when it runs in the first raise;
  // what the first and the second raise then call.
  struct Case {
    const char* name;
    std::function<void(Event<int>&, int a, int b, int c)> during;
    std::vector<std::string> first, second;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Event<int>&, int, int, int) {}, {"a1", "b1", "c1"}, {"a2", "b2", "c2"}},
      {"removes a later one", [](Event<int>& e, int, int b, int) { e.Remove(b); }, {"a1", "c1"}, {"a2", "c2"}},
      {"removes itself", [](Event<int>& e, int a, int, int) { e.Remove(a); }, {"a1", "b1", "c1"}, {"b2", "c2"}},
      {"clears", [](Event<int>& e, int, int, int) { e.Clear(); }, {"a1"}, {}},
      {"adds one",
       [this](Event<int>& e, int, int, int) { e.Add(Rec("d")); },
       {"a1", "b1", "c1"},
       {"a2", "b2", "c2", "d2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    Event<int> ev;
    bool done = false;
    int a = 0, b = 0, cc = 0;
    a = ev.Add([&](int n) {
      seen.push_back("a" + std::to_string(n));
      if (!done) c.during(ev, a, b, cc);
      done = true;
    });
    b = ev.Add(Rec("b"));
    cc = ev.Add(Rec("c"));
    ev.Invoke(1);
    EXPECT_EQ(seen, c.first);
    seen.clear();
    ev.Invoke(2);
    EXPECT_EQ(seen, c.second);
  }
}

TEST_F(EventTest, NestedRaisesAndADestroyedEventEndTheirListenersCleanly) {
  auto ev = std::make_unique<Event<int>>();
  ev->Add([&](int n) {
    seen.push_back("outer" + std::to_string(n));
    if (n == 1) ev->Invoke(2);  // nested: same rule, same order
  });
  ev->Add(Rec("b"));
  ev->Invoke(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"outer1", "outer2", "b2", "b1"}));

  seen.clear();
  auto doomed = std::make_unique<Event<int>>();
  doomed->Add([&](int) { doomed.reset(); });
  doomed->Add(Rec("after"));
  doomed->Invoke(1);  // the rest of the raise is skipped, nothing touches the dead event
  EXPECT_EQ(doomed, nullptr);
  EXPECT_TRUE(seen.empty());
}

TEST_F(EventTest, OwnersEndTheirListenersAndConnectionsRemoveThemWhenTheyGo) {
  Event<int> ev;
  GameObject* go = engine().CreateGameObject("Owner");
  auto plain = std::make_unique<Lifetime>();
  ev.Add(Rec("object"), go);
  ev.Add(Rec("plain"), *plain);
  std::optional<Connection> conn = ev.Connect(Rec("conn"));
  ev.Add(Rec("free"));
  EXPECT_EQ(ev.size(), 4u);
  ev.Invoke(1);
  Destroy(go);  // already not alive: the listener stops before the frame ends
  plain.reset();
  EXPECT_TRUE(conn->connected());
  conn.reset();
  EXPECT_EQ(ev.size(), 1u);
  ev.Invoke(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"object1", "plain1", "conn1", "free1", "free2"}));

  Connection outliving;
  {
    Event<int> short_lived;
    outliving = short_lived.Connect(Rec("x"));
    EXPECT_TRUE(outliving.connected());
  }
  EXPECT_FALSE(outliving.connected());
  outliving.Disconnect();  // harmless after the event is gone
}

TEST_F(EventTest, ExceptionsReachTheRaiserOrStopAtTheBarrier) {
  Event<int> ev;
  const int thrower = ev.Add([](int) { throw std::runtime_error("boom"); });
  ev.Add(Rec("next"));
  EXPECT_THROW(ev.Invoke(1), std::runtime_error);
  EXPECT_TRUE(seen.empty());
  ev.InvokeGuarded("listener", 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"next2"}));
  EXPECT_TRUE(log().Contains(LogLevel::Exception, "listener: boom")) << log().Dump();
  ev.Remove(thrower);  // the failed raise left no raise open behind it
  ev.Invoke(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"next2", "next3"}));
}

TEST_F(EventTest, APreparedRaiseCallsTheListenersOfItsMomentEvenIfTheEventMoves) {
  std::vector<Event<int>> events(1);
  events[0].Add(Rec("a"));
  int b = events[0].Add(Rec("b"));
  {
    const auto raise = events[0].Prepare();
    events[0].Add(Rec("late"));
    events[0].Remove(b);
    events.resize(64);  // the event moves to new storage
    raise.Invoke(1);
  }
  events[0].Invoke(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "a2", "late2"}));
}

TEST_F(EventTest, TheBarrierNamesWhereAndBuildsTheTextOnlyOnFailure) {
  int built = 0;
  auto where = [&] {
    ++built;
    return std::string("Update of Thing");
  };
  EXPECT_TRUE(CatchAndLog(where, [] {}));
  EXPECT_EQ(built, 0);
  EXPECT_FALSE(CatchAndLog(where, [] { throw std::runtime_error("bad"); }));
  EXPECT_FALSE(CatchAndLog("plain", [] { throw 7; }));
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(log().Contains(LogLevel::Exception, "Update of Thing: bad")) << log().Dump();
  EXPECT_TRUE(log().Contains(LogLevel::Exception, "plain: unknown exception")) << log().Dump();
}

}  // namespace
