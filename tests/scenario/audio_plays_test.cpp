// Over a bot-played run, every sound plays once per event it stands for: each clip's plays are
// counted by the audio system's play listener and each event from what the scene shows (shots and
// bullet contacts from the run summary, deaths, explosions, broken rocks and thrown things from the
// objects themselves), so a sound that is lost (an inactive source, a missing clip, a voice cut
// off) or doubled shows as a mismatch. TALLORDER_AUDIO_STAGES sets the run's length (default 3
// stages); the table of counts is printed either way.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/combat/ArrowController.h"
#include "game/combat/AutoPlayer.h"
#include "game/combat/BarrelAction.h"
#include "game/combat/CombatNames.h"
#include "game/combat/EnemyController.h"
#include "game/combat/RockController.h"
#include "game/combat/RunSummary.h"
#include "game/combat/SmallEnemyController.h"
#include "game/stage/StageController.h"
#include "tests/support/AudioRecorder.h"
#include "tests/support/game/GameFixture.h"

namespace {

using engine::GameObject;
using engine::Transform;

// What the scene shows happened, counted from the objects as they change.
class EventCounter {
 public:
  std::map<std::string, long> counts;

  void Observe(engine::Engine& e) {
    for (GameObject* root : e.roots()) Walk(root->transform());
  }

 private:
  void Walk(Transform* t) {
    GameObject* go = t->gameObject();
    const std::uint64_t key = go->GetInstanceID();
    if (auto* enemy = go->GetComponent<game::EnemyController>(); enemy && go->activeInHierarchy()) {
      if (enemy->GetDead() && dead_.insert(key).second) {
        ++counts["giant deaths"];
        // A body-hit death comes at the damage limit; a head shot kills below it.
        if (enemy->damage_cnt() < enemy->damage_dead()) ++counts["head shots"];
      }
    }
    if (auto* small = go->GetComponent<game::SmallEnemyController>()) {
      if (small->GetDead() && dead_.insert(key).second) ++counts["small deaths"];
    }
    if (auto* barrel = go->GetComponent<game::BarrelAction>()) {
      if (!barrel->enabled() && exploded_.insert(key).second) ++counts["barrel explosions"];
    }
    if (go->GetComponent<game::RockController>() && go->activeInHierarchy()) {
      if (thrown_.insert(key).second) ++counts["rocks taken up"];
      if (Transform* debris = t->Find(game::names::kRockDebris))
        if (debris->gameObject()->activeSelf() && broken_.insert(key).second) ++counts["rocks broken"];
    }
    if (go->GetComponent<game::ArrowController>() && go->activeInHierarchy() && thrown_.insert(key).second)
      ++counts["arrows shot"];
    if (auto* stage = go->GetComponent<game::StageController>()) {
      // One controller serves every stage and starts each at no damage.
      int& seen = damage_[key];
      const int now = stage->GetDamageCount();
      if (now > seen) counts["player hits"] += now - seen;
      seen = now;
    }
    for (Transform* c : t->children()) Walk(c);
  }

