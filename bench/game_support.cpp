/*
 * Replaces the global operator new and delete to count heap allocations, and drives a headless
 * game one fixed frame at a time for benchmarks. A run lives on a temporary data directory:
 * booting creates the engine and loads the boot scene, after which each step lets the optional bot
 * act and then advances the engine. The stage and view are looked up afresh in the scene on each
 * request instead of being cached. Helpers build a scratch copy of the assets with crowded stages,
 * read thread CPU time and pick percentiles.
 */
#include "bench/game_support.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/PrefsStore.h"
#include "game/GameTypes.h"
#include "game/combat/AutoPlayer.h"
#include "game/combat/RunSummary.h"
#include "game/stage/GameView.h"
#include "game/stage/StageController.h"
#include "sdk/EventStreamWriters.h"

// --- the counting allocator of the bench_game binary -------------------------------------------

namespace {
// Constant-initialized, so it is ready for allocations made by the constructors of other static
// objects. It only grows, as frees are not subtracted; compare two readings to get the count for a
// stretch of code.
std::atomic<long long> g_allocations{0};
std::atomic<bool> g_watching{false};

void Count() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_watching.load(std::memory_order_relaxed)) bench::OnWatchedAllocation();
}

// A zero-byte request asks for one byte, because malloc(0) may return null, which would be taken
// here for exhausted memory.
void* Allocate(std::size_t n) {
  Count();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
  Count();
  std::size_t align = static_cast<std::size_t>(a);
  // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at
  // alignment 64 become 163 / 64 * 64 = 128, and 0 bytes become 64.
  std::size_t size = (std::max<std::size_t>(n, 1) + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, size)) return p;
  throw std::bad_alloc();
}
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
// Plain and aligned blocks both come from the C allocator, so free() fits every form below and the
// size and alignment arguments can be ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace bench {

long long Allocations() { return g_allocations.load(std::memory_order_relaxed); }

void WatchAllocations(bool on) { g_watching.store(on, std::memory_order_relaxed); }

// The noinline attribute and the empty asm keep this a real call that the optimizer cannot drop,
// so a breakpoint here is hit.
__attribute__((noinline)) void OnWatchedAllocation() { asm volatile(""); }

__attribute__((noinline)) void OnWatchedFrame() { asm volatile(""); }

ScratchDir::ScratchDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the trailing X characters in place, so it needs a writable, null-terminated
  // buffer.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a scratch directory from " + pattern);
  path_ = buf.data();
}

