#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Options.h"
#include "Platform.h"
#include "engine/core/Engine.h"

namespace app {

/// How an executable differs in building its engine.
struct EngineRecipe {
  /// The scene loaded when the options name none.
  std::string start_scene = "Scenes/Boot";
  /// The event log's file in the data directory.
  std::string event_log = "events.jsonl";
  /// Called once the event stream exists, before the platform attaches and the scene loads (the
  /// page subscribes here, so it sees the events of the scene's first load too).
  std::function<void(engine::Engine&)> before_scene = [](engine::Engine&) {};
  /// The stage list checked before the run on the same files (the page's build runs
  /// --check-stages on the package it ships): the boot does not build these stages again.
  std::vector<std::string> checked_stages;
};

/// Why a run could not start: the exit code (2 for a bad command line, 1 for data the program
/// could not load) and a message for standard error.
struct StartFailure {
  int code = 1;
  std::string message;
};

/// A temporary data directory removed with everything in it when this goes.
class TempDataDir {
 public:
  TempDataDir() = default;
  ~TempDataDir();
  TempDataDir(TempDataDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  TempDataDir& operator=(TempDataDir&& other) noexcept;
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  /// Makes a fresh directory below the system's temporary folder; empty path on failure.
  static TempDataDir Make(const std::string& prefix);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// An engine ready for its first frame: the game's types and start-up hooks, the event stream,
/// the simulated ad network's profile, a replayed pointer script, the platform attached and the
/// start scene loaded. `temp_dir` is the bot's fresh data directory (empty otherwise); it must
/// outlive the engine.
struct BuiltEngine {
  TempDataDir temp_dir;
  std::unique_ptr<engine::Engine> engine;
};

/// Builds the engine the options describe on `platform` (whose mode decides whether simulated
/// viewers answer the SDKs' screens). Bad options found only now (a data directory that is a
/// file, an ad profile that is a directory) fail with code 2.
std::optional<StartFailure> BuildEngine(const Options& options, const EngineRecipe& recipe, Platform& platform,
                                        BuiltEngine& out);

}  // namespace app