  // Keyed by instance id: a finished stage's objects are gone and their addresses come back.
  std::set<std::uint64_t> dead_, exploded_, thrown_, broken_;
  std::map<std::uint64_t, int> damage_;
};

class AudioPlaysTest : public testing_support::GameFixture {};

TEST_F(AudioPlaysTest, EverySoundPlaysOncePerEventOverABotRun) {
  int stages = 3;
  if (const char* s = std::getenv("TALLORDER_AUDIO_STAGES")) stages = std::max(1, std::atoi(s));
  seed = 7;
  ASSERT_TRUE(Boot()) << log().Dump();
  testing_support::AudioRecorder audio(engine());
  game::RunSummary& summary = game::RunSummary::Attach(engine());
  game::AutoPlayer bot(engine(), seed);
  EventCounter events;
  for (int frame = 0; frame < 60 * 90 * stages && summary.stages_ended() < stages; ++frame) {
    bot.BeforeFrame();
    Step();
    events.Observe(engine());
  }
  ASSERT_EQ(summary.stages_ended(), stages) << log().Dump();
  // The last stage's end sting sounds as its banner shows; let it and any last death be counted.
  Step(2);
  events.Observe(engine());

  long hits = 0;
  for (const auto& [zone, n] : summary.hits()) hits += n;
  auto hit = [&](const char* zone) {
    auto it = summary.hits().find(zone);
    return it == summary.hits().end() ? 0L : static_cast<long>(it->second);
  };
  auto plays = [&](std::initializer_list<const char*> clips) {
    long n = 0;
    for (const char* c : clips) n += audio.Count(c);
    return n;
  };
  struct Row {
    const char* clips;
    long plays;
    const char* event;
    long events;
  };
  const Row rows[] = {
      {"Shoot", plays({"Shoot"}), "shots fired", static_cast<long>(summary.shots())},
      {"Hit", plays({"Hit"}), "bullet contacts", hits},
      {"HeadShot", plays({"HeadShot"}), "head shots", events.counts["head shots"]},
      {"TallDeath1-3", plays({"TallDeath1", "TallDeath2", "TallDeath3"}), "giant deaths",
       events.counts["giant deaths"]},
      {"SmallDeath1-3", plays({"SmallDeath1", "SmallDeath2", "SmallDeath3"}), "small enemy deaths",
       events.counts["small deaths"]},
      {"PlayerDamaged", plays({"PlayerDamaged"}), "player hits", events.counts["player hits"]},
      {"Explosion", plays({"Explosion"}), "barrel explosions", events.counts["barrel explosions"]},
      {"ImpactMetal", plays({"ImpactMetal"}), "bullets on barrels", hit("Barrel")},
      {"ImpactWood", plays({"ImpactWood"}), "bullets on trees and arrows", hit("Tree") + hit("Arrow")},
      {"RockBreak", plays({"RockBreak"}), "rocks broken (shot or dropped)", events.counts["rocks broken"]},
      {"RockFlight", plays({"RockFlight"}), "rocks taken up to throw", events.counts["rocks taken up"]},
      {"ArrowFlight", plays({"ArrowFlight"}), "arrows shot", events.counts["arrows shot"]},
      {"StageClear", plays({"StageClear"}), "stages cleared", summary.cleared()},
      {"StageFail", plays({"StageFail"}), "stages failed", summary.failed()},
      {"Music", plays({"Music"}), "boots", 1},
  };
  std::printf("| clip | plays | event | events |\n|---|---:|---|---:|\n");
  for (const Row& r : rows) {
    std::printf("| %s | %ld | %s | %ld |\n", r.clips, r.plays, r.event, r.events);
    EXPECT_EQ(r.plays, r.events) << r.clips << " against " << r.event;
  }
  // Bullets into the ground or a building piece sound of stone; "Other" contacts also take in
  // anything else untagged, so those plays can only be fewer.
  const long stone = plays({"ImpactStone"});
  std::printf("| ImpactStone | %ld | bullets on other things (ground, building pieces, ...) | %ld |\n", stone,
              hit("Other"));
  EXPECT_LE(stone, hit("Other"));
  std::printf("| all clips | %zu | | |\n", audio.plays().size());
}

// What the bot never does: a barrel goes up, a rock breaks, the player is struck down.
TEST_F(AudioPlaysTest, TheBarrelTheRockAndTheFailBannerSoundFromTheirTemplates) {
  ASSERT_TRUE(Boot()) << log().Dump();
  Step(5);
  testing_support::AudioRecorder audio(engine());
  auto load = [&](const char* path) { return engine().resources().LoadOrThrow<engine::Template>(path); };

  engine::Ref<GameObject> barrel =
      engine::Instantiate(*load("Prefabs/Props/Barrel"), engine::Vector3{40, 0, 200}, engine::Quaternion::identity());
  ASSERT_TRUE(barrel);
  barrel->GetComponent<game::BarrelAction>()->Explode();
  Step(1);
  EXPECT_EQ(audio.Count("Explosion"), 1) << audio.Dump();
  Step(48);  // 0.8 s: the flash has hidden itself
  Transform* sound = barrel->transform()->Find("BigExplosion/ExplosionSound");
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->gameObject()->activeInHierarchy());
  EXPECT_TRUE(sound->GetComponent<engine::AudioSource>()->isSounding()) << "the blast rings on after its flash";

  engine::Ref<GameObject> rock =
      engine::Instantiate(*load("Prefabs/Props/Rock"), engine::Vector3{-40, 0, 200}, engine::Quaternion::identity());
  ASSERT_TRUE(rock);
  EXPECT_EQ(audio.Count("RockFlight"), 1) << "the rush loops from the start, silent until the rock flies";
  rock->transform()->Find(game::names::kRockDebris)->gameObject()->SetActive(true);
  EXPECT_EQ(audio.Count("RockBreak"), 1);

  game::StageController* stage =
      GameObject::Find("GameView")->transform()->Find("Size/StageController")->GetComponent<game::StageController>();
  for (int i = 0; i < 5; ++i) stage->AddDamage();
  Step(2);
  EXPECT_EQ(audio.Count("PlayerDamaged"), 5);
  EXPECT_EQ(audio.Count("StageFail"), 1);
  EXPECT_EQ(audio.Count("StageClear"), 0);
}

}  // namespace
