/*
 * Writes a run down as text and sets the options up to repeat one. RunRecorder builds a header
 * after the first step, adds each frame's pointer events, and closes the text and writes the file
 * in OnEnd. ApplyReplay goes the other way: it loads the file, checks its header and build, and
 * parses the recorded arguments with the game's own option table. An option that shapes a run has
 * to be both emitted by RunArgs and copied back by ApplyReplay, or the replay differs from the
 * recording.
 */
#include "Recording.h"

#include <fstream>
#include <vector>

#include "engine/assets/LoadError.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/Screen.h"
#include "BuildId.h"

namespace app {

const char* BuildId() { return TALLORDER_BUILD_ID; }

namespace {

// The options that shape a run, as the command line would give them again.
std::vector<std::string> RunArgs(const Options& o) {
  // Values left at their defaults are omitted, since parsing restores them: a "person" bot with
  // three stages gives --autoplay person --stages 3, while stages at -1 adds nothing.
  std::vector<std::string> args;
  if (o.autoplay) args.insert(args.end(), {"--autoplay", o.autoplay_profile});
  if (o.stages > 0) args.insert(args.end(), {"--stages", std::to_string(o.stages)});
  if (!o.scene.empty()) args.insert(args.end(), {"--scene", o.scene});
  return args;
}

}  // namespace

std::optional<StartFailure> ApplyReplay(Options& options) {
  const std::string& file = options.replay;
  engine::InputScript script;
  try {
    script = engine::LoadInputScript(file);
  } catch (const engine::LoadError& e) {
    return StartFailure{2, std::string("--replay: ") + e.what()};
  }
  if (!script.header)
    return StartFailure{2, "--replay: " + file +
                               ": not a recording of a run (its first line is no header {\"recording\": 1, ...}); "
                               "--script plays pointer input alone"};
  const engine::RecordingHeader& h = *script.header;
  if (h.build != BuildId())
    return StartFailure{2, "--replay: " + file + ": field \"build\": recorded by build " + h.build +
                               ", this is build " + BuildId() + "; a run replays only in the build that recorded it"};
  // The parser expects a program name first. The pointers borrow the strings in h.args, which live
  // in `script` until the function returns.
  std::vector<const char*> argv = {"tallorder"};
  for (const std::string& a : h.args) argv.push_back(a.c_str());
  std::string error;
  std::optional<Options> recorded = ParseOptions(Program::Game, static_cast<int>(argv.size()), argv.data(), error);
  if (!recorded) return StartFailure{2, "--replay: " + file + ":1: field \"args\": " + error};
  // The recorded input plays the run. A bot that played it watches again, acting on nothing: its
  // look at the scene (the physics queries of its sight) is part of the run it recorded.
  options.autoplay = recorded->autoplay;
  options.autoplay_profile = recorded->autoplay_profile;
  // The seed travels in the header, not in the arguments. Marking it as given also makes a
  // RunRecorder built from these options write the same seed again.
  options.seed = h.seed;
  options.seed_given = true;
  options.stages = recorded->stages;
  options.scene = recorded->scene;
  // A --frames on the command line wins; otherwise a recording that ended at frame 900 stops the
  // replay at 900.
  if (script.end_frame >= 0 && options.frames < 0) options.frames = script.end_frame;
  options.screen_width = h.screen_width;
  options.screen_height = h.screen_height;
  options.screen_dpi = h.screen_dpi;
  // A window size given by the person stands, while the recorded screen size above applies either
  // way.
  if (!options.window_given) {
    options.window_width = h.screen_width;
    options.window_height = h.screen_height;
  }
  options.script = file;
  return std::nullopt;
}

RunRecorder::RunRecorder(const Options& options, std::string file)
    : file_(std::move(file)), seed_(options.seed_given ? options.seed : 0), args_(RunArgs(options)) {}

std::optional<int> RunRecorder::AfterStep(engine::Engine& engine) {
  // The header waits for the first step because the screen size comes from the engine, which the
  // constructor does not have.
  if (!started_) {
    started_ = true;
    engine::RecordingHeader h;
    h.build = BuildId();
    h.seed = seed_;
    h.screen_width = engine.screen().width;
    h.screen_height = engine.screen().height;
    h.screen_dpi = engine.screen().dpi;
    h.args = args_;
    text_ = engine::FormatRecordingHeader(h);
  }
  const std::int64_t frame = engine.time().frame_count;
  for (const engine::PointerEvent& e : engine::InputState::Of(engine).frame_events())
    text_ += engine::FormatRecordingEvent(frame, e);
  return std::nullopt;
}

void RunRecorder::OnEnd(engine::Engine& engine, int, EndReport& report) {
  // A run that ended before its first step has no header, so no file is written.
  if (!started_) return;
  text_ += engine::FormatRecordingEnd(engine.time().frame_count);
  if (file_.empty()) return;
  std::ofstream out(file_, std::ios::binary | std::ios::trunc);
  out << text_;
  // Flushing first brings a failed write, such as on a full disk, to light before the check;
  // otherwise it could surface only when the stream is destroyed.
  out.flush();
  if (!out) report.err.push_back("tallorder: --record: cannot write the recording to " + file_);
}

RunRecorder* AddRecording(RunLoop& loop, const Options& options, bool record) {
  // Recording and replaying both need the fixed frame step, but only `record` adds a recorder. The
  // loop takes ownership of it, so the returned pointer is borrowed, and it is null when nothing
  // is recorded.
  if (!options.recorded_run) return nullptr;
  loop.set_fixed_frames(true);
  if (!record) return nullptr;
  return &loop.Add(std::make_unique<RunRecorder>(options, options.record));
}

}  // namespace app
