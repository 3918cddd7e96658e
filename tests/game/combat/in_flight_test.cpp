// What the bot takes for things in the air: the arrows and rocks launched below the stage that
// are still flying, enabled and active, in the order a walk of the stage would meet them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/combat/ArrowController.h"
#include "game/combat/InFlight.h"
#include "game/combat/RockController.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

class InFlightTest : public testing_support::SceneFixture {
 protected:
  template <class T>
  T* Launched(const std::string& name, Transform* parent, bool launch = true) {
    GameObject* go = engine().CreateGameObject(name, parent);
    go->transform()->set_position({0, 2, 40});
    T* c = go->AddComponent<T>();
    if (launch) c->Init({0, 1, 0});
    return c;
  }
  // The stage walk the list stands in for: every one below `root` that is flying and enabled.
  template <class T>
  std::vector<T*> Walk(Transform* root) {
    std::vector<T*> out;
    for (T* c : root->game_object()->GetComponentsInChildren<T>())
      if (c->enabled() && c->shooting()) out.push_back(c);
    return out;
  }
};

TEST_F(InFlightTest, ListsWhatFliesBelowTheStageInItsTreeOrderAndDropsWhatLandedOrWent) {
  Transform* stage = engine().CreateGameObject("Stage")->transform();
  Transform* a = engine().CreateGameObject("A", stage)->transform();
  Transform* b = engine().CreateGameObject("B", stage)->transform();
  Transform* hidden = engine().CreateGameObject("Hidden", stage)->transform();
  Transform* elsewhere = engine().CreateGameObject("Elsewhere")->transform();
  // Launched in an order unlike the tree's (A/Archer/Deep, A/First, B/Late): the list follows the tree.
  auto* late = Launched<game::ArrowController>("Late", b);
  auto* deep = Launched<game::ArrowController>("Deep", engine().CreateGameObject("Archer", a)->transform());
  auto* first = Launched<game::ArrowController>("First", a);
  Launched<game::ArrowController>("Held", a, false);      // never launched
  auto* off = Launched<game::ArrowController>("Off", b);  // struck: switched off
  off->set_enabled(false);
  Launched<game::ArrowController>("InHidden", hidden);  // under an inactive object
  hidden->game_object()->SetActive(false);
  Launched<game::ArrowController>("Outside", elsewhere);  // not below the stage
  auto* gone = Launched<game::ArrowController>("Gone", b);
  engine().Destroy(gone->game_object());
  auto* rock = Launched<game::RockController>("Rock", b);
  Launched<game::RockController>("Rock2", a);
  late->Init({0, 1, 0});  // a second launch is listed once
  Step();                 // the destroyed one goes at the end of the frame

  game::InFlight& flying = game::InFlight::Of(engine());
  EXPECT_EQ(flying.Arrows(*stage), Walk<game::ArrowController>(stage));
  EXPECT_EQ(flying.Arrows(*stage), (std::vector<game::ArrowController*>{deep, first, late}));
  EXPECT_EQ(flying.Rocks(*stage), Walk<game::RockController>(stage));
  EXPECT_EQ(flying.Rocks(*stage).size(), 2u);

  // Switched off and on again while flying: out of the list and back.
  rock->set_enabled(false);
  EXPECT_EQ(flying.Rocks(*stage), Walk<game::RockController>(stage));
  EXPECT_EQ(flying.Rocks(*stage).size(), 1u);
  rock->set_enabled(true);
  EXPECT_EQ(flying.Rocks(*stage).size(), 2u);

  // The rocks are twice as fast as the arrows: they land (and switch themselves off) first.
  for (int i = 0; i < 200 && rock->shooting(); ++i) Step();
  ASSERT_FALSE(rock->shooting());
  EXPECT_TRUE(flying.Rocks(*stage).empty());
  EXPECT_EQ(flying.Arrows(*stage), Walk<game::ArrowController>(stage));
  EXPECT_EQ(flying.Arrows(*stage).size(), 3u);
  for (int i = 0; i < 200 && first->shooting(); ++i) Step();
  ASSERT_FALSE(first->shooting());
  EXPECT_EQ(flying.Arrows(*stage), Walk<game::ArrowController>(stage));
}

}  // namespace
