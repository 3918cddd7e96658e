// The game executable: picks the backends (window or headless), builds the engine, loads the
// boot scene and runs the frame loop until the frame limit or the application's quit request.
#include <cstdio>
#include <string>

#include "Options.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/assets/LoadError.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/InputScript.h"

#ifdef TALLORDER_HAS_WINDOW
#include <memory>

#include "Frontend.h"
#endif
#ifdef TALLORDER_HAS_GAME
#include "game/GameTypes.h"
#include "game/combat/AutoPlayer.h"
#include "game/combat/RunSummary.h"
#include "sdk/EventStreamWriters.h"
#include "sdk/max/AdNetworkProfile.h"
#include "sdk/max/MaxNetwork.h"
#endif
#include <cstdlib>
#include <filesystem>
#include <memory>

int main(int argc, char** argv) {
  std::string error;
  auto opts = tallorder::ParseOptions(argc, argv, error);
  if (!opts) {
    std::fprintf(stderr, "tallorder: %s\n", error.c_str());
    return 2;
  }
  if (opts->help) {
    std::fputs(tallorder::UsageText(), stdout);
    return 0;
  }

  engine::EngineConfig config;
  config.asset_root = opts->assets;
  config.data_dir = opts->data_dir;
  // A bot's run starts from nothing stored, so the same seed gives the same run every time.
  std::filesystem::path autoplay_dir;
  if (opts->autoplay && opts->data_dir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tallorder-autoplay-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
      std::fprintf(stderr, "tallorder: no temporary data directory for --autoplay in %s\n",
                   std::filesystem::temp_directory_path().c_str());
      return 1;
    }
    autoplay_dir = tmpl;
    config.data_dir = autoplay_dir;
  }
  struct RemoveDir {
    std::filesystem::path p;
    ~RemoveDir() {
      std::error_code ec;
      if (!p.empty()) std::filesystem::remove_all(p, ec);
    }
  } remove_autoplay_dir{autoplay_dir};
  config.seed = opts->seed_given ? opts->seed : 0;
  config.headless = true;

  // The window opens when asked for, or by default when a display is available; a window that
  // was only a default falls back to a headless run. Screenshot and benchmark runs have no person
  // at the window, so the engine stays "headless" for them (simulated viewers answer).
#ifdef TALLORDER_HAS_WINDOW
  std::unique_ptr<tallorder::Frontend> frontend;
  if (!opts->headless && (opts->WindowRequested() || tallorder::DisplayAvailable())) {
    frontend = std::make_unique<tallorder::Frontend>(*opts);
    std::string window_error;
    if (!frontend->OpenWindow(&window_error)) {
      frontend.reset();
      if (opts->WindowRequested()) {
        std::fprintf(stderr, "tallorder: %s\n", window_error.c_str());
        return 1;
      }
      std::fprintf(stderr, "tallorder: %s; running headless\n", window_error.c_str());
    } else {
      config.headless = !frontend->interactive();
    }
  }
#else
  if (opts->WindowRequested()) {
    std::fprintf(stderr, "tallorder: this build has no window (SDL2 or libepoxy was missing)\n");
    return 2;
  }
#endif

  auto engine_owner = std::make_unique<engine::Engine>(config);
  engine::Engine& engine = *engine_owner;
#ifdef TALLORDER_HAS_GAME
  sdk::EventStreamOptions stream;
  stream.print_stdout = opts->events;
  stream.jsonl_path = engine.config().data_dir / "events.jsonl";
  sdk::AttachEventStream(engine, stream);
  game::RegisterTypes(engine.types());
  if (!autoplay_dir.empty()) {
    // The analytics user id of a fresh installation is random; a seeded bot run takes one made
    // from its seed, so that its event stream repeats too.
    char id[40];
    const unsigned long long s = static_cast<unsigned long long>(config.seed);
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012llx", s & 0xFFFFFFFFFFFFull);
    engine::Prefs::SetString("TrackingUserId", id);
  }
  game::RunStartupHooks();
  if (!opts->ad_profile.empty()) {
    try {
      engine.GetOrAddModule<sdk::max::MaxNetwork>().SetProfile(sdk::max::LoadAdNetworkProfile(opts->ad_profile));
    } catch (const engine::LoadError& e) {
      std::fprintf(stderr, "tallorder: %s\n", e.what());
      return 2;
    }
  }
#endif
  if (!opts->script.empty()) {
    try {
      engine::InputState::Of(engine).PlayScript(engine::LoadInputScript(opts->script));
    } catch (const engine::LoadError& e) {
      std::fprintf(stderr, "tallorder: %s\n", e.what());
      return 2;
    }
  }
#ifdef TALLORDER_HAS_WINDOW
  if (frontend) {
    std::string attach_error;
    if (!frontend->Attach(engine, &attach_error)) {
      std::fprintf(stderr, "tallorder: the window renderer could not start: %s\n", attach_error.c_str());
      return 1;
    }
  }
#endif
  if (!engine.scenes().LoadSceneNow(opts->scene)) {
    std::fprintf(stderr, "tallorder: the scene %s could not be loaded (see the log above)\n", opts->scene.c_str());
    return 1;
  }
#ifdef TALLORDER_HAS_WINDOW
  if (frontend) {
#ifdef TALLORDER_HAS_GAME
    game::RunSummary& window_summary = game::RunSummary::Attach(engine);
    std::unique_ptr<game::AutoPlayer> window_bot;
    if (opts->autoplay) {
      window_bot = std::make_unique<game::AutoPlayer>(
          engine, config.seed, game::AutoPlayer::ParseProfile(opts->autoplay_profile).value_or(game::AutoPlayer::Profile::Perfect));
      frontend->before_frame = [&window_bot] { window_bot->BeforeFrame(); };
    }
#endif
    int code = frontend->Run();
    engine.NotifyQuit();
    frontend->Detach();
#ifdef TALLORDER_HAS_GAME
    const std::string window_summary_line = window_summary.MakeSummary(engine.time().frame_count).ToJsonLine();
    engine_owner.reset();
    std::printf("%s\n", window_summary_line.c_str());
    std::fflush(stdout);
#endif
    return code;
  }
#endif

  constexpr double kFrame = 1.0 / 60.0;
  int exit_code = 0;
#ifdef TALLORDER_HAS_GAME
  game::RunSummary& summary = game::RunSummary::Attach(engine);
  std::unique_ptr<game::AutoPlayer> bot;
  if (opts->autoplay) bot = std::make_unique<game::AutoPlayer>(
          engine, config.seed, game::AutoPlayer::ParseProfile(opts->autoplay_profile).value_or(game::AutoPlayer::Profile::Perfect));
#endif
  std::int64_t frame = 0;
  while (opts->frames < 0 || frame < opts->frames) {
#ifdef TALLORDER_HAS_GAME
    if (bot) bot->BeforeFrame();
#endif
    engine.Step(kFrame);
    ++frame;
    if (engine.application().quit_requested()) {
      exit_code = engine.application().exit_code();
      break;
    }
#ifdef TALLORDER_HAS_GAME
    if (opts->stages > 0 && summary.stages_ended() >= opts->stages) break;
#endif
  }
  engine.NotifyQuit();
#ifdef TALLORDER_HAS_GAME
  // The summary is the run's last line, after everything the engine's shutdown reports.
  const std::string summary_line = summary.MakeSummary(frame).ToJsonLine();
  engine_owner.reset();
  std::printf("%s\n", summary_line.c_str());
  std::fflush(stdout);
#endif
  return exit_code;
}
