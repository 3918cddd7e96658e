// Whole-game benchmarks, headless, on the real boot scene: boot to the first frame of stage 1,
// heap allocations in a stage's steady state, the CPU time of whole frames with the bot playing,
// and the cost of a stage as the number of tall giants grows.
//
// Frame times are the calling thread's CPU time per Engine::Step (plus the bot's input), so a
// busy machine's preemption does not count. TALLORDER_BENCH_FRAMES shortens the long runs.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/game_support.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/stage/StageController.h"

#include <btBulletDynamicsCommon.h>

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

// TALLORDER_BENCH_FRAME_LOG=DIR writes one line per measured frame of the whole-frame runs
// (outside the timed part): the frame's time, the physics steps it ran, the stage it belongs to and
// how long that stage has run, what is alive, awake and built. For finding which frames make the p99.
class FrameLog {
 public:
  explicit FrameLog(const std::string& name) {
    const char* dir = std::getenv("TALLORDER_BENCH_FRAME_LOG");
    if (!dir || !*dir) return;
    out_ = std::fopen((std::string(dir) + "/" + name + ".tsv").c_str(), "w");
    if (out_)
      std::fprintf(
          out_,
          "frame\tms\tfixed_steps\tstage\tstage_frame\tobjects\talive\tawake\tbodies\tallocs\tt0_ns\tt1_ns\tpose_hash\n");
  }
  ~FrameLog() {
    if (out_) std::fclose(out_);
  }
  void Before(bench::GameRun& run) {
    if (!out_) return;
    fixed_ = run.engine().time().fixed_time;
    allocs_ = bench::Allocations();
    t0_ = MonotonicNs();
  }
  void After(bench::GameRun& run, double ms) {
    if (!out_) return;
    long long t1 = MonotonicNs();
    long long allocs = bench::Allocations() - allocs_;
    int steps =
        static_cast<int>((run.engine().time().fixed_time - fixed_) / run.engine().time().fixed_delta_time + 0.5);
    game::StageController* sc = run.stage();
    engine::Transform* active = sc ? sc->GetActiveStage() : nullptr;
    if (active != stage_ptr_) {
      stage_ptr_ = active;
      ++stage_;
      stage_frame_ = 0;
    }
    int alive = 0;
    if (sc)
      for (const auto& e : sc->GetEnemies()) alive += e && !e->CompareTag("Dead");
    int awake = 0, bodies = 0;
    // Where every simulated body is, bit for bit, summed so that the order of Bullet's object
    // list does not count: two runs that simulate the same agree on every frame.
    unsigned long long pose_hash = 0;
    if (auto* pw = run.engine().GetModule<engine::PhysicsWorld>()) {
      auto& w = pw->bullet_world();
      for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
        btCollisionObject* o = w.getCollisionObjectArray()[i];
        if (o->isStaticOrKinematicObject()) continue;
        ++bodies;
        awake += o->isActive();
        const btVector3& p = o->getWorldTransform().getOrigin();
        unsigned long long h = 1469598103934665603ull;
        for (int k = 0; k < 3; ++k) {
          float f = p[k];
          unsigned int bits;
          std::memcpy(&bits, &f, sizeof bits);
          h = (h ^ bits) * 1099511628211ull;
        }
        pose_hash += h;
      }
    }
    std::fprintf(out_, "%lld\t%.4f\t%d\t%d\t%d\t%zu\t%d\t%d\t%d\t%lld\t%lld\t%lld\t%llx\n", frame_++, ms, steps, stage_,
                 stage_frame_++, run.engine().object_count(), alive, awake, bodies, allocs, t0_, t1, pose_hash);
  }

 private:
  // The clock perf can stamp its samples with (perf record -k CLOCK_MONOTONIC), to split a
  // profile by frame.
  static long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
  }
  std::FILE* out_ = nullptr;
  long long t0_ = 0;
  double fixed_ = 0;
  long long allocs_ = 0;
  long long frame_ = 0;
  engine::Transform* stage_ptr_ = nullptr;
  int stage_ = 0;
  int stage_frame_ = 0;
};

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
void WholeFrames(benchmark::State& state, GameRunOptions o, bool count_allocs, const std::string& label) {
  GameRun run(std::move(o));
  if (!run.Boot() || !run.StepToFirstStageFrame(kMaxBootFrames)) {
    state.SkipWithError("the boot did not reach the stage");
    return;
  }
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(state.max_iterations));
  FrameLog log(label + "_" + std::to_string(state.max_iterations));
  long long before = bench::Allocations();
  for (auto _ : state) {
    log.Before(run);
    double t0 = bench::ThreadCpuSeconds();
    run.Step();
    ms.push_back((bench::ThreadCpuSeconds() - t0) * 1000.0);
    log.After(run, ms.back());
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
  WholeFrames(state, o, true, o.stages.front());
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
  WholeFrames(state, o, false, name);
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
