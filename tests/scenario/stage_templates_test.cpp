// Every stage template of the boot scene's list, one test case each (they run in parallel): it
// builds, the perfect bot clears it with a fixed seed, and its nine heaviest enemies are its
// first nine, so the random six to nine of them that a repeat draws stay as hard as the
// template meant. An enemy's weight is that of its kind (README, "Adding a stage"): walker 1,
// middle giant 2, tall giant 3, archer 3, rock thrower 4.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/combat/AutoPlayer.h"
#include "game/combat/EnemyController.h"
#include "game/combat/SmallEnemyController.h"
#include "game/shell/Startup.h"
#include "game/stage/StageController.h"
#include "tests/support/game/GameFixture.h"

using namespace engine;

namespace {

// The stage list of the boot scene's stage controller, read from the file.
std::vector<std::string> BootStageList() {
  std::ifstream in(std::string(TALLORDER_TEST_ASSET_DIR) + "/Scenes/Boot.json");
  const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::string> out;
  auto walk = [&](const nlohmann::json& j, auto& self) -> void {
    if (j.is_object()) {
      if (auto it = j.find("stage_adress_"); it != j.end() && it->is_array())
        for (const auto& s : *it) out.push_back(s.get<std::string>());
      for (const auto& [k, v] : j.items()) self(v, self);
    } else if (j.is_array()) {
      for (const auto& v : j) self(v, self);
    }
  };
  walk(scene, walk);
  return out;
}

// Difficulty weight of one enemy by its kind; 0 for a child that is no enemy.
int Weight(Transform* e) {
  if (auto* g = e->GetComponent<game::EnemyController>()) return g->throws() ? 4 : e->CompareTag("TallEnemy") ? 3 : 2;
  if (auto* s = e->GetComponent<game::SmallEnemyController>()) return s->use_bow() ? 3 : 1;
  return 0;
}

// Empty when no enemy after the ninth outweighs the lightest of the first nine; else which one.
std::string FirstNineRule(Transform* enemies) {
  int lightest = 1 << 30;
  for (int i = 0; i < enemies->child_count(); ++i) {
    Transform* e = enemies->GetChild(i);
    const int w = Weight(e);
    if (i < 9) {
      lightest = std::min(lightest, w);
    } else if (w > lightest) {
      return e->name() + " (child " + std::to_string(i + 1) + ", weight " + std::to_string(w) +
             ") outweighs the lightest of the first nine (weight " + std::to_string(lightest) + ")";
    }
  }
  return "";
}

class StageTemplateTest : public testing_support::GameFixture {
 protected:
  game::StageController* stage() {
    return GameObject::Find("GameView")
        ->transform()
        ->Find("Size/StageController")
        ->GetComponent<game::StageController>();
  }
  game::Startup* startup() { return GameObject::Find("Startup")->GetComponent<game::Startup>(); }

  // The template built under an inactive holder, so none of its components wakes.
  Transform* BuildAsleep(const std::string& name) {
    GameObject* holder = engine().CreateGameObject("Holder");
    holder->SetActive(false);
    auto tmpl = engine().resources().LoadOrThrow<Template>("Stage/" + name);
    Ref<GameObject> built = Instantiate(*tmpl, holder->transform());
    return built ? built->transform() : nullptr;
  }
};

class EveryBootStage : public StageTemplateTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryBootStage, BuildsKeepsItsHeaviestEnemiesFirstAndThePerfectBotClearsIt) {
  const std::string name = GetParam();
  seed = 3;
  ASSERT_TRUE(Boot()) << log().Dump();
  // Only this template, so the start-up check and the stage built are this one.
  stage()->stage_adress_ = {name};

  Transform* built = BuildAsleep(name);
  ASSERT_NE(built, nullptr) << log().Dump();
  Transform* enemies = built->Find("Enemies");
  ASSERT_NE(enemies, nullptr);
  ASSERT_GE(enemies->child_count(), 9);
  for (Transform* e : enemies->children()) EXPECT_GT(Weight(e), 0) << e->name() << " is no enemy";
  EXPECT_EQ(FirstNineRule(enemies), "");

  ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY && stage()->GetActiveStage(); }, 900))
      << log().Dump();
  game::AutoPlayer bot(engine(), seed);
  for (int frame = 0; frame < 60 * 240 && !stage()->GetClear() && !stage()->GetFailed(); ++frame) {
    bot.BeforeFrame();
    Step();
  }
  EXPECT_TRUE(stage()->GetClear()) << "hits taken " << stage()->GetDamageCount() << ", enemies left "
                                   << stage()->GetTotalEnemyAmount() - stage()->GetKillEnemyAmount();
}

INSTANTIATE_TEST_SUITE_P(BootList, EveryBootStage, ::testing::ValuesIn(BootStageList()),
                         [](const ::testing::TestParamInfo<std::string>& param_info) { return param_info.param; });

TEST_F(StageTemplateTest, TheRuleNamesAHeavyEnemyAfterTheNinthAndAcceptsLightOnes) {
  ASSERT_TRUE(Boot()) << log().Dump();
  Transform* heavy = BuildAsleep("Test/HeavyTenth");
  ASSERT_NE(heavy, nullptr) << log().Dump();
  EXPECT_EQ(FirstNineRule(heavy->Find("Enemies")),
            "Thrower9 (child 10, weight 4) outweighs the lightest of the first nine (weight 3)");
  // Walkers after the ninth are as light as anything can be.
  Transform* light = BuildAsleep("Stage10");
  ASSERT_NE(light, nullptr);
  ASSERT_GT(light->Find("Enemies")->child_count(), 9);
  EXPECT_EQ(FirstNineRule(light->Find("Enemies")), "");
}

}  // namespace
