// Plays stages with the bot, many seeds each, and prints how often each is cleared, and, at every
// failure, how many living small enemies the camera has no clear line to. It measures difficulty
// and what a player meets; nothing is timed.
//
//   bench_stage_rates [--profile person|perfect|novice|idle] [--seeds N] [--first-seed S]
//                     [--jobs J] [--stages Stage01,Stage02,...] [--repeat] [--levels FIRST-LAST]
//                     [--session MINUTES]
//
// Stage mode (the default): each run is one stage from a fresh boot with that template pinned
// (every template of the boot scene's list unless --stages names some), until it is cleared or
// failed (or four minutes of game time pass). With --repeat each run plays the template as a
// repeat (a random six to nine of its first nine enemies), as it comes back after the list.
// Level mode (--levels 1-60): each run is one level from a fresh boot with the stored level set
// to it and the boot scene's list untouched, so levels past the end of the list are the repeats
// with a random six to nine of a template's first nine enemies; prints a table per level and per
// group of ten levels.
// Session mode (--session 20): each seed is one game of that many minutes of game time from a
// fresh start, as a player who keeps playing; prints the level reached and the minute at which the
// last new template, arena and enemy variant was first seen.
// The profile "idle" plays no bot at all: how long a player who does nothing lasts.
// Runs are spread over J worker processes. With STAGE_RATES_WHY set, every run, what blocks a
// hidden enemy and who is alive at a failure are written to stderr.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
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
#include "game/stage/GameView.h"
#include "game/stage/StageController.h"

namespace {

using engine::Transform;
using engine::Vector3;

constexpr int kMaxFrames = 60 * 240;

struct Result {
  std::string stage;  // the template, or "L<level>" in level mode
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

// One stage (`stage` pinned) or, with `level` >= 1, one level of the boot scene's list.
Result RunOne(const std::string& stage, int level, bool repeat, std::uint64_t seed, bool bot,
              game::AutoPlayer::Profile profile) {
  Result r;
  r.stage = stage;
  r.seed = seed;
  r.outcome = -1;
  bench::GameRunOptions o;
  o.seed = seed;
  if (level >= 1) {
    o.start_level = level - 1;
  } else if (repeat) {
    o.stages = {stage};  // level 2 of a one-stage list: the template's repeat
    o.start_level = 1;
  } else {
    o.stages = std::vector<std::string>(1000, stage);
  }
  o.bot = bot;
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

// What a stage template shows a player: its arena and the template of each enemy, by the
// enemy's name under "Enemies" (read from the template's file; a nested template counts as the
// variant it names).
struct TemplateFacts {
  std::string arena;
  std::map<std::string, std::string> enemy_kind;
};

TemplateFacts ReadFacts(const std::string& stage) {
  TemplateFacts f;
  std::ifstream in(std::string(TALLORDER_BENCH_ASSET_DIR) + "/Stage/" + stage + ".json");
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object() || !j.contains("children")) return f;
  for (const auto& c : j["children"]) {
    const std::string name = c.value("name", "");
    if (name == "Arena") f.arena = c.value("template", "");
    if (name == "Enemies" && c.contains("children"))
      for (const auto& e : c["children"]) f.enemy_kind[e.value("name", "")] = e.value("template", "");
  }
  return f;
}

// One session: the bot plays from level 1 for `minutes` of game time. Writes one line per first
// sighting: "<kind> <name> <seconds> <level>", and a closing "end <level reached> <seconds>".
void RunSession(std::uint64_t seed, bool bot, game::AutoPlayer::Profile profile, double minutes, std::ostream& out) {
  bench::GameRunOptions o;
  o.seed = seed;
  o.bot = bot;
  o.profile = profile;
  bench::GameRun run(o);
  if (!run.Boot()) return;
  std::map<std::string, TemplateFacts> facts;
  std::set<std::string> seen;
  const engine::Transform* last = nullptr;
  const std::int64_t frames = static_cast<std::int64_t>(minutes * 60.0 * 60.0);
  int level = 0;
  auto sight = [&](const std::string& kind, const std::string& name, double t) {
    if (name.empty() || !seen.insert(kind + " " + name).second) return;
    out << kind << ' ' << name << ' ' << t << ' ' << level << '\n';
  };
  while (run.frames() < frames) {
    run.Step();
    game::StageController* sc = run.stage();
    if (!sc || sc->GetActiveStage() == last || !sc->GetActiveStage()) continue;
    last = sc->GetActiveStage();
    const double t = static_cast<double>(run.frames()) / 60.0;
    level = run.view() ? run.view()->current_stage_idx + 1 : 0;
    const auto& list = sc->stage_adress_;
    const std::string name =
        list.empty() ? "" : list[static_cast<std::size_t>((level - 1) % static_cast<int>(list.size()))];
    auto it = facts.find(name);
    if (it == facts.end()) it = facts.emplace(name, ReadFacts(name)).first;
    sight("template", name, t);
    sight("arena", it->second.arena, t);
    for (const auto& ref : sc->GetEnemies())
      if (const engine::Transform* e = ref.get()) {
        auto k = it->second.enemy_kind.find(e->name());
        if (k != it->second.enemy_kind.end()) sight("variant", k->second, t);
      }
  }
  out << "end " << level << ' ' << static_cast<double>(run.frames()) / 60.0 << '\n';
}

// Parses "A-B" (or "A") into a range of levels; false when it is not one.
bool ParseLevels(const std::string& s, int& first, int& last) {
  const auto dash = s.find('-');
  first = std::atoi(s.substr(0, dash).c_str());
  last = dash == std::string::npos ? first : std::atoi(s.substr(dash + 1).c_str());
  return first >= 1 && last >= first;
}

std::vector<std::string> BootStageList() {
  bench::GameRunOptions o;
  bench::GameRun run(o);
  if (!run.Boot() || !run.stage()) return {};
  return run.stage()->stage_adress_;
}

}  // namespace

int main(int argc, char** argv) {
  game::AutoPlayer::Profile profile = game::AutoPlayer::Profile::Person;
  std::string profile_name = "person";
  bool bot = true, repeat = false;
  int seeds = 10, jobs = 4, first_level = 0, last_level = 0;
  double session_minutes = 0;
  std::uint64_t first_seed = 1;
  std::vector<std::string> stages;
  const char* usage =
      "usage: bench_stage_rates [--profile person|perfect|novice|idle] [--seeds N] [--first-seed S] [--jobs J] [--stages "
      "A,B] [--repeat] [--levels FIRST-LAST] [--session MINUTES]\n";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--profile" && v) {
      if (std::string(v) == "idle") {
        bot = false, profile_name = v, ++i;
        continue;
      }
      auto p = game::AutoPlayer::ParseProfile(v);
      if (!p) {
        std::fprintf(stderr, "bench_stage_rates: --profile: perfect, person, novice or idle, not %s\n", v);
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
    } else if (a == "--repeat") {
      repeat = true;
    } else if (a == "--levels" && v) {
      if (!ParseLevels(v, first_level, last_level)) {
        std::fprintf(stderr, "bench_stage_rates: --levels: FIRST-LAST from 1, not %s\n", v);
        return 2;
      }
      ++i;
    } else if (a == "--session" && v) {
      session_minutes = std::atof(v), ++i;
      if (!(session_minutes > 0)) {
        std::fprintf(stderr, "bench_stage_rates: --session: minutes above 0, not %s\n", v);
        return 2;
      }
    } else {
      std::fprintf(stderr, "%s", usage);
      return 2;
    }
  }
  const std::vector<std::string> boot_list = BootStageList();
  if (stages.empty()) stages = boot_list;

