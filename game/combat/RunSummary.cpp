/*
 * Tallies a run in one engine module. Stage ends arrive through an event subscription, while
 * shots, hits, limb cuts and barrel explosions come in as direct calls. MakeSummary combines both
 * sources into one event and resets nothing.
 */
#include "game/combat/RunSummary.h"

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/combat/BarrelAction.h"
#include "game/combat/SmallEnemyPartsController.h"
#include "sdk/EventStream.h"

namespace game {

RunSummary& RunSummary::Attach(engine::Engine& engine) {
  RunSummary& s = engine.GetOrAddModule<RunSummary>();
  // A repeated Attach must not subscribe again, or each stage end would be counted twice.
  if (s.subscribed_) return s;
  s.subscribed_ = true;
  sdk::EventStream& stream = engine.GetOrAddModule<sdk::EventStream>();
  std::shared_ptr<StageEnds> ends = s.ends_;
  stream.Subscribe([ends](const sdk::StreamEvent& e) {
    if (e.source != "gameanalytics" || e.name != "progression") return;
    const std::string status = e.params.value("status", "");
    if (status != "Complete" && status != "Fail") return;
    (status == "Complete" ? ends->cleared : ends->failed)++;
    // "Level012" -> 12
    const std::string level = e.params.value("progression01", "");
    // The number is read after the first five characters; a name with nothing beyond them keeps
    // the previous final_level.
    if (level.size() > 5) ends->final_level = std::atoi(level.c_str() + 5);
  });
  return s;
}

RunSummary* RunSummary::Of() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetModule<RunSummary>() : nullptr;
}

void RunSummary::RecordHit(const engine::GameObject& struck) {
  static const char* const kZones[] = {"Head", "UpperBody", "UnderBody", "MainSpine", "Arrow", "Rock", "Tree"};
  std::string zone = "Other";
  for (const char* z : kZones)
    if (struck.CompareTag(z)) zone = z;
  // Tags take precedence: the components are looked up only when none of the listed tags matched.
  if (zone == "Other") {
    if (struck.GetComponent<SmallEnemyPartsController>())
      zone = "SmallEnemy";
    else if (struck.GetComponent<BarrelAction>())
      zone = "Barrel";
  }
  // A zone's entry is created at zero by its first hit, so zones that were not struck are absent
  // from the summary rather than listed as 0.
  ++hits_[zone];
}

sdk::StreamEvent RunSummary::MakeSummary(std::int64_t frames) const {
  engine::Json hits = engine::Json::object();
  for (const auto& [zone, n] : hits_) hits[zone] = n;
  sdk::StreamEvent e;
  e.frame = engine::Time::frameCount();
  e.time = engine::Time::timeAsDouble();
  e.source = "run";
  e.name = "summary";
  e.params = {{"frames", frames},
              {"stages_cleared", ends_->cleared},
              {"stages_failed", ends_->failed},
              {"final_level", ends_->final_level},
              {"shots_fired", shots_},
              {"hits", hits},
              {"limb_cuts", limb_cuts_},
              {"barrel_explosions", barrel_explosions_}};
  return e;
}

}  // namespace game
