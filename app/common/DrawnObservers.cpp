#include "WindowObservers.h"

#include <time.h>

#include <cstdio>

#include "WindowPlatform.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/render/gl/GlBackend.h"

namespace app {

namespace {
// CPU time of the calling thread; with the software rasteriser on this thread (LP_NUM_THREADS=0)
// it measures the frame's work independently of what else the machine runs.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
}  // namespace

ScreenshotObserver::ScreenshotObserver(WindowPlatform& window, std::string file, Due due)
    : window_(window), file_(std::move(file)), due_(std::move(due)) {}

std::optional<int> ScreenshotObserver::AfterStep(engine::Engine& engine) {
  const long long frame = static_cast<long long>(engine.time().frame_count);
  if (engine.application().quit_requested()) {
    std::fprintf(stderr, "tallorder: the game quit at frame %lld, before the screenshot frame\n", frame);
    return engine.application().exit_code() != 0 ? engine.application().exit_code() : 1;
  }
  if (!due_(engine)) return std::nullopt;
  std::string err;
  if (!window_.SaveScreenshot(file_, &err)) {
    std::fprintf(stderr, "tallorder: screenshot %s not written: %s\n", file_.c_str(), err.c_str());
    return 1;
  }
  std::fprintf(stderr, "tallorder: screenshot %s (%dx%d, frame %lld)\n", file_.c_str(), window_.backend()->width(),
               window_.backend()->height(), frame);
  return 0;
}

BenchObserver::BenchObserver(WindowPlatform& window, std::int64_t frames) : window_(window), frames_(frames) {}

void BenchObserver::BeforeFrame(engine::Engine&) { cpu_start_ = ThreadCpuMs(); }

std::optional<int> BenchObserver::AfterPresent(engine::Engine& engine, double frame_ms) {
  if (engine.time().frame_count <= WARMUP_FRAMES) return std::nullopt;
  engine::gl::GlBackend& b = *window_.backend();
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
  if (static_cast<std::int64_t>(wall_.count()) < frames_) return std::nullopt;
  std::fprintf(stderr, "tallorder: bench %zu frames at %dx%d: median %.2f ms, p99 %.2f ms, max %.2f ms, mean %.2f ms\n",
               wall_.count(), b.width(), b.height(), wall_.Median(), wall_.P99(), wall_.Max(), wall_.Mean());
  std::fprintf(stderr, "tallorder: bench main-thread CPU per frame: median %.2f ms, p99 %.2f ms\n", cpu_.Median(),
               cpu_.P99());
  if (b.profiling()) {
    double n = static_cast<double>(wall_.count());
    std::fprintf(stderr,
                 "tallorder: bench passes (mean ms): collect %.2f, shadow %.2f, opaque %.2f, transparent %.2f, "
                 "post %.2f, ui %.2f; %d draws, %d instances\n",
                 pass_ms_[0] / n, pass_ms_[1] / n, pass_ms_[2] / n, pass_ms_[3] / n, pass_ms_[4] / n, pass_ms_[5] / n,
                 b.scene_stats().draw_calls, b.scene_stats().instances);
  }
  return 0;
}

}  // namespace app
