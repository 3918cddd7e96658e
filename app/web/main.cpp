// The game in a browser page. The page's query stands for command-line options (?seed=7 →
// --seed 7, app::QueryArguments); main mounts the preferences' folder on the browser's
// IndexedDB, and once the stored files are read back the run starts: the same engine, game and run loop as the executables,
// stepped by the browser's animation callback. The event stream goes to the page hook
// `globalThis.tallorder` (and, with ?events, the console); the run summary is printed when a stop
// condition ends the run.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/platforms/browser/BrowserPlatform.h"
#include "app/common/EngineBuild.h"
#include "app/common/GameRun.h"
#include "app/common/Options.h"
#include "app/common/Platforms.h"
#include "app/common/Recording.h"
#include "app/common/RunLoop.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/Screen.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/WindowHooks.h"
#include "game/combat/VibrationAndroid.h"
#include "game/shell/Startup.h"
#include "sdk/EventStream.h"

// --- the page hook ------------------------------------------------------------------------------

// clang-format off
EM_JS(void, PageEvent, (const char* line, int to_console), {
  var text = UTF8ToString(line);
  var hook = (globalThis.tallorder = globalThis.tallorder || {});
  var events = (hook.events = hook.events || []);
  events.push(text);
  if (events.length > 20000) events.splice(0, 5000);  // a long session keeps its recent events
  if (to_console) console.log(text);
  if (typeof hook.onEvent === 'function') hook.onEvent(text);
});
// clang-format on

// clang-format off
EM_JS(void, PageMark, (const char* name, double value), {
  var hook = (globalThis.tallorder = globalThis.tallorder || {});
  hook[UTF8ToString(name)] = value;
  if (typeof hook.onMark === 'function') hook.onMark(UTF8ToString(name), value);
});
// clang-format on

// clang-format off
// A recorded run (?record): keeps the recording on the page hook (tallorder.recordingText) and
// offers it as a file, through a small link over the page.
EM_JS(void, PageRecording, (const char* text), {
  var hook = (globalThis.tallorder = globalThis.tallorder || {});
  hook.recordingText = UTF8ToString(text);
  var link = document.getElementById('tallorder-recording');
  if (!link) {
    link = document.createElement('a');
    link.id = 'tallorder-recording';
    link.textContent = 'Download recording';
    link.style.cssText = 'position:fixed;left:8px;bottom:8px;z-index:10;padding:8px 12px;border-radius:6px;' +
                         'background:#0b1220;color:#e8eef5;font:14px system-ui,sans-serif;text-decoration:none';
    document.body.appendChild(link);
  }
  if (link.href) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob([hook.recordingText], {type: 'application/x-ndjson'}));
  link.download = 'tallorder-seed' + (hook.recordingSeed || 0) + '.jsonl';
});
// clang-format on

// clang-format off
// Tells the page the game cannot go on, for it to say so in the player's words (web/index.html):
// `what` is "options", "start" or "run"; `detail` is the reason as the command line would give it.
EM_JS(void, PageFailed, (const char* what, const char* detail, int code), {
  var hook = globalThis.tallorder;
  if (hook && typeof hook.failed === 'function') hook.failed(UTF8ToString(what), UTF8ToString(detail), code);
});
// clang-format on

// clang-format off
// Writes what changed in the preferences' folder back to IndexedDB (app/web/PageStore.js).
EM_JS(void, FlushStore, (), { TallorderStore.flush(); });
// clang-format on

// The engine's safe area (pixels, origin bottom-left) and screen size, for tests and debugging.
// clang-format off
EM_JS(void, PageSafeArea, (double x, double y, double w, double h, int screen_w, int screen_h), {
  var hook = (globalThis.tallorder = globalThis.tallorder || {});
  hook.engineSafeArea = {x : x, y : y, width : w, height : h, screenWidth : screen_w, screenHeight : screen_h};
});
// clang-format on

namespace {

constexpr const char* kProgram = "tallorder";
constexpr const char* kAssetDir = "/assets";

/// Marks the first frame of the first stage on the page (load-time measurements read it; the
/// page then fetches its second package), and opens the sound after it.
class FirstStageMark final : public app::FrameObserver {
 public:
  FirstStageMark(engine::Engine& engine, app::BrowserPlatform& platform)
      : due_(app::FirstStageShown(engine)), platform_(platform) {}
  std::optional<int> AfterStep(engine::Engine& engine) override {
    if (!marked_ && due_(engine)) {
      marked_ = true;
      PageMark("firstStageFrame", static_cast<double>(engine.time().frame_count));
      PageMark("firstStageAt", emscripten_get_now());
      // Whether the boot took the build's stage check (index.html's BUILD.stages) for its own.
      engine::GameObject* holder = engine.Find("Startup");
      const auto* startup = holder ? holder->GetComponent<game::Startup>() : nullptr;
      PageMark("stagesCheckedInBuild", startup && startup->stage_check_trusted() ? 1 : 0);
    }
    return std::nullopt;
  }
  std::optional<int> AfterPresent(engine::Engine& engine, double) override {
    if (marked_) platform_.StartSound(engine);  // the first stage's frame is on screen first
    return std::nullopt;
  }

