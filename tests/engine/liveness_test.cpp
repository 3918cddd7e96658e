// The one liveness rule: IsAlive / Ref::alive for scene objects, Lifetime and WeakOwner for plain
// objects and for whoever owns a callback.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Lifetime.h"
#include "engine/core/WeakOwner.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// An empty component, so the tests have something whose liveness can differ from that of the
// object it sits on.
class Probe : public Behaviour {};

class LivenessTest : public testing_support::SceneFixture {
 protected:
  // The base fixture is constructed before this body runs, so engine() is usable here and each
  // test starts with the hierarchy in place.
  LivenessTest() { Build(); }
  // Root/Mid/Leaf, a Probe on Leaf, and a separate Other.
  void Build() {
    // Every call makes a new set and overwrites the pointers; a test that calls it again loses
    // track of the earlier objects.
    root = engine().CreateGameObject("Root");
    mid = engine().CreateGameObject("Mid");
    leaf = engine().CreateGameObject("Leaf");
    other = engine().CreateGameObject("Other");
    mid->transform()->SetParent(root->transform());
    leaf->transform()->SetParent(mid->transform());
    probe = leaf->AddComponent<Probe>();
  }
  GameObject *root = nullptr, *mid = nullptr, *leaf = nullptr, *other = nullptr;
  Probe* probe = nullptr;
};

TEST_F(LivenessTest, FalseFromDestroyOnForTheObjectAndEverythingBelowIt) {
  // One object to destroy and the liveness expected of each level afterwards. Destroying Mid, for
  // example, leaves Root alive and takes Mid, Leaf and the Probe with it.
  struct Case {
    const char* destroyed;
    bool root, mid, leaf, probe;
  };
  const Case cases[] = {
      {"Root", false, false, false, false},
      {"Mid", true, false, false, false},
      {"Leaf", true, true, false, false},
      {"Probe", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destroyed);
    // The previous case destroyed part of its hierarchy, so each case needs an intact one.
    Build();
    Ref<GameObject> r = root, m = mid, l = leaf;
    Ref<Probe> p = probe;
    const std::string which = c.destroyed;
    // The casts give all branches the one type that the conditional expression needs.
    Destroy(which == "Root"   ? static_cast<Object*>(root)
            : which == "Mid"  ? static_cast<Object*>(mid)
            : which == "Leaf" ? static_cast<Object*>(leaf)
                              : static_cast<Object*>(probe));
    // The memory is still there until the frame ends; only the liveness answer changes.
    EXPECT_TRUE(r && m && l && p);
    EXPECT_EQ(r.alive(), c.root);
    EXPECT_EQ(m.alive(), c.mid);
    EXPECT_EQ(l.alive(), c.leaf);
    EXPECT_EQ(p.alive(), c.probe);
    EXPECT_EQ(IsAlive(static_cast<const Object*>(probe)), c.probe) << "through the base type";
    EXPECT_TRUE(IsAlive(other));
    // From here only the handles are asked: the raw pointers to destroyed objects may no longer be
    // used.
    Step();
    EXPECT_EQ(static_cast<bool>(p), c.probe) << "the handle dies with the object at the end of the frame";
    EXPECT_EQ(p.alive(), c.probe);
  }
}

TEST_F(LivenessTest, NullAndResetHandlesAreNotAlive) {
  EXPECT_FALSE(IsAlive(static_cast<const Object*>(nullptr)));
  EXPECT_FALSE(Ref<GameObject>().alive());
  Ref<Probe> p = probe;
  // Only the handle is emptied; the Probe itself is untouched, so this shows that an empty handle
  // answers false by itself.
  p.reset();
  EXPECT_FALSE(p.alive());
}

TEST_F(LivenessTest, AChildMovedOutBeforeTheFrameEndsIsAliveAgainAndSurvives) {
  Ref<Probe> p = probe;
  Destroy(mid);
  EXPECT_FALSE(p.alive());
  // Leaf was never destroyed itself, it only sat below Mid. Under Other it has no destroyed
  // ancestor left, so the answer must follow the current parent and not a mark left by Destroy.
  leaf->transform()->SetParent(other->transform());
  EXPECT_TRUE(p.alive());
  Step();
  EXPECT_TRUE(p && p.alive());
}

TEST_F(LivenessTest, WeakOwnerOfASceneObjectFollowsIsAlive) {
  int calls = 0;
  // The amounts 1, 10 and 100 make the sum show which calls got through: 11 would mean that the
  // call after Destroy still ran.
  auto bound = WeakOwner(leaf).Bind([&calls](int n) { calls += n; });
  bound(1);
  Destroy(root);
  bound(10);  // already dead: Destroy was called on an ancestor
  Step();
  bound(100);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(WeakOwner(other).owned());
}

TEST(LifetimeTest, BoundCallbacksFallSilentWithTheOwnerAndCopiesAreOtherOwners) {
  std::vector<std::string> seen;
  // Declared outside the block so that they outlive both owners and can be called once those are
  // gone; seen outlives them too.
  std::function<void(const std::string&)> first, second, of_copy;
  {
    struct Plain {
      Lifetime life;
    } owner;
    first = WeakOwner(owner.life).Bind([&seen](const std::string& s) { seen.push_back("first " + s); });
    // Copied before Renew, so the later "d" call shows that renewing the original does not end the
    // copy.
    Plain copy = owner;
    of_copy = WeakOwner(copy.life).Bind([&seen](const std::string& s) { seen.push_back("copy " + s); });
    first("a");
    owner.life.Renew();  // a restart: callbacks of the earlier run end
    first("b");
    second = WeakOwner(owner.life).Bind([&seen](const std::string& s) { seen.push_back("second " + s); });
    second("c");
    of_copy("d");  // the copy's lifetime is its own
  }
  first("e");
  second("f");
  of_copy("g");
  EXPECT_EQ(seen, (std::vector<std::string>{"first a", "second c", "copy d"}));
}

TEST(LifetimeTest, AnOwnerlessWeakOwnerIsAlwaysAlive) {
  const WeakOwner none;
  // A null object counts as no owner, not as a dead one, although IsAlive on a null pointer is
  // false.
  const WeakOwner null_object(static_cast<const Object*>(nullptr));
  EXPECT_FALSE(none.owned());
  EXPECT_TRUE(none.alive());
  EXPECT_FALSE(null_object.owned());
  EXPECT_TRUE(null_object.alive());
  Lifetime life;
  const WeakOwner plain(life);
  EXPECT_TRUE(plain.owned());
  EXPECT_TRUE(plain.alive());
}

}  // namespace
