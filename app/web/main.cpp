// The game in a browser page. The page passes its query as command-line options (?seed=7 →
// --seed 7); main mounts the preferences' folder on the browser's IndexedDB, and once the stored
// files are read back the run starts: the same engine, game and run loop as the executables,
// stepped by the browser's animation callback. The event stream goes to the page hook
// `globalThis.tallorder` (and, with ?events, the console); the run summary is printed when a stop
// condition ends the run.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <GLES3/gl3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BrowserPlatform.h"
#include "app/common/EngineBuild.h"
#include "app/common/GameRun.h"
#include "app/common/Options.h"
#include "app/common/OverlayBot.h"
#include "app/common/RunLoop.h"
#include "engine/core/Engine.h"
#include "engine/platform/PrefsStore.h"
#include "engine/render/gl/FrameTimes.h"
#include "engine/render/gl/GlBackend.h"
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
EM_JS(void, PageBench, (int frames, int width, int height, double median, double p99, double raf_median,
                        double raf_p99), {
  var hook = (globalThis.tallorder = globalThis.tallorder || {});
  hook.bench = {frames : frames, width : width, height : height, median_ms : median, p99_ms : p99,
                animation_frame_median_ms : raf_median, animation_frame_p99_ms : raf_p99};
  console.log('tallorder: bench ' + frames + ' frames at ' + width + 'x' + height + ': median ' + median.toFixed(2) +
              ' ms, p99 ' + p99.toFixed(2) + ' ms (animation frames: median ' + raf_median.toFixed(2) + ' ms, p99 ' +
              raf_p99.toFixed(2) + ' ms)');
});
// clang-format on

// clang-format off
// Writes what changed in the preferences' folder back to IndexedDB (app/web/PageStore.js).
EM_JS(void, FlushStore, (), { TallorderStore.flush(); });
// clang-format on

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kAssetDir = "/assets";

/// Marks the first frame of the first stage on the page (load-time measurements read it).
class FirstStageMark final : public app::FrameObserver {
 public:
  explicit FirstStageMark(engine::Engine& engine) : due_(app::FirstStageShown(engine)) {}
  std::optional<int> AfterStep(engine::Engine& engine) override {
    if (!marked_ && due_(engine)) {
      marked_ = true;
      PageMark("firstStageFrame", static_cast<double>(engine.time().frame_count));
      PageMark("firstStageAt", emscripten_get_now());
    }
    return std::nullopt;
  }

 private:
  std::function<bool(engine::Engine&)> due_;
  bool marked_ = false;
};

/// ?bench=N: after a warm-up, times N frames — the frame's work with the GPU finished, and the
/// interval between the browser's animation frames — reports them on the page and ends the run.
class BrowserBench final : public app::FrameObserver {
 public:
  static constexpr std::int64_t kWarmupFrames = 60;
  BrowserBench(app::BrowserPlatform& platform, std::int64_t frames) : platform_(platform), frames_(frames) {}
  std::optional<int> AfterStep(engine::Engine&) override {
    glFinish();  // the frame's GPU work counts
    return std::nullopt;
  }
  std::optional<int> AfterPresent(engine::Engine& engine, double frame_ms) override {
    const double now = emscripten_get_now();
    if (engine.time().frame_count > kWarmupFrames) {
      work_.Add(frame_ms);
      if (last_ > 0) interval_.Add(now - last_);
    }
    last_ = now;
    if (static_cast<std::int64_t>(work_.count()) < frames_) return std::nullopt;
    PageBench(static_cast<int>(work_.count()), platform_.backend()->width(), platform_.backend()->height(),
              work_.Median(), work_.P99(), interval_.Median(), interval_.P99());
    return 0;
  }

 private:
  app::BrowserPlatform& platform_;
  std::int64_t frames_;
  double last_ = 0;
  engine::gl::FrameTimes work_, interval_;
};

/// One page's run, alive until the page goes (the browser keeps calling its frame).
struct PageRun {
  app::Options options;
  app::BrowserPlatform platform{"#canvas"};
  app::BuiltEngine built;
  std::unique_ptr<app::RunLoop> loop;
  bool stop_requested = false;  // the page asked the run to end (tallorder.stop())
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
  if (run->loop->Step()) return;
  emscripten_cancel_main_loop();
  const int code = run->loop->Finish(std::move(run->built.engine));
  PageMark("exitCode", code);
}

}  // namespace

extern "C" {

/// The page's tallorder.stop(): the run ends after the next frame, with its summary.
EMSCRIPTEN_KEEPALIVE void tallorder_stop(void* arg) { static_cast<PageRun*>(arg)->stop_requested = true; }

/// Called by the page once IndexedDB's files are in /data.
EMSCRIPTEN_KEEPALIVE void tallorder_start(void* arg) {
  auto* run = static_cast<PageRun*>(arg);
  app::EngineRecipe recipe;
  if (auto failure = app::BuildEngine(run->options, recipe, run->platform, run->built)) {
    std::fprintf(stderr, "tallorder: %s\n", failure->message.c_str());
    PageMark("exitCode", failure->code);
    return;
  }
  engine::Engine& engine = *run->built.engine;
  engine.prefs().after_save = [] { FlushStore(); };
  const bool to_console = run->options.events;
  engine.GetOrAddModule<sdk::EventStream>().Subscribe(
      [to_console](const sdk::StreamEvent& e) { PageEvent(e.ToJsonLine().c_str(), to_console); });

  run->loop = std::make_unique<app::RunLoop>(engine, run->platform);
  app::RunLoop& loop = *run->loop;
  loop.Add(std::make_unique<PageStop>(*run));
  loop.Add(std::make_unique<app::FrameLimit>(run->options.frames));
  app::AddGameObservers(loop, engine, run->options);
  loop.Add(std::make_unique<FirstStageMark>(engine));
  if (run->options.autoplay)
    loop.Add(std::make_unique<app::OverlayBot>(*run->platform.router(),
                                               [run] { return run->platform.backend()->ui_scale(); }));
  if (run->options.bench_frames > 0) loop.Add(std::make_unique<BrowserBench>(run->platform, run->options.bench_frames));
  PageMark("started", emscripten_get_now());
  emscripten_set_main_loop_arg(Frame, run, 0, 0);
}

}  // extern "C"

int main(int argc, char** argv) {
  std::string error;
  auto options = app::ParseOptions(app::Program::Browser, argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "tallorder: %s\n", error.c_str());
    PageMark("exitCode", 2);
    return 2;
  }
  auto* run = new PageRun();  // lives as long as the page
  run->options = *options;
  run->options.assets = kAssetDir;
  // A bot's run plays from a fresh store, as on the command line; a person's progress is kept.
  if (!run->options.autoplay || run->options.keep_store) run->options.data_dir = kDataDir;
  // The data folder is read in whole before the game starts, saving or not (PageStore.js).
  // clang-format off
  EM_ASM(
      {
        var hook = (globalThis.tallorder = globalThis.tallorder || {});
        hook.stop = function() { _tallorder_stop($0); };
        TallorderStore.start(UTF8ToString($1), function() { _tallorder_start($0); });
      },
      run, kDataDir);
  // clang-format on
  return 0;
}