 private:
  std::function<bool(engine::Engine&)> due_;
  app::BrowserPlatform& platform_;
  bool marked_ = false;
};

/// Feeds the platform's render scale with each frame's interval and work, and tells the page the
/// frame count (tallorder.frame), the engine's safe area (tallorder.engineSafeArea) and when the
/// renderer was rebuilt on a restored context (tallorder.contextRestores, contextRestoredFrame).
class PhoneFrames final : public app::FrameObserver {
 public:
  explicit PhoneFrames(app::BrowserPlatform& platform) : platform_(platform) {}
  std::optional<int> AfterPresent(engine::Engine& engine, double frame_ms) override {
    const engine::ScreenState& screen = engine.screen();
    const engine::Rect safe = screen.SafeArea();
    if (safe != safe_) {
      safe_ = safe;
      PageSafeArea(safe.x, safe.y, safe.width, safe.height, screen.width, screen.height);
    }
    PageMark("frame", static_cast<double>(engine.time().frame_count));
    const double now = emscripten_get_now();
    if (last_ > 0) platform_.NoteFrame(now - last_, frame_ms);
    last_ = now;
    if (platform_.restores() != restores_) {
      restores_ = platform_.restores();
      PageMark("contextRestoredFrame", static_cast<double>(engine.time().frame_count));
      PageMark("contextRestores", restores_);
    }
    return std::nullopt;
  }

 private:
  app::BrowserPlatform& platform_;
  double last_ = 0;
  int restores_ = 0;
  engine::Rect safe_{};
};

/// One page's run, alive until the page goes (the browser keeps calling its frame).
struct PageRun {
  app::Options options;
  std::unique_ptr<app::Platform> made;  // the browser platform
  app::BrowserPlatform* platform = nullptr;
  app::BuiltEngine built;
  std::unique_ptr<app::RunLoop> loop;
  app::RunRecorder* recorder = nullptr;  // ?record: the run's recording, while the run lasts
  std::string ended_recording;           // the whole recording, kept once the run has ended
  bool stop_requested = false;           // the page asked the run to end (tallorder.stop())
  // Sounds the page downloads after the first stage is drawn (tallorder_expect_later_sound).
  std::vector<std::pair<std::string, engine::Resources::LaterSound>> later_sounds;
  // The stage list the page's build checked on this package (tallorder_checked_stage).
  std::vector<std::string> checked_stages;
};

void OfferRecording(const PageRun& run) {
  if (run.recorder)
    PageRecording(run.recorder->text().c_str());
  else if (!run.ended_recording.empty())
    PageRecording(run.ended_recording.c_str());
}

/// Keeps the recording when the run ends: the recorder goes with the loop's observers.
class KeepRecording final : public app::FrameObserver {
 public:
  explicit KeepRecording(PageRun& run) : run_(run) {}
  void OnEnd(engine::Engine&, int, app::EndReport&) override {
    if (!run_.recorder) return;
    run_.ended_recording = run_.recorder->text();  // the recorder, added first, has written its end
    run_.recorder = nullptr;
  }

 private:
  PageRun& run_;
};

/// Ends the run at the next frame once the page asked, as a stop signal does on the command line.
class PageStop final : public app::FrameObserver {
 public:
  explicit PageStop(const PageRun& run) : run_(run) {}
  std::optional<int> AfterStep(engine::Engine&) override {
    if (run_.stop_requested) return 0;
    return std::nullopt;
  }

 private:
  const PageRun& run_;
};

void Frame(void* arg) {
  auto* run = static_cast<PageRun*>(arg);
  // Hidden: no drawing and no game time (browsers mostly stop calling, but not all, and not always).
  if (run->platform->hidden()) return;
  if (run->loop->Step()) return;
  emscripten_cancel_main_loop();
  const int code = run->loop->Finish(std::move(run->built.engine));
  OfferRecording(*run);  // now with its end
  PageMark("exitCode", code);
  if (code != 0) PageFailed("run", "", code);
}

}  // namespace

