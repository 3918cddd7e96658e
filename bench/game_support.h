#pragma once
// The headless game as `tallorder --headless` builds it, for the game benchmarks: the same
// registration, start-up hooks, event stream and boot scene, over a fresh data directory.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/combat/AutoPlayer.h"

namespace game {
class GameView;
class StageController;
}  // namespace game

namespace bench {

/// Heap allocations made so far by this process (the benchmark binary counts every operator new).
long long Allocations();
/// While on, every allocation calls OnWatchedAllocation: a debugger breakpoint there shows who
/// allocates in a frame that should not (`gdb -ex 'break bench::OnWatchedAllocation'`).
void WatchAllocations(bool on);
void OnWatchedAllocation();
/// Called before each watched frame, so a debugger log can be split by frame.
void OnWatchedFrame();

/// A directory under /tmp that is removed with the object.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct GameRunOptions {
  std::filesystem::path asset_root;  // empty: the source tree's assets/
  std::uint64_t seed = 1;
  /// Replaces the stage controller's list before the first stage is built (empty: keep the
  /// boot scene's list).
  std::vector<std::string> stages;
  bool bot = false;
  game::AutoPlayer::Profile profile = game::AutoPlayer::Profile::Perfect;
  /// When not negative, stored as the level index ("StageLevel") before the boot, as if a player
  /// came back at that level.
  int start_level = -1;
};

class GameRun {
 public:
  explicit GameRun(GameRunOptions options);
  ~GameRun();

  /// Builds the engine and loads the boot scene; false when the scene does not load.
  bool Boot();
  /// One 1/60 s frame (the bot queues its input first).
  void Step();
  /// Steps until a stage exists and has run one whole frame; false after `max_frames`.
  bool StepToFirstStageFrame(int max_frames);

  engine::Engine& engine() { return *engine_; }
  game::StageController* stage() const;
  game::GameView* view() const;
  std::int64_t frames() const { return frames_; }

 private:
  GameRunOptions options_;
  ScratchDir data_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<game::AutoPlayer> bot_;
  std::int64_t frames_ = 0;
};

/// A copy of the asset tree in a scratch directory, so benchmarks can add stage templates of
/// their own without touching the shipped assets.
class AssetCopy {
 public:
  AssetCopy();
  const std::filesystem::path& root() const { return dir_.path(); }
  /// Writes "Stage/<name>.json": the layout of Stage01 (player, rock area, props) with `giants`
  /// tall giants in rows in front of the player.
  void WriteGiantStage(const std::string& name, int giants);

 private:
  ScratchDir dir_;
};

/// CPU time of the calling thread, in seconds.
double ThreadCpuSeconds();

/// Percentiles of a sample (nearest rank); `q` in [0, 1].
double Percentile(std::vector<double> v, double q);

}  // namespace bench
