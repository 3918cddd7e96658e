// Plays every stage with the bot, many seeds each, and prints how often each stage is cleared,
// and, at every failure, how many living small enemies the camera has no clear line to. It
// measures difficulty; nothing is timed.
//
//   bench_stage_rates [--profile person|perfect|novice] [--seeds N] [--first-seed S] [--jobs J]
//                     [--stages Stage01,Stage02,...]
//
// Each run is one stage from a fresh boot with that template pinned, until it is cleared or
// failed (or four minutes of game time pass). Runs are spread over J worker processes. With
// STAGE_RATES_WHY set, every run, what blocks a hidden enemy and who is alive at a failure are
// written to stderr.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/game_support.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/combat/EnemyController.h"
#include "game/combat/RunSummary.h"
#include "game/combat/SmallEnemyController.h"
#include "game/stage/StageController.h"

namespace {

using engine::Transform;
using engine::Vector3;

constexpr int kMaxFrames = 60 * 240;

struct Result {
  std::string stage;
  std::uint64_t seed = 0;
  int outcome = 0;  // 1 cleared, 0 failed, -1 neither within the limit
  double seconds = 0;
  int small_alive = 0, small_hidden = 0;  // at a failure
  int alive = 0;                          // every living enemy at a failure
};

// Whether the segment from the camera to `p` meets a collider that is not part of `owner`.
bool Blocked(Vector3 eye, Vector3 p, const Transform* owner) {
  const Vector3 d = p - eye;
  for (const engine::RaycastHit& h : engine::Physics::RaycastAll(engine::Ray(eye, d.normalized()), d.magnitude())) {
    const Transform* t = h.collider ? h.collider->transform() : h.transform.get();
    if (!t || t == owner || t->IsChildOf(*owner)) continue;
    if (t->CompareTag("Arrow")) continue;  // an arrow in flight is no cover
    if (std::getenv("STAGE_RATES_WHY")) {
      std::string path = t->name();
      for (const Transform* up = t->parent(); up && up->parent(); up = up->parent()) path = up->name() + "/" + path;
      std::fprintf(stderr, "blocked by %s (%s) at z %.1f\n", path.c_str(), t->tag().c_str(), t->position().z);
    }
    return true;
  }
  return false;
}

// A small enemy counts as seen when the line from the camera to its body or to its head is
// clear (only colliders block: what the bullets would meet on the way).
bool Hidden(Vector3 eye, Transform* e) {
  std::vector<Vector3> points;
  if (Transform* body = e->Find("Body")) {
    auto* c = body->GetComponent<engine::Collider>();
    points.push_back(c ? body->TransformPoint(c->center()) : body->position());
    if (Transform* head = body->Find("Head")) points.push_back(head->position());
  }
  if (points.empty()) points.push_back(e->position() + Vector3(0, 1, 0));
  for (const Vector3& p : points)
    if (!Blocked(eye, p, e)) return false;
  return true;
}

Result RunOne(const std::string& stage, std::uint64_t seed, game::AutoPlayer::Profile profile) {
  Result r;
  r.stage = stage;
  r.seed = seed;
  r.outcome = -1;
  bench::GameRunOptions o;
  o.seed = seed;
  o.stages = std::vector<std::string>(1000, stage);
  o.bot = true;
  o.profile = profile;
  bench::GameRun run(o);
  if (!run.Boot() || !run.StepToFirstStageFrame(60 * 30)) return r;
  const std::int64_t start = run.frames();
  for (int i = 0; i < kMaxFrames; ++i) {
    run.Step();
    game::StageController* sc = run.stage();
    if (!sc) break;
    if (sc->GetClear()) {
      r.outcome = 1;
      break;
    }
    if (sc->GetFailed()) {
      r.outcome = 0;
      engine::Camera* cam = engine::Camera::main();
      const Vector3 eye = cam ? cam->transform()->position() : Vector3(0, 1, 0);
      for (const auto& ref : sc->GetEnemies()) {
        Transform* e = ref.get();
        if (!e || e->CompareTag("Dead") || !e->game_object()->active_in_hierarchy()) continue;
        ++r.alive;
        if (std::getenv("STAGE_RATES_WHY")) {
          auto* sm = e->GetComponent<game::SmallEnemyController>();
          std::fprintf(stderr, "alive at failure: %s %s z %.1f\n", stage.c_str(),
                       sm ? (sm->use_bow() ? "archer" : "walker") : e->tag().c_str(), e->position().z);
        }
        auto* small = e->GetComponent<game::SmallEnemyController>();
        if (!small || small->GetDead()) continue;
        ++r.small_alive;
        if (Hidden(eye, e)) ++r.small_hidden;
      }
      break;
    }
  }
  r.seconds = static_cast<double>(run.frames() - start) / 60.0;
  if (std::getenv("STAGE_RATES_WHY")) {
    game::RunSummary& sum = game::RunSummary::Attach(run.engine());
    std::string hits;
    for (const auto& [zone, n] : sum.hits()) hits += zone + "=" + std::to_string(n) + " ";
    std::fprintf(stderr, "run %s seed %llu outcome %d %.1fs shots %lld hits %s\n", stage.c_str(),
                 static_cast<unsigned long long>(seed), r.outcome, r.seconds, static_cast<long long>(sum.shots()),
                 hits.c_str());
  }
  return r;
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string w; std::getline(in, w, ',');)
    if (!w.empty()) out.push_back(w);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  game::AutoPlayer::Profile profile = game::AutoPlayer::Profile::Person;
  std::string profile_name = "person";
  int seeds = 10, jobs = 4;
  std::uint64_t first_seed = 1;
  std::vector<std::string> stages;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--profile" && v) {
      auto p = game::AutoPlayer::ParseProfile(v);
      if (!p) {
        std::fprintf(stderr, "bench_stage_rates: --profile: perfect, person or novice, not %s\n", v);
        return 2;
      }
      profile = *p, profile_name = v, ++i;
    } else if (a == "--seeds" && v) {
      seeds = std::max(1, std::atoi(v)), ++i;
    } else if (a == "--first-seed" && v) {
      first_seed = std::strtoull(v, nullptr, 10), ++i;
    } else if (a == "--jobs" && v) {
      jobs = std::max(1, std::atoi(v)), ++i;
    } else if (a == "--stages" && v) {
      stages = Split(v), ++i;
    } else {
      std::fprintf(
          stderr,
          "usage: bench_stage_rates [--profile person|perfect|novice] [--seeds N] [--first-seed S] [--jobs J] [--stages A,B]\n");
      return 2;
    }
  }
  if (stages.empty())
    for (int s = 1; s <= 10; ++s) {
      char b[16];
      std::snprintf(b, sizeof b, "Stage%02d", s);
      stages.push_back(b);
    }

  struct Job {
    std::string stage;
    std::uint64_t seed;
  };
  std::vector<Job> work;
  for (const auto& s : stages)
    for (int k = 0; k < seeds; ++k) work.push_back({s, first_seed + static_cast<std::uint64_t>(k)});

  // Each worker writes one line per run to its own file; the parent reads them all back.
  bench::ScratchDir out("tallorder-stage-rates");
  std::vector<pid_t> pids;
  for (int w = 0; w < jobs; ++w) {
    pid_t pid = fork();
    if (pid < 0) {
      std::perror("fork");
      return 1;
    }
    if (pid == 0) {
      std::ofstream f(out.path() / ("w" + std::to_string(w)));
      for (std::size_t j = static_cast<std::size_t>(w); j < work.size(); j += static_cast<std::size_t>(jobs)) {
        Result r = RunOne(work[j].stage, work[j].seed, profile);
        f << r.stage << ' ' << r.seed << ' ' << r.outcome << ' ' << r.seconds << ' ' << r.small_alive << ' '
          << r.small_hidden << ' ' << r.alive << '\n';
        f.flush();
      }
      std::_Exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t p : pids) waitpid(p, nullptr, 0);

  struct Row {
    int runs = 0, cleared = 0, timeouts = 0;
    double seconds = 0;
  };
  std::map<std::string, Row> rows;
  int failures = 0, small_alive = 0, small_hidden = 0;
  for (int w = 0; w < jobs; ++w) {
    std::ifstream f(out.path() / ("w" + std::to_string(w)));
    Result r;
    while (f >> r.stage >> r.seed >> r.outcome >> r.seconds >> r.small_alive >> r.small_hidden >> r.alive) {
      Row& row = rows[r.stage];
      ++row.runs;
      row.cleared += r.outcome == 1;
      row.timeouts += r.outcome < 0;
      row.seconds += r.seconds;
      if (r.outcome == 0) {
        ++failures;
        small_alive += r.small_alive;
        small_hidden += r.small_hidden;
      }
    }
  }
  std::printf("profile %s, %d seeds from %llu\n\n", profile_name.c_str(), seeds,
              static_cast<unsigned long long>(first_seed));
  std::printf("| stage | runs | cleared | clear rate | mean length (s) |\n|---|---|---|---|---|\n");
  int runs = 0, cleared = 0;
  for (const auto& [name, row] : rows) {
    std::printf("| %s | %d | %d | %.0f %% | %.1f |\n", name.c_str(), row.runs, row.cleared,
                row.runs ? 100.0 * row.cleared / row.runs : 0.0, row.runs ? row.seconds / row.runs : 0.0);
    runs += row.runs, cleared += row.cleared;
  }
  std::printf("| all | %d | %d | %.1f %% | |\n\n", runs, cleared, runs ? 100.0 * cleared / runs : 0.0);
  std::printf(
      "failures: %d; living small enemies at a failure: %d, of them without a clear line from the camera: %d (%.1f %%)\n",
      failures, small_alive, small_hidden, small_alive ? 100.0 * small_hidden / small_alive : 0.0);
  return 0;
}
