// The engine's cost of making and unmaking one real stage: its template instantiated and the
// whole tree destroyed again, in the booted game (every type registered, the stage's templates
// and assets already in the cache, as they are for every build after the first).
//
// Arg 0 is the stage's index in Stage/ (4 = Stage05, a typical one; 29 = Stage30, the largest).
// Arg 1 picks where it is built: 0 under an inactive holder, as the boot's stage check builds
// each stage (no Awake runs: the template builder and the destruction alone); 1 under an active
// holder, so every component also wakes and enables and is torn down with its OnDisable and
// OnDestroy, as a played stage is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/game_support.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"

namespace {

void BM_StageBuildAndDestroy(benchmark::State& state) {
  char name[32];
  std::snprintf(name, sizeof name, "Stage/Stage%02d", static_cast<int>(state.range(0)) + 1);
  const bool active = state.range(1) != 0;
  bench::GameRun run({});
  if (!run.Boot() || !run.StepToFirstStageFrame(60 * 30)) {
    state.SkipWithError("the boot did not reach stage 1");
    return;
  }
  engine::Engine& e = run.engine();
  std::shared_ptr<const engine::Template> tmpl = e.resources().Load<engine::Template>(name);
  if (!tmpl) {
    state.SkipWithError("the stage template does not load");
    return;
  }
  engine::GameObject* holder = e.CreateGameObject("BenchHolder");
  holder->SetActive(active);
  std::vector<double> build_ms, destroy_ms;
  std::size_t objects = 0;
  const long long allocs_before = bench::Allocations();
  for (auto _ : state) {
    const std::size_t before = e.object_count();
    auto t0 = std::chrono::steady_clock::now();
    engine::GameObject* stage = engine::InstantiateOrThrow(*tmpl, holder->transform());
    auto t1 = std::chrono::steady_clock::now();
    objects = e.object_count() - before;
    e.DestroyImmediate(stage);
    auto t2 = std::chrono::steady_clock::now();
    build_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    destroy_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["build_median_ms"] = bench::Percentile(build_ms, 0.5);
  state.counters["destroy_median_ms"] = bench::Percentile(destroy_ms, 0.5);
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["allocs"] = static_cast<double>(bench::Allocations() - allocs_before) / n;
}
BENCHMARK(BM_StageBuildAndDestroy)
    ->ArgsProduct({{4, 29}, {0, 1}})
    ->ArgNames({"stage", "active"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
