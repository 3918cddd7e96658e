/*
 * Ends a run from what was drawn: one observer writes a PNG on the first frame its condition
 * accepts, the other times frames until it has enough figures. Both hook into the run loop, where
 * an empty result lets the run go on and a number ends it as the exit code. AddPlatformObservers
 * chooses them from the options and adds nothing when the platform does not draw or has no
 * renderer, which is why the observers dereference the renderer without a test. The same function
 * adds the bot for the overlay panels.
 */
#include "DrawnObservers.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "OverlayBot.h"
#include "Platforms.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/Screenshot.h"

namespace app {

namespace {
// CPU time of the calling thread; with the software rasteriser on this thread (LP_NUM_THREADS=0)
// it measures the frame's work independently of what else the machine runs.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Steady clock, so a change of the system time cannot distort the intervals.
double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A scene that never shows what the default screenshot waits for is drawn at this frame instead.
constexpr std::int64_t DEFAULT_SCREENSHOT_LATEST_FRAME = 600;
}  // namespace

ScreenshotObserver::ScreenshotObserver(Platform& platform, std::string file, Due due)
    : platform_(platform), file_(std::move(file)), due_(std::move(due)) {}

std::optional<int> ScreenshotObserver::AfterStep(engine::Engine& engine) {
  const long long frame = static_cast<long long>(engine.time().frame_count);
  // Tested before the condition, so a quit on the very frame that is due yields no picture. A game
  // that quit with code 0 still ends with 1 here, since the requested file does not exist.
  if (engine.application().quit_requested()) {
    std::fprintf(stderr, "tallorder: the game quit at frame %lld, before the screenshot frame\n", frame);
    return engine.application().exit_code() != 0 ? engine.application().exit_code() : 1;
  }
  if (!due_(engine)) return std::nullopt;
  engine::gl::GlBackend& b = *platform_.renderer();
  std::string err;
  if (!engine::gl::WritePng(file_, b.ReadFrame(), &err)) {
    std::fprintf(stderr, "tallorder: screenshot %s not written: %s\n", file_.c_str(), err.c_str());
    return 1;
  }
  std::fprintf(stderr, "tallorder: screenshot %s (%dx%d, frame %lld)\n", file_.c_str(), b.width(), b.height(), frame);
  return 0;
}

BenchObserver::BenchObserver(Platform& platform, std::int64_t frames) : platform_(platform), frames_(frames) {}

void BenchObserver::BeforeFrame(engine::Engine&) { cpu_start_ = ThreadCpuMs(); }

std::optional<int> BenchObserver::AfterPresent(engine::Engine& engine, double frame_ms) {
  // The start is worked back from the duration: at 1000 ms with a 16 ms frame it is 984, and after
  // a previous start at 967 the interval is 17. It is stored during the warm-up too, so the first
  // timed frame already has a predecessor.
  const double start = NowMs() - frame_ms;
  const double since_last = last_start_ >= 0 ? start - last_start_ : -1;
  last_start_ = start;
  if (engine.time().frame_count <= WARMUP_FRAMES) return std::nullopt;
  engine::gl::GlBackend& b = *platform_.renderer();
  // Sums over the timed frames, divided by their number at the end; without profiling they stay 0.
  if (b.profiling()) {
    const auto& st = b.scene_stats();
    pass_ms_[0] += st.collect_ms;
    pass_ms_[1] += st.shadow_ms;
    pass_ms_[2] += st.opaque_ms;
    pass_ms_[3] += st.transparent_ms;
    pass_ms_[4] += st.post_ms;
    pass_ms_[5] += b.ui_ms();
  }
  wall_.Add(frame_ms);
  cpu_.Add(ThreadCpuMs() - cpu_start_);
  if (since_last >= 0) interval_.Add(since_last);
  if (static_cast<std::int64_t>(wall_.count()) < frames_) return std::nullopt;
  BenchFigures f;
  f.frames = static_cast<std::int64_t>(wall_.count());
  f.width = b.width();
  f.height = b.height();
  f.median = wall_.Median();
  f.p99 = wall_.P99();
  f.max = wall_.Max();
  f.mean = wall_.Mean();
  f.cpu_median = cpu_.Median();
  f.cpu_p99 = cpu_.P99();
  f.interval_median = interval_.count() ? interval_.Median() : 0;
  f.interval_p99 = interval_.count() ? interval_.P99() : 0;
  f.profiled = b.profiling();
  for (int i = 0; i < 6; ++i) f.passes[i] = pass_ms_[i] / static_cast<double>(f.frames);
  // Unlike the pass times, these two are not averaged: they are the counts standing after the last
  // timed frame.
  f.draw_calls = b.scene_stats().draw_calls;
  f.instances = b.scene_stats().instances;
  platform_.ReportBench(f);
  return 0;
}

void AddPlatformObservers(RunLoop& loop, Platform& platform, const Options& options,
                          std::function<bool(engine::Engine&)> default_due) {
  const Capabilities caps = platform.capabilities();
  if (!caps.draws || !platform.renderer()) return;
  if (!options.screenshot.empty()) {
    ScreenshotObserver::Due due;
    if (default_due)
      due = [d = std::move(default_due)](engine::Engine& e) {
        return d(e) || e.time().frame_count >= DEFAULT_SCREENSHOT_LATEST_FRAME;
      };
    // An explicit frame replaces the caller's condition. With neither given, at_frame 0 is raised
    // to 1, so the first frame is taken.
    if (options.at_frame > 0 || !due)
      due = [at = std::max<std::int64_t>(1, options.at_frame)](engine::Engine& e) {
        return e.time().frame_count >= at;
      };
    loop.Add(std::make_unique<ScreenshotObserver>(platform, options.screenshot, std::move(due)));
  }
  if (options.bench_frames > 0) loop.Add(std::make_unique<BenchObserver>(platform, options.bench_frames));
  if (options.autoplay && caps.person_answers && platform.pointer_router())
    loop.Add(std::make_unique<OverlayBot>(*platform.pointer_router(), [&platform] {
      return platform.renderer() ? platform.renderer()->ui_scale() : 1.0f;
    }));
}

}  // namespace app
