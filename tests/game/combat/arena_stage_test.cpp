// The stage templates the boot scene lists: each loads, carries what the stage controller and
// the combat expect, and the first eight each have their own layout.
#include <gtest/gtest.h>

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
    ASSERT_GT(player->childCount(), 0);
    EXPECT_NE(player->GetChild(0)->GetComponent<game::GunfireController>(), nullptr) << "the gun is the first child";
    EXPECT_NE(player->Find("ThrowPoint"), nullptr);
    EXPECT_NE(stage->transform()->Find("RockArea"), nullptr);

    Transform* enemies = stage->transform()->Find("Enemies");
    ASSERT_NE(enemies, nullptr);
    EXPECT_GE(enemies->childCount(), 9);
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
      layout += std::to_string(static_cast<int>(e->position().x)) + "," + std::to_string(static_cast<int>(e->position().z)) + ";";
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

}  // namespace