ScratchDir::~ScratchDir() {
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

GameRun::GameRun(GameRunOptions options) : options_(std::move(options)), data_("tallorder-bench-data") {}

// The bot was built on the engine, so it goes first, and the engine is told of the quit while it
// still exists. The data directory is a member and outlives this body, so it is still there during
// shutdown. Without a Boot call there is no engine to notify.
GameRun::~GameRun() {
  bot_.reset();
  if (engine_) engine_->NotifyQuit();
  engine_.reset();
}

bool GameRun::Boot() {
  engine::EngineConfig config;
  config.asset_root = options_.asset_root;
  config.data_dir = data_.path();
  config.seed = options_.seed;
  config.headless = true;
  engine_ = std::make_unique<engine::Engine>(config);
  sdk::EventStreamOptions stream;
  stream.jsonl_path = engine_->config().data_dir / "events.jsonl";
  stream.keep_log_on_stderr = false;
  sdk::AttachEventStream(*engine_, stream);
  game::RegisterTypes(engine_->types());
  game::RunStartupHooks();
  // Stored before the scene loads, so the level is in place when the boot scene starts. Zero is
  // stored too; only a negative value leaves the preference alone.
  if (options_.start_level >= 0) engine::Prefs::SetInt("StageLevel", options_.start_level);
  if (!engine_->scenes().LoadSceneNow("Scenes/Boot")) return false;
  if (!options_.stages.empty()) {
    game::StageController* sc = stage();
    if (!sc) return false;
    // No frame has been stepped yet, so the list is replaced before stepping begins.
    sc->stage_adress_ = options_.stages;
  }
  game::RunSummary::Attach(*engine_);
  if (options_.bot) bot_ = std::make_unique<game::AutoPlayer>(*engine_, options_.seed, options_.profile);
  return true;
}

void GameRun::Step() {
  if (bot_) bot_->BeforeFrame();
  engine_->Step(1.0 / 60.0);
  ++frames_;
}

bool GameRun::StepToFirstStageFrame(int max_frames) {
  for (int i = 0; i < max_frames; ++i) {
    game::StageController* sc = stage();
    // Sampled before the step: a stage that appears during one step is noticed on the next pass,
    // and true is returned only after that further step has run with it present.
    bool built = sc && sc->GetActiveStage();
    Step();
    if (built) return true;
  }
  return false;
}

game::StageController* GameRun::stage() const {
  game::GameView* v = view();
  if (v && v->GetStageController()) return v->GetStageController();
  // Before the session's Init has run, the controller is found by its path in the boot scene.
  engine::GameObject* router = engine_ ? engine_->Find("Router") : nullptr;
  engine::Transform* t = router ? router->transform()->Find("GameMain/GameView/Size/StageController") : nullptr;
  return t ? t->GetComponent<game::StageController>() : nullptr;
}

// Gives null, not an error, when the engine, the router object or the path below it is absent, so
// it can be called before Boot.
game::GameView* GameRun::view() const {
  engine::GameObject* router = engine_ ? engine_->Find("Router") : nullptr;
  engine::Transform* t = router ? router->transform()->Find("GameMain/GameView") : nullptr;
  return t ? t->GetComponent<game::GameView>() : nullptr;
}

AssetCopy::AssetCopy() : dir_("tallorder-bench-assets") {
  std::filesystem::copy(TALLORDER_BENCH_ASSET_DIR, dir_.path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void AssetCopy::WriteGiantStage(const std::string& name, int giants) {
  std::ifstream in(dir_.path() / "Stage" / "Stage01.json");
  nlohmann::json stage = nlohmann::json::parse(in);
  stage["name"] = name;
  nlohmann::json enemies = nlohmann::json::array();
  // Rows of ten, 5 m apart, starting 40 m out: the front row reaches the player first, the rest
  // keep walking, so every giant is alive and moving for the measured frames.
  for (int i = 0; i < giants; ++i) {
    // Columns are centred on x = 0 and run from -22.5 to 22.5; integer division picks the row.
    // Giant 23 is in column 3 of row 2: x = -7.5, z = 52.
    float x = (static_cast<float>(i % 10) - 4.5f) * 5.0f;
    float z = 40.0f + static_cast<float>(i / 10) * 6.0f;
    enemies.push_back({{"template", "Prefabs/Enemies/TallGiant"},
                       {"name", "TallGiant" + std::to_string(i)},
                       {"position", {x, 0.0f, z}},
                       {"rotation", {0.0f, 180.0f, 0.0f}}});
  }
  // Swaps the whole enemy list, so none of the original enemies remain, while the other children
  // keep their data.
  for (auto& child : stage["children"])
    if (child.value("name", "") == "Enemies") child["children"] = enemies;
  std::ofstream out(dir_.path() / "Stage" / (name + ".json"));
  out << stage.dump(1);
}

double ThreadCpuSeconds() {
  // Counts only time this thread spends running, so sleeping, waiting and the work of other
  // threads are left out.
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Takes the sample by value, so sorting leaves the caller's order alone. An empty sample gives 0.
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  // Ranks count from 1: with 10 values, q = 0.95 gives ceil(9.5) = 10, the largest. For q = 0 the
  // rank is 0, and the clamp lifts it to 1, the smallest, which keeps the index from wrapping
  // below zero.
  auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
  return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

}  // namespace bench
