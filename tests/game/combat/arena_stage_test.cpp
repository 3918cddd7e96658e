// The stage templates the boot scene lists: each loads, carries what the stage controller and
// the combat expect, and the first eight each have their own layout.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/GameTypes.h"
#include "game/combat/BarrelAction.h"
#include "game/combat/BuildingPartsAction.h"
#include "game/combat/EnemyController.h"
#include "game/combat/GunfireController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/SmallEnemyController.h"
#include "game/combat/StageEnemy.h"
#include "game/combat/StoneAdjust.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

class ArenaStageTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override { game::RegisterTypes(engine().types()); }
};

TEST_F(ArenaStageTest, EveryStageCarriesThePlayerNineEnemiesOfEveryKindARockAreaAndEveryProp) {
  std::set<std::string> layouts;
  for (int i = 1; i <= 10; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Stage%02d", i);
    SCOPED_TRACE(name);
    GameObject* stage = SpawnResource(std::string("Stage/") + name);
    ASSERT_NE(stage, nullptr) << log().Dump();
    Transform* player = stage->transform()->Find("Player");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetComponent<game::PlayerController>(), nullptr);
    ASSERT_GT(player->child_count(), 0);
    EXPECT_NE(player->GetChild(0)->GetComponent<game::GunfireController>(), nullptr) << "the gun is the first child";
    EXPECT_NE(player->Find("ThrowPoint"), nullptr);
    EXPECT_NE(stage->transform()->Find("RockArea"), nullptr);

    Transform* enemies = stage->transform()->Find("Enemies");
    ASSERT_NE(enemies, nullptr);
    EXPECT_GE(enemies->child_count(), 9);
    int tall = 0, middle = 0, walkers = 0, archers = 0;
    std::string layout;
    for (Transform* e : enemies->children()) {
      if (e->GetComponent<game::EnemyController>()) {
        (e->CompareTag("TallEnemy") ? tall : middle)++;
      } else if (auto* s = e->GetComponent<game::SmallEnemyController>()) {
        (s->use_bow() ? archers : walkers)++;
      } else {
        ADD_FAILURE() << e->name() << " is neither a giant nor a small enemy";
      }
      // Only the walkers come up to strike, so only they get the HUD's edge marker.
      const auto* small = e->GetComponent<game::SmallEnemyController>();
      if (const auto* kind = e->GetComponent<game::StageEnemy>()) {
        EXPECT_EQ(kind->ClosesIn(), small && !small->use_bow()) << e->name();
      }
      layout += std::to_string(static_cast<int>(e->position().x)) + "," +
                std::to_string(static_cast<int>(e->position().z)) + ";";
    }
    EXPECT_GT(tall, 0);
    EXPECT_GT(middle, 0);
    EXPECT_GT(walkers, 0);
    EXPECT_GT(archers, 0);
    if (i <= 8) {
      EXPECT_TRUE(layouts.insert(layout).second) << "the same layout as an earlier stage";
    }

    EXPECT_FALSE(stage->GetComponentsInChildren<game::BarrelAction>().empty());
    EXPECT_FALSE(stage->GetComponentsInChildren<game::BuildingPartsAction>().empty());
    EXPECT_FALSE(stage->GetComponentsInChildren<game::StoneAdjust>().empty());
    bool tree = false;
    for (Transform* p : stage->transform()->Find("Props")->children()) tree = tree || p->CompareTag("Tree");
    EXPECT_TRUE(tree);
    Destroy(stage);
    Step();
  }
}

// Enemies walk straight at the player, so each keeps its bearing from the player all the way.
// Two enemies on one bearing hide each other, and a prop on an enemy's lane is pushed ahead of it
// and hides it at the end; so the lanes of a stage's active enemies stay apart, and every prop
// that stops shots stands off every lane (or beyond where the enemy starts).
TEST_F(ArenaStageTest, EveryActiveEnemyHasALaneOfItsOwnAndNoPropStandsInALane) {
  auto bearing = [](Vector3 p) { return std::atan2(p.x, p.z) * 180.0f / 3.14159265f; };
  for (int i = 1; i <= 10; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Stage%02d", i);
    SCOPED_TRACE(name);
    GameObject* stage = SpawnResource(std::string("Stage/") + name);
    ASSERT_NE(stage, nullptr) << log().Dump();
    struct Lane {
      std::string name;
      float bearing, distance;
    };
    std::vector<Lane> lanes;
    for (Transform* e : stage->transform()->Find("Enemies")->children())
      if (e->game_object()->active_self())
        lanes.push_back({e->name(), bearing(e->position()), e->position().magnitude()});
    EXPECT_GE(lanes.size(), 4u);
    for (std::size_t a = 0; a < lanes.size(); ++a)
      for (std::size_t b = a + 1; b < lanes.size(); ++b)
        EXPECT_GE(std::fabs(lanes[a].bearing - lanes[b].bearing), 8.0f) << lanes[a].name << " and " << lanes[b].name;
    for (Transform* p : stage->transform()->Find("Props")->children()) {
      const bool blocks = p->GetComponent<game::BuildingPartsAction>() || p->GetComponent<game::BarrelAction>() ||
                          p->CompareTag("Tree");
      if (!blocks) continue;
      for (const Lane& l : lanes)
        if (p->position().magnitude() < l.distance) {
          EXPECT_GE(std::fabs(bearing(p->position()) - l.bearing), 4.0f)
              << p->name() << " stands in the lane of " << l.name;
        }
    }
    Destroy(stage);
    Step();
  }
}

}  // namespace
