#include "EngineBuild.h"

#include <stdlib.h>

#include <cstdio>
#include <system_error>

#include "engine/assets/LoadError.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/PrefsStore.h"
#include "game/GameTypes.h"
#include "game/shell/Startup.h"
#include "game/stage/StageController.h"
#include "sdk/EventStreamWriters.h"
#include "sdk/max/AdNetworkProfile.h"
#include "sdk/max/MaxNetwork.h"
#include "engine/platform/Screen.h"

namespace app {

namespace fs = std::filesystem;

TempDataDir::~TempDataDir() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

TempDataDir& TempDataDir::operator=(TempDataDir&& other) noexcept {
  if (this != &other) {
    TempDataDir gone(std::move(*this));
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

TempDataDir TempDataDir::Make(const std::string& prefix) {
  TempDataDir d;
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string tmpl = (base / (prefix + "-XXXXXX")).string();
  if (mkdtemp(tmpl.data())) d.path_ = tmpl;
  return d;
}

namespace {

// A data directory the user named must be a directory we can use; finding out only when the
// first save fails would lose the run's progress.
std::optional<StartFailure> CheckDataDir(const std::string& dir) {
  std::error_code ec;
  fs::file_status st = fs::status(dir, ec);
  if (fs::exists(st) && !fs::is_directory(st)) return StartFailure{2, "--data-dir: " + dir + " is not a directory"};
  if (!fs::exists(st) && !fs::create_directories(dir, ec) && ec)
    return StartFailure{2, "--data-dir: cannot create " + dir + ": " + ec.message()};
  return std::nullopt;
}

std::optional<StartFailure> CheckFileOption(const char* option, const std::string& file) {
  std::error_code ec;
  if (fs::is_directory(file, ec))
    return StartFailure{2, std::string(option) + ": " + file + " is a directory, not a file"};
  return std::nullopt;
}

}  // namespace

std::optional<StartFailure> BuildEngine(const Options& options, const EngineRecipe& recipe, Platform& platform,
                                        BuiltEngine& out) {
  if (!options.data_dir.empty())
    if (auto f = CheckDataDir(options.data_dir)) return f;
  if (!options.ad_profile.empty())
    if (auto f = CheckFileOption("--ad-profile", options.ad_profile)) return f;
  if (!options.script.empty())
    if (auto f = CheckFileOption("--script", options.script)) return f;

  engine::EngineConfig config;
  config.asset_root = options.assets;
  config.data_dir = options.data_dir;
  // A bot's run, and a recorded one, starts from nothing stored, so the same seed gives the same
  // run every time (a page's bot with ?keep plays on the stored progress).
  const bool fresh_store = (options.autoplay && !options.keep_store) || options.recorded_run;
  if (fresh_store && options.data_dir.empty()) {
    out.temp_dir = TempDataDir::Make("tallorder-autoplay");
    if (out.temp_dir.path().empty())
      return StartFailure{1, "no temporary data directory for --autoplay in " + fs::temp_directory_path().string()};
    config.data_dir = out.temp_dir.path();
  } else if (config.data_dir.empty()) {
    config.data_dir = platform.DataDir();
  }
  config.seed = options.seed_given ? options.seed : 0;
  // Without a person at the screen, simulated viewers answer the SDKs' own screens; in a recorded
  // run too, so that it plays again the same way.
  config.headless = !platform.capabilities().person_answers || options.recorded_run;

  out.engine = std::make_unique<engine::Engine>(config);
  engine::Engine& engine = *out.engine;
  if (options.screen_width > 0) {
    engine.screen().width = options.screen_width;
    engine.screen().height = options.screen_height;
  }
  if (options.screen_dpi > 0) engine.screen().dpi = options.screen_dpi;
  sdk::EventStreamOptions stream;
  stream.print_stdout = options.events;
  stream.jsonl_path = engine.config().data_dir / recipe.event_log;
  sdk::AttachEventStream(engine, stream);
  game::RegisterTypes(engine.types());
  if (!out.temp_dir.path().empty()) {
    // The analytics user id of a fresh installation is random; a seeded bot run takes one made
    // from its seed, so that its event stream repeats too.
    char id[40];
    const unsigned long long s = static_cast<unsigned long long>(config.seed);
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012llx", s & 0xFFFFFFFFFFFFull);
    engine::Prefs::SetString("TrackingUserId", id);
  }
  game::RunStartupHooks();
  try {
    if (!options.ad_profile.empty())
      engine.GetOrAddModule<sdk::max::MaxNetwork>().SetProfile(sdk::max::LoadAdNetworkProfile(options.ad_profile));
    if (!options.script.empty()) engine::InputState::Of(engine).PlayScript(engine::LoadInputScript(options.script));
    if (!options.replay.empty()) engine::InputState::Of(engine).set_script_only(true);
  } catch (const engine::LoadError& e) {
    return StartFailure{2, e.what()};
  }
  recipe.before_scene(engine);
  std::string error;
  if (!platform.Attach(engine, &error)) return StartFailure{1, "the window renderer could not start: " + error};
  // "--scene Stage/NAME" plays the stage template NAME at once: the start scene with that one
  // stage as the whole stage list (the level label still counts from the stored level).
  static constexpr std::string_view kStagePrefix = "Stage/";
  const bool one_stage = options.scene.rfind(kStagePrefix, 0) == 0;
  const std::string scene = options.scene.empty() || one_stage ? recipe.start_scene : options.scene;
  if (!engine.scenes().LoadSceneNow(scene)) {
    platform.Detach();
    return StartFailure{1, "the scene " + scene + " could not be loaded (see the log above)"};
  }
  if (one_stage) {
    engine::GameObject* router = engine.Find("Router");
    engine::Transform* t = router ? router->transform()->Find("GameMain/GameView/Size/StageController") : nullptr;
    auto* sc = t ? t->GetComponent<game::StageController>() : nullptr;
    if (!sc) {
      platform.Detach();
      return StartFailure{1, "--scene " + options.scene + ": the scene " + scene + " has no stage controller"};
    }
    sc->stage_adress_ = {options.scene.substr(kStagePrefix.size())};
  }
  if (!recipe.checked_stages.empty())
    if (engine::GameObject* holder = engine.Find("Startup"))
      if (auto* startup = holder->GetComponent<game::Startup>()) startup->TrustStageCheck(recipe.checked_stages);
  return std::nullopt;
}

}  // namespace app
