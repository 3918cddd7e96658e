#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallorder {

/// Command line of the game executable.
struct Options {
  bool headless = false;
  bool help = false;
  bool events = false;
  std::int64_t frames = -1;  // -1: no limit
  std::uint64_t seed = 0;
  bool seed_given = false;
  std::string data_dir;
  std::string assets;
  std::string scene = "Scenes/Boot";
  std::string script;  // recorded pointer input to replay
  std::string ad_profile;  // --ad-profile FILE: the simulated ad network's profile (JSON)
  bool autoplay = false;       // --autoplay: a bot plays through the input surface
  std::string autoplay_profile = "perfect";  // --autoplay person: the bot plays like a person
  std::int64_t stages = -1;    // --stages N: stop after N stage ends (-1: no limit)
  std::vector<std::string> extra;  // options later subsystems read (name, value pairs flattened)

  // The window frontend.
  int window_width = 540, window_height = 960;
  bool window_given = false;  // --window WxH
  std::string screenshot;     // --screenshot FILE: draw frame `at_frame` into FILE and exit
  std::int64_t at_frame = 1;
  std::int64_t bench_frames = 0;  // --bench-frames N: time N frames, report, exit
  /// Whether an option asks for the window (it then does not fall back to headless).
  bool WindowRequested() const { return window_given || !screenshot.empty() || bench_frames > 0; }
};

/// Parses argv. On a bad option returns nullopt and sets `error` to a message naming it.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();

}  // namespace tallorder
