#include "RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/PrefsStore.h"

namespace app {

namespace {
constexpr double FIXED_FRAME = 1.0 / 60.0;
// A real-time frame longer than this (a stall, a debugger, a hidden tab) counts as this long for
// the frame's clocks (the real-time clock takes it whole).
constexpr double LONGEST_FRAME = 0.25;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
double Ms(double seconds) { return seconds * 1000.0; }
}  // namespace

RunLoop::RunLoop(engine::Engine& engine, Platform& platform) : engine_(engine), platform_(platform) {}

RunLoop::~RunLoop() = default;

void RunLoop::End(int code) {
  // The first code stays: a later observer or a quit in the same frame cannot replace it.
  if (ended_) return;
  ended_ = true;
  exit_code_ = code;
}

bool RunLoop::Step() {
  if (ended_) return false;
  const double start = Now();
  if (!platform_.PumpEvents()) {
    End(engine_.application().quit_requested() ? engine_.application().exit_code() : 0);
    return false;
  }
  double dt = FIXED_FRAME, wall = -1.0;
  if (platform_.capabilities().real_time && !fixed_frames_ && last_time_ >= 0) {
    // The real-time clock keeps the whole frame: what runs on it (an SDK's start-up, a wait for
    // an answer) goes on beside a long frame, as it would on its own threads.
    wall = std::max(0.0, start - last_time_);
    dt = std::min(wall, LONGEST_FRAME);
  }
  last_time_ = start;

  for (auto& o : observers_) o->BeforeFrame(engine_);
  engine_.Step(dt, wall);
  ++frames_;
  for (auto& o : observers_)
    if (auto code = o->AfterStep(engine_)) End(*code);
  if (ended_) return false;
  if (engine_.application().quit_requested()) {
    End(engine_.application().exit_code());
    return false;
  }
  platform_.Present();
  const double frame_ms = Ms(Now() - start);
  for (auto& o : observers_)
    if (auto code = o->AfterPresent(engine_, frame_ms)) End(*code);
  if (ended_) return false;
  platform_.Pace();
  return true;
}

int RunLoop::Run() {
  while (Step()) {}
  return exit_code_;
}

int RunLoop::Finish(std::unique_ptr<engine::Engine> engine) {
  if (!ended_) End(0);
  if (!reported_) {
    reported_ = true;
    for (auto& o : observers_) o->OnEnd(engine_, exit_code_, report_);
    engine_.NotifyQuit();
    // A run whose progress could not be stored says so in its exit code, unless it already ends
    // with a code of its own.
    if (engine_.prefs().save_failing() && exit_code_ == 0) {
      exit_code_ = 3;
      report_.err.push_back("The progress of this run could not be saved in " + engine_.prefs().file().string() +
                            " (exit code 3)");
    }
    observers_.clear();
    platform_.Detach();
    engine.reset();
    for (const std::string& line : report_.err) std::fprintf(stderr, "%s\n", line.c_str());
    for (const std::string& line : report_.out) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
  }
  return exit_code_;
}

std::optional<int> FrameLimit::AfterStep(engine::Engine& engine) {
  if (frames_ >= 0 && engine.time().frame_count >= frames_) return 0;
  return std::nullopt;
}

}  // namespace app
