// Soak run of the headless game: at least 30 minutes of game time, the bot and random input in
// turns (presses, drags and releases at random places and times, random pauses and focus
// changes). Checks that nothing crashes, every stage ends, the stored level always equals the
// stages cleared, and reports the resident memory once per game minute. Exit code 1 if a check
// fails.
//
//   tallorder-soak [--minutes M] [--seed N] [--data-dir DIR]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "game/GameTypes.h"
#include "game/combat/AutoPlayer.h"
#include "game/combat/RunSummary.h"
#include "sdk/EventStreamWriters.h"
#include "engine/platform/Screen.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/Application.h"

namespace {

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages_total = 0, pages_resident = 0;
  statm >> pages_total >> pages_resident;
  return static_cast<double>(pages_resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  double minutes = 30.0;
  std::uint64_t seed = 11;
  std::filesystem::path data_dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--minutes")
      minutes = std::atof(argv[i + 1]);
    else if (a == "--seed")
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (a == "--data-dir")
      data_dir = argv[i + 1];
    else {
      std::fprintf(stderr, "tallorder-soak: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (data_dir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tallorder-soak-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 2;
    data_dir = tmpl;
  }

  engine::EngineConfig cfg;
  cfg.data_dir = data_dir;
  cfg.seed = seed;
  engine::Engine engine(cfg);
  sdk::EventStreamOptions stream;
  stream.keep_log_on_stderr = false;
  sdk::AttachEventStream(engine, stream);
  game::RegisterTypes(engine.types());
  game::RunStartupHooks();
  if (!engine.scenes().LoadSceneNow("Scenes/Boot")) return 1;
  game::RunSummary& summary = game::RunSummary::Attach(engine);
  game::AutoPlayer bot(engine, seed);
  engine::InputState& input = engine::InputState::Of(engine);

  std::mt19937_64 rng(seed);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  const double w = engine.screen().width, h = engine.screen().height;

  constexpr double FRAME = 1.0 / 60.0;
  constexpr std::int64_t TURN_FRAMES = 2 * 60 * 60;         // bot and random input take turns of 2 minutes
  constexpr std::int64_t STAGE_LIMIT_FRAMES = 6 * 60 * 60;  // no stage lasts 6 minutes
  bool ok = true;
  bool random_finger = false;
  std::int64_t frame = 0, last_end_frame = 0, next_random_event = 0;
  int last_ends = 0, next_minute = 0;
  std::printf("minute,resident_mib,stages_cleared,stages_failed,stored_level\n");
  while (engine.time().time < minutes * 60.0 && frame < static_cast<std::int64_t>(minutes * 60.0 * 60.0 * 3)) {
    bool bot_turn = (frame / TURN_FRAMES) % 2 == 0;
    if (bot_turn) {
      if (random_finger) {
        input.QueuePointerEvent(engine::PointerEventKind::Up, {static_cast<float>(w / 2), static_cast<float>(h / 3)});
        random_finger = false;
      }
      bot.BeforeFrame();
    } else if (frame >= next_random_event && !bot.finger_down()) {
      engine::Vector2 at{static_cast<float>(uniform(0, w)), static_cast<float>(uniform(0, h))};
      double r = uniform(0, 1);
      if (!random_finger) {
        input.QueuePointerEvent(engine::PointerEventKind::Down, at);
        random_finger = true;
      } else if (r < 0.6) {
        input.QueuePointerEvent(engine::PointerEventKind::Move, at);
      } else {
        input.QueuePointerEvent(engine::PointerEventKind::Up, at);
        random_finger = false;
      }
      if (r > 0.995) {
        engine.SetApplicationPause(true);
        engine.SetApplicationPause(false);
      } else if (r > 0.99) {
        engine.SetApplicationFocus(false);
        engine.SetApplicationFocus(true);
      }
      next_random_event = frame + static_cast<std::int64_t>(uniform(1, 40));
    }
    engine.Step(FRAME);
    ++frame;
    if (engine.application().quit_requested()) {
      std::fprintf(stderr, "tallorder-soak: the game quit with code %d\n", engine.application().exit_code());
      ok = false;
      break;
    }
    if (summary.stages_ended() != last_ends) {
      last_ends = summary.stages_ended();
      last_end_frame = frame;
    }
    // A clear is stored when the next stage is built (after the result screen and any ad), so the
    // stored level may trail the cleared count by one in between, never more and never ahead.
    {
      int behind = summary.cleared() - engine.prefs().GetInt("StageLevel", 0);
      if (behind < 0 || behind > 1) {
        std::fprintf(stderr, "tallorder-soak: stored level %d after %d cleared stages\n",
                     engine.prefs().GetInt("StageLevel", 0), summary.cleared());
        ok = false;
        break;
      }
    }
    if (frame - last_end_frame > STAGE_LIMIT_FRAMES) {
      std::fprintf(stderr, "tallorder-soak: a stage has not ended in %lld frames\n",
                   static_cast<long long>(frame - last_end_frame));
      ok = false;
      break;
    }
    if (engine.time().time >= next_minute * 60.0) {
      std::printf("%d,%.1f,%d,%d,%d\n", next_minute, ResidentMiB(), summary.cleared(), summary.failed(),
                  engine.prefs().GetInt("StageLevel", 0));
      std::fflush(stdout);
      ++next_minute;
    }
  }
  // Let a stage end that is still on its result screen reach the next stage, then the stored level
  // must equal the clears exactly.
  for (int i = 0; ok && i < 60 * 60 && summary.cleared() != engine.prefs().GetInt("StageLevel", 0); ++i) {
    engine.Step(FRAME);
    ++frame;
  }
  if (summary.cleared() != engine.prefs().GetInt("StageLevel", 0)) {
    std::fprintf(stderr, "tallorder-soak: stored level %d at the end, %d stages cleared\n",
                 engine.prefs().GetInt("StageLevel", 0), summary.cleared());
    ok = false;
  }
  std::printf("frames,%lld\ngame_seconds,%.1f\nstages_cleared,%d\nstages_failed,%d\nresult,%s\n",
              static_cast<long long>(frame), engine.time().time, summary.cleared(), summary.failed(),
              ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
