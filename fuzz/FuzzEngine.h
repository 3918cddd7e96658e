#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"

namespace fuzzing {

/// A fresh engine for one fuzz input, so every finding reproduces from its input alone: the
/// repository's assets as resource root, the engine's component types and FuzzProbe (plus what
/// `register_types` adds, e.g. RegisterGameTypes), a data directory private to the process that
/// is emptied when the engine goes, and a log that is dropped (TALLORDER_FUZZ_LOG=1 shows it).
class FuzzEngine {
 public:
  explicit FuzzEngine(void (*register_types)(engine::TypeRegistry&) = nullptr);
  ~FuzzEngine();
  FuzzEngine(const FuzzEngine&) = delete;
  FuzzEngine& operator=(const FuzzEngine&) = delete;

  engine::Engine& engine() { return *engine_; }
  /// Runs `frames` frames of 1/60 s (Awake, Start, Update and the end-of-frame work).
  void Step(int frames);

 private:
  std::unique_ptr<engine::Engine> engine_;
};

/// The directory FuzzEngine uses as data directory (created on first use, removed at exit).
const std::filesystem::path& FuzzDataDir();

/// Removes everything inside FuzzDataDir().
void ClearFuzzDataDir();

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// Bad data was refused as it must be. The message must name the file it was read from (the
/// input's own name, or the resource that held the bad value); it is logged for TALLORDER_FUZZ_LOG.
void Refused(const std::exception& error, std::string_view file);

/// A broken invariant: prints `what` and aborts, which the fuzzer and the corpus test report.
[[noreturn]] void Violation(std::string_view what);

}  // namespace fuzzing
