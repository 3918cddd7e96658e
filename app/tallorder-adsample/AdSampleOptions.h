#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace adsample {

/// Command line of the ad wrapper sample executable.
struct AdSampleOptions {
  bool manager = false;  // the KestrelSampleManager screen instead of SdkSampleApp
  bool headless = false;
  bool help = false;
  bool events = false;
  std::int64_t frames = -1;  // -1: no limit (headless runs then stop when the script is done)
  std::uint64_t seed = 0;
  bool seed_given = false;
  std::string data_dir;
  std::string assets;
  std::string script;
  int window_width = 540, window_height = 960;
  bool window_given = false;
  std::string screenshot;
  std::int64_t at_frame = 1;

  std::string Scene() const { return manager ? "Scenes/AdSampleManager" : "Scenes/AdSample"; }
  bool WindowRequested() const { return window_given || !screenshot.empty(); }
};

/// Parses argv. On a bad option returns nullopt and sets `error` to a message naming it.
std::optional<AdSampleOptions> ParseAdSampleOptions(int argc, char** argv, std::string& error);
const char* AdSampleUsageText();

}  // namespace adsample
