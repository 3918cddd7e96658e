// The empty-Update figure and its reference, stepped alternately in one loop (as the physics ratio
// is), so that a shared machine slows both alike: the engine's whole frame over 10,000 components
// whose Update does nothing, against a plain array of the same components calling the same
// virtual function. CPU time of the calling thread.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_support.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"

namespace {

class EmptyUpdate : public engine::Behaviour {
 public:
  void Update() override {}
};

void BM_EmptyUpdate_Ratio(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench::ScratchDir data("tallorder-bench-components");
  engine::EngineConfig cfg;
  cfg.data_dir = data.path();
  engine::Engine e(cfg);
  std::vector<engine::Behaviour*> plain;
  plain.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) plain.push_back(e.CreateGameObject("c")->AddComponent<EmptyUpdate>());
  e.Step(1.0 / 60.0);
  double engine_s = 0, hand_s = 0;
  for (auto _ : state) {
    double t0 = bench::ThreadCpuSeconds();
    e.Step(1.0 / 60.0);
    double t1 = bench::ThreadCpuSeconds();
    for (engine::Behaviour* b : plain) b->Update();
    benchmark::ClobberMemory();
    double t2 = bench::ThreadCpuSeconds();
    engine_s += t1 - t0;
    hand_s += t2 - t1;
  }
  const double per = 1e9 / (static_cast<double>(state.iterations()) * n);
  state.counters["engine_ns_per_component"] = engine_s * per;
  state.counters["hand_ns_per_component"] = hand_s * per;
  state.counters["ratio"] = hand_s > 0 ? engine_s / hand_s : 0.0;
}
BENCHMARK(BM_EmptyUpdate_Ratio)->Arg(10000)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

}  // namespace