extern "C" {

/// The page's tallorder.stop(): the run ends after the next frame, with its summary.
EMSCRIPTEN_KEEPALIVE void tallorder_stop(void* arg) { static_cast<PageRun*>(arg)->stop_requested = true; }

/// The page's tallorder.recording(): the recording so far, on tallorder.recordingText.
EMSCRIPTEN_KEEPALIVE void tallorder_recording(void* arg) { OfferRecording(*static_cast<PageRun*>(arg)); }

/// The page's safe-area insets in CSS px (tallorder.setSafeInsets, on load, resize and rotation).
EMSCRIPTEN_KEEPALIVE void tallorder_set_safe_insets(void* arg, double left, double top, double right, double bottom) {
  static_cast<PageRun*>(arg)->platform->SetSafeInsets(left, top, right, bottom);
}

/// The page's tallorder.vibrate(ms): a pulse through the game's Android-bridge vibrator, as the
/// game's own pulses would go (none of its operations calls one).
EMSCRIPTEN_KEEPALIVE void tallorder_vibrate(void* arg, double milliseconds) {
  auto* run = static_cast<PageRun*>(arg);
  if (!run->built.engine || !(milliseconds > 0)) return;
  game::VibrationAndroid::Drive(static_cast<std::int64_t>(std::min(milliseconds, 60000.0)));
}

/// The page's second package: a sound file (below the assets, with its extension) that is
/// downloaded after the first stage is drawn, and its decoded shape. Called before the game
/// starts; until the file is there the game plays a silent clip of that shape and length.
EMSCRIPTEN_KEEPALIVE void tallorder_expect_later_sound(void* arg, const char* file, int channels, int frequency,
                                                       int frames) {
  auto* run = static_cast<PageRun*>(arg);
  const std::string path = file ? file : "";
  const std::string why = engine::Resources::CheckPath(path);
  if (!why.empty() || (channels != 1 && channels != 2) || frequency <= 0 || frequency > 384000 || frames <= 0 ||
      frames / frequency > engine::AudioClip::MAX_SECONDS) {
    std::fprintf(
        stderr, "tallorder: later sound \"%s\": %s\n", path.c_str(),
        why.empty() ? "channels, frequency or frames out of range; it is loaded with the first package" : why.c_str());
    return;
  }
  run->later_sounds.push_back({path, {channels, frequency, frames}});
}

/// The page has written the second package's files below the assets (ok = 0: it could not be
/// downloaded). The waiting clips get their samples; a clip whose file is missing stays silent.
EMSCRIPTEN_KEEPALIVE void tallorder_later_arrived(void* arg, int ok) {
  auto* run = static_cast<PageRun*>(arg);
  if (!run->built.engine) return;
  engine::Engine& engine = *run->built.engine;
  if (!ok) {  // the page has said so
    PageMark("laterArrived", 0);
    return;
  }
  const auto errors = engine.GetOrAddModule<engine::AudioSystem>().LaterSoundsArrived(engine.resources());
  for (const std::string& e : errors) std::fprintf(stderr, "tallorder: later sound %s\n", e.c_str());
  PageMark("laterArrived", errors.empty() ? 1 : 0);
}

/// A stage the page's build checked on the package the page loaded (index.html's BUILD.stages, in
/// the list's order). Called before the game starts; the boot does not build the list again.
EMSCRIPTEN_KEEPALIVE void tallorder_checked_stage(void* arg, const char* name) {
  static_cast<PageRun*>(arg)->checked_stages.emplace_back(name ? name : "");
}

/// Called by the page once IndexedDB's files are in /data.
EMSCRIPTEN_KEEPALIVE void tallorder_start(void* arg) {
  auto* run = static_cast<PageRun*>(arg);
  app::EngineRecipe recipe;
  recipe.checked_stages = run->checked_stages;
  const bool to_console = run->options.events;
  // The page sees every event, the scene's first load's too.
  recipe.before_scene = [to_console, run](engine::Engine& e) {
    for (const auto& [file, shape] : run->later_sounds) e.resources().ExpectLaterSound(file, shape);
    e.GetOrAddModule<sdk::EventStream>().Subscribe(
        [to_console](const sdk::StreamEvent& ev) { PageEvent(ev.ToJsonLine().c_str(), to_console); });
  };
  if (auto failure = app::BuildEngine(run->options, recipe, *run->platform, run->built)) {
    std::fprintf(stderr, "tallorder: %s\n", failure->message.c_str());
    PageMark("exitCode", failure->code);
    PageFailed("start", failure->message.c_str(), failure->code);
    return;
  }
  engine::Engine& engine = *run->built.engine;
  engine.prefs().after_save = [] { FlushStore(); };

  run->loop = std::make_unique<app::RunLoop>(engine, *run->platform);
  app::RunLoop& loop = *run->loop;
  run->recorder = app::AddRecording(loop, run->options, true);
  if (run->recorder) {
    loop.Add(std::make_unique<KeepRecording>(*run));
    // The development menu offers the recording too.
    engine::WindowHooks& hooks = engine::WindowHooks::Of(engine);
    hooks.on_development_menu = [menu = hooks.on_development_menu, run] {
      menu();
      OfferRecording(*run);
    };
  }
  loop.Add(std::make_unique<PageStop>(*run));
  loop.Add(std::make_unique<app::FrameLimit>(run->options.frames));
  app::AddGameObservers(loop, engine, run->options);
  loop.Add(std::make_unique<FirstStageMark>(engine, *run->platform));
  loop.Add(std::make_unique<PhoneFrames>(*run->platform));
  app::AddPlatformObservers(loop, *run->platform, run->options, nullptr);
  PageMark("started", emscripten_get_now());
  emscripten_set_main_loop_arg(Frame, run, 0, 0);
}

}  // extern "C"

