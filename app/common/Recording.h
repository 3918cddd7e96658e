#pragma once
#include <optional>
#include <string>

#include "EngineBuild.h"
#include "Options.h"
#include "RunLoop.h"

namespace app {

/// Which sources this executable was built from (cmake/BuildId.cmake); the native and the web
/// build of one checkout share it.
const char* BuildId();

/// --replay FILE: reads the recording and takes the run it describes into `options` — the seed,
/// the options it names, the screen, the last frame and its pointer input (played as the script).
/// A file that is not a recording, is malformed or comes from another build fails with code 2 and
/// a message naming the file (and the line and field).
std::optional<StartFailure> ApplyReplay(Options& options);

/// Writes the run as a recording (engine/platform/InputScript.h): the header at the first frame,
/// every pointer event that took effect with its frame, and the last frame when the run ends.
/// With a file name the recording is written there when the run ends (a failure is reported on
/// standard error); the text is kept in memory either way.
class RunRecorder final : public FrameObserver {
 public:
  RunRecorder(const Options& options, std::string file);
  std::optional<int> AfterStep(engine::Engine& engine) override;
  void OnEnd(engine::Engine& engine, int exit_code, EndReport& report) override;

  /// The recording so far (the end line only once the run has ended).
  const std::string& text() const { return text_; }

 private:
  std::string file_;
  std::uint64_t seed_ = 0;
  std::vector<std::string> args_;
  std::string text_;
  bool started_ = false;
};

/// What a recorded run changes in the loop: fixed 1/60 s frames on every platform, and the
/// recorder when the run is recorded (--record FILE, or the page's ?record with `file` empty).
/// Returns the recorder, or null when nothing is recorded.
RunRecorder* AddRecording(RunLoop& loop, const Options& options, bool record);

}  // namespace app
