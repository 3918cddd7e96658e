// Whole-game benchmarks, headless, on the real boot scene: boot to the first frame of stage 1,
// heap allocations in a stage's steady state, the CPU time of whole frames with the bot playing,
// and the cost of a stage as the number of tall giants grows.
//
// Frame times are the calling thread's CPU time per Engine::Step (plus the bot's input), so a
// busy machine's preemption does not count. TALLORDER_BENCH_FRAMES shortens the long runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/game_support.h"
#include "engine/core/Engine.h"
#include "game/stage/StageController.h"

namespace {

using bench::GameRun;
using bench::GameRunOptions;

constexpr int kMaxBootFrames = 60 * 30;
constexpr double kCatchUpCapMs = 1000.0 / 3.0;

int FramesFromEnv(int fallback) {
  if (const char* s = std::getenv("TALLORDER_BENCH_FRAMES"); s && *s) {
    int n = std::atoi(s);
    if (n > 0) return std::min(n, fallback);
  }
  return fallback;
}

std::string StageName(int index) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Stage%02d", index + 1);
  return buf;
}

// A list that keeps every level on one template (past the end of the list the controller would
// replay templates with fewer enemies).
std::vector<std::string> Pinned(const std::string& name) { return std::vector<std::string>(1000, name); }

void ReportFrames(benchmark::State& state, const std::vector<double>& ms) {
  double max = 0;
  int over_cap = 0;
  for (double v : ms) {
    max = std::max(max, v);
    over_cap += v >= kCatchUpCapMs;
  }
  double median = bench::Percentile(ms, 0.5);
  double p99 = bench::Percentile(ms, 0.99);
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = p99;
  state.counters["max_ms"] = max;
  state.counters["p99_over_median"] = median > 0 ? p99 / median : 0.0;
  state.counters["frames_over_cap"] = over_cap;
  state.counters["frames"] = static_cast<double>(ms.size());
}

