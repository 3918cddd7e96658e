#pragma once
#include <optional>

#include "RunLoop.h"

namespace app {

/// Opens /dev/null on any of the standard descriptors 0 to 2 that the process was started
/// without, so that the first file the program opens never takes their place (and the log written
/// to "standard error" never lands in it). Call first thing in main.
void EnsureStandardStreams();

/// Makes SIGINT and SIGTERM ask the run to end instead of killing the process; `StopOnSignal`
/// ends the run at the next frame with the conventional code (128 + the signal's number), so the
/// preferences are saved and the run's report is printed. A second signal of the same kind kills
/// at once, for a run that no longer steps.
void InstallStopSignals();

/// The signal that asked the run to end, or 0.
int StopSignal();

/// Ends the run once InstallStopSignals' handlers caught a signal.
class StopOnSignal final : public FrameObserver {
 public:
  std::optional<int> AfterStep(engine::Engine& engine) override;
};

}  // namespace app