  struct Job {
    std::string stage;
    int level = 0;
    std::uint64_t seed;
  };
  std::vector<Job> work;
  if (session_minutes > 0) {
    for (int k = 0; k < seeds; ++k) work.push_back({"", 0, first_seed + static_cast<std::uint64_t>(k)});
  } else if (first_level > 0) {
    for (int l = first_level; l <= last_level; ++l)
      for (int k = 0; k < seeds; ++k)
        work.push_back({"L" + std::to_string(l), l, first_seed + static_cast<std::uint64_t>(k)});
  } else {
    for (const auto& st : stages)
      for (int k = 0; k < seeds; ++k) work.push_back({st, 0, first_seed + static_cast<std::uint64_t>(k)});
  }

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
        if (session_minutes > 0) {
          std::ostringstream lines;
          RunSession(work[j].seed, bot, profile, session_minutes, lines);
          std::istringstream in(lines.str());
          for (std::string line; std::getline(in, line);) f << work[j].seed << ' ' << line << '\n';
          f.flush();
          continue;
        }
        Result r = RunOne(work[j].stage, work[j].level, repeat, work[j].seed, bot, profile);
        f << r.stage << ' ' << r.seed << ' ' << r.outcome << ' ' << r.seconds << ' ' << r.small_alive << ' '
          << r.small_hidden << ' ' << r.alive << '\n';
        f.flush();
      }
      std::_Exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t p : pids) waitpid(p, nullptr, 0);

  std::printf("profile %s, %d seeds from %llu, %zu templates in the boot list\n\n", profile_name.c_str(), seeds,
              static_cast<unsigned long long>(first_seed), boot_list.size());

  if (session_minutes > 0) {
    // Per session: the latest first sighting of each kind.
    struct Session {
      double last[3] = {0, 0, 0};
      int last_level[3] = {0, 0, 0};
      std::string last_name[3];
      int level = 0;
    };
    const char* kinds[3] = {"template", "arena", "variant"};
    std::map<std::uint64_t, Session> sessions;
    std::map<std::string, std::set<std::string>> names;
    for (int w = 0; w < jobs; ++w) {
      std::ifstream f(out.path() / ("w" + std::to_string(w)));
      std::uint64_t seed;
      std::string kind;
      while (f >> seed >> kind) {
        Session& s = sessions[seed];
        if (kind == "end") {
          double t;
          f >> s.level >> t;
          continue;
        }
        std::string name;
        double t;
        int level;
        f >> name >> t >> level;
        names[kind].insert(name);
        for (int k = 0; k < 3; ++k)
          if (kind == kinds[k] && t >= s.last[k]) s.last[k] = t, s.last_level[k] = level, s.last_name[k] = name;
      }
    }
    auto mmss = [](double t) {
      char b[16];
      std::snprintf(b, sizeof b, "%d:%02d", static_cast<int>(t) / 60, static_cast<int>(t) % 60);
      return std::string(b);
    };
    std::printf("%.0f-minute sessions from level 1; the first sighting of the last new one of each kind\n\n",
                session_minutes);
    std::printf(
        "| seed | level reached | last new template | last new arena | last new variant |\n|---|---|---|---|---|\n");
    double worst[3] = {0, 0, 0};
    for (const auto& [seed, s] : sessions) {
      std::printf("| %llu | %d |", static_cast<unsigned long long>(seed), s.level);
      for (int k = 0; k < 3; ++k) {
        std::printf(" %s (level %d, %s) |", mmss(s.last[k]).c_str(), s.last_level[k], s.last_name[k].c_str());
        worst[k] = std::max(worst[k], s.last[k]);
      }
      std::printf("\n");
    }
    std::printf(
        "\nlatest over all sessions: template %s, arena %s, variant %s; seen: %zu templates, %zu arenas, %zu "
        "enemy templates\n",
        mmss(worst[0]).c_str(), mmss(worst[1]).c_str(), mmss(worst[2]).c_str(), names["template"].size(),
        names["arena"].size(), names["variant"].size());
    return 0;
  }

  struct Row {
    int runs = 0, cleared = 0, timeouts = 0, failed = 0;
    double seconds = 0, first_fail = 1e9;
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
        ++failures, ++row.failed;
        row.first_fail = std::min(row.first_fail, r.seconds);
        small_alive += r.small_alive;
        small_hidden += r.small_hidden;
      }
    }
  }
  auto print_row = [](const std::string& name, const Row& row) {
    char fail[16] = "-";
    if (row.failed) std::snprintf(fail, sizeof fail, "%.1f", row.first_fail);
    std::printf("| %s | %d | %d | %.0f %% | %.1f | %s |\n", name.c_str(), row.runs, row.cleared,
                row.runs ? 100.0 * row.cleared / row.runs : 0.0, row.runs ? row.seconds / row.runs : 0.0, fail);
  };
  const char* header =
      " | runs | cleared | clear rate | mean length (s) | earliest failure (s) |\n|---|---|---|---|---|---|\n";
  int runs = 0, cleared = 0;
  if (first_level > 0) {
    std::printf("| level (template)%s", header);
    std::map<int, Row> groups;
    for (int l = first_level; l <= last_level; ++l) {
      const Row& row = rows["L" + std::to_string(l)];
      std::string name = std::to_string(l);
      if (!boot_list.empty()) {
        name += " (" + boot_list[static_cast<std::size_t>((l - 1) % static_cast<int>(boot_list.size()))];
        name += l > static_cast<int>(boot_list.size()) ? ", repeat)" : ")";
      }
      print_row(name, row);
      Row& g = groups[(l - 1) / 10];
      g.runs += row.runs, g.cleared += row.cleared, g.timeouts += row.timeouts, g.seconds += row.seconds;
      g.failed += row.failed, g.first_fail = std::min(g.first_fail, row.first_fail);
      runs += row.runs, cleared += row.cleared;
    }
    std::printf("\n| levels%s", header);
    for (const auto& [g, row] : groups) print_row(std::to_string(g * 10 + 1) + "-" + std::to_string(g * 10 + 10), row);
    const int n = static_cast<int>(boot_list.size());
    if (n > 0 && first_level <= n && last_level > n) {
      const Row& a = rows["L" + std::to_string(n)];
      const Row& b = rows["L" + std::to_string(n + 1)];
      if (a.runs && b.runs)
        std::printf("\nwrap: level %d (the last template) %.0f %%, level %d (the first repeat) %.0f %%\n", n,
                    100.0 * a.cleared / a.runs, n + 1, 100.0 * b.cleared / b.runs);
    }
  } else {
    std::printf("| stage%s", header);
    for (const auto& [name, row] : rows) {
      print_row(name, row);
      runs += row.runs, cleared += row.cleared;
    }
  }
  std::printf("\nall: %d runs, %d cleared, %.1f %%\n", runs, cleared, runs ? 100.0 * cleared / runs : 0.0);
  std::printf(
      "failures: %d; living small enemies at a failure: %d, of them without a clear line from the camera: %d (%.1f %%)\n",
      failures, small_alive, small_hidden, small_alive ? 100.0 * small_hidden / small_alive : 0.0);
  return 0;
}
