#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Engine.h"

namespace fault {

/// The whole content of `p` (empty when it cannot be read).
inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// An engine on `data_dir` with a fixed seed, as the fault tests start it.
inline engine::EngineConfig ConfigFor(const std::filesystem::path& data_dir) {
  engine::EngineConfig cfg;
  cfg.data_dir = data_dir;
  cfg.seed = 1;
  return cfg;
}

}  // namespace fault
