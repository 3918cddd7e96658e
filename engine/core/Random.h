#pragma once
#include <cstdint>

namespace engine {

/// Deterministic generator (PCG32) behind the engine's Random. The same seed gives the same
/// sequence on every machine, which is what makes a seeded run repeatable.
class RandomState {
 public:
  explicit RandomState(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  /// Uniform in [0, 1], both ends included.
  float NextFloatInclusive();
  /// Uniform integer in [0, n) without modulo bias; 0 when n is 0.
  std::uint32_t NextBelow(std::uint32_t n);

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

/// The engine's process-wide random draws, over the current engine's RandomState.
class Random {
 public:
  static void InitState(std::uint64_t seed);
  /// Uniform float in [min, max], both ends included.
  static float Range(float min, float max);
  /// Uniform integer in [min, max): the upper bound is excluded, as the engine's integer draw does.
  /// Returns min when max <= min.
  static int Range(int min, int max);
  /// Uniform integer in [min, max], both ends included.
  static int RangeInclusive(int min, int max) { return Range(min, max + 1); }
  /// Uniform in [0, 1], both ends included.
  static float value();
};

}  // namespace engine