// Process start to the first frame of stage 1 is measured by scripts/bench on the executable;
// this is the same path inside one process (engine, registration, boot scene, frames until stage
// 1 has run a frame), wall time, one boot per iteration.
void BM_BootToFirstStageFrame(benchmark::State& state) {
  std::vector<double> ms, cpu_ms;
  std::int64_t frames = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    double c0 = bench::ThreadCpuSeconds();
    {
      GameRun run({});
      if (!run.Boot() || !run.StepToFirstStageFrame(kMaxBootFrames)) {
        state.SkipWithError("the boot did not reach stage 1");
        return;
      }
      frames = run.frames();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      cpu_ms.push_back((bench::ThreadCpuSeconds() - c0) * 1000.0);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["p95_ms"] = bench::Percentile(ms, 0.95);
  state.counters["median_ms"] = bench::Percentile(ms, 0.5);
  state.counters["cpu_p95_ms"] = bench::Percentile(cpu_ms, 0.95);
  state.counters["frames_to_stage"] = static_cast<double>(frames);
}
BENCHMARK(BM_BootToFirstStageFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

// Heap allocations per frame once a stage has settled: stage 1 from the real boot, ten seconds
// in, nobody touching the screen (the enemies walk, shoot and strike).
void BM_StageSteadyAllocations(benchmark::State& state) {
  const int stage_index = static_cast<int>(state.range(0));
  GameRunOptions o;
  o.stages = Pinned(StageName(stage_index));
  GameRun run(o);
  if (!run.Boot() || !run.StepToFirstStageFrame(kMaxBootFrames)) {
    state.SkipWithError("the boot did not reach the stage");
    return;
  }
  for (int i = 0; i < 600; ++i) run.Step();
  // Frames that build or destroy objects (a new stage, an arrow) allocate by nature; the others
  // are the steady state proper, counted apart. A frame that rebuilds the stage after a failure
  // destroys as many objects as it makes, so the count alone does not tell it.
  long long before = bench::Allocations();
  long long frames_with = 0, quiet_frames = 0, quiet_with = 0, quiet_allocs = 0;
  bench::WatchAllocations(true);
  for (auto _ : state) {
    long long a = bench::Allocations();
    std::size_t objects = run.engine().object_count();
    std::uint64_t created = run.engine().objects_created();
    bench::OnWatchedFrame();
    run.Step();
    long long made = bench::Allocations() - a;
    frames_with += made != 0;
    if (run.engine().object_count() == objects && run.engine().objects_created() == created) {
      ++quiet_frames;
      quiet_with += made != 0;
      quiet_allocs += made;
    }
  }
  bench::WatchAllocations(false);
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - before) / n;
  state.counters["frames_with_alloc"] = static_cast<double>(frames_with);
  state.counters["quiet_frames"] = static_cast<double>(quiet_frames);
  state.counters["quiet_frames_with_alloc"] = static_cast<double>(quiet_with);
  state.counters["quiet_allocs_per_frame"] =
      quiet_frames ? static_cast<double>(quiet_allocs) / static_cast<double>(quiet_frames) : 0.0;
}
BENCHMARK(BM_StageSteadyAllocations)->Arg(0)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Whole frames with the bot playing one stage over and over (a clear or a failure builds the
// same template again, with every enemy), frame by frame CPU time.
void WholeFrames(benchmark::State& state, GameRunOptions o, bool count_allocs) {
  GameRun run(std::move(o));
  if (!run.Boot() || !run.StepToFirstStageFrame(kMaxBootFrames)) {
    state.SkipWithError("the boot did not reach the stage");
    return;
  }
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(state.max_iterations));
  long long before = bench::Allocations();
  for (auto _ : state) {
    double t0 = bench::ThreadCpuSeconds();
    run.Step();
    ms.push_back((bench::ThreadCpuSeconds() - t0) * 1000.0);
  }
  ReportFrames(state, ms);
  if (count_allocs)
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  if (game::StageController* sc = run.stage()) state.counters["enemies"] = sc->GetTotalEnemyAmount();
  state.counters["objects"] = static_cast<double>(run.engine().object_count());
}

void BM_StageFrames(benchmark::State& state) {
  GameRunOptions o;
  o.stages = Pinned(StageName(static_cast<int>(state.range(0))));
  o.bot = true;
  WholeFrames(state, o, true);
}

// Tall giants in rows, all alive and walking (no bot), so the cost of each one shows.
void BM_GiantScale(benchmark::State& state) {
  static bench::AssetCopy assets;
  const int giants = static_cast<int>(state.range(0));
  const std::string name = "BenchGiants" + std::to_string(giants);
  assets.WriteGiantStage(name, giants);
  GameRunOptions o;
  o.asset_root = assets.root();
  o.stages = Pinned(name);
  WholeFrames(state, o, false);
}

// Picks the stage that builds the most objects: the heaviest to run.
int HeaviestStage(int* objects_out) {
  int best = 0;
  std::size_t best_objects = 0;
  for (int i = 0; i < 10; ++i) {
    GameRunOptions o;
    o.stages = Pinned(StageName(i));
    GameRun run(o);
    if (!run.Boot() || !run.StepToFirstStageFrame(kMaxBootFrames)) continue;
    if (run.engine().object_count() > best_objects) {
      best_objects = run.engine().object_count();
      best = i;
    }
  }
  *objects_out = static_cast<int>(best_objects);
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  int objects = 0;
  const int heaviest = HeaviestStage(&objects);
  std::fprintf(stderr, "bench_game: heaviest stage %s (%d objects at its first frame)\n", StageName(heaviest).c_str(),
               objects);
  for (int i = 0; i < 10; ++i)
    benchmark::RegisterBenchmark(("BM_StageFrames/" + StageName(i)).c_str(), BM_StageFrames)
        ->Arg(i)
        ->Iterations(FramesFromEnv(3600))
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("BM_WholeFrameHeaviest/" + StageName(heaviest)).c_str(), BM_StageFrames)
      ->Arg(heaviest)
      ->Iterations(FramesFromEnv(36000))
      ->Unit(benchmark::kMillisecond);
  for (int giants : {10, 25, 50, 100})
    benchmark::RegisterBenchmark("BM_GiantScale", BM_GiantScale)
        ->Arg(giants)
        ->Iterations(FramesFromEnv(1200))
        ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
