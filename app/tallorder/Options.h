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
  std::vector<std::string> extra;  // options later subsystems read (name, value pairs flattened)
};

/// Parses argv. On a bad option returns nullopt and sets `error` to a message naming it.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();

}  // namespace tallorder