int main(int argc, char** argv) {
  // The page passes its query as name, value, name, value (web/index.html).
  std::vector<std::pair<std::string, std::string>> query;
  for (int i = 1; i + 1 < argc; i += 2) query.emplace_back(argv[i], argv[i + 1]);
  std::string query_error;
  std::vector<std::string> words = app::QueryArguments(query, &query_error);
  if (!query_error.empty()) {
    std::fprintf(stderr, "tallorder: %s\n", query_error.c_str());
    PageMark("exitCode", 2);
    PageFailed("options", query_error.c_str(), 2);
    return 2;
  }
  std::vector<const char*> args = {kProgram};
  for (const std::string& w : words) args.push_back(w.c_str());
  auto* run = new PageRun();  // lives as long as the page
  const app::PlatformMaker make = [run](const app::Options& options, std::optional<app::StartFailure>&) {
    auto browser = std::make_unique<app::BrowserPlatform>("#canvas", options.bench_frames > 0);
    // A recorded run is a function of its seed and its pointer input alone.
    browser->recorded_run = options.recorded_run;
    run->platform = browser.get();
    return browser;
  };
  std::optional<app::StartFailure> failed;
  if (auto code = app::StartProcess(app::Program::Browser, kProgram, static_cast<int>(args.size()), args.data(),
                                    run->options, run->made, make, &failed)) {
    PageMark("exitCode", *code);
    // A bad option is named as the address has it; any other start failure in the page's words.
    if (failed && failed->code == 2)
      PageFailed("options", app::InQueryWords(failed->message).c_str(), 2);
    else if (failed)
      PageFailed("start", failed->message.c_str(), failed->code);
    return *code;
  }
  run->options.assets = kAssetDir;
  // The data folder is read in whole before the game starts, saving or not (PageStore.js); a
  // bot's run and a recorded one play from a fresh store, as on the command line (BuildEngine).
  // clang-format off
  EM_ASM(
      {
        var hook = (globalThis.tallorder = globalThis.tallorder || {});
        hook.stop = function() { _tallorder_stop($0); };
        hook.recording = function() { _tallorder_recording($0); return hook.recordingText; };
        hook.recordingSeed = $2;
        hook.setSafeInsets = function(l, t, r, b) { _tallorder_set_safe_insets($0, l, t, r, b); };
        hook.vibrate = function(ms) { _tallorder_vibrate($0, Number(ms)); };
        hook.laterArrived = function(ok) { _tallorder_later_arrived($0, ok ? 1 : 0); };
        if (typeof hook.expectLater === 'function')
          hook.expectLater(function(file, channels, frequency, frames) {
            ccall('tallorder_expect_later_sound', null, [ 'number', 'string', 'number', 'number', 'number' ],
                  [ $0, file, channels, frequency, frames ]);
          });
        var checked = hook.build && hook.build.stages;
        if (Array.isArray(checked))
          checked.forEach(function(name) {
            ccall('tallorder_checked_stage', null, [ 'number', 'string' ], [ $0, String(name) ]);
          });
        if (typeof hook.pushSafeArea === 'function') hook.pushSafeArea();
        TallorderStore.start(UTF8ToString($1), function() { _tallorder_start($0); });
      },
      run, app::BrowserPlatform::kDataDir, static_cast<double>(run->options.seed));
  // clang-format on
  return 0;
}
